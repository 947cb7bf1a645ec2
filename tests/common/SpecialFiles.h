#pragma once

// Paths that are not regular files, for code that must refuse to read them: a FIFO (opening it
// for reading waits for a writer), a symbolic link to /dev/zero (reading never ends) and a folder.
// FifoRescue turns a reader stuck on a FIFO into a failed check instead of a test that never ends.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace OX4Test
{
enum class SpecialFile { fifo, linkToDevZero, folder };

constexpr SpecialFile kSpecialFiles[] = { SpecialFile::fifo, SpecialFile::linkToDevZero, SpecialFile::folder };

inline const char* describe (SpecialFile kind)
{
    switch (kind)
    {
        case SpecialFile::fifo: return "a FIFO";
        case SpecialFile::linkToDevZero: return "a link to /dev/zero";
        case SpecialFile::folder: return "a folder";
    }
    return "";
}

// Makes the path (its parent folders too) into that kind of file, replacing what was there;
// false when it fails.
inline bool makeSpecialFile (const juce::File& path, SpecialFile kind)
{
    path.deleteRecursively();
    path.getParentDirectory().createDirectory();
    const auto raw = path.getFullPathName().toRawUTF8();
    switch (kind)
    {
        case SpecialFile::fifo: return ::mkfifo (raw, 0600) == 0;
        case SpecialFile::linkToDevZero: return ::symlink ("/dev/zero", raw) == 0;
        case SpecialFile::folder: return path.createDirectory().wasOk();
    }
    return false;
}

// The kind of file at the path now, without following a link; for checking what a test left.
inline bool isSpecialFile (const juce::File& path, SpecialFile kind)
{
    struct stat info {};
    if (::lstat (path.getFullPathName().toRawUTF8(), &info) != 0)
        return false;
    switch (kind)
    {
        case SpecialFile::fifo: return S_ISFIFO (info.st_mode);
        case SpecialFile::linkToDevZero: return S_ISLNK (info.st_mode);
        case SpecialFile::folder: return S_ISDIR (info.st_mode);
    }
    return false;
}

// Once the deadline has passed, a thread of its own opens every FIFO it watches for writing
// whenever a reader has it open, and closes it again: a reader stuck in its open then reads the
// end of the file and goes on. rescued() tells whether that was ever needed, so a check of it
// fails where the code under test would have hung.
class FifoRescue
{
public:
    FifoRescue (std::vector<juce::File> fifos, std::chrono::milliseconds deadline)
        : watched (std::move (fifos)), thread ([this, deadline] { run (deadline); })
    {
    }

    ~FifoRescue()
    {
        stop = true;
        thread.join();
    }

    bool rescued() const noexcept { return rescues.load() > 0; }

private:
    void run (std::chrono::milliseconds deadline)
    {
        const auto due = std::chrono::steady_clock::now() + deadline;
        while (! stop)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
            if (std::chrono::steady_clock::now() < due)
                continue;
            for (const auto& fifo : watched)
            {
                // A FIFO replaced meanwhile (by a regular file, say) is no longer watched. Without
                // a reader the open fails at once (ENXIO) and nothing happens.
                if (! isSpecialFile (fifo, SpecialFile::fifo))
                    continue;
                const int fd = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                {
                    ++rescues;
                    ::close (fd);
                }
            }
        }
    }

    std::vector<juce::File> watched;
    std::atomic<bool> stop { false };
    std::atomic<int> rescues { 0 };
    std::thread thread;
};

// Makes the path into each kind of special file in turn and runs the check on it, which must never
// wait on the FIFO: one that is still waited on after ten seconds is released and fails the case.
template <typename Check>
void checkEachSpecialFile (const juce::File& path, Check&& check)
{
    for (const auto kind : kSpecialFiles)
    {
        SCOPED_TRACE (describe (kind));
        ASSERT_TRUE (makeSpecialFile (path, kind));
        const FifoRescue rescue ({ path }, std::chrono::seconds (10));
        check (kind);
        EXPECT_FALSE (rescue.rescued()) << "a read waited on the FIFO";
    }
}
} // namespace OX4Test
