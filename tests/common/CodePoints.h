#pragma once

// Text built from Unicode code points, for tests of text beyond ASCII.

#include <juce_core/juce_core.h>

#include <initializer_list>

inline juce::String chars (std::initializer_list<juce::juce_wchar> codePoints)
{
    juce::String text;
    for (const auto c : codePoints)
        text << juce::String::charToString (c);
    return text;
}
