#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// What a section graph draws, normalised 0..1 with x to the right and y upwards. Replaced as a
// whole whenever the values behind it change.
struct SectionGraphStem
{
    float x = 0.0f, y = 0.0f;
    bool highlighted = false;
    bool operator== (const SectionGraphStem& o) const { return x == o.x && y == o.y && highlighted == o.highlighted; }
};

struct SectionGraphModel
{
    std::vector<juce::Point<float>> curve;
    float markerX = -1.0f;           // a vertical marker line when 0 or more
    bool active = true;              // false draws the curve dimmed
    float baselineY = 0.0f;          // the fill closes down to this level; stems start here
    std::vector<juce::Point<float>> handles;
    std::vector<juce::Point<float>> referenceCurve;
    std::vector<SectionGraphStem> stems;
    std::vector<float> verticalLines;
    std::vector<float> horizontalLines;
    juce::String label;

    // Exact comparison of every value (a NaN never equals), so that a graph repaints only when
    // what it shows really changed.
    bool equals (const SectionGraphModel& other) const;
};

// A live marker from an effect unit's meter: kind 0 none, 1 a point with a stem, 2 a vertical
// line, 3 a shaded range between two points.
struct SectionGraphLiveMarker
{
    int kind = 0;
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    bool operator== (const SectionGraphLiveMarker& o) const
    {
        return kind == o.kind && x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2;
    }
    bool operator!= (const SectionGraphLiveMarker& o) const { return ! (*this == o); }
};
