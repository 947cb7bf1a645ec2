#pragma once

#include "ui/sounddesign/sections/AdvancedSection.h"

#include <array>
#include <vector>

// Where each control of one section sits inside it at a given width. Rectangles are relative to
// the section's top-left corner, one per control in control order (empty when the control gets
// no place of its own); height is the content height.
struct SectionArrangement
{
    std::vector<juce::Rectangle<int>> controlBounds;
    int height = 0;

    // Spreads the rows over the target section height: with k distinct row tops and the extra
    // room E = target - (height + 8), row i moves down E * (i + 1) / (k + 1).
    void stretchRows (int target);
};

// The distinct tops of the rectangles with positive size, ascending.
std::vector<int> distinctRowTops (const std::vector<juce::Rectangle<int>>& bounds);

// One packing size of an engine section: small controls beside (or above, when stacked) rows of
// knobs.
struct SectionSizeVariant
{
    bool stacked = false;
    int rows = 0;
    int width = 0;
    int height = 0;
    std::vector<juce::Rectangle<int>> controlBounds;
    int contentHeight = 0;
};

// The control indices of the lowest envelope group whose four stages (A, D, S, R) the section's
// knobs all hold; four -1 when there is none.
std::array<int, 4> findAdsrGroup (const AdvancedSection& section);

// Small controls in control order, and knobs: main knobs first, then secondary knobs.
struct SplitControls
{
    std::vector<int> small;
    std::vector<int> knobs;
};
SplitControls splitControls (const AdvancedSection& section);

SectionArrangement arrangeSection (const AdvancedSection& section, int width);

// Every distinct width at which an engine section can be packed, widest first.
std::vector<SectionSizeVariant> buildSizeVariants (const AdvancedSection& section);
