#include "platform/NamedLock.h"

#include <unistd.h>

namespace OX4Platform
{
juce::String userLockName (const juce::String& name)
{
    return name + "_uid" + juce::String ((juce::int64) ::getuid());
}

ScopedNamedLock::ScopedNamedLock (const juce::String& name, int timeoutMs)
    : lock (userLockName (name))
{
    locked = lock.enter (timeoutMs);
}

ScopedNamedLock::~ScopedNamedLock()
{
    if (locked)
        lock.exit();
}
} // namespace OX4Platform
