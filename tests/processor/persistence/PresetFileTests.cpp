// Preset files: the file-name escaping, the JSON written and read back, and the library's order.

#include "processor/persistence/PresetFiles.h"
#include "processor/persistence/PresetLibrary.h"

#include "common/CodePoints.h"
#include "common/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
// These tests write presets into a temporary home and check them as raw text, as parsed JSON and
// through a library scan. The fixture's helpers cover both ends: one saves a preset and returns
// the path worked out from its escaped name, the other scans the same root and lists the names in
// library order. Tests that need no files use plain TEST and call the name-escaping and category
// functions directly. Some tests edit a saved file's JSON afterwards to set values that saving
// takes no argument for.
struct PresetFolder : ::testing::Test
{
    // Must stay declared before root, whose initialiser asks it for the folder; members are
    // initialised in declaration order.
    TemporaryHome home;
    juce::String root = home.getFolder().getChildFile ("Presets").getFullPathName();

    juce::File save (const juce::String& name, juce::StringArray tags = {}, bool factory = false, int order = 0,
                     const juce::String& createdAt = {})
    {
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
        // After a failed save the helper therefore goes on and still returns the path.
        EXPECT_TRUE (saveUserPreset (root, name, "prompt", { { "filterCutoff", 440.0f } }, tags, factory, order).wasOk());
        const auto file = (factory ? factoryPresetsFolder (root) : userPresetsFolder (root)).getChildFile (presetFileNameFor (name) + ".json");
        if (createdAt.isNotEmpty())
        {
            // Saving takes no creation time, so a test that needs a fixed one patches it into the
            // finished file.
            auto json = juce::JSON::parse (file);
            json.getDynamicObject()->setProperty ("createdAt", createdAt);
            file.replaceWithText (juce::JSON::toString (json));
        }
        return file;
    }

    juce::StringArray libraryNames()
    {
        juce::StringArray names;
        for (const auto& entry : scanPresetLibrary (root))
            names.add (entry.name);
        return names;
    }
};
} // namespace

// Checks escaping forwards and, where a stem results, decoding back to the exact name. The rows
// show that position matters: a space or dot is escaped at the start or end but kept inside, so "
// a.b. " keeps both its dots. For a device name, escaping the first letter is enough, also when an
// extension follows, while near misses such as "COM0" and "COM10" pass unchanged.
TEST (PresetFileNames, EscapeTable)
{
    // Superscript two: Windows reserves COM and LPT followed by a superscript digit as well as by
    // a plain one.
    const juce::String sup2 = chars ({ 0xb2 });
    struct Case
    {
        juce::String name, stem;
    };
    const std::vector<Case> cases {
        { "Bass: Deep/Wide?", "Bass%3A Deep%2FWide%3F" },
        { " a.b. ", "%20a.b.%20" },
        { ".hidden", "%2Ehidden" },
        { "..", "%2E%2E" },
        { "../../etc/passwd", "%2E.%2F..%2Fetc%2Fpasswd" },
        { "a\\b", "a%5Cb" },
        { "100%", "100%25" },
        { "tab\there", "tab%09here" },
        { chars ({ 'x', 0x7f }), "x%7F" },
        { "<*|\">", "%3C%2A%7C%22%3E" },
        { "con", "%63on" },
        { "Con.txt", "%43on.txt" },
        { "LPT1", "%4CPT1" },
        { "com9.x", "%63om9.x" },
        { "COM" + sup2, "%43OM" + sup2 },
        { "nul ", "nul%20" },   // the escaped space makes it no device name
        { "CONSOLE", "CONSOLE" },
        { "COM0", "COM0" },
        { "COM10", "COM10" },
        { "LPT", "LPT" },
        { "~home", "~home" },
        { chars ({ 0x00e9, 0x6f22 }), chars ({ 0x00e9, 0x6f22 }) },
        { "", "" },
        { "   ", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name.toStdString());
        EXPECT_EQ (presetFileNameFor (c.name), c.stem);
        // An empty stem means that the name was refused, so there is nothing to decode: "   "
        // could not come back from it.
        if (c.stem.isNotEmpty())
            EXPECT_EQ (presetNameFromFileName (c.stem), c.name);
    }
}

// The limit applies to the escaped stem in bytes, not to the name's characters. A colon becomes
// the three bytes "%3A", so 50 colons give exactly 150 and 51 would give 153. A stem over the
// limit comes back empty, never shortened, so two long names cannot end up sharing one file.
TEST (PresetFileNames, StemsAreAtMost150Bytes)
{
    EXPECT_EQ (presetFileNameFor (juce::String::repeatedString ("a", 150)).length(), 150);
    EXPECT_EQ (presetFileNameFor (juce::String::repeatedString ("a", 151)), "");
    EXPECT_EQ (presetFileNameFor (juce::String::repeatedString (":", 50)).length(), 150);
    EXPECT_EQ (presetFileNameFor (juce::String::repeatedString (":", 51)), "");
    // This character takes three bytes in UTF-8, so 50 of them fill the 150 bytes although the
    // string's length is 50; one more "a" is too much.
    const auto threeBytes = juce::String::repeatedString (chars ({ 0x6f22 }), 50);
    EXPECT_EQ (presetFileNameFor (threeBytes), threeBytes);
    EXPECT_EQ (presetFileNameFor (threeBytes + "a"), "");
}

TEST (PresetFileNames, DecodingCopiesWhatIsNotAnEscape)
{
    // "zz" is not hexadecimal, and "%4" below has one digit where two are needed, so both stay as
    // they are.
    EXPECT_EQ (presetNameFromFileName ("50%zz"), "50%zz");
    EXPECT_EQ (presetNameFromFileName ("%41"), "A");
    EXPECT_EQ (presetNameFromFileName ("end%4"), "end%4");
    // Two digits are the minimum width, padded with zero; larger values take as many as they need.
    EXPECT_EQ (formatPercentEscape (0x7), "%07");
    EXPECT_EQ (formatPercentEscape (0x6f22), "%6F22");
}

TEST_F (PresetFolder, SavedFilesHaveTheFormatAndRoundTrip)
{
    const std::map<juce::String, float> values { { "osc1Wave", 2.0f }, { "filterCutoff", 1234.56f }, { "ampAttack", 0.1f } };
    ASSERT_TRUE (saveUserPreset (root, "Bass: Deep", "a \"deep\" bass", values, { "bass", "dark" }, false, 0).wasOk());
    const auto file = userPresetsFolder (root).getChildFile ("Bass%3A Deep.json");
    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    // With the CR LF pairs taken out, any line feed still left would be a bare one.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    // Members in their order; parameters in code-point order of their identifiers.
    const juce::StringArray order { "\"formatVersion\"", "\"name\"", "\"prompt\"", "\"createdAt\"", "\"favorite\"",
                                    "\"tags\"", "\"parameters\"", "\"ampAttack\"", "\"filterCutoff\"", "\"osc1Wave\"" };
    // Starting at -1 lets a match at position 0 pass, while a missing member, for which indexOf
    // also returns -1, still fails the comparison.
    int last = -1;
    for (const auto& member : order)
    {
        const int at = text.indexOf (member);
        EXPECT_GT (at, last) << member;
        last = at;
    }
    // The order passed for a user preset is not written; the factory preset below does carry it.
    EXPECT_FALSE (text.contains ("\"order\""));

    const auto json = juce::JSON::parse (text);
    EXPECT_EQ ((int) json["formatVersion"], 2);
    EXPECT_EQ (json["name"].toString(), "Bass: Deep");
    EXPECT_EQ (json["prompt"].toString(), "a \"deep\" bass");
    EXPECT_FALSE ((bool) json["favorite"]);
    EXPECT_EQ (json["tags"].size(), 2);
    // JSON numbers are parsed as double. Exact equality after narrowing shows that the written
    // digits are enough to restore the same float.
    EXPECT_EQ ((float) (double) json["parameters"]["filterCutoff"], 1234.56f);
    EXPECT_LT (std::abs (juce::Time::fromISO8601 (json["createdAt"].toString()).toMilliseconds()
                         - juce::Time::currentTimeMillis()), 60000);

    // Factory presets carry their bank position.
    ASSERT_TRUE (saveUserPreset (root, "Keys", "", values, {}, true, 7).wasOk());
    EXPECT_EQ ((int) juce::JSON::parse (factoryPresetsFolder (root).getChildFile ("Keys.json"))["order"], 7);

    // Text beyond ASCII and line breaks inside a value survive the line-end conversion.
    const auto name = chars ({ 'B', 0x00e4, 's', 's', ' ', 0x6f22 });
    // Mixes CR LF and a bare LF on purpose: both must come back unchanged even though the file's
    // own line ends are CR LF.
    const auto prompt = "two\r\nlines\nand " + chars ({ 0x00e9 });
    ASSERT_TRUE (saveUserPreset (root, name, prompt, values, { name }, false, 0).wasOk());
    const auto wide = juce::JSON::parse (userPresetFile (root, name));
    EXPECT_EQ (wide["name"].toString(), name);
    EXPECT_EQ (wide["prompt"].toString(), prompt);
    EXPECT_EQ (wide["tags"][0].toString(), name);
    // Turning the LF of an existing CR LF into CR LF again would leave two carriage returns in a
    // row.
    EXPECT_FALSE (userPresetFile (root, name).loadFileAsString().contains ("\r\r"));

    // A name beyond the Basic Multilingual Plane comes back from the library as it was saved.
    const auto emoji = "Keys " + chars ({ 0x1f3b9 });
    ASSERT_TRUE (saveUserPreset (root, emoji, "", values, {}, false, 0).wasOk());
    EXPECT_TRUE (libraryNames().contains (emoji));
}

TEST_F (PresetFolder, SavingReportsItsFailures)
{
    EXPECT_EQ (saveUserPreset (root, "  ", "", {}, {}, false, 0).getErrorMessage(), "Preset name is empty");
    EXPECT_EQ (saveUserPreset (root, juce::String::repeatedString ("x", 151), "", {}, {}, false, 0).getErrorMessage(),
               "Preset name is too long");

    save ("Twice");
    const auto file = save ("Twice");
    // The pattern is "*" and not "*.json", so a leftover temporary file would be counted too.
    EXPECT_EQ (userPresetsFolder (root).findChildFiles (juce::File::findFiles, false, "*").size(), 1);

    EXPECT_EQ (juce::JSON::parse (file)["name"].toString(), "Twice");

    // A target that cannot be replaced (here a folder of that name) fails and stays as it was.
    const auto blocked = userPresetsFolder (root).getChildFile ("Blocked.json");
    // Creating a file inside also creates its parent folders, which makes "Blocked.json" a folder
    // that is not empty.
    blocked.getChildFile ("inside").create();
    EXPECT_EQ (saveUserPreset (root, "Blocked", "", {}, {}, false, 0).getErrorMessage(), "Could not write preset file");
    EXPECT_TRUE (blocked.isDirectory());
    EXPECT_EQ (userPresetsFolder (root).findChildFiles (juce::File::findFiles, false, "*").size(), 1);
}

// juce::File takes a path starting with "/" or "~" as absolute, so such a name must not reach
// getChildFile as it stands. The escape table leaves "~" alone, which is why the path is asked of
// userPresetFile here and not built from the stem as the fixture does.
TEST_F (PresetFolder, NoNameLeadsOutsideItsFolder)
{
    for (const juce::String name : { "..", "../evil", "/etc/evil", "~", "~root", "a\\..\\b", ".", "~/x" })
    {
        SCOPED_TRACE (name.toStdString());
        ASSERT_TRUE (saveUserPreset (root, name, "", {}, {}, false, 0).wasOk());
        EXPECT_EQ (userPresetFile (root, name).getParentDirectory(), userPresetsFolder (root));
        EXPECT_TRUE (userPresetFile (root, name).existsAsFile());
    }
    // Searches the whole temporary home: eight names must give eight files, so no two share a file
    // and no extra one lies elsewhere in it.
    EXPECT_EQ (home.getFolder().findChildFiles (juce::File::findFiles, true, "*").size(), 8);
}

// The expected list shows the sort keys in turn: favourites, then the rank of the category, then
// user presets before factory ones. User leads run from newest to oldest, factory leads by their
// order number. "keys" is a factory preset but still precedes the user leads, because category
// counts first.
TEST_F (PresetFolder, LibraryOrder)
{
    save ("old lead", { "lead" }, false, 0, "2020-01-01T00:00:00.000Z");
    // The capital and the trailing space must not matter: this preset has to sort among the other
    // leads.
    save ("new lead", { "Lead " }, false, 0, "2024-01-01T00:00:00.000Z");
    // Saved before number 1, so that the order of saving cannot produce the expected result by
    // chance.
    save ("factory lead 2", { "lead" }, true, 2);
    save ("factory lead 1", { "lead" }, true, 1);
    save ("keys", { "keys" }, true, 3);
    save ("vocal", { "vocal" });
    save ("untagged");
    auto favourite = save ("fav pad", { "pad" });
    auto json = juce::JSON::parse (favourite);
    json.getDynamicObject()->setProperty ("favorite", true);
    favourite.replaceWithText (juce::JSON::toString (json));
    // A file that does not parse is still listed, under its file name and with default fields.
    userPresetsFolder (root).getChildFile ("broken.json").replaceWithText ("{ not json");

    EXPECT_EQ (libraryNames().joinIntoString ("|"),
               "fav pad|keys|new lead|old lead|factory lead 1|factory lead 2|vocal|untagged|broken");
    const auto entries = scanPresetLibrary (root);
    const auto& broken = entries.getReference (entries.size() - 1);
    EXPECT_FALSE (broken.favorite);
    EXPECT_TRUE (broken.tags.isEmpty());
    EXPECT_EQ (entries.getReference (1).order, 3);
    EXPECT_TRUE (entries.getReference (1).isFactory);
}

// Only the first tag decides: " FX " gives 12 although "keys" after it would give 0. An unknown
// first tag ranks 99, just ahead of 100 for no tags at all.
TEST (PresetCategories, FirstTagRanks)
{
    EXPECT_EQ (presetCategoryRank ({}), 100);
    EXPECT_EQ (presetCategoryRank ({ "keys" }), 0);
    EXPECT_EQ (presetCategoryRank ({ " FX ", "keys" }), 12);
    EXPECT_EQ (presetCategoryRank ({ "vocal", "keys" }), 99);
}

TEST_F (PresetFolder, FavouriteMarksRewriteTheWholeFileThroughATemporaryFile)
{
    const auto file = save ("Marked", { "pad" });
    const auto folder = file.getParentDirectory();
    ASSERT_TRUE (setPresetFileFavorite (file, true));
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));   // every line end is CR LF
    EXPECT_TRUE ((bool) juce::JSON::parse (text)["favorite"]);
    // Marking a favourite must carry the other members over, here the parameter that the fixture
    // saved.
    EXPECT_EQ ((float) (double) juce::JSON::parse (text)["parameters"]["filterCutoff"], 440.0f);
    EXPECT_TRUE (scanPresetLibrary (root)[0].favorite);
    ASSERT_TRUE (setPresetFileFavorite (file, false));
    EXPECT_FALSE ((bool) juce::JSON::parse (file)["favorite"]);
    // Nothing but the file itself is left in the folder (no temporary file).
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*").size(), 1);

    // What is not a preset object is left exactly as it was.
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
    };
    juce::MemoryBlock big;
    // One byte above the limit, filled with zeros; the 11 bytes copied in next make it begin like
    // a preset.
    big.setSize ((size_t) kMaxPresetFileBytes + 1, true);
    big.copyFrom ("{\"name\":\"x\"", 0, 11);
    for (const auto& c : { Case { "array.json", juce::MemoryBlock ("[1,2]", 5) }, Case { "empty.json", {} },
                           Case { "garbage.json", juce::MemoryBlock ("\x01\xff{", 3) }, Case { "big.json", big } })
    {
        SCOPED_TRACE (c.name);
        const auto other = folder.getChildFile (c.name);
        other.replaceWithData (c.bytes.getData(), c.bytes.getSize());
        EXPECT_FALSE (setPresetFileFavorite (other, true));
        juce::MemoryBlock after;
        other.loadFileAsData (after);
        EXPECT_TRUE (after == c.bytes);
    }
    EXPECT_FALSE (setPresetFileFavorite (folder.getChildFile ("missing.json"), true));
    EXPECT_FALSE (folder.getChildFile ("missing.json").exists());
}

// The prompt alone has as many bytes as the limit allows, so the rest of the JSON pushes the file
// over it. The text is otherwise well formed, which leaves its size as the reason for refusal.
TEST_F (PresetFolder, FilesAboveTheSizeLimitAreNotRead)
{
    const auto file = home.getFolder().getChildFile ("huge.json");
    juce::String text = "{\"formatVersion\":2,\"name\":\"Huge\",\"prompt\":\"";
    text << juce::String::repeatedString ("a", (int) kMaxPresetFileBytes) << "\",\"parameters\":{\"filterCutoff\":1}}";
    file.replaceWithText (text);
    juce::String read;
    EXPECT_FALSE (readPresetFileText (file, read));
    EXPECT_TRUE (read.isEmpty());
}

// The prompts contain the text "parameters": with its quotes escaped, so a plain search for that
// key would stop inside a string. The parameters stand last, first or in the middle, once with a
// nested member of the same name and once as a number instead of an object. Fields on either side
// must be read in all of these.
TEST_F (PresetFolder, TheLibraryReadsItsFieldsWhereverTheParametersStand)
{
    const auto folder = userPresetsFolder (root);
    // No preset is saved in this test, so the folder has to be made before files are written into
    // it.
    folder.createDirectory();
    struct Case
    {
        const char* file;
        const char* text;
    };
    const std::vector<Case> cases {
        { "a.json", R"({"name":"A","prompt":"say \"parameters\": yes","favorite":true,"tags":["pad"],"parameters":{"x":1}})" },
        { "b.json", R"({"parameters":{"x":1},"name":"B","favorite":true,"tags":["pad"],"prompt":"say \"parameters\": yes"})" },
        { "c.json", R"({"name":"C","parameters":{"x":{"parameters":2}},"favorite":true,"tags":["pad"],"prompt":"say \"parameters\": yes"})" },
        { "d.json", "{\r\n  \"name\": \"D\",\r\n  \"prompt\": \"say \\\"parameters\\\": yes\",\r\n  \"favorite\": true,\r\n  \"tags\": [\"pad\"],\r\n  \"parameters\": {\r\n    \"x\": 1\r\n  }\r\n}\r\n" },
        { "e.json", R"({"name":"E","prompt":"say \"parameters\": yes","favorite":true,"tags":["pad"],"parameters":5})" },
    };
    for (const auto& c : cases)
        folder.getChildFile (c.file).replaceWithText (c.text);
    const auto entries = scanPresetLibrary (root);
    ASSERT_EQ (entries.size(), 5);
    for (const auto& entry : entries)
    {
        SCOPED_TRACE (entry.file.getFileName().toStdString());
        // File "a.json" holds the name "A" and so on, which lets each entry be checked whatever
        // order the scan returns.
        EXPECT_EQ (entry.name, entry.file.getFileNameWithoutExtension().toUpperCase());
        EXPECT_TRUE (entry.favorite);
        EXPECT_EQ (entry.tags, juce::StringArray ("pad"));
        EXPECT_EQ (entry.prompt, "say \"parameters\": yes");
    }
}
