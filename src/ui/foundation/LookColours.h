#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours that the look and feel and several components share.
namespace LookColours
{
inline const juce::Colour kAccent (0xff9ccbf0);
inline const juce::Colour kMainText (0xfff3f6f9);
inline const juce::Colour kMutedBlue (0xff3e5a73);
inline const juce::Colour kCaptionGrey (0xffaeb6c1);
} // namespace LookColours
