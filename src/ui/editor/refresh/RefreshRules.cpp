#include "ui/editor/refresh/RefreshRules.h"

namespace OX4Refresh
{
UndoEnablement undoRedoEnablement (int entryCount, int cursor) noexcept
{
    return { cursor > 0, cursor >= 0 && cursor < entryCount - 1 };
}

TickCounter::Tick TickCounter::next (bool showing) noexcept
{
    Tick tick;
    if (! showing)
    {
        ++hiddenTickCount;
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
            const int c = lowestController (lastTarget);
            if (c >= 0 && c != startController)
                result.message = Message { 1, "MIDI Learn: CC " + juce::String (c) + " is bound to " + lastTarget, 3000 };
        }
        lastTarget = target;
    }
    else if (target.isNotEmpty() && static_cast<uint32_t> (nowMs - startMs) > kLearnTimeoutMs)
    {
        result.timedOut = true;
    }
    return result;
}
} // namespace OX4Refresh
