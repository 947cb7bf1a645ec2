// The editor's geometry as pure functions: the window layout, the header's measures and areas,
// the status banner's buttons and the output meter's segments.

#include "ui/editor/header/HeaderGeometry.h"
#include "ui/editor/layout/EditorLayout.h"
#include "ui/editor/status/MeterMath.h"
#include "ui/editor/status/StatusBanner.h"
#include "ui/foundation/Fonts.h"

#include <gtest/gtest.h>

#include <cmath>

using juce::Rectangle;

namespace
{
// These tests pin the editor's geometry to exact pixels without building a window: whole layouts
// are computed from a small input struct, and the header, banner and meter functions are called
// with plain sizes. The helper here builds the input for the layout tests: it takes the height
// that belongs to the keyboard choice and fixes the three measured text widths, so the expected
// numbers don't depend on fonts. The input's width is left at its default, and the expectations
// count on that giving 1280. Most checks compare whole rectangles, while the tiny-size checks only
// demand that no width or height drops below zero.
OX4EditorLayout::Input logicalInput (bool showKeyboard, bool wideTab = false)
{
    OX4EditorLayout::Input in;
    in.height = OX4EditorLayout::logicalHeight (showKeyboard);
    in.showKeyboard = showKeyboard;
    in.wideTab = wideTab;
    in.logoWidth = 80;
    in.nameWidth = 48;
    in.masterTextWidth = 40;
    return in;
}
} // namespace

// The header's right side is a chain with gaps of 8: undo/redo ends at 882, the menu button runs
// from 890 to 954, the label starts at 962, the knob ends at 1094 and the meter starts at 1102.
// Changing one width therefore moves everything to its left. The label is 43 wide for a text width
// of 40.
TEST (EditorLayout, PlacesTheWindowAtTheLogicalSize)
{
    const auto b = OX4EditorLayout::compute (logicalInput (true));
    EXPECT_EQ (b.header, Rectangle<int> (0, 0, 1280, 32));
    EXPECT_EQ (b.headerShadow, Rectangle<int> (0, 32, 1280, 14));
    EXPECT_EQ (b.outputMeter, Rectangle<int> (1102, 4, 132, 24));
    EXPECT_EQ (b.masterLabel, Rectangle<int> (962, 4, 43, 24));
    EXPECT_EQ (b.masterKnob, Rectangle<int> (1005, 4, 89, 24));
    EXPECT_EQ (b.menuButton, Rectangle<int> (890, 4, 64, 24));
    EXPECT_EQ (b.undoRedo, Rectangle<int> (801, 0, 81, 32));
    EXPECT_EQ (b.transport, Rectangle<int> (176, 0, 284, 32));
    // The tab strip is centred in what is left between the transport's right edge, 460, and
    // undo/redo at 801. The spare 801 - 460 - 304 = 37 is halved in integers to 18, so the strip
    // starts at 478.
    EXPECT_EQ (b.tabStrip, Rectangle<int> (460 + (801 - 460 - 304) / 2, 0, 304, 32));
    EXPECT_EQ (b.keyboard, Rectangle<int> (12, 666, 1256, 50));
    // The row's full width is shared by 36 white keys, about 34.9 pixels each, so the width has to
    // stay a float.
    EXPECT_FLOAT_EQ (b.whiteKeyWidth, 1256.0f / 36.0f);
    EXPECT_EQ (b.columnPlate, Rectangle<int> (0, 32, 252, 642));
    EXPECT_EQ (b.rack, Rectangle<int> (8, 36, 224, 622));
    EXPECT_TRUE (b.columnVisible);
    EXPECT_EQ (b.content, Rectangle<int> (252, 38, 1016, 624));
    EXPECT_EQ (b.scaleGrip, Rectangle<int> (1264, 704, 16, 16));
    // The banner lies inside the content, 8 in from each side: 252 + 8 = 260 and 1016 - 16 = 1000.
    // It ends at 656, 6 above the content's bottom edge.
    EXPECT_EQ (b.statusBanner, Rectangle<int> (260, 638, 1000, 18));
}

// Only the window's height changes, from 720 to 662. The keyboard rectangle keeps y 666, which is
// now below the window, and the grip follows the bottom edge: 662 - 16 = 646.
TEST (EditorLayout, WithoutTheKeyboardTheRowLeavesTheWindowAndTheContentKeepsItsPlace)
{
    const auto b = OX4EditorLayout::compute (logicalInput (false));
    EXPECT_EQ (b.keyboard, Rectangle<int> (12, 666, 1256, 50));   // the row starts at the bottom edge
    EXPECT_EQ (b.content, Rectangle<int> (252, 38, 1016, 624));
    EXPECT_EQ (b.columnPlate, Rectangle<int> (0, 32, 252, 642));
    EXPECT_EQ (b.scaleGrip, Rectangle<int> (1264, 646, 16, 16));
    EXPECT_EQ (b.outputMeter.getX(), 1102);
}

TEST (EditorLayout, AWideTabHidesTheColumnAndWidensTheContent)
{
    const auto b = OX4EditorLayout::compute (logicalInput (true, true));
    EXPECT_FALSE (b.columnVisible);
    // The content starts at the 12 pixel margin instead of after the column and still ends at
    // 1268, so it gains 240 in width. The banner follows it, again inset by 8.
    EXPECT_EQ (b.content, Rectangle<int> (12, 38, 1256, 624));
    EXPECT_EQ (b.statusBanner, Rectangle<int> (20, 638, 1240, 18));
}

// With fixed widths subtracted from a window this small, the remainders would fall below zero
// unless they are clamped. Only sizes are checked here; positions may be anything.
TEST (EditorLayout, NothingGoesNegativeAtTinySizes)
{
    for (const auto& [w, h] : { std::pair { 0, 0 }, { 10, 10 }, { 100, 40 }, { 300, 90 } })
    {
        auto in = logicalInput (true);
        in.width = w;
        in.height = h;
        const auto b = OX4EditorLayout::compute (in);
        for (const auto& r : { b.header, b.outputMeter, b.masterLabel, b.masterKnob, b.menuButton, b.undoRedo,
                                b.transport, b.keyboard, b.columnPlate, b.rack, b.content, b.statusBanner })
        {
            EXPECT_GE (r.getWidth(), 0) << w << "x" << h;
            EXPECT_GE (r.getHeight(), 0) << w << "x" << h;
        }
    }
}

// The same size can be right or wrong depending on the keyboard flag: 1280 x 662 is logical only
// with the row hidden.
TEST (EditorLayout, KnowsItsLogicalSizes)
{
    EXPECT_TRUE (OX4EditorLayout::isLogicalSize (1280, 720, true));
    EXPECT_TRUE (OX4EditorLayout::isLogicalSize (1280, 662, false));
    EXPECT_FALSE (OX4EditorLayout::isLogicalSize (1280, 662, true));
    EXPECT_FALSE (OX4EditorLayout::isLogicalSize (1000, 600, true));
}

// The name box is the measured text rounded up, with a floor of 48: a text of 40.5 would still
// give 48, one of 50.3 would give 51. The fonts named here must match those the header measures
// with, or the equalities break.
TEST (HeaderGeometry, TheProductNameFitsItsBoxWhole)
{
    const float textWidth = measureTextWidth (makeBoldFont (22.0f), "OX-4");
    EXPECT_GE (static_cast<float> (OX4Header::headerNameWidth()), textWidth);
    EXPECT_GE (OX4Header::headerNameWidth(), 48);
    // The box grows only by what the name needs.
    EXPECT_EQ (OX4Header::headerNameWidth(), std::max (48, static_cast<int> (std::ceil (textWidth))));
    EXPECT_EQ (OX4Header::headerLogoWidth(),
               static_cast<int> (std::ceil (measureTextWidth (makeBoldFont (13.0f), "KORR AUDIO"))) + 2);
}

TEST (HeaderGeometry, LeftAreasAndTheAccountBadge)
{
    const auto a = OX4Header::leftAreas (80, 48);
    EXPECT_EQ (a.name, Rectangle<int> (14, 0, 48, 28));
    EXPECT_EQ (a.logo, Rectangle<int> (62, 0, 80, 26));
    EXPECT_EQ (a.help, Rectangle<int> (152, 8, 16, 16));

    // The badge covers x 1242 to 1269 and its last row is y 27. A rectangle's right and bottom
    // edges don't belong to it, so 1270 and 28 are already outside.
    const auto badge = OX4Header::accountArea (1280);
    EXPECT_FALSE (badge.contains (1280 - 39, 10));
    EXPECT_TRUE (badge.contains (1280 - 38, 4));
    EXPECT_TRUE (badge.contains (1280 - 11, 27));
    EXPECT_FALSE (badge.contains (1280 - 10, 27));
    EXPECT_FALSE (badge.contains (1280 - 11, 28));
}

TEST (HeaderGeometry, AccountTooltipsAndRingColours)
{
    // Being signed out wins over any usage figure. A negative usage means there is no figure to
    // show, 42.4 is shown as 42, and anything above 100 is capped in the text.
    EXPECT_EQ (OX4Header::accountTooltip (false, 50.0), "Sign in");
    EXPECT_EQ (OX4Header::accountTooltip (true, -1.0), "Account");
    EXPECT_EQ (OX4Header::accountTooltip (true, 42.4), "Account - AI usage 42%");
    EXPECT_EQ (OX4Header::accountTooltip (true, 130.0), "Account - AI usage 100%");
    // The thresholds belong to the higher band: 79.9 still has the first colour, exactly 80 has
    // the second and exactly 100 the third.
    EXPECT_EQ (OX4Header::usageRingColour (79.9), juce::Colour (0xff9ccbf0));
    EXPECT_EQ (OX4Header::usageRingColour (80.0), juce::Colour (0xffe6a04c));
    EXPECT_EQ (OX4Header::usageRingColour (100.0), juce::Colour (0xffe63946));
}

TEST (HeaderGeometry, TransportAndUndoRedoButtons)
{
    // Each arrow takes 4 of margin, 28 of button and 5 of gap, which leaves the name 284 - 2 * 37
    // = 210. At a width of 20 the same sum is -54, hence the check on the narrow layout below.
    const auto t = OX4Header::transportLayout (284, 32);
    EXPECT_EQ (t.previous, Rectangle<int> (4, 4, 28, 24));
    EXPECT_EQ (t.name, Rectangle<int> (37, 4, 210, 24));
    EXPECT_EQ (t.next, Rectangle<int> (252, 4, 28, 24));
    const auto narrow = OX4Header::transportLayout (20, 10);
    EXPECT_GE (narrow.name.getWidth(), 0);
    EXPECT_GE (narrow.next.getWidth(), 0);

    const auto u = OX4Header::undoRedoLayout (81, 32);
    EXPECT_EQ (u.undo, Rectangle<int> (0, 4, 38, 24));
    EXPECT_EQ (u.redo, Rectangle<int> (43, 4, 38, 24));
}

TEST (StatusBannerLayout, ButtonsFromTheRightAndTheTextWidthLeft)
{
    struct Case
    {
        // The initialisers below are positional, and the flags stand in the order in which
        // layoutStatusBanner takes them.
        bool dismiss, second, first;
        Rectangle<int> d, a2, a1;
        int text;
    };
    // Buttons are packed from the right: dismiss, then the second action, then the first, and a
    // missing one leaves no hole. The text starts from 1000 - 16 = 984 and loses 18 for dismiss
    // and 102 for each action, so all three leave 984 - 18 - 204 = 762.
    const Case cases[] = {
        { false, false, false, {}, {}, {}, 984 },
        { true, false, false, { 982, 2, 14, 14 }, {}, {}, 966 },
        { true, true, false, { 982, 2, 14, 14 }, { 882, 2, 96, 14 }, {}, 864 },
        { true, true, true, { 982, 2, 14, 14 }, { 882, 2, 96, 14 }, { 782, 2, 96, 14 }, 762 },
        { false, false, true, {}, {}, { 896, 2, 96, 14 }, 882 },
    };
    for (const auto& c : cases)
    {
        const auto l = layoutStatusBanner (1000, 18, c.dismiss, c.second, c.first);
        EXPECT_EQ (l.dismiss, c.d);
        EXPECT_EQ (l.action2, c.a2);
        EXPECT_EQ (l.action1, c.a1);
        EXPECT_EQ (l.textWidth, c.text);
    }
    // All three buttons need far more than 30 pixels, so both the text width and the leftmost
    // button have to be clamped at zero.
    const auto tiny = layoutStatusBanner (30, 18, true, true, true);
    EXPECT_GE (tiny.textWidth, 0);
    EXPECT_GE (tiny.action1.getWidth(), 0);
}

TEST (OutputMeterGeometry, TheHeaderMeterHasTwelveSegmentsOf6Point2)
{
    const auto g = OX4Meter::geometry (132, 24);
    EXPECT_TRUE (g.horizontal);
    EXPECT_EQ (g.labelBox, Rectangle<int> (102, 2, 28, 20));
    EXPECT_FLOAT_EQ (g.length, 92.0f);
    EXPECT_FLOAT_EQ (g.thickness, 16.0f);
    // Twelve segments of 6.2 take 74.4 of the 92, and the remaining 17.6 is eleven gaps of 1.6.
    // Segment 11 is the last and must end exactly where the length does, 5 in from the left plus
    // 92.
    EXPECT_NEAR (g.segment, 6.2f, 1e-5f);
    EXPECT_NEAR (g.segmentBounds (11).getRight(), 5.0f + 92.0f, 1e-4f);

    // A meter taller than it is wide runs upwards: its label sits at the bottom and segment 0 is
    // the lowest, so its bottom edge marks the end of the length.
    const auto v = OX4Meter::geometry (20, 200);
    EXPECT_FALSE (v.horizontal);
    EXPECT_EQ (v.labelBox, Rectangle<int> (2, 184, 16, 14));
    EXPECT_NEAR (v.segmentBounds (0).getBottom(), 5.0f + v.length, 1e-4f);

    EXPECT_EQ (OX4Meter::segmentColour (7), juce::Colour (0xff4cd964));
    EXPECT_EQ (OX4Meter::segmentColour (8), juce::Colour (0xffe6a04c));
    EXPECT_EQ (OX4Meter::segmentColour (11), juce::Colour (0xffff5a4c));
}
