/*
 * Lets a quick control show and parse text through the parameter it is linked to. The text
 * functions are handed to the base class at construction and reach the target through a shared
 * TargetLink, so relinking needs no new functions. The name is separate state: the suffix has its
 * own lock, and setting the link does not change it.
 */
#include "params/QuickControlParameter.h"

#include "params/ParamText.h"

namespace
{
// A length of zero or less means no limit here, unlike in getName, where it gives an empty name.
juce::String cutToLength (const juce::String& text, int maximumLength)
{
    return maximumLength >= 1 && text.length() > maximumLength ? text.substring (0, maximumLength) : text;
}

// The target's text for the quick control's value x. A stepped target shows the step that x
// selects; a choice target is nudged a thousandth of a step up so that rounding can never
// fall back to the previous entry.
juce::String quickControlToText (const QuickControlParameter::TargetLink& link, float x, int maximumLength)
{
    juce::String text;
    if (auto* target = link.target.load (std::memory_order_acquire))
    {
        const auto& range = target->getNormalisableRange();
        float position = x;
        if (range.interval > 0.0f)
        {
            // For a choice running from 0 to 3 in steps of 1, x = 0.4 converts to 1.2, snaps to 1,
            // is nudged to 1.001 and goes back as about 0.3337, just inside entry 1.
            float v = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, x)));
            if (dynamic_cast<juce::AudioParameterChoice*> (target) != nullptr)
                v += 0.001f * range.interval;
            // The nudge takes the last entry past the end of the range, so the position is held at
            // 1.
            position = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (v));
        }
        text = target->getText (position, maximumLength);
    }
    else
    {
        text = OX4ParamText::formatNumber (x, 4);
    }
    return cutToLength (text, maximumLength);
}

float quickControlFromText (const QuickControlParameter::TargetLink& link, const juce::String& text)
{
    // The target returns a normalised position, which serves directly as the quick control's own
    // value.
    if (auto* target = link.target.load (std::memory_order_acquire))
        return target->getValueForText (text);
    return (float) OX4ParamText::readLeadingNumber (text);
}

// Both lambdas hold the shared link and not the parameter, so the link lives as long as either
// function does.
juce::AudioParameterFloatAttributes textAttributes (const std::shared_ptr<QuickControlParameter::TargetLink>& link)
{
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction ([link] (float value, int maximumLength)
                                      { return quickControlToText (*link, value, maximumLength); })
        .withValueFromStringFunction ([link] (const juce::String& text)
                                      { return quickControlFromText (*link, text); });
}
} // namespace

QuickControlParameter::QuickControlParameter (const juce::ParameterID& parameterID,
                                              const juce::String& name,
                                              juce::NormalisableRange<float> range,
                                              float defaultValue)
    : QuickControlParameter (parameterID, name, range, defaultValue, std::make_shared<TargetLink>())
{
}

// The base class is initialised before the members, so the link must arrive as an argument.
// textAttributes copies the pointer first; only then is it moved into the member.
QuickControlParameter::QuickControlParameter (const juce::ParameterID& parameterID,
                                              const juce::String& name,
                                              juce::NormalisableRange<float> range,
                                              float defaultValue,
                                              std::shared_ptr<TargetLink> newLink)
    : FiniteFloatParameter (parameterID, name, range, defaultValue, textAttributes (newLink)),
      baseName (name),
      link (std::move (newLink))
{
}

QuickControlParameter::~QuickControlParameter() = default;

juce::String QuickControlParameter::getName (int maximumStringLength) const
{
    if (maximumStringLength <= 0)
        return {};

    const juce::ScopedLock sl (lock);
    if (targetSuffix.isEmpty())
        return baseName.substring (0, maximumStringLength);

    // Keeps the first word of the base name, so one beginning with "P3 " and the suffix
    // "filterCutoff" give "P3 filterCutoff".
    const auto prefix = baseName.upToFirstOccurrenceOf (" ", false, false);
    return (prefix + " " + targetSuffix).substring (0, maximumStringLength);
}

void QuickControlParameter::setTargetSuffix (const juce::String& targetIdentifier)
{
    // The string is replaced under the lock because getName may be copying it on another thread.
    const juce::ScopedLock sl (lock);
    targetSuffix = targetIdentifier;
}

juce::String QuickControlParameter::getTargetSuffix() const
{
    const juce::ScopedLock sl (lock);
    return targetSuffix;
}

// The release store pairs with the acquire loads, so a thread that sees the pointer also sees what
// was written to the target before. The pointer is not owned: a target must stay alive while it is
// linked.
void QuickControlParameter::setLinkTarget (juce::RangedAudioParameter* target) noexcept
{
    link->target.store (target, std::memory_order_release);
}

juce::RangedAudioParameter* QuickControlParameter::getLinkTarget() const noexcept
{
    return link->target.load (std::memory_order_acquire);
}
