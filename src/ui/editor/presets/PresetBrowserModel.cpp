/*
 * Holds the preset browser's logic apart from its components: which category chips exist and where
 * they go, which entries pass the filter, which are marked as loaded or share a name, and how the
 * dialog is divided. The functions keep no state and work on the arguments given. Chips come from
 * the entries' tags, a chosen chip returns as part of the filter, and filtering answers with
 * indexes into the same entry array.
 */
#include "ui/editor/presets/PresetBrowserModel.h"

#include "processor/persistence/PresetFiles.h"

#include <algorithm>
#include <set>

// Only an entry's first tag makes a chip, in order of first appearance and ignoring case: entries
// tagged Bass/Dark, bass and Pad give BASS and PAD. The upper-case text still works as a filter
// because presetEntryPasses compares tags ignoring case.
juce::StringArray collectCategoryChips (const juce::Array<PresetLibraryEntry>& entries)
{
    juce::StringArray seen;
    for (const auto& entry : entries)
        if (! entry.tags.isEmpty() && ! seen.contains (entry.tags[0], true))
            seen.add (entry.tags[0]);
    juce::StringArray chips;
    for (const auto& tag : seen)
        chips.add (tag.toUpperCase());
    return chips;
}

// Tries one row, then the most even split into two rows, then greedy wrapping. Chips that find no
// place keep the empty bounds assigned at the start, so the result has one rectangle per width.
ChipPlacement placeCategoryChips (const std::vector<int>& widths, int width)
{
    constexpr int gap = 4, height = 20, rowStep = 24;
    ChipPlacement placement;
    const int count = (int) widths.size();
    placement.bounds.assign ((size_t) count, {});
    if (count == 0)
        return placement;

    const auto rowWidth = [&] (int from, int to)
    {
        int sum = 0;
        for (int i = from; i < to; ++i)
            sum += widths[(size_t) i] + (i > from ? gap : 0);
        return sum;
    };
    const auto placeRow = [&] (int from, int to, int row)
    {
        int x = 0;
        for (int i = from; i < to; ++i)
        {
            placement.bounds[(size_t) i] = { x, row * rowStep, widths[(size_t) i], height };
            x += widths[(size_t) i] + gap;
        }
    };

    if (rowWidth (0, count) <= width)
    {
        placeRow (0, count, 0);
        placement.rows = 1;
        return placement;
    }
    // Each k puts the first k chips on the upper row; the split whose wider row is narrowest wins,
    // and a tie keeps the smaller k. Four chips of 60 in a width of 200 need 252 on one row; k =
    // 1, 2, 3 give wider rows of 188, 124 and 188, so they split two and two.
    int best = -1, bestWider = 0;
    for (int k = 1; k < count; ++k)
    {
        const int first = rowWidth (0, k), second = rowWidth (k, count);
        if (first > width || second > width)
            continue;
        const int wider = std::max (first, second);
        if (best < 0 || wider < bestWider)
        {
            best = k;
            bestWider = wider;
        }
    }
    if (best > 0)
    {
        placeRow (0, best, 0);
        placeRow (best, count, 1);
        placement.rows = 2;
        return placement;
    }

    // Greedy wrapping; the third row and beyond stay hidden.
    int row = 0, x = 0;
    for (int i = 0; i < count; ++i)
    {
        // The x > 0 test lets a chip wider than the whole area stand at the start of a row instead
        // of leaving that row empty.
        if (x > 0 && x + widths[(size_t) i] > width)
        {
            ++row;
            x = 0;
        }
        if (row >= 2)
            break;
        placement.bounds[(size_t) i] = { x, row * rowStep, widths[(size_t) i], height };
        x += widths[(size_t) i] + gap;
        placement.rows = row + 1;
    }
    return placement;
}

// The three conditions must hold together. The chip has to equal one whole tag, not necessarily
// the first, while the search text may be any part of the name, the prompt or the comma-joined
// tags.
bool presetEntryPasses (const PresetLibraryEntry& entry, const PresetFilter& filter)
{
    if (filter.favouritesOnly && ! entry.favorite)
        return false;
    if (filter.chip.isNotEmpty() && ! entry.tags.contains (filter.chip, true))
        return false;
    const auto query = filter.searchText.trim().toLowerCase();
    if (query.isEmpty())
        return true;
    return entry.name.toLowerCase().contains (query) || entry.prompt.toLowerCase().contains (query)
           || entry.tags.joinIntoString (",").toLowerCase().contains (query);
}

// The result holds positions in entries, in their order, so it has to be rebuilt whenever that
// array changes.
juce::Array<int> filterPresetEntries (const juce::Array<PresetLibraryEntry>& entries, const PresetFilter& filter)
{
    // The query is lowered once, not per entry.
    PresetFilter lowered = filter;
    lowered.searchText = filter.searchText.trim().toLowerCase();
    juce::Array<int> shown;
    shown.ensureStorageAllocated (entries.size());
    for (int i = 0; i < entries.size(); ++i)
        if (presetEntryPasses (entries.getReference (i), lowered))
            shown.add (i);
    return shown;
}

// A known file decides alone, so another entry with the same name is not marked; the name counts
// only when no file is known.
bool isLoadedPresetEntry (const PresetLibraryEntry& entry, const juce::File& loadedFile, const juce::String& loadedName)
{
    if (loadedName.isEmpty())
        return false;
    if (loadedFile != juce::File())
        return entry.file.getFullPathName().equalsIgnoreCase (loadedFile.getFullPathName());
    return entry.name == loadedName;
}

// A name used three times is still listed once, and names that differ in case are not duplicates.
juce::StringArray duplicatePresetNames (const juce::Array<PresetLibraryEntry>& entries)
{
    std::set<juce::String> seen, twice;
    for (const auto& entry : entries)
        if (! seen.insert (entry.name).second)
            twice.insert (entry.name);
    juce::StringArray names;
    for (const auto& name : twice)
        names.add (name);
    return names;
}

// Fixed strips are cut from the top and bottom inside a margin of 14, and the list gets what
// remains. At 720 x 580 with a chip area of 44, the search field starts at y 44, the chips at 80,
// the list runs from 130 to 530 and the bottom row starts at 536.
PresetDialogLayout layoutPresetDialog (int width, int height, int chipAreaHeight, int favouritesTextWidth)
{
    PresetDialogLayout layout;
    const int w = std::max (0, width - 28);
    juce::Rectangle<int> rest (14, 14, w, std::max (0, height - 28));
    rest.removeFromTop (30);
    layout.search = rest.removeFromTop (30);
    rest.removeFromTop (6);
    auto bottom = rest.removeFromBottom (30);
    layout.close = bottom.removeFromRight (std::min (w, 80)).withX (14 + w - std::min (w, 80));
    const int toggleHeight = std::min (bottom.getHeight(), 20);
    // The toggle is centred in the bottom row and is at most 160 wide; subtracting 80 keeps it
    // clear of the close button, down to zero width in a narrow dialog.
    layout.favourites = { 14, bottom.getY() + (bottom.getHeight() - toggleHeight) / 2,
                          std::max (0, std::min (favouritesTextWidth, std::min (w - 80, 160))), toggleHeight };
    rest.removeFromBottom (6);
    if (chipAreaHeight > 0)
    {
        layout.chipArea = rest.removeFromTop (std::min (rest.getHeight(), chipAreaHeight));
        rest.removeFromTop (std::min (rest.getHeight(), 6));
    }
    layout.list = rest;
    return layout;
}

juce::String presetRowDetailText (const PresetLibraryEntry& entry)
{
    // The prompt is kept in the entry as the file holds it; on this single line its line breaks
    // and tabs are gaps and its other control characters go (the tags have none).
    auto text = entry.tags.joinIntoString (" / ");
    // The dash appears only between tags and a prompt, and a prompt that is blank after trimming
    // adds nothing.
    if (const auto prompt = withControlCharactersOnOneLine (entry.prompt).trim(); prompt.isNotEmpty())
        text << (text.isNotEmpty() ? "  -  " : "") << prompt;
    return text;
}
