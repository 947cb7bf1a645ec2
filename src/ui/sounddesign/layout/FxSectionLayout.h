#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// How the controls of one effect slot are arranged inside its page column on the FX tab: a
// heading, an optional graph, rows of choice boxes and switches, rows of main and secondary
// knobs, or the fixed band grid of the equaliser. Pure geometry, relative to the column's top
// left.

// Size classes of the controls: 0 not shown, 1 main knob, 2 secondary knob, 3 choice box,
// 4 switch.
enum FxSizeClass : int { kFxUnlisted = 0, kFxMainKnob = 1, kFxSecondaryKnob = 2, kFxChoice = 3, kFxSwitch = 4 };

// Class of an effect parameter by its identifier (fxDelayFb, ...); 0 when not listed.
int fxParamSizeClass (const juce::String& identifier);

// Classes of every parameter position of an effect kind, in catalogue order.
std::vector<int> fxSectionSizeClasses (int kind);

// A place in the equaliser's band grid.
struct FxGridPlace
{
    int column = 0, row = 0, span = 1;
};

// The grid places of the equaliser (kind 7), one per parameter position; empty for other kinds.
const std::vector<FxGridPlace>& fxEqPlacement (int kind);

struct FxSectionLayout
{
    juce::Rectangle<int> headingBounds, headingBadgeBounds, headingTitleBounds, graphBounds;
    int knobColumns = 1;
    int knobWidth = 62;
    std::vector<juce::Rectangle<int>> controlBounds;
    int height = 0;
};

// The layout at column width w. With as many grid places as controls the equaliser grid is used,
// otherwise rows. A grid that needs more knob columns than fit wraps its columns into blocks of
// bands stacked below each other, so that every control keeps a knob's width at any column width;
// where the four columns fit the grid is placed as it stands.
FxSectionLayout layoutFxSection (const std::vector<int>& classes, bool hasGraph, int w,
                                 const std::vector<FxGridPlace>& placement);

// Closes up the rows of a row layout: rows that hold nothing collapse and the rows under them
// move up. Used for sections without grid places; the column height is taken before it.
FxSectionLayout compactFxSectionRows (FxSectionLayout layout);
