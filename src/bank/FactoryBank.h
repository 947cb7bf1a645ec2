#pragma once

#include "bank/FactoryPreset.h"

#include <vector>

// The 116 factory sounds in bank order. The first call builds the bank from the sound sheets
// (callers that arrive meanwhile wait for it); every later call returns the same read-only
// table, which lives until the module is unloaded. A build that throws leaves the bank unbuilt,
// and the next call builds it again.
const std::vector<FactoryPreset>& getFactoryPresetBank();

// A fresh copy of the bank, made from the sound sheets the way the first call of
// getFactoryPresetBank makes the one it keeps.
std::vector<FactoryPreset> buildFactoryPresetBank();

// The normalised slot value of a real value of the effect parameter with this identifier:
// clamped into the parameter's range, snapped to its step (a choice becomes index / (choices -
// 1), a switch keeps the value as given) and converted in single precision. An identifier that
// names no effect parameter returns the value unchanged. Reads the catalogue's ranges only, so
// conversions on different threads never see each other.
double fxParamToNormalised (const char* fxParamId, double realValue);
