#pragma once

#include "params/FiniteValueParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

// A host-visible quick control (0 to 1) that the processor links at run time to one per-part
// sound parameter. Linked, it presents itself through its target: its name carries the
// target's identifier ("P3 filterCutoff") and its value text is the target's own text for
// the same normalised position. Unlinked, it is a plain 0-to-1 control with four decimals.
class QuickControlParameter : public FiniteFloatParameter
{
public:
    // The current target, shared by the parameter and its two text functions. The message
    // thread writes it and any thread that asks for text reads it.
    struct TargetLink
    {
        std::atomic<juce::RangedAudioParameter*> target { nullptr };
    };

    QuickControlParameter (const juce::ParameterID& parameterID,
                           const juce::String& name,
                           juce::NormalisableRange<float> range,
                           float defaultValue);
    ~QuickControlParameter() override;

    juce::String getName (int maximumStringLength) const override;

    // The identifier shown in the name; empty while unlinked.
    void setTargetSuffix (const juce::String& targetIdentifier);
    juce::String getTargetSuffix() const;

    // The parameter whose range and text the quick control borrows; null while unlinked.
    void setLinkTarget (juce::RangedAudioParameter* target) noexcept;
    juce::RangedAudioParameter* getLinkTarget() const noexcept;

private:
    QuickControlParameter (const juce::ParameterID&, const juce::String&, juce::NormalisableRange<float>,
                           float, std::shared_ptr<TargetLink>);

    const juce::String baseName;
    juce::String targetSuffix;
    juce::CriticalSection lock;
    std::shared_ptr<TargetLink> link;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuickControlParameter)
};
