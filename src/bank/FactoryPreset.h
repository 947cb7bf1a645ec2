#pragma once

#include <utility>
#include <vector>

// One entry of a factory sound: a per-part sound parameter identifier and its value in the
// parameter's own units (a choice as its index, a switch as 0 or 1, an effect-slot parameter
// fxSlot<s>P<k> as its normalised 0..1 slot value).
using FactoryPresetValue = std::pair<const char*, double>;

// One factory sound. Every text is a string constant of the module; the record owns only its
// two lists. The first tag is the sound's category in the preset library.
struct FactoryPreset
{
    const char* name = nullptr;
    const char* description = nullptr;
    std::vector<const char*> tags;
    std::vector<FactoryPresetValue> values;
};

// The entry of a whole-number value (a choice index, a switch, a slot kind).
inline FactoryPresetValue makePresetIntValue (const char* identifier, int value)
{
    return { identifier, static_cast<double> (value) };
}

// The entry of a value as it is.
inline FactoryPresetValue makePresetValue (const char* identifier, double value)
{
    return { identifier, value };
}
