// Preset, import and marker files that are not what they claim: FIFOs, links to /dev/zero and
// folders named like presets are skipped unread (with a log line) by the library, the preset
// operations and the factory installer; preset files are valid JSON for any text; a preset's
// name, tags and prompt are the texts of strings, numbers and bools only, and names lose their
// control characters.

#include "processor/persistence/FactoryInstaller.h"
#include "processor/persistence/PresetFiles.h"
#include "processor/persistence/PresetLibrary.h"

#include "common/SpecialFiles.h"
#include "common/StrictJson.h"
#include "common/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace
{
using OX4Test::SpecialFile;

// Limit handed to each FifoRescue. The tests expect rescued() to stay false, so a read that waits
// on a FIFO ends as a failed expectation.
constexpr std::chrono::seconds kHangDeadline { 10 };

// GoogleTest builds a new fixture for each test, so the home folder, the captured log and the case
// counter start afresh per test, but they are shared by the cases looped over inside one test.
struct OddPresetFiles : ::testing::Test
{
    TemporaryHome home;
    LogCapture log;
    // Incremented before use, so the first folder of a test is case1. Cases must not share a root,
    // or an odd file left by one would be found by the next.
    int cases = 0;

    // A presets folder of its own for each case.
    juce::String freshRoot() { return home.getFolder().getChildFile ("case" + juce::String (++cases)).getChildFile ("Presets").getFullPathName(); }

    // Searches everything logged since the fixture was built, not only the current case. Callers
    // therefore put the full path in the text: it holds the case number, so a line from an earlier
    // case cannot match.
    bool logged (const juce::String& text) const
    {
        for (const auto& line : log.lines())
            if (line.contains (text))
                return true;
        return false;
    }

    // Scans the disk anew on each call and returns all exact matches, so that a test can tell a
    // missing entry from a duplicated one.
    static juce::Array<PresetLibraryEntry> entriesNamed (const juce::String& root, const juce::String& name)
    {
        juce::Array<PresetLibraryEntry> found;
        for (const auto& entry : scanPresetLibrary (root))
            if (entry.name == name)
                found.add (entry);
        return found;
    }

    // Gives 32 characters: U+0001 to U+001F and U+007F.
    static juce::Array<juce::juce_wchar> controlCharacters()
    {
        juce::Array<juce::juce_wchar> all;
        for (juce::juce_wchar c = 1; c < 0x20; ++c)   // a juce::String cannot hold U+0000
            all.add (c);
        all.add (0x7f);
        return all;
    }
};
} // namespace

TEST_F (OddPresetFiles, TheLibraryAndThePresetOperationsSkipWhatIsNoRegularFile)
{
    // Two folders times each special kind, every pair in a root of its own.
    for (const bool factory : { false, true })
        for (const auto kind : OX4Test::kSpecialFiles)
        {
            SCOPED_TRACE (juce::String (OX4Test::describe (kind)) + (factory ? " in Factory" : " in User"));
            const auto root = freshRoot();
            // A good preset sits beside the odd file, so the scan has to get past the odd one and
            // still list this one.
            ASSERT_TRUE (saveUserPreset (root, "Good", "prompt", { { "filterCutoff", 440.0f } }, { "pad" }, false, 0).wasOk());
            const auto odd = (factory ? factoryPresetsFolder (root) : userPresetsFolder (root)).getChildFile ("x.json");
            ASSERT_TRUE (OX4Test::makeSpecialFile (odd, kind));
            // Set up before the first scan, because from there on any call may open the FIFO.
            const OX4Test::FifoRescue rescue ({ odd }, kHangDeadline);

            EXPECT_EQ (entriesNamed (root, "Good").size(), 1);
            // The name x can only come from the file name x.json, as no text was read from it.
            const auto odds = entriesNamed (root, "x");
            if (kind == SpecialFile::folder)
                EXPECT_TRUE (odds.isEmpty()) << "a folder is no preset file";
            else
            {
                // Listed under its file name with default fields, as any unreadable file is.
                ASSERT_EQ (odds.size(), 1);
                EXPECT_TRUE (odds[0].tags.isEmpty());
                EXPECT_FALSE (odds[0].favorite);
                // The text ends at the colon after the path, so any reason that follows it is
                // accepted.
                EXPECT_TRUE (logged ("OX4 preset file not opened: " + odd.getFullPathName() + ": "));
            }

            juce::String text;
            EXPECT_FALSE (readPresetFileText (odd, text));
            EXPECT_TRUE (text.isEmpty());
            // Marking a favourite rewrites a preset file. Here it must refuse and must not put a
            // regular file in the odd one's place, which the next check confirms.
            EXPECT_FALSE (setPresetFileFavorite (odd, true));
            EXPECT_TRUE (OX4Test::isSpecialFile (odd, kind)) << "left as it was";
            EXPECT_FALSE (rescue.rescued()) << "a read waited on the FIFO";
        }
}

TEST_F (OddPresetFiles, TheInstallerSkipsWhatIsNoRegularFileInEveryPresetsFolder)
{
    // The values index where[] below, so both lists must keep the same order.
    enum class Place { loose, factory, marker };
    for (const auto place : { Place::loose, Place::factory, Place::marker })
        for (const auto kind : OX4Test::kSpecialFiles)
        {
            const char* const where[] = { "Presets/x.json", "Factory/x.json", "Factory/.factory_installed" };
            SCOPED_TRACE (juce::String (OX4Test::describe (kind)) + " as " + where[(int) place]);
            const auto root = freshRoot();
            const auto presets = presetsFolder (root);
            // Exactly one of the three places holds the odd file in each case: directly in
            // Presets, among the factory presets, or where the install marker goes.
            const auto odd = place == Place::loose     ? presets.getChildFile ("x.json")
                             : place == Place::factory ? factoryPresetsFolder (root).getChildFile ("x.json")
                                                       : factoryPresetsFolder (root).getChildFile (".factory_installed");
            ASSERT_TRUE (OX4Test::makeSpecialFile (odd, kind));
            const OX4Test::FifoRescue rescue ({ odd }, kHangDeadline);

            const auto outcome = OX4FactoryInstall::installFactoryFiles (root, 2000);
            EXPECT_TRUE (outcome.locked);
            EXPECT_TRUE (outcome.rewritten);
            // An odd file that is skipped does not count as a failed one.
            EXPECT_EQ (outcome.failedFiles, 0);
            // findFiles leaves folders out, so a folder named x.json that is still in Factory does
            // not change the count.
            EXPECT_EQ (factoryPresetsFolder (root).findChildFiles (juce::File::findFiles, false, "*.json").size(), 116);
            EXPECT_FALSE (rescue.rescued()) << "the installer waited on the FIFO";

            // The marker replaces whatever stood in its place (an empty folder too).
            const auto marker = factoryPresetsFolder (root).getChildFile (".factory_installed");
            // Checked for all three places: whichever file was odd, the marker ends up with the
            // full text that the next start compares.
            EXPECT_EQ (marker.loadFileAsString(), OX4FactoryInstall::markerText());
            if (place == Place::marker)
                EXPECT_TRUE (logged ("OX4 presets: the install marker " + marker.getFullPathName() + " not read: "));

            if (place == Place::loose)
            {
                // Not a readable preset: it stays where it is, and the User folder gets nothing.
                EXPECT_TRUE (OX4Test::isSpecialFile (odd, kind));
                // Looks for folders as well as files, so an odd folder moved into User would be
                // noticed too.
                EXPECT_TRUE (userPresetsFolder (root).findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());
                if (kind != SpecialFile::folder)
                    EXPECT_TRUE (logged ("OX4 preset file not opened: " + odd.getFullPathName() + ": "));
            }
            // Folders are exempt from this check. For the other kinds the path must be free both
            // of an ordinary file and of the special one.
            if (place == Place::factory && kind != SpecialFile::folder)
                EXPECT_FALSE (odd.exists() || OX4Test::isSpecialFile (odd, kind)) << "the rewrite clears the factory folder";

            // A second start finds the bank current, whatever is left.
            const OX4Test::FifoRescue again ({ odd }, kHangDeadline);
            // In the loose case the odd file is still in Presets, so this start meets it again and
            // must neither wait on it nor rewrite the bank.
            EXPECT_FALSE (OX4FactoryInstall::installFactoryFiles (root, 2000).rewritten);
            EXPECT_FALSE (again.rescued());
        }
}

TEST_F (OddPresetFiles, WrittenPresetFilesAreValidJsonForEveryControlCharacter)
{
    // One root serves all the characters, so the 32 presets pile up in one library and their names
    // have to differ.
    const auto root = freshRoot();
    // Collects two texts per character, saved and marked, each with a label. They are judged
    // together at the end, where the list of refused ones must be empty.
    OX4Test::StrictJsonTexts written;
    for (const auto c : controlCharacters())
    {
        const auto character = juce::String::charToString (c);
        // Label for messages: character 7 gives the hex text 7, padded to U+0007.
        const auto what = "U+" + juce::String::toHexString ((int) c).paddedLeft ('0', 4);
        SCOPED_TRACE (what);
        // The number keeps the names apart once the control character is gone. Character 7 gives
        // "Name 7" plus the character, which the library lists as "Name 7"; without the number all
        // 32 would be listed alike.
        const auto name = "Name " + juce::String ((int) c) + character;
        ASSERT_TRUE (saveUserPreset (root, name, "prompt" + character + "end", { { "filterCutoff", 440.0f } },
                                     { "tag" + character, "pad" }, false, 0)
                         .wasOk());
        const auto file = userPresetFile (root, name);
        written.add (file.loadFileAsString(), what + " saved");

        // Rewritten for a favourite mark: still valid, and the text is kept.
        ASSERT_TRUE (setPresetFileFavorite (file, true));
        written.add (file.loadFileAsString(), what + " marked");
        juce::String text;
        ASSERT_TRUE (readPresetFileText (file, text));
        const auto parsed = juce::JSON::parse (text);
        EXPECT_EQ (parsed["prompt"].toString(), "prompt" + character + "end");
        EXPECT_EQ (parsed["name"].toString(), name) << "the file keeps what it was given";

        // The library shows the name and the tags without the character, the prompt as written.
        const auto entries = entriesNamed (root, "Name " + juce::String ((int) c));
        // Exactly one entry: the shortened name must not collide with that of another character's
        // preset.
        ASSERT_EQ (entries.size(), 1);
        EXPECT_EQ (entries[0].prompt, "prompt" + character + "end");
        EXPECT_EQ (entries[0].tags, juce::StringArray ({ "tag", "pad" }));
        EXPECT_TRUE (entries[0].favorite);
    }
    EXPECT_EQ (written.refused(), juce::StringArray());
}

TEST_F (OddPresetFiles, TagsAndPromptAreTextsOfScalarsOnlyAndNamesLoseControlCharacters)
{
    // A file to write, its JSON, and the name, prompt and tags that the library must then show.
    struct Case
    {
        const char* file;
        const char* json;
        const char* name;
        const char* prompt;
        juce::StringArray tags;
    };
    const Case rows[] = {
        { "A.json", R"({"name":"A","prompt":{"x":1},"tags":[1,"",{"a":1},"pad",[2],true,null,"lead"]})", "A", "", { "1", "pad", "true", "lead" } },
        { "B.json", R"({"name":"B","prompt":["p"],"tags":"pad"})", "B", "", {} },
        { "C.json", R"({"name":"C","prompt":"fine","tags":["keys","bass"]})", "C", "fine", { "keys", "bass" } },
        { "D.json", R"({"name":{"n":1},"prompt":7,"tags":{"0":"pad"}})", "D", "7", {} },
        { "E.json", R"({"name":12,"prompt":true})", "12", "true", {} },
        { "F.json", R"({"name":"Bell\u0007 F\u001f","tags":["\u0001","b\u007fc"," "]})", "Bell F", "", { "bc", " " } },
        { "%07G%7F.json", R"({"prompt":"from the file name"})", "G", "from the file name", {} },
    };
    const auto root = freshRoot();
    userPresetsFolder (root).createDirectory();
    // All files are written before the first scan, so each lookup must pick its one entry out of
    // the full set.
    for (const auto& row : rows)
        ASSERT_TRUE (userPresetsFolder (root).getChildFile (row.file).replaceWithText (row.json));
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.json);
        const auto entries = entriesNamed (root, row.name);
        ASSERT_EQ (entries.size(), 1);
        EXPECT_EQ (entries[0].prompt, row.prompt);
        EXPECT_EQ (entries[0].tags, row.tags);
    }
}

// Every kind of JSON value as the name, the prompt and a tag: a string, a number or a bool gives
// its text, true and false spelt as the file spells them; null, an object and an array have no
// text and count as absent.
TEST_F (OddPresetFiles, EveryKindOfValueAsNamePromptAndTag)
{
    struct Case
    {
        const char* json;
        const char* text;   // nullptr: no text
    };
    const Case rows[] = {
        { R"("soft pad")", "soft pad" },
        { "808", "808" },
        { "-12", "-12" },
        { "2.5", "2.5" },
        { "-0.25", "-0.25" },
        { "true", "true" },
        { "false", "false" },
        { "null", nullptr },
        { R"({"a":1})", nullptr },
        { "[1,2]", nullptr },
        { "[]", nullptr },
    };
    const auto root = freshRoot();
    userPresetsFolder (root).createDirectory();
    // Row numbers make the file names V0 to V10, and these are also the expected names where the
    // value has no text: null is row 7 and shows as V7.
    const auto fileFor = [&] (int row) { return userPresetsFolder (root).getChildFile ("V" + juce::String (row) + ".json"); };
    for (int i = 0; i < (int) std::size (rows); ++i)
    {
        const juce::String value (rows[i].json);
        // The raw JSON is pasted in three times without added quotes, so a string row brings its
        // own. Row 1 becomes {"name":808,"prompt":808,"tags":["first",808]}.
        ASSERT_TRUE (fileFor (i).replaceWithText (R"({"name":)" + value + R"(,"prompt":)" + value + R"(,"tags":["first",)" + value + "]}"));
    }
    const auto entries = scanPresetLibrary (root);
    // A value without text must not cost the preset its entry: every file is listed.
    ASSERT_EQ (entries.size(), (int) std::size (rows));
    for (int i = 0; i < (int) std::size (rows); ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE (row.json);
        // Found by file, because the name is the thing under test and the scan need not follow the
        // row order.
        const auto* entry = std::find_if (entries.begin(), entries.end(), [&] (const auto& e) { return e.file == fileFor (i); });
        ASSERT_NE (entry, entries.end());
        const bool hasText = row.text != nullptr;
        EXPECT_EQ (entry->name, hasText ? juce::String (row.text) : "V" + juce::String (i));
        EXPECT_EQ (entry->prompt, hasText ? juce::String (row.text) : juce::String());
        // The tag "first" stays in every row, which shows that a bad neighbour drops only itself
        // and not the whole list.
        EXPECT_EQ (entry->tags, hasText ? juce::StringArray ({ "first", row.text }) : juce::StringArray ({ "first" }));
    }
}

TEST (PresetNameText, EveryControlCharacterIsRemovedAndNothingElse)
{
    // Each character from 1 to 127 stands between two letters, so a removal leaves "ab" and
    // anything else must come back unchanged.
    for (juce::juce_wchar c = 1; c <= 0x7f; ++c)
    {
        const auto text = "a" + juce::String::charToString (c) + "b";
        const bool control = c < 0x20 || c == 0x7f;
        EXPECT_EQ (withoutControlCharacters (text), control ? juce::String ("ab") : text) << "U+" << (int) c;
    }
    juce::String allOfThem;
    for (juce::juce_wchar c = 1; c < 0x20; ++c)
        allOfThem << c;
    allOfThem << (juce::juce_wchar) 0x7f;
    // A text of nothing but control characters becomes empty, which is why callers need a fallback
    // such as dropping the tag.
    EXPECT_EQ (withoutControlCharacters (allOfThem), juce::String());
    const auto beyond = juce::String::fromUTF8 ("\xc2\x80 \xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9");   // U+0080 is kept
    // Characters of two, three and four UTF-8 bytes pass through whole, so the removal works on
    // characters and not on bytes.
    EXPECT_EQ (withoutControlCharacters (beyond), beyond);
}
