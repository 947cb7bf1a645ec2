/*
 * Checks how gestures on a parameter's control turn into undo entries: a drag, a run of wheel
 * steps or a typed value each makes one. The fixture sends hand-made mouse events to a real
 * control bound to a processor, then compares the parameter, the slider and the length of the
 * part's history. A drag belongs to the part it began on and has to go through press, drag and
 * release in that order, since the entry spans the whole gesture. Wheel steps are merged by time,
 * which the tests set through nowMs. The orphan test uses the edit gate on a bare slider, where
 * properties on the slider carry a drag from one gate to the next.
 */
#include "ui/foundation/ComponentKeys.h"
#include "ui/foundation/ParamControl.h"
#include "ui/foundation/SliderEditGate.h"

#include "ui/support/GuiTestSupport.h"
#include "ui/support/ProcessorRig.h"

#include <gtest/gtest.h>

using OX4Test::leftButton;
using OX4Test::mouseEvent;
using OX4Test::rightButton;

namespace
{
// A knob of the edited part, driven by mouse events the way the framework delivers them: to the
// slider and to the control listening to it.
struct KnobFixture : ProcessorRig
{
    std::unique_ptr<ParamControl> control;
    // Points into the control and is not owned, so it is valid only as long as that control lives.
    PatchSlider* slider = nullptr;

    void SetUp() override
    {
        // Must come first, because the knob is built on the rig's processor.
        ProcessorRig::SetUp();
        control = makeKnob ("filterCutoff");
        slider = control->getSlider();
    }

    // The control has no parent here to lay it out or show it, so size and visibility are set by
    // hand.
    std::unique_ptr<ParamControl> makeKnob (const juce::String& id)
    {
        auto knob = std::make_unique<ParamControl> (processor, id, "Knob");
        knob->setKnobStyle (1);
        knob->setBounds (0, 0, 60, 90);
        knob->setVisible (true);
        return knob;
    }

    void press (float x, juce::ModifierKeys mods = leftButton())
    {
        const auto e = mouseEvent (*slider, { x, 40.0f }, mods);
        slider->mouseDown (e);
        control->mouseDown (e);
    }
    void drag (float x, juce::ModifierKeys mods = leftButton())
    {
        const auto e = mouseEvent (*slider, { x, 40.0f }, mods, 1, true);
        slider->mouseDrag (e);
        control->mouseDrag (e);
    }
    void release (float x, juce::ModifierKeys mods = leftButton())
    {
        const auto e = mouseEvent (*slider, { x, 40.0f }, mods, 1, true);
        slider->mouseUp (e);
        control->mouseUp (e);
    }
    // Goes to the slider alone, unlike the button events. The target is a parameter so that a
    // second knob can be turned too.
    void wheel (PatchSlider& target, float delta)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = delta;
        target.mouseWheelMove (mouseEvent (target, { 30.0f, 40.0f }, {}), details);
    }
};
} // namespace

TEST_F (KnobFixture, OneDragIsOneUndoEntry)
{
    const float before = value ("filterCutoff");
    press (10.0f);
    drag (60.0f);
    drag (110.0f);
    const float during = value ("filterCutoff");
    release (110.0f);
    EXPECT_NE (during, before);
    EXPECT_EQ (historySize(), 2);   // the state before the drag and after it

    EXPECT_TRUE (processor.undoEdit());
    EXPECT_FLOAT_EQ (value ("filterCutoff"), before);
    // The undo changes the model. The slider follows when the control reads it back.
    control->refreshFromModel();
    EXPECT_FLOAT_EQ (static_cast<float> (slider->getValue()), before);
    EXPECT_TRUE (processor.redoEdit());
    EXPECT_FLOAT_EQ (value ("filterCutoff"), during);
}

TEST_F (KnobFixture, WheelStepsWithinHalfASecondMergeIntoOneEntry)
{
    // The third step comes 600 ms after the first but only 300 ms after the second, and still
    // merges: the half second counts from the latest step. The step at 2200 is 600 ms after the
    // one at 1600 and so opens a new entry.
    for (double t : { 0.0, 300.0, 600.0 })
    {
        nowMs = 1000.0 + t;
        wheel (*slider, 0.2f);
    }
    EXPECT_EQ (historySize(), 2);
    const float afterThree = value ("filterCutoff");
    nowMs = 1000.0 + 1200.0;
    wheel (*slider, 0.2f);
    EXPECT_EQ (historySize(), 3);
    EXPECT_TRUE (processor.undoEdit());
    EXPECT_FLOAT_EQ (value ("filterCutoff"), afterThree);

    // Steps on two different knobs never merge.
    // (The first step after the undo replaces the redo entry, so the count starts after it.)
    auto other = makeKnob ("filterReso");
    // Only 10 ms pass between the steps, well inside the merge time, so the change of knob alone
    // must separate them.
    nowMs += 10.0;
    wheel (*other->getSlider(), 0.2f);
    const int size = historySize();
    nowMs += 10.0;
    wheel (*slider, 0.2f);
    EXPECT_EQ (historySize(), size + 1);
}

TEST_F (KnobFixture, ATypedValueIsOneEntryAndNeverMerges)
{
    auto* box = dynamic_cast<juce::Label*> (slider->getChildComponent (0));
    ASSERT_NE (box, nullptr);
    // Setting the label's text with a synchronous notification acts as finished typing, so the
    // value is in the model on return. nowMs stays the same for both texts, so time alone would
    // not keep the entries apart.
    box->setText ("1000 Hz", juce::sendNotificationSync);
    EXPECT_NEAR (value ("filterCutoff"), 1000.0f, 0.01f);
    EXPECT_EQ (historySize(), 2);
    box->setText ("2000 Hz", juce::sendNotificationSync);
    EXPECT_EQ (historySize(), 3);
}

TEST_F (KnobFixture, RightPressDragAndReleaseOpenTheMenuAndNeverReachTheKnob)
{
    int menus = 0;
    // Replaces the real popup and counts only menus that have items. Three right-button events
    // must add up to one menu.
    control->menuPresenter = [&menus] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&) {
        menus += menu.getNumItems() > 0 ? 1 : 0;
    };
    const float before = value ("filterCutoff");
    const double shown = slider->getValue();
    press (10.0f, rightButton());
    drag (110.0f, rightButton());
    release (110.0f, rightButton());
    EXPECT_EQ (menus, 1);
    EXPECT_FLOAT_EQ (value ("filterCutoff"), before);
    EXPECT_DOUBLE_EQ (slider->getValue(), shown);
    EXPECT_EQ (historySize(), 0);
    // The flag may not exist on the slider at all, hence the default of false.
    EXPECT_FALSE (static_cast<bool> (slider->getProperties().getWithDefault (OX4Keys::editDragging, false)));

    // A left drag right after works normally.
    press (10.0f);
    drag (110.0f);
    release (110.0f);
    EXPECT_NE (value ("filterCutoff"), before);
    EXPECT_EQ (historySize(), 2);
}

TEST_F (KnobFixture, ADragKeepsWritingToItsOwnPartWhenAnotherPartIsSelected)
{
    const float part0Before = value ("filterCutoff", 0);
    const float part1Before = value ("filterCutoff", 1);
    press (10.0f);
    drag (40.0f);
    processor.selectEditedPart (1);
    // Part 1 is now the edited part, but reading its value into the slider here would make the
    // drag go on from the wrong place and end up in part 0.
    control->refreshFromModel();   // the editor's poll during the drag
    drag (110.0f);
    const float shown = static_cast<float> (slider->getValue());
    release (110.0f);

    EXPECT_FLOAT_EQ (value ("filterCutoff", 0), shown);
    EXPECT_NE (value ("filterCutoff", 0), part0Before);
    EXPECT_FLOAT_EQ (value ("filterCutoff", 1), part1Before);
    // Histories are counted per part: the drag's two states belong to part 0, and part 1 gets
    // none.
    EXPECT_EQ (historySize (0), 2);
    EXPECT_EQ (historySize (1), 0);

    // After the drag the knob shows the newly edited part.
    control->refreshFromModel();
    EXPECT_FLOAT_EQ (static_cast<float> (slider->getValue()), part1Before);

    // Part 0 has to be the edited part again before its drag can be undone.
    processor.selectEditedPart (0);
    EXPECT_TRUE (processor.undoEdit());
    EXPECT_FLOAT_EQ (value ("filterCutoff", 0), part0Before);
}

TEST_F (KnobFixture, AnOrphanedDragIsAdoptedWithinTwoHundredMilliseconds)
{
    PatchSlider bare (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    bare.setRange (20.0, 20000.0);
    bare.setBounds (0, 0, 200, 20);
    // The gate lives on the heap so that it can be destroyed and rebuilt while the slider stays.
    // It is declared after the slider and therefore goes first.
    auto gate = std::make_unique<SliderEditGate> (processor, "filterCutoff", bare);

    bare.mouseDown (mouseEvent (bare, { 10.0f, 10.0f }, leftButton()));
    processor.setPartParam (0, "filterCutoff", 500.0f);
    // Destroying the gate during a drag closes the undo entry and leaves a time stamp on the
    // slider for the next gate.
    gate.reset();   // the control is rebuilt during the drag
    EXPECT_EQ (historySize(), 2);
    const int stamp = bare.getProperties()[OX4Keys::editOrphanedAt];
    EXPECT_GE (stamp, 1);

    gate = std::make_unique<SliderEditGate> (processor, "filterCutoff", bare);
    EXPECT_TRUE (gate->isDragging());
    processor.setPartParam (0, "filterCutoff", 900.0f);
    bare.mouseUp (mouseEvent (bare, { 50.0f, 10.0f }, leftButton(), 1, true));
    EXPECT_FALSE (gate->isDragging());
    // The adopted part of the drag makes an entry of its own: two states from before the rebuild
    // and one more after it.
    EXPECT_EQ (historySize(), 3);

    struct Case
    {
        const char* what;
        juce::int64 age;   // ms since the stamp; negative: stamp ahead of the counter
        bool adopted;
    };
    for (const auto& c : { Case { "200 ms", 200, true }, Case { "201 ms", 201, false }, Case { "ahead", -5, false } })
    {
        // The old gate goes first, so that the properties written by hand below are what the new
        // one finds.
        gate.reset();
        bare.getProperties().set (OX4Keys::editDragging, true);
        // The stamp is calculated in wrapping unsigned arithmetic. With a counter of 1000, an age
        // of 200 gives 800, and an age of -5 gives 1005, which lies in the future.
        bare.getProperties().set (OX4Keys::editOrphanedAt,
                                  static_cast<int> (juce::Time::getMillisecondCounter() - static_cast<juce::uint32> (c.age)));
        gate = std::make_unique<SliderEditGate> (processor, "filterCutoff", bare);
        EXPECT_EQ (gate->isDragging(), c.adopted) << c.what;
        // A drag that is not adopted must also lose its flag, or the slider would go on looking as
        // if it were being dragged.
        EXPECT_EQ (static_cast<bool> (bare.getProperties()[OX4Keys::editDragging]), c.adopted) << c.what;
        // Ends the adopted drag, so that the next case starts with no gesture open.
        if (c.adopted)
            bare.mouseUp (mouseEvent (bare, { 50.0f, 10.0f }, leftButton(), 1, true));
    }
}

TEST_F (KnobFixture, ShiftAtThePressGivesTheFineSweep)
{
    press (10.0f, leftButton().withFlags (juce::ModifierKeys::shiftModifier));
    // The sensitivity is the number of pixels for the full range: 25 pixels move the knob by a
    // tenth at 250, but only by a sixtieth at 1500.
    EXPECT_EQ (slider->getMouseDragSensitivity(), 1500);
    release (10.0f);
    press (10.0f);
    EXPECT_EQ (slider->getMouseDragSensitivity(), 250);
    release (10.0f);
}
