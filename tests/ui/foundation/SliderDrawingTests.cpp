/*
 * Renders sliders with the application's look and feel into images and checks single pixels
 * against positions worked out from the slider's geometry. The rigs fix size, range and value, so
 * that expected coordinates can be calculated by hand, and they translate a value or an angle into
 * a pixel. Optional drawing such as the meter, the scale and the top inset is switched on through
 * component properties. A property or value must therefore be set before the render that is meant
 * to show it.
 */
#include "ui/foundation/ComponentKeys.h"
#include "ui/foundation/OX4LookAndFeel.h"
#include "ui/foundation/SliderGeometry.h"

#include "ui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Reference for the accent colour in the pixel checks; it has to match what the look and feel
// draws.
const juce::Colour kAccent (0xff9ccbf0);

struct FaderRig
{
    OX4LookAndFeel lookAndFeel;
    juce::Slider slider { juce::Slider::LinearVertical, juce::Slider::NoTextBox };

    FaderRig (int width, int height, double lo, double hi, double value)
    {
        slider.setLookAndFeel (&lookAndFeel);
        slider.setRange (lo, hi);
        slider.setValue (value, juce::dontSendNotification);
        slider.setBounds (0, 0, width, height);
    }
    // A component must not keep a look and feel that is being destroyed, so it is detached first.
    ~FaderRig() { slider.setLookAndFeel (nullptr); }

    // y of a value on the fader's travel (the cap centre's path).
    float yOf (double value)
    {
        // y grows downwards, so the value's share is taken off the bottom. On the 260 px fader the
        // travel runs from 29 to 231: -24 in -60..12 is a share of 0.5, which gives y = 231 - 101
        // = 130.
        const auto travel = faderCapTravelBounds (slider);
        return travel.getBottom() - travel.getHeight() * valueToSliderProportion (slider, value);
    }

    // The strongest alpha in the two pixel rows around y at column x.
    static int alphaNear (const juce::Image& image, int x, float y)
    {
        // A tick at a fractional y is spread over two rows by antialiasing; at 96.3, rows 96 and
        // 97 are read and the stronger one counts.
        const int row = static_cast<int> (std::floor (y));
        return std::max<int> (image.getPixelAt (x, row).getAlpha(), image.getPixelAt (x, row + 1).getAlpha());
    }
};

struct KnobRig
{
    OX4LookAndFeel lookAndFeel;
    juce::Slider slider { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };

    explicit KnobRig (double value)
    {
        slider.setLookAndFeel (&lookAndFeel);
        slider.setRange (0.0, 1.0);
        // The angles are 225 and 495 degrees in radians, a sweep of 270 degrees. The value 0.5
        // therefore points to 360, straight up.
        slider.setRotaryParameters (3.926991f, 8.63938f, true);
        slider.setValue (value, juce::dontSendNotification);
        slider.setBounds (0, 0, 100, 100);
    }
    ~KnobRig() { slider.setLookAndFeel (nullptr); }

    // The pixel on the arc's centre line at a clockwise angle from 12 o'clock, in degrees.
    static juce::Colour arcPixel (const juce::Image& image, float degrees)
    {
        const float radians = juce::degreesToRadians (degrees);
        // The radius comes to 43.2 px around the centre (50, 50). At 270 degrees the sine is -1
        // and the cosine 0, so the pixel is (7, 50), at the far left.
        const float ra = 46.0f - 2.3f - 0.5f;
        return image.getPixelAt (juce::roundToInt (50.0f + std::sin (radians) * ra),
                                 juce::roundToInt (50.0f - std::cos (radians) * ra));
    }
};

// Allows some distance from the exact colour, as antialiasing and blending shift the drawn pixels.
bool isAccent (juce::Colour c)
{
    return OX4Test::colourDistance (c, kAccent) < 40;
}
} // namespace

TEST (FaderGeometry, TheCapCentreTravelsTheTrackShortenedByHalfACap)
{
    FaderRig rig (60, 260, -60.0, 12.0, 0.0);
    // Thumb radius 12: track 236 high, half cap 17.
    EXPECT_EQ (sliderTrackBounds (rig.slider), juce::Rectangle<int> (0, 12, 60, 236));
    // Half a cap comes off each end: 12 + 17 = 29 for the top and 236 - 34 = 202 for the height.
    EXPECT_EQ (faderCapTravelBounds (rig.slider), juce::Rectangle<float> (0.0f, 29.0f, 60.0f, 202.0f));
    // The slider's own value mapping follows the cap's travel.
    EXPECT_NEAR (rig.slider.getPositionOfValue (12.0), 29.0f, 0.01f);
    // The lowest value lies at the bottom of the travel, 29 + 202 = 231.
    EXPECT_NEAR (rig.slider.getPositionOfValue (-60.0), 231.0f, 0.01f);

    // The cap line sits on the value: accent at the cap centre, nothing a cap height away.
    rig.slider.setValue (-24.0, juce::dontSendNotification);
    const auto image = OX4Test::renderComponent (rig.slider);
    const float capY = rig.yOf (-24.0);
    EXPECT_TRUE (isAccent (image.getPixelAt (30, juce::roundToInt (capY - 0.5f))));
    EXPECT_FALSE (isAccent (image.getPixelAt (30, juce::roundToInt (capY - 30.0f))));
}

TEST (FaderGeometry, MeterBandsMeetWhereTheRangePutsMinusTwelveAndMinusThree)
{
    // At the minimum the cap stays at the bottom, clear of the meter colours that are sampled.
    FaderRig rig (60, 260, -60.0, 12.0, -60.0);
    // 0.5 is half the travel, so 1.5 is beyond full and lights all three bands.
    rig.slider.getProperties().set (OX4Keys::faderMeter, 1.5);
    const auto image = OX4Test::renderComponent (rig.slider);
    const auto at = [&] (float y) { return image.getPixelAt (30, juce::roundToInt (y)); };
    // -12 is 48/72 of the range, which puts it at y 96.3; -3 is 57/72, at y 71.1. Samples are
    // taken 3 px to either side, so the boundary pixel itself is not judged.
    const float y12 = rig.yOf (-12.0);
    const float y3 = rig.yOf (-3.0);

    const auto green = at (y12 + 3.0f);
    EXPECT_GT (green.getGreen(), green.getRed() + 60);
    const auto amber = at (y12 - 3.0f);
    EXPECT_GT (amber.getRed(), amber.getGreen());
    EXPECT_GT (amber.getGreen(), amber.getBlue() + 40);
    // The two amber samples come from opposite ends of the band, so equality shows one flat colour
    // without a gradient.
    EXPECT_EQ (at (y3 + 3.0f), amber);
    const auto red = at (y3 - 3.0f);
    EXPECT_GT (red.getRed(), red.getGreen() + 100);

    // A meter at half the travel stops half way.
    rig.slider.getProperties().set (OX4Keys::faderMeter, 0.5);
    const auto half = OX4Test::renderComponent (rig.slider);
    const auto travel = faderCapTravelBounds (rig.slider);
    // The travel's centre is y 130, so the samples at 124 and 136 lie on either side of the
    // meter's end.
    const auto above = half.getPixelAt (30, juce::roundToInt (travel.getCentreY() - 6.0f));
    const auto below = half.getPixelAt (30, juce::roundToInt (travel.getCentreY() + 6.0f));
    EXPECT_GT (below.getGreen(), above.getGreen() + 60);
}

TEST (FaderGeometry, ScaleStepsFollowTheSpanAndTheLabels)
{
    // No labels: span 72 gives a step of 12, ticks at -60 ... 12; nothing between them.
    FaderRig plain (60, 260, -60.0, 12.0, -60.0);
    auto image = OX4Test::renderComponent (plain.slider);
    for (double v = -60.0; v <= 12.0; v += 12.0)
        EXPECT_GT (FaderRig::alphaNear (image, 12, plain.yOf (v)), 30) << v;
    // These values lie halfway between the ticks. An alpha of exactly 0 rules out a finer step.
    for (double v = -54.0; v <= 6.0; v += 12.0)
        EXPECT_EQ (FaderRig::alphaNear (image, 12, plain.yOf (v)), 0) << v;
    // The zero tick is the accent one and reaches further out.
    EXPECT_GT (FaderRig::alphaNear (image, 2, plain.yOf (0.0)), 30);
    // Column 2 lies outside the ordinary ticks, so only the longer zero tick reaches it.
    EXPECT_EQ (FaderRig::alphaNear (image, 2, plain.yOf (-12.0)), 0);

    // Labels: step 6, every tick labelled (16.8 px apart).
    plain.slider.getProperties().set (OX4Keys::faderScale, true);
    image = OX4Test::renderComponent (plain.slider);
    // The same in-between values that were blank before now carry ticks, which shows that the step
    // went from 12 to 6.
    for (double v = -54.0; v <= 6.0; v += 12.0)
    {
        // With labels on, the ticks are looked for at column 40, as the labels take up the left
        // edge.
        EXPECT_GT (FaderRig::alphaNear (image, 40, plain.yOf (v)), 30) << v;
        // The strongest alpha in a box 13 px wide and 9 px high proves that text is there without
        // depending on the shape of its digits.
        int labelInk = 0;
        for (int x = 1; x < 14; ++x)
            for (int dy = -4; dy <= 4; ++dy)
                labelInk = std::max (labelInk, static_cast<int> (image.getPixelAt (x, juce::roundToInt (plain.yOf (v)) + dy).getAlpha()));
        EXPECT_GT (labelInk, 60) << v;
    }

    // A fader narrower than 28 px has no scale at all.
    FaderRig narrow (27, 260, -60.0, 12.0, -60.0);
    image = OX4Test::renderComponent (narrow.slider);
    EXPECT_EQ (FaderRig::alphaNear (image, 1, narrow.yOf (-12.0)), 0);
}

TEST (FaderGeometry, AtMostSixtyFourTicksAreDrawn)
{
    // A tall labelled fader on 0..1000: step 6, so ticks 0 ... 378 are drawn and 384 is not.
    FaderRig tall (60, 2100, 0.0, 1000.0, 0.0);
    tall.slider.getProperties().set (OX4Keys::faderScale, true);
    const auto image = OX4Test::renderComponent (tall.slider);
    EXPECT_GT (FaderRig::alphaNear (image, 40, tall.yOf (372.0)), 30);
    EXPECT_GT (FaderRig::alphaNear (image, 40, tall.yOf (378.0)), 30);
    // Counting from 0, the 64th tick is 63 * 6 = 378, which makes 384 the first one over the
    // limit.
    EXPECT_EQ (FaderRig::alphaNear (image, 40, tall.yOf (384.0)), 0);
    EXPECT_EQ (FaderRig::alphaNear (image, 40, tall.yOf (390.0)), 0);
}

TEST (KnobDrawing, TheValueArcSweepsFrom225To495Degrees)
{
    KnobRig full (1.0);
    const auto image = OX4Test::renderComponent (full.slider);
    // 232 and 488 lie 7 degrees inside the two ends, so the arc's end caps do not decide the
    // result.
    for (float degrees : { 232.0f, 270.0f, 360.0f, 450.0f, 488.0f })
        EXPECT_TRUE (isAccent (KnobRig::arcPixel (image, degrees))) << degrees;
    // These angles fall in the gap at the bottom, between 135 degrees (495 - 360) and 225.
    for (float degrees : { 180.0f, 160.0f, 200.0f })
        EXPECT_FALSE (isAccent (KnobRig::arcPixel (image, degrees))) << degrees;

    KnobRig half (0.5);
    const auto halfImage = OX4Test::renderComponent (half.slider);
    EXPECT_TRUE (isAccent (KnobRig::arcPixel (halfImage, 300.0f)));
    // Half of 270 is 135, so the arc ends at 225 + 135 = 360. The sample at 352 is just before the
    // end, and 370 just past it.
    EXPECT_TRUE (isAccent (KnobRig::arcPixel (halfImage, 352.0f)));
    EXPECT_FALSE (isAccent (KnobRig::arcPixel (halfImage, 370.0f)));
    EXPECT_FALSE (isAccent (KnobRig::arcPixel (halfImage, 450.0f)));
}

TEST (KnobDrawing, ANearZeroValueDrawsNoArcButThePointerAtTheStart)
{
    // This value would give an arc of about 0.14 degrees, so the pointer is practically at the
    // start angle.
    KnobRig knob (0.0005);
    const auto image = OX4Test::renderComponent (knob.slider);
    for (float degrees : { 228.0f, 240.0f, 300.0f })
        EXPECT_FALSE (isAccent (KnobRig::arcPixel (image, degrees))) << degrees;
    // Pointer dot 0.66 knob radii out at 225 degrees, drawn in white.
    const float r = 0.66f * 0.357f * 92.0f;
    // r is about 21.7, and 0.7071 is the sine and cosine of 45 degrees. That puts the dot about
    // 15.3 px left of and below the centre, at pixel (35, 65).
    const auto dot = image.getPixelAt (juce::roundToInt (50.0f - r * 0.7071f), juce::roundToInt (50.0f + r * 0.7071f));
    EXPECT_GT (dot.getBrightness(), 0.9f);
}

TEST (KnobDrawing, ADisabledKnobIsDimmedLikeTheSlidersAndFaders)
{
    KnobRig knob (0.0005);
    const float r = 0.66f * 0.357f * 92.0f;
    const auto dotAt = [r] (const juce::Image& image) {
        return image.getPixelAt (juce::roundToInt (50.0f - r * 0.7071f), juce::roundToInt (50.0f + r * 0.7071f));
    };
    // A full value brings all three sampled angles onto the value arc.
    knob.slider.setValue (1.0, juce::dontSendNotification);
    const auto live = OX4Test::renderComponent (knob.slider);
    knob.slider.setEnabled (false);
    const auto dimmed = OX4Test::renderComponent (knob.slider);
    for (float degrees : { 270.0f, 360.0f, 450.0f })
    {
        // On a transparent image the value arc keeps its colour but not its strength: the accent
        // at 0.45 over the track arc at 0.45, and no glow.
        const auto on = KnobRig::arcPixel (live, degrees);
        const auto off = KnobRig::arcPixel (dimmed, degrees);
        EXPECT_EQ (on.getAlpha(), 255) << degrees;
        EXPECT_TRUE (isAccent (on)) << degrees;
        EXPECT_LT (off.getAlpha(), 170) << degrees;
        EXPECT_GT (off.getAlpha(), 100) << degrees;
        // Alpha is set to full before comparing, so that only the colour is judged; its strength
        // was checked above.
        EXPECT_LT (OX4Test::colourDistance (off.withAlpha (juce::uint8 (255)), kAccent), 60) << degrees;
    }
    // The pointer dot at the start angle is a dim grey instead of white.
    knob.slider.setValue (0.0005, juce::dontSendNotification);
    // The pointer has to be back at the start angle, where dotAt looks. The knob is still disabled
    // for this render.
    const auto dimDot = dotAt (OX4Test::renderComponent (knob.slider));
    knob.slider.setEnabled (true);
    const auto liveDot = dotAt (OX4Test::renderComponent (knob.slider));
    EXPECT_GT (liveDot.getBrightness(), 0.9f);
    EXPECT_LT (dimDot.getBrightness(), 0.7f);
}

TEST (KnobDrawing, TopInsetMovesTheSliderAreaDown)
{
    KnobRig knob (0.5);
    knob.slider.setBounds (0, 0, 60, 90);
    const auto plain = knob.lookAndFeel.getSliderLayout (knob.slider).sliderBounds;
    knob.slider.getProperties().set (OX4Keys::knobTopInset, 12);
    // The layout reads the property on each call, so the new inset applies without a repaint or
    // resize. The top moves down while the bottom edge stays where it was.
    const auto inset = knob.lookAndFeel.getSliderLayout (knob.slider).sliderBounds;
    EXPECT_EQ (inset.getY(), plain.getY() + 12);
    EXPECT_EQ (inset.getHeight(), plain.getHeight() - 12);
}

TEST (HorizontalSlider, BipolarRangeAtZeroDrawsTheZeroMarkAndNoFill)
{
    OX4LookAndFeel lookAndFeel;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&lookAndFeel);
    slider.setRange (-24.0, 24.0);
    slider.setValue (0.0, juce::dontSendNotification);
    slider.setBounds (0, 0, 200, 20);
    const auto image = OX4Test::renderComponent (slider);
    // Left of the thumb the groove shows no accent fill.
    EXPECT_FALSE (isAccent (image.getPixelAt (60, 10)));
    slider.setValue (12.0, juce::dontSendNotification);
    const auto filled = OX4Test::renderComponent (slider);
    // The value 6 lies between zero and the thumb at 12, so this pixel is in the fill. It is
    // compared with the same pixel of the zero image, which needs no fixed fill colour.
    const int fillX = juce::roundToInt (slider.getPositionOfValue (6.0));
    EXPECT_GT (OX4Test::colourDistance (filled.getPixelAt (fillX, 10), image.getPixelAt (fillX, 10)), 60);
    // Detached by hand, as no rig does it here. The EXPECT checks above do not return early, so
    // this line is reached even when one fails.
    slider.setLookAndFeel (nullptr);
}
