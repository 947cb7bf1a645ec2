/*
 * Checks a distortion unit at 48 kHz: its curves, focus filters, oversampling, bitcrusher, exciter
 * and meter, and the agreement of block processing with sample-by-sample processing. A rig
 * prepares the unit, applies default values with a chosen type and then sets the oversampling
 * factor; tests change the value array, call apply() and run signals. Much of the unit keeps
 * state: the oversampled path, once entered, stays active at mix 0, and envelopes and filter
 * histories outlast a run. Results therefore depend on the order of changes and runs, and unit
 * fields show which path is active.
 */
#include "fx/distortion/DistortionFxUnit.h"

#include "engine/support/SpectrumAnalysis.h"
#include "fx/support/CatalogueValues.h"
#include "fx/support/UnitSignals.h"
#include "engine/core/KernelSelection.h"
#include "engine/support/ScopedAvxFlag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// k: focus, type, drive, tone, mix, asymmetry.
struct DistortionRig
{
    DistortionFxUnit unit;
    SlotValues values = defaultRealValues (FxKind::Distortion);

    explicit DistortionRig (int type, int factor = 1)
    {
        unit.prepare (48000.0, 256);
        values[1] = static_cast<float> (type);
        apply();
        unit.setOversampling (factor);
    }

    void apply() { unit.setParams (values.data(), 120.0, 48000.0); }
};

TEST (DistortionCurves, WorkedValuesWithAsymmetry)
{
    DistortionShaper s;
    const struct
    {
        int curve;
        float asymmetry, u, expected;
    } cases[] = {
        { DistortionShaper::Tape, 0.0f, 0.5f, 0.08f * std::pow (std::tanh (0.5f), 3.0f) + 0.92f * std::tanh (0.5f) },
        { DistortionShaper::Tube, 0.0f, 0.5f, std::tanh (0.5f) },
        { DistortionShaper::Tube, 0.0f, -0.5f, std::tanh (-0.35f) },
        { DistortionShaper::Fuzz, 0.0f, 0.2f, 0.85f * std::tanh (0.7f) },
        { DistortionShaper::Fuzz, 1.0f, -0.2f, 0.85f * std::tanh (3.5f * -0.2f * 0.3f) },
        { DistortionShaper::Fuzz, 1.0f, 0.2f, 0.85f * std::tanh (0.7f) },
        { DistortionShaper::Tube, -0.5f, 1.0f, std::tanh (0.65f) },
        { DistortionShaper::Tube, -0.5f, -1.0f, std::tanh (-0.7f) },
    };
    // Asymmetry a shrinks one half of the input by 1 - 0.7 |a|: the negative half for a > 0, the
    // positive half for a < 0. Fuzz at u = -0.2 and a = 1 thus gives 0.85 tanh(-0.21), and Tube at
    // a = -0.5 turns u = 1 into 0.65. Tube also scales its negative half by 0.7 without any
    // asymmetry.
    for (const auto& c : cases)
    {
        s.curve = c.curve;
        s.asymmetry = c.asymmetry;
        EXPECT_NEAR (s.shape (c.u), c.expected, 1e-6f) << "curve " << c.curve << " a " << c.asymmetry << " u " << c.u;
        EXPECT_NEAR (s.shapeFast (c.u, 1.0f), c.expected, 2e-4f) << "curve " << c.curve;
    }
}

TEST (DistortionSaturation, MixZeroIsTheSoftClipOfTheFocusedInput)
{
    for (int type : { 0, 1, 2 })
    {
        DistortionRig rig (type);
        rig.values[4] = 0.0f;
        rig.apply();
        for (float x : { 0.1f, -0.6f, 1.5f, 3.0f })
        {
            // Mix 0 is not a bypass: the soft clip still acts, so 3.0 comes out as tanh(2.85) /
            // 0.95, about 1.046, and the ceiling is 1 / 0.95. Opposite signs on the two channels
            // make a mix-up visible.
            const auto y = rig.unit.processSample (x, -x);
            EXPECT_FLOAT_EQ (y.l, std::tanh (0.95f * x) / 0.95f);
            EXPECT_FLOAT_EQ (y.r, std::tanh (-0.95f * x) / 0.95f);
        }
        EXPECT_EQ (rig.unit.focusLeft, 0.0f) << "focus 0.5 does not advance the focus states";
    }
}

TEST (DistortionFocus, LowFocusKeepsTheLowBandHighFocusTheHighBand)
{
    // Focus 0 replaces the input by its 200 Hz low-pass, focus 1 by its 2 kHz high-pass: at mix 0
    // a 50 Hz tone passes the first and a steady level vanishes through the second.
    DistortionRig low (DistortionFxUnit::Tube);
    low.values[0] = 0.0f;
    low.values[4] = 0.0f;
    low.apply();
    const StereoBuffer lowOut = runSamples (low.unit, sine (9600, 50.0, 48000.0, 0.3f));
    const StereoBuffer highIn = sine (9600, 8000.0, 48000.0, 0.3f);
    // A second rig keeps the filter state of the 50 Hz run out of the 8 kHz run.
    DistortionRig low2 (DistortionFxUnit::Tube);
    low2.values[0] = 0.0f;
    low2.values[4] = 0.0f;
    low2.apply();
    const StereoBuffer highThroughLow = runSamples (low2.unit, highIn);
    float lowPeak = 0.0f, highPeak = 0.0f;
    // The first 100 ms are left out while the filters settle.
    for (size_t i = 4800; i < 9600; ++i)
    {
        lowPeak = std::max (lowPeak, std::fabs (lowOut.left[i]));
        highPeak = std::max (highPeak, std::fabs (highThroughLow.left[i]));
    }
    // The bound is below the input peak of 0.3 because the soft clip alone lowers that to about
    // 0.292, and the low-pass takes a little more.
    EXPECT_GT (lowPeak, 0.28f);
    EXPECT_LT (highPeak, 0.03f);

    DistortionRig high (DistortionFxUnit::Tube);
    high.values[0] = 1.0f;
    high.values[4] = 0.0f;
    high.apply();
    StereoBuffer steady (4800);
    std::fill (steady.left.begin(), steady.left.end(), 0.5f);
    std::fill (steady.right.begin(), steady.right.end(), 0.5f);
    const StereoBuffer highOut = runSamples (high.unit, steady);
    EXPECT_NEAR (highOut.left.back(), 0.0f, 1e-4f);
}

TEST (DistortionOversampling, FactorsAndWhenThePathRestarts)
{
    DistortionRig rig (DistortionFxUnit::Tape, 3);
    // A factor of 3 falls to the next lower one, 2, and 0 is raised to 1.
    EXPECT_EQ (rig.unit.oversampling, 2);
    rig.unit.setOversampling (0);
    EXPECT_EQ (rig.unit.oversampling, 1);

    rig.unit.setOversampling (2);
    runSamples (rig.unit, sine (64, 440.0, 48000.0));
    EXPECT_TRUE (rig.unit.wetLeft.primed);
    // The second stage that 4x adds starts unprimed and primes once samples run, while the first
    // keeps its history. Factor 1 clears the priming and leaves the path at once, without a sample
    // being run.
    rig.unit.setOversampling (4);
    EXPECT_TRUE (rig.unit.wetLeft.primed) << "2x to 4x keeps stage 1";
    EXPECT_FALSE (rig.unit.wetLeft.primed4x);
    runSamples (rig.unit, sine (4, 440.0, 48000.0));
    EXPECT_TRUE (rig.unit.wetLeft.primed4x);
    rig.unit.setOversampling (1);
    EXPECT_FALSE (rig.unit.wetLeft.primed);
    EXPECT_FALSE (rig.unit.oversamplingActive);
}

TEST (DistortionOversampling, EnteredOnlyOnceMixHasBeenAboveZero)
{
    DistortionRig rig (DistortionFxUnit::Fuzz, 4);
    rig.values[4] = 0.0f;
    rig.apply();
    // Mix 0 from the start leaves the path inactive even at factor 4. A run above 0 latches it,
    // and the later return to 0 keeps it active and starts the dry oversampler.
    runSamples (rig.unit, sine (64, 440.0, 48000.0));
    EXPECT_FALSE (rig.unit.oversamplingActive);
    rig.values[4] = 1.0f;
    rig.apply();
    runSamples (rig.unit, sine (64, 440.0, 48000.0));
    EXPECT_TRUE (rig.unit.oversamplingActive);
    EXPECT_FALSE (rig.unit.dryLeft.primed) << "mix 1 does not run the dry path";
    rig.values[4] = 0.0f;
    rig.apply();
    runSamples (rig.unit, sine (64, 440.0, 48000.0));
    EXPECT_TRUE (rig.unit.oversamplingActive);
    EXPECT_TRUE (rig.unit.dryLeft.primed);
    rig.values[1] = DistortionFxUnit::Bitcrusher;
    rig.apply();
    EXPECT_FALSE (rig.unit.oversamplingActive);
}

TEST (DistortionOversampling, PrimedFiltersPassAConstantWithoutATransient)
{
    for (int factor : { 2, 4 })
    {
        // Mix above 0 once enters the oversampled path; at mix 0 the output is then the soft clip
        // of the dry signal through its primed oversampler, which must not move a constant.
        DistortionRig rig (DistortionFxUnit::Tape, factor);
        // This sample, at the default mix, primes the filters with 0.7 as if it had been there all
        // along. From an empty history the output would have to climb instead of holding
        // tanh(0.665) / 0.95, about 0.612.
        rig.unit.processSample (0.7f, 0.7f);
        rig.values[4] = 0.0f;
        rig.apply();
        ASSERT_TRUE (rig.unit.oversamplingActive);
        for (int i = 0; i < 200; ++i)
            ASSERT_NEAR (rig.unit.processSample (0.7f, 0.7f).l, std::tanh (0.95f * 0.7f) / 0.95f, 1e-6f) << "factor " << factor << " sample " << i;
    }
}

TEST (DistortionOversampling, FourTimesFoldsLessOfAHighToneBack)
{
    // A 7.2 kHz tone through Fuzz at full drive: its fifth harmonic (36 kHz) folds to 12 kHz at
    // the base rate; at 4x the decimation filters remove it.
    const size_t n = 8192, bin = 1229;
    const double frequency = 48000.0 * bin / n;
    const size_t alias = n - (5 * bin) % n;
    double aliasPower[2];
    const int factors[2] = { 1, 4 };
    for (int f = 0; f < 2; ++f)
    {
        DistortionRig rig (DistortionFxUnit::Fuzz, factors[f]);
        rig.values[2] = 1.0f;
        rig.values[4] = 1.0f;
        rig.apply();
        const StereoBuffer out = runSamples (rig.unit, sine (2 * n, frequency, 48000.0, 0.8f));
        // Only the second half is analysed, so the start-up of the filters stays out of the
        // spectrum.
        const auto power = spectrum::powerSpectrum (out.left.data() + n, n);
        aliasPower[f] = power[alias];
    }
    EXPECT_LT (aliasPower[1], 0.01 * aliasPower[0]);
}

TEST (DistortionType, TruncatedAndClampedToTheList)
{
    const struct
    {
        float value;
        int type;
    } cases[] = { { 4.7f, DistortionFxUnit::Exciter }, { -1.0f, DistortionFxUnit::Tape }, { 9.0f, DistortionFxUnit::Exciter }, { 2.9f, DistortionFxUnit::Fuzz } };
    // 2.9 stays at 2, where rounding would give 3, and values outside the list go to its first or
    // last entry.
    for (const auto& c : cases)
    {
        DistortionRig rig (0);
        rig.values[1] = c.value;
        rig.apply();
        EXPECT_EQ (rig.unit.type, c.type) << c.value;
    }
}

TEST (Bitcrusher, QuantisesRelativeToThePeakEnvelope)
{
    DistortionRig fine (DistortionFxUnit::Bitcrusher);
    fine.values[2] = 0.0f;
    fine.values[3] = 1.0f;
    fine.values[4] = 1.0f;
    fine.apply();
    EXPECT_EQ (fine.unit.levels, 32768.0f);
    const StereoBuffer in = sine (480, 300.0, 48000.0, 0.5f);
    const StereoBuffer out = runSamples (fine.unit, in);
    // With an envelope of at most 0.5, one step is 0.5 / 32768 and the rounding error up to half
    // of that, about 7.6e-6; 1e-7 covers float rounding. Tone 1 takes a new value at each sample,
    // so no hold error comes in.
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR (out.left[i], in.left[i], 0.5f * 0.5f / 32768.0f + 1e-7f) << i;

    DistortionRig coarse (DistortionFxUnit::Bitcrusher);
    coarse.values[2] = 1.0f;
    coarse.values[3] = 1.0f;
    coarse.values[4] = 1.0f;
    coarse.apply();
    EXPECT_EQ (coarse.unit.levels, 1.0f);
    // With a single step the magnitudes left are 0 and the envelope itself. The envelope is read
    // after the sample, since processing that sample updates it, and is floored at 0.001.
    for (size_t i = 0; i < in.size(); ++i)
    {
        const float v = std::fabs (coarse.unit.processSample (in.left[i], in.right[i]).l);
        const float e = std::max (0.001f, coarse.unit.crushEnvelope);
        ASSERT_TRUE (v == 0.0f || v == e) << i << ": " << v << " against " << e;
    }
}

TEST (Bitcrusher, HoldsUntilThePhaseWrapsAndKeepsTheChainAwake)
{
    DistortionRig rig (DistortionFxUnit::Bitcrusher);
    rig.values[3] = 0.0f;
    rig.values[4] = 1.0f;
    rig.apply();
    StereoBuffer full (60);
    std::fill (full.left.begin(), full.left.end(), 1.0f);
    std::fill (full.right.begin(), full.right.end(), 1.0f);
    const StereoBuffer out = runSamples (rig.unit, full);
    // The output stays at the initial 0 until the phase first wraps. 0.02 is not exact in binary,
    // so indices 48 and 51 leave room around the wrap.
    EXPECT_EQ (out.left[48], 0.0f) << "hold rate 0.02 takes a new value after 50 samples";
    EXPECT_NE (out.left[51], 0.0f);

    // From a full-scale peak the envelope takes about 17,266 samples to decay to 0.001.
    EXPECT_FALSE (rig.unit.canSleep());
    // 17,200 silent samples stop just short of that point, and the next 100 go past it.
    runSamples (rig.unit, StereoBuffer (17200));
    EXPECT_FALSE (rig.unit.canSleep());
    runSamples (rig.unit, StereoBuffer (100));
    EXPECT_TRUE (rig.unit.canSleep());
}

TEST (Exciter, AddsTheSaturatedHighBandAndPassesWhenOff)
{
    DistortionRig rig (DistortionFxUnit::Exciter);
    // A drive this small counts as off, and the output must then equal the input exactly.
    rig.values[2] = 0.00005f;
    rig.values[4] = 1.0f;
    rig.apply();
    const StereoBuffer in = sine (480, 6000.0, 48000.0);
    EXPECT_EQ (runSamples (rig.unit, in).left, in.left);

    rig.values[2] = 0.5f;
    rig.values[3] = 0.0f;
    rig.apply();
    EXPECT_FLOAT_EQ (rig.unit.exciterFrequency, 500.0f);
    const StereoBuffer high = runSamples (rig.unit, in);
    float added = 0.0f;
    // The first 5 ms are skipped. The added part is saturated, so its size is bounded, here by 0.4
    // at drive 0.5 and mix 1.
    for (size_t i = 240; i < in.size(); ++i)
        added = std::max (added, std::fabs (high.left[i] - in.left[i]));
    EXPECT_GT (added, 0.2f);
    EXPECT_LE (added, 0.4f + 1e-6f);
}

TEST (DistortionMeter, InputPeakWithAHundredMillisecondRelease)
{
    DistortionRig rig (DistortionFxUnit::Tape);
    rig.unit.processSample (1.0f, -0.5f);
    EXPECT_EQ (rig.unit.getMeterValue(), 1.0f);
    // The peak falls by a factor of e per 4,800 samples: 32,400 leave 0.00117 and 33,200 leave
    // 0.00099. Between the two the reading switches to -1e9, which stands for no level.
    runSamples (rig.unit, StereoBuffer (32400));
    EXPECT_GT (rig.unit.getMeterValue(), 0.0f);
    runSamples (rig.unit, StereoBuffer (800));
    EXPECT_EQ (rig.unit.getMeterValue(), -1e9f);
    rig.unit.processSample (0.5f, 0.5f);
    rig.unit.clearMeter();
    EXPECT_EQ (rig.unit.getMeterValue(), -1e9f);
}
} // namespace

TEST (DistortionBlock, GivesTheSamplesOfSampleBySampleBitForBit)
{
    // The block path runs the soft clip's tanh over spans and the four oversamplers side by side:
    // every type, factor and setting must give exactly the samples of processSample, from the
    // first (priming) sample on, with the eight-lane kernels and without.
    const struct
    {
        const char* name;
        int type, factor;
        float focus, drive, mix, asymmetry;   // mix 0: set after a sample at 0.5; below 0: 0 from the start
    } cases[] = {
        { "Tape 1x", DistortionFxUnit::Tape, 1, 0.5f, 0.3f, 0.5f, 0.0f },
        { "Tube 1x focus low, asymmetric", DistortionFxUnit::Tube, 1, 0.1f, 0.9f, 0.8f, 0.5f },
        { "Fuzz 1x focus high, asymmetric", DistortionFxUnit::Fuzz, 1, 0.7f, 0.6f, 1.0f, -0.4f },
        { "Tape 2x mix 0 from the start", DistortionFxUnit::Tape, 2, 0.5f, 0.4f, -1.0f, 0.0f },
        { "Tape 2x", DistortionFxUnit::Tape, 2, 0.5f, 0.14f, 0.3f, 0.0f },
        { "Tube 2x focus low, asymmetric", DistortionFxUnit::Tube, 2, 0.2f, 0.8f, 0.6f, 0.4f },
        { "Fuzz 4x focus high, asymmetric", DistortionFxUnit::Fuzz, 4, 0.9f, 1.0f, 0.7f, -0.6f },
        { "Tube 4x mix 0 after mix", DistortionFxUnit::Tube, 4, 0.5f, 0.5f, 0.0f, 0.0f },
        { "Tape 2x mix 1", DistortionFxUnit::Tape, 2, 0.5f, 0.6f, 1.0f, 0.0f },
        { "Tape 4x asymmetric", DistortionFxUnit::Tape, 4, 0.5f, 0.7f, 0.5f, 0.3f },
        { "Fuzz 2x asymmetric", DistortionFxUnit::Fuzz, 2, 0.5f, 0.5f, 0.4f, 0.7f },
        { "Exciter", DistortionFxUnit::Exciter, 1, 0.5f, 0.7f, 0.6f, 0.0f },
        { "Bitcrusher", DistortionFxUnit::Bitcrusher, 1, 0.5f, 0.5f, 0.8f, 0.0f },
    };
    // Sizes such as 7, 3 and 100 = 12 x 8 + 4 leave remainders beside the eight-lane groups. None
    // exceeds the 256 passed to prepare.
    const int blockSizes[] = { 1, 7, 256, 100, 3, 64 };
    StereoBuffer in = sine (2048, 310.0, 48000.0, 1.6f);
    // 7 and 2,048 share no factor, so the right channel is a scaled, shifted reordering of the
    // left. Unlike channels expose a swap between the oversamplers that run side by side.
    for (size_t i = 0; i < in.size(); ++i)
        in.right[i] = 0.7f * in.left[(i * 7) % in.size()] - 0.2f;
    for (const bool avx : { true, false })
    {
        if (avx && ! cpuSupportsAvx())
            continue;
        const ScopedAvxFlag flag (avx);
        for (const auto& c : cases)
        {
            DistortionRig bySample (c.type, c.factor), byBlock (c.type, c.factor);
            for (DistortionRig* rig : { &bySample, &byBlock })
            {
                rig->values[0] = c.focus;
                rig->values[2] = c.drive;
                // A table mix of 0 starts at 0.5 and a negative one becomes 0 at once: at 2x or 4x
                // the first leaves the oversampled path active at mix 0, while the second never
                // enters it.
                rig->values[4] = c.mix == 0.0f ? 0.5f : std::max (c.mix, 0.0f);
                rig->values[5] = c.asymmetry;
                rig->apply();
                // A mix of 0 after the oversampled path was once entered.
                if (c.mix == 0.0f)
                {
                    // Both rigs take the same extra sample, so their filter histories match before
                    // the comparison.
                    rig->unit.processSample (0.1f, 0.1f);
                    rig->values[4] = 0.0f;
                    rig->apply();
                }
            }
            const StereoBuffer expected = runSamples (bySample.unit, in);
            const StereoBuffer actual = runBlocks (byBlock.unit, in, blockSizes);
            for (size_t i = 0; i < in.size(); ++i)
            {
                ASSERT_EQ (expected.left[i], actual.left[i]) << c.name << " left, sample " << i << (avx ? " (AVX)" : "");
                ASSERT_EQ (expected.right[i], actual.right[i]) << c.name << " right, sample " << i << (avx ? " (AVX)" : "");
            }
            // Equal outputs do not prove equal input peaks, so the meter is compared as well.
            EXPECT_EQ (bySample.unit.getMeterValue(), byBlock.unit.getMeterValue()) << c.name;
        }
    }
}
