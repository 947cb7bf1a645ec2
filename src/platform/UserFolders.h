#pragma once

#include <juce_core/juce_core.h>

namespace OX4Platform
{
// The user's per-user application-data folder (JUCE puts it at $HOME/.config on Linux).
juce::File userDataFolder();

// The maker's folder inside it, "KORR AUDIO" (it holds the product folder and the account
// record). With no data folder it lies in the current working folder.
juce::File makerFolder();

// The product's own folder inside the maker's: "KORR AUDIO/OX-4".
juce::File productFolder();

// The user's documents folder (where exports are offered and imports start), or an empty File
// when the system names none that exists.
juce::File documentsFolder();
} // namespace OX4Platform
