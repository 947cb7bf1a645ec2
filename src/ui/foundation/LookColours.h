#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours that both drawing sources of OX4LookAndFeel use.
namespace LookColours
{
inline const juce::Colour kAccent (0xff9ccbf0);
inline const juce::Colour kMainText (0xfff3f6f9);
inline const juce::Colour kMutedBlue (0xff3e5a73);
} // namespace LookColours
