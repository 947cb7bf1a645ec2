#pragma once

#include <juce_core/juce_core.h>

namespace OX4Platform
{
// Writes the text whole into a hidden temporary file beside the target, then moves it over the
// target: a reader sees the old file or the new one, never a part of either. False when either
// step fails (the target is then unchanged).
bool replaceFileWithText (const juce::File& target, const juce::String& text);

// The file of that name directly inside the folder, or an empty File when the name would lead
// anywhere else (a separator, "..", or a leading "~", which the framework takes for a home folder).
juce::File fileInFolder (const juce::File& folder, const juce::String& fileName);
} // namespace OX4Platform
