// The slider drawing of OX4LookAndFeel: rotary knobs, horizontal sliders and vertical faders
// with their optional meter, focus strip and scale.
#include "ui/foundation/OX4LookAndFeel.h"

#include "ui/foundation/ComponentKeys.h"
#include "ui/foundation/Fonts.h"
#include "ui/foundation/LookColours.h"
#include "ui/foundation/Plates.h"
#include "ui/foundation/Shadows.h"
#include "ui/foundation/SliderGeometry.h"

#include <cmath>

namespace
{
// The fader cap and the rotary knob body share these two layers, and both calls pass the count 2
// by hand, so adding a layer means changing both calls too.
const ShadowLayer kCapLayers[2] = { { 12.0f, 14.0f, -4.0f, 0xd9000000 }, { 2.0f, 3.0f, 0.0f, 0x99000000 } };

// The factor is multiplied into the alpha of the individual colours: an accent of 0.85 becomes
// 0.3825 on a disabled slider. Raised surfaces and shadows are drawn without it and keep their
// full strength.
float alphaFactor (const juce::Slider& slider)
{
    return slider.isEnabled() ? 1.0f : 0.45f;
}

// The thumb diameter v sets the inset at both ends, and the value, the zero point and the fill
// share the span xL to xR. The later layers cover the earlier ones: groove, fill, zero mark,
// thumb.
void drawHorizontalSlider (juce::Graphics& g, float x, float y, float width, float height, float sliderPos,
                           juce::Slider& slider)
{
    const float a = alphaFactor (slider);
    // Sixty percent of the height, held to 8..14 px: a height of 16 gives 9.6, and from about 23.4
    // upwards it stays at 14.
    const float v = juce::jlimit (8.0f, 14.0f, 0.6f * height);
    // Half a thumb is kept free at either end so that the thumb stays inside the area at the
    // extremes. With x 0, width 100 and v 10, its centre travels from 5 to 95.
    const float xL = x + v / 2.0f;
    const float xR = x + width - v / 2.0f;
    const float len = xR - xL;
    // The caller lets widths from 16 px through, so a 14 px thumb can leave a span of just 2.
    // Stopping here also keeps xL below xR for the clamp of pos.
    if (len < 4.0f)
        return;
    const float cy = y + height / 2.0f;

    const juce::Rectangle<float> groove (xL - 3.0f, cy - 2.5f, len + 6.0f, 5.0f);
    drawRecessedWell (g, groove, 2.5f, 1.0f);
    drawInnerShadow (g, groove, 2.5f, 1.0f, 2.4f, 0xbf000000, 1.0f);

    const bool bipolar = slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0;
    // Zero goes through the slider's own value mapping, so the mark is right on a skewed range
    // too. A range that does not cross zero fills from the left end instead.
    const float zx = bipolar ? xL + static_cast<float> (slider.valueToProportionOfLength (0.0)) * len : xL;
    const float pos = juce::jlimit (xL, xR, sliderPos);
    // The fill lies between the zero point and the thumb, whichever side the thumb is on: zx 50
    // and pos 30 give left 30 and fill 20.
    const float left = std::min (pos, zx);
    const float fill = std::max (pos, zx) - left;
    if (fill >= 1.0f)
    {
        g.setColour (LookColours::kAccent.withAlpha (0.85f * a));
        g.fillRoundedRectangle (left, cy - 1.5f, fill, 3.0f, 1.5f);
    }
    if (bipolar)
    {
        // Drawn after the fill so that the fill cannot hide it. At 9 px high it stands out 2 px
        // above and below the 5 px groove.
        g.setColour (LookColours::kCaptionGrey.withAlpha (0.55f * a));
        g.fillRect (zx - 0.5f, cy - 4.5f, 1.0f, 9.0f);
    }
    const juce::Rectangle<float> thumb (pos - v / 2.0f, cy - v / 2.0f, v, v);
    drawDropShadow (g, thumb, v / 2.0f, 1.2f, 2.6f, -0.65f, 0xcc000000);
    drawRaisedSurface (g, thumb, v / 2.0f, true, 0.0f);
    g.setColour (LookColours::kAccent.withAlpha (0.9f * a));
    g.fillEllipse (juce::Rectangle<float> (0.32f * v, 0.32f * v).withCentre (thumb.getCentre()));
}

// Tick step of the fader scale: a round step giving at most six intervals, or with labels 6 dB
// (12 dB when the travel is too short).
double scaleStep (double span, bool labels, float travel)
{
    // Asks for at least 7 px per 6 dB interval. A span of 66 needs 77 px, so a travel of 70
    // changes to steps of 12.
    if (labels)
        return span / 6.0 * 7.0 > travel ? 12.0 : 6.0;
    // The first step that fits wins: a span of 24 gives 24, 12 and 8 intervals for 1, 2 and 3,
    // then 4 for a step of 6.
    for (double step : { 1.0, 2.0, 3.0, 6.0, 12.0, 24.0, 50.0, 100.0, 250.0, 1000.0 })
        if (span / step <= 6.0)
            return step;
    // Reached for spans above 6000, which then get five intervals.
    return span / 5.0;
}

// Ticks are walked upwards from the lowest multiple of the step. The caller has checked that the
// maximum is above the minimum, which keeps the divisions by span and step valid.
void drawFaderScale (juce::Graphics& g, juce::Slider& slider, float x0, float L, float cx, float ww, float B,
                     float N, float a)
{
    const double lo = slider.getMinimum();
    const double hi = std::max (slider.getMaximum(), lo);
    const double span = hi - lo;
    const bool labels = OX4Keys::hasKey (slider, OX4Keys::faderScale) && L >= 56.0f;
    const double step = scaleStep (span, labels, N);
    // N * step / span is the tick spacing in pixels on an unskewed scale. With N 110, step 6 and
    // span 66 it is 10, so every second tick is a candidate for a label.
    const int stride = labels && N * step / span < 11.0 ? 2 : 1;
    const float gap = ww / 2.0f + 2.0f;
    // Labelled ticks stay short to leave room for the numbers on the left; unlabelled ones may run
    // to 1 px from the track's edge.
    const float reach = labels ? gap + 8.0f : L / 2.0f - 1.0f;
    // Starting on a multiple of the step puts a tick on zero when zero is in range. A minimum of
    // -50 with step 6 starts at -48.
    const double first = std::ceil (lo / step) * step;
    const auto font = makeRegularFont (9.0f);
    bool haveLabel = false;
    float lastLabelPos = 0.0f;

    int count = 0;
    // The small tolerance keeps the top tick when repeated addition overshoots slightly, and the
    // count stops the loop at 64 ticks however wide the range is.
    for (double value = first; value <= hi + 0.000001 && count < 64; value += step, ++count)
    {
        const float proportion = valueToSliderProportion (slider, value);
        const bool zero = std::abs (value) < 0.000001;
        const float tickPos = proportion * N;
        // The remainder counts steps from the first tick, so with stride 2 from -48 in steps of 6,
        // -48 and -36 qualify and -42 does not. Zero qualifies whatever its place in that count.
        bool labelled = labels && (zero || std::fmod (std::abs (value - first) / step, static_cast<double> (stride)) < 0.000001);
        // A skewed range can crowd its ticks. The text boxes are 10 px high, so a label closer
        // than that to the last one drawn is dropped; going upwards, the lower label wins, even
        // over zero.
        if (labelled && haveLabel && std::abs (tickPos - lastLabelPos) < 10.0f)
            labelled = false;

        const float ty = B - N * proportion;
        const float length = (! zero && ! labels) ? reach - 3.0f : reach;
        g.setColour (zero ? LookColours::kAccent.withAlpha (0.65f * a) : LookColours::kCaptionGrey.withAlpha (0.35f * a));
        const float thickness = zero ? 1.4f : 1.0f;
        g.drawLine (cx - length, ty, cx - gap, ty, thickness);
        g.drawLine (cx + gap, ty, cx + length, ty, thickness);

        if (labelled)
        {
            haveLabel = true;
            lastLabelPos = tickPos;
            const int rounded = juce::roundToInt (value);
            const juce::String text = rounded > 0 ? "+" + juce::String (rounded) : juce::String (rounded);
            g.setFont (font);
            g.setColour (scaledAlpha (zero ? LookColours::kMainText : LookColours::kCaptionGrey, a));
            g.drawText (text, juce::Rectangle<float> (x0 + 1.0f, ty - 5.0f, cx - reach - 2.0f - x0 - 1.0f, 10.0f),
                        juce::Justification::centredRight, false);
        }
    }
}

// Geometry comes from the slider itself, not from the rectangle JUCE passes to drawLinearSlider.
// The order matters: the scale and the strip go over the well, and the cap goes last so that it
// covers both.
void drawFader (juce::Graphics& g, juce::Slider& slider)
{
    const float a = alphaFactor (slider);
    const auto track = sliderTrackBounds (slider).toFloat();
    const float x0 = track.getX();
    const float L = track.getWidth();
    const float trackH = track.getHeight();
    // getSliderLayout hands the same travel to JUCE as the slider area, so the drawn cap and the
    // mouse mapping agree to within the rounding to whole pixels.
    const auto travel = faderCapTravelBounds (slider);
    const float T = travel.getY();
    const float N = travel.getHeight();
    const float B = T + N;

    const float p = valueToSliderProportion (slider, slider.getValue());
    // Pixels grow downwards, so proportion 0 is at the bottom B. With T 20, N 100 and p 0.75, B is
    // 120 and the cap centre is at 45.
    const float capY = B - p * N;
    const float cx = x0 + L / 2.0f;
    const float capW = juce::jlimit (14.0f, 26.0f, 0.46f * L);
    // Rounded down to an even number so that half the cap is a whole number of pixels: a track of
    // 115 gives 23, then 22.
    const float capH = 2.0f * std::floor (juce::jlimit (16.0f, 34.0f, 0.2f * trackH) / 2.0f);
    const float ww = juce::jlimit (5.0f, 9.0f, 0.16f * L);
    const juce::Rectangle<float> well (cx - ww / 2.0f, T, ww, N);
    drawRecessedWell (g, well, ww / 2.0f, 1.0f);

    // The presence of the property selects the meter, not its value: a level of 0 still replaces
    // the focus strip below and leaves the well empty.
    const auto* meter = slider.getProperties().getVarPointer (OX4Keys::faderMeter);
    if (meter != nullptr)
    {
        const double level = static_cast<double> (*meter);
        // Restores the clip region at the end of this block; without it the scale and the cap
        // would be cut to the inside of the well.
        juce::Graphics::ScopedSaveState state (g);
        juce::Path clip;
        clip.addRoundedRectangle (well.getX() + 1.0f, T + 1.0f, std::max (0.0f, ww - 2.0f), std::max (0.0f, N - 2.0f),
                                  ww / 2.0f - 1.0f);
        g.reduceClipRegion (clip);
        const juce::Rectangle<float> bar (well.getX() + 1.0f, T, std::max (0.0f, ww - 2.0f), N);
        if (level > 0.0)
        {
            // The level is a plain fraction of the bar height, capped at 1, while the colour
            // borders are placed by the slider's own scale at -12 and -3.
            const float top = bar.getBottom() - static_cast<float> (std::min (level, 1.0)) * bar.getHeight();
            const float y12 = bar.getBottom() - bar.getHeight() * valueToSliderProportion (slider, -12.0);
            const float y3 = bar.getBottom() - bar.getHeight() * valueToSliderProportion (slider, -3.0);
            // Paints the part of a colour band below the level. With top 50, y12 60, y3 35 and the
            // bar from 20 to 120, green fills 60 to 120, amber 50 to 60, and red has a negative
            // height and is skipped.
            const auto segment = [&] (float segTop, float segBottom, juce::uint32 colour) {
                const float from = std::max (top, segTop);
                if (segBottom - from > 0.0f)
                {
                    g.setColour (scaledAlpha (juce::Colour (colour), a));
                    g.fillRect (bar.getX(), from, bar.getWidth(), segBottom - from);
                }
            };
            segment (y12, bar.getBottom(), 0xff4cd964);
            segment (y3, y12, 0xffe6a04c);
            segment (bar.getY(), y3, 0xffff5a4c);
        }
    }
    // Comes after the meter so that the shade at the well's edge falls on the bar as well.
    drawInnerShadow (g, well, ww / 2.0f, 1.4f, 3.2f, 0xbf000000, 1.0f);

    // The strip runs from the cap centre to the bottom, and is left out when the cap is within 1
    // px of the bottom.
    if (meter == nullptr && capY < B - 1.0f)
    {
        const juce::Rectangle<float> strip (well.getX() + 1.5f, capY, std::max (0.0f, ww - 3.0f), std::max (0.0f, T + N - capY));
        const float corner = std::max (1.0f, ww / 2.0f - 1.5f);
        if (OX4Keys::keyBool (slider, OX4Keys::faderFocus, true))
        {
            drawRectGlow (g, strip, corner, LookColours::kAccent.withAlpha (a), 0.8f);
            g.setColour (LookColours::kAccent.withAlpha (0.85f * a));
        }
        else
        {
            g.setColour (LookColours::kMutedBlue.withAlpha (0.9f * a));
        }
        g.fillRoundedRectangle (strip, corner);
    }

    // The range test protects drawFaderScale, which divides by the span.
    if (L >= 28.0f && trackH >= 70.0f && slider.getMaximum() > slider.getMinimum())
        drawFaderScale (g, slider, x0, L, cx, ww, B, N, a);

    const juce::Rectangle<float> cap (cx - capW / 2.0f, capY - capH / 2.0f, capW, capH);
    const float cr = std::min (5.0f, 0.26f * capH);
    // The shadow margin is held to the room beside the cap: a track 20 px wide has a 14 px cap and
    // so a margin of 3.
    drawShadowLayers (g, cap, cr, std::min (6.0f, (L - capW) / 2.0f), kCapLayers, 2);
    drawRaisedSurface (g, cap, cr, true, 0.0f);

    const juce::Rectangle<float> line (cap.getX() + 3.0f, capY - 1.0f, capW - 6.0f, 2.0f);
    // With a meter there is no strip, so the line on the cap shows the focus state instead.
    // Without one, the strip shows it and the line keeps the accent colour.
    const bool focus = meter != nullptr ? OX4Keys::keyBool (slider, OX4Keys::faderFocus, true) : true;
    const bool enabled = slider.isEnabled();
    const auto c = (focus ? LookColours::kAccent : LookColours::kMutedBlue).withAlpha (a);
    if (focus && enabled)
        drawRectGlow (g, line, 1.0f, c, 0.9f);
    // withAlpha replaces the alpha already in c, so a disabled line is drawn at 0.45 and is not
    // dimmed twice.
    g.setColour (c.withAlpha (enabled ? 0.95f : 0.45f));
    g.fillRoundedRectangle (line, 1.0f);

    if (capH >= 22.0f)
    {
        // The cast selects the overload that takes alpha as 0..255: 116 when enabled, 52 when
        // disabled.
        g.setColour (juce::Colours::black.withAlpha (static_cast<juce::uint8> (std::min (255, juce::roundToInt (a * 0.7f * 166.0f)))));
        for (int i = 1; i <= 2; ++i)
        {
            // Grip lines are mirrored about the centre line: a 30 px cap has them 7.8 and 12.6 px
            // above and below it.
            const float d = i * capH * 0.16f;
            g.fillRect (cap.getX() + 3.0f, capY - 3.0f - d, capW - 6.0f, 1.0f);
            g.fillRect (cap.getX() + 3.0f, capY + 3.0f + d, capW - 6.0f, 1.0f);
        }
    }
}
} // namespace

// Takes over horizontal sliders and vertical ones without a text box, if they are large enough.
// Other styles, smaller sizes and faders with a text box go to the JUCE base class.
void OX4LookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                       float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                       juce::Slider& slider)
{
    if (style == juce::Slider::LinearHorizontal && width >= 16 && height >= 8)
    {
        drawHorizontalSlider (g, static_cast<float> (x), static_cast<float> (y), static_cast<float> (width),
                              static_cast<float> (height), sliderPos, slider);
        return;
    }
    const auto track = sliderTrackBounds (slider);
    if (style == juce::Slider::LinearVertical && slider.getTextBoxPosition() == juce::Slider::NoTextBox
        && track.getWidth() >= 8 && track.getHeight() >= 24)
    {
        drawFader (g, slider);
        return;
    }
    LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

// Angles are in radians, clockwise from twelve o'clock, as JUCE passes them. The arcs, the body
// and the pointer dot are all sized from d, the shorter side after the margins.
void OX4LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float p,
                                       float startAngle, float endAngle, juce::Slider& slider)
{
    float bx = x + 4.0f;
    float by = y + 4.0f;
    const float bw = std::max (0.0f, width - 8.0f);
    float bh = std::max (0.0f, height - 8.0f);
    // Moves the knob to the bottom of a tall area instead of centring it: 48 by 68 leaves 40 by
    // 60, so by moves down 20 and bh becomes 40.
    if (OX4Keys::hasKey (slider, OX4Keys::knobTopInset) && bw < bh)
    {
        by += bh - bw;
        bh = bw;
    }
    if (bw < 4.0f || bh < 4.0f)
        return;

    // A disabled knob dims its arcs and pointer like the sliders and faders, and neither glows
    // nor reacts to the mouse; the knob body stays as it is, like their thumbs and caps.
    const bool enabled = slider.isEnabled();
    const float a = alphaFactor (slider);
    const float d = std::min (bw, bh);
    const float cx = bx + bw / 2.0f;
    const float cy = by + bh / 2.0f;
    const bool down = enabled && slider.isMouseButtonDown();
    // The argument true counts the slider's child components, so pointing at its value box also
    // lights the knob.
    const bool hover = enabled && slider.isMouseOver (true);
    const float s = std::max (1.6f, 0.05f * d);
    // Keeps the outer edge of the stroke half a pixel inside the square: d 40 gives s 2 and ra
    // 18.5, so the edge is at 19.5.
    const float ra = d / 2.0f - s / 2.0f - 0.5f;
    const float rk = std::max (2.0f, 0.357f * d);
    const juce::PathStrokeType stroke (s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path trackArc;
    trackArc.addCentredArc (cx, cy, ra, ra, 0.0f, startAngle, endAngle, true);
    g.setColour (scaledAlpha (juce::Colour (0x69000000), a));
    g.strokePath (trackArc, stroke);

    const float angle = startAngle + p * (endAngle - startAngle);
    // A stroke with rounded ends would leave a blob at the start angle for a value of practically
    // zero.
    if (p > 0.001f)
    {
        juce::Path valueArc;
        valueArc.addCentredArc (cx, cy, ra, ra, 0.0f, startAngle, angle, true);
        if (enabled)
            drawPathGlow (g, valueArc, s, LookColours::kAccent, down ? 1.9f : hover ? 1.35f : 1.0f);
        g.setColour ((down ? juce::Colours::white : LookColours::kAccent).withMultipliedAlpha (a));
        g.strokePath (valueArc, stroke);
    }

    const juce::Rectangle<float> knob (cx - rk, cy - rk, 2.0f * rk, 2.0f * rk);
    drawShadowLayers (g, knob, rk, d / 2.0f - rk + 1.5f, kCapLayers, 2);
    drawRaisedSurface (g, knob, rk, true, hover ? 0.06f : 0.0f);

    const float q = std::max (2.5f, 0.2f * rk);
    // Sine for x and minus cosine for y turn a clockwise angle from the top into screen
    // coordinates: angle 0 is straight above the centre, a quarter turn is to its right.
    const auto dot = juce::Rectangle<float> (q, q).withCentre ({ cx + std::sin (angle) * 0.66f * rk,
                                                                 cy - std::cos (angle) * 0.66f * rk });
    if (enabled)
        drawRectGlow (g, dot, q / 2.0f, LookColours::kAccent, down ? 1.8f : hover ? 1.3f : 1.0f);
    g.setColour (juce::Colours::white.withMultipliedAlpha (a));
    g.fillEllipse (dot);
}

// Every value box, whatever the slider's style, shows its text in the one value font.
juce::Label* OX4LookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* box = LookAndFeel_V4::createSliderTextBox (slider);
    box->setFont (makeValueFont());
    return box;
}

// Starts from the JUCE layout and changes the slider area alone; the text box stays where JUCE put
// it. An inset larger than the area leaves it with no height.
juce::Slider::SliderLayout OX4LookAndFeel::getSliderLayout (juce::Slider& slider)
{
    auto layout = LookAndFeel_V2::getSliderLayout (slider);
    const auto* insetValue = slider.getProperties().getVarPointer (OX4Keys::knobTopInset);
    int inset = insetValue != nullptr ? static_cast<int> (*insetValue) : 0;
    if (inset > 0)
    {
        inset = std::min (inset, layout.sliderBounds.getHeight());
        layout.sliderBounds.removeFromTop (inset);
    }
    // Replaces the area computed so far, including any inset, under the same style and text box
    // conditions that lead to drawFader.
    if (slider.getSliderStyle() == juce::Slider::LinearVertical && slider.getTextBoxPosition() == juce::Slider::NoTextBox)
        layout.sliderBounds = faderCapTravelBounds (slider).toNearestInt();
    return layout;
}
