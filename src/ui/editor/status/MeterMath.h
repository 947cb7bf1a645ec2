#pragma once

#include <juce_graphics/juce_graphics.h>

// The output meter's scale, peak hold and segment geometry, and the MASTER knob's value text.
namespace OX4Meter
{
constexpr int kSegments = 12;
constexpr float kSegmentGap = 1.6f;

// 0 for a level at or below 0; else the level in dB (floored at -60) on a -60..0 dB scale, 0..1.
float levelToProportion (float level) noexcept;

// Number of lit segments for a level, 0..12.
int litSegments (float level) noexcept;

// The segment that marks the held peak, -1 for none.
int peakSegment (float heldLevel) noexcept;

// A peak is held for 6 ticks, then falls by 20 % per tick until it meets the level.
struct PeakHold
{
    float level = 0.0f;
    float heldLevel = 0.0f;
    int holdTicks = 0;

    // One 33 ms tick with the level just read; true when the lit or the peak segment changed.
    bool tick (float newLevel) noexcept;
};

// The painted parts of a meter of this size (horizontal when not taller than wide).
struct Geometry
{
    bool horizontal = true;
    juce::Rectangle<int> labelBox;
    float labelFontHeight = 10.5f;
    juce::Point<float> origin;
    float length = 0.0f;      // along the meter
    float thickness = 0.0f;   // across it
    float segment = 0.0f;     // one segment's length; no segments are drawn below 1

    juce::Rectangle<float> segmentBounds (int index) const noexcept;
};

Geometry geometry (int width, int height) noexcept;

// The colour of segment i: green below 8, amber 8..10, red at 11.
juce::Colour segmentColour (int index) noexcept;
} // namespace OX4Meter

// The MASTER knob's value text: "-INF dB" at or below -59.5 dB, else the parameter's own format.
juce::String masterValueText (double valueDb, const juce::String& unit);
