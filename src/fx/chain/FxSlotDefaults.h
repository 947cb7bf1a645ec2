#pragma once

#include <cstdint>

// The normalised default of slot parameter k (0 = P1) for an effect kind: the default of the
// kind's k-th parameter spec, snapped and normalised through the spec's range; 0 beyond the
// kind's spec count and for kind 0. Reads the catalogue only (any thread): the shared
// definitions are never written.
float fxSlotDefault (int32_t kind, int32_t k);
