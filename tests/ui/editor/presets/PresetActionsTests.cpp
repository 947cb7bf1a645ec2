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
#include <functional>
#include <optional>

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
    // A folder within the home folder but away from the presets, so imports have a source that
    // filesOutsideUser also watches.
    juce::File outside = home.getFolder().getChildFile ("outside");

    void SetUp() override
    {
        ProcessorRig::SetUp();
        outside.createDirectory();
        actions.onBanner = [this] (int, const juce::String& text, int) { banners.add (text); };
        dialogs.ask = [this] (const PresetDialogs::Question& question, PresetDialogs::Answer answer)
        {
            // Recording only questions without fields keeps the save dialog out of the list, so a
            // test can require that it is empty after a plain save.
            if (question.fields.isEmpty())   // the overwrite questions; the save dialog has fields
                questions.add (question.title + ": " + question.message);
            // A question for which nothing was queued fails the test here instead of reading from
            // an empty queue.
            ASSERT_FALSE (answers.empty());
            // The answer is copied out and removed before it is delivered, because delivering it
            // can open the next question at once: confirming a save may lead to the overwrite
            // question, which must find its own answer at the front.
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

    // Queues the confirmed save dialog (result 1) and then one result for each expected overwrite
    // question, where 1 overwrites and 0 cancels.
    void save (const juce::String& name, const juce::String& tags, std::initializer_list<int> overwriteAnswers = {})
    {
        answers.push_back ({ 1, { name, tags } });
        for (const int a : overwriteAnswers)
            answers.push_back ({ a, {} });
        dialogs.openSaveDialog();
        // An answer left over means that a question the test expected was never asked.
        EXPECT_TRUE (answers.empty());
    }

    // Every file below the home folder except those in "User".
    juce::StringArray filesOutsideUser() const
    {
        juce::StringArray paths;
        // The size is part of each entry, so a file that grew or shrank shows up as well as one
        // that was added or removed.
        for (const auto& file : home.getFolder().findChildFiles (juce::File::findFiles, true, "*"))
            if (! file.isAChildOf (user()))
                paths.add (file.getFullPathName() + " " + juce::String (file.getSize()));
        // A folder listing comes in no fixed order, so it is sorted to make two snapshots
        // comparable.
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
    // The blank piece between two commas is dropped, while a comma inside quotes does not split,
    // and the quotes stay in the tag.
    EXPECT_EQ (splitPresetTags ("warm, , \"a, b\" ,bass"), juce::StringArray ({ "warm", "\"a, b\"", "bass" }));
    // Tags that differ only in case are all kept, in the order typed.
    EXPECT_EQ (splitPresetTags ("Pad,pad,PAD"), juce::StringArray ({ "Pad", "pad", "PAD" }));
    EXPECT_TRUE (splitPresetTags ("  ,  ").isEmpty());
    // Only the last extension is removed, so a dot inside the name survives.
    EXPECT_EQ (exportPresetNameFor (juce::File ("/tmp/My.Bass.ox4preset")), "My.Bass");
    EXPECT_EQ (exportPresetNameFor (juce::File ("/tmp/NoDot")), "NoDot");
}

TEST_F (Presets, SaveWritesTheUserFileAndAsksBeforeOverwriting)
{
    std::vector<juce::String> patchNames;
    actions.onPatchName = [&] (const juce::String& n) { patchNames.push_back (n); };
    // Slot 0 belongs to the part being saved; its text should turn up as the file's prompt.
    processor.getLastPromptSlots().set (0, "soft pad");
    // The blanks around the name must be gone from the file name, the stored name and the part's
    // name alike.
    save ("  My Pad ", "warm, pad");
    const auto file = user().getChildFile ("My Pad.json");
    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    // With each CR LF pair taken out no line feed may remain, so a single bare one among them is
    // caught too.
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
    // The raw bytes are compared, not the parsed values, so even a rewrite with the same content
    // but another layout would fail.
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
    // The mark set above vanishes because the file is written anew and not merged with the old
    // one.
    EXPECT_EQ (juce::JSON::parse (file)["tags"][0].toString(), "other");
    EXPECT_FALSE ((bool) juce::JSON::parse (file)["favorite"]);

    // A blank name does nothing at all; Cancel neither.
    const auto files = filesOutsideUser();
    const int count = user().getNumberOfChildFiles (juce::File::findFiles);
    save ("   ", "x");
    // The fields are filled in here, so result 0 alone has to stop the save.
    answers.push_back ({ 0, { "Named", "x" } });
    dialogs.openSaveDialog();
    EXPECT_EQ (user().getNumberOfChildFiles (juce::File::findFiles), count);
    EXPECT_TRUE (banners.isEmpty());
}

TEST_F (Presets, NoNameSavesOrImportsOutsideTheUserFolder)
{
    // The emoji lies beyond U+FFFF, so it covers names that need more than one UTF-16 unit for a
    // character.
    const juce::String emoji = chars ({ 0x1f3b9, ' ', 'K', 'e', 'y', 's' });
    const juce::String long200 = juce::String::repeatedString ("n", 200);
    processor.getLastPromptSlots().set (0, {});
    struct Case
    {
        juce::String name;
        bool saved;
    };
    // The names try a parent step, separators, an absolute path, the home shorthand, a reserved
    // Windows device name and a character outside the basic plane. All of them save, under a file
    // name made fit for the folder; the 200-letter name is refused instead of shortened.
    const std::vector<Case> cases { { "../x", true }, { "a/b", true }, { "CON", true }, { "~", true },
                                    { emoji, true }, { long200, false }, { "..", true }, { "/etc/x", true } };
    const auto untouched = filesOutsideUser();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name.toStdString());
        banners.clear();
        save (c.name, "");
        // The expected path comes from the library's own function, so the table need not repeat
        // how names become file names. The parent check below is what proves that the file lies
        // directly in "User".
        const auto file = userPresetFile (processor.getPresetsRoot(), c.name);
        if (c.saved)
        {
            ASSERT_TRUE (file.existsAsFile());
            EXPECT_EQ (file.getParentDirectory(), user());
            EXPECT_EQ (scanPresetLibrary (processor.getPresetsRoot())[0].name.isNotEmpty(), true);
            // The file name may be altered but the stored name may not: the JSON must give back
            // exactly what was typed.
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
        // The saves above left files under these same names. Without this the import would ask
        // about overwriting, and no answer is queued for that.
        user().deleteRecursively();
        // JSON::toString adds the quotes and escapes, so any name in the table makes valid text.
        juce::String text = "{\"formatVersion\":2,\"name\":" + juce::JSON::toString (c.name)
                            + ",\"parameters\":{\"filterCutoff\":321}}";
        const auto source = writeOutside ("import.ox4preset", text);
        // Taken after the source is written, because that file lies outside "User" itself.
        const auto before = filesOutsideUser();
        chosenFiles.push_back (source);
        dialogs.openImportChooser();
        EXPECT_EQ (filesOutsideUser(), before);
        if (c.saved)
        {
            const auto target = userPresetFile (processor.getPresetsRoot(), c.name);
            EXPECT_TRUE (target.existsAsFile());
            // The copy is the source text unchanged, not a fresh serialisation of what was parsed.
            EXPECT_EQ (target.loadFileAsString(), text);
            EXPECT_EQ (value ("filterCutoff"), 321.0f);
            EXPECT_EQ (processor.getPartPresetName (0), c.name);
        }
        else
        {
            EXPECT_EQ (banners, juce::StringArray (PresetActions::kImportFailedText));
            // The folder was deleted above, and a refused import may leave it absent or empty;
            // both are accepted.
            EXPECT_FALSE (user().exists() && user().getNumberOfChildFiles (juce::File::findFiles) > 0);
        }
    }
}

TEST_F (Presets, AFailedImportChangesNothingOnDisk)
{
    save ("Kept", "");
    juce::String huge = R"({"formatVersion":2,"name":"Huge","parameters":{"filterCutoff":300},"prompt":")";
    // This text is a complete preset whose prompt alone is as long as the limit, so its size is
    // the one thing that can get it refused.
    huge << juce::String::repeatedString ("x", (int) kMaxPresetFileBytes) << "\"}";
    struct Case
    {
        const char* fileName;
        juce::String text;
        const char* banner;
    };
    // The banner tells how far the file got. Text that is no JSON object, or is too long, fails as
    // an import; an unsupported version or absent parameters count as corrupt; and a sound
    // structure with no known parameter has no sound. The v3 row uses the name "Kept", so a wrong
    // success would hit the saved preset.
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
        // The queued yes means that even if the question came up, it could not be what protects
        // the saved file. It is cleared afterwards so that it cannot serve the next case.
        answers.push_back ({ 1, {} });   // "Overwrite", should it be asked
        dialogs.openImportChooser();
        answers.clear();
        EXPECT_EQ (banners, juce::StringArray (c.banner));
        // Counting without and then with hidden files shows that no hidden temporary file was left
        // behind either.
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
    // The helper calls this body once for each kind of special file, with that kind placed at the
    // source path.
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
        // The direct call skips the dialogs, so the refusal is shown to come from the action
        // itself.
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
    // Goes from 1 to 0x1f and then jumps to 0x7f, which makes 32 characters. Zero is left out
    // because it would end the string.
    for (juce::juce_wchar c = 1; c <= 0x7f; c = c == 0x1f ? 0x7f : c + 1)
    {
        const auto what = "U+" + juce::String::toHexString ((int) c);
        SCOPED_TRACE (what);
        const auto character = juce::String::charToString (c);
        // The code number in the name gives each round its own file, so no overwrite question
        // comes up and the final count can be 32.
        const auto name = "My" + character + "Pad " + juce::String ((int) c);
        const auto clean = "MyPad " + juce::String ((int) c);
        patchNames.clear();
        // The character is placed before, inside and after the name, at the end of a tag, and as a
        // tag of its own. That last tag becomes empty and must disappear, which leaves two.
        save (character + name + character, "warm" + character + ", " + character + ", pad");
        EXPECT_TRUE (banners.isEmpty()) << banners.joinIntoString ("; ");
        const auto file = user().getChildFile (clean + ".json");
        ASSERT_TRUE (file.existsAsFile());
        EXPECT_EQ (patchNames, juce::StringArray (clean));
        EXPECT_EQ (processor.getPartPresetName (0), clean);
        // Texts are gathered under their code point and judged together after the loop, so a
        // refusal names the character that caused it.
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
    // The first round answers Cancel, so the target must still differ from the source after it.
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
    // Here source and target are the same file. The cutoff was moved to 1000 just before, so
    // finding 777 again proves that the preset was loaded.
    chosenFiles.push_back (target);
    answers.push_back ({ 1, {} });
    dialogs.openImportChooser();
    // One question per attempt: the cancelled one, the confirmed one and the import of the file
    // itself.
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
    // Answering now writes the cutoff of 1500 from when the chooser opened, not the current 200.
    // The preset's name comes from the chosen file.
    pending (file);
    const auto text = file.loadFileAsString();
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    const auto json = juce::JSON::parse (text);
    EXPECT_EQ (json["name"].toString(), "MyBass");
    EXPECT_EQ (json["tags"].size(), 0);
    EXPECT_FALSE ((bool) json["favorite"]);
    EXPECT_EQ ((float) (double) json["parameters"]["filterCutoff"], 1500.0f);

    // The same callback is used again with a folder that does not exist, which makes the write
    // itself fail.
    pending (outside.getChildFile ("no-such-folder").getChildFile ("x.ox4preset"));
    EXPECT_EQ (banners, juce::StringArray ("Could not write export file"));
    banners.clear();
    // An empty File means the chooser was cancelled, and that must pass without a banner.
    pending (juce::File());
    EXPECT_TRUE (banners.isEmpty());
}

// Export and import start in the documents folder, and in the home folder where there is none yet
// (never in the host's working folder).
TEST_F (Presets, TheChoosersStartInTheDocumentsFolderElseInTheHomeFolder)
{
    const auto documents = home.getFolder().getChildFile ("Documents");
    // The order matters: the first round creates the folder and the second deletes it again.
    for (const bool hasDocuments : { true, false })
    {
        SCOPED_TRACE (hasDocuments ? "with a documents folder" : "without one");
        if (hasDocuments)
            ASSERT_TRUE (documents.createDirectory());
        else
            ASSERT_TRUE (documents.deleteRecursively());
        const auto expected = hasDocuments ? documents : home.getFolder();
        juce::Array<juce::File> initials;
        // It never answers, so both dialogs only report where they would start and no file is read
        // or written.
        dialogs.chooseFile = [&] (const juce::String&, const juce::File& initial, bool, PresetDialogs::FileAnswer)
        {
            initials.add (initial);
        };
        dialogs.openExportChooser();
        dialogs.openImportChooser();
        ASSERT_EQ (initials.size(), 2);
        EXPECT_EQ (initials[0].getFullPathName(), expected.getChildFile ("OX-4_preset.ox4preset").getFullPathName());
        EXPECT_EQ (initials[1].getFullPathName(), expected.getFullPathName());
    }
}

TEST_F (Presets, SteppingWrapsAndTrackingPrefersTheUserFile)
{
    const auto root = processor.getPresetsRoot();
    // The last two arguments make this the factory preset with order 1, while the next call stores
    // a user preset of the same name. The cutoffs 111 and 222 tell the two apart after loading.
    ASSERT_TRUE (saveUserPreset (root, "Twin", "", { { "filterCutoff", 111.0f } }, { "lead" }, true, 1).wasOk());
    ASSERT_TRUE (saveUserPreset (root, "Twin", "", { { "filterCutoff", 222.0f } }, { "lead" }, false, 0).wasOk());
    ASSERT_TRUE (saveUserPreset (root, "Pad A", "", { { "filterCutoff", 333.0f } }, { "pad" }, false, 0).wasOk());
    const auto entries = scanPresetLibrary (root);
    ASSERT_EQ (entries.size(), 3);   // user Twin, factory Twin, Pad A

    // Two files carry this name, and the user's one must win.
    actions.trackPresetName ("Twin");
    EXPECT_EQ (actions.getTrackedFile(), userPresetFile (root, "Twin"));

    // The tracked file is entry 0 of 3, so a step back gives entry 2, and a step forward from
    // there gives entry 0.
    actions.stepPreset (-1);   // from the first: wraps to the last
    EXPECT_EQ (actions.getTrackedFile(), entries[2].file);
    actions.stepPreset (1);    // from the last: wraps to the first
    EXPECT_EQ (actions.getTrackedFile(), entries[0].file);
    EXPECT_EQ (value ("filterCutoff"), 222.0f);
    // The factory file of the same name is reached by its place in the list. Finding it by name
    // would lead back to the user's file.
    actions.stepPreset (1);
    EXPECT_EQ (actions.getTrackedFile(), entries[1].file);
    EXPECT_EQ (value ("filterCutoff"), 111.0f);

    // An unknown name clears the tracked file, so the next step has no place to start from and
    // takes the end that lies in its direction.
    actions.trackPresetName ("Nothing like it");
    EXPECT_TRUE (actions.getTrackedFile() == juce::File());
    actions.stepPreset (-1);   // untracked: the last
    EXPECT_EQ (actions.getTrackedFile(), entries[2].file);

    // Deleting the tracked file forgets it and tracks the part's name again.
    actions.presetDeleted (entries[2].file);
    EXPECT_TRUE (actions.getTrackedFile() == juce::File());
    // "Pad A" is the name the part got from the last step, so it is what tracking goes back to.
    EXPECT_EQ (actions.getTrackedName(), "Pad A");
}

namespace
{
// A factory bank of presets tagged keys, in bank order; a text given for a preset is written as
// its file instead of a saved preset.
struct Bank : Presets
{
    // With text left empty the preset is saved normally with its cutoff; otherwise the text
    // becomes the whole file and the cutoff is unused.
    struct Preset
    {
        const char* name;
        float cutoff;
        juce::String text = {};
    };

    juce::Array<PresetLibraryEntry> writeBank (const std::vector<Preset>& presets)
    {
        const auto root = processor.getPresetsRoot();
        // Clearing the folder removes the files of the previous case, including any special file
        // put there.
        factoryPresetsFolder (root).deleteRecursively();
        for (size_t i = 0; i < presets.size(); ++i)
        {
            const auto& p = presets[i];
            // A file written as raw text gets no order from the loop, so the text must hold its
            // own order to be listed in its place.
            if (p.text.isNotEmpty())
                factoryPresetsFolder (root).getChildFile (juce::String (p.name) + ".json").replaceWithText (p.text);
            else
                EXPECT_TRUE (saveUserPreset (root, p.name, "", { { "filterCutoff", p.cutoff } }, { "keys" }, true, (int) i + 1).wasOk());
        }
        return scanPresetLibrary (root);
    }

    // One step, recording only the banners and patch names that step showed.
    void step (int delta)
    {
        // Both records are emptied first, so an expectation that follows speaks of this one step.
        banners.clear();
        patchNames.clear();
        actions.stepPreset (delta);
    }

    juce::StringArray patchNames;

    void SetUp() override
    {
        // The base fixture has to be ready before the name callback is added.
        Presets::SetUp();
        actions.onPatchName = [this] (const juce::String& name) { patchNames.add (name); };
    }

    // A refused step changes nothing but the banner.
    void expectRefusedFrom (const PresetLibraryEntry& shown, float cutoff, const juce::String& bannerText)
    {
        EXPECT_EQ (banners, juce::StringArray (bannerText));
        EXPECT_TRUE (patchNames.isEmpty());
        EXPECT_EQ (actions.getTrackedFile(), shown.file);
        EXPECT_EQ (actions.getTrackedName(), shown.name);
        EXPECT_EQ (processor.getPartPresetName (0), shown.name);
        EXPECT_EQ (value ("filterCutoff"), cutoff);
    }

    // Exactly one patch name and no banner are expected, so a step that tried a refused preset on
    // its way would fail here.
    void expectLoaded (const PresetLibraryEntry& entry, float cutoff)
    {
        EXPECT_TRUE (banners.isEmpty()) << banners.joinIntoString ("; ");
        EXPECT_EQ (patchNames, juce::StringArray (entry.name));
        EXPECT_EQ (actions.getTrackedFile(), entry.file);
        EXPECT_EQ (value ("filterCutoff"), cutoff);
    }
};

// Both texts hold order 2 to stand between the first and third presets. This one is refused for
// its version, the next because none of its parameters is known.
const char* const kNewerReedBark = R"({"formatVersion":3,"name":"Reed Bark","tags":["keys"],"order":2,"parameters":{"filterCutoff":222}})";
const char* const kSoundlessReedBark = R"({"formatVersion":2,"name":"Reed Bark","tags":["keys"],"order":2,"parameters":{"nothing":1}})";
} // namespace

TEST_F (Bank, SteppingPassesAListedPresetThatIsRefused)
{
    struct Case
    {
        const char* text;
        const char* banner;
    };
    for (const auto& c : { Case { kNewerReedBark, kPresetCorruptText }, Case { kSoundlessReedBark, kPresetNoSoundText } })
    {
        SCOPED_TRACE (c.text);
        const auto entries = writeBank ({ { "Warm Tine EP", 111.0f }, { "Reed Bark", 0.0f, c.text }, { "Glass Keys", 333.0f } });
        ASSERT_EQ (entries.size(), 3);
        ASSERT_EQ (entries[1].name, "Reed Bark");
        // Loads the first entry, so that stepping has a tracked file to start from.
        ASSERT_TRUE (actions.readPresetFile (entries[0].file));

        step (1);   // tries Reed Bark, shows its banner and keeps Warm Tine EP on show
        expectRefusedFrom (entries[0], 111.0f, c.banner);
        // The refused entry 1 is remembered as the place to go on from. Starting again at the
        // tracked entry 0 would run into the same file for ever.
        step (1);   // goes on past it
        expectLoaded (entries[2], 333.0f);

        // The same in the other direction: from entry 2 the step tries entry 1 and is refused, and
        // the next one reaches entry 0.
        step (-1);
        expectRefusedFrom (entries[2], 333.0f, c.banner);
        step (-1);
        expectLoaded (entries[0], 111.0f);
    }
}

// A damaged file, a FIFO and a link to a device are listed last: stepping wraps past them at both
// ends.
TEST_F (Bank, SteppingWrapsPastADamagedPresetAtTheEnd)
{
    const auto damaged = factoryPresetsFolder (processor.getPresetsRoot()).getChildFile ("zz.json");
    struct Case
    {
        const char* what;
        // Puts the bad file in place and reports whether that worked, so a failed preparation is
        // not mistaken for a result.
        std::function<bool()> make;
    };
    const std::vector<Case> cases {
        { "damaged text", [&] { return damaged.replaceWithText (juce::String::fromUTF8 ("\x01{")); } },
        { "a FIFO", [&] { return OX4Test::makeSpecialFile (damaged, OX4Test::SpecialFile::fifo); } },
        { "a link to /dev/zero", [&] { return OX4Test::makeSpecialFile (damaged, OX4Test::SpecialFile::linkToDevZero); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Writing the bank anew also removes the bad file of the previous case, so it has to
        // happen before make.
        auto entries = writeBank ({ { "Warm Tine EP", 111.0f }, { "Glass Keys", 333.0f } });
        ASSERT_TRUE (c.make());
        // Opening a FIFO for reading blocks while nobody writes to it. The rescue is there to end
        // such a wait, and the check at the bottom of the loop turns any use of it into a failure.
        const OX4Test::FifoRescue rescue ({ damaged }, std::chrono::seconds (10));
        // Scanned again because the first list was made before the bad file existed.
        entries = scanPresetLibrary (processor.getPresetsRoot());
        ASSERT_EQ (entries.size(), 3);
        ASSERT_EQ (entries[2].file, damaged);
        ASSERT_TRUE (actions.readPresetFile (entries[1].file));

        // From entry 1 this tries entry 2 and is refused; the next step moves on from 2 and wraps
        // to 0.
        step (1);
        expectRefusedFrom (entries[1], 333.0f, kPresetCorruptText);
        step (1);   // wraps to the first
        expectLoaded (entries[0], 111.0f);

        // Going back from entry 0 wraps to entry 2, is refused there, and the following step
        // reaches entry 1.
        step (-1);
        expectRefusedFrom (entries[0], 111.0f, kPresetCorruptText);
        step (-1);
        expectLoaded (entries[1], 333.0f);
        EXPECT_FALSE (rescue.rescued()) << "a read waited on the FIFO";
    }
}

// Once the tracked preset or the edited part changes by other means, stepping starts from the
// tracked file again instead of from the preset it was refused.
TEST_F (Bank, ARefusedStepIsForgottenWhenTheTrackedPresetChanges)
{
    const auto entries = writeBank ({ { "Warm Tine EP", 111.0f }, { "Reed Bark", 0.0f, kNewerReedBark },
                                      { "Glass Keys", 333.0f }, { "Soft Keys", 444.0f } });
    ASSERT_EQ (entries.size(), 4);
    struct Case
    {
        const char* what;
        std::function<void()> change;
        int next;   // the entry the following ">" tries
    };
    // The tracked preset is entry 0 and the refused one entry 1. While the refusal is remembered
    // the next step tries 2; once it is forgotten the step starts from the tracked file, so 0
    // leads to 1 again, "Glass Keys" at 2 leads to 3, and "Soft Keys" at 3 wraps to 0.
    const std::vector<Case> cases {
        { "nothing", [] {}, 2 },
        { "the shown preset loaded again from the browser", [&] { actions.readPresetFile (entries[0].file); }, 1 },
        { "a refused load from the browser", [&] { actions.readPresetFile (entries[1].file); }, 1 },
        { "another preset name to track", [&] { actions.trackPresetName ("Glass Keys"); }, 3 },
        { "undo giving the part its previous name", [&]
          {
              ASSERT_TRUE (processor.undoEdit());
              ASSERT_EQ (processor.getPartPresetName (0), "Soft Keys");
              actions.trackPresetName (processor.getPartPresetName (0));
          }, 0 },
        { "another edited part", [&] { processor.selectEditedPart (1); }, 1 },
        { "another edited part and back, seen by a refresh", [&]
          {
              processor.selectEditedPart (1);
              actions.trackPresetName ("Warm Tine EP");
              processor.selectEditedPart (0);
          }, 1 },
        { "a save", [&] { save ("Mine", ""); }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Some cases leave part 1 selected, so each round goes back to part 0.
        processor.selectEditedPart (0);
        // Entry 3 is loaded before entry 0 so that the undo case has a previous name, "Soft Keys",
        // to return to.
        ASSERT_TRUE (actions.readPresetFile (entries[3].file));
        ASSERT_TRUE (actions.readPresetFile (entries[0].file));
        step (1);
        expectRefusedFrom (entries[0], 111.0f, kPresetCorruptText);
        c.change();
        step (1);
        // Entry 1 is the refused preset, so reaching it shows as its banner and not as a new
        // tracked file. Other targets load, and are looked up in a fresh scan because the save
        // case changed the list.
        if (c.next == 1)
            EXPECT_EQ (banners, juce::StringArray (kPresetCorruptText));
        else
            EXPECT_EQ (actions.getTrackedFile(), scanPresetLibrary (processor.getPresetsRoot())[c.next].file);
        // Removes the preset of the save case, so that the indexes in the table hold for every
        // round.
        userPresetsFolder (processor.getPresetsRoot()).deleteRecursively();
    }
}

// An import reads the chosen file once: what is checked, copied into "User" and loaded are the
// bytes of that read, whatever the file holds on disk afterwards.
TEST_F (Presets, AnImportCopiesTheBytesItChecked)
{
    // The two cutoffs, 321 and 654, show which of the texts was loaded.
    const juce::String good = R"({"formatVersion":2,"name":"Bass","parameters":{"filterCutoff":321}})";
    const juce::String other = R"({"formatVersion":2,"name":"Bass","parameters":{"filterCutoff":654}})";
    const juce::String garbage = juce::String::fromUTF8 ("\x01\x02{");
    struct Case
    {
        const char* what;
        std::optional<juce::String> read;     // what the one read saw (nothing: refused)
        std::optional<juce::String> onDisk;   // what the file holds after it (nothing: gone)
        const char* banner;                   // empty when the import lands
    };
    const std::vector<Case> cases {
        { "garbage after the read", good, garbage, "" },
        { "another preset after the read", good, other, "" },
        { "gone after the read", good, std::nullopt, "" },
        { "garbage when read, a preset after", garbage, good, PresetActions::kImportFailedText },
        { "refused when read, a preset after", std::nullopt, good, PresetActions::kImportFailedText },
        { "a newer version when read, a preset after", juce::String (R"({"formatVersion":3,"name":"Bass","parameters":{"filterCutoff":1}})"),
          good, kPresetCorruptText },
    };
    const auto source = outside.getChildFile ("b.ox4preset");
    const auto target = user().getChildFile ("Bass.json");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        banners.clear();
        user().deleteRecursively();
        // 1000 is the value of neither preset, so a refused import is recognised by the cutoff
        // staying there.
        processor.setPartParam (0, "filterCutoff", 1000.0f);
        // The disk already holds the later state before the import starts. The hook below supplies
        // the one read, so any step that went back to the file would meet the other content or
        // find nothing.
        source.deleteFile();
        if (c.onDisk.has_value())
            source.replaceWithText (*c.onDisk);
        int reads = 0;
        // Returning nullopt imitates a file that could not be read, and the counter catches a
        // second read through the hook.
        actions.readImportedFile = [&] (const juce::File& file) -> std::optional<juce::MemoryBlock>
        {
            ++reads;
            EXPECT_EQ (file, source);
            if (! c.read.has_value())
                return std::nullopt;
            return juce::MemoryBlock (c.read->toRawUTF8(), c.read->getNumBytesAsUTF8());
        };
        const bool lands = juce::String (c.banner).isEmpty();
        EXPECT_EQ (actions.importPresetFile (source), lands);
        EXPECT_EQ (reads, 1);
        if (lands)
        {
            EXPECT_TRUE (banners.isEmpty()) << banners.joinIntoString ("; ");
            EXPECT_TRUE (target.existsAsFile());
            juce::MemoryBlock copied;
            target.loadFileAsData (copied);
            // Compared with what the hook returned and not with the disk, which by now holds
            // something else.
            EXPECT_EQ (copied.toString(), *c.read);
            EXPECT_EQ (value ("filterCutoff"), 321.0f);
            EXPECT_EQ (actions.getTrackedFile(), target);
        }
        else
        {
            EXPECT_EQ (banners, juce::StringArray (c.banner));
            EXPECT_FALSE (user().exists() && user().getNumberOfChildFiles (juce::File::findFiles) > 0);
            EXPECT_EQ (value ("filterCutoff"), 1000.0f);
        }
    }
}

// The question before an import is asked about the preset of the one read, and "Overwrite" writes
// the bytes of that read: a file rewritten while the question is open (or right after the read)
// neither renames the question nor replaces another user preset.
TEST_F (Presets, TheOverwriteQuestionAndTheCopyUseTheOneRead)
{
    const juce::String bass = R"({"formatVersion":2,"name":"Bass","parameters":{"filterCutoff":321}})";
    const juce::String fresh = R"({"formatVersion":2,"name":"Fresh","parameters":{"filterCutoff":321}})";
    const juce::String lead = R"({"formatVersion":2,"name":"Lead","parameters":{"filterCutoff":654}})";
    const juce::String garbage = juce::String::fromUTF8 ("\x01\x02{");
    const juce::String bassQuestion = "Overwrite Preset: A preset named \"Bass\" already exists in your saved presets. Overwrite it?";
    struct Case
    {
        // The table's two texts play the same file at two moments, and asked holds the exact
        // questions expected, none for a name that is still free.
        const char* what;
        juce::String firstRead;   // what the one read sees
        juce::String later;       // what the file holds afterwards, and what any later read sees
        std::vector<int> answers;
        juce::StringArray asked;
        const char* written;      // the file of "User" that gets the first read's bytes, if any
    };
    const std::vector<Case> cases {
        { "Bass, then Lead: Overwrite", bass, lead, { 1 }, juce::StringArray (bassQuestion), "Bass.json" },
        { "Bass, then Lead: Cancel", bass, lead, { 0 }, juce::StringArray (bassQuestion), nullptr },
        { "Bass, then garbage: Overwrite", bass, garbage, { 1 }, juce::StringArray (bassQuestion), "Bass.json" },
        { "a new name, then Lead: not asked", fresh, lead, {}, {}, "Fresh.json" },
    };
    const auto source = outside.getChildFile ("b.ox4preset");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        user().deleteRecursively();
        // Both names exist beforehand: "Bass" so that the question is due, and "Lead" as the
        // preset that a second read would wrongly replace.
        save ("Bass", "");
        save ("Lead", "");
        juce::StringArray before;
        for (const auto& name : { "Bass.json", "Lead.json" })
            before.add (user().getChildFile (name).loadFileAsString());
        // Cleared after the two saves, so that the records and the queue hold just what belongs to
        // the import.
        questions.clear();
        banners.clear();
        answers.clear();
        ASSERT_TRUE (source.replaceWithText (c.later));
        int reads = 0;
        actions.readImportedFile = [&] (const juce::File& file) -> std::optional<juce::MemoryBlock>
        {
            EXPECT_EQ (file, source);
            // The first call gets the first text and later calls the other one, so a second read
            // would show up in the question or the copy as well as in the count.
            const auto& text = reads++ == 0 ? c.firstRead : c.later;
            return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
        };
        chosenFiles.push_back (source);
        for (const int a : c.answers)
            answers.push_back ({ a, {} });
        dialogs.openImportChooser();
        EXPECT_TRUE (answers.empty());
        // The one read serves both the question and the copy, even though the answer comes in
        // between.
        EXPECT_EQ (reads, 1);
        EXPECT_EQ (questions.joinIntoString ("\n"), c.asked.joinIntoString ("\n"));
        EXPECT_TRUE (banners.isEmpty()) << banners.joinIntoString ("; ");
        if (c.written != nullptr)
        {
            juce::MemoryBlock copied;
            ASSERT_TRUE (user().getChildFile (c.written).loadFileAsData (copied));
            EXPECT_EQ (copied.toString(), c.firstRead);
            EXPECT_EQ (actions.getTrackedFile(), user().getChildFile (c.written));
        }
        // This holds in every case, whichever answer was given, since "Lead" is never the preset
        // that was read first.
        EXPECT_EQ (user().getChildFile ("Lead.json").loadFileAsString(), before[1]) << "another user preset replaced";
        // After Cancel the preset that was asked about must be unchanged too.
        if (c.written == nullptr)
            EXPECT_EQ (user().getChildFile ("Bass.json").loadFileAsString(), before[0]);
        // Overwriting keeps the two files there were, and only the import under a new name makes a
        // third.
        const bool added = c.written != nullptr && juce::String (c.written) == "Fresh.json";
        EXPECT_EQ (user().getNumberOfChildFiles (juce::File::findFiles), added ? 3 : 2);
    }
}
