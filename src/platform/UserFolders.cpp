#include "platform/UserFolders.h"

namespace OX4Platform
{
juce::File userDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File productFolder()
{
    const auto base = userDataFolder();
    const juce::String relative ("KORR AUDIO/OX-4");
    return base == juce::File() ? juce::File::getCurrentWorkingDirectory().getChildFile (relative)
                                : base.getChildFile (relative);
}
} // namespace OX4Platform
