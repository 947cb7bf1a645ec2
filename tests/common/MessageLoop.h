#pragma once

// Runs the framework's Linux message loop on the calling thread (the test's message thread), as a
// host does between its calls, so that posted messages, timers and asynchronous results arrive.
// Needs a juce::ScopedJuceInitialiser_GUI.

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
// The framework's dispatcher of the Linux message queue (defined in juce_events).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// Delivers what arrives until the condition holds or the time is up; true when it holds.
inline bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    for (;;)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        if (condition())
            return true;
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        juce::Thread::sleep (1);
    }
}

// Delivers whatever arrives for the given time.
inline void runMessageLoop (int milliseconds)
{
    pumpMessagesUntil ([] { return false; }, milliseconds);
}
