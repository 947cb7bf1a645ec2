// The factory installer in a temporary HOME: a first start writes the bank and the marker and
// plays the default sound; later starts leave current files alone; damaged, partial and
// unwritable folders; loose preset files; the install lock.

#include "processor/support/ProcessorFixture.h"

#include "bank/FactoryBank.h"
#include "platform/NamedLock.h"
#include "processor/persistence/FactoryInstaller.h"
#include "processor/persistence/PresetFiles.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Holds no processor: each test first lays out the folders as it needs them and then starts an
// instance or calls the installer directly. The temporary home is declared first, so it exists
// before the other members and outlives them.
struct FactoryInstall : ::testing::Test
{
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    LogCapture log;

    juce::File presets() const { return presetsFolder ({}); }
    juce::File factory() const { return factoryPresetsFolder ({}); }
    juce::File user() const { return userPresetsFolder ({}); }
    juce::File marker() const { return factory().getChildFile (".factory_installed"); }
    // Counts files directly in the factory folder only. The marker and text files do not match the
    // pattern, and a folder whose name ends in .json is not a file, which the failed write test
    // relies on.
    int factoryFiles() const { return factory().findChildFiles (juce::File::findFiles, false, "*.json").size(); }

};
} // namespace

TEST_F (FactoryInstall, TheFirstInstanceWritesTheBankAndPlaysTheDefaultSound)
{
    OrvexSynthAudioProcessor processor;
    EXPECT_TRUE (presets().isDirectory());   // made by the constructor
    // The constructor makes only the presets folder. The install and the default sound come with a
    // message that waits until the message loop runs.
    runMessageLoop (200);
    ASSERT_TRUE (processor.hasHandledStartupMessage());

    EXPECT_TRUE (user().isDirectory());
    EXPECT_EQ (factoryFiles(), (int) getFactoryPresetBank().size());
    // Pins the bank size. When sounds are added or removed, this number changes together with the
    // other 116s and the 115s below, which are the bank less one file.
    EXPECT_EQ (factoryFiles(), 116);
    EXPECT_EQ (marker().loadFileAsString(), OX4FactoryInstall::markerText());
    EXPECT_TRUE (marker().loadFileAsString().startsWith ("OX-4 factory presets, bank fingerprint "));

    EXPECT_EQ (processor.getStateStatus(), OrvexSynthAudioProcessor::stateDefaultSound);
    EXPECT_EQ (processor.getPartPresetName (0), "Warm Tine EP");
    EXPECT_FALSE (processor.getLastPromptSlots().get (0).isEmpty());
    EXPECT_EQ (processor.getPromptRevision(), 1);
    // Loading the default sound leaves a single entry as the starting point of the history. With
    // nothing before it there is nothing to undo, whereas a first edit on an empty history stores
    // two entries.
    EXPECT_EQ (processor.getUndoHistory (0)->size(), 1);
    EXPECT_FALSE (processor.canUndo());

    // And it sounds on channel 1.
    processor.prepareToPlay (48000.0, 256);
    // The note starts in the first block only and the peak is the largest over all 40, so a slow
    // attack still counts: 40 blocks of 256 samples are 10240 samples, about 213 ms at 48 kHz.
    juce::AudioBuffer<float> buffer (2, 256);
    float peak = 0.0f;
    for (int block = 0; block < 40; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        buffer.clear();
        processor.processBlock (buffer, midi);
        peak = juce::jmax (peak, buffer.getMagnitude (0, 256));
    }
    processor.releaseResources();
    EXPECT_GT (peak, 0.01f);
}

TEST_F (FactoryInstall, AWrittenFactoryFileHoldsItsBankSound)
{
    OX4FactoryInstall::installFactoryFiles ({});
    const auto& bank = getFactoryPresetBank();
    // The path goes through presetFileNameFor because characters such as a colon are escaped in
    // file names, so the bank name itself may not be the name on disk.
    const auto json = juce::JSON::parse (factory().getChildFile (presetFileNameFor (bank[4].name) + ".json"));
    EXPECT_EQ (json["name"].toString(), juce::String::fromUTF8 (bank[4].name));
    EXPECT_EQ (json["prompt"].toString(), juce::String::fromUTF8 (bank[4].description));
    // The stored order counts from 1, so the sound at bank index 4 has order 5.
    EXPECT_EQ ((int) json["order"], 5);
    EXPECT_EQ (json["tags"][0].toString(), juce::String::fromUTF8 (bank[4].tags[0]));
}

TEST_F (FactoryInstall, ACurrentMarkerLeavesTheFolderAlone)
{
    ASSERT_TRUE (OX4FactoryInstall::installFactoryFiles ({}).rewritten);
    const auto deleted = factory().findChildFiles (juce::File::findFiles, false, "*.json")[0];
    deleted.deleteFile();
    // The right text with line breaks and spaces around it still counts as current: the marker is
    // compared without its surrounding white space.
    marker().replaceWithText ("\r\n  " + OX4FactoryInstall::markerText() + "\n");
    const auto outcome = OX4FactoryInstall::installFactoryFiles ({});
    EXPECT_TRUE (outcome.locked);
    EXPECT_FALSE (outcome.rewritten);
    EXPECT_FALSE (deleted.exists());   // a sound the user deleted stays deleted
    EXPECT_EQ (factoryFiles(), 115);
}

TEST_F (FactoryInstall, AStaleMissingOrDamagedMarkerRewritesTheFolder)
{
    for (const juce::String damage : { "stale", "missing", "folder" })
    {
        SCOPED_TRACE (damage.toStdString());
        OX4FactoryInstall::installFactoryFiles ({});
        // A rewrite clears out .json files that the bank does not have but leaves other kinds of
        // file, so this one must go and the text file must stay.
        const auto leftover = factory().getChildFile ("Sound the bank no longer has.json");
        leftover.replaceWithText ("{}");
        const auto other = factory().getChildFile ("readme.txt");
        other.replaceWithText ("kept");
        // Removed in all three cases. The missing case stops here, while the others put a wrong
        // text or a folder in the marker's place.
        marker().deleteFile();
        if (damage == "stale")
            marker().replaceWithText ("OX-4 factory presets, bank fingerprint 1234");
        else if (damage == "folder")
            marker().createDirectory();

        const auto outcome = OX4FactoryInstall::installFactoryFiles ({});
        EXPECT_TRUE (outcome.rewritten);
        EXPECT_FALSE (leftover.exists());
        EXPECT_TRUE (other.exists());
        EXPECT_EQ (factoryFiles(), 116);
        if (damage != "folder")
            EXPECT_EQ (marker().loadFileAsString(), OX4FactoryInstall::markerText());
        // Deletes a marker of either kind, file or folder with contents, so the next round's first
        // install finds none and writes a fresh one.
        marker().deleteRecursively();
    }
}

TEST_F (FactoryInstall, ARewriteForANewBankKeepsTheUsersFavourites)
{
    ASSERT_TRUE (OX4FactoryInstall::installFactoryFiles ({}).rewritten);
    const auto files = factory().findChildFiles (juce::File::findFiles, false, "*.json");
    ASSERT_GE (files.size(), 3);
    // Marks the first and third file and skips the second, so a rewrite that kept all favourites
    // or none would be noticed.
    juce::StringArray marked { files[0].getFileName(), files[2].getFileName() };
    for (const auto& name : marked)
        ASSERT_TRUE (setPresetFileFavorite (factory().getChildFile (name), true));

    marker().replaceWithText ("OX-4 factory presets, bank fingerprint 1234");   // a new bank
    ASSERT_TRUE (OX4FactoryInstall::installFactoryFiles ({}).rewritten);
    int favourites = 0;
    for (const auto& file : factory().findChildFiles (juce::File::findFiles, false, "*.json"))
    {
        // A file without the property reads as false, so unmarked presets need not store it.
        const bool favourite = (bool) juce::JSON::parse (file)["favorite"];
        EXPECT_EQ (favourite, marked.contains (file.getFileName())) << file.getFileName();
        favourites += favourite ? 1 : 0;
    }
    // The loop sees only files that exist, so a marked file lost in the rewrite would pass it
    // unnoticed; this count catches that.
    EXPECT_EQ (favourites, 2);
    EXPECT_EQ (factoryFiles(), 116);
}

TEST_F (FactoryInstall, AFailedWriteLeavesNoMarkerSoTheNextStartRetries)
{
    // A folder where a factory file should go makes that one write fail.
    const auto& bank = getFactoryPresetBank();
    const auto blocked = factory().getChildFile (presetFileNameFor (bank[10].name) + ".json");
    // Creating the inner file also creates the folder around it. Since the folder is then not
    // empty, a plain delete cannot clear it out of the way.
    blocked.getChildFile ("inside").create();
    const auto first = OX4FactoryInstall::installFactoryFiles ({});
    EXPECT_EQ (first.failedFiles, 1);
    // The marker stands for a complete folder. Writing it after a partial install would make the
    // next start skip the folder and never supply the absent sound.
    EXPECT_FALSE (marker().exists());
    EXPECT_EQ (factoryFiles(), 115);
    EXPECT_TRUE (log.lines().joinIntoString ("\n").contains ("could not be written"));

    blocked.deleteRecursively();
    // With no marker the whole folder is written again, not just the file that failed, so
    // rewritten is true and the count is back to 116.
    const auto second = OX4FactoryInstall::installFactoryFiles ({});
    EXPECT_TRUE (second.rewritten);
    EXPECT_EQ (second.failedFiles, 0);
    EXPECT_EQ (factoryFiles(), 116);
    EXPECT_TRUE (marker().existsAsFile());
}

TEST_F (FactoryInstall, LooseFilesMoveToUserAndOnlyOldFactoryFilesAreDeleted)
{
    presets().createDirectory();
    user().createDirectory();
    const juce::String bankName = juce::String::fromUTF8 (getFactoryPresetBank()[0].name);
    presets().getChildFile ("My Bass.json").replaceWithText (R"({"name":"My Bass","prompt":"mine"})");
    // Both this name and the one with (2) are taken, so the loose file has to become My Bass (3)
    // and neither existing file is overwritten.
    user().getChildFile ("My Bass.json").replaceWithText ("{}");
    user().getChildFile ("My Bass (2).json").replaceWithText ("{}");
    // Without a name inside, the file keeps its own file name; the next one shows that a name
    // inside wins over the file name.
    presets().getChildFile ("unnamed.json").replaceWithText (R"({"prompt":"no name"})");
    presets().getChildFile ("renamed.json").replaceWithText (R"({"name":"Inner: Name"})");
    // Deleting takes both the factory flag and a name found in the bank. The file after this one
    // has the flag but an unknown name, so it is moved to the user folder.
    presets().getChildFile ("old factory.json").replaceWithText (R"({"name":")" + bankName + R"(","factory":true})");
    presets().getChildFile ("my factory.json").replaceWithText (R"({"name":"Not In The Bank","factory":true})");
    // A name that looks like a path must stay a plain file name. The leading dot becomes %2E and
    // each slash %2F, which gives %2E.%2F..%2Foutside in the user folder.
    presets().getChildFile ("escape.json").replaceWithText (R"({"name":"../../outside"})");
    presets().getChildFile ("notes.json").replaceWithText ("not json");
    presets().getChildFile (".factory_installed").replaceWithText ("old marker");

    OX4FactoryInstall::installFactoryFiles ({});
    EXPECT_EQ (juce::JSON::parse (user().getChildFile ("My Bass (3).json"))["prompt"].toString(), "mine");
    EXPECT_TRUE (user().getChildFile ("unnamed.json").existsAsFile());
    EXPECT_TRUE (user().getChildFile ("Inner%3A Name.json").existsAsFile());
    EXPECT_FALSE (presets().getChildFile ("old factory.json").exists());
    EXPECT_FALSE (user().getChildFile (presetFileNameFor (bankName) + ".json").exists());
    EXPECT_TRUE (user().getChildFile ("Not In The Bank.json").existsAsFile());   // a user's file is never lost
    EXPECT_TRUE (user().getChildFile ("%2E.%2F..%2Foutside.json").existsAsFile());
    EXPECT_TRUE (presets().getChildFile ("notes.json").existsAsFile());
    EXPECT_FALSE (presets().getChildFile (".factory_installed").exists());
    // The one file left is notes.json: it does not parse as a preset, so it is neither moved nor
    // deleted.
    EXPECT_EQ (presets().findChildFiles (juce::File::findFiles, false, "*.json").size(), 1);
    EXPECT_FALSE (home.getFolder().getParentDirectory().getChildFile ("outside.json").exists());
}

TEST_F (FactoryInstall, AnUnwritableFolderStillGivesTheDefaultSound)
{
    // The presets path is taken by a file: no folder can be made and nothing can be written.
    presets().getParentDirectory().createDirectory();
    presets().replaceWithText ("in the way");
    OrvexSynthAudioProcessor processor;
    runMessageLoop (200);
    ASSERT_TRUE (processor.hasHandledStartupMessage());
    EXPECT_FALSE (marker().exists());
    // No preset file could be written here, so the default sound does not depend on the factory
    // folder.
    EXPECT_EQ (processor.getPartPresetName (0), "Warm Tine EP");
    EXPECT_EQ (processor.getStateStatus(), OrvexSynthAudioProcessor::stateDefaultSound);
}

TEST_F (FactoryInstall, SecondStartRewritesNothingAndStillLoadsTheDefaultSound)
{
    OX4FactoryInstall::installFactoryFiles ({});
    const auto someFile = factory().findChildFiles (juce::File::findFiles, false, "*.json")[3];
    // A time far in the past: any rewrite would replace it with the present. It is a whole minute,
    // so file systems that store coarse times return it unchanged.
    const auto written = juce::Time (2001, 1, 1, 0, 0);
    someFile.setLastModificationTime (written);
    OrvexSynthAudioProcessor processor;
    runMessageLoop (200);
    EXPECT_EQ (someFile.getLastModificationTime(), written);
    EXPECT_EQ (processor.getPartPresetName (0), "Warm Tine EP");
}

TEST_F (FactoryInstall, ARestoredOrEditedInstanceKeepsItsSound)
{
    OrvexSynthAudioProcessor source;
    source.setPartParam (0, "filterCutoff", 321.0f);
    // The source never loaded a named preset, so the saved state has an empty name. That is how
    // the restored instance is told apart from one that took the default sound.
    juce::MemoryBlock state;
    source.getStateInformation (state);

    OrvexSynthAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    OrvexSynthAudioProcessor edited;
    // The edit happens while the startup message is still waiting, and the message must then leave
    // the sound alone.
    edited.beginUndoableEdit();
    edited.setPartParam (0, "filterCutoff", 555.0f);
    edited.endUndoableEdit ({});
    OrvexSynthAudioProcessor failed;
    // Data that cannot be opened counts as no state at all: the instance logs it and still gets
    // the default sound at startup.
    failed.setStateInformation ("junk", 4);
    runMessageLoop (300);

    EXPECT_EQ (restored.getStateStatus(), OrvexSynthAudioProcessor::stateRestored);
    EXPECT_EQ (restored.getPartPresetName (0), "");
    EXPECT_EQ (edited.getStateStatus(), OrvexSynthAudioProcessor::stateEdited);
    EXPECT_NEAR (edited.getPartParamById (0, "filterCutoff", 0.0f), 555.0f, 0.5f);
    EXPECT_EQ (failed.getStateStatus(), OrvexSynthAudioProcessor::stateDefaultSound);
    EXPECT_EQ (failed.getPartPresetName (0), "Warm Tine EP");
    const auto lines = log.lines();
    EXPECT_TRUE (lines.contains ("OX4 state not opened: the data is not an XML plugin state -- starting from the default sound"));
}

TEST_F (FactoryInstall, AProcessorGoneBeforeTheMessageDoesNothing)
{
    {
        // Built and destroyed without running the message loop, so the startup message is still
        // undelivered when its processor is gone.
        OrvexSynthAudioProcessor processor;
    }
    // The constructor made the presets folder; the installer never ran.
    runMessageLoop (100);
    EXPECT_FALSE (factory().exists());
}

TEST_F (FactoryInstall, AHeldInstallLockSkipsTheFolderWork)
{
    // Another process holds the lock.
    int ready[2];
    // The pipe lets the child report that it holds the lock, so the parent does not have to guess
    // with a delay.
    ASSERT_EQ (::pipe (ready), 0);
    const auto name = OX4FactoryInstall::installLockName ({});
    const pid_t other = ::fork();
    ASSERT_GE (other, 0);
    if (other == 0)
    {
        // Lives until the end of this block, so the lock stays held through the sleep. The child
        // leaves with _exit, which skips the exit handlers and static destructors it shares with
        // the test program.
        const OX4Platform::ScopedNamedLock lock (name, 0);
        const char held = lock.isLocked() ? 1 : 0;
        (void) ::write (ready[1], &held, 1);
        ::sleep (5);
        ::_exit (0);
    }
    char held = 0;
    // Blocks until the child has written its byte: 1 if it got the lock, 0 if not, in which case
    // the test would prove nothing and stops.
    ASSERT_EQ (::read (ready[0], &held, 1), 1);
    ASSERT_EQ (held, 1);

    const auto outcome = OX4FactoryInstall::installFactoryFiles ({}, 100);
    ::kill (other, SIGKILL);
    ::waitpid (other, nullptr, 0);
    ::close (ready[0]);
    ::close (ready[1]);
    EXPECT_FALSE (outcome.locked);
    EXPECT_FALSE (marker().exists());
    EXPECT_TRUE (log.lines().contains ("OX4 presets: could not take the install lock; the factory presets are checked at the next start"));
}

TEST (FactoryInstallNames, LockNameAndFingerprint)
{
    const juce::String root ("/tmp/some presets");
    // Works the hash out again, independently of the installer: each character is added to 101
    // times the sum so far, wrapping at 64 bits. After "/t" it is 47 * 101 + 116 = 4863.
    juce::uint64 h = 0;
    for (auto p = root.getCharPointer(); ! p.isEmpty();)
        h = h * 101 + (juce::uint64) p.getAndAdvance();
    // A lock excludes only processes that use the same name, so the exact text matters: a
    // different prefix or hash would let two versions work on one folder at once.
    EXPECT_EQ (OX4FactoryInstall::installLockName (root), "KorrAudio_OX4_PresetInstall_" + juce::String::toHexString ((juce::int64) h));
    const auto fingerprint = OX4FactoryInstall::bankFingerprint();
    EXPECT_EQ (fingerprint, fingerprint.toLowerCase());
    // Lower case without leading zeros gives each number one spelling, which suits a marker that
    // is compared as text.
    EXPECT_FALSE (fingerprint.startsWith ("0"));
    EXPECT_EQ (OX4FactoryInstall::markerText(), "OX-4 factory presets, bank fingerprint " + fingerprint);
}
