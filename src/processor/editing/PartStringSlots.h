#pragma once

#include <juce_core/juce_core.h>

#include <array>

// One text per part (a preset name or a prompt), read and written from any thread under the
// slots' own lock.
class PartStringSlots
{
public:
    static constexpr int kParts = 16;

    void set (int part, const juce::String& text)
    {
        if (part < 0 || part >= kParts)
            return;
        const juce::ScopedLock scope (lock);
        texts[(size_t) part] = text;
    }

    juce::String get (int part) const
    {
        if (part < 0 || part >= kParts)
            return {};
        const juce::ScopedLock scope (lock);
        return texts[(size_t) part];
    }

private:
    juce::CriticalSection lock;
    std::array<juce::String, kParts> texts;
};
