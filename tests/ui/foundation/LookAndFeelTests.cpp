/*
 * Checks the instrument's look by asking it for colours, fonts and bounds, and by rendering
 * buttons off screen and sampling their pixels. Component properties such as OX4Keys::prominent
 * and OX4Keys::ledButton select special drawing, so the tests set them on plain JUCE widgets.
 * Widgets that are rendered borrow the fixture's look and give it back at the end of the test.
 */
#include "ui/foundation/ComponentKeys.h"
#include "ui/foundation/Fonts.h"
#include "ui/foundation/OX4LookAndFeel.h"

#include "ui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Googletest builds a new fixture for each test, so colours changed in one cannot reach another,
// and the look outlives the widgets local to the test body.
struct LookAndFeelFixture : ::testing::Test
{
    OX4LookAndFeel lookAndFeel;
};

// Reads the pixel at half the image's width and height. It shows the button's plate only while the
// button has no text, since a glyph could cover that point.
juce::Colour centrePixel (juce::Component& c)
{
    const auto image = OX4Test::renderComponent (c);
    return image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2);
}
} // namespace

TEST_F (LookAndFeelFixture, PaletteAndDefaultTypeface)
{
    EXPECT_EQ (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId), juce::Colour (0xff2b3038));
    EXPECT_EQ (lookAndFeel.findColour (juce::Slider::trackColourId), juce::Colour (0xd99ccbf0));
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0xff3e5a73));
    // The accent text colour is registered as fully transparent; an id that was never set would
    // come back from JUCE as opaque black.
    EXPECT_EQ (lookAndFeel.findColour (OX4LookAndFeel::accentTextColourId), juce::Colour (0x00000000));
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font (12.0f))->getName(), getRegularTypeface()->getName());
    EXPECT_TRUE (getRegularTypeface()->getName().startsWith ("Inter"));
    EXPECT_NE (getBoldTypeface(), getRegularTypeface());
}

TEST_F (LookAndFeelFixture, CaptionButtonsAreTheirTextPlus26)
{
    // With no text only the fixed 26 px remain. The second caption gets a range because its width
    // depends on font metrics.
    EXPECT_EQ (captionButtonWidth (""), 26);
    const int width = captionButtonWidth ("PING-PONG");
    EXPECT_GT (width, 60);
    EXPECT_LT (width, 110);
}

TEST_F (LookAndFeelFixture, TooltipsSitBesideThePointerAndInsideTheParent)
{
    const juce::Rectangle<int> parent (0, 0, 1280, 720);
    const auto layout = makeTooltipLayout ("Dry/wet balance.");
    // Expected size is the text layout plus 34 px across and 26 px down, rounded up to whole
    // pixels.
    const int tw = static_cast<int> (std::ceil (layout.getWidth() + 34.0f));
    const int th = static_cast<int> (std::ceil (layout.getHeight() + 26.0f));

    const auto upperLeft = lookAndFeel.getTooltipBounds ("Dry/wet balance.", { 100, 100 }, parent);
    // Left of and above the parent's centre, the tooltip goes to the right of the pointer: x = 100
    // + 17, y = 100 - 1.
    EXPECT_EQ (upperLeft, juce::Rectangle<int> (117, 99, tw, th));
    const auto lowerRight = lookAndFeel.getTooltipBounds ("Dry/wet balance.", { 1000, 600 }, parent);
    // Past the centre it flips: its right edge lies 5 px left of the pointer and its bottom edge 1
    // px below it.
    EXPECT_EQ (lowerRight, juce::Rectangle<int> (1000 - tw - 5, 600 - th + 1, tw, th));
    // The one-pixel upward offset would give y = -1 here, so the result has to be pushed back
    // inside the parent.
    const auto corner = lookAndFeel.getTooltipBounds ("Dry/wet balance.", { 1279, 0 }, parent);
    EXPECT_TRUE (parent.contains (corner));

    // Long texts wrap at 380 px.
    const auto wrapped = makeTooltipLayout (juce::String::repeatedString ("word ", 60));
    EXPECT_LE (wrapped.getWidth(), 380.0f);
    EXPECT_GT (wrapped.getNumLines(), 1);
}

TEST_F (LookAndFeelFixture, ComboTextLeavesTheArrowAreaAndProminentBoxesFitTheirWidestItem)
{
    juce::ComboBox box;
    juce::Label label;
    // A 200 px box gives up 30 px to the arrow, but boxes of 14 and 13 px still keep 2 and 1 px
    // for text instead of a negative width.
    for (const auto& [width, labelWidth] : { std::pair { 14, 2 }, std::pair { 13, 1 }, std::pair { 200, 170 } })
    {
        box.setBounds (0, 0, width, 20);
        lookAndFeel.positionComboBoxText (box, label);
        EXPECT_EQ (label.getWidth(), labelWidth) << width;
    }

    box.getProperties().set (OX4Keys::prominent, true);
    box.setBounds (0, 0, 120, 30);
    const juce::String item = "An extremely long engine name";
    box.addItem (item, 1);
    const float widest = measureTextWidth (makeRegularFont (16.0f), item);
    // Guards the next check: unless the item is too wide for 96 px at font height 16, nothing
    // would need shrinking.
    ASSERT_GT (0.85f * widest, 96.0f);
    // For example, a widest item of 160 px gives 16 * 96 / 136, about 11.3; one of 200 px gives
    // about 9.0, which the lower limit raises to 10.
    EXPECT_NEAR (lookAndFeel.getComboBoxFont (box).getHeight(), std::max (10.0f, 16.0f * 96.0f / (0.85f * widest)), 0.01f);
    lookAndFeel.positionComboBoxText (box, label);
    EXPECT_EQ (label.getBorderSize(), juce::BorderSize<int> (1, 3, 1, 3));
    // The label's 102 px less the 3 px border on both sides leaves the 96 px used in the font
    // calculation.
    EXPECT_EQ (label.getWidth(), 120 - 18);
}

TEST_F (LookAndFeelFixture, ButtonStylesFollowColourToggleAndTabKey)
{
    juce::TextButton button;
    button.setLookAndFeel (&lookAndFeel);
    button.setBounds (0, 0, 80, 30);

    // An opaque light colour (largest channel 176) draws a flat key in its colour while off...
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffb0a0a0));
    EXPECT_LT (OX4Test::colourDistance (centrePixel (button), juce::Colour (0xffb0a0a0)), 4);
    // ...and an inset well when toggled on.
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_LT (centrePixel (button).getBrightness(), 0.2f);
    // Alpha 0xaf is never bright: a raised dark plate.
    button.setToggleState (false, juce::dontSendNotification);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xafb0a0a0));
    EXPECT_LT (centrePixel (button).getBrightness(), 0.5f);

    // A tab that is off draws nothing at all.
    button.getProperties().set (OX4Keys::tabButton, false);
    // Pressed on purpose: even the pressed state must not paint an off tab.
    button.setState (juce::Button::buttonDown);
    const auto image = OX4Test::renderComponent (button);
    for (int y = 0; y < 30; y += 3)
        for (int x = 0; x < 80; x += 3)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
    button.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelFixture, LedKeyCountsByPresence)
{
    juce::ToggleButton plain ("x"), led ("x");
    for (auto* t : { &plain, &led })
    {
        t->setLookAndFeel (&lookAndFeel);
        t->setBounds (0, 0, 100, 24);
    }
    setupLedToggle (led, "LED");
    // Stored as false to show that having the key is enough; its value does not switch the LED
    // drawing off.
    led.getProperties().set (OX4Keys::ledButton, false);
    EXPECT_EQ (led.getButtonText(), "LED");
    // The LED plate fills the left edge area; the framework toggle leaves it empty there.
    EXPECT_GT (OX4Test::renderComponent (led).getPixelAt (6, 20).getAlpha(), 0);
    EXPECT_EQ (OX4Test::renderComponent (plain).getPixelAt (60, 3).getAlpha(), 0);
    for (auto* t : { &plain, &led })
        t->setLookAndFeel (nullptr);
}
