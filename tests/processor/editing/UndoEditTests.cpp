/*
 * Drives undo and redo through the processor itself, from bracketed edits to the parameters,
 * preset name and prompt that come back. beginUndoableEdit takes the state before a change and
 * endUndoableEdit the state after it, and the result lands in the history of the part the edit
 * began on. undoEdit and redoEdit step through the history of the part selected at that moment. A
 * part's first edit stores two entries, before and after, so a history with edits is one longer
 * than their number.
 */
#include "processor/support/ProcessorFixture.h"

namespace
{
struct UndoEdits : ProcessorFixture
{
    double nowMs = 0.0;

    // The clock reads nowMs on each call and stands at zero, so no result here depends on how fast
    // the test runs.
    void SetUp() override { processor.setUndoClock ([this] { return nowMs; }); }

    float value (const juce::String& id, int part = 0) { return processor.getPartParamById (part, id, -1.0f); }

    // Edits whichever part is selected now. The default empty label keeps successive calls from
    // merging, which matters because the fixed clock gives them all the same time.
    void edit (const juce::String& id, float v, const juce::String& label = {})
    {
        processor.beginUndoableEdit();
        processor.setPartParam (processor.getEditedPart(), id, v);
        processor.endUndoableEdit (label);
    }
};
} // namespace

TEST_F (UndoEdits, UndoRestoresEffectKindsValuesAndThePresetName)
{
    processor.setEditedPartPresetName ("Before");
    const float kindBefore = value ("fxSlot1");
    const float kindAfter = kindBefore == 3.0f ? 2.0f : 3.0f;
    processor.setPartParam (0, "fxSlot1P1", 0.25f);
    // Read back instead of assuming 0.25, so the check after the undo compares with what the part
    // held when the edit began.
    const float p1Before = value ("fxSlot1P1");

    processor.beginUndoableEdit();
    processor.setPartParam (0, "fxSlot1", kindAfter);   // the new kind's defaults replace the slot values
    processor.setPartParam (0, "filterCutoff", 1234.0f);
    processor.setEditedPartPresetName ("After");
    processor.endUndoableEdit ({});
    // Three changes inside one bracket make one step: entry 0 is the state before, entry 1 the
    // state after.
    ASSERT_EQ (processor.getUndoHistory (0)->size(), 2);

    EXPECT_TRUE (processor.undoEdit());
    EXPECT_EQ (value ("fxSlot1"), kindBefore);
    EXPECT_FLOAT_EQ (value ("fxSlot1P1"), p1Before);   // written after the kind, so not reset to defaults
    EXPECT_EQ (processor.getPartPresetName (0), "Before");
    EXPECT_FALSE (processor.canUndo());
    EXPECT_TRUE (processor.canRedo());

    EXPECT_TRUE (processor.redoEdit());
    EXPECT_EQ (value ("fxSlot1"), kindAfter);
    EXPECT_NEAR (value ("filterCutoff"), 1234.0f, 0.01f);
    EXPECT_EQ (processor.getPartPresetName (0), "After");
}

TEST_F (UndoEdits, NamingOrPromptingASoundRenamesItsEntrySoUndoAndRedoRestoreBoth)
{
    processor.setEditedPartPresetName ("First");   // an empty history: only the slots change
    processor.setPartPrompt (0, "first prompt");
    ASSERT_EQ (processor.getUndoHistory (0)->size(), 0);
    EXPECT_EQ (processor.getPartPresetName (0), "First");

    edit ("filterCutoff", 1234.0f);
    processor.setEditedPartPresetName ("Second");
    processor.setPartPrompt (0, "second prompt");
    processor.setPartPresetName (3, "Elsewhere");   // another part's history is not this one's
    // The edit stored entry 0 with the first name and prompt, and entry 1 after it. The naming and
    // prompting calls then changed entry 1 in place, so the size stays 2.
    ASSERT_EQ (processor.getUndoHistory (0)->size(), 2);

    struct Step
    {
        const char* name;
        bool redo;
        const char* presetName;
        const char* prompt;
    };
    const Step steps[] = {
        { "undo", false, "First", "first prompt" },
        { "redo", true, "Second", "second prompt" },
        { "undo again", false, "First", "first prompt" },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        const int revision = processor.getPromptRevision();
        ASSERT_TRUE (step.redo ? processor.redoEdit() : processor.undoEdit());
        EXPECT_EQ (processor.getPartPresetName (0), step.presetName);
        EXPECT_EQ (processor.getLastPromptSlots().get (0), step.prompt);
        EXPECT_EQ (processor.getPromptRevision(), revision + 1) << "the prompt panel follows";
    }

    // A step between two entries of one prompt leaves the prompt revision alone, so a prompt the
    // user typed into the panel is not replaced by an undo of a knob turn.
    ASSERT_TRUE (processor.redoEdit());
    // The loop ended on entry 0 and the redo moved to entry 1, so this edit adds entry 2 with the
    // same prompt as entry 1.
    edit ("filterCutoff", 2345.0f);
    const int revision = processor.getPromptRevision();
    ASSERT_TRUE (processor.undoEdit());
    EXPECT_EQ (processor.getPromptRevision(), revision);
    EXPECT_EQ (processor.getLastPromptSlots().get (0), "second prompt");
}

TEST_F (UndoEdits, AnEditIsRecordedOnThePartItBeganOn)
{
    processor.beginUndoableEdit();
    processor.setPartParam (0, "filterCutoff", 777.0f);
    processor.selectEditedPart (4);
    processor.endUndoableEdit ({});
    EXPECT_EQ (processor.getUndoHistory (0)->size(), 2);
    EXPECT_EQ (processor.getUndoHistory (4)->size(), 0);
    EXPECT_FALSE (processor.undoEdit());   // part 4 has nothing to undo
}

TEST_F (UndoEdits, HistoriesAreKeptPerPartAndClearedTogether)
{
    edit ("filterCutoff", 500.0f);
    processor.selectEditedPart (1);
    edit ("filterCutoff", 600.0f);
    edit ("filterCutoff", 700.0f);
    EXPECT_EQ (processor.getUndoHistory (0)->size(), 2);
    EXPECT_EQ (processor.getUndoHistory (1)->size(), 3);
    // Part 1 is still selected, so this goes from 700 back to 600 and leaves part 0 at 500.
    EXPECT_TRUE (processor.undoEdit());
    EXPECT_NEAR (value ("filterCutoff", 1), 600.0f, 0.01f);
    EXPECT_NEAR (value ("filterCutoff", 0), 500.0f, 0.01f);

    processor.clearUndoHistory();
    EXPECT_FALSE (processor.undoEdit());
    EXPECT_EQ (processor.getUndoHistory (0)->size(), 0);
}

TEST_F (UndoEdits, CapturedSnapshotsHoldEveryPerPartValue)
{
    const auto snapshot = processor.captureEditSnapshot ("label");
    EXPECT_EQ (snapshot.values.size(), processor.getPatchParamDefinitions().size());
    EXPECT_EQ (snapshot.label, "label");
    EXPECT_NE (snapshot.values.find ("fxSlot8P12"), snapshot.values.end());
}
