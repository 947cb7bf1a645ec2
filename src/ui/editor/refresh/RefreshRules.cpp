/*
 * Decides what a periodic editor refresh has to do from plain values passed in, without touching
 * components or the processor. The counter, gate, follower and watch classes each keep what they
 * last saw and compare new input with it. The panel gate works in two steps: after
 * needsFullRefresh returns true, fullRefreshDone has to follow, because only that call stores the
 * layout signature and restarts the idle count.
 */
#include "ui/editor/refresh/RefreshRules.h"

namespace OX4Refresh
{
UndoEnablement undoRedoEnablement (int entryCount, int cursor) noexcept
{
    // With 3 entries, cursor 2 allows only undo, cursor 0 only redo and cursor 1 both.
    return { cursor > 0, cursor >= 0 && cursor < entryCount - 1 };
}

TickCounter::Tick TickCounter::next (bool showing) noexcept
{
    Tick tick;
    if (! showing)
    {
        ++hiddenTickCount;
        // Hidden ticks 1 to 29 return an empty tick and the 30th goes on as a full one. Showing
        // the editor does not reset the count, so the next hidden spell continues it.
        if (hiddenTickCount % kHiddenFullTickEvery != 0)
        {
            refreshAfterHidden = true;
            return tick;
        }
    }
    tick.full = true;
    tick.wasHidden = refreshAfterHidden;
    refreshAfterHidden = false;
    ++fullTickCount;
    tick.checkAccountAndScale = tick.wasHidden || fullTickCount % kAccountCheckEvery == 0;
    return tick;
}

std::optional<juce::String> PromptFollower::next (int editedPart, int promptRevision, const juce::String& partPrompt,
                                                  bool userEditing)
{
    if (seen && editedPart == lastPart && promptRevision == lastRevision && partPrompt == lastPrompt)
        return std::nullopt;
    accept (editedPart, promptRevision, partPrompt);
    if (userEditing)
        return std::nullopt;
    return partPrompt;
}

void PromptFollower::accept (int editedPart, int promptRevision, const juce::String& partPrompt)
{
    seen = true;
    lastPart = editedPart;
    lastRevision = promptRevision;
    lastPrompt = partPrompt;
}

bool PanelRefreshGate::needsFullRefresh (int editedPart, int revision, uint64_t signature) noexcept
{
    const bool changed = ! (refreshSeen && lastRefreshPart == editedPart && lastRefreshRevision == revision);
    refreshSeen = true;
    lastRefreshPart = editedPart;
    lastRefreshRevision = revision;
    const bool layoutChanged = ! (signatureValid && signature == lastSignature);
    if (! changed && ! layoutChanged && ! lastRefreshChanged)
    {
        ++idleTicks;
        if (idleTicks < kIdleTicksBeforeRefresh)
            return false;
    }
    // Kept for fullRefreshDone: a refresh caused by a change is followed by one more on the next
    // tick, while an idle one is followed up only if it altered the signature.
    changeSeen = changed || layoutChanged;
    return true;
}

void PanelRefreshGate::fullRefreshDone (uint64_t before, uint64_t after) noexcept
{
    idleTicks = 0;
    lastSignature = after;
    signatureValid = true;
    lastRefreshChanged = changeSeen || after != before;
}

MidiLearnWatch::Result MidiLearnWatch::update (const juce::String& target, uint32_t nowMs,
                                               const std::function<int (const juce::String&)>& lowestController)
{
    Result result;
    if (target != lastTarget)
    {
        if (target.isNotEmpty())
        {
            startMs = nowMs;
            startController = lowestController (target);
            result.message = Message { 2, "MIDI Learn: move a controller to bind it to " + target, 8000 };
        }
        else
        {
            // The target is already empty here, so the lookup uses the previous one. Comparing
            // with the controller found at arming keeps a binding that existed before from being
            // announced as new.
            const int c = lowestController (lastTarget);
            if (c >= 0 && c != startController)
                result.message = Message { 1, "MIDI Learn: CC " + juce::String (c) + " is bound to " + lastTarget, 3000 };
        }
        lastTarget = target;
    }
    else if (target.isNotEmpty() && static_cast<uint32_t> (nowMs - startMs) > kLearnTimeoutMs)
    {
        // The unsigned difference survives a wrap of the millisecond counter: start 4294967000 and
        // now 704 give 1000. Nothing is reset, so later updates report the timeout again until the
        // target changes.
        result.timedOut = true;
    }
    return result;
}
} // namespace OX4Refresh
