#pragma once

#include <juce_core/juce_core.h>

namespace OX4Platform
{
// A lock shared by every thread and process of the current user that uses the same name.
// Unlike juce::InterProcessLock (a per-process record lock), two holders inside one process
// also exclude each other, so two plug-in instances in one host are serialised too. The lock
// file lives in the system's shared temporary folder, named after the lock and the user id,
// and is refused when it belongs to another user.
class ScopedNamedLock
{
public:
    // Waits up to timeoutMs for the lock (0: one attempt).
    ScopedNamedLock (const juce::String& name, int timeoutMs);
    ~ScopedNamedLock();

    bool isLocked() const noexcept { return fd >= 0; }

    // The lock file's path for a name.
    static juce::File lockFileFor (const juce::String& name);

private:
    int fd = -1;

    JUCE_DECLARE_NON_COPYABLE (ScopedNamedLock)
};
} // namespace OX4Platform
