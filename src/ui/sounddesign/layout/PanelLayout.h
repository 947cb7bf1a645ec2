#pragma once

#include "ui/sounddesign/layout/TabPlacement.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

// The column heading of the MOD slot grid.
struct ModGridHeading
{
    juce::Rectangle<int> bounds;
    juce::String text;
};

// What the panel layout produces besides the rectangles it writes into the sections.
struct PanelLayoutResult
{
    juce::Rectangle<int> modGridBounds;
    std::vector<ModGridHeading> modGridHeadings;
};

// The section content area starts at (12, 10) inside the panel and is the panel's size less
// 24 x 20.
constexpr int kContentX = 12;
constexpr int kContentY = 10;

// The shown section indices (index order), sorted stably by the section sort key.
std::vector<int> sortShownSections (const SectionList& sections, std::vector<int> shown);

// Lays the shown sections of the SYNTH or MOD tab out in a panel of this size: writes each shown
// section's boxRect, nameRect, controlBounds, enableBounds, graphBounds, sideViewBounds and
// arrowBounds (panel coordinates).
PanelLayoutResult layoutPanelSections (SectionList& sections, const std::vector<int>& shown, int tab, int panelWidth,
                                       int panelHeight);

// The controls of one MOD slot cell (placement relative to the content origin) in one row, with
// the arrow between source and destination.
void layoutModSlotCell (AdvancedSection& section, const SectionPlacement& placement);

// The graph place below the controls of a section whose frame is boxRect.
void placeGraph (AdvancedSection& section, int top);

// The content height the drawer sizes the panel to: the packing's height + 20, or 20 when no
// section is shown.
int panelContentHeight (const SectionList& sections, const std::vector<int>& shown, int tab, int panelWidth);

// The tab strip: buttons 56 x 22 with 4 px gaps, centred, shrunk from the left when too narrow.
std::vector<juce::Rectangle<int>> tabStripButtonBounds (int count, int width, int height);

// The recessed well under the tab buttons: their union grown by 3 and clipped to the strip.
juce::Rectangle<int> tabStripWellBounds (const std::vector<juce::Rectangle<int>>& buttons, int width, int height);

// A 64-bit hash of layout values: starting at 0x14650fb0739d0383, each value (sign-extended)
// is folded in by h = (h xor v) * 0x100000001b3.
std::uint64_t layoutSignatureOf (std::initializer_list<std::int64_t> values);
