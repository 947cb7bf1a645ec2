#pragma once

// Shared scaffolding of the effects tests: a probe unit that records how the base and the chain
// drive it, a part bound to its own values with a chain around it, and the normalised slot
// values of a kind's real values.

#include "engine/support/PartRig.h"
#include "fx/chain/FxChain.h"
#include "fx/chain/FxSlotDefaults.h"
#include "params/FxParamCatalogue.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

namespace fxtest
{
// A unit of any kind whose wet signal is the input times a gain plus an offset. It counts its
// calls and keeps the last values updateParams saw.
struct ProbeUnit : FxUnit
{
    int32_t kind;
    float gain = 1.0f;
    float offset = 0.0f;
    bool active = true;
    bool sleeps = true;
    float tailSeconds = 0.25f;
    float tailLevel = 0.0f;
    int resets = 0;
    int phaseResets = 0;
    int meterClears = 0;
    int updates = 0;
    int samples = 0;
    int blocks = 0;
    float seen[kParams] {};
    std::atomic<int>* liveCount = nullptr;

    explicit ProbeUnit (int32_t unitKind, std::atomic<int>* live = nullptr) : kind (unitKind), liveCount (live)
    {
        if (liveCount != nullptr)
            ++*liveCount;
    }
    ~ProbeUnit() override
    {
        if (liveCount != nullptr)
            --*liveCount;
    }

    int32_t typeId() const noexcept override { return kind; }
    void prepare (double, int) override {}
    bool isActive() const noexcept override { return active; }
    void resetPhase() noexcept override { ++phaseResets; }
    float getTailSeconds() const noexcept override { return tailSeconds; }
    float getTailLevel() const noexcept override { return tailLevel; }
    bool canSleep() const noexcept override { return sleeps; }
    void clearMeter() noexcept override { ++meterClears; }
    bool resetsOnDiscreteChange() const noexcept override { return kind == 3; }
    void reset() noexcept override { ++resets; }
    void updateParams (const FxParamView& view, double, double) noexcept override
    {
        ++updates;
        for (int k = 0; k < view.specCount && k < kParams; ++k)
            seen[k] = view.values[k];
    }
    FxStereoSample processSample (float l, float r) noexcept override
    {
        ++samples;
        return { l * gain + offset, r * gain + offset };
    }
    void processBlock (float* l, float* r, int n) noexcept override
    {
        ++blocks;
        for (int i = 0; i < n; ++i)
        {
            l[i] = l[i] * gain + offset;
            r[i] = r[i] * gain + offset;
        }
    }
};

// The normalised slot values of a kind's defaults.
inline std::vector<float> defaultSlotValues (int32_t kind)
{
    std::vector<float> values (FxUnit::kParams);
    for (int32_t k = 0; k < FxUnit::kParams; ++k)
        values[static_cast<size_t> (k)] = fxSlotDefault (kind, k);
    return values;
}

// Normalised value of a real value of parameter k of a kind.
inline float normalised (int32_t kind, int32_t k, float real)
{
    return findFxParamSpec (kind, k)->toNormalised (real);
}

// A part with its values, every slot empty (kind 0) until a test sets it, driven like the
// processor drives it: fill the context, then chunks through the chain, then count the block.
struct ChainRig
{
    parttest::PartRig rig;
    FxBlockSettings settings;
    FxChainContext ctx;
    FxRebuildRequest lastRequest = FxRebuildRequest::None;

    explicit ChainRig (double sampleRate = 48000.0) : rig (sampleRate)
    {
        settings.sampleRate = sampleRate;
        for (int s = 1; s <= 8; ++s)
            rig.set ("fxSlot" + std::to_string (s), 0.0f);
    }

    PartEngine& part() { return *rig.part; }
    FxChainState& chain() { return rig.part->fx; }

    void setSlot (int slot, int32_t kind, const std::vector<float>& values)
    {
        rig.set ("fxSlot" + std::to_string (slot + 1), static_cast<float> (kind));
        for (int k = 0; k < FxUnit::kParams; ++k)
            rig.set ("fxSlot" + std::to_string (slot + 1) + "P" + std::to_string (k + 1), values[static_cast<size_t> (k)]);
    }

    void setParam (int slot, int k, float value)
    {
        rig.set ("fxSlot" + std::to_string (slot + 1) + "P" + std::to_string (k + 1), value);
    }

    void enable (int slot, bool on) { rig.set ("fxSlot" + std::to_string (slot + 1) + "On", on ? 1.0f : 0.0f); }

    // Places a unit in a slot as a rebuild would (without the retire list) and sets the slot's kind.
    template <typename Unit>
    Unit& place (int slot, std::unique_ptr<Unit> unit)
    {
        Unit& ref = *unit;
        rig.set ("fxSlot" + std::to_string (slot + 1), static_cast<float> (ref.typeId()));
        chain().audioUnits[slot].store (unit.get());
        chain().ownedUnits[slot] = std::move (unit);
        return ref;
    }

    void beginBlock()
    {
        lastRequest = fillFxChainContext (part(), settings, ctx);
    }

    void endBlock() { ++settings.blockCounter; }

    // One block of n samples (chunks of 256) through the chain, in place.
    void block (float* l, float* r, int n)
    {
        beginBlock();
        for (int done = 0; done < n; done += 256)
            processFxChainChunk (part(), l + done, r + done, std::min (256, n - done), ctx);
        endBlock();
    }

    // Runs a constant input for a number of samples in blocks of blockSize; returns the left output.
    std::vector<float> run (int samples, float input, int blockSize = 256)
    {
        std::vector<float> out;
        std::vector<float> l (static_cast<size_t> (blockSize)), r (static_cast<size_t> (blockSize));
        for (int done = 0; done < samples; done += blockSize)
        {
            const int n = std::min (blockSize, samples - done);
            std::fill (l.begin(), l.end(), input);
            std::fill (r.begin(), r.end(), input);
            block (l.data(), r.data(), n);
            out.insert (out.end(), l.begin(), l.begin() + n);
        }
        return out;
    }
};
} // namespace fxtest
