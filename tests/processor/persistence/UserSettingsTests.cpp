// The user settings file, with HOME pointed at a temporary folder: defaults, reading rules,
// writing one key at a time, damaged files, and the user's named lock.

#include "platform/NamedLock.h"
#include "processor/persistence/UserSettings.h"

#include "common/SpecialFiles.h"
#include "common/TemporaryHome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

namespace
{
class UserSettingsTest : public ::testing::Test
{
protected:
    juce::File file() const { return userSettingsFile(); }
    void writeFile (const juce::String& text)
    {
        file().getParentDirectory().createDirectory();
        file().replaceWithText (text);
    }
    std::unique_ptr<juce::XmlElement> readBack() const { return juce::parseXML (file()); }

    TemporaryHome home;
};

TEST_F (UserSettingsTest, TheFileLivesInTheProductFolderOfTheUsersDataFolder)
{
    EXPECT_EQ (file(), home.getFolder().getChildFile (".config/KORR AUDIO/OX-4/UserSettings.xml"));
}

TEST_F (UserSettingsTest, WithoutAFileTheDefaultsHoldAndTheFirstSetterWritesOnlyItsKey)
{
    UserSettingsStore store (file());
    EXPECT_TRUE (store.getShowKeyboard());
    EXPECT_TRUE (store.getMulticore());
    EXPECT_EQ (store.getUiScale(), 100);
    EXPECT_FALSE (file().exists());

    store.setMulticore (false);
    auto xml = readBack();
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("OX4USER"));
    EXPECT_EQ (xml->getNumAttributes(), 1);
    EXPECT_EQ (xml->getStringAttribute ("Multicore"), "0");
    EXPECT_TRUE (file().loadFileAsString().contains ("\r\n"));
}

TEST_F (UserSettingsTest, StoredTextsAreReadByTheirRules)
{
    struct Flag { const char* text; bool value; };
    for (const auto& c : { Flag { "0", false }, Flag { " 0 ", false }, Flag { "1", true }, Flag { "", true },
                           Flag { "false", true }, Flag { "no", true }, Flag { "00", true } })
        EXPECT_EQ (UserSettingsStore::readFlag (c.text), c.value) << "\"" << c.text << "\"";

    struct Scale { const char* text; int value; };
    for (const auto& c : { Scale { "150", 150 }, Scale { " 90 ", 90 }, Scale { "75", 75 }, Scale { "200", 200 },
                           Scale { "74", 100 }, Scale { "201", 100 }, Scale { "abc", 100 }, Scale { "12.5", 100 },
                           Scale { "-100", 100 }, Scale { "00150", 100 }, Scale { "", 100 } })
        EXPECT_EQ (UserSettingsStore::readUiScale (c.text), c.value) << "\"" << c.text << "\"";

    writeFile ("<?xml version=\"1.0\"?>\n<OX4USER ShowKeyboard=\" 0 \" UiScale=\"abc\"/>");
    UserSettingsStore store (file());
    EXPECT_FALSE (store.getShowKeyboard());
    EXPECT_TRUE (store.getMulticore());
    EXPECT_EQ (store.getUiScale(), 100);
}

TEST_F (UserSettingsTest, TheScaleIsClampedAndAnUnchangedValueWritesNothing)
{
    UserSettingsStore store (file());
    store.setUiScale (100);
    EXPECT_FALSE (file().exists());
    store.setUiScale (300);
    EXPECT_EQ (store.getUiScale(), 200);
    EXPECT_EQ (readBack()->getStringAttribute ("UiScale"), "200");
    store.setUiScale (10);
    EXPECT_EQ (readBack()->getStringAttribute ("UiScale"), "75");
}

TEST_F (UserSettingsTest, UnknownAttributesSurviveAndANewKeyIsAppended)
{
    writeFile ("<?xml version=\"1.0\"?>\n<OX4USER Theme=\"dark\" UiScale=\"125\"/>");
    UserSettingsStore store (file());
    store.setShowKeyboard (false);
    auto xml = readBack();
    ASSERT_NE (xml, nullptr);
    ASSERT_EQ (xml->getNumAttributes(), 3);
    EXPECT_EQ (xml->getAttributeName (0), "Theme");
    EXPECT_EQ (xml->getStringAttribute ("Theme"), "dark");
    EXPECT_EQ (xml->getAttributeName (1), "UiScale");
    EXPECT_EQ (xml->getAttributeName (2), "ShowKeyboard");
    EXPECT_EQ (xml->getStringAttribute ("ShowKeyboard"), "0");
}

TEST_F (UserSettingsTest, TwoProcessesChangingDifferentKeysKeepBoth)
{
    UserSettingsStore first (file());
    UserSettingsStore second (file());
    first.getMulticore();
    second.getMulticore();
    first.setMulticore (false);
    second.setUiScale (150);
    auto xml = readBack();
    EXPECT_EQ (xml->getStringAttribute ("Multicore"), "0");
    EXPECT_EQ (xml->getStringAttribute ("UiScale"), "150");
}

// A damaged file gives the defaults and stays as it is until the user changes a setting; then a
// new document replaces it and the old content is kept beside it.
TEST_F (UserSettingsTest, ADamagedFileGivesTheDefaultsAndIsKeptWhenReplaced)
{
    const juce::String cases[] = { "<OX4USER Multicore=\"0", "<OTHER Multicore=\"0\"/>", "not xml at all" };
    for (const auto& damaged : cases)
    {
        SCOPED_TRACE (damaged.toStdString());
        writeFile (damaged);
        const auto kept = file().getSiblingFile ("UserSettings.damaged.xml");
        kept.deleteFile();

        UserSettingsStore store (file());
        EXPECT_TRUE (store.getMulticore());
        EXPECT_TRUE (store.getShowKeyboard());
        EXPECT_EQ (file().loadFileAsString(), damaged) << "reading never rewrites the file";

        store.setShowKeyboard (false);
        auto xml = readBack();
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->hasTagName ("OX4USER"));
        EXPECT_EQ (xml->getNumAttributes(), 1);
        EXPECT_EQ (kept.loadFileAsString(), damaged);
    }
}

// A FIFO, a link to /dev/zero or a folder at the settings path is refused unread: the defaults
// hold with a log line, and a change writes a new document in its place (an empty folder too),
// without keeping a copy of what was never read.
TEST_F (UserSettingsTest, WhatIsNoRegularFileGivesTheDefaultsUnreadAndAChangeReplacesIt)
{
    OX4Test::checkEachSpecialFile (file(), [&] (OX4Test::SpecialFile)
    {
        const auto kept = file().getSiblingFile ("UserSettings.damaged.xml");
        LogCapture log;

        UserSettingsStore store (file());
        EXPECT_TRUE (store.getShowKeyboard());
        EXPECT_TRUE (store.getMulticore());
        EXPECT_EQ (store.getUiScale(), 100);
        EXPECT_TRUE (log.lines().joinIntoString ("\n").contains ("OX4 user settings " + file().getFullPathName() + " not read: "));

        store.setUiScale (150);
        EXPECT_FALSE (kept.exists()) << "nothing read, nothing to keep";
        auto xml = readBack();
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("UiScale"), "150");
    });
}

// Holds a lock file (as the named lock does) in a child process.
class LockHolder
{
public:
    explicit LockHolder (const juce::File& path)
    {
        path.getParentDirectory().createDirectory();
        int ready[2];
        if (pipe (ready) != 0)
            return;
        child = fork();
        if (child == 0)
        {
            const int handle = open (path.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT, 0600);
            const char ok = flock (handle, LOCK_EX | LOCK_NB) == 0 ? 1 : 0;
            (void) ! write (ready[1], &ok, 1);
            sleep (4);
            _exit (0);
        }
        char ok = 0;
        (void) ! read (ready[0], &ok, 1);
        locked = ok == 1;
        close (ready[0]);
        close (ready[1]);
    }
    ~LockHolder()
    {
        if (child > 0)
        {
            kill (child, SIGKILL);
            waitpid (child, nullptr, 0);
        }
    }
    bool locked = false;

private:
    pid_t child = -1;
};

TEST_F (UserSettingsTest, OnlyThisUsersLockBlocksTheSettings)
{
    const auto ourLockFile = OX4Platform::ScopedNamedLock::lockFileFor ("OX4UserSettingsLock");
    EXPECT_TRUE (ourLockFile.isAChildOf (home.getFolder())) << "the lock is not in this user's own folder";
    writeFile ("<?xml version=\"1.0\"?>\n<OX4USER Multicore=\"0\"/>");
    {
        // A lock file of that name anywhere else (as in a folder that every user shares) does
        // not stand in the way.
        LockHolder other (home.getFolder().getChildFile ("shared/OX4UserSettingsLock"));
        ASSERT_TRUE (other.locked);
        UserSettingsStore store (file());
        EXPECT_FALSE (store.getMulticore());
    }
    {
        // Our own lock held by another process past the timeout: the defaults, for good.
        LockHolder ours (ourLockFile);
        ASSERT_TRUE (ours.locked);
        UserSettingsStore store (file());
        EXPECT_TRUE (store.getMulticore());
        store.setMulticore (false); // the cache changes, the file cannot be written
        EXPECT_FALSE (store.getMulticore());
    }
    UserSettingsStore later (file());
    EXPECT_FALSE (later.getMulticore());
    EXPECT_EQ (readBack()->getStringAttribute ("Multicore"), "0");
}
TEST_F (UserSettingsTest, AChangeThatFoundTheLockBusyIsWrittenWithTheNextChange)
{
    UserSettingsStore store (file());
    EXPECT_EQ (store.getUiScale(), 100); // loaded while the lock is free
    {
        // Another instance holds the lock past the timeout: the scale cannot be written now.
        OX4Platform::ScopedNamedLock busy ("OX4UserSettingsLock", 0);
        ASSERT_TRUE (busy.isLocked());
        store.setUiScale (150);
        EXPECT_EQ (store.getUiScale(), 150);
        EXPECT_FALSE (file().exists());
    }
    store.setShowKeyboard (false);
    auto xml = readBack();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("UiScale"), "150") << "the change that found the lock busy was lost";
    EXPECT_EQ (xml->getStringAttribute ("ShowKeyboard"), "0");

    // Once written, a kept change is not written again over a later change of another process.
    writeFile ("<?xml version=\"1.0\"?>\n<OX4USER UiScale=\"120\" ShowKeyboard=\"0\"/>");
    store.setMulticore (false);
    xml = readBack();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("UiScale"), "120");
    EXPECT_EQ (xml->getStringAttribute ("Multicore"), "0");
}
} // namespace
