/*
 * Checks a part's effect chain by its exact sample values and counters, with probe units standing
 * in the slots. A block start fills the context from the part's settings and slot values; the
 * chunk or single-sample call then runs audio through the slots using that context, so the block
 * start has to come first. Probes add a constant to the signal, which turns silent input into a
 * direct reading of a slot's fade, and they count their calls, which shows whether the block path
 * or the sample path ran. The cases follow slot fades and unit replacement, then the idle states
 * from awake through quiet to asleep, and finally the agreement of the two paths.
 */
#include "fx/support/FxTestSupport.h"

#include "fx/chain/FxSlotKind.h"

#include <gtest/gtest.h>

#include <limits>

using fxtest::ChainRig;
using fxtest::ProbeUnit;

namespace
{
// The offset is what the unit adds to its input: with 1 on silence, the output equals the slot's
// wet share, and with NaN the unit stands for one that has broken down.
std::unique_ptr<ProbeUnit> probe (int kind, float offset = 0.0f)
{
    auto unit = std::make_unique<ProbeUnit> (kind);
    unit->offset = offset;
    return unit;
}
} // namespace

TEST (FxChain, WithoutUnitsThePartPassesUnchangedButNonFiniteSamplesBecomeZero)
{
    ChainRig c;
    c.beginBlock();
    EXPECT_EQ (c.ctx.idleSamples, -1);
    EXPECT_EQ (c.ctx.silenceThreshold, 0.0f);
    EXPECT_FALSE (c.ctx.hasUnits);
    EXPECT_TRUE (c.ctx.chainSettled);
    EXPECT_EQ (c.lastRequest, FxRebuildRequest::None);

    // The bad samples sit in different frames and channels because each sample is cleaned by
    // itself: l[1] becomes 0 while its partner r[1] keeps 0.1. The effects reset is requested even
    // though no slot holds a unit.
    float l[4] = { 0.5f, std::numeric_limits<float>::quiet_NaN(), -0.25f, 1.0f };
    float r[4] = { 0.5f, 0.1f, std::numeric_limits<float>::infinity(), -1.0f };
    processFxChainChunk (c.part(), l, r, 4, c.ctx);
    EXPECT_EQ (l[0], 0.5f);
    EXPECT_EQ (l[1], 0.0f);
    EXPECT_EQ (r[1], 0.1f);
    EXPECT_EQ (r[2], 0.0f);
    EXPECT_EQ (l[3], 1.0f);
    EXPECT_EQ (c.part().requests & kPartRequestResetEffects, kPartRequestResetEffects);
}

// Width 3 is limited to 2 and a bend range of 30 to 24, while 6 dB becomes a linear gain of
// 10^0.3, about 1.9953.
TEST (FxChain, ContextCarriesThePartSettingsAndTheSilenceThreshold)
{
    ChainRig c;
    c.place (2, probe (7));
    c.rig.set ("masterWidth", 3.0f);
    c.rig.set ("outputGain", 6.0f);
    c.rig.set ("pitchBendRange", 30.0f);
    c.rig.set ("arpEnabled", 1.0f);
    c.settings.levelGain = 0.5f;
    c.settings.panGain = 1.25f;
    c.beginBlock();
    EXPECT_EQ (c.ctx.width, 2.0f);
    EXPECT_NEAR (c.ctx.outputGain, 1.9953f, 1e-4f);
    EXPECT_EQ (c.ctx.pitchBendRange, 24.0f);
    EXPECT_TRUE (c.ctx.arpEnabled);
    EXPECT_EQ (c.ctx.fadeStep, 1.0f / 480.0f);
    EXPECT_EQ (c.ctx.idleSamples, 12000);   // the probe's 0.25 s tail
    // The threshold is divided by the gain that follows the chain, so a louder part must fall
    // further before it counts as silent. Here d is about 2 * 1.9953 * 0.5 * 1.25 * 3.981 = 9.93,
    // giving a threshold near 1.0e-7.
    const float d = 2.0f * c.ctx.outputGain * 0.5f * 1.25f * std::pow (10.0f, 0.6f);
    EXPECT_NEAR (c.ctx.silenceThreshold, 1e-6f / d, 1e-12f);
}

TEST (FxChain, SlotKindsAreTruncatedAndClampedByOneRule)
{
    struct Case
    {
        float value;
        int kind;
    };
    // The fraction is dropped before the limits 0 and 8 apply, so 3.9 gives 3 and 0.99 gives 0.
    // Infinity counts as not a number and gives 0, unlike the large finite 2.1e9, which gives 8.
    const Case cases[] = { { 3.0f, 3 },  { 3.9f, 3 },   { 7.5f, 7 }, { 8.0f, 8 }, { 9.0f, 8 },
                           { 2.1e9f, 8 }, { -0.5f, 0 }, { -3.0f, 0 }, { 0.99f, 0 },
                           { std::numeric_limits<float>::quiet_NaN(), 0 },
                           { std::numeric_limits<float>::infinity(), 0 } };
    for (const Case& k : cases)
    {
        ChainRig c;
        c.rig.set ("fxSlot1", k.value);
        c.beginBlock();
        // The block context and the free function must agree, or the audio side and other callers
        // could see different kinds for one slot value.
        EXPECT_EQ (c.ctx.kinds[0], k.kind) << k.value;
        EXPECT_EQ (fxSlotKind (k.value), k.kind) << k.value;
    }
}

TEST (FxChain, SwitchingASlotOffFadesItOutThenResetsItAndOnFadesItInClean)
{
    ChainRig c;
    ProbeUnit& unit = c.place (0, probe (7, 1.0f));
    c.run (512, 0.0f);
    ASSERT_EQ (c.chain().slotFade[0], 1.0f);

    c.enable (0, false);
    const std::vector<float> out = c.run (1024, 0.0f);
    // The fade moves before the first sample is mixed, so sample i carries 1 - (i + 1) / 480:
    // 479/480 at 0, one half at 239, and exactly 0 at 479. The single reset belongs to the end of
    // the fade, so the unit starts clean when it is switched on again.
    EXPECT_NEAR (out[0], 1.0f - 1.0f / 480.0f, 1e-6f);
    EXPECT_NEAR (out[239], 0.5f, 1e-5f);
    EXPECT_GT (out[478], 0.0f);
    EXPECT_EQ (out[479], 0.0f);
    EXPECT_EQ (unit.resets, 1);
    EXPECT_EQ (out[1023], 0.0f);

    c.enable (0, true);
    // The block start is called directly here so that the unsettled state can be seen before any
    // audio runs. One context then serves both chunks, 256 + 224 = 480 samples, and the fade
    // carries on across the boundary between them.
    c.beginBlock();
    EXPECT_FALSE (c.ctx.chainSettled);
    float l[480], r[480];
    std::fill (l, l + 480, 0.0f);
    std::fill (r, r + 480, 0.0f);
    processFxChainChunk (c.part(), l, r, 256, c.ctx);
    processFxChainChunk (c.part(), l + 256, r + 256, 224, c.ctx);
    EXPECT_NEAR (l[0], 1.0f / 480.0f, 1e-6f);
    EXPECT_NEAR (l[479], 1.0f, 1e-6f);
}

TEST (FxChain, AKindChangeCrossfadesToDryWhileTheRebuildIsPendingThenToTheNewUnit)
{
    ChainRig c;
    ProbeUnit& old = c.place (0, probe (7, 1.0f));
    c.run (512, 0.0f);

    c.rig.set ("fxSlot1", 3.0f);   // the values change; no unit of kind 3 yet
    std::vector<float> out = c.run (256, 0.0f);
    // Only the first block after the change sets a new bit in the rebuild mask. The next block
    // finds bit 0 already set and reports a repeat. Meanwhile the old unit stays published as in
    // use, since the crossfade still reads from it.
    EXPECT_EQ (c.lastRequest, FxRebuildRequest::NewBits);
    EXPECT_EQ (c.chain().rebuildMask.load(), 1u);
    EXPECT_EQ (c.chain().inUseUnits[0].load(), &old);
    EXPECT_NEAR (out[0], 1.0f - 1.0f / 480.0f, 1e-6f);
    out = c.run (256, 0.0f);
    EXPECT_EQ (c.lastRequest, FxRebuildRequest::Repeated);
    EXPECT_EQ (out[255], 0.0f);   // 480 samples in: dry
    out = c.run (256, 0.0f);
    EXPECT_EQ (c.chain().inUseUnits[0].load(), nullptr);   // the crossfade has ended

    // The rebuild publishes the new unit: dry to new over 10 ms.
    auto fresh = probe (3, 2.0f);
    ProbeUnit& next = *fresh;
    // The new pointer is published first, then the old unit moves to the retired list with the
    // current block count, and only then does the slot take ownership of the new one. Assigning
    // ownership before retiring would destroy the old unit at once and put the new one on the
    // retired list.
    c.chain().audioUnits[0].store (fresh.get());
    c.chain().retiredUnits.push_back ({ std::move (c.chain().ownedUnits[0]), c.settings.blockCounter });
    c.chain().ownedUnits[0] = std::move (fresh);
    out = c.run (512, 0.0f);
    // With silent input and an offset of 2, sample i reads 2 * (i + 1) / 480, so it is 1 at sample
    // 239 and stays at 2 once the fade is over.
    EXPECT_NEAR (out[0], 2.0f / 480.0f, 1e-5f);
    EXPECT_NEAR (out[239], 1.0f, 1e-4f);
    EXPECT_EQ (out[511], 2.0f);
    EXPECT_GT (next.samples, 0);
}

TEST (FxChain, APartNotFilledInThePreviousBlockStartsWithoutCrossfades)
{
    ChainRig c;
    c.place (0, probe (7, 1.0f));
    c.run (256, 0.0f);
    // A gap in the block count tells the chain that its last output is no longer adjacent to the
    // new one. The replacement unit is therefore heard in full from sample 0, and no old unit is
    // kept in use for a crossfade.
    c.settings.blockCounter += 5;   // the part was skipped for a while
    c.place (0, probe (7, 3.0f));
    const std::vector<float> out = c.run (256, 0.0f);
    EXPECT_EQ (out[0], 3.0f);
    EXPECT_EQ (c.chain().inUseUnits[0].load(), nullptr);
}

TEST (FxChain, QuietAfterTheLongestTailThenAsleepAtTheFirstTestPoint)
{
    ChainRig c;
    ProbeUnit& unit = c.place (0, probe (7));
    unit.tailSeconds = 0.01f;   // 480 samples
    c.run (256, 0.5f);
    c.beginBlock();
    ASSERT_EQ (c.ctx.idleSamples, 480);
    ASSERT_GT (c.ctx.silenceThreshold, 0.0f);
    ASSERT_FALSE (c.chain().quiet);

    int quietAt = -1, asleepAt = -1;
    for (int i = 1; i <= 2000 && asleepAt < 0; ++i)
    {
        float l = 0.0f, r = 0.0f;
        processFxChainSample (c.part(), l, r, c.ctx);
        if (quietAt < 0 && c.chain().quiet)
            quietAt = i;
        if (c.chain().asleep)
            asleepAt = i;
    }
    EXPECT_EQ (quietAt, 480);
    // The sample that makes the chain quiet already counts as 1, so the count at sample i is i -
    // 479. The first multiple of 256 not below 480 is 512, reached at i = 991.
    EXPECT_EQ (asleepAt, 480 + 511);   // silence counted from 480, first multiple of 256 at or past 480
    EXPECT_EQ (unit.meterClears, 1);
}

TEST (FxChain, ChunksReachSleepAtTheSamePointAndSleepWithoutCallingUnits)
{
    ChainRig c;
    ProbeUnit& unit = c.place (0, probe (7));
    unit.tailSeconds = 0.01f;
    c.run (256, 0.5f);
    c.run (1024, 0.0f);
    EXPECT_TRUE (c.chain().asleep);

    // The counts are taken once the chain is asleep, so an unchanged value proves that the unit is
    // not called at all, rather than called with silence.
    const int samples = unit.samples, blocks = unit.blocks, phaseResets = unit.phaseResets;
    const std::vector<float> out = c.run (1024, 0.0f);
    EXPECT_EQ (unit.samples, samples);
    EXPECT_EQ (unit.blocks, blocks);
    for (float x : out)
        ASSERT_EQ (x, 0.0f);

    // One non-zero sample wakes the chain; input at the wake threshold restarts the phases of
    // units whose tail has died away.
    c.run (256, 1e-3f);
    EXPECT_FALSE (c.chain().asleep);
    EXPECT_EQ (unit.phaseResets, phaseResets + 1);
    EXPECT_GT (unit.samples, samples);
}

TEST (FxChain, RaisingThePartGainWhileAsleepWakesTheChain)
{
    ChainRig c;
    ProbeUnit& unit = c.place (0, probe (7));
    unit.tailSeconds = 0.01f;
    // A level of 1e-7 lets the chain sleep and is kept as its sleep level. Ten times the level
    // gain lowers the threshold to about 2.5e-8, so the remembered level is no longer silent and
    // the chain wakes without any input.
    unit.tailLevel = 1e-7f;   // below the threshold of about 2.5e-7
    c.run (256, 0.5f);
    c.run (1024, 0.0f);
    ASSERT_TRUE (c.chain().asleep);
    EXPECT_EQ (c.chain().sleepLevel, 1e-7f);

    const int samples = unit.samples;
    c.settings.levelGain = 10.0f;   // the threshold falls below the sleep level
    c.run (256, 0.0f);
    EXPECT_FALSE (c.chain().asleep);
    EXPECT_GT (unit.samples, samples);
}

TEST (FxChain, AUnitThatCannotSleepOrStillRingsKeepsTheChainAwake)
{
    for (int variant = 0; variant < 2; ++variant)
    {
        ChainRig c;
        ProbeUnit& unit = c.place (0, probe (7));
        unit.tailSeconds = 0.01f;
        if (variant == 0)
            unit.sleeps = false;
        else
            unit.tailLevel = 1e-3f;
        c.run (256, 0.5f);
        // 4096 silent samples go well past the first test point at 512, so the chain is tested
        // repeatedly. It turns quiet, because that depends on the idle count, but it stays awake.
        c.run (4096, 0.0f);
        EXPECT_TRUE (c.chain().quiet);
        EXPECT_FALSE (c.chain().asleep) << variant;
    }
}

TEST (FxChain, ANonFiniteUnitOutputBecomesSilenceAndResetsThePartsEffectsNextBlock)
{
    ChainRig c;
    ProbeUnit& unit = c.place (0, probe (7, std::numeric_limits<float>::quiet_NaN()));
    ProbeUnit& other = c.place (1, probe (3));
    // One-sample and 256-sample blocks are both tried. The offset is made NaN again on each turn
    // because the end of the turn clears it.
    for (int blockSize : { 1, 256 })
    {
        unit.offset = std::numeric_limits<float>::quiet_NaN();
        const std::vector<float> out = c.run (256, 0.25f, blockSize);
        for (float x : out)
            ASSERT_EQ (x, 0.0f);
        EXPECT_NE (c.part().requests & kPartRequestResetEffects, 0u);

        const int resets = unit.resets;
        // The chain only raises the request; the units are reset at the part's next block start.
        // The healthy unit in slot 1 is reset too, since the request covers the part's effects as
        // a whole.
        c.rig.beginBlock();   // the part's block start acts on the request
        EXPECT_EQ (unit.resets, resets + 1);
        EXPECT_EQ (other.resets, resets + 1);
        EXPECT_TRUE (unit.firstUpdate);
        unit.offset = 0.0f;
    }
}

TEST (FxChain, InactiveUnitsArePassedAroundOnBothPaths)
{
    for (int blockSize : { 1, 256 })
    {
        ChainRig c;
        ProbeUnit& unit = c.place (0, probe (7, 1.0f));
        unit.active = false;
        const std::vector<float> out = c.run (1024, 0.25f, blockSize);
        EXPECT_EQ (out.back(), 0.25f);
        EXPECT_EQ (unit.samples + unit.blocks, 0);
    }
}

TEST (FxChain, SettledChunksRunThroughProcessBlockAndSleepTestsGoSampleBySample)
{
    ChainRig c;
    ProbeUnit& unit = c.place (0, probe (7));   // tail 0.25 s: 12,000 samples
    c.run (256, 0.5f);                          // leaves quiet, sample by sample
    const int samples = unit.samples;
    c.run (512, 0.5f);
    EXPECT_EQ (unit.samples, samples);
    EXPECT_EQ (unit.blocks, 2);

    // 12,000 silent samples make the chain quiet, all in whole chunks.
    c.run (12000, 0.0f);
    EXPECT_TRUE (c.chain().quiet);
    EXPECT_EQ (c.chain().sleepCounter, 1);
    // 12,000 samples are 46 chunks of 256 and one of 224, hence 47 block calls.
    EXPECT_EQ (unit.blocks, 2 + 47);
    EXPECT_EQ (unit.samples, samples);

    // The silence count reaches its first test point (12,032) in the 47th chunk from here: the
    // chunks before it run whole, that one sample by sample until the chain sleeps.
    int chunks = 0;
    while (! c.chain().asleep && chunks < 100)
    {
        c.run (256, 0.0f);
        ++chunks;
    }
    EXPECT_EQ (chunks, 47);
    // The count starts at 1 and stands at 1 + 46 * 256 = 11,777 after 46 whole chunks. The test
    // point at 12,032 is then 255 samples away, so the unit handles 255 single samples and the
    // last one of that chunk passes with the chain asleep.
    EXPECT_EQ (unit.blocks, 2 + 47 + 46);
    EXPECT_EQ (unit.samples, samples + 255);
}

TEST (FxChain, AStretchLongerThanAChunkGoesChunkByChunk)
{
    ChainRig c;
    c.place (0, probe (7, 1.0f));
    c.run (256, 0.5f);
    std::vector<float> l (600, 0.5f), r (600, 0.5f);
    c.beginBlock();
    // 600 samples split into 256 + 256 + 88, and the probe's offset must reach the short remainder
    // as well.
    processFxChainChunk (c.part(), l.data(), r.data(), 600, c.ctx);
    for (float x : l)
        ASSERT_EQ (x, 1.5f);
}

TEST (FxChain, AWholeChunkKeepsTheIdleCountsOfSampleBySampleProcessing)
{
    // Chunks whose last loud sample (input or output at or above the wake threshold) lies at
    // different places, also in a length that is not a multiple of four, and right-channel NaN
    // levels: the block path must leave quiet and its count where the sample path leaves them.
    struct Case
    {
        int n;
        int loudUntil;        // samples before this index are loud (0.5), later ones quiet (1e-5)
        int extraLoud;        // one more loud sample at this index, or -1
        bool nanRight;        // the right channel of the quiet samples is NaN
    };
    // In the 203-sample cases, 200 is the last multiple of four: index 201 lies in the remainder
    // of three, 199 is the end of the last full group, and 3 the end of the first. The case with
    // no loud sample must carry on the count from the samples before it.
    const Case cases[] = {
        { 256, 256, -1, false }, { 256, 100, -1, false }, { 256, 0, -1, false },   { 256, 0, 255, false },
        { 203, 0, 201, false },  { 203, 0, 199, false },  { 203, 0, 3, false },    { 203, 57, -1, false },
        { 256, 0, 130, true },
    };
    for (const Case& k : cases)
    {
        ChainRig blockRig, sampleRig;
        ProbeUnit& unit = blockRig.place (0, probe (7));
        sampleRig.place (0, probe (7));
        blockRig.run (256, 0.5f);
        sampleRig.run (256, 0.5f);
        blockRig.run (300, 1e-5f);   // quiet samples counted, but far from the 12,000 that make the chain quiet
        sampleRig.run (300, 1e-5f);

        std::vector<float> l (static_cast<size_t> (k.n)), r (static_cast<size_t> (k.n));
        for (int i = 0; i < k.n; ++i)
        {
            const bool loud = i < k.loudUntil || i == k.extraLoud;
            l[static_cast<size_t> (i)] = loud ? 0.5f : 1e-5f;
            r[static_cast<size_t> (i)] = loud ? 0.5f : (k.nanRight ? std::numeric_limits<float>::quiet_NaN() : 1e-5f);
        }
        // Processing works in place, so the sample path needs its own copy of the input before the
        // block path overwrites it.
        std::vector<float> sl = l, sr = r;
        const int blocks = unit.blocks;
        blockRig.block (l.data(), r.data(), k.n);
        // Without this check the comparison could pass with both rigs on the sample path, proving
        // nothing about the block path.
        ASSERT_EQ (unit.blocks, blocks + 1) << "n " << k.n << " loud until " << k.loudUntil;
        sampleRig.beginBlock();
        for (int i = 0; i < k.n; ++i)
            processFxChainSample (sampleRig.part(), sl[static_cast<size_t> (i)], sr[static_cast<size_t> (i)], sampleRig.ctx);
        sampleRig.endBlock();

        EXPECT_EQ (blockRig.chain().quiet, sampleRig.chain().quiet) << "n " << k.n << " extra " << k.extraLoud;
        EXPECT_EQ (blockRig.chain().quietCount, sampleRig.chain().quietCount) << "n " << k.n << " extra " << k.extraLoud;
        EXPECT_EQ (blockRig.chain().sleepCounter, sampleRig.chain().sleepCounter) << "n " << k.n << " extra " << k.extraLoud;
        EXPECT_EQ (blockRig.part().requests, sampleRig.part().requests) << "n " << k.n << " extra " << k.extraLoud;
        EXPECT_EQ (l, sl);
        // NaN never compares equal to itself, so this also requires that both paths have replaced
        // the NaN samples.
        EXPECT_EQ (r, sr);
    }
}
