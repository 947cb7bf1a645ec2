#pragma once

#include "params/FiniteValueParameter.h"
#include "params/ParamText.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The float parameter of the instrument: the framework's float parameter, kept finite, with the
// instrument's value text installed, and a display unit that editors can ask for so that a
// knob's label follows the same rules as the parameter's own text.
//
// A unit passed in the attributes' label is shown by hosts beside a bare number; a unit
// passed only as the separate argument is printed inside the value text. A range of exactly
// 0.0001 to 5 (without a label), or the label "s", marks a time in seconds.
class OX4FloatParameter : public FiniteFloatParameter,
                          public OX4ParamText::HasDisplayUnit
{
public:
    OX4FloatParameter (const juce::ParameterID& parameterID,
                       const juce::String& name,
                       juce::NormalisableRange<float> range,
                       float defaultValue,
                       const juce::AudioParameterFloatAttributes& attributes,
                       const juce::String& unit);
    ~OX4FloatParameter() override;

    // The number of decimals (0 to 7) that a range step shows: 0.01 gives 2, 0.5 gives 1,
    // a whole-number step 0, and a continuous range (step 0) 7.
    static int decimalsForInterval (float interval);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OX4FloatParameter)
};
