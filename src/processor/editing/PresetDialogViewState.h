#pragma once

#include <juce_core/juce_core.h>

// What the preset browser showed when it was last closed, kept by the processor so that the
// next opening (also in a new editor) comes back to it. Never saved with the project.
struct PresetDialogViewState
{
    juce::String searchText;      // as typed
    juce::String categoryChip;    // the text of the chip that was on (upper case), empty for none
    bool favouritesOnly = false;
    int firstVisibleRow = 0;      // -1 when the list was scrolled beyond its rows
    int selectedRow = -1;
};
