/*
 * Derives the folder paths from one another: the product and lock folders both hang off
 * makerFolder(), so a change there moves both. Nothing is created here, so a caller that writes
 * must make the folder first. An empty File means that no folder was found, which
 * fileChooserFolder() uses to fall back.
 */
#include "platform/UserFolders.h"

namespace OX4Platform
{
juce::File userDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File makerFolder()
{
    const auto base = userDataFolder();
    return (base == juce::File() ? juce::File::getCurrentWorkingDirectory() : base).getChildFile ("KORR AUDIO");
}

juce::File productFolder()
{
    return makerFolder().getChildFile ("OX-4");
}

juce::File documentsFolder()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    return folder.isDirectory() ? folder : juce::File();
}

juce::File fileChooserFolder()
{
    if (const auto documents = documentsFolder(); documents != juce::File())
        return documents;
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    return home.isDirectory() ? home : juce::File();
}

juce::File lockFolder()
{
    return makerFolder().getChildFile ("Locks");
}
} // namespace OX4Platform
