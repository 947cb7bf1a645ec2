/*
 * Keeps a bounded queue of prompts per part and hands it out as a single var.
 */
#include "processor/ai/AiRequestState.h"

juce::var AiRequestState::historyOf (int part) const
{
    if (part < 0 || part >= (int) conversationHistory.size())
        return juce::Array<juce::var>();
    return conversationHistory[(size_t) part];
}

void AiRequestState::appendPrompt (int part, const juce::String& prompt)
{
    if (part < 0 || part >= (int) conversationHistory.size())
        return;
    auto* entry = new juce::DynamicObject();
    entry->setProperty ("prompt", prompt);
    auto& queue = conversationHistory[(size_t) part];
    // The var holds a counted reference to entry, so nothing here deletes it.
    queue.add (juce::var (entry));
    while (queue.size() > kHistoryLength)
        queue.remove (0);
}
