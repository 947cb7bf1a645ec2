/*
 * Drives the step bar editor and the FM diagram view with synthetic mouse, wheel and key events.
 * The bars read and write their steps through callbacks into a small store, and the tests then
 * check the stored values, the logged edit brackets and the undo count. A drag must arrive as one
 * begin and end pair, while key nudges end through a callback of their own. The last test draws
 * both views to image files and checks only that they were written.
 */
#include "ui/sounddesign/graphs/FmAlgoView.h"
#include "ui/sounddesign/graphs/StepBarsView.h"

#include "ui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using OX4Test::leftButton;
using OX4Test::mouseEvent;

namespace
{
// Eight stored steps behind a logging source; nudges of one step within the merge window count
// as one undo entry, as the processor does with a nudge's label.
struct StepStore
{
    // Tests rely on these start values: step 0 is already at the upper limit, so nudging it up
    // must change nothing.
    float steps[8] = { 1.0f, 0.5f, 0.0f, -0.5f, -1.0f, -0.5f, 0.0f, 0.5f };
    std::vector<juce::String> log;
    // Each ended edit, reset and accepted text adds one; a nudge adds one only when its label
    // differs from the last.
    int undoEntries = 0;
    juce::String lastNudgeLabel;

    // The callbacks capture this store's address, so it must stay in place and outlive the view
    // that holds them. Indices are not checked and must lie in 0 to 7.
    StepBarsSource source()
    {
        StepBarsSource s;
        s.getValue = [this] (int i) { return steps[i]; };
        s.setValue = [this] (int i, float v) { steps[i] = juce::jlimit (-1.0f, 1.0f, v); };
        s.beginEdit = [this] { log.push_back ("begin"); };
        s.endEdit = [this] { log.push_back ("end"); ++undoEntries; };
        s.endNudge = [this] (int i) {
            const juce::String label = "lfoStep" + juce::String (i + 1);
            log.push_back ("nudge " + label);
            // Repeated nudges of step 1 all carry lfoStep2 and make one entry. No time is measured
            // here; the label alone decides.
            if (label != lastNudgeLabel)
                ++undoEntries;
            lastNudgeLabel = label;
        };
        s.valueText = [] (int, float v) { return juce::String (v, 2); };
        s.helpText = [] (int i) { return "Step " + juce::String (i + 1) + " help"; };
        s.parseText = [this] (int i, const juce::String& oldText, const juce::String& newText) {
            // False means nothing was committed: blank text, or the old text apart from outer
            // spaces, adds no undo entry.
            if (newText.trim().isEmpty() || newText.trim() == oldText.trim())
                return false;
            steps[i] = juce::jlimit (-1.0f, 1.0f, newText.getFloatValue());
            ++undoEntries;
            return true;
        };
        s.resetStep = [this] (int i) { steps[i] = 0.0f; ++undoEntries; };
        s.undo = [this] { log.push_back ("undo"); };
        return s;
    }
};

struct BarsRig
{
    StepStore store;
    // Declared after the store, because it is built from the store's callbacks and must be
    // destroyed first.
    OX4StepBars::View view { store.source() };
    BarsRig() { view.setBounds (0, 0, 160, 112); }   // columns of 20, values +1 at y 6, -1 at y 106
};
} // namespace

TEST (StepBarsView, ReadsTheStepsAndRefreshesOnlyOnChange)
{
    BarsRig rig;
    EXPECT_FLOAT_EQ (rig.view.getCachedValue (3), -0.5f);
    // The view keeps its own copy of the steps, and refresh returns whether the store differed
    // from it.
    EXPECT_FALSE (rig.view.refresh());
    rig.store.steps[3] = 0.25f;
    EXPECT_TRUE (rig.view.refresh());
    EXPECT_FLOAT_EQ (rig.view.getCachedValue (3), 0.25f);
}

TEST (StepBarsView, ClicksSetTheStepUnderThePointer)
{
    BarsRig rig;
    rig.view.mouseDown (mouseEvent (rig.view, { 50.0f, 56.0f }, leftButton()));   // centre line of step 2
    rig.view.mouseUp (mouseEvent (rig.view, { 50.0f, 56.0f }, {}));
    EXPECT_FLOAT_EQ (rig.store.steps[2], 0.0f);
    rig.view.mouseDown (mouseEvent (rig.view, { 70.0f, 6.0f }, leftButton()));
    rig.view.mouseUp (mouseEvent (rig.view, { 70.0f, 6.0f }, {}));
    EXPECT_FLOAT_EQ (rig.store.steps[3], 1.0f);
    EXPECT_EQ (rig.view.getSelectedStep(), 3);
}

TEST (StepBarsView, AFastDragFillsTheSkippedStepsAsOneEdit)
{
    BarsRig rig;
    rig.view.mouseDown (mouseEvent (rig.view, { 10.0f, 56.0f }, leftButton()));   // step 0 to 0
    // The pointer jumps from column 0 to column 4 in one event, so the view must fill columns 1 to
    // 3 itself. The line rises by 1 over 80 pixels: at x 30, the centre of column 1, it is at 20 /
    // 80 = 0.25.
    rig.view.mouseDrag (mouseEvent (rig.view, { 90.0f, 6.0f }, leftButton(), 1, true));
    rig.view.mouseUp (mouseEvent (rig.view, { 90.0f, 6.0f }, {}));
    EXPECT_FLOAT_EQ (rig.store.steps[0], 0.0f);
    EXPECT_FLOAT_EQ (rig.store.steps[4], 1.0f);
    EXPECT_FLOAT_EQ (rig.store.steps[1], 0.25f);   // the line at each skipped column's centre
    EXPECT_FLOAT_EQ (rig.store.steps[2], 0.5f);
    EXPECT_FLOAT_EQ (rig.store.steps[3], 0.75f);
    EXPECT_EQ (rig.store.log, (std::vector<juce::String> { "begin", "end" }));
}

TEST (StepBarsView, KeysAndWheelNudgeAndMerge)
{
    BarsRig rig;
    rig.view.keyPressed (juce::KeyPress (juce::KeyPress::upKey));   // step 0 is at 1: nothing
    EXPECT_TRUE (rig.store.log.empty());
    // Selects step 1, which three nudges of 0.05 then take from 0.5 to 0.35; with shift a nudge is
    // 0.01.
    rig.view.keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    for (int i = 0; i < 3; ++i)
        rig.view.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_FLOAT_EQ (rig.store.steps[1], 0.35f);
    EXPECT_EQ (rig.store.undoEntries, 1);
    rig.view.keyPressed (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_FLOAT_EQ (rig.store.steps[1], 0.36f);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    // The wheel acts on the step under the pointer, here column 2, although step 1 was selected. A
    // delta of 1 adds 0.02, or 0.005 with shift.
    rig.view.mouseWheelMove (mouseEvent (rig.view, { 50.0f, 50.0f }, {}), wheel);
    EXPECT_FLOAT_EQ (rig.store.steps[2], 0.02f);
    rig.view.mouseWheelMove (mouseEvent (rig.view, { 50.0f, 50.0f }, juce::ModifierKeys::shiftModifier), wheel);
    EXPECT_FLOAT_EQ (rig.store.steps[2], 0.025f);
    rig.view.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));
    EXPECT_FLOAT_EQ (rig.store.steps[2], 0.0f);
    // An unused key must return false so that the framework can offer it to other components.
    EXPECT_FALSE (rig.view.keyPressed (juce::KeyPress ('z')));
}

TEST (StepBarsView, DoubleClickOpensTheEditorOnTheValueBeforeTheClick)
{
    BarsRig rig;
    rig.view.mouseDown (mouseEvent (rig.view, { 30.0f, 6.0f }, leftButton()));
    rig.view.mouseUp (mouseEvent (rig.view, { 30.0f, 6.0f }, {}));
    // The first click has already set step 1 to 1, so the double click must ask for an undo. The
    // store only logs that request and keeps the 1.
    rig.view.mouseDoubleClick (mouseEvent (rig.view, { 30.0f, 6.0f }, leftButton(), 2));
    EXPECT_EQ (rig.store.log.back(), "undo");
    ASSERT_NE (rig.view.getValueEditor(), nullptr);
    rig.view.getValueEditor()->setText ("-0.4");
    rig.view.closeValueEditor (true);
    EXPECT_FLOAT_EQ (rig.store.steps[1], -0.4f);
    EXPECT_EQ (rig.view.getValueEditor(), nullptr);
    const int before = rig.store.undoEntries;
    rig.view.openValueEditor (1);
    rig.view.closeValueEditor (true);   // unchanged text commits nothing
    EXPECT_EQ (rig.store.undoEntries, before);
}

TEST (StepBarsView, AccessibilityExposesASliderWithTheSelectedStep)
{
    BarsRig rig;
    // The framework builds no handler without a platform backend, so the view's own is used.
    const auto handler = rig.view.createAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::slider);
    EXPECT_EQ (handler->getTitle(), "LFO Steps");
    auto* value = handler->getValueInterface();
    ASSERT_NE (value, nullptr);
    EXPECT_FALSE (value->isReadOnly());
    EXPECT_DOUBLE_EQ (value->getCurrentValue(), 1.0);
    EXPECT_EQ (value->getCurrentValueAsString(), "Step 1: 1.00");
    const auto range = value->getRange();
    EXPECT_DOUBLE_EQ (range.getMinimumValue(), -1.0);
    EXPECT_DOUBLE_EQ (range.getMaximumValue(), 1.0);
    // This is 0.01 as a float widened to double; the double 0.01 would not compare equal.
    EXPECT_DOUBLE_EQ (range.getInterval(), 0.009999999776482582);
    // Selecting a step logs nothing, so both begin and end pairs below come from the two value
    // changes.
    rig.view.keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    // The value snaps to the 0.01 interval, so 0.333 is stored as 0.33.
    value->setValue (0.333);
    EXPECT_FLOAT_EQ (rig.store.steps[1], 0.33f);
    value->setValueAsString ("-0.5");
    EXPECT_FLOAT_EQ (rig.store.steps[1], -0.5f);
    EXPECT_EQ (rig.store.log, (std::vector<juce::String> { "begin", "end", "begin", "end" }));
}

TEST (FmAlgoView, RebuildsAndRepaintsOnlyOnChange)
{
    OX4FmAlgo::View view;
    view.setBounds (0, 0, 300, 120);   // the first layout is built here
    EXPECT_FALSE (view.rebuildLayout());
    view.feedback = 0.5f;
    EXPECT_TRUE (view.rebuildLayout());
    EXPECT_FALSE (view.rebuildLayout());
    view.algorithm = 9;
    EXPECT_TRUE (view.rebuildLayout());
    // A requested 9 is laid out as 7, so the layout does not simply echo the field.
    EXPECT_EQ (view.getLayout().algorithm, 7);
}

// The step editor and the FM diagrams drawn to PNG files (OX4_GRAPH_DIR, else ox4-graphs).
TEST (StepBarsAndFmPictures, DrawnAtBothScales)
{
    auto folder = juce::SystemStats::getEnvironmentVariable ("OX4_GRAPH_DIR", {});
    const auto dir = folder.isNotEmpty() ? juce::File (folder) : juce::File::getCurrentWorkingDirectory().getChildFile ("ox4-graphs");
    ASSERT_TRUE (dir.createDirectory());
    BarsRig rig;
    rig.view.setBounds (0, 0, 292, 104);
    rig.view.mouseMove (mouseEvent (rig.view, { 100.0f, 50.0f }, {}));
    std::vector<std::pair<juce::String, juce::Component*>> shots { { "step-bars", &rig.view } };
    std::vector<std::unique_ptr<OX4FmAlgo::View>> views;
    for (const int algorithm : { 0, 2, 4, 6 })
    {
        auto view = std::make_unique<OX4FmAlgo::View>();
        view->algorithm = algorithm;
        view->operatorLevels = { 1.0f, 0.8f, 0.6f, 0.4f, 0.2f, 0.0f };
        view->feedback = 0.7f;
        view->setBounds (0, 0, 300, 120);
        // The raw pointer is taken before the move empties view. It stays valid as the vector
        // grows, since only the owning pointers move, not the views.
        shots.push_back ({ "fm-algorithm-" + juce::String (algorithm + 1), view.get() });
        views.push_back (std::move (view));
    }
    // Scale 2 gives the suffix 200, so algorithm 2 is written as fm-algorithm-3-200.png.
    for (auto& [name, component] : shots)
        for (const float scale : { 1.0f, 2.0f })
            EXPECT_TRUE (OX4Test::writePng (OX4Test::renderComponent (*component, scale),
                                            dir.getChildFile (name + "-" + juce::String (juce::roundToInt (scale * 100)) + ".png")));
}
