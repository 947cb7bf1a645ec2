/*
 * Gives the framework's float parameter the instrument's value text and display unit. At
 * construction the attributes, range and unit are condensed into text rules, and two functions
 * holding their own copies of those rules become the parameter's conversions between number and
 * text. The same unit choice feeds the rules and the display unit base, so an editor's label and
 * the parameter's text agree.
 */
#include "params/OX4FloatParameter.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
bool isApproximatelyZero (float x)
{
    // Against zero a relative tolerance adds nothing, so only the absolute one remains:
    // within the smallest normal float.
    return std::abs (x) <= std::numeric_limits<float>::min();
}

juce::String unitTextOf (const juce::AudioParameterFloatAttributes& attributes, const juce::String& unit)
{
    const auto label = attributes.getAudioProcessorParameterWithIDAttributes().getLabel();
    return label.isNotEmpty() ? label : unit;
}

juce::AudioParameterFloatAttributes withValueText (const juce::AudioParameterFloatAttributes& attributes,
                                                   const juce::NormalisableRange<float>& range,
                                                   const juce::String& unit)
{
    const auto label = attributes.getAudioProcessorParameterWithIDAttributes().getLabel();

    FloatParameterTextRules rules;
    // A label decides alone: with "ms" the range is not looked at. Without one the ends are
    // compared exactly, so a time range must use the same literals, 0.0001f and 5.0f, to count as
    // seconds.
    rules.secondsMode = label.isNotEmpty() ? label == "s"
                                           : (range.start == 0.0001f && range.end == 5.0f);
    // The caller's own conversions are read here, before the returned attributes replace them, so
    // the rules can still reach them.
    rules.customToText = attributes.getStringFromValueFunction();
    rules.customFromText = attributes.getValueFromStringFunction();
    rules.decimals = OX4FloatParameter::decimalsForInterval (range.interval);
    rules.unit = unitTextOf (attributes, unit);
    rules.unitFormatting = label.isEmpty() && unit.isNotEmpty();
    rules.rangeStart = range.start;
    rules.rangeEnd = range.end;

    return attributes
        .withStringFromValueFunction ([rules] (float value, int maximumLength)
                                      { return floatParameterToText (rules, value, maximumLength); })
        .withValueFromStringFunction ([rules] (const juce::String& text)
                                      { return floatParameterFromText (rules, text); });
}
} // namespace

OX4FloatParameter::OX4FloatParameter (const juce::ParameterID& parameterID,
                                      const juce::String& name,
                                      juce::NormalisableRange<float> range,
                                      float defaultValue,
                                      const juce::AudioParameterFloatAttributes& attributes,
                                      const juce::String& unit)
    : FiniteFloatParameter (parameterID, name, range, defaultValue, withValueText (attributes, range, unit)),
      OX4ParamText::HasDisplayUnit (unitTextOf (attributes, unit))
{
}

OX4FloatParameter::~OX4FloatParameter() = default;

int OX4FloatParameter::decimalsForInterval (float interval)
{
    if (! std::isfinite (interval) || isApproximatelyZero (interval))
        return 7;
    if (isApproximatelyZero (interval - std::floor (interval)))
        return 0;

    // Below 2^23 a float with a fraction times 10^7 fits easily in 64 bits.
    auto k = (std::int64_t) std::nearbyint ((double) interval * 1.0e7);
    k = k < 0 ? -k : k;
    // A step below 0.00000005 has rounded to 0. Without this exit the loop would divide 0 seven
    // times and report 0 decimals.
    if (k == 0)
        return 7;

    int trailingZeros = 0;
    // 0.25 becomes 2500000, which loses five zeros and gives 7 - 5 = 2 decimals. The rounding
    // above matters for 0.01f, which lies slightly below 0.01: it still becomes 100000 and gives
    // 2.
    while (trailingZeros < 7 && k % 10 == 0)
    {
        k /= 10;
        ++trailingZeros;
    }
    return 7 - trailingZeros;
}
