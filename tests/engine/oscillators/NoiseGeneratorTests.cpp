/*
 * Checks the noise generator one colour at a time: white against a reference sequence, pink by its
 * spectrum and its row bookkeeping, breath by how its level follows an input signal. Each next()
 * or nextBreath() call advances the generator's state, so the number and order of calls decide
 * which samples a test sees. Some tests set or read the public fields directly, to reach states
 * that plain rendering would take long to arrive at.
 */
#include "engine/oscillators/NoiseGenerator.h"
#include "engine/support/SpectrumAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// prepare() comes first because the coefficients depend on the rate; the colour can be set last
// since reset() leaves it alone.
NoiseGenerator makeNoise (int32_t color)
{
    NoiseGenerator noise;
    noise.prepare (48000.0);
    noise.reset();
    noise.color = color;
    return noise;
}

// Power of the noise between two fractions of the Nyquist frequency, averaged over 64 spectra.
double bandPower (NoiseGenerator& noise, double from, double to)
{
    const size_t n = 4096;
    std::vector<float> block (n);
    double power = 0.0;
    for (int r = 0; r < 64; ++r)
    {
        for (float& s : block)
            s = noise.next();
        const std::vector<double> p = spectrum::powerSpectrum (block.data(), n);
        // With n = 4096, fractions 1/64 to 1/32 select bins 32 to 63, and 0.5 to 1.0 bins 1024 to
        // 2047. Dividing by the bin count makes bands of unequal width comparable; the factor from
        // summing 64 blocks cancels in the callers' ratios.
        const size_t lo = static_cast<size_t> (from * n / 2), hi = static_cast<size_t> (to * n / 2);
        for (size_t i = lo; i < hi; ++i)
            power += p[i] / static_cast<double> (hi - lo);
    }
    return power;
}
} // namespace

TEST (NoiseGenerator, WhiteIsTheGeneratorsBipolarSequenceFromTheResetSeed)
{
    NoiseGenerator noise = makeNoise (NoiseGenerator::colorWhite);
    uint64_t state = 0x4F58340502ULL;
    for (int k = 0; k < 1000; ++k)
    {
        // random48Bipolar advances `state`, so one draw per sample keeps the two sequences in
        // step.
        const float expected = random48Bipolar (state);
        const float s = noise.next();
        ASSERT_EQ (expected, s) << k;
        ASSERT_GE (s, -1.0f);
        ASSERT_LT (s, 1.0f);
    }
}

TEST (NoiseGenerator, ResetRepeatsTheSameSamplesAndKeepsColourAndCoefficients)
{
    for (int32_t color : { NoiseGenerator::colorWhite, NoiseGenerator::colorPink, NoiseGenerator::colorBreath })
    {
        NoiseGenerator noise = makeNoise (color);
        // The generator is captured by reference: a second run continues where the first ended
        // unless reset() comes between.
        auto run = [&noise] {
            std::vector<float> out (3000);
            for (size_t k = 0; k < out.size(); ++k)
                out[k] = noise.color == NoiseGenerator::colorBreath ? noise.nextBreath (std::sin (0.01f * static_cast<float> (k)))
                                                                   : noise.next();
            return out;
        };
        const std::vector<float> first = run();
        const float attack = noise.attackCoef;
        noise.reset();
        EXPECT_EQ (first, run()) << "colour " << color;
        EXPECT_EQ (color, noise.color);
        EXPECT_EQ (attack, noise.attackCoef);
    }
}

TEST (NoiseGenerator, CoefficientsFollowTheSampleRate)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        NoiseGenerator noise;
        noise.prepare (rate);
        // A one-pole coefficient for a time constant in seconds: 0.015 s at 48 kHz is 720 samples,
        // giving 1 - exp (-1/720), about 0.00139.
        EXPECT_FLOAT_EQ (static_cast<float> (1.0 - std::exp (-1.0 / (0.015 * rate))), noise.attackCoef);
        EXPECT_FLOAT_EQ (static_cast<float> (1.0 - std::exp (-1.0 / (0.25 * rate))), noise.releaseCoef);
        EXPECT_FLOAT_EQ (static_cast<float> (1.0 - std::exp (-1.0 / (0.00015 * rate))), noise.ratioCoef);
    }
}

TEST (NoiseGenerator, PinkStaysWithinUnitRangeAndFallsTowardsHighFrequencies)
{
    NoiseGenerator pink = makeNoise (NoiseGenerator::colorPink);
    for (int k = 0; k < 1000000; ++k)
    {
        const float s = pink.next();
        ASSERT_LE (std::fabs (s), 1.0f) << k;
    }
    // About 3 dB per octave over five octaves; white noise stays flat.
    NoiseGenerator white = makeNoise (NoiseGenerator::colorWhite);
    // Five octaves at 3 dB each would give about 15 dB, so the limit of 8 leaves room for scatter.
    const double pinkTilt = 10.0 * std::log10 (bandPower (pink, 1.0 / 64.0, 1.0 / 32.0) / bandPower (pink, 0.5, 1.0));
    const double whiteTilt = 10.0 * std::log10 (bandPower (white, 1.0 / 64.0, 1.0 / 32.0) / bandPower (white, 0.5, 1.0));
    EXPECT_GT (pinkTilt, 8.0);
    EXPECT_LT (std::fabs (whiteTilt), 1.0);
}

TEST (NoiseGenerator, PinkRowsRefreshAtTheirOwnRates)
{
    // Row i is refreshed when the counter has i trailing zero bits (row 6 for six or more,
    // including the wrap of the counter to zero).
    struct Case
    {
        int32_t counterBefore;
        int row;
    };
    // The counter moves before its bits are tested: 3 becomes 4, two trailing zeros, row 2; 127
    // becomes 128 with seven, capped at row 6; -2 becomes -1, which is odd, row 0.
    for (const Case c : { Case { 0, 0 }, Case { 1, 1 }, Case { 3, 2 }, Case { 7, 3 }, Case { 63, 6 }, Case { 127, 6 },
                          Case { 2147483647, 6 }, Case { -1, 6 }, Case { -2, 0 } })
    {
        NoiseGenerator noise = makeNoise (NoiseGenerator::colorPink);
        noise.counter = c.counterBefore;
        const float s = noise.next();
        // reset() left the rows at zero, so a non-zero row is one that this single call refreshed.
        for (int i = 0; i < NoiseGenerator::kPinkRows; ++i)
            EXPECT_EQ (i == c.row, noise.rows[i] != 0.0f) << "counter " << c.counterBefore << " row " << i;
        EXPECT_FLOAT_EQ (noise.rows[c.row], noise.rowSum);
        EXPECT_LE (std::fabs (s), 1.0f);
    }
}

TEST (NoiseGenerator, BreathFollowsTheInputAndFadesWhenItFallsSilent)
{
    NoiseGenerator noise = makeNoise (NoiseGenerator::colorBreath);
    // Silence in, silence out.
    for (int k = 0; k < 1000; ++k)
        ASSERT_EQ (0.0f, noise.nextBreath (0.0f));

    // A 100 Hz tone: the noise opens where the tone rises above its own recent level.
    double nearPeaks = 0.0, nearZeros = 0.0;
    int peakCount = 0, zeroCount = 0;
    for (int k = 0; k < 48000; ++k)
    {
        const float x = std::sin (2.0f * static_cast<float> (M_PI) * 100.0f * static_cast<float> (k) / 48000.0f);
        const float s = std::fabs (noise.nextBreath (x));
        ASSERT_LE (s, 1.0f);
        // The first half second only lets the level followers settle.
        if (k < 24000)
            continue;
        if (std::fabs (x) > 0.9f)
            nearPeaks += s, ++peakCount;
        else if (std::fabs (x) < 0.1f)
            nearZeros += s, ++zeroCount;
    }
    EXPECT_GT (nearPeaks / peakCount, 3.0 * nearZeros / zeroCount);
    EXPECT_GT (nearPeaks / peakCount, 0.2);

    // The 0.15 ms ratio smoothing closes the noise within a millisecond or two.
    float last = 1.0f;
    // Sample 96 is 2 ms in, about 13 time constants of 7.2 samples each.
    for (int k = 0; k < 480; ++k)
    {
        last = std::fabs (noise.nextBreath (0.0f));
        if (k >= 96)
            ASSERT_LT (last, 1e-3f) << k;
    }
}
