#include "platform/SafeFileWrite.h"

namespace OX4Platform
{
bool replaceFileWithText (const juce::File& target, const juce::String& text)
{
    if (target == juce::File())
        return false;
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    if (! temporary.getFile().replaceWithText (text, false, false, nullptr))
        return false;
    return temporary.overwriteTargetFileWithTemporary();
}

juce::File fileInFolder (const juce::File& folder, const juce::String& fileName)
{
    if (folder == juce::File() || fileName.isEmpty() || fileName == "." || fileName == ".."
        || fileName.containsAnyOf ("/\\") || fileName.containsChar (0))
        return {};
    // Joined by hand: the framework's child lookup would read a name beginning with "~" as a path
    // into a home folder.
    const juce::File file (folder.getFullPathName() + juce::File::getSeparatorString() + fileName);
    return file.getParentDirectory() == folder ? file : juce::File();
}
} // namespace OX4Platform
