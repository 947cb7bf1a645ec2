#pragma once

#include <juce_core/juce_core.h>

namespace OX4Platform
{
// A lock shared by every thread and process of the current user that uses the same name.
// Unlike juce::InterProcessLock (a per-process record lock on a file in a folder that every
// user can write), two holders inside one process also exclude each other, so two plug-in
// instances in one host are serialised too. The lock file lives in the user's own lock folder
// (lockFolder()), which only the user may write: another user can neither create the file first
// nor hold it, and no lock files gather in a shared folder. A folder or file that is a link,
// belongs to another user, or a folder that others may write (and cannot be narrowed) is refused.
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
