#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Where the keyword chips and their category titles go for a width, and the largest chip font
// that fits a given height.
struct ChipLayout
{
    float fontSize = 12.0f;      // chip captions
    float labelFontSize = 10.0f; // category titles
    int chipHeight = 22;
    int textPadding = 10;        // blank space left and right of a caption
    int chipGap = 5;             // between chips of a row
    int rowGap = 4;              // between rows of a category
    int labelWidth = 0;          // the title column at the left
    std::vector<juce::Rectangle<int>> chipBounds;  // per chip, in table order
    std::vector<juce::Rectangle<int>> labelBounds; // per category
    std::vector<int> rowsPerCategory;
    int groupGap = 8;            // between categories
    int totalHeight = 0;
    bool singleRow = true;       // every category fits on one row
};

// The layout of the chips for a width at a font size and group gap; a chip height of 0 derives
// it from the font size.
ChipLayout layoutChips (int width, float fontSize, int groupGap, int chipHeight);

// The best layout for the width within the height: the largest font (15 down to 12) at which
// every category fits on one row, the tallest chips that still fit, and the rest spread between
// the categories. With no fitting font, the 12 px layout, which may wrap and overflow.
ChipLayout fitChipLayout (int width, int height);
