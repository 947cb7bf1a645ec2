#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Geometry of the FX tab: the chain strip with one square box per effect and the ADD FX box, and
// a page of up to three slot columns with paging arrows. Pure; coordinates relative to the top
// left of the tab's content.
struct FxTabLayout
{
    juce::Rectangle<int> stripBounds, headerBounds;
    int boxSize = 1;
    std::vector<juce::Rectangle<int>> boxes;
    std::vector<juce::Point<int>> boxConnectors;
    juce::Rectangle<int> addBounds;
    int pageStart = 0, pageCount = 0;
    int columnWidth = 1, columnHeight = 429;
    std::vector<juce::Rectangle<int>> columns;
    std::vector<juce::Point<int>> columnConnectors;
    juce::Rectangle<int> pageBracket, leftArrow, rightArrow;
    int leftTarget = -1, rightTarget = -1;
    int totalHeight = 0;
};

// Width of every page column at content width w.
int fxColumnWidth (int w);

// First section of the page that holds the selected section (n sections, stored page start s,
// selected index k).
int fxPageStart (int storedPage, int sections, int selected);

// The tab at content width w. sectionHeights: each shown slot section's height at the column
// width (before row compaction); the column height is the tallest, at least 429.
FxTabLayout computeFxTabLayout (const std::vector<int>& sectionHeights, int w, bool showAdd, int storedPage,
                                int selected);
