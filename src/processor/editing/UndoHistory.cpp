/*
 * Keeps whole-part states for undo and redo, one capped list with a cursor for each part. An edit
 * runs from begin, which holds the state before it, to end, which stores both states or folds the
 * result into the last entry of a merge run. All parts share one merge label, so a push, undo,
 * redo or clear on one part also ends a run on another.
 */
#include "processor/editing/UndoHistory.h"

bool sameUndoEntry (const UndoEntry& a, const UndoEntry& b)
{
    return sameSnapshotValues (a.snapshot, b.snapshot) && a.presetName == b.presetName;
}

void PartUndoHistory::push (UndoEntry entry)
{
    // Returning here also leaves the redo entries in place, so pushing an unchanged state costs no
    // redo step.
    if (cursor >= 0 && cursor < size() && sameUndoEntry (entries[static_cast<size_t> (cursor)], entry))
        return;
    while (size() > cursor + 1)
        entries.pop_back();
    entries.push_back (std::move (entry));
    while (size() > kCapacity)
        entries.pop_front();
    // Taken after the trimming: a push onto 100 entries makes 101, the oldest goes and the cursor
    // lands on 99.
    cursor = size() - 1;
}

const UndoEntry* PartUndoHistory::stepBack()
{
    if (cursor <= 0)
        return nullptr;
    --cursor;
    return &entries[static_cast<size_t> (cursor)];
}

const UndoEntry* PartUndoHistory::stepForward()
{
    if (cursor < 0 || cursor >= size() - 1)
        return nullptr;
    ++cursor;
    return &entries[static_cast<size_t> (cursor)];
}

void PartUndoHistory::replaceCurrent (UndoEntry entry)
{
    if (cursor >= 0 && cursor < size())
        entries[static_cast<size_t> (cursor)] = std::move (entry);
}

UndoEntry* PartUndoHistory::current() noexcept
{
    return cursor >= 0 && cursor < size() ? &entries[static_cast<size_t> (cursor)] : nullptr;
}

void PartUndoHistory::truncate (int count)
{
    while (size() > count)
        entries.pop_back();
    cursor = size() - 1;
}

void PartUndoHistory::restartFromCurrent (const juce::String& presetName, const juce::String& prompt)
{
    if (cursor < 0 || cursor >= size())
    {
        clear();
        return;
    }
    // Moved out first, because clearing the deque destroys the entry.
    UndoEntry current = std::move (entries[static_cast<size_t> (cursor)]);
    current.presetName = presetName;
    current.prompt = prompt;
    entries.clear();
    entries.push_back (std::move (current));
    cursor = 0;
}

void PartUndoHistory::clear()
{
    entries.clear();
    cursor = -1;
}

PartUndoHistory* PartUndoHistories::history (int part) noexcept
{
    return part >= 0 && part < kParts ? &histories[static_cast<size_t> (part)] : nullptr;
}

void PartUndoHistories::push (int part, UndoEntry entry)
{
    lastMergeLabel = {};
    if (auto* h = history (part))
        h->push (std::move (entry));
}

void PartUndoHistories::begin (int part, UndoEntry before)
{
    pending = std::move (before);
    pendingEditPart = part;
}

void PartUndoHistories::end (UndoEntry after, const juce::String& label, double nowMs)
{
    if (! pending.has_value())
        return;
    UndoEntry before = std::move (*pending);
    pending.reset();
    const int part = pendingEditPart;
    auto* h = history (part);
    if (h == nullptr || sameUndoEntry (after, before))
        return;

    // Each merge renews the time, so steps 400 ms apart keep merging however long the run lasts.
    const bool merges = label.isNotEmpty() && label == lastMergeLabel && part == lastMergePart
                     && nowMs - lastMergeTimeMs <= kMergeWindowMs && h->getCursor() >= 0;
    if (merges)
    {
        const int c = h->getCursor();
        // With entries A, B and the cursor on 1, a result C replaces B, and one undo returns to A.
        // A result equal to A truncates to one entry, with the cursor on A.
        if (c >= 1 && sameUndoEntry (h->at (c - 1), after))
        {
            // The run came back to the state before it: it leaves no entry and stops merging.
            h->truncate (c);
            lastMergeLabel = {};
        }
        else
        {
            h->replaceCurrent (std::move (after));
            lastMergeTimeMs = nowMs;
        }
        return;
    }

    // Push drops this state when it equals the entry under the cursor; a change that was never
    // recorded becomes a step of its own.
    push (part, std::move (before));
    push (part, std::move (after));
    if (label.isNotEmpty())
    {
        // Set after both pushes, since push clears the label.
        lastMergeLabel = label;
        lastMergePart = part;
        lastMergeTimeMs = nowMs;
    }
}

const UndoEntry* PartUndoHistories::undo (int part)
{
    pending.reset();
    // Otherwise a labelled edit soon after an undo could overwrite the entry just returned to.
    lastMergeLabel = {};
    auto* h = history (part);
    return h != nullptr ? h->stepBack() : nullptr;
}

const UndoEntry* PartUndoHistories::redo (int part)
{
    pending.reset();
    lastMergeLabel = {};
    auto* h = history (part);
    return h != nullptr ? h->stepForward() : nullptr;
}

void PartUndoHistories::clearPart (int part)
{
    if (auto* h = history (part))
        h->clear();
    if (pendingPart() == part)
        pending.reset();
    lastMergeLabel = {};
}

void PartUndoHistories::clear()
{
    for (auto& h : histories)
        h.clear();
    pending.reset();
    lastMergeLabel = {};
}
