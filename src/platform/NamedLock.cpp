/*
 * Takes a lock by holding flock on a file named after it. The folder is opened and checked first,
 * and the file is then opened relative to that handle, so a folder swapped in at the same path
 * meanwhile has no effect. flock belongs to the open file description and each constructor opens
 * its own, which is why holders within one process exclude each other too. Only success stores the
 * handle in fd, so callers must ask isLocked() before relying on the lock.
 */
#include "platform/NamedLock.h"

#include "platform/UserFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OX4Platform
{
namespace
{
// Opens the lock folder, creating it when missing: a real folder of this user, narrowed to
// 0700 when it was wider. -1 when it cannot be made private.
int openPrivateFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
    {
        folder.getParentDirectory().createDirectory();
        // The result is not needed: if another process made the folder first, the open and the
        // checks below decide.
        mkdir (folder.getFullPathName().toRawUTF8(), 0700);
    }

    const int handle = open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);

    if (handle < 0)
        return -1;

    struct stat info {};

    // Checks the open handle, not the path, so what is checked is what gets used. Mode 0755 leaves
    // 055 under the mask and is narrowed.
    if (fstat (handle, &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != getuid()
        || ((info.st_mode & 077) != 0 && fchmod (handle, 0700) != 0))
    {
        close (handle);
        return -1;
    }

    return handle;
}
} // namespace

juce::File ScopedNamedLock::lockFileFor (const juce::String& name)
{
    return lockFolder().getChildFile (name + ".lock");
}

ScopedNamedLock::ScopedNamedLock (const juce::String& name, int timeoutMs)
{
    const int folder = openPrivateFolder (lockFolder());

    if (folder < 0)
        return;

    const auto fileName = lockFileFor (name).getFileName();
    const int handle = openat (folder, fileName.toRawUTF8(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    close (folder);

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

        // The signed difference survives a wrap of the counter: at 0xFFFFFFFB with endMs 5 it is
        // -10, so waiting goes on.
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
        // The file stays on disk: deleting it would let a newcomer lock a fresh file while another
        // process still uses the old one.
        flock (fd, LOCK_UN);
        close (fd);
    }
}
} // namespace OX4Platform
