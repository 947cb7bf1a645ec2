// A part's voices rendered offline through its chain of real units, rebuilt while audio runs.

#include "fx/support/FxTestSupport.h"

#include "fx/chain/FxChainRebuild.h"

#include <gtest/gtest.h>

namespace
{
struct PartThroughChain : fxtest::ChainRig
{
    double fxBuildSampleRate = 0.0;
    std::atomic<uint64_t> blockCounter { 0 };

    void setKind (int slot, int32_t kind) { setSlot (slot, kind, fxtest::defaultSlotValues (kind)); }

    void rebuild()
    {
        FxRebuildSettings s;
        s.engineSampleRate = settings.sampleRate;
        s.maxBlockSize = 256;
        rebuildFxSlots (part(), s, fxBuildSampleRate, blockCounter,
                        [this] (int32_t slot) { return rig.get ("fxSlot" + std::to_string (slot + 1)); });
        PartEngine* parts[] = { &part() };
        freeRetiredUnits (parts, 1, blockCounter, false);
    }

    // Blocks of 256: the part's block start, the context, the voices, the chain.
    std::vector<float> play (int samples)
    {
        std::vector<float> out;
        float l[256], r[256];
        for (int done = 0; done < samples; done += 256)
        {
            settings.blockCounter = blockCounter.load();
            rig.beginBlock();
            beginBlock();
            rig.segment (256, l, r);
            processFxChainChunk (part(), l, r, 256, ctx);
            out.insert (out.end(), l, l + 256);
            ++blockCounter;
        }
        return out;
    }
};

float largestStep (const std::vector<float>& x, size_t from, size_t to)
{
    float step = 0.0f;
    for (size_t i = from + 1; i < to; ++i)
        step = std::max (step, std::fabs (x[i] - x[i - 1]));
    return step;
}
} // namespace

TEST (FxChainOffline, APartRingsThroughItsReverbAndEqualiserThenSleeps)
{
    PartThroughChain p;
    p.setKind (0, 3);
    p.setParam (0, 2, 0.6f);   // more reverb
    p.setKind (1, 7);
    p.rebuild();
    p.rig.pool().noteOn (57, 0.9f);
    const std::vector<float> held = p.play (24000);
    p.rig.pool().noteOff (57);
    const std::vector<float> tail = p.play (48000 * 8);

    EXPECT_GT (parttest::peakOf (held), 0.05f);
    for (float x : tail)
        ASSERT_TRUE (std::isfinite (x));
    // The voice's release is 0.4 s; the reverb rings on well past it, then the chain sleeps.
    EXPECT_GT (parttest::peakOf (tail, 48000, 60000), 1e-4f);
    EXPECT_TRUE (p.chain().asleep);
    EXPECT_EQ (parttest::peakOf (tail, tail.size() - 4800), 0.0f);
    EXPECT_EQ (p.part().requests, 0u);
}

TEST (FxChainOffline, ChangingKindsWhileAudioRunsNeverClicks)
{
    PartThroughChain p;
    p.rig.set ("filterCutoff", 400.0f);   // a soft tone, so that a step shows
    p.rig.set ("osc1Wave", 2.0f);
    p.setKind (1, 7);
    p.setParam (1, 7, fxtest::normalised (7, 7, 18.0f));   // +18 dB around 500 Hz
    p.setKind (0, 3);
    p.rebuild();
    p.rig.pool().noteOn (60, 1.0f);
    std::vector<float> out = p.play (12000);
    const float baseline = largestStep (out, 6000, out.size());

    // The equaliser goes (kind 0), the reverb becomes an equaliser, then both come back: each
    // change crossfades while the rebuild is pending and again when it lands.
    const int32_t changes[][2] = { { 3, 0 }, { 7, 0 }, { 7, 3 }, { 3, 7 } };
    for (const auto& kinds : changes)
    {
        p.setKind (0, kinds[0]);
        p.setKind (1, kinds[1]);
        std::vector<float> pending = p.play (1024);
        p.rebuild();
        std::vector<float> landed = p.play (4096);
        out.insert (out.end(), pending.begin(), pending.end());
        out.insert (out.end(), landed.begin(), landed.end());
    }
    EXPECT_GT (baseline, 1e-3f);
    EXPECT_LT (largestStep (out, 12000, out.size()), baseline * 1.5f);
    EXPECT_EQ (p.part().requests, 0u);
}
