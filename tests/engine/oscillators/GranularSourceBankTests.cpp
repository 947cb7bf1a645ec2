/*
 * Rebuilds a bank of single-cycle wavetables by a slow, direct route, compares the real bank with
 * it, and then measures the tables themselves. For each of 10 sources and 64 positions, a spectrum
 * of amplitudes and start phases becomes eight tables of 2048 down to 16 samples, scaled together
 * to a common loudness. The cases look at each stage of that path: the spectra, the table layout,
 * and the harmonics, phases and loudness read back from the samples by Fourier sums.
 * getGranularSourceBank hands out one shared bank, which the tests only read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/DspPrimitives.h"
#include "engine/oscillators/GranularSourceBank.h"

namespace
{
// Start of each level inside one position's block: the running total of the lengths 2048, 1024 and
// so on. The last level adds 16 samples, and 4064 + 16 = 4080 is the block size.
constexpr int32_t kLevelOffsets[8] = { 0, 2048, 3072, 3584, 3840, 3968, 4032, 4064 };

// Amplitude and phase (radians, of a sine) of harmonic n of one stored cycle.
struct Harmonic
{
    double amplitude;
    double phase;
};

// One Fourier bin by direct summation. The 2 / length scale is right for 1 <= n < length / 2; at 0
// or length / 2 it would read double, so callers stay between them.
Harmonic harmonicOf (const float* table, int32_t length, int32_t n)
{
    double re = 0.0, im = 0.0;
    for (int32_t k = 0; k < length; ++k)
    {
        const double theta = 2.0 * M_PI * n * k / length;
        re += table[k] * std::cos (theta);
        im += table[k] * std::sin (theta);
    }
    // A sin(theta + phi) puts A sin(phi) on the cosine and A cos(phi) on the sine, so the phase of
    // a sine is atan2 (re, im) and not the more familiar atan2 (im, re).
    return { 2.0 / length * std::sqrt (re * re + im * im), std::atan2 (re, im) };
}

// The bank built the plain way: every level summed on its own, harmonic by harmonic.
std::vector<float> straightforwardSamples (const float* sine)
{
    std::vector<float> samples (GranularSourceBank::kTotalLength, 0.0f);
    for (int32_t s = 0; s < 10; ++s)
        for (int32_t p = 0; p < 64; ++p)
        {
            const GranularSpectrum spectrum = granularPositionSpectrum (s, p);
            // Blocks lie position by position within a source, and 64 x 4080 = 261120 samples make
            // up one source.
            float* const block = samples.data() + s * 261120 + p * 4080;
            for (int32_t m = 0; m < 8; ++m)
            {
                const int32_t length = 2048 >> m;
                const int32_t step = 2048 / length;
                float* const table = block + kLevelOffsets[m];
                // Harmonics stay below half the table length, so 16 samples hold up to 7 and 32 up
                // to 15. A spectrum that ends earlier sets the limit itself.
                const int32_t last = std::min (std::max (length / 2 - 1, 1), spectrum.top);
                for (int32_t n = 1; n <= last; ++n)
                {
                    if (! (spectrum.amplitude[n] > 0.0f))
                        continue;
                    // Every level reads the same 2048-point sine, starting at the harmonic's
                    // phase. For 16 samples step is 128, so harmonic 3 strides 384 points, and 16
                    // strides cover 6144 points, three whole cycles.
                    int32_t i = spectrum.phase[n];
                    for (int32_t k = 0; k < length; ++k)
                    {
                        // Float sums depend on their order. Harmonics are added upwards from 1 in
                        // single precision, and the bit-for-bit comparison relies on that order.
                        table[k] += spectrum.amplitude[n] * sine[i];
                        i = (i + step * n) % 2048;
                    }
                }
            }
            // One gain, taken from the full spectrum, serves all eight levels, so a short level is
            // not made louder to make up for the harmonics it lacks. A silent spectrum stays at
            // zero and avoids a division by zero.
            const float loudness = granularLoudness (spectrum);
            if (loudness > 1e-6f)
                for (int32_t i = 0; i < 4080; ++i)
                    block[i] *= 0.3f / loudness;
        }
    return samples;
}

// Gain of the two K-weighting stages at 48 kHz.
double kWeight (double frequency)
{
    static const double shelfB[3] = { 1.53512485958697, -2.69169618940638, 1.19839281085285 };
    static const double shelfA[3] = { 1.0, -1.69065929318241, 0.73248077421585 };
    static const double highpassB[3] = { 1.0, -2.0, 1.0 };
    static const double highpassA[3] = { 1.0, -1.99004745483398, 0.99007225036621 };
    // The coefficients belong to 48 kHz, so the frequency must become an angle at that same rate.
    // The two stages run in series, hence the product of their gains.
    const double w = 2.0 * M_PI * frequency / 48000.0;
    return biquadMagnitude (w, shelfB, shelfA) * biquadMagnitude (w, highpassB, highpassA);
}

// Scans up to kMaxHarmonic and not just to top, so an amplitude left above top shows up in the
// set.
std::set<int32_t> harmonicsOf (const GranularSpectrum& s)
{
    std::set<int32_t> result;
    for (int32_t n = 1; n <= GranularSpectrum::kMaxHarmonic; ++n)
        if (s.amplitude[n] > 0.0f)
            result.insert (n);
    return result;
}

// Both ends are included.
std::set<int32_t> range (int32_t first, int32_t last)
{
    std::set<int32_t> result;
    for (int32_t n = first; n <= last; ++n)
        result.insert (n);
    return result;
}
} // namespace

// GoogleTest runs the tests of a suite in the order they are defined unless told otherwise, so
// these calls come ahead of the suite's other uses of the bank. Once the bank exists, the threads
// no longer compete to build it.
TEST (GranularSourceBank, ConcurrentFirstCallsShareOneBuiltBank)
{
    std::vector<const GranularSourceBank*> seen (8, nullptr);
    std::vector<std::thread> threads;
    // Each thread writes only its own element of a vector that is not resized, so no lock is
    // needed. The joins below order those writes before the reads.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back ([&seen, i] { seen[i] = &getGranularSourceBank(); });
    for (auto& t : threads)
        t.join();

    for (const GranularSourceBank* bank : seen)
        EXPECT_EQ (bank, seen[0]);
    // 10 sources x 64 positions x 4080 samples.
    ASSERT_EQ (seen[0]->samples.size(), size_t (2611200));
    EXPECT_GT (seen[0]->peak, 0.0f);
}

TEST (GranularSourceBank, SamplesEqualTheStraightforwardBuildBitForBit)
{
    const GranularSourceBank& bank = getGranularSourceBank();

    float sine[2048];
    for (int32_t i = 0; i < 2048; ++i)
        sine[i] = static_cast<float> (std::sin (2.0 * M_PI * i / 2048.0));
    // Compared before the samples because the reference is summed from this sine; a difference
    // here would already explain mismatches further on.
    ASSERT_EQ (0, std::memcmp (sine, bank.sineTable, sizeof (sine)));

    const std::vector<float> reference = straightforwardSamples (sine);
    ASSERT_EQ (reference.size(), bank.samples.size());
    size_t mismatches = 0, first = 0;
    // The counter rises for each differing sample, but first is stored only while the count was
    // still 0, so it keeps the earliest index.
    for (size_t i = 0; i < reference.size(); ++i)
        if (std::memcmp (&reference[i], &bank.samples[i], sizeof (float)) != 0 && mismatches++ == 0)
            first = i;
    EXPECT_EQ (mismatches, 0u) << "first mismatch at sample " << first;

    float peak = 0.0f;
    for (const float v : reference)
        peak = std::max (peak, std::fabs (v));
    EXPECT_EQ (bank.peak, peak);
}

TEST (GranularSourceBank, TableOffsetsAndClamping)
{
    struct Case
    {
        int32_t source, position, level, offset;
    };
    // An offset is source x 261120 + position x 4080 + level start; for { 9, 63, 7 } that is
    // 2350080 + 257040 + 4064 = 2611184. Each index is clamped on its own, so { 3, 100, 0 } keeps
    // source 3 and falls back to position 63.
    const Case cases[] = {
        { 0, 0, 0, 0 },
        { 0, 0, 1, 2048 },
        { 0, 0, 2, 3072 },
        { 0, 0, 3, 3584 },
        { 0, 0, 4, 3840 },
        { 0, 0, 5, 3968 },
        { 0, 0, 6, 4032 },
        { 0, 0, 7, 4064 },
        { 0, 1, 0, 4080 },
        { 1, 0, 0, 261120 },
        { 9, 63, 7, 2611184 },
        { -1, -3, -2, 0 },             // below the bank: the first table
        { 12, 64, 8, 2611184 },        // above it: the last table
        { 3, 100, 0, 3 * 261120 + 63 * 4080 },
    };
    const GranularSourceBank& bank = getGranularSourceBank();
    for (const Case& c : cases)
    {
        EXPECT_EQ (GranularSourceBank::tableOffset (c.source, c.position, c.level), c.offset)
            << c.source << "/" << c.position << "/" << c.level;
        EXPECT_EQ (bank.table (c.source, c.position, c.level), bank.samples.data() + c.offset);
    }
    // The last table's 16 samples end exactly at the end of the bank.
    EXPECT_EQ (GranularSourceBank::tableOffset (9, 63, 7) + 16, GranularSourceBank::kTotalLength);
}

TEST (GranularSourceBank, RecipesUseTheirHarmonics)
{
    struct Case
    {
        int32_t source;
        std::set<int32_t> harmonics;
    };
    std::set<int32_t> noiseTone = range (6, 47);
    noiseTone.insert (1);
    const Case cases[] = {
        { 0, { 1, 2, 3, 4, 6 } },
        { 1, { 1, 3, 5, 7, 9, 13, 17 } },
        { 2, noiseTone },
        { 3, range (1, 19) },                  // bumps at 7 and 11 spread over 1..19
        { 4, { 1, 5, 9, 14, 20, 27 } },
        { 5, { 1, 2, 3, 5 } },
        { 6, range (3, 39) },                  // "Wind": no fundamental
        { 7, { 1, 2, 3, 4, 6, 8, 12 } },
        { 8, range (1, 36) },                  // bumps at 6, 14 and 23
        { 9, { 1, 4, 11, 18, 26, 35 } },
    };
    // A position reshapes the amplitudes but must neither add nor remove a harmonic, so both ends
    // and a middle position share one expected set.
    for (const Case& c : cases)
        for (int32_t position : { 0, 31, 63 })
        {
            const GranularSpectrum s = granularPositionSpectrum (c.source, position);
            EXPECT_EQ (harmonicsOf (s), c.harmonics) << "source " << c.source << " position " << position;
            // top must be the highest harmonic present, since the reference build uses it as a
            // loop limit; a lower value would cut harmonics off.
            EXPECT_EQ (s.top, *c.harmonics.rbegin()) << "source " << c.source;
        }
}

TEST (GranularSourceBank, StartPhasesFollowTheGoldenRatio)
{
    struct Case
    {
        int32_t source, harmonic, phase;
    };
    // Phases are indices into the 2048-point sine, cut down to whole numbers. For harmonic 3 of
    // "Wind", frac(9 x 0.618034) x 2048 = 1151.6 gives 1151, not 1152.
    const Case cases[] = {
        { 2, 1, 0 },      // the fundamental of "Noise Tone" starts at 0
        { 2, 6, 1450 },   // frac(6 x 0.618034) x 2048
        { 2, 47, 97 },
        { 6, 3, 1151 },   // "Wind" uses the golden phase of 3n
        { 6, 39, 634 },
        { 1, 17, 0 },
        { 3, 7, 0 },      // a bump resets the phases it touches
    };
    for (const Case& c : cases)
        EXPECT_EQ (granularPositionSpectrum (c.source, 10).phase[c.harmonic], c.phase)
            << "source " << c.source << " harmonic " << c.harmonic;
}

TEST (GranularSourceBank, PartialBumpsAddToTheSpectrum)
{
    struct Case
    {
        float centre, width, gain;
        int32_t harmonic;
        float before, after;
        int32_t top;
    };
    // A bump adds gain x exp(-((n - centre) / width)^2). Harmonic 1 is 6 away from centre 7, and 6
    // / 2.5 = 2.4 squares to 5.76. The tops fit a reach of three widths: 7 + 7.5 = 14.5 gives 14,
    // and 6 + 3 x 0.5 = 7.5 gives 7.
    const Case cases[] = {
        { 7.0f, 2.5f, 0.3f, 1, 0.7f, 0.7f + 0.3f * std::exp (-5.76f), 14 },   // adds about 0.00095 to a1
        { 7.0f, 2.5f, 0.3f, 7, 0.0f, 0.3f, 14 },
        { 7.0f, 2.5f, 0.3f, 20, 0.0f, 0.0f, 14 },                              // too far: untouched
        { 6.0f, 0.1f, 0.5f, 6, 0.0f, 0.5f, 7 },                                // width floored at 0.5
        { 6.0f, 0.1f, 0.5f, 7, 0.0f, 0.5f * std::exp (-4.0f), 7 },
    };
    for (const Case& c : cases)
    {
        GranularSpectrum s;
        s.amplitude[c.harmonic] = c.before;
        // A marker value: it must survive where the bump adds nothing and become 0 where it adds
        // something.
        s.phase[c.harmonic] = 321;
        addPartialBump (s, c.centre, c.width, c.gain);
        EXPECT_NEAR (s.amplitude[c.harmonic], c.after, 1e-7f) << "harmonic " << c.harmonic;
        EXPECT_EQ (s.phase[c.harmonic], c.after > c.before ? 0 : 321) << "harmonic " << c.harmonic;
        EXPECT_EQ (s.top, c.top);
    }
}

TEST (GranularSourceBank, PositionsTiltTheSpectrumAndRipple)
{
    // Harmonic 1 has no tilt; its ripple at position 0 is 0.72 + 0.28 cos(2 pi frac(7 x 0.618034)).
    EXPECT_NEAR (granularPositionSpectrum (0, 0).amplitude[1], 0.5909457f, 1e-6f);

    // Positions 0 and 63 share the ripple phase, so they differ by exactly the tilt n^1.4.
    for (int32_t source = 0; source < 10; ++source)
    {
        // Harmonic 2, for example, is 2^1.4 = 2.64 times as strong at position 63 as at position
        // 0. These are the spectra before loudness scaling, which would change the ratios.
        const GranularSpectrum low = granularPositionSpectrum (source, 0);
        const GranularSpectrum high = granularPositionSpectrum (source, 63);
        for (int32_t n = 1; n <= low.top; ++n)
            if (low.amplitude[n] > 0.0f)
                EXPECT_NEAR (high.amplitude[n] / low.amplitude[n], std::pow (n, 1.4), 2e-5 * std::pow (n, 1.4))
                    << "source " << source << " harmonic " << n;
    }
}

TEST (GranularSourceBank, LevelsKeepOnlyTheHarmonicsBelowTheirNyquist)
{
    struct Case
    {
        int32_t source, level;
        std::set<int32_t> present;
    };
    std::set<int32_t> noiseToneTo15 = range (6, 15);
    noiseToneTo15.insert (1);
    std::set<int32_t> noiseToneTo31 = range (6, 31);
    noiseToneTo31.insert (1);
    std::set<int32_t> noiseToneAll = range (6, 47);
    noiseToneAll.insert (1);
    const Case cases[] = {
        { 1, 7, { 1, 3, 5, 7 } },                         // "Bell" at 16 samples per cycle
        { 6, 7, range (3, 7) },                           // "Wind" at 16 samples per cycle
        { 1, 0, { 1, 3, 5, 7, 9, 13, 17 } },
        { 2, 6, noiseToneTo15 },
        { 2, 5, noiseToneTo31 },
        { 2, 4, noiseToneAll },                           // 128 samples hold up to harmonic 63
        { 2, 0, noiseToneAll },
    };
    const GranularSourceBank& bank = getGranularSourceBank();
    for (const Case& c : cases)
        for (int32_t position : { 0, 40 })
        {
            const int32_t length = 2048 >> c.level;
            const float* table = bank.table (c.source, position, c.level);
            // A harmonic too high for the table would fold onto a lower bin: on 16 samples,
            // harmonic 15 of "Wind" would look like harmonic 1, where no more than 1e-5 is
            // accepted. The gap up to 1e-4 separates rounding residue from harmonics that are
            // really there.
            for (int32_t n = 1; n < length / 2; ++n)
            {
                const double a = harmonicOf (table, length, n).amplitude;
                if (c.present.count (n) != 0)
                    EXPECT_GT (a, 1e-4) << "source " << c.source << " level " << c.level << " harmonic " << n;
                else
                    EXPECT_LT (a, 1e-5) << "source " << c.source << " level " << c.level << " harmonic " << n;
            }
        }
}

TEST (GranularSourceBank, LevelZeroPlaysTheScaledSpectrumAtItsPhases)
{
    const GranularSourceBank& bank = getGranularSourceBank();
    for (int32_t source = 0; source < 10; ++source)
        for (int32_t position : { 0, 17, 63 })
        {
            const GranularSpectrum s = granularPositionSpectrum (source, position);
            // 2048 samples have room for harmonics up to 1023, so level 0 drops nothing and only
            // this gain lies between the spectrum and the samples.
            const double gain = 0.3 / granularLoudness (s);
            const float* table = bank.table (source, position, 0);
            for (int32_t n = 1; n <= s.top; ++n)
            {
                const Harmonic h = harmonicOf (table, 2048, n);
                EXPECT_NEAR (h.amplitude, gain * s.amplitude[n], 2e-6) << "source " << source << " harmonic " << n;
                // Rounding noise weighs more on the phase the weaker the harmonic is, so weak ones
                // are checked for amplitude only.
                if (s.amplitude[n] * gain > 0.01)
                {
                    // Stored phases run over 0..2 pi while atan2 returns -pi..pi: index 1450 is
                    // expected at 4.449 but measured at -1.835. std::remainder removes the whole
                    // turn between them.
                    const double expected = 2.0 * M_PI * s.phase[n] / 2048.0;
                    EXPECT_NEAR (std::remainder (h.phase - expected, 2.0 * M_PI), 0.0, 1e-4)
                        << "source " << source << " harmonic " << n;
                }
            }
        }
}

TEST (GranularSourceBank, EveryPositionHasTheSameKWeightedLoudnessAtMiddleC)
{
    const GranularSourceBank& bank = getGranularSourceBank();
    for (int32_t source = 0; source < 10; ++source)
        for (int32_t position : { 0, 9, 32, 63 })
        {
            const float* table = bank.table (source, position, 0);
            double power = 0.0;
            // The recipes end at harmonic 47 or lower, so 63 covers them all, and 63 x 261.6 Hz =
            // 16.5 kHz is still below half of 48 kHz.
            for (int32_t n = 1; n <= 63; ++n)
            {
                const double a = harmonicOf (table, 2048, n).amplitude;
                const double k = kWeight (n * 261.6256);
                // A sine of amplitude a has a mean square of a^2 / 2, and the weighted powers of
                // the harmonics add up. The figure comes from the samples without
                // granularLoudness, so an error in that function would show here.
                power += a * a * 0.5 * k * k;
            }
            EXPECT_NEAR (std::sqrt (power), 0.3, 1e-4) << "source " << source << " position " << position;
        }
}

TEST (GranularSourceBank, SamplesAreFiniteAndBoundedByThePeak)
{
    const GranularSourceBank& bank = getGranularSourceBank();
    float peak = 0.0f;
    for (const float v : bank.samples)
    {
        // Has to come before the maximum: std::max (peak, NaN) returns peak, so a NaN would pass
        // unnoticed.
        ASSERT_TRUE (std::isfinite (v));
        peak = std::max (peak, std::fabs (v));
    }
    EXPECT_EQ (bank.peak, peak);
    // An empty spectrum must give exactly 0, the case the reference build leaves unscaled.
    EXPECT_EQ (granularLoudness (GranularSpectrum {}), 0.0f);
}
