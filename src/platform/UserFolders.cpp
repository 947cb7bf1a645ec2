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
} // namespace OX4Platform
