// Saving, exporting, importing, stepping and tracking presets, through the dialogs with their
// windows replaced by stand-ins that answer at once.

#include "processor/persistence/PresetFiles.h"
#include "processor/persistence/PresetLibrary.h"
#include "common/CodePoints.h"
#include "platform/JsonParse.h"
#include "ui/editor/presets/PresetActions.h"
#include "ui/editor/presets/PresetDialogs.h"
#include "ui/editor/presets/PresetFileReader.h"
#include "ui/support/ProcessorRig.h"

#include "common/SpecialFiles.h"
#include "common/StrictJson.h"

#include <deque>

namespace
{
struct Presets : ProcessorRig
{
    LogCapture log;
    juce::Component editor;
    PresetActions actions { processor };
    PresetDialogs dialogs { editor, actions };
    juce::StringArray banners;
    // The answers the stand-in windows give, in order; every question asked is recorded.
    std::deque<std::pair<int, juce::StringArray>> answers;
    std::deque<juce::File> chosenFiles;
    juce::StringArray questions;
    juce::StringArray chooserTitles;
    juce::File outside = home.getFolder().getChildFile ("outside");

    void SetUp() override
    {
        ProcessorRig::SetUp();
        outside.createDirectory();
        actions.onBanner = [this] (int, const juce::String& text, int) { banners.add (text); };
        dialogs.ask = [this] (const PresetDialogs::Question& question, PresetDialogs::Answer answer)
        {
            if (question.fields.isEmpty())   // the overwrite questions; the save dialog has fields
                questions.add (question.title + ": " + question.message);
            ASSERT_FALSE (answers.empty());
            auto [result, fields] = answers.front();
            answers.pop_front();
            answer (result, fields);
        };
        dialogs.chooseFile = [this] (const juce::String& title, const juce::File&, bool, PresetDialogs::FileAnswer answer)
        {
            chooserTitles.add (title);
            ASSERT_FALSE (chosenFiles.empty());
            const auto file = chosenFiles.front();
            chosenFiles.pop_front();
            answer (file);
        };
    }

    juce::File user() const { return userPresetsFolder (processor.getPresetsRoot()); }

    void save (const juce::String& name, const juce::String& tags, std::initializer_list<int> overwriteAnswers = {})
    {
        answers.push_back ({ 1, { name, tags } });
        for (const int a : overwriteAnswers)
            answers.push_back ({ a, {} });
        dialogs.openSaveDialog();
        EXPECT_TRUE (answers.empty());
    }

    // Every file below the home folder except those in "User".
    juce::StringArray filesOutsideUser() const
    {
        juce::StringArray paths;
        for (const auto& file : home.getFolder().findChildFiles (juce::File::findFiles, true, "*"))
            if (! file.isAChildOf (user()))
                paths.add (file.getFullPathName() + " " + juce::String (file.getSize()));
        paths.sort (false);
        return paths;
    }

    juce::File writeOutside (const juce::String& fileName, const juce::String& text)
    {
        const auto file = outside.getChildFile (fileName);
        file.replaceWithText (text);
        return file;
    }
};
} // namespace

TEST (PresetTags, SplitTable)
{
    EXPECT_EQ (splitPresetTags ("warm, pad"), juce::StringArray ({ "warm", "pad" }));
    EXPECT_EQ (splitPresetTags ("warm, , \"a, b\" ,bass"), juce::StringArray ({ "warm", "\"a, b\"", "bass" }));
    EXPECT_EQ (splitPresetTags ("Pad,pad,PAD"), juce::StringArray ({ "Pad", "pad", "PAD" }));
    EXPECT_TRUE (splitPresetTags ("  ,  ").isEmpty());
    EXPECT_EQ (exportPresetNameFor (juce::File ("/tmp/My.Bass.ox4preset")), "My.Bass");
    EXPECT_EQ (exportPresetNameFor (juce::File ("/tmp/NoDot")), "NoDot");
}

TEST_F (Presets, SaveWritesTheUserFileAndAsksBeforeOverwriting)
{
    std::vector<juce::String> patchNames;
    actions.onPatchName = [&] (const juce::String& n) { patchNames.push_back (n); };
    processor.getLastPromptSlots().set (0, "soft pad");
    save ("  My Pad ", "warm, pad");
    const auto file = user().getChildFile ("My Pad.json");
    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    const auto json = juce::JSON::parse (text);
    EXPECT_EQ ((int) json["formatVersion"], 2);
    EXPECT_EQ (json["name"].toString(), "My Pad");
    EXPECT_EQ (json["prompt"].toString(), "soft pad");
    EXPECT_EQ (json["tags"].size(), 2);
    EXPECT_EQ (json["tags"][1].toString(), "pad");
    EXPECT_EQ (processor.getPartPresetName (0), "My Pad");
    EXPECT_EQ (patchNames, std::vector<juce::String> { "My Pad" });
    EXPECT_EQ (actions.getTrackedFile(), file);
    EXPECT_TRUE (questions.isEmpty());

    // Again: asked first; Cancel leaves the file byte for byte.
    ASSERT_TRUE (setPresetFileFavorite (file, true));
    juce::MemoryBlock before;
    file.loadFileAsData (before);
    save ("My Pad", "other", { 0 });
    EXPECT_EQ (questions, juce::StringArray (
        "Overwrite Preset: A preset named \"My Pad\" already exists in your saved presets. Overwrite it?"));
    juce::MemoryBlock after;
    file.loadFileAsData (after);
    EXPECT_TRUE (before == after);

    // Overwrite replaces it, and the favourite mark goes.
    save ("My Pad", "other", { 1 });
    EXPECT_EQ (juce::JSON::parse (file)["tags"][0].toString(), "other");
    EXPECT_FALSE ((bool) juce::JSON::parse (file)["favorite"]);

    // A blank name does nothing at all; Cancel neither.
    const auto files = filesOutsideUser();
    const int count = user().getNumberOfChildFiles (juce::File::findFiles);
    save ("   ", "x");
    answers.push_back ({ 0, { "Named", "x" } });
    dialogs.openSaveDialog();
    EXPECT_EQ (user().getNumberOfChildFiles (juce::File::findFiles), count);
    EXPECT_TRUE (banners.isEmpty());
}

TEST_F (Presets, NoNameSavesOrImportsOutsideTheUserFolder)
{
    const juce::String emoji = chars ({ 0x1f3b9, ' ', 'K', 'e', 'y', 's' });
    const juce::String long200 = juce::String::repeatedString ("n", 200);
    processor.getLastPromptSlots().set (0, {});
    struct Case
    {
        juce::String name;
        bool saved;
    };
    const std::vector<Case> cases { { "../x", true }, { "a/b", true }, { "CON", true }, { "~", true },
                                    { emoji, true }, { long200, false }, { "..", true }, { "/etc/x", true } };
    const auto untouched = filesOutsideUser();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name.toStdString());
        banners.clear();
        save (c.name, "");
        const auto file = userPresetFile (processor.getPresetsRoot(), c.name);
        if (c.saved)
        {
            ASSERT_TRUE (file.existsAsFile());
            EXPECT_EQ (file.getParentDirectory(), user());
            EXPECT_EQ (scanPresetLibrary (processor.getPresetsRoot())[0].name.isNotEmpty(), true);
            EXPECT_EQ (OX4Platform::parseJson (file.loadFileAsString())["name"].toString(), c.name);
            EXPECT_TRUE (banners.isEmpty());
        }
        else
        {
            EXPECT_EQ (banners, juce::StringArray ("Save failed: Preset name is too long"));
        }
        EXPECT_EQ (filesOutsideUser(), untouched);
    }

    // Imports whose stored names are the same.
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("import " + c.name.toStdString());
        banners.clear();
        user().deleteRecursively();
        juce::String text = "{\"formatVersion\":2,\"name\":" + juce::JSON::toString (c.name)
                            + ",\"parameters\":{\"filterCutoff\":321}}";
        const auto source = writeOutside ("import.ox4preset", text);
        const auto before = filesOutsideUser();
        chosenFiles.push_back (source);
        dialogs.openImportChooser();
        EXPECT_EQ (filesOutsideUser(), before);
        if (c.saved)
        {
            const auto target = userPresetFile (processor.getPresetsRoot(), c.name);
            ASSERT_TRUE (target.existsAsFile());
            EXPECT_EQ (target.loadFileAsString(), text);
            EXPECT_EQ (value ("filterCutoff"), 321.0f);
            EXPECT_EQ (processor.getPartPresetName (0), c.name);
        }
        else
        {
            EXPECT_EQ (banners, juce::StringArray (PresetActions::kImportFailedText));
            EXPECT_FALSE (user().exists() && user().getNumberOfChildFiles (juce::File::findFiles) > 0);
        }
    }
}

TEST_F (Presets, AFailedImportChangesNothingOnDisk)
{
    save ("Kept", "");
    juce::String huge = R"({"formatVersion":2,"name":"Huge","parameters":{"filterCutoff":300},"prompt":")";
    huge << juce::String::repeatedString ("x", (int) kMaxPresetFileBytes) << "\"}";
    struct Case
    {
        const char* fileName;
        juce::String text;
        const char* banner;
    };
    const std::vector<Case> cases {
        { "array.json", "[1]", PresetActions::kImportFailedText },
        { "empty.json", "", PresetActions::kImportFailedText },
        { "garbage.json", juce::String::fromUTF8 ("\x01\x02{"), PresetActions::kImportFailedText },
        { "huge.json", huge, PresetActions::kImportFailedText },
        { "v3.json", R"({"formatVersion":3,"name":"Kept","parameters":{"filterCutoff":300}})", kPresetCorruptText },
        { "v0.json", R"({"formatVersion":0,"name":"New","parameters":{"filterCutoff":300}})", kPresetCorruptText },
        { "noparams.json", R"({"formatVersion":2,"name":"New"})", kPresetCorruptText },
        { "foreign.json", R"({"formatVersion":2,"name":"New","parameters":{"nothing":1}})", kPresetNoSoundText },
    };
    const auto kept = user().getChildFile ("Kept.json").loadFileAsString();
    const float cutoff = value ("filterCutoff");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        banners.clear();
        const auto source = writeOutside (c.fileName, c.text);
        chosenFiles.push_back (source);
        answers.push_back ({ 1, {} });   // "Overwrite", should it be asked
        dialogs.openImportChooser();
        answers.clear();
        EXPECT_EQ (banners, juce::StringArray (c.banner));
        EXPECT_EQ (user().getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles), 1);
        EXPECT_EQ (user().getNumberOfChildFiles (juce::File::findFiles), 1);
        EXPECT_EQ (user().getChildFile ("Kept.json").loadFileAsString(), kept);
        EXPECT_EQ (source.loadFileAsString(), c.text);
        EXPECT_EQ (value ("filterCutoff"), cutoff);
    }
    // A cancelled chooser does nothing.
    chosenFiles.push_back (juce::File());
    dialogs.openImportChooser();
    EXPECT_EQ (chooserTitles[chooserTitles.size() - 1], "Import preset...");
}

TEST_F (Presets, AnImportOfWhatIsNoRegularFileFailsUnread)
{
    save ("Kept", "");
    const auto kept = user().getChildFile ("Kept.json").loadFileAsString();
    const auto source = outside.getChildFile ("x.ox4preset");
    OX4Test::checkEachSpecialFile (source, [&] (OX4Test::SpecialFile)
    {
        banners.clear();
        chosenFiles.push_back (source);
        answers.push_back ({ 1, {} });   // "Overwrite", should it be asked
        dialogs.openImportChooser();
        answers.clear();
        EXPECT_EQ (banners, juce::StringArray (PresetActions::kImportFailedText));
        EXPECT_EQ (user().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
        EXPECT_EQ (user().getChildFile ("Kept.json").loadFileAsString(), kept);
        EXPECT_FALSE (actions.importPresetFile (source));
    });
}

// A name or tag typed with control characters loses them before it names the file, the patch in
// the header and the part's preset name; the file written is valid JSON.
TEST_F (Presets, TypedNamesAndTagsLoseTheirControlCharacters)
{
    juce::StringArray patchNames;
    actions.onPatchName = [&] (const juce::String& n) { patchNames.add (n); };
    OX4Test::StrictJsonTexts written;
    for (juce::juce_wchar c = 1; c <= 0x7f; c = c == 0x1f ? 0x7f : c + 1)
    {
        const auto what = "U+" + juce::String::toHexString ((int) c);
        SCOPED_TRACE (what);
        const auto character = juce::String::charToString (c);
        const auto name = "My" + character + "Pad " + juce::String ((int) c);
        const auto clean = "MyPad " + juce::String ((int) c);
        patchNames.clear();
        save (character + name + character, "warm" + character + ", " + character + ", pad");
        EXPECT_TRUE (banners.isEmpty()) << banners.joinIntoString ("; ");
        const auto file = user().getChildFile (clean + ".json");
        ASSERT_TRUE (file.existsAsFile());
        EXPECT_EQ (patchNames, juce::StringArray (clean));
        EXPECT_EQ (processor.getPartPresetName (0), clean);
        written.add (file.loadFileAsString(), what);
        const auto parsed = OX4Platform::parseJson (file.loadFileAsString());
        EXPECT_EQ (parsed["name"].toString(), clean);
        EXPECT_EQ (parsed["tags"].size(), 2);
        EXPECT_EQ (parsed["tags"][0].toString(), "warm");
        EXPECT_EQ (parsed["tags"][1].toString(), "pad");
    }
    EXPECT_EQ (user().getNumberOfChildFiles (juce::File::findFiles), 32);
    EXPECT_EQ (written.refused(), juce::StringArray());

    // A name of control characters alone is no name: nothing is saved or shown.
    patchNames.clear();
    save (juce::String::charToString (7) + juce::String::charToString (0x7f), "");
    EXPECT_TRUE (banners.isEmpty());
    EXPECT_TRUE (patchNames.isEmpty());
    EXPECT_EQ (user().getNumberOfChildFiles (juce::File::findFiles), 32);

    // An export names its preset by the file name, without the characters.
    EXPECT_EQ (exportPresetNameFor (juce::File ("/tmp/Ex" + juce::String::charToString (1) + "port" + juce::String::charToString (0x1b)
                                                + ".ox4preset")),
               "Export");
    // And whatever sets the part's preset name stores it clean.
    processor.setEditedPartPresetName ("A" + juce::String::charToString (7) + "B");
    EXPECT_EQ (processor.getPartPresetName (0), "AB");
}

TEST_F (Presets, ImportAsksBeforeReplacingAndAnImportOfItselfCopiesNothing)
{
    save ("Bass", "");
    const auto target = user().getChildFile ("Bass.json");
    const auto source = writeOutside ("b.ox4preset", R"({"formatVersion":2,"name":"Bass","parameters":{"filterCutoff":777}})");
    chosenFiles.push_back (source);
    answers.push_back ({ 0, {} });
    dialogs.openImportChooser();
    EXPECT_EQ (questions.size(), 1);
    EXPECT_TRUE (questions[0].contains ("\"Bass\""));
    EXPECT_NE (target.loadFileAsString(), source.loadFileAsString());

    chosenFiles.push_back (source);
    answers.push_back ({ 1, {} });
    dialogs.openImportChooser();
    EXPECT_EQ (target.loadFileAsString(), source.loadFileAsString());
    EXPECT_EQ (value ("filterCutoff"), 777.0f);

    // The user file itself: asked, and after "Overwrite" loaded without a copy.
    processor.setPartParam (0, "filterCutoff", 1000.0f);
    chosenFiles.push_back (target);
    answers.push_back ({ 1, {} });
    dialogs.openImportChooser();
    EXPECT_EQ (questions.size(), 3);
    EXPECT_EQ (value ("filterCutoff"), 777.0f);
    EXPECT_EQ (actions.getTrackedFile(), target);
}

TEST_F (Presets, ExportWritesTheSnapshotTakenWhenTheChooserOpened)
{
    processor.setPartParam (0, "filterCutoff", 1500.0f);
    const auto file = outside.getChildFile ("MyBass.ox4preset");
    PresetDialogs::FileAnswer pending;
    dialogs.chooseFile = [&] (const juce::String& title, const juce::File& initial, bool saving, PresetDialogs::FileAnswer answer)
    {
        EXPECT_EQ (title, "Export preset...");
        EXPECT_EQ (initial.getFileName(), "OX-4_preset.ox4preset");
        EXPECT_TRUE (saving);
        pending = std::move (answer);
    };
    dialogs.openExportChooser();
    processor.setPartParam (0, "filterCutoff", 200.0f);   // after the chooser opened: not exported
    pending (file);
    const auto text = file.loadFileAsString();
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    const auto json = juce::JSON::parse (text);
    EXPECT_EQ (json["name"].toString(), "MyBass");
    EXPECT_EQ (json["tags"].size(), 0);
    EXPECT_FALSE ((bool) json["favorite"]);
    EXPECT_EQ ((float) (double) json["parameters"]["filterCutoff"], 1500.0f);

    pending (outside.getChildFile ("no-such-folder").getChildFile ("x.ox4preset"));
    EXPECT_EQ (banners, juce::StringArray ("Could not write export file"));
    banners.clear();
    pending (juce::File());
    EXPECT_TRUE (banners.isEmpty());
}

TEST_F (Presets, SteppingWrapsAndTrackingPrefersTheUserFile)
{
    const auto root = processor.getPresetsRoot();
    ASSERT_TRUE (saveUserPreset (root, "Twin", "", { { "filterCutoff", 111.0f } }, { "lead" }, true, 1).wasOk());
    ASSERT_TRUE (saveUserPreset (root, "Twin", "", { { "filterCutoff", 222.0f } }, { "lead" }, false, 0).wasOk());
    ASSERT_TRUE (saveUserPreset (root, "Pad A", "", { { "filterCutoff", 333.0f } }, { "pad" }, false, 0).wasOk());
    const auto entries = scanPresetLibrary (root);
    ASSERT_EQ (entries.size(), 3);   // user Twin, factory Twin, Pad A

    actions.trackPresetName ("Twin");
    EXPECT_EQ (actions.getTrackedFile(), userPresetFile (root, "Twin"));

    actions.stepPreset (-1);   // from the first: wraps to the last
    EXPECT_EQ (actions.getTrackedFile(), entries[2].file);
    actions.stepPreset (1);    // from the last: wraps to the first
    EXPECT_EQ (actions.getTrackedFile(), entries[0].file);
    EXPECT_EQ (value ("filterCutoff"), 222.0f);
    actions.stepPreset (1);
    EXPECT_EQ (actions.getTrackedFile(), entries[1].file);
    EXPECT_EQ (value ("filterCutoff"), 111.0f);

    actions.trackPresetName ("Nothing like it");
    EXPECT_TRUE (actions.getTrackedFile() == juce::File());
    actions.stepPreset (-1);   // untracked: the last
    EXPECT_EQ (actions.getTrackedFile(), entries[2].file);

    // Deleting the tracked file forgets it and tracks the part's name again.
    actions.presetDeleted (entries[2].file);
    EXPECT_TRUE (actions.getTrackedFile() == juce::File());
    EXPECT_EQ (actions.getTrackedName(), "Pad A");
}
