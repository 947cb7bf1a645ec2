// Reading preset files without applying them: what the reader takes from a file, for a table of
// damaged, odd and hostile files (this program also runs under AddressSanitizer).

#include "common/TemporaryHome.h"
#include "processor/persistence/PresetFiles.h"
#include "ui/editor/presets/PresetFileReader.h"

#include <gtest/gtest.h>

// Each row is written to a file of its own, read back, and checked for acceptance, number of
// values and log detail. Every refused row expects zero values, even where its text holds
// parameters, so a refusal must not hand a half-filled snapshot to the caller.
TEST (PresetFileData, ReadingTable)
{
    TemporaryHome home;
    const auto folder = home.getFolder();
    // 200000 nested arrays take only 400000 bytes, well below the 4 MB limit, so the size check
    // cannot catch them. The parser itself has to refuse the depth, since recursing once per
    // bracket could exhaust the stack.
    juce::String deep = juce::String::repeatedString ("[", 200000) + juce::String::repeatedString ("]", 200000);
    // The same nesting sits behind a valid root and version, so a check of the outermost value
    // alone would not find it.
    juce::String deepInside = R"({"formatVersion":2,"parameters":{"filterCutoff":)" + deep + "}}";
    juce::String huge = R"({"formatVersion":2,"parameters":{"filterCutoff":1},"prompt":")";
    // The padding alone reaches the limit and the JSON around it takes the file past it. The text
    // is otherwise well formed, which leaves size as the reason for refusal.
    huge << juce::String::repeatedString ("x", (int) kMaxPresetFileBytes) << "\"}";
    struct Case
    {
        const char* file;
        juce::String text;
        bool ok;
        int values;
        const char* logDetail;
    };
    const std::vector<Case> cases {
        { "plain.json", R"({"formatVersion":2,"name":"P","parameters":{"a":1,"b":"2.5","c":true,"d":null,"e":[1]}})", true, 5, "" },
        { "empty.json", "", false, 0, "" },
        { "garbage.json", juce::String::fromUTF8 ("\xff\xfe\x00\x01{"), false, 0, "" },
        { "array.json", "[{\"parameters\":{\"a\":1}}]", false, 0, "" },
        { "truncated.json", R"({"formatVersion":2,"parameters":{"a":1,)", false, 0, "" },
        { "deep.json", deep, false, 0, "" },
        { "deepinside.json", deepInside, false, 0, "" },
        { "v3.json", R"({"formatVersion":3,"parameters":{"a":1}})", false, 0, "v3.json: formatVersion 3 is newer than this build (2)" },
        { "vtext.json", R"({"formatVersion":"x","parameters":{"a":1}})", false, 0,
          "vtext.json: formatVersion 0 is not a version this plugin ever wrote" },
        { "huge.json", huge, false, 0, "huge.json: the file is larger than 4 MB" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        const auto file = folder.getChildFile (c.file);
        file.replaceWithText (c.text);
        const auto data = readPresetFileData (file);
        EXPECT_EQ (data.ok, c.ok);
        EXPECT_EQ ((int) data.snapshot.values.size(), c.values);
        EXPECT_EQ (data.logDetail, c.logDetail);
    }
    // This reuses the file the loop left behind. Null and the array count among its five values
    // and read as 0 instead of being dropped; at() throws if a key is missing.
    const auto plain = readPresetFileData (folder.getChildFile ("plain.json"));
    EXPECT_EQ (plain.snapshot.values.at ("b"), 2.5f);
    EXPECT_EQ (plain.snapshot.values.at ("c"), 1.0f);
    EXPECT_EQ (plain.snapshot.values.at ("d"), 0.0f);
    EXPECT_EQ (plain.snapshot.values.at ("e"), 0.0f);
}

// Fractions are cut towards zero, so 2.9 is 2 and -0.5 is 0, and whatever holds no number gives 0.
// The 1.0e30 row demands a cap, because converting a double beyond the range of int is undefined
// in C++.
TEST (PresetFormatVersion, ConversionTable)
{
    EXPECT_EQ (presetFormatVersionOf (juce::var (2.9)), 2);
    EXPECT_EQ (presetFormatVersionOf (juce::var (-0.5)), 0);
    EXPECT_EQ (presetFormatVersionOf (juce::var ("2")), 2);
    EXPECT_EQ (presetFormatVersionOf (juce::var ("two")), 0);
    EXPECT_EQ (presetFormatVersionOf (juce::var (true)), 1);
    EXPECT_EQ (presetFormatVersionOf (juce::var (false)), 0);
    EXPECT_EQ (presetFormatVersionOf (juce::var()), 0);
    EXPECT_EQ (presetFormatVersionOf (juce::var (1.0e30)), 1000000000);
}

// Text already read gives what reading the file gives; the name is read for every JSON object,
// also for one refused by its version, because an import names its target by it.
TEST (PresetFileData, TextAlreadyReadGivesWhatTheFileGives)
{
    TemporaryHome home;
    // The %20 matters: rows without a name member expect the decoded file name without its
    // extension.
    const auto file = home.getFolder().getChildFile ("Soft%20Pad.json");
    struct Case
    {
        juce::String text;
        const char* name;
    };
    const std::vector<Case> cases {
        { R"({"formatVersion":1,"parameters":{"ksDamping":0.25,"a":"2"}})", "Soft Pad" },
        { R"({"formatVersion":3,"name":"Newer","parameters":{"a":1}})", "Newer" },
        { R"({"formatVersion":0,"parameters":{"a":1}})", "Soft Pad" },
        { "[1]", "" },
        { "", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text.toStdString());
        file.replaceWithText (c.text);
        const auto read = readPresetFileData (file);
        // The file passed here supplies only the fallback name; the content comes from the text.
        const auto fromText = presetFileDataFromText (c.text, file);
        EXPECT_EQ (fromText.name, c.name);
        EXPECT_EQ (read.name, fromText.name);
        EXPECT_EQ (read.ok, fromText.ok);
        EXPECT_EQ (read.logDetail, fromText.logDetail);
        EXPECT_EQ (read.snapshot.values, fromText.snapshot.values);
    }
}
