/*
 * Computes what a segmented output meter shows. A linear level becomes a proportion of a decibel
 * scale, which is rounded up to a count of lit segments or to the index of the held peak.
 * PeakHold::tick compares those results before and after taking a level, and geometry supplies the
 * measures from which segmentBounds places each segment. The knob's value text is independent of
 * the meter.
 */
#include "ui/editor/status/MeterMath.h"

#include "params/ParamText.h"

#include <algorithm>
#include <cmath>

namespace OX4Meter
{
float levelToProportion (float level) noexcept
{
    // The negated test also sends NaN to 0, and it keeps log10 from seeing 0 or a negative level.
    if (! (level > 0.0f))
        return 0.0f;
    const float db = std::max (20.0f * std::log10 (level), -60.0f);
    return std::clamp ((db + 60.0f) / 60.0f, 0.0f, 1.0f);
}

int litSegments (float level) noexcept
{
    // Level 0.5 is about -6 dB, proportion 0.9, and 0.9 * 12 = 10.8 lights 11 segments.
    return static_cast<int> (std::ceil (levelToProportion (level) * kSegments));
}

int peakSegment (float heldLevel) noexcept
{
    // The index counts from 0, so level 0.5 marks segment 10, the topmost lit one, and silence
    // gives -1.
    return std::clamp (static_cast<int> (std::ceil (levelToProportion (heldLevel) * kSegments)) - 1, -1, kSegments - 1);
}

bool PeakHold::tick (float a) noexcept
{
    const int litBefore = litSegments (level);
    const int peakBefore = peakSegment (heldLevel);
    if (a >= heldLevel)
    {
        heldLevel = a;
        // Six lower ticks use up this count and the seventh starts the fall: a peak of 1.0 over
        // silence then drops to 0.8, 0.64 and so on. A level equal to the peak restarts the hold.
        holdTicks = 6;
    }
    else if (holdTicks < 1)
    {
        heldLevel = std::max (heldLevel * 0.8f, a);
    }
    else
    {
        --holdTicks;
    }
    level = a;
    // The painting shows only the lit segments and the peak segment: a steady level or silence
    // repaints nothing.
    return litSegments (level) != litBefore || peakSegment (heldLevel) != peakBefore;
}

juce::Rectangle<float> Geometry::segmentBounds (int i) const noexcept
{
    const float fi = static_cast<float> (i);
    if (horizontal)
        return { origin.x + fi * (segment + kSegmentGap), origin.y, segment, thickness };
    // Segment 0 sits at the bottom. The top edge of segment i lies i + 1 segment lengths and i
    // gaps above the bar's lower end.
    return { origin.x, origin.y + length - (fi + 1.0f) * segment - kSegmentGap * fi, thickness, segment };
}

Geometry geometry (int w, int h) noexcept
{
    Geometry g;
    const int iw = std::max (w - 4, 0);
    const int ih = std::max (h - 4, 0);
    g.horizontal = h <= w;
    if (g.horizontal)
    {
        const int lw = std::min (iw, 28);
        g.labelBox = { 2 + iw - lw, 2, lw, ih };
        g.labelFontHeight = 10.5f;
        g.origin = { 5.0f, 4.0f };
        g.length = static_cast<float> (std::max (iw - std::min (iw, 30) - 6, 0));
        g.thickness = static_cast<float> (std::max (ih - 4, 0));
    }
    else
    {
        const int lh = std::min (ih, 14);
        g.labelBox = { 2, 2 + ih - lh, iw, lh };
        g.labelFontHeight = 9.5f;
        g.origin = { 6.0f, 5.0f };
        g.length = static_cast<float> (std::max (ih - lh - 6, 0));
        g.thickness = static_cast<float> (std::max (iw - 8, 0));
    }
    // Twelve segments have eleven gaps between them. A 160 by 20 meter has length 156 - 30 - 6 =
    // 120, so a segment is (120 - 17.6) / 12, about 8.53. A length under 17.6 makes the result
    // negative.
    g.segment = (g.length - kSegmentGap * (kSegments - 1)) / kSegments;
    return g;
}

juce::Colour segmentColour (int i) noexcept
{
    if (i < 8)
        return juce::Colour (0xff4cd964);
    if (i < 11)
        return juce::Colour (0xffe6a04c);
    return juce::Colour (0xffff5a4c);
}
} // namespace OX4Meter

juce::String masterValueText (double valueDb, const juce::String& unit)
{
    if (valueDb <= -59.5)
        return "-INF dB";
    return OX4ParamText::formatWithUnit (valueDb, -60.0f, 12.0f, unit);
}
