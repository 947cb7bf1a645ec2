#pragma once

#include "processor/editing/EditSnapshot.h"

#include <array>
#include <deque>
#include <optional>

// One entry of a part's undo history: the part's per-part values, its preset name and its last
// prompt, so that stepping back to a sound shows the name and the prompt that went with it.
struct UndoEntry
{
    EditSnapshot snapshot;
    juce::String presetName;
    juce::String prompt;
};

// Equal values (labels ignored) and equal preset names; the prompt goes with the sound but does
// not make two entries of one sound different.
bool sameUndoEntry (const UndoEntry& a, const UndoEntry& b);

// The undo history of one part: whole-sound entries, oldest first, at most 100, and a cursor on
// the entry that describes the part's current state (-1 while empty).
class PartUndoHistory
{
public:
    static constexpr int kCapacity = 100;

    // Appends the entry after the cursor, dropping the redo entries; an entry equal to the one
    // under the cursor is dropped instead. The oldest entries go beyond the capacity.
    void push (UndoEntry entry);

    int size() const noexcept { return static_cast<int> (entries.size()); }
    int getCursor() const noexcept { return cursor; }
    bool canUndo() const noexcept { return cursor > 0; }
    bool canRedo() const noexcept { return cursor >= 0 && cursor < size() - 1; }
    const UndoEntry& at (int index) const { return entries[static_cast<size_t> (index)]; }

    // Moves the cursor one step; the entry now under it, or null when there is no step.
    const UndoEntry* stepBack();
    const UndoEntry* stepForward();

    // Replaces the entry under the cursor (a merged edit).
    void replaceCurrent (UndoEntry entry);

    // The entry under the cursor, for renaming it; null while the cursor is outside the history.
    UndoEntry* current() noexcept;

    // Keeps the first count entries and puts the cursor on the last of them.
    void truncate (int count);

    // Keeps only the entry under the cursor, with the preset name and prompt, as the first state
    // of the history (an empty history stays empty).
    void restartFromCurrent (const juce::String& presetName, const juce::String& prompt);

    void clear();

private:
    std::deque<UndoEntry> entries;
    int cursor = -1;
};

// The undo bookkeeping of all sixteen parts: the histories, the edit begun and not yet ended,
// and the merge run of labelled edits (mouse-wheel steps on one control within 500 ms).
// It only records: capturing a part's state and writing an entry back are the processor's.
class PartUndoHistories
{
public:
    static constexpr int kParts = 16;
    static constexpr double kMergeWindowMs = 500.0;

    PartUndoHistory* history (int part) noexcept;

    // Pushes an entry into the part's history and ends any merge run.
    void push (int part, UndoEntry entry);

    // Starts an edit of the part from its state before the edit (replacing one still pending).
    void begin (int part, UndoEntry before);

    // The part of the pending edit, -1 when none is pending.
    int pendingPart() const noexcept { return pending.has_value() ? pendingEditPart : -1; }

    // Ends the pending edit with the part's state after it. An edit that changed nothing adds
    // nothing; one with a non-empty label merges into the previous entry when that came from an
    // edit with the same label on the same part at most 500 ms before (nowMs).
    void end (UndoEntry after, const juce::String& label, double nowMs);

    void dropPending() noexcept { pending.reset(); }
    void stopMerging() { lastMergeLabel = {}; }

    // Drops the pending edit and ends merging, then moves the part's cursor; the entry to write
    // back, or null when there is no step.
    const UndoEntry* undo (int part);
    const UndoEntry* redo (int part);

    // Empties one part's history, drops the pending edit when it is that part's and ends merging,
    // so the next edit of any part starts an entry of its own.
    void clearPart (int part);

    // Empties every history, drops the pending edit and ends merging.
    void clear();

private:
    std::array<PartUndoHistory, kParts> histories;
    std::optional<UndoEntry> pending;
    int pendingEditPart = -1;
    juce::String lastMergeLabel;
    int lastMergePart = -1;
    double lastMergeTimeMs = 0.0;
};
