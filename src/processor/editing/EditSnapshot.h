#pragma once

#include <juce_core/juce_core.h>

#include <map>

// A whole sound, or part of one, as real parameter values by identifier, with a label (a preset
// name, a suggested sound name or an undo label). The unit in which sounds are loaded, applied
// and kept in the undo history.
struct EditSnapshot
{
    std::map<juce::String, float> values;
    juce::String label;
};

// Whether the two snapshots hold the same identifiers with equal values; labels are ignored.
bool sameSnapshotValues (const EditSnapshot& a, const EditSnapshot& b);
