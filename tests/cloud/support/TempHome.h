#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

// Points HOME at a fresh temporary folder for the life of the object, so that per-user files
// (the account record and its key) land there.
class TempHome
{
public:
    TempHome()
    {
        if (const char* previous = std::getenv ("HOME"))
            oldHome = previous;

        folder.getFile().createDirectory();
        setenv ("HOME", folder.getFile().getFullPathName().toRawUTF8(), 1);
    }

    ~TempHome()
    {
        setenv ("HOME", oldHome.toRawUTF8(), 1);
        folder.getFile().deleteRecursively();
    }

    juce::File getFolder() const { return folder.getFile(); }

private:
    juce::TemporaryFile folder;
    juce::String oldHome;
};
