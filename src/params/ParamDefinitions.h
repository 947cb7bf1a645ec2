#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// The unit of a float parameter. The text drives the parameter's value text; when
// alsoHostLabel is set it is also the label that hosts show beside the value.
struct UnitLabel
{
    juce::String text;
    bool alsoHostLabel = false;

    juce::String hostLabel() const { return alsoHostLabel ? text : juce::String(); }
};

UnitLabel noUnit();
UnitLabel displayUnit (const juce::String& text);
UnitLabel hostUnit (const juce::String& text);

// A continuous range whose middle is the geometric mean of its ends (for frequencies; the skew
// is computed in single precision). The effect parameters use it too.
juce::NormalisableRange<float> centreSkewedRange (float min, float max);
// 0.0001 to 5 seconds with 0.2 s at the middle: filter and amp envelope times.
juce::NormalisableRange<float> envelopeTimeRange();
// 0.0001 to 5 seconds with skew 0.3: envelope 3 and the FM operator envelopes.
juce::NormalisableRange<float> fmEnvelopeTimeRange();

std::unique_ptr<juce::RangedAudioParameter> makeFloatParam (const juce::ParameterID& id, const juce::String& name,
                                                            juce::NormalisableRange<float> range, float defaultValue,
                                                            const UnitLabel& unit);
std::unique_ptr<juce::RangedAudioParameter> makeChoiceParam (const juce::ParameterID& id, const juce::String& name,
                                                             const juce::StringArray& choices, int defaultIndex);
std::unique_ptr<juce::RangedAudioParameter> makeBoolParam (const juce::ParameterID& id, const juce::String& name,
                                                           bool defaultValue);
std::unique_ptr<juce::RangedAudioParameter> makeQuickControlParam (const juce::ParameterID& id, const juce::String& name,
                                                                   juce::NormalisableRange<float> range, float defaultValue);

// Replaces the list's contents with a new definition of every parameter (546), in
// declaration order: name, range, default, unit and choices.
void buildParameterList (std::vector<std::unique_ptr<juce::RangedAudioParameter>>& list);
