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

// The user's documents folder, or an empty File when the system names none that exists.
juce::File documentsFolder();

// The folder in which the file choosers of exports and imports start: the documents folder, else
// (a new account has none yet) the home folder, so that a chooser never opens in the host's
// working folder; an empty File when neither exists.
juce::File fileChooserFolder();

// The folder of the instrument's lock files inside the maker's: "KORR AUDIO/Locks".
juce::File lockFolder();
} // namespace OX4Platform
