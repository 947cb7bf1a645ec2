/*
 * Builds the range of the choice parameter, whose three conversions forward to the framework's
 * range and step in only for a NaN.
 */
#include "params/FiniteValueParameter.h"

FiniteChoiceParameter::FiniteChoiceParameter (const juce::ParameterID& parameterID, const juce::String& name,
                                              const juce::StringArray& choices, int defaultIndex)
    : juce::AudioParameterChoice (parameterID, name, choices, defaultIndex),
      keepingRange ([this]
      {
          const auto& own = frameworkRange();
          juce::NormalisableRange<float> range (
              own.start, own.end,
              [this] (float, float, float proportion)
              { return std::isnan (proportion) ? (float) getIndex() : frameworkRange().convertFrom0to1 (proportion); },
              [this] (float, float, float value) { return frameworkRange().convertTo0to1 (value); },
              [this] (float, float, float value) { return frameworkRange().snapToLegalValue (value); });
          // The constructor that takes conversion functions has no interval argument, so the
          // interval is copied separately.
          range.interval = own.interval;
          return range;
      }())
{
}

FiniteChoiceParameter::~FiniteChoiceParameter() = default;

const juce::NormalisableRange<float>& FiniteChoiceParameter::frameworkRange() const
{
    // The qualified name bypasses the override; a virtual call would return keepingRange, whose
    // functions would then call themselves without end.
    return juce::AudioParameterChoice::getNormalisableRange();
}
