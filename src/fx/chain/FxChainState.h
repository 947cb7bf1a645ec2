#pragma once

#include "fx/unit/FxUnit.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// A replaced unit waiting for deletion, stamped with the processor's block counter read right
// after its replacement was published.
struct RetiredFxUnit
{
    std::unique_ptr<FxUnit> unit;
    uint64_t stamp = 0;
};

// The effects chain of one part as the part engine keeps it for the part's lifetime: the units
// of the eight slots (owned, published, retired, still fading out) and the chain's running
// state (slot fades, swap crossfades, quiet and sleep detection).
//
// Sharing: ownedUnits, retiredUnits, defaultsKinds are touched only under the processor's part
// lock; audioUnits is stored under that lock and loaded by the audio thread; rebuildMask and
// inUseUnits are atomics shared with the rebuilding thread; everything else belongs to the
// thread that renders the part.
struct FxChainState
{
    static constexpr int32_t kSlots = 8;

    std::atomic<FxUnit*> audioUnits[kSlots] {};   // owns nothing
    bool asleep = false;
    int64_t sleepCounter = 0;       // samples of exact input silence with a quiet, silent output
    float sleepLevel = 0.0f;        // output and tail level when the chain fell asleep
    int64_t quietCount = 0;         // samples with input and output below the wake threshold
    bool quiet = true;
    std::unique_ptr<FxUnit> ownedUnits[kSlots];
    std::vector<RetiredFxUnit> retiredUnits;      // declared after ownedUnits: deleted first
    std::atomic<uint32_t> rebuildMask { 0 };      // bit s: slot s's unit does not match its kind
    int32_t defaultsKinds[kSlots] {};             // kinds whose defaults the slots last received
    float slotFade[kSlots] = { -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f };
    FxUnit* lastUnits[kSlots] {};
    FxUnit* fadingOutUnits[kSlots] {};
    float swapFade[kSlots] = { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    bool lastUnitsValid = false;
    uint64_t lastBlockIndex = 0;
    std::atomic<FxUnit*> inUseUnits[kSlots] {};   // fading-out units; owns nothing

    FxChainState() = default;
    FxChainState (const FxChainState&) = delete;
    FxChainState& operator= (const FxChainState&) = delete;
};

// Clears the running state of a part's chain: every published unit hard-reset, crossfades ended,
// the chain quiet and awake. Creates, replaces and deletes nothing. Called on the audio thread at
// a block start, or by a thread that has stopped processing while it holds the part lock.
inline void resetPartFx (FxChainState& chain) noexcept
{
    for (auto& slot : chain.audioUnits)
        if (FxUnit* unit = slot.load (std::memory_order_seq_cst))
            unit->hardReset();
    for (int32_t s = 0; s < FxChainState::kSlots; ++s)
    {
        chain.fadingOutUnits[s] = nullptr;
        chain.swapFade[s] = 1.0f;
        chain.inUseUnits[s].store (nullptr, std::memory_order_release);
    }
    chain.lastUnitsValid = false;
    chain.quietCount = 0;
    chain.quiet = true;
    chain.asleep = false;
    chain.sleepCounter = 0;
    chain.sleepLevel = 0.0f;
}
