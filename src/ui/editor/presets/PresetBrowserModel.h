#pragma once

#include "processor/persistence/PresetLibrary.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The preset browser's pure rules: category chips, their placement in at most two rows, the
// filter, the loaded-preset match and the name badges.

// The first tag of every entry that has tags, in entry order, a tag equal (ignoring case) to one
// already met skipped; upper case, as the chips show them.
juce::StringArray collectCategoryChips (const juce::Array<PresetLibraryEntry>& entries);

// Chip placement: chips 20 high, 4 apart, rows 24 apart, within the width. One row when all fit;
// else the two-row split whose wider row is narrowest (first on a tie); else greedy wrapping in
// which chips beyond the second row are hidden.
struct ChipPlacement
{
    std::vector<juce::Rectangle<int>> bounds;   // relative to the chip area; empty when hidden
    int rows = 0;
    int areaHeight() const { return rows > 0 ? rows * 24 - 4 : 0; }
};
ChipPlacement placeCategoryChips (const std::vector<int>& widths, int width);

// What the user narrowed the list by.
struct PresetFilter
{
    juce::String searchText;      // as typed
    bool favouritesOnly = false;
    juce::String chip;            // the chip that is on, empty for none
};

bool presetEntryPasses (const PresetLibraryEntry& entry, const PresetFilter& filter);
// The indices of the passing entries, in entry order.
juce::Array<int> filterPresetEntries (const juce::Array<PresetLibraryEntry>& entries, const PresetFilter& filter);

// The preset the edited part holds: by file (ignoring case) when its file is known, else by
// exact name; nothing when the name is empty.
bool isLoadedPresetEntry (const PresetLibraryEntry& entry, const juce::File& loadedFile, const juce::String& loadedName);

// A row's second line: the tags joined with " / ", then "  -  " (after tags) and the prompt on one
// line (line breaks and tabs as spaces, other control characters left out, trimmed).
juce::String presetRowDetailText (const PresetLibraryEntry& entry);

// The names that more than one entry carries (those rows get the "FACTORY" / "USER" badge).
juce::StringArray duplicatePresetNames (const juce::Array<PresetLibraryEntry>& entries);

// The browser's bands inside its window.
struct PresetDialogLayout
{
    juce::Rectangle<int> search, chipArea, list, close, favourites;
};
PresetDialogLayout layoutPresetDialog (int width, int height, int chipAreaHeight, int favouritesTextWidth);
