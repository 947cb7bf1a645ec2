/*
 * Replaces a part's effect units while audio may be running, and deletes the old ones later.
 * rebuildFxSlots publishes each new pointer for fillFxChainContext to pick up and puts the old
 * unit on the retire list with a block stamp. freeRetiredUnits deletes it once the block counter
 * and the inUseUnits entries show that no block needs it. Ownership stays on this side throughout;
 * the audio side sees raw pointers only.
 */
#include "fx/chain/FxChainRebuild.h"

#include "engine/voice/PartEngine.h"
#include "fx/chain/FxSlotKind.h"
#include "fx/unit/FxUnitFactory.h"

#include <juce_core/juce_core.h>

#include <algorithm>

bool rebuildFxSlots (PartEngine& part, const FxRebuildSettings& settings, double& fxBuildSampleRate,
                     const std::atomic<uint64_t>& blockCounter, const FxSlotKindReader& readKind)
{
    const double sampleRate = settings.engineSampleRate;
    if (! (sampleRate > 0.0))
        return false;
    const bool force = settings.force || sampleRate != fxBuildSampleRate;
    const FxUnitMaker makeUnit = settings.makeUnit != nullptr ? settings.makeUnit : createFxUnit;
    FxChainState& chain = part.fx;

    // Cleared before any kind is read: a mismatch the audio side notices from now on keeps its bit.
    chain.rebuildMask.store (0, std::memory_order_seq_cst);
    const bool assigned = part.assigned.load (std::memory_order_acquire) != 0;

    for (int32_t s = 0; s < FxChainState::kSlots; ++s)
    {
        const int32_t kind = assigned ? fxSlotKind (readKind (s)) : 0;
        FxUnit* current = chain.ownedUnits[s].get();
        // An empty slot counts as kind 0, so a slot that is empty and should be is skipped unless
        // the rebuild is forced.
        if (! force && (current != nullptr ? current->typeId() : 0) == kind)
            continue;

        std::unique_ptr<FxUnit> unit = makeUnit (kind);
        if (unit != nullptr)
            unit->prepare (sampleRate, std::max (1, settings.maxBlockSize));
        // Room for the retired unit before anything is published, so that nothing after the
        // publication can fail.
        if (current != nullptr)
            chain.retiredUnits.reserve (chain.retiredUnits.size() + 1);

        // The unit is fully prepared by now, because the next block may already run it. Null
        // empties the slot.
        chain.audioUnits[s].store (unit.get(), std::memory_order_seq_cst);
        if (current != nullptr)
        {
            const uint64_t stamp = blockCounter.load (std::memory_order_seq_cst);
            chain.retiredUnits.push_back ({ std::move (chain.ownedUnits[s]), stamp });
        }
        chain.ownedUnits[s] = std::move (unit);
    }
    // An exception in the loop skips this line, so after a rate change the next call still sees a
    // different rate and rebuilds all slots.
    fxBuildSampleRate = sampleRate;
    return true;
}

void freeRetiredUnits (PartEngine* const* parts, int32_t partCount, const std::atomic<uint64_t>& blockCounter,
                       bool freeAll)
{
    // Read before the inUseUnits entries: a counter value seen here guarantees that the entries
    // stored ahead of that increment are seen too.
    const uint64_t now = blockCounter.load (std::memory_order_seq_cst);
    for (int32_t p = 0; p < partCount; ++p)
    {
        FxChainState& chain = parts[p]->fx;
        auto inUse = [&chain] (const FxUnit* unit)
        {
            for (const auto& entry : chain.inUseUnits)
                if (entry.load (std::memory_order_seq_cst) == unit)
                    return true;
            return false;
        };
        auto& retired = chain.retiredUnits;
        retired.erase (std::remove_if (retired.begin(), retired.end(),
                                       [&] (const RetiredFxUnit& record)
                                       {
                                           // With stamp 41, block 41 may have loaded the old unit
                                           // and still be rendering with it at count 42. At 43 the
                                           // fill of block 42 is done and has named the unit in
                                           // inUseUnits if it is fading out. freeAll skips the
                                           // wait but not that check.
                                           return (freeAll || now >= record.stamp + 2) && ! inUse (record.unit.get());
                                       }),
                       retired.end());
    }
}

bool runFxRebuildLoggingFailure (int32_t part, const std::function<void()>& rebuild) noexcept
{
    juce::String reason;
    try
    {
        rebuild();
        return true;
    }
    catch (const std::exception& e)
    {
        reason = e.what();
    }
    catch (...)
    {
        reason = "unknown error";
    }
    // Building the text or logging it can throw as well, and an exception leaving this noexcept
    // function would end the process.
    try
    {
        juce::Logger::writeToLog ("OX4 effects chain of part " + juce::String (part + 1) + " not rebuilt: " + reason);
    }
    catch (...)
    {
    }
    return false;
}
