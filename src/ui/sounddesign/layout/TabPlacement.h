#pragma once

#include "ui/sounddesign/layout/SectionArrangement.h"

#include <map>
#include <set>
#include <vector>

using SectionList = std::vector<AdvancedSection>;

// Where each shown SYNTH section sits, relative to the content origin; the engine area has the
// same height whichever engine is selected.
struct TabPlacement
{
    std::map<int, juce::Rectangle<int>> sectionBounds;
    int engineAreaHeight = 0;
    int totalHeight = 0;
};

// 0 and the engine number of every SYNTH engine section, ascending.
std::set<int> engineColumnKeys (const SectionList& sections);

// False when one of the engine's sections keeps a single row or a side view: such engines are
// placed in fixed columns.
bool isEngineColumnPackable (const SectionList& sections, int key);

// Places the engine selector and the sections of one engine in width; returns the height used.
// heightLimit bounds the packed variants (0: none); stretchHeight makes the last section of each
// fixed column reach it (0: none).
int placeEngineArea (const SectionList& sections, int key, int width, int heightLimit, int stretchHeight,
                     std::map<int, juce::Rectangle<int>>* out);

TabPlacement placeTabSections (const SectionList& sections, const std::vector<int>& shown, int width, int availableHeight);

// The arrangement applied to a placed section: MOD sections without graph, single row or side
// view spread their rows over the height (aligned to the rows of a partner in the same row-align
// group when it has more rows).
SectionArrangement arrangeSectionAligned (const SectionList& sections, int index, int width, int height);

// One shown MOD section's place, relative to the content origin.
struct SectionPlacement
{
    int x = 0, y = 0, width = 0, height = 0;
    bool inGrid = false;
};

// The MOD tab: the top row (LFO 1, LFO 2, Env 3, then Arp) by width weights, and the slot grid in
// two columns below it.
std::vector<SectionPlacement> packSections (const SectionList& sections, const std::vector<int>& indices, int width,
                                            int& totalHeight, juce::Rectangle<int>* gridBounds);
