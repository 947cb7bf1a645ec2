/*
 * Sends hand-made mouse events straight to the handlers of wrapped JUCE controls, with no window
 * or real mouse, and checks that right-button input has no effect while the left button works as
 * usual. Results are read from the toggle state, the slider value and counters for clicks, drag
 * gestures and double-clicks. Each fixture presses and releases in the order JUCE delivers, since
 * the wrapper's decision on a press has to hold until that press is over.
 */
#include "ui/foundation/PopupSafeMouse.h"

#include "ui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

using OX4Test::leftButton;
using OX4Test::mouseEvent;
using OX4Test::rightButton;

namespace
{
// Start and end are counted separately, so a gesture that opens without closing, or the reverse,
// shows up.
struct DragCounter : juce::Slider::Listener
{
    int started = 0;
    int ended = 0;
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override { ++started; }
    void sliderDragEnded (juce::Slider*) override { ++ended; }
};

// Counts the slider's own double-click handling.
struct CountingSlider : juce::Slider
{
    int doubleClicks = 0;
    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        // Counts only what the wrapper lets through, then passes the event on so that the slider
        // still behaves normally.
        ++doubleClicks;
        juce::Slider::mouseDoubleClick (e);
    }
};

struct SafeToggleFixture : ::testing::Test
{
    PopupSafeMouse<juce::ToggleButton> toggle { "t" };
    int clicks = 0;

    void SetUp() override
    {
        toggle.setBounds (0, 0, 80, 20);
        toggle.setVisible (true);
        toggle.onClick = [this] { ++clicks; };
    }

    void click (juce::ModifierKeys mods)
    {
        toggle.mouseDown (mouseEvent (toggle, { 10, 10 }, mods));
        toggle.mouseUp (mouseEvent (toggle, { 10, 10 }, mods));
    }
};

struct SafeSliderFixture : ::testing::Test
{
    PopupSafeMouse<CountingSlider> slider;
    DragCounter drags;

    void SetUp() override
    {
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setRange (0.0, 1.0);
        slider.setValue (0.5, juce::dontSendNotification);
        slider.setBounds (0, 0, 200, 20);
        slider.setVisible (true);
        slider.addListener (&drags);
    }

    void pressDragRelease (juce::ModifierKeys mods, float toX)
    {
        // The press is at x 100, the middle of the 200 px slider, which matches its value of 0.5.
        slider.mouseDown (mouseEvent (slider, { 100, 10 }, mods));
        slider.mouseDrag (mouseEvent (slider, { toX, 10 }, mods, 1, true));
        slider.mouseUp (mouseEvent (slider, { toX, 10 }, mods, 1, true));
    }
};
} // namespace

TEST_F (SafeToggleFixture, RightClickNeitherTogglesNorClicksWhileLeftClickToggles)
{
    // The right click comes first, while the toggle is still off, so a wrong toggle cannot be
    // hidden by the left click.
    click (rightButton());
    EXPECT_FALSE (toggle.getToggleState());
    EXPECT_EQ (clicks, 0);

    click (leftButton());
    EXPECT_TRUE (toggle.getToggleState());
    EXPECT_EQ (clicks, 1);
}

TEST_F (SafeSliderFixture, RightPressDragAndReleaseLeaveTheValueAndStartNoGesture)
{
    // x 190 is close to the right end, so a drag that got through would raise the value clearly.
    pressDragRelease (rightButton(), 190);
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.5);
    EXPECT_EQ (drags.started, 0);
    EXPECT_EQ (drags.ended, 0);

    // The flags belong to one press: a later left drag moves the slider as usual.
    pressDragRelease (leftButton(), 190);
    EXPECT_GT (slider.getValue(), 0.5);
    EXPECT_EQ (drags.started, 1);
    EXPECT_EQ (drags.ended, 1);
}

TEST_F (SafeSliderFixture, DoubleClickReachesTheSliderOnlyAfterALeftRelease)
{
    // JUCE reports a double-click after the second release, so the wrapper must still know then
    // which button that press used. The first click is always a left one; only the second varies.
    const auto doubleClick = [this] (juce::ModifierKeys secondPress) {
        slider.mouseDown (mouseEvent (slider, { 100, 10 }, leftButton()));
        slider.mouseUp (mouseEvent (slider, { 100, 10 }, leftButton()));
        slider.mouseDown (mouseEvent (slider, { 100, 10 }, secondPress, 2));
        slider.mouseUp (mouseEvent (slider, { 100, 10 }, secondPress, 2));
        slider.mouseDoubleClick (mouseEvent (slider, { 100, 10 }, secondPress, 2));
    };
    doubleClick (leftButton());
    EXPECT_EQ (slider.doubleClicks, 1);
    doubleClick (rightButton());
    // The counter is not reset between the two runs, so 1 means that the right-button one added
    // nothing.
    EXPECT_EQ (slider.doubleClicks, 1);
}
