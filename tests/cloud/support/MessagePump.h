#pragma once

#include <functional>

// Runs the message loop of the calling (message) thread until the condition holds or the time
// is up; true when the condition holds. Needs a juce::ScopedJuceInitialiser_GUI.
bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMs);

// Runs the message loop for the given time, delivering whatever arrives.
void pumpMessagesFor (int milliseconds);
