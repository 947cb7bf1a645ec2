#pragma once

// Points HOME (and with it the per-user data folder) at a fresh temporary folder for the object's
// lifetime, so that nothing a test writes reaches the real user's files.

#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstdlib>
#include <string>

class TemporaryHome
{
public:
    TemporaryHome()
    {
        if (const char* old = std::getenv ("HOME"))
            previous = old;
        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        ::setenv ("HOME", previous.toRawUTF8(), 1);
        folder.setReadOnly (false, true);
        folder.deleteRecursively();
    }

    const juce::File& getFolder() const noexcept { return folder; }

private:
    // mkdtemp creates the folder under a name no other process has: test programs run in
    // parallel, and two of them sharing a home would delete each other's files.
    static juce::File makeUniqueFolder()
    {
        std::string path = juce::File::getSpecialLocation (juce::File::tempDirectory)
                               .getChildFile ("ox4home-XXXXXX").getFullPathName().toStdString();
        if (::mkdtemp (path.data()) == nullptr)
        {
            std::perror ("mkdtemp");
            std::abort();
        }
        return juce::File (path);
    }

    juce::File folder = makeUniqueFolder();
    juce::String previous;
};

// Collects what is written to the framework's logger while it lives.
class LogCapture : public juce::Logger
{
public:
    LogCapture() { juce::Logger::setCurrentLogger (this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger (nullptr); }

    juce::StringArray lines() const
    {
        const juce::ScopedLock scope (lock);
        return captured;
    }

protected:
    void logMessage (const juce::String& message) override
    {
        const juce::ScopedLock scope (lock);
        captured.add (message);
    }

private:
    juce::CriticalSection lock;
    juce::StringArray captured;
};
