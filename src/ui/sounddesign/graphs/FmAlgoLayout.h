#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <vector>

// Diagram of an FM algorithm: one box per operator arranged by depth (carriers in the last row,
// each modulator one row before the deepest operator it feeds), modulation arrows, carrier
// outputs and the feedback loops of operators 1 and 2. Pure geometry.
struct FmAlgoBox
{
    juce::Rectangle<float> bounds;
    int operatorIndex = 0;
    float level = 1.0f;
    bool carrier = false;
    bool operator== (const FmAlgoBox& o) const
    {
        return bounds == o.bounds && operatorIndex == o.operatorIndex && level == o.level && carrier == o.carrier;
    }
};

struct FmAlgoLink
{
    std::vector<juce::Point<float>> points;
    float brightness = 1.0f;
    bool carrierOutput = false;
    bool operator== (const FmAlgoLink& o) const
    {
        return points == o.points && brightness == o.brightness && carrierOutput == o.carrierOutput;
    }
};

struct FmAlgoLayout
{
    int algorithm = -1;
    bool vertical = true;   // rows stacked top to bottom; false: rows as columns left to right
    bool grid = false;      // a long chain or row wrapped onto two rows
    float boxSize = 0.0f;
    std::vector<FmAlgoBox> boxes;
    std::vector<FmAlgoLink> links;
    bool operator== (const FmAlgoLayout& o) const
    {
        return algorithm == o.algorithm && vertical == o.vertical && grid == o.grid && boxSize == o.boxSize
               && boxes == o.boxes && links == o.links;
    }
    bool operator!= (const FmAlgoLayout& o) const { return ! (*this == o); }
};

// Depth of every operator of an algorithm row (carriers 0); an operator that reaches no carrier
// gets 0.
std::array<int, 6> fmOperatorRows (const uint8_t* row);

// The diagram of an algorithm (clamped to 0..7) with six operator levels and the feedback in a
// rectangle.
FmAlgoLayout layoutFmAlgorithm (int algorithm, const std::array<float, 6>& levels, float feedback,
                                juce::Rectangle<float> area);
