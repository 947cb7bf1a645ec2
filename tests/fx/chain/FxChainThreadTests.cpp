// One thread renders thousands of blocks through a part's chain while another rebuilds the chain
// under the part lock and frees retired units, as the processor's audio and message threads do.
// Runs under ThreadSanitizer; the units also check that none is used after its deletion.

#include "fx/support/FxTestSupport.h"

#include "fx/filters/EqFxUnit.h"
#include "fx/chain/FxChainRebuild.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace
{
constexpr uint32_t kAlive = 0x0a11ce55u;
std::atomic<int> liveUnits { 0 };
std::atomic<int> usedAfterDeletion { 0 };
std::atomic<int> deletedProbes { 0 };

// A probe that marks itself dead in its destructor; a call on a dead unit is counted.
struct CheckedUnit : fxtest::ProbeUnit
{
    uint32_t alive = kAlive;

    explicit CheckedUnit (int32_t kind) : ProbeUnit (kind, &liveUnits) { gain = 0.5f; }
    ~CheckedUnit() override
    {
        alive = 0;
        ++deletedProbes;
    }

    void check() const noexcept
    {
        if (alive != kAlive)
            ++usedAfterDeletion;
    }
    FxStereoSample processSample (float l, float r) noexcept override
    {
        check();
        return ProbeUnit::processSample (l, r);
    }
    void processBlock (float* l, float* r, int n) noexcept override
    {
        check();
        ProbeUnit::processBlock (l, r, n);
    }
};

struct CountedEq : EqFxUnit
{
    CountedEq() { ++liveUnits; }
    ~CountedEq() override { --liveUnits; }
};

std::unique_ptr<FxUnit> makeUnit (int32_t kind)
{
    if (kind == 7)
        return std::make_unique<CountedEq>();
    if (kind != 0)
        return std::make_unique<CheckedUnit> (kind);
    return nullptr;
}

// The processor's role: the part lock, the block counter and the asynchronous update flag.
struct ProcessorRole
{
    std::recursive_mutex partLock;
    std::atomic<uint64_t> blockCounter { 0 };
    std::atomic<bool> updatePending { false };
    double fxBuildSampleRate = 0.0;
    std::atomic<float> kinds[8] {};   // the slot kinds as the editing side sees them
};
} // namespace

TEST (FxChainThreads, RebuildingWhileRenderingFreesUnitsOnlyWhenNoBlockCanUseThem)
{
    fxtest::ChainRig c;
    ProcessorRole processor;
    std::atomic<bool> done { false };
    PartEngine* parts[] = { &c.part() };

    auto rebuildNow = [&]
    {
        std::lock_guard<std::recursive_mutex> lock (processor.partLock);
        FxRebuildSettings settings;
        settings.engineSampleRate = 48000.0;
        settings.maxBlockSize = 64;
        settings.makeUnit = makeUnit;
        rebuildFxSlots (c.part(), settings, processor.fxBuildSampleRate, processor.blockCounter,
                        [&processor] (int32_t slot) { return processor.kinds[slot].load(); });
        freeRetiredUnits (parts, 1, processor.blockCounter, false);
    };

    const int32_t sequence[] = { 3, 7, 0, 8, 3, 3, 7, 0 };
    auto setKinds = [&] (int step)
    {
        for (int s = 0; s < 4; ++s)
        {
            const float kind = static_cast<float> (sequence[(step + s * 3) % 8]);
            processor.kinds[s].store (kind);
            c.rig.set ("fxSlot" + std::to_string (s + 1), kind);
        }
    };
    setKinds (0);
    rebuildNow();

    std::thread messageThread ([&]
    {
        int rebuilds = 0;
        while (! done.load())
        {
            if (processor.updatePending.exchange (false) || ++rebuilds % 4 == 0)
                rebuildNow();
            else
            {
                std::lock_guard<std::recursive_mutex> lock (processor.partLock);
                freeRetiredUnits (parts, 1, processor.blockCounter, false);
            }
            std::this_thread::yield();
        }
    });

    // The audio thread: values change every few blocks; every block fills the context, renders
    // and counts itself as its last step. It runs at least 4,000 blocks and on until a good number
    // of units have been replaced and freed (a loaded machine may hold the other thread back for
    // long, so the bound is time, not blocks); it yields now and then, as a real audio thread
    // waits for its next callback.
    float l[64], r[64];
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    for (int block = 0; block < 4000 || (deletedProbes.load() < 100 && std::chrono::steady_clock::now() < giveUpAt);
         ++block)
    {
        if (block % 8 == 0)
            std::this_thread::yield();
        if (block % 5 == 0)
            setKinds (block / 5);
        c.settings.blockCounter = processor.blockCounter.load();
        const FxRebuildRequest request = fillFxChainContext (c.part(), c.settings, c.ctx);
        if (request == FxRebuildRequest::NewBits
            || (request == FxRebuildRequest::Repeated && ! processor.updatePending.load()))
            processor.updatePending.store (true);
        for (int i = 0; i < 64; ++i)
            l[i] = r[i] = (block + i) % 7 == 0 ? 0.5f : -0.25f;
        processFxChainChunk (c.part(), l, r, 64, c.ctx);
        processor.blockCounter.fetch_add (1);
    }
    done = true;
    messageThread.join();

    EXPECT_EQ (usedAfterDeletion.load(), 0);
    EXPECT_GE (deletedProbes.load(), 100);   // units really were replaced and freed while rendering
    {
        std::lock_guard<std::recursive_mutex> lock (processor.partLock);
        resetPartFx (c.chain());
        freeRetiredUnits (parts, 1, processor.blockCounter, true);
        EXPECT_TRUE (c.chain().retiredUnits.empty());
    }
    int owned = 0;
    for (const auto& unit : c.chain().ownedUnits)
        owned += unit != nullptr ? 1 : 0;
    EXPECT_EQ (liveUnits.load(), owned);
}
