/*
 * Works out what one part's effects chain needs for a block and leaves it in the context. Slot
 * kinds and switches are read first, then the units that match them, then the rebuild mask, the
 * swap bookkeeping and the idle and sleep values. The order matters, because each stage reads what
 * earlier ones left in the context or in the part's FxChainState. A slot whose unit does not fit
 * its kind runs empty until the rebuilding thread has published a new one.
 */
#include "fx/chain/FxChain.h"

#include "engine/core/SafeClamp.h"
#include "engine/voice/PartEngine.h"
#include "fx/chain/FxSlotKind.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kWakeThreshold = 1e-4f;
constexpr float kSilenceLevel = 1e-6f;
// The factor is about 3.98 and lowers the sleep threshold in proportion.
const float kHeadroom = std::pow (10.0f, 0.6f);   // 12 dB

void readSlotValues (const ParamPointers& params, int32_t slot, float* values) noexcept
{
    for (int32_t k = 0; k < FxUnit::kParams; ++k)
        values[k] = paramValue (params.fxSlotP[slot][k], 0.0f);
}

// ORs the mismatching slots into the rebuild mask.
FxRebuildRequest requestRebuild (FxChainState& chain, uint32_t marked) noexcept
{
    if (marked == 0)
        return FxRebuildRequest::None;
    uint32_t before = chain.rebuildMask.load (std::memory_order_relaxed);
    while (! chain.rebuildMask.compare_exchange_weak (before, before | marked, std::memory_order_acq_rel,
                                                     std::memory_order_relaxed))
    {
    }
    // After the exchange, before holds the mask without this call's bits. With mask 0001 and
    // marked 0101, bit 2 is new and gives NewBits; the same marks in the next block give Repeated.
    return (before & marked) != marked ? FxRebuildRequest::NewBits : FxRebuildRequest::Repeated;
}

// Starts a swap crossfade where a slot's unit differs from the previous block's, and publishes
// every unit still fading out before the block's counter increment. Only a changed entry is
// stored: the rendering thread is the entry's one writer, and an entry that holds its value
// already was published before an earlier increment, which the freeing thread reads before the
// entries. (A locked store per slot and block would cost more than the rest of the fill.)
void keepSwapBookkeeping (FxChainState& chain, const FxChainContext& ctx, uint64_t blockCounter) noexcept
{
    // After a gap in the counter (last block 10, now 12) the remembered units may have been freed,
    // so no crossfade may start from them.
    if (chain.lastUnitsValid && blockCounter != chain.lastBlockIndex + 1)
        chain.lastUnitsValid = false;
    for (int32_t s = 0; s < FxChainState::kSlots; ++s)
    {
        if (chain.lastUnitsValid && ctx.units[s] != chain.lastUnits[s])
        {
            // A kind change usually passes here twice: first from the old unit to an empty slot,
            // later from the empty slot to the new unit. Null on either side stands for the slot's
            // plain input.
            chain.fadingOutUnits[s] = chain.lastUnits[s];
            chain.swapFade[s] = 0.0f;
        }
        else if (chain.swapFade[s] >= 1.0f)
            chain.fadingOutUnits[s] = nullptr;
        chain.lastUnits[s] = ctx.units[s];
        if (chain.inUseUnits[s].load (std::memory_order_relaxed) != chain.fadingOutUnits[s])
            chain.inUseUnits[s].store (chain.fadingOutUnits[s], std::memory_order_seq_cst);
    }
    chain.lastUnitsValid = true;
    chain.lastBlockIndex = blockCounter;
}

bool slotSettled (const FxChainState& chain, const FxChainContext& ctx, int32_t s) noexcept
{
    if (chain.swapFade[s] < 1.0f)
        return false;
    // An empty slot counts as settled whatever its fade says, since runSlot does not move that
    // fade once the swap is over.
    if (ctx.units[s] == nullptr)
        return true;
    return ctx.enables[s] ? chain.slotFade[s] >= 1.0f : chain.slotFade[s] <= 0.0f;
}
} // namespace

FxRebuildRequest fillFxChainContext (PartEngine& part, const FxBlockSettings& settings,
                                     FxChainContext& ctx) noexcept
{
    FxChainState& chain = part.fx;
    const ParamPointers& params = part.params;
    const double sampleRate = settings.sampleRate;

    ctx = FxChainContext {};
    ctx.snapParams = settings.snap;
    // A fade lasts 10 ms: 480 samples at 48000. The lower bound of 1 keeps the step from exceeding
    // 1 at very low rates.
    ctx.fadeStep = static_cast<float> (1.0 / std::max (1.0, 0.01 * sampleRate));

    for (int32_t s = 0; s < FxChainState::kSlots; ++s)
    {
        ctx.kinds[s] = fxSlotKind (paramValue (params.fxSlot[s], 0.0f));
        ctx.enables[s] = paramValue (params.fxSlotOn[s], 1.0f) > 0.5f;
        // A negative fade means not set yet; the slot takes its switch position at once instead of
        // fading in.
        if (chain.slotFade[s] < 0.0f)
            chain.slotFade[s] = ctx.enables[s] ? 1.0f : 0.0f;
    }
    ctx.pitchBendRange = clampOrLow (paramValue (params.pitchBendRange, 2.0f), 0.0f, 24.0f);

    uint32_t marked = 0;
    for (int32_t s = 0; s < FxChainState::kSlots; ++s)
    {
        FxUnit* unit = chain.audioUnits[s].load (std::memory_order_seq_cst);
        // A unit of the wrong type is not run and leaves ctx.units null. Kind 0 with a unit still
        // present is marked too, so that the unit gets removed.
        if (unit != nullptr && unit->typeId() == ctx.kinds[s])
        {
            float values[FxUnit::kParams];
            readSlotValues (params, s, values);
            unit->beginBlock (values, ctx.snapParams, settings.tempo, sampleRate, settings.oversampling);
            ctx.units[s] = unit;
        }
        else if (ctx.kinds[s] != 0 || unit != nullptr)
            marked |= 1u << s;
    }
    const FxRebuildRequest request = requestRebuild (chain, marked);

    keepSwapBookkeeping (chain, ctx, settings.blockCounter);

    float maxTail = -1.0f;
    for (FxUnit* unit : ctx.units)
        if (unit != nullptr)
        {
            ctx.hasUnits = true;
            maxTail = std::max (maxTail, unit->getTailSeconds());
        }
    ctx.wakeThreshold = kWakeThreshold;
    // The longest tail decides: 0.5 s at 48000 gives 24000 samples. Without units maxTail stays at
    // -1 and idle detection is off.
    ctx.idleSamples = maxTail < 0.0f ? -1
                                     : static_cast<int64_t> (std::ceil (std::max (sampleRate, 1.0)
                                                                        * static_cast<double> (maxTail)));

    ctx.width = clampOrLow (paramValue (params.masterWidth, 1.0f), 0.0f, 2.0f);
    ctx.outputGain = std::pow (10.0f, clampOrLow (paramValue (params.outputGain, 0.0f), -24.0f, 24.0f) / 20.0f);
    ctx.arpEnabled = paramValue (params.arpEnabled, 0.0f) > 0.5f;
    ctx.mpeEnabled = hostParamValue (params.mpeEnabled, 0.0f) > 0.5f;

    // This has to follow keepSwapBookkeeping, which may just have set a swapFade back to 0.
    ctx.chainSettled = true;
    for (int32_t s = 0; s < FxChainState::kSlots; ++s)
        ctx.chainSettled = ctx.chainSettled && slotSettled (chain, ctx, s);

    const float gain = std::max (ctx.width, 1.0f) * ctx.outputGain * settings.levelGain * settings.panGain * kHeadroom;
    // The level must stay below 1e-6 even after the gains that follow the chain. With width and
    // the other gains at 1 the threshold is 1e-6 / 3.98, about 2.5e-7. A gain of 0 gives threshold
    // 0, which avoids the division and forbids sleep.
    ctx.silenceThreshold = (ctx.chainSettled && ctx.idleSamples >= 0 && gain > 0.0f) ? kSilenceLevel / gain : 0.0f;
    return request;
}
