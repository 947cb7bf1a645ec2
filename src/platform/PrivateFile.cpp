/*
 * Writes and reads whole files through raw descriptors, so that type, size and mode are tested on
 * the opened file and not on a path that may change in between. Both loops carry on after short
 * transfers and signals, and a single ok flag gathers failures so that the descriptor is closed on
 * each way out.
 */
#include "platform/PrivateFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace OX4Platform
{
bool writePrivateFile (const juce::File& file, const void* data, size_t numBytes)
{
    const int fd = open (file.getFullPathName().toRawUTF8(),
                         O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);

    if (fd < 0)
        return false;

    // The mode given to open counts only for a new file, so an existing one is narrowed here
    // before any data goes in.
    bool ok = fchmod (fd, 0600) == 0;
    const auto* bytes = static_cast<const char*> (data);
    size_t written = 0;

    while (ok && written < numBytes)
    {
        const auto n = write (fd, bytes + written, numBytes - written);

        if (n < 0 && errno == EINTR)
            continue;

        // A write of zero bytes counts as failure; otherwise the loop could spin without progress.
        ok = n > 0;

        if (ok)
            written += static_cast<size_t> (n);
    }

    ok = ok && fsync (fd) == 0;
    // close comes first in the expression so that it runs even when ok is already false.
    return close (fd) == 0 && ok;
}

std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t maxBytes)
{
    const int fd = open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (fd < 0)
        return std::nullopt;

    struct stat info {};
    bool ok = fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && static_cast<size_t> (info.st_size) <= maxBytes;
    juce::MemoryBlock content;

    if (ok)
    {
        // One byte more than the file's size is asked for, so a file that grew meanwhile is caught.
        const auto size = static_cast<size_t> (info.st_size);
        std::vector<char> buffer (size + 1);
        size_t got = 0;

        while (ok && got < buffer.size())
        {
            const auto n = read (fd, buffer.data() + got, buffer.size() - got);

            if (n < 0 && errno == EINTR)
                continue;

            ok = n >= 0;

            // End of file leaves ok true, so a file that shrank since fstat yields its shorter
            // content.
            if (n <= 0)
                break;

            got += static_cast<size_t> (n);
        }

        // For a size of 10 the buffer holds 11 bytes, and got reaches 11 only if the file grew.
        ok = ok && got <= size;

        if (ok)
            content.append (buffer.data(), got);
    }

    close (fd);
    return ok ? std::optional<juce::MemoryBlock> (std::move (content)) : std::nullopt;
}

bool isPrivateFile (const juce::File& file)
{
    struct stat info {};

    // lstat looks at a link itself, not its target, so a link fails the regular-file test.
    if (lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return false;

    return S_ISREG (info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}
} // namespace OX4Platform
