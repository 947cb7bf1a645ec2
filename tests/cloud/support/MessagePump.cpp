/*
 * Runs JUCE's message queue from a test's own loop, draining it before each look at the condition
 * and the clock.
 */
#include "MessagePump.h"

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own dispatcher of the Linux message queue (defined in juce_events).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    for (;;)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }

        // Tested before the clock, so a condition that already holds succeeds even with a timeout
        // of 0.
        if (condition())
            return true;

        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        juce::Thread::sleep (2);
    }
}

void pumpMessagesFor (int milliseconds)
{
    pumpMessagesUntil ([] { return false; }, milliseconds);
}
