// Reading a preset file into the edited part: the version checks and the version-1 migration,
// the banner and the log line of every refused file, and what a load changes.

#include "processor/persistence/PresetFiles.h"
#include "ui/editor/presets/PresetActions.h"
#include "ui/editor/presets/PresetFileReader.h"
#include "ui/support/ProcessorRig.h"

#include "common/SpecialFiles.h"

namespace
{
// The fixture records what PresetActions reports, so a test can compare whole lists of banners and
// patch names. The base class supplies the processor and the temporary home, which exist before
// the members here are initialised from them.
struct PresetReader : ProcessorRig
{
    LogCapture log;
    PresetActions actions { processor };
    juce::StringArray banners;
    juce::StringArray names;
    juce::File folder = home.getFolder().getChildFile ("files");

    void SetUp() override
    {
        // GoogleTest calls only the most derived SetUp, so the base version has to be called
        // explicitly, and first.
        ProcessorRig::SetUp();
        folder.createDirectory();
        // The kind and duration are checked inside the callback, so they hold for every banner in
        // every test of this fixture, not just where a test looks at the texts.
        actions.onBanner = [this] (int kind, const juce::String& text, int ms)
        {
            EXPECT_EQ (kind, 3);
            EXPECT_EQ (ms, 7000);
            banners.add (text);
        };
        actions.onPatchName = [this] (const juce::String& name) { names.add (name); };
    }

    // An existing file of the same name is overwritten, which lets the table loops reuse one name
    // for all their rows.
    juce::File write (const juce::String& fileName, const juce::String& text)
    {
        const auto file = folder.getChildFile (fileName);
        file.replaceWithText (text);
        return file;
    }

    // The log accumulates over a whole test and may hold lines from elsewhere. Callers therefore
    // compare the filtered count before and after, or look at the last line.
    juce::StringArray logLines() const
    {
        juce::StringArray lines;
        for (const auto& line : log.lines())
            if (line.startsWith ("OX4 preset file"))
                lines.add (line);
        return lines;
    }
};
} // namespace

// All rows run against one processor without a reset, and the name, cutoff and history length are
// compared with the values taken at the start. A refused file that changed any of them would also
// be noticed in the rows after it.
TEST_F (PresetReader, RefusedFilesShowTheirBannerAndLogLineAndChangeNothing)
{
    processor.setEditedPartPresetName ("Before");
    const float cutoff = value ("filterCutoff");
    // Taken after the part was renamed, so the renaming itself cannot count as a change.
    const int history = historySize();
    juce::String huge = R"({"formatVersion":2,"parameters":{"filterCutoff":300},"prompt":")";
    huge << juce::String::repeatedString ("x", (int) kMaxPresetFileBytes) << "\"}";

    struct Case
    {
        const char* fileName;
        juce::String text;
        const char* banner;
        const char* logLine;   // empty: nothing logged
    };
    // A version of null or [2] converts to 0 and is refused with a log line, whereas a file
    // without the member loads as version 1. Missing, empty or list parameters count as corrupt,
    // but a well-formed file with only unknown parameter ids gets the no-sound banner. Only
    // version and size refusals are logged in this table.
    const std::vector<Case> cases {
        { "v3.json", R"({"formatVersion":3,"parameters":{"filterCutoff":300}})", kPresetCorruptText,
          "OX4 preset file not opened: v3.json: formatVersion 3 is newer than this build (2)" },
        { "v0.json", R"({"formatVersion":0,"parameters":{"filterCutoff":300}})", kPresetCorruptText,
          "OX4 preset file not opened: v0.json: formatVersion 0 is not a version this plugin ever wrote" },
        { "vnull.json", R"({"formatVersion":null,"parameters":{"filterCutoff":300}})", kPresetCorruptText,
          "OX4 preset file not opened: vnull.json: formatVersion 0 is not a version this plugin ever wrote" },
        { "varray.json", R"({"formatVersion":[2],"parameters":{"filterCutoff":300}})", kPresetCorruptText,
          "OX4 preset file not opened: varray.json: formatVersion 0 is not a version this plugin ever wrote" },
        { "array.json", "[1,2,3]", kPresetCorruptText, "" },
        { "empty.json", "", kPresetCorruptText, "" },
        { "garbage.json", juce::String::fromUTF8 ("\x01\x02\xc3\xbf{{"), kPresetCorruptText, "" },
        { "noparams.json", R"({"formatVersion":2,"name":"x"})", kPresetCorruptText, "" },
        { "emptyparams.json", R"({"formatVersion":2,"parameters":{}})", kPresetCorruptText, "" },
        { "listparams.json", R"({"formatVersion":2,"parameters":[1]})", kPresetCorruptText, "" },
        { "foreign.json", R"({"formatVersion":2,"name":"Foreign","parameters":{"notAParameter":1,"other":2}})",
          kPresetNoSoundText, "" },
        { "huge.json", huge, kPresetCorruptText, "OX4 preset file not opened: huge.json: the file is larger than 4 MB" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        banners.clear();
        const int logBefore = logLines().size();
        EXPECT_FALSE (actions.readPresetFile (write (c.fileName, c.text)));
        // Comparing the whole list demands exactly one banner, so a second one or none fails too.
        EXPECT_EQ (banners, juce::StringArray (c.banner));
        const auto lines = logLines();
        // When a line is expected, it names the row's own file, so one left by an earlier row
        // cannot match. With an empty log, juce::StringArray returns an empty string for the index
        // -1, and the comparison fails without a crash.
        if (juce::String (c.logLine).isEmpty())
            EXPECT_EQ (lines.size(), logBefore);
        else
            EXPECT_EQ (lines[lines.size() - 1], c.logLine);
        EXPECT_EQ (value ("filterCutoff"), cutoff);
        EXPECT_EQ (historySize(), history);
        EXPECT_EQ (processor.getPartPresetName (0), "Before");
        EXPECT_TRUE (names.isEmpty());
        EXPECT_TRUE (actions.getTrackedFile() == juce::File());
    }
    // A default File, a folder and a path that does not exist are refused with the same banner as
    // damaged content.
    for (const auto& missing : { juce::File(), folder, folder.getChildFile ("missing.json") })
    {
        banners.clear();
        EXPECT_FALSE (actions.readPresetFile (missing));
        EXPECT_EQ (banners, juce::StringArray (kPresetCorruptText));
    }
}

TEST_F (PresetReader, WhatIsNoRegularFileIsRefusedUnread)
{
    processor.setEditedPartPresetName ("Before");
    const float cutoff = value ("filterCutoff");
    const auto file = folder.getChildFile ("x.json");
    OX4Test::checkEachSpecialFile (file, [&] (OX4Test::SpecialFile kind)
    {
        banners.clear();
        // The count is taken anew for each kind, because lines logged for earlier kinds stay in
        // the capture.
        const int logBefore = logLines().size();

        EXPECT_FALSE (actions.readPresetFile (file));
        EXPECT_EQ (banners, juce::StringArray (kPresetCorruptText));
        const auto lines = logLines();
        if (kind == OX4Test::SpecialFile::folder)
            EXPECT_EQ (lines.size(), logBefore) << "a folder is no file: nothing logged";
        else
            EXPECT_EQ (lines[lines.size() - 1], "OX4 preset file not opened: x.json: it is not a regular file, or it cannot be read");
        EXPECT_EQ (value ("filterCutoff"), cutoff);
        EXPECT_EQ (processor.getPartPresetName (0), "Before");
    });
}

TEST_F (PresetReader, VersionsAndTheStringDampingMigration)
{
    struct Case
    {
        juce::String version;   // the "formatVersion" member as written, empty for none
        juce::String damping;   // the "ksDamping" value as written
        float loaded;
    };
    // In version 1 a numeric damping d loads as 1 - d, held within 0 to 1: 0.25 gives 0.75, 1.4
    // would give -0.4 and becomes 0, and -0.5 would give 1.5 and becomes 1. Damping written as a
    // string is not inverted, so "0.3" stays 0.3. No version, true and 1.7 all count as 1; 2.9 and
    // "2" count as 2 and leave the value alone.
    const std::vector<Case> cases {
        { "", "0.25", 0.75f },  { "1", "0.25", 0.75f }, { "true", "0.25", 0.75f }, { "1", "1.4", 0.0f },
        { "1", "-0.5", 1.0f },  { "1", "\"0.3\"", 0.3f }, { "2", "0.25", 0.25f }, { "2.9", "0.25", 0.25f },
        { "\"2\"", "0.25", 0.25f }, { "1.7", "0.4", 0.6f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((c.version + " / " + c.damping).toStdString());
        banners.clear();
        // The JSON is put together by hand so that both values go in exactly as written, quotes
        // included, and an empty version leaves the member out altogether.
        juce::String text = "{";
        if (c.version.isNotEmpty())
            text << "\"formatVersion\":" << c.version << ",";
        text << "\"name\":\"Str\",\"parameters\":{\"engine\":2,\"ksDamping\":" << c.damping << "}}";
        const auto file = write ("v.json", text);
        ASSERT_TRUE (actions.readPresetFile (file));
        EXPECT_TRUE (banners.isEmpty());
        // A tolerance is needed because the inversion and the float conversion can round.
        EXPECT_NEAR (value ("ksDamping"), c.loaded, 1.0e-6f);
        EXPECT_EQ (file.loadFileAsString(), text);   // the migration is made in memory only
    }
}

TEST_F (PresetReader, ALoadNamesThePatchTracksTheFileAndRecordsUndo)
{
    // The file has no name member, one parameter given twice as text, and one unknown id. The
    // unknown id does not stop the load as long as others are known.
    const auto file = write ("Glass%20Bell.json", R"({"formatVersion":2,"prompt":"glassy","favorite":true,"tags":["bell",3],
        "parameters":{"filterCutoff":"1234","engine":true,"filterCutoff":"2345","unknown":5}})");
    // Reading alone comes first, so the parsed data is checked apart from what the load then does
    // to the processor.
    const auto data = readPresetFileData (file);
    EXPECT_TRUE (data.ok);
    EXPECT_EQ (data.name, "Glass Bell");   // from the file name
    EXPECT_TRUE (data.favorite);
    EXPECT_EQ (data.tags, juce::StringArray ({ "bell", "3" }));   // a number tag is its text
    EXPECT_EQ (data.snapshot.label, "Glass Bell");
    EXPECT_EQ (data.snapshot.values.at ("filterCutoff"), 2345.0f);   // the later duplicate wins
    EXPECT_EQ (data.snapshot.values.at ("engine"), 1.0f);

    int undoUpdates = 0;
    actions.onUndoStateChanged = [&] { ++undoUpdates; };
    const int before = historySize();
    ASSERT_TRUE (actions.readPresetFile (file));
    EXPECT_EQ (value ("filterCutoff"), 2345.0f);
    EXPECT_EQ (processor.getPartPresetName (0), "Glass Bell");
    EXPECT_EQ (processor.getLastPromptSlots().get (0), "glassy");
    EXPECT_EQ (names, juce::StringArray ("Glass Bell"));
    EXPECT_EQ (actions.getTrackedFile(), file);
    EXPECT_EQ (actions.getTrackedName(), "Glass Bell");
    EXPECT_EQ (undoUpdates, 1);
    // The second load brings identical values and still has to add to the history, so a load must
    // not be skipped for changing nothing.
    ASSERT_TRUE (actions.readPresetFile (file));
    EXPECT_GT (historySize(), before + 1);   // each load is an entry of its own
    EXPECT_TRUE (processor.canUndo());

    // A present, empty name is an empty name.
    ASSERT_TRUE (actions.readPresetFile (write ("Named.json", R"({"name":"","parameters":{"filterCutoff":500}})")));
    // Only a missing name member falls back to the file name; here that would have given "Named".
    EXPECT_EQ (processor.getPartPresetName (0), "");
}

// The prompt and the tags of a file are the texts of strings, numbers and bools; null, objects and
// arrays have none and are left out.
TEST_F (PresetReader, PromptAndTagsOfOtherTypesAreReadAsTheirText)
{
    struct Case
    {
        const char* value;
        const char* prompt;
        juce::StringArray tags;
    };
    // Each value goes unquoted into both the prompt and the tag list. A value without text drops
    // out by itself: "bell" stays and the file is still accepted.
    const Case rows[] = {
        { "808", "808", { "bell", "808" } },
        { "-2.5", "-2.5", { "bell", "-2.5" } },
        { "true", "true", { "bell", "true" } },
        { "false", "false", { "bell", "false" } },
        { "null", "", { "bell" } },
        { R"({"a":1})", "", { "bell" } },
        { "[7]", "", { "bell" } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.value);
        // This local hides the fixture's value() function, so parameters cannot be read through it
        // inside the loop.
        const juce::String value (row.value);
        const auto file = write ("Kinds.json", R"({"formatVersion":2,"prompt":)" + value + R"(,"tags":["bell",)" + value
                                                   + R"(],"parameters":{"filterCutoff":500}})");
        const auto data = readPresetFileData (file);
        ASSERT_TRUE (data.ok);
        EXPECT_EQ (data.prompt, row.prompt);
        EXPECT_EQ (data.tags, row.tags);
        ASSERT_TRUE (actions.readPresetFile (file));
        // The null row follows one that stored "false", so a file without a usable prompt must
        // clear the slot and not keep the previous text.
        EXPECT_EQ (processor.getLastPromptSlots().get (0), row.prompt);
    }
}
