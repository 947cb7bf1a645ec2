#include "platform/NamedLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OX4Platform
{
juce::File ScopedNamedLock::lockFileFor (const juce::String& name)
{
    juce::File folder ("/var/tmp");

    if (! folder.isDirectory())
        folder = juce::File ("/tmp");

    return folder.getChildFile (name + "_" + juce::String (static_cast<juce::int64> (getuid())));
}

ScopedNamedLock::ScopedNamedLock (const juce::String& name, int timeoutMs)
{
    const auto path = lockFileFor (name).getFullPathName();
    const int handle = open (path.toRawUTF8(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);

    if (handle < 0)
        return;

    struct stat info {};

    if (fstat (handle, &info) != 0 || info.st_uid != getuid() || ! S_ISREG (info.st_mode))
    {
        close (handle);
        return;
    }

    const auto endMs = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (juce::jmax (0, timeoutMs));

    for (;;)
    {
        if (flock (handle, LOCK_EX | LOCK_NB) == 0)
        {
            fd = handle;
            return;
        }

        if (errno != EWOULDBLOCK && errno != EINTR)
            break;

        if (static_cast<juce::int32> (juce::Time::getMillisecondCounter() - endMs) >= 0)
            break;

        juce::Thread::sleep (5);
    }

    close (handle);
}

ScopedNamedLock::~ScopedNamedLock()
{
    if (fd >= 0)
    {
        flock (fd, LOCK_UN);
        close (fd);
    }
}
} // namespace OX4Platform
