#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <string>
#include <vector>

// The texts behind the controls' tooltips: catalogue help of any parameter (with a built text
// for the generic effect-slot parameters), the help of the effect parameters, and the records
// that tie each FM operator's ratio, fixed-frequency and fixed-switch parameters together.

// The text shown for a parameter without a description.
extern const char* const kNoDescriptionText;

// The catalogue help of any parameter; never empty.
juce::String getCatalogueHelpText (const juce::String& parameterId);

// The help of an effect parameter (the identifier of an FxParamSpec), empty when the table has
// none.
juce::String findFxHelpText (const juce::String& fxParamId);

// The identifiers of one per-operator family ("fmOpRatio", "fmOpLevel", ...), indexed by
// operator 0..5; an index that no catalogue row fills stays empty.
std::array<juce::ParameterID, 6> collectOperatorParamIds (const char* groupName);

// One FM operator's parameters and the two tooltips of its clickable caption.
struct FmOperatorCaption
{
    std::string ratioId;
    std::string fixedHzId;
    std::string fixedId;
    std::string fixedTooltip;   // switching to a fixed frequency
    std::string ratioTooltip;   // switching back to the ratio
};

// The six records in operator order, built once.
const std::vector<FmOperatorCaption>& getFmOperatorCaptions();
const FmOperatorCaption* findFmCaptionByFixedHzId (const std::string& parameterId);
const FmOperatorCaption* findFmCaptionByFixedId (const std::string& parameterId);

// The UTF-8 bytes of a framework string.
std::string toStdString (const juce::String& text);
