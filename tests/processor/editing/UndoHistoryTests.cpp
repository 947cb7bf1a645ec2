#include "processor/editing/UndoHistory.h"

#include <gtest/gtest.h>

namespace
{
UndoEntry entry (float cutoff, const juce::String& label = "edit", const juce::String& preset = "Init")
{
    UndoEntry e;
    e.snapshot.values["filterCutoff"] = cutoff;
    e.snapshot.label = label;
    e.presetName = preset;
    return e;
}

float valueOf (const UndoEntry* e)
{
    return e != nullptr ? e->snapshot.values.at ("filterCutoff") : -1.0f;
}

// One bracketed edit of part 0 from one value to another at a time.
struct Undo : ::testing::Test
{
    PartUndoHistories histories;
    PartUndoHistory& part0 = *histories.history (0);

    void edit (float from, float to, const juce::String& label = {}, double nowMs = 0.0, int part = 0)
    {
        histories.begin (part, entry (from, "pre-edit"));
        histories.end (entry (to), label, nowMs);
    }
};
} // namespace

TEST_F (Undo, FirstEditRecordsTheStateBeforeAndAfterThenOneEntryPerEdit)
{
    edit (1.0f, 2.0f);
    EXPECT_EQ (part0.size(), 2);
    EXPECT_EQ (part0.getCursor(), 1);
    edit (2.0f, 3.0f);
    EXPECT_EQ (part0.size(), 3);

    EXPECT_EQ (valueOf (histories.undo (0)), 2.0f);
    EXPECT_EQ (valueOf (histories.undo (0)), 1.0f);
    EXPECT_EQ (histories.undo (0), nullptr);
    EXPECT_EQ (valueOf (histories.redo (0)), 2.0f);

    // A new edit after an undo discards the redo entries.
    edit (2.0f, 7.0f);
    EXPECT_EQ (part0.size(), 3);
    EXPECT_EQ (histories.redo (0), nullptr);
    EXPECT_EQ (valueOf (&part0.at (2)), 7.0f);
}

TEST_F (Undo, AnEditThatChangesNothingAddsNothing)
{
    edit (1.0f, 1.0f);
    EXPECT_EQ (part0.size(), 0);
    // Labels do not count, the preset name does.
    histories.begin (0, entry (1.0f, "pre-edit", "A"));
    histories.end (entry (1.0f, "edit", "B"), {}, 0.0);
    EXPECT_EQ (part0.size(), 2);
}

TEST_F (Undo, LabelledStepsMergeWithinHalfASecondOfTheLastMerge)
{
    struct Step
    {
        double timeMs;
        juce::String label;
        int part;
        int expectedSize;
    };
    // Each step moves the value up by one; the expected history size follows it.
    const Step steps[] = {
        { 0.0, "filterCutoff", 0, 2 },      // first step: pre-edit and edit
        { 300.0, "filterCutoff", 0, 2 },    // merges
        { 600.0, "filterCutoff", 0, 2 },    // 300 ms after the last merge: merges
        { 1200.0, "filterCutoff", 0, 3 },   // 600 ms later: a new entry
        { 1300.0, "filterReso", 0, 4 },     // another control never merges
        { 1400.0, "", 0, 5 },               // empty labels never merge
        { 1450.0, "", 0, 6 },
    };
    float value = 0.0f;
    for (const auto& s : steps)
    {
        edit (value, value + 1.0f, s.label, s.timeMs, s.part);
        value += 1.0f;
        EXPECT_EQ (part0.size(), s.expectedSize) << s.timeMs;
    }
    EXPECT_EQ (valueOf (&part0.at (1)), 3.0f);   // the merged run holds its last value
}

TEST_F (Undo, AMergedRunThatReturnsToItsStartLeavesNoEntryAndStopsMerging)
{
    edit (0.0f, 5.0f);   // history: 0, 5
    edit (5.0f, 6.0f, "knob", 0.0);
    edit (6.0f, 5.0f, "knob", 100.0);
    EXPECT_EQ (part0.size(), 2);
    EXPECT_EQ (valueOf (&part0.at (part0.getCursor())), 5.0f);
    edit (5.0f, 6.0f, "knob", 200.0);   // merging stopped: a new entry
    EXPECT_EQ (part0.size(), 3);
}

TEST_F (Undo, HistoryKeepsTheNewestHundredEntries)
{
    for (int i = 0; i < 120; ++i)
        edit (static_cast<float> (i), static_cast<float> (i + 1));
    EXPECT_EQ (part0.size(), 100);
    EXPECT_EQ (part0.getCursor(), 99);
    EXPECT_EQ (valueOf (&part0.at (99)), 120.0f);
    EXPECT_EQ (valueOf (&part0.at (0)), 21.0f);
}

TEST_F (Undo, EditsStayWithThePartTheyBeganOn)
{
    // The edit ends with the state of the part it began on and is recorded there only.
    edit (1.0f, 2.0f, {}, 0.0, 3);
    EXPECT_EQ (histories.history (3)->size(), 2);
    EXPECT_EQ (part0.size(), 0);
    EXPECT_EQ (histories.history (16), nullptr);
}

TEST_F (Undo, UndoDropsAPendingEditAndClearEmptiesEverything)
{
    edit (1.0f, 2.0f);
    histories.begin (0, entry (2.0f));
    EXPECT_EQ (histories.pendingPart(), 0);
    histories.undo (0);
    EXPECT_EQ (histories.pendingPart(), -1);
    histories.end (entry (9.0f), {}, 0.0);   // nothing pending: ignored
    EXPECT_EQ (part0.size(), 2);

    histories.clear();
    EXPECT_EQ (part0.size(), 0);
    EXPECT_EQ (histories.undo (0), nullptr);
}
