#pragma once

#include <juce_core/juce_core.h>

namespace OX4Platform
{
// The user's per-user application-data folder (JUCE puts it at $HOME/.config on Linux).
juce::File userDataFolder();

// The product's own folder inside it: "KORR AUDIO/OX-4". With no data folder the two names are
// appended to an empty base.
juce::File productFolder();
} // namespace OX4Platform
