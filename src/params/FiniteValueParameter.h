#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>

// The framework's parameters with one rule added: a parameter never takes a value that is not a
// number. Every change of a value (host automation, the host's own edits, a state load, the
// editor) goes through the framework's setValue with a normalised value, and a host may send NaN:
// a float parameter would store it as it is (a part's level or pan at NaN makes every output
// sample NaN), a bool parameter too (and an infinity), and a choice parameter would jump to its
// first choice. Such a change keeps the value the parameter had. The framework keeps setValue
// private, so the rule sits where a derived class can act.

// Float and bool parameters: setValue stores the value and then calls valueChanged, before any
// listener hears of the change; there a value that is not finite is replaced at once by the last
// finite one. ChangedValue is the type the framework class passes to valueChanged.
template <typename FrameworkParameter, typename ChangedValue>
class FiniteValueParameter : public FrameworkParameter
{
public:
    using FrameworkParameter::FrameworkParameter;

protected:
    void valueChanged (ChangedValue) override
    {
        // The framework's value operations are public only through the parameter interface.
        auto& parameter = static_cast<juce::AudioProcessorParameter&> (*this);
        const float value = parameter.getValue();
        if (std::isfinite (value))
            lastFiniteValue.store (value, std::memory_order_relaxed);
        else
            parameter.setValue (lastFiniteValue.load (std::memory_order_relaxed));
    }

private:
    // The normalised value after the last finite change; the default until the first.
    std::atomic<float> lastFiniteValue { static_cast<juce::AudioProcessorParameter&> (*this).getDefaultValue() };
};

using FiniteFloatParameter = FiniteValueParameter<juce::AudioParameterFloat, float>;
using FiniteBoolParameter = FiniteValueParameter<juce::AudioParameterBool, bool>;

// Choice parameters: setValue turns the normalised value into an index through the parameter's
// range before it stores it, and rounds a NaN to the first index, so the check sits in the range.
// The range this parameter presents is the framework's own, except that it turns a normalised
// value that is not a number into the current index.
class FiniteChoiceParameter : public juce::AudioParameterChoice
{
public:
    FiniteChoiceParameter (const juce::ParameterID& parameterID, const juce::String& name,
                           const juce::StringArray& choices, int defaultIndex);
    ~FiniteChoiceParameter() override;

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return keepingRange; }

private:
    const juce::NormalisableRange<float>& frameworkRange() const;

    const juce::NormalisableRange<float> keepingRange;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FiniteChoiceParameter)
};
