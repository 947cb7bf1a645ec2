#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <vector>

// The kind of effect in a slot: the index of the slot's kind parameter in fxTypeChoices.
enum class FxKind : int
{
    None = 0,
    Modulation = 1,
    Delay = 2,
    Reverb = 3,
    Distortion = 4,
    Compressor = 5,
    AutoWah = 6,
    Eq = 7,
    Filter = 8
};

constexpr int kFxKindCount = 9;

// What one generic slot parameter (fxSlot<s>P<k>, a normalised 0..1 value) means for one effect
// kind. Spec k of a kind interprets slot parameter k, so the order within a kind is part of the
// meaning of every stored slot value.
struct FxParamSpec
{
    const char* id;                                  // effect parameter identifier, e.g. fxDelayFb
    const char* shortLabel;                          // short caption, e.g. "Fb"
    const char* key;                                 // key within the kind, e.g. "fb"
    juce::RangedAudioParameter* definition;          // name, range, default and text; owned by the catalogue
    bool continuous;                                 // float parameters are smoothed, choices and switches are not
    float smoothMs;                                  // smoothing time in milliseconds
    const char* toggleLabel;                         // caption of a switch's toggle, null otherwise

    // Real value of a slot value: clamped to 0..1, mapped through the definition's range and
    // snapped to its interval and bounds.
    float toRealValue (float normalised) const;

    // Slot value (0..1) of a real value: clamped into the range, snapped (floats and choices)
    // and normalised. A switch gives the clamped value itself. Reads the definition only.
    float toNormalised (float real) const;
};

// The spec lists of the nine kinds, indexed by FxKind (kind 0 is empty). Built on the first
// call from any thread; read-only afterwards.
const std::array<std::vector<FxParamSpec>, kFxKindCount>& getFxParamCatalogue();

// The spec at position index (0-based: slot parameter k is index k - 1) of a kind, or null when
// the kind is not 0..8 or the index is not below the kind's count.
const FxParamSpec* findFxParamSpec (int kind, int index);
