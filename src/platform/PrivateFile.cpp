#include "platform/PrivateFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OX4Platform
{
bool writePrivateFile (const juce::File& file, const void* data, size_t numBytes)
{
    const int fd = open (file.getFullPathName().toRawUTF8(),
                         O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);

    if (fd < 0)
        return false;

    bool ok = fchmod (fd, 0600) == 0;
    const auto* bytes = static_cast<const char*> (data);
    size_t written = 0;

    while (ok && written < numBytes)
    {
        const auto n = write (fd, bytes + written, numBytes - written);

        if (n < 0 && errno == EINTR)
            continue;

        ok = n > 0;

        if (ok)
            written += static_cast<size_t> (n);
    }

    ok = ok && fsync (fd) == 0;
    return close (fd) == 0 && ok;
}

bool isPrivateFile (const juce::File& file)
{
    struct stat info {};

    if (lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return false;

    return S_ISREG (info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}
} // namespace OX4Platform
