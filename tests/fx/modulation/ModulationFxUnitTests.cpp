#include "fx/modulation/ModulationFxUnit.h"
#include "engine/core/Pi.h"

#include "fx/support/CatalogueValues.h"
#include "fx/support/RampingBlocks.h"
#include "fx/support/UnitSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// k: type, rate, depth, feedback, mix, stereo, sync.
struct ModulationRig
{
    ModulationFxUnit unit;
    SlotValues values = defaultRealValues (FxKind::Modulation);

    explicit ModulationRig (int type, double sampleRate = 48000.0)
    {
        unit.prepare (sampleRate, 256);
        values[0] = static_cast<float> (type);
        apply();
    }

    void apply (double tempo = 120.0) { unit.setParams (values.data(), tempo, 48000.0); }
};

TEST (Chorus, SwingInSamplesAtDepthOne)
{
    ModulationRig rig (ModulationFxUnit::Chorus);
    rig.values[2] = 1.0f;
    const struct
    {
        float rate;
        double swing;
        double tolerance;
    } cases[] = { { 0.5f, 288.0, 1e-9 }, { 0.8f, 194.8, 0.05 }, { 2.0f, 77.9, 0.05 }, { 0.05f, 288.0, 1e-9 } };
    for (const auto& c : cases)
    {
        rig.values[1] = c.rate;
        rig.apply();
        EXPECT_NEAR (rig.unit.chorus.targetSwing(), c.swing, c.tolerance) << c.rate << " Hz";
    }
}

TEST (Chorus, ReadsBetweenSixAndEighteenMillisecondsBehind)
{
    // Mix 1 and a frozen sine at its top and bottom: an impulse comes out after base + swing and
    // base - swing (12 ms +- 6 ms at 0.5 Hz), the two one-pole low-passes adding about two samples.
    for (double startPhase : { kPi / 2.0, 3.0 * kPi / 2.0 })
    {
        ModulationRig rig (ModulationFxUnit::Chorus);
        rig.values[1] = 0.5f;
        rig.values[2] = 1.0f;
        rig.values[4] = 1.0f;
        rig.apply();
        rig.unit.chorus.phase = startPhase;
        const StereoBuffer out = runSamples (rig.unit, impulse (2000));
        const double expected = startPhase < kPi ? 864.0 : 288.0;
        EXPECT_NEAR (static_cast<double> (peakIndex (out.left)), expected, 4.0);
    }
}

TEST (Flanger, DelaySweepsOneToFiveMillisecondsAtDepthOne)
{
    // At 48 kHz: base 144 samples, swing 96; the right channel at stereo 0.5 reads a quarter
    // cycle ahead of the left one.
    const struct
    {
        double phase;
        float stereo;
        size_t left, right;
    } cases[] = { { 0.0, 0.5f, 144, 240 }, { 3.0 * kPi / 2.0, 0.5f, 48, 144 }, { kPi / 2.0, 0.0f, 240, 240 } };
    for (const auto& c : cases)
    {
        ModulationRig rig (ModulationFxUnit::Flanger);
        rig.values[1] = 0.05f;
        rig.values[2] = 1.0f;
        rig.values[3] = 0.0f;
        rig.values[4] = 1.0f;
        rig.values[5] = c.stereo;
        rig.apply();
        rig.unit.flanger.phase = c.phase;
        const StereoBuffer out = runSamples (rig.unit, impulse (400));
        EXPECT_EQ (peakIndex (out.left), c.left);
        EXPECT_EQ (peakIndex (out.right), c.right);
    }
}

TEST (Flanger, NineSampleMinimumTakesOverAtLowRates)
{
    // At 3 kHz the sweep would reach 3 samples; it is held at 9.
    ModulationRig rig (ModulationFxUnit::Flanger, 3000.0);
    rig.values[2] = 1.0f;
    rig.values[3] = 0.0f;
    rig.values[4] = 1.0f;
    rig.values[5] = 0.0f;
    rig.apply();
    rig.unit.flanger.phase = 3.0 * kPi / 2.0;
    const StereoBuffer out = runSamples (rig.unit, impulse (40));
    EXPECT_EQ (peakIndex (out.left), 9u);
}

TEST (ModulationSync, NoteValuesAtATempoWithEachEffectsLimit)
{
    const struct
    {
        int type;
        int sync;
        double tempo;
        float rate;
    } cases[] = {
        { ModulationFxUnit::Chorus, 1, 120.0, 8.0f },   { ModulationFxUnit::Phaser, 1, 120.0, 8.0f },
        { ModulationFxUnit::Flanger, 1, 120.0, 4.0f },  { ModulationFxUnit::Chorus, 1, 180.0, 6.0f },
        { ModulationFxUnit::Flanger, 1, 180.0, 3.0f },  { ModulationFxUnit::Chorus, 1, 1.0, 8.0f },
        { ModulationFxUnit::Chorus, 6, 20.0, 1.0f / 6.0f }, { ModulationFxUnit::Chorus, 6, 5.0, 0.05f },
        { ModulationFxUnit::Chorus, 4, 90.0, 1.5f },
    };
    for (const auto& c : cases)
    {
        ModulationRig rig (c.type);
        rig.values[6] = static_cast<float> (c.sync);
        rig.apply (c.tempo);
        float rate = 0.0f;
        if (c.type == ModulationFxUnit::Chorus)
            rate = rig.unit.chorus.rate;
        else if (c.type == ModulationFxUnit::Flanger)
            rate = rig.unit.flanger.rate;
        else
            rate = static_cast<float> (rig.unit.phaser.phaseIncrement * 48000.0 / (2.0 * kPi));
        EXPECT_NEAR (rate, c.rate, 1e-4f) << "type " << c.type << " sync " << c.sync << " at " << c.tempo;
    }
}

TEST (ModulationType, OutOfRangeValuesSelectTheNearestEffect)
{
    ModulationRig rig (5);
    EXPECT_EQ (rig.unit.type, ModulationFxUnit::Phaser);
    rig.values[0] = -1.0f;
    rig.apply();
    EXPECT_EQ (rig.unit.type, ModulationFxUnit::Chorus);
}

TEST (Phaser, CoefficientSweepAndNinetyDegreeFrequencyAtAnyRate)
{
    // The stage coefficient sweeps 0.15..0.95 at depth 1; carried to another rate it keeps the
    // stages' 90-degree frequency, fs / pi * atan((1 - a) / (1 + a)), where it lies at 48 kHz.
    const auto ninetyDegrees = [] (double a, double fs) { return fs / kPi * std::atan ((1.0 - a) / (1.0 + a)); };
    ModulationRig at48 (ModulationFxUnit::Phaser);
    at48.values[1] = 8.0f;
    at48.values[2] = 1.0f;
    at48.apply();
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 48000 / 8; ++i)
    {
        at48.unit.processSample (0.0f, 0.0f);
        lowest = std::min (lowest, at48.unit.phaser.leftStages[0].coef);
        highest = std::max (highest, at48.unit.phaser.leftStages[0].coef);
    }
    EXPECT_NEAR (lowest, 0.15f, 1e-3f);
    EXPECT_NEAR (highest, 0.95f, 1e-3f);
    EXPECT_NEAR (ninetyDegrees (0.95, 48000.0), 392.0, 1.0);
    EXPECT_NEAR (ninetyDegrees (0.15, 48000.0), 9700.0, 50.0);

    for (double fs : { 22050.0, 44100.0, 96000.0, 192000.0 })
    {
        ModulationRig rig (ModulationFxUnit::Phaser, fs);
        for (float a : { 0.15f, 0.55f, 0.95f })
        {
            const double f48 = ninetyDegrees (a, 48000.0);
            if (f48 < 0.49 * fs)
                EXPECT_NEAR (ninetyDegrees (rig.unit.phaser.atRunningRate (a), fs), f48, 1e-3 * f48) << fs << " Hz, a " << a;
        }
    }
}

TEST (ModulationStereo, ZeroStereoGivesIdenticalChannelsForAMonoInput)
{
    for (int type : { 0, 1, 2 })
    {
        ModulationRig rig (type);
        rig.values[3] = 0.5f;
        rig.values[4] = 0.7f;
        rig.values[5] = 0.0f;
        rig.apply();
        const StereoBuffer out = runSamples (rig.unit, sine (4000, 220.0, 48000.0));
        EXPECT_EQ (out.left, out.right) << "type " << type;
    }
}

TEST (ModulationType, ChorusSelectedAgainTakesItsSwingAtOnceAndTheFlangerResumes)
{
    ModulationRig rig (ModulationFxUnit::Flanger);
    rig.values[4] = 1.0f;
    rig.apply();
    runSamples (rig.unit, sine (1000, 300.0, 48000.0));
    const std::vector<float> flangerLine = rig.unit.flanger.left;
    const uint64_t flangerWrite = rig.unit.flanger.writeIndex;

    rig.unit.chorus.smoothedSwing = 5.0;
    rig.values[0] = ModulationFxUnit::Chorus;
    rig.values[2] = 1.0f;
    rig.values[1] = 0.5f;
    rig.apply();
    rig.unit.processSample (0.1f, 0.1f);
    EXPECT_DOUBLE_EQ (rig.unit.chorus.smoothedSwing, 288.0);
    EXPECT_EQ (rig.unit.flanger.left, flangerLine);
    EXPECT_EQ (rig.unit.flanger.writeIndex, flangerWrite);
}

TEST (ModulationTail, OnlyTheFlangerReportsATailLevel)
{
    for (int type : { 0, 1, 2 })
    {
        ModulationRig rig (type);
        rig.values[3] = 0.9f;
        rig.apply();
        runSamples (rig.unit, sine (2000, 440.0, 48000.0, 0.8f));
        if (type == ModulationFxUnit::Flanger)
            EXPECT_GT (rig.unit.getTailLevel(), 0.1f);
        else
            EXPECT_EQ (rig.unit.getTailLevel(), 0.0f) << "type " << type;
    }
}

TEST (ModulationMemory, FourLinesOfFortyAndTwentyMilliseconds)
{
    ModulationRig rig (0);
    EXPECT_EQ (rig.unit.getMemoryBytes(), 23040u);
}
} // namespace

TEST (ChorusBlock, GivesTheSamplesOfSampleBySampleBitForBit)
{
    // The block path keeps the chorus's state in registers, reads both lines side by side and
    // runs a stretch's reads before its writes where the reads lie far enough behind: it must
    // give exactly the samples of processSample, with and without feedback, at fast and slow
    // rates, through a swing that is still settling, after prepare kept the feedback, at a rate
    // whose line is not 48 kHz's, and at one so low that the reads lie too near for stretches.
    const struct
    {
        const char* name;
        double sampleRate;
        float rate, depth, feedback, mix, stereo;
        bool settling;   // the swing glides from another depth's target during the run
    } cases[] = {
        { "default", 48000.0, 0.8f, 0.5f, 0.0f, 0.35f, 1.0f, false },
        { "feedback, half stereo", 48000.0, 0.3f, 1.0f, 0.6f, 0.7f, 0.5f, false },
        { "fast, settling", 48000.0, 6.5f, 0.8f, 0.2f, 1.0f, 0.0f, true },
        { "44.1 kHz, settling", 44100.0, 1.7f, 0.4f, 0.7f, 0.5f, 1.0f, true },
        { "4 kHz, reads near the write", 4000.0, 0.6f, 1.0f, 0.5f, 0.8f, 1.0f, false },
    };
    const int blockSizes[] = { 256, 1, 7, 100, 3, 64 };
    StereoBuffer in = sine (6000, 310.0, 48000.0, 0.9f);
    for (size_t i = 0; i < in.size(); ++i)
        in.right[i] = 0.7f * in.left[(i * 7) % in.size()] - 0.2f;
    for (const auto& c : cases)
    {
        ModulationRig bySample (ModulationFxUnit::Chorus, c.sampleRate), byBlock (ModulationFxUnit::Chorus, c.sampleRate);
        for (ModulationRig* rig : { &bySample, &byBlock })
        {
            rig->values[1] = c.rate;
            rig->values[2] = c.settling ? 0.1f : c.depth;
            rig->values[3] = c.feedback;
            rig->values[4] = c.mix;
            rig->values[5] = c.stereo;
            rig->apply();
            rig->unit.processSample (0.3f, -0.2f);
            rig->unit.chorus.prepare (c.sampleRate);   // keeps the feedback values
            rig->values[2] = c.depth;
            rig->apply();
        }
        const StereoBuffer expected = runSamples (bySample.unit, in);
        const StereoBuffer actual = runBlocks (byBlock.unit, in, blockSizes);
        for (size_t i = 0; i < in.size(); ++i)
        {
            ASSERT_EQ (expected.left[i], actual.left[i]) << c.name << " left, sample " << i;
            ASSERT_EQ (expected.right[i], actual.right[i]) << c.name << " right, sample " << i;
        }
        EXPECT_EQ (bySample.unit.chorus.phase, byBlock.unit.chorus.phase) << c.name;
        EXPECT_EQ (bySample.unit.chorus.smoothedSwing, byBlock.unit.chorus.smoothedSwing) << c.name;
    }
}

// While ramps run, the chorus takes a whole block at once, run by run between the ramp's updates,
// with its running state kept through the block: for a rate ramp (whose values snap to steps, so
// that the runs are short), depth and mix ramps that glide, feedback, several ramps at once and
// rates whose lines differ, across uneven blocks and a ramp moved again while it runs, its
// samples and the state it leaves are those of the single-sample form.
TEST (ChorusBlock, RampingBlocksGiveTheSamplesOfTheSingleSampleForm)
{
    struct Move
    {
        int k;
        float from, to;
    };
    const struct
    {
        const char* name;
        double sampleRate;
        std::vector<Move> moves;
        float feedback;
    } cases[] = {
        { "rate", 48000.0, { { 1, 0.3f, 3.0f } }, 0.0f },
        { "depth, feedback", 44100.0, { { 2, 0.2f, 0.9f } }, 0.5f },
        { "mix", 96000.0, { { 4, 0.1f, 0.9f } }, 0.2f },
        { "rate, depth and stereo", 48000.0, { { 1, 5.0f, 0.5f }, { 2, 1.0f, 0.3f }, { 5, 0.0f, 1.0f } }, 0.7f },
    };
    const auto normalisedValues = [] (const SlotValues& reals) {
        std::vector<float> values (reals.size());
        for (int k = 0; k < ModulationFxUnit::kParamCount; ++k)
            values[static_cast<size_t> (k)] = findFxParamSpec (1, k)->toNormalised (reals[static_cast<size_t> (k)]);
        return values;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SlotValues reals = defaultRealValues (FxKind::Modulation);
        reals[3] = c.feedback;
        // The first values until block 3, the second until block 9, then a ramp back part way.
        const auto valuesAt = [&] (int block) {
            SlotValues v = reals;
            const float share = block < 3 ? 0.0f : block < 9 ? 1.0f : 0.4f;
            for (const Move& m : c.moves)
                v[static_cast<size_t> (m.k)] = m.from + share * (m.to - m.from);
            return normalisedValues (v);
        };
        ModulationFxUnit bySample, byBlock;
        expectRampingBlocksMatchSingleSamples (bySample, byBlock, c.sampleRate, valuesAt, { 3, 9 });
        if (HasFatalFailure())
            return;
        EXPECT_EQ (byBlock.chorus.phase, bySample.chorus.phase);
        EXPECT_EQ (byBlock.chorus.smoothedSwing, bySample.chorus.smoothedSwing);
        EXPECT_EQ (byBlock.chorus.writeIndex, bySample.chorus.writeIndex);
        EXPECT_EQ (byBlock.chorus.feedbackLeft, bySample.chorus.feedbackLeft);
        EXPECT_EQ (byBlock.chorus.lowRight2, bySample.chorus.lowRight2);
    }
}
