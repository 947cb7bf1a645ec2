#pragma once

#include <juce_core/juce_core.h>

namespace OX4Platform
{
// The name under which an inter-process lock of this user is created. The framework keeps its
// lock files in a folder that every user shares, so the user id goes into the name: a lock file
// that another user left behind (and that we may not open) cannot block ours.
juce::String userLockName (const juce::String& name);

// An inter-process lock of the current user, taken for the object's lifetime when it can be had
// within the timeout.
class ScopedNamedLock
{
public:
    ScopedNamedLock (const juce::String& name, int timeoutMs);
    ~ScopedNamedLock();

    bool isLocked() const noexcept { return locked; }

private:
    juce::InterProcessLock lock;
    bool locked = false;

    JUCE_DECLARE_NON_COPYABLE (ScopedNamedLock)
};
} // namespace OX4Platform
