#include "platform/HostName.h"
#include "platform/NamedLock.h"
#include "platform/SecureRandom.h"
#include "platform/UserFolders.h"
#include "common/TemporaryHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <thread>

namespace
{
using namespace OX4Platform;

TEST (SecureRandom, FillsBuffersWithDifferentBytes)
{
    unsigned char a[32] {}, b[32] {};
    ASSERT_TRUE (fillRandomBytes (a, sizeof (a)));
    ASSERT_TRUE (fillRandomBytes (b, sizeof (b)));
    EXPECT_NE (std::memcmp (a, b, sizeof (a)), 0);
    EXPECT_TRUE (fillRandomBytes (a, 0));
}

TEST (HostName, IsTheSystemsHostName)
{
    char expected[256] {};
    ASSERT_EQ (gethostname (expected, sizeof (expected) - 1), 0);
    EXPECT_EQ (getComputerHostName(), juce::String (expected));
}

// The file choosers start in the documents folder, else in the home folder (a new account has no
// documents folder yet), never in the process's working folder.
TEST (FileChooserFolder, IsTheDocumentsFolderElseTheHomeFolder)
{
    struct Case
    {
        const char* what;
        const char* userDirs;   // the XDG user-dirs file's text, if any
        const char* folder;     // a folder made below the home, if any
        const char* file;       // a plain file made below the home, if any
        const char* expected;   // below the home; "" the home itself; nullptr none
        bool homeExists = true;
    };
    const char* const dokumente = "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    const Case cases[] = {
        { "Documents exists", nullptr, "Documents", nullptr, "Documents" },
        { "a new account without it", nullptr, nullptr, nullptr, "" },
        { "the user-dirs file names an existing folder", dokumente, "Dokumente", nullptr, "Dokumente" },
        { "the user-dirs file names a missing folder", dokumente, nullptr, nullptr, "" },
        { "Documents is a plain file", nullptr, nullptr, "Documents", "" },
        { "no home folder either", nullptr, nullptr, nullptr, nullptr, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const TemporaryHome home;
        const auto& folder = home.getFolder();
        if (const auto dirs = folder.getChildFile (".config/user-dirs.dirs"); c.userDirs != nullptr)
            ASSERT_TRUE (dirs.create() && dirs.replaceWithText (c.userDirs));
        if (c.folder != nullptr)
            ASSERT_TRUE (folder.getChildFile (c.folder).createDirectory());
        if (c.file != nullptr)
            ASSERT_TRUE (folder.getChildFile (c.file).replaceWithText ("x"));
        if (! c.homeExists)
            ASSERT_TRUE (folder.deleteRecursively());
        const auto expected = c.expected == nullptr ? juce::File()
                              : juce::String (c.expected).isEmpty() ? folder
                                                                    : folder.getChildFile (c.expected);
        EXPECT_EQ (fileChooserFolder().getFullPathName(), expected.getFullPathName());
    }
}

class NamedLockTest : public ::testing::Test
{
protected:
    static int modeOf (const juce::File& file)
    {
        struct stat info {};
        return lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? static_cast<int> (info.st_mode & 0777) : -1;
    }

    const juce::String name = "OX4TestLock";
    TemporaryHome home;
};

TEST_F (NamedLockTest, ExcludesOtherHoldersInTheSameProcessAndIsFreedOnRelease)
{
    {
        const ScopedNamedLock first (name, 0);
        ASSERT_TRUE (first.isLocked());

        std::atomic<bool> secondGotIt { true };
        std::thread other ([&] { secondGotIt = ScopedNamedLock (name, 100).isLocked(); });
        other.join();
        EXPECT_FALSE (secondGotIt);
    }

    EXPECT_TRUE (ScopedNamedLock (name, 0).isLocked());
}

TEST_F (NamedLockTest, WaitsForAHolderThatLetsGoInTime)
{
    auto holder = std::make_unique<ScopedNamedLock> (name, 0);
    std::thread release ([&] {
        juce::Thread::sleep (100);
        holder.reset();
    });
    EXPECT_TRUE (ScopedNamedLock (name, 2000).isLocked());
    release.join();
}

TEST_F (NamedLockTest, LockFileLiesInAFolderOnlyTheUserMayWrite)
{
    const ScopedNamedLock lock (name, 0);
    ASSERT_TRUE (lock.isLocked());
    const auto file = ScopedNamedLock::lockFileFor (name);
    EXPECT_TRUE (file.isAChildOf (userDataFolder())) << file.getFullPathName();
    EXPECT_EQ (file.getParentDirectory(), lockFolder());
    EXPECT_EQ (modeOf (file.getParentDirectory()), 0700);
    EXPECT_EQ (modeOf (file), 0600);
}

TEST_F (NamedLockTest, LocksOfSeparateHomesDoNotMeet)
{
    const ScopedNamedLock first (name, 0);
    ASSERT_TRUE (first.isLocked());
    const TemporaryHome other;
    EXPECT_TRUE (ScopedNamedLock (name, 0).isLocked()) << "another home's lock blocked this one";
}

TEST_F (NamedLockTest, AFolderOthersMayWriteIsNarrowedAndALinkInItsPlaceIsRefused)
{
    ASSERT_TRUE (lockFolder().createDirectory());
    ASSERT_EQ (chmod (lockFolder().getFullPathName().toRawUTF8(), 0777), 0);
    EXPECT_TRUE (ScopedNamedLock (name, 0).isLocked());
    EXPECT_EQ (modeOf (lockFolder()), 0700);

    ASSERT_TRUE (lockFolder().deleteRecursively());
    ASSERT_TRUE (juce::File ("/tmp").createSymbolicLink (lockFolder(), true));
    EXPECT_FALSE (ScopedNamedLock (name, 0).isLocked()) << "a lock file was made in a shared folder";
    EXPECT_FALSE (juce::File ("/tmp").getChildFile (name + ".lock").exists());
    lockFolder().deleteFile();

    ASSERT_TRUE (lockFolder().createDirectory());
    ASSERT_TRUE (juce::File ("/dev/null").createSymbolicLink (ScopedNamedLock::lockFileFor (name), true));
    EXPECT_FALSE (ScopedNamedLock (name, 0).isLocked()) << "a link in place of the lock file was followed";
}
} // namespace
