#include "engine/oscillators/WavetableBank.h"
#include "engine/core/Random48.h"
#include "engine/support/SpectrumAnalysis.h"
#include "engine/support/BitCompare.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

namespace
{
// The build as first written: each level summed on its own, one library sine per harmonic and
// sample. The bank's builder must reproduce it bit for bit.
std::vector<float> straightforwardLevel (int table, int frame, int level)
{
    WavetableRecipe recipe;
    fillWavetableRecipe (table, frame, recipe);
    const float gain = wavetableLoudnessGain (recipe);
    std::vector<float> buffer (kWavetableSize, 0.0f);
    for (int m = 1; m <= (kWavetableHarmonics >> level); ++m)
    {
        if (! (recipe.amplitude[m] >= 0.000001f))
            continue;
        for (int i = 0; i < kWavetableSize; ++i)
            buffer[static_cast<size_t> (i)] += recipe.amplitude[m] * std::sin (static_cast<float> (i) * (static_cast<float> (m) * 0.0030679617f) + recipe.phase[m]);
    }
    for (float& s : buffer)
        s *= gain;
    return buffer;
}

uint64_t fnv1a (const float* data, size_t count)
{
    uint64_t h = 0xcbf29ce484222325ULL;
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t bits;
        std::memcpy (&bits, &data[i], sizeof (bits));
        for (int b = 0; b < 4; ++b)
        {
            h ^= (bits >> (8 * b)) & 0xFFu;
            h *= 0x100000001b3ULL;
        }
    }
    return h;
}

// A bank whose samples are given by a function of (table, frame, level, index), to read back
// exactly where the readers look.
WavetableBank makeFixtureBank (const std::function<float (int, int, int, int)>& value)
{
    WavetableBank bank;
    bank.tables.reset (new float[WavetableBank::kSampleCount]);
    for (int t = 0; t < kWavetableCount; ++t)
        for (int f = 0; f < kWavetableFrames; ++f)
            for (int l = 0; l < kWavetableMipLevels; ++l)
            {
                float* buffer = const_cast<float*> (bank.buffer (t, f, l));
                for (int i = 0; i < kWavetableSize; ++i)
                    buffer[i] = value (t, f, l, i);
            }
    bank.peak = 1.0f;
    return bank;
}

// Every buffer holds its own index as a ramp 0 .. 2047/2048, so a read returns the phase it
// read at (away from the wrap).
const WavetableBank& rampBank()
{
    static const WavetableBank bank = makeFixtureBank ([] (int, int, int, int i) { return static_cast<float> (i) / 2048.0f; });
    return bank;
}

const WavetableShape kPlain = makeWavetableShape (0.5f, 0.5f);
} // namespace

// ---------------------------------------------------------------------------------------------
// Build

TEST (WavetableBankBuild, MatchesTheStraightforwardBuildBitForBit)
{
    // One table of each kind of phase (-pi/2 on all, pi on some, random), sparse and dense
    // spectra, and one with negative recipe amplitudes.
    const WavetableBank& bank = getWavetableBank();
    for (int table : { 0, 2, 3, 7, 10, 16 })
        for (int frame = 0; frame < kWavetableFrames; ++frame)
            for (int level = 0; level < kWavetableMipLevels; ++level)
            {
                const std::vector<float> expected = straightforwardLevel (table, frame, level);
                EXPECT_EQ (0, std::memcmp (expected.data(), bank.buffer (table, frame, level), sizeof (float) * kWavetableSize))
                    << "table " << table << " frame " << frame << " level " << level;
            }
}

TEST (WavetableBankBuild, WholeBankMatchesTheChecksumOfTheStraightforwardBuild)
{
    // Recorded from the straightforward build of all 880 buffers with this platform's C library
    // (glibc single-precision sin, exp, pow).
    const WavetableBank& bank = getWavetableBank();
    EXPECT_EQ (0x7553a0eb904f0b62ULL, fnv1a (bank.tables.get(), WavetableBank::kSampleCount));
    EXPECT_EQ (0x420980acu, bitsOf (bank.peak));
}

TEST (WavetableBankBuild, PeakIsTheLargestMagnitudeInTheBank)
{
    const WavetableBank& bank = getWavetableBank();
    float peak = 0.0f;
    for (size_t i = 0; i < WavetableBank::kSampleCount; ++i)
        peak = std::max (peak, std::fabs (bank.tables[i]));
    EXPECT_EQ (peak, bank.peak);
    EXPECT_GT (peak, 0.0f);
}

TEST (WavetableBankBuild, FreshBuildEqualsTheSharedBank)
{
    const WavetableBank fresh = buildWavetableBank();
    const WavetableBank& shared = getWavetableBank();
    EXPECT_EQ (0, std::memcmp (fresh.tables.get(), shared.tables.get(), sizeof (float) * WavetableBank::kSampleCount));
    EXPECT_EQ (fresh.peak, shared.peak);
}

TEST (WavetableBankBuild, DestroyReleasesTheBuffers)
{
    WavetableBank bank = buildWavetableBank();
    destroyWavetableBank (bank);
    EXPECT_EQ (nullptr, bank.tables.get());
    EXPECT_EQ (0.0f, bank.peak);
    destroyWavetableBank (bank); // a second release is harmless
}

TEST (WavetableBankBuild, ConcurrentFirstCallersShareOneBank)
{
    std::vector<const WavetableBank*> seen (8, nullptr);
    std::vector<std::thread> threads;
    std::atomic<bool> go { false };
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back ([&, i] {
            while (! go.load())
                std::this_thread::yield();
            seen[i] = &getWavetableBank();
        });
    go = true;
    for (auto& t : threads)
        t.join();
    for (const WavetableBank* b : seen)
        EXPECT_EQ (&getWavetableBank(), b);
}

// ---------------------------------------------------------------------------------------------
// Recipes

struct RecipeCase
{
    int table, frame, harmonic;
    double amplitude, phase;
};

class WavetableRecipeValues : public ::testing::TestWithParam<RecipeCase> {};

TEST_P (WavetableRecipeValues, AmplitudeAndPhase)
{
    const RecipeCase c = GetParam();
    WavetableRecipe recipe;
    fillWavetableRecipe (c.table, c.frame, recipe);
    EXPECT_NEAR (c.amplitude, recipe.amplitude[c.harmonic], 1e-6 * std::max (1.0, std::fabs (c.amplitude)));
    EXPECT_NEAR (c.phase, recipe.phase[c.harmonic], 1e-6);
}

namespace
{
const double kHalfPi = 1.5707963705062866; // the single-precision pi/2
const double kPi = 3.1415927410125732;     // the single-precision pi

double formant (double f, double c, double w) { return std::exp (-((f - c) / w) * ((f - c) / w)); }
} // namespace

INSTANTIATE_TEST_SUITE_P (
    Tables, WavetableRecipeValues,
    ::testing::Values (
        // Analog Saw: 1/m at frame 0, exponentially darker at frame 3.
        RecipeCase { 0, 0, 1, 1.0, -kHalfPi }, RecipeCase { 0, 0, 10, 0.1, -kHalfPi },
        RecipeCase { 0, 3, 10, std::exp (-0.2) / 10.0, -kHalfPi },
        // Analog Square: odd 1/m at frame 0; even harmonics appear with the morph.
        RecipeCase { 1, 0, 3, 1.0 / 3.0, 0.0 }, RecipeCase { 1, 0, 2, 0.0, 0.0 },
        RecipeCase { 1, 3, 2, std::fabs (std::sin (1.6)) / 2.0, 0.0 },
        // Sine Stack
        RecipeCase { 2, 0, 1, 1.0, 0.0 }, RecipeCase { 2, 0, 3, 0.0, 0.0 }, RecipeCase { 2, 3, 3, 0.5, 0.0 },
        RecipeCase { 2, 3, 5, 0.25, 0.0 }, RecipeCase { 2, 3, 7, 0.125, 0.0 }, RecipeCase { 2, 3, 9, 0.0, 0.0 },
        // Triangle+: alternating signs through a phase of pi on 3, 7, 11, ...
        RecipeCase { 3, 0, 3, 1.0 / 9.0, kPi }, RecipeCase { 3, 0, 5, 1.0 / 25.0, 0.0 },
        RecipeCase { 3, 0, 7, 1.0 / 49.0, kPi }, RecipeCase { 3, 0, 4, 0.0, 0.0 },
        RecipeCase { 3, 3, 3, 1.0 / 9.0 + 0.3, kPi },
        // Bell: inharmonic ratios rounded to harmonics 1, 3, 5, 9, 12.
        RecipeCase { 4, 0, 1, 1.0, 0.0 }, RecipeCase { 4, 0, 3, 1.0 / 2.756, 0.0 }, RecipeCase { 4, 0, 5, 1.0 / 5.423, 0.0 },
        RecipeCase { 4, 0, 9, 1.0 / 8.614, 0.0 }, RecipeCase { 4, 0, 12, 1.0 / 12.2, 0.0 }, RecipeCase { 4, 0, 20, 0.0, 0.0 },
        RecipeCase { 4, 3, 20, 0.3, 0.0 }, RecipeCase { 4, 3, 30, 0.2, 0.0 },
        // Formant Ah at harmonic 7 (770 Hz, near F1 = 730 Hz), and Vocal Ee with its moving peak.
        RecipeCase { 5, 0, 7, (formant (770, 730, 80) + 0.6 * formant (770, 1090, 120) + 0.3 * formant (770, 2440, 160)) / 7.0, -kHalfPi },
        RecipeCase { 9, 3, 24, (formant (2640, 270, 80) + 0.6 * formant (2640, 2290, 120) + 0.3 * formant (2640, 3010, 160)
                                + 0.3 * formant (2640, 2690, 120)) / 24.0, -kHalfPi },
        // Detuned Saw: seven saws spread over +-4 cents (frame 0).
        RecipeCase { 10, 0, 1, [] {
                         double s = 0.0;
                         for (int k = 0; k < 7; ++k)
                             s += std::cos ((k - 3) * (4.0 / 3.0) * 0.001 * 2.0 * M_PI);
                         return s / 7.0;
                     }(), -kHalfPi },
        // Wavefolded: odd harmonics rise with the frame, even ones stay.
        RecipeCase { 11, 0, 1, 1.0 / std::sqrt (1.04), -kHalfPi }, RecipeCase { 11, 0, 2, 0.5 / (2.0 * std::sqrt (1.08)), -kHalfPi },
        RecipeCase { 11, 3, 1, std::pow (2.5, 0.45) / std::sqrt (1.04), -kHalfPi },
        // Reed and Hollow: odd harmonics only.
        RecipeCase { 12, 0, 3, 1.0 / 3.0, -kHalfPi }, RecipeCase { 12, 3, 3, std::pow (1.0 / 3.0, 0.5), -kHalfPi },
        RecipeCase { 12, 0, 2, 0.0, 0.0 }, RecipeCase { 13, 0, 3, std::pow (1.0 / 3.0, 2.2), -kHalfPi },
        // Metallic: harmonics 1, 3, 5, 9, 13, 19, upper ones weakened by the morph.
        RecipeCase { 14, 0, 13, 0.17, 0.0 }, RecipeCase { 14, 0, 19, 0.1, 0.0 },
        RecipeCase { 14, 3, 19, (1.0 - 5.0 * 0.4 / 6.0) * 0.1, 0.0 }, RecipeCase { 14, 3, 3, (1.0 - 0.4 / 6.0) * 0.62, 0.0 },
        // Organ
        RecipeCase { 15, 0, 2, 0.7, 0.0 }, RecipeCase { 15, 0, 4, 0.0, 0.0 }, RecipeCase { 15, 3, 4, 0.4, 0.0 },
        RecipeCase { 15, 3, 8, 0.18, 0.0 },
        // Buzz: flat at frame 0, a saw at frame 3.
        RecipeCase { 16, 0, 1000, 1.0, 0.0 }, RecipeCase { 16, 3, 1000, 0.001, 0.0 },
        // Pulse Narrow: a notch at every tenth harmonic at frame 0.
        RecipeCase { 17, 0, 5, 0.2, -kHalfPi }, RecipeCase { 17, 0, 10, 0.0, -kHalfPi },
        // Glass: peak at harmonic 4 (frame 0), moving to 12 (frame 3).
        RecipeCase { 18, 0, 4, 0.55, 0.0 }, RecipeCase { 18, 0, 5, std::exp (-0.06), 0.0 },
        RecipeCase { 18, 3, 12, 0.55, 0.0 },
        // Sub Bass
        RecipeCase { 19, 0, 2, 0.05, 0.0 }, RecipeCase { 19, 3, 3, 0.12, 0.0 }));

TEST (WavetableRecipes, SpectralFramesUseTheirOwnSeeds)
{
    const uint64_t seeds[kWavetableFrames] = { 0x5C3B, 0x5C3B + 333, 0x5C3B + 666, 0x5C3B + 1000 };
    for (int frame = 0; frame < kWavetableFrames; ++frame)
    {
        WavetableRecipe recipe;
        fillWavetableRecipe (7, frame, recipe);
        uint64_t state = seeds[frame];
        const double h = 1.0 - 0.5 * frame / 3.0;
        for (int m = 1; m <= 3; ++m)
        {
            const double u1 = random48Uniform (state);
            const double u2 = random48Uniform (state);
            EXPECT_NEAR (std::exp (-0.01 * m * h) * (0.3 + 0.7 * u1) / std::sqrt (m), recipe.amplitude[m], 1e-6);
            EXPECT_NEAR (u2 * 6.2831855, recipe.phase[m], 1e-5);
        }
    }
}

TEST (WavetableRecipes, LoudnessGainBringsEveryFrameToTheTarget)
{
    for (int table = 0; table < kWavetableCount; ++table)
        for (int frame = 0; frame < kWavetableFrames; ++frame)
        {
            WavetableRecipe recipe;
            fillWavetableRecipe (table, frame, recipe);
            const double sum = wavetableLoudnessSum (recipe);
            const double gain = wavetableLoudnessGain (recipe);
            ASSERT_GT (std::sqrt (sum), 0.000001) << "table " << table;
            EXPECT_NEAR (0.2116, gain * gain * sum, 0.2116 * 1e-5) << "table " << table << " frame " << frame;
        }
}

TEST (WavetableRecipes, SilentFrameKeepsUnityGain)
{
    WavetableRecipe silent;
    EXPECT_EQ (0.0, wavetableLoudnessSum (silent));
    EXPECT_EQ (1.0f, wavetableLoudnessGain (silent));
    silent.amplitude[1] = 1e-7f; // rms far below 0.000001
    EXPECT_EQ (1.0f, wavetableLoudnessGain (silent));
}

TEST (WavetableRecipes, LoudnessCountsOnlyTheHarmonicsPlayedAtMiddleC)
{
    // Middle C at 48 kHz reads level 4 (harmonics 1..64): energy above harmonic 64 is ignored.
    WavetableRecipe low, withHigh;
    low.amplitude[1] = withHigh.amplitude[1] = 1.0f;
    withHigh.amplitude[65] = 1.0f;
    EXPECT_EQ (wavetableLoudnessSum (low), wavetableLoudnessSum (withHigh));
    withHigh.amplitude[64] = 1.0f;
    EXPECT_GT (wavetableLoudnessSum (withHigh), wavetableLoudnessSum (low));
}

// ---------------------------------------------------------------------------------------------
// Band-limiting of the stored buffers: each level holds exactly the recipe's non-negligible
// harmonics up to 1024 >> level, scaled by the frame's gain, and nothing above.

TEST (WavetableBankSpectrum, EveryLevelHoldsItsHarmonicsAndNothingAbove)
{
    // Harmonic 1024 sits on the Nyquist bin of a 2048-sample cycle, where a sine vanishes; the
    // amplitudes are compared below it. The sine arguments are single precision, which leaves a
    // small phase noise on the high harmonics (below -70 dB even for the flat Buzz spectrum):
    // hence the tolerances relative to the strongest harmonic and to the total.
    const WavetableBank& bank = getWavetableBank();
    for (int table = 0; table < kWavetableCount; ++table)
        for (int frame = 0; frame < kWavetableFrames; ++frame)
        {
            WavetableRecipe recipe;
            fillWavetableRecipe (table, frame, recipe);
            const double gain = wavetableLoudnessGain (recipe);
            for (int level = 0; level < kWavetableMipLevels; ++level)
            {
                const std::vector<double> power = spectrum::powerSpectrum (bank.buffer (table, frame, level), kWavetableSize);
                const int top = kWavetableHarmonics >> level;
                double worstInside = 0.0, strongest = 0.0, above = 0.0, total = 0.0;
                for (int m = 1; m < kWavetableHarmonics; ++m)
                {
                    const double amplitude = spectrum::binAmplitude (power, static_cast<size_t> (m), kWavetableSize);
                    strongest = std::max (strongest, amplitude);
                    total += power[static_cast<size_t> (m)];
                    if (m > top)
                        above += power[static_cast<size_t> (m)];
                    else
                    {
                        const double expected = recipe.amplitude[m] >= 0.000001f ? recipe.amplitude[m] * gain : 0.0;
                        worstInside = std::max (worstInside, std::fabs (amplitude - expected));
                    }
                }
                EXPECT_LE (worstInside, 1e-3 * strongest) << "table " << table << " frame " << frame << " level " << level;
                EXPECT_LE (above, 1e-7 * total) << "table " << table << " frame " << frame << " level " << level;
            }
        }
}

TEST (WavetableBankSpectrum, FormantTablesFallSilentAboveTheirFormants)
{
    // The formants are fixed in the table (a 110 Hz voice), so the levels played at very high
    // notes hold no harmonic near any formant.
    const WavetableBank& bank = getWavetableBank();
    for (int level = 8; level < kWavetableMipLevels; ++level)
        for (int i = 0; i < kWavetableSize; ++i)
            ASSERT_EQ (0.0f, bank.buffer (5, 0, level)[i]);
    EXPECT_NE (0.0f, bank.buffer (5, 0, 7)[100]);
}

TEST (WavetableBankSpectrum, DetunedSawHarmonicsWithNegativeAmplitudeAreAbsent)
{
    const WavetableBank& bank = getWavetableBank();
    WavetableRecipe recipe;
    fillWavetableRecipe (10, 3, recipe);
    const std::vector<double> power = spectrum::powerSpectrum (bank.buffer (10, 3, 0), kWavetableSize);
    int negatives = 0;
    for (int m = 1; m <= kWavetableHarmonics; ++m)
        if (recipe.amplitude[m] < 0.0f)
        {
            ++negatives;
            EXPECT_LT (spectrum::binAmplitude (power, static_cast<size_t> (m), kWavetableSize), 1e-5) << "harmonic " << m;
        }
    EXPECT_GT (negatives, 0);
}

// ---------------------------------------------------------------------------------------------
// Mip level

struct MipCase
{
    float frequency;
    double sampleRate;
    int level;
};

class WavetableMipLevels : public ::testing::TestWithParam<MipCase> {};

TEST_P (WavetableMipLevels, ChoosesTheLevel)
{
    const MipCase c = GetParam();
    EXPECT_EQ (c.level, wavetableMipLevel (c.frequency, c.sampleRate));
}

INSTANTIATE_TEST_SUITE_P (
    Cases, WavetableMipLevels,
    ::testing::Values (MipCase { 1.0f, 2048.0, 0 }, MipCase { 0.5f, 2048.0, 0 }, MipCase { -100.0f, 48000.0, 0 },
                       MipCase { 0.0f, 192000.0, 0 }, MipCase { 23.4375f, 48000.0, 0 }, MipCase { 23.5f, 48000.0, 1 },
                       MipCase { 261.6256f, 48000.0, 4 }, MipCase { 440.0f, 48000.0, 5 }, MipCase { 4400.0f, 48000.0, 8 },
                       MipCase { 12000.0f, 48000.0, 9 }, MipCase { 12001.0f, 48000.0, 10 },
                       MipCase { 24000.0f, 48000.0, 10 }, MipCase { 1.0e9f, 44100.0, 10 }));

TEST (WavetableMipLevel, NeverHoldsAHarmonicAboveNyquistAndIsTheRichestThatFits)
{
    for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
        for (double f = 1.0; f <= rate / 2.0; f *= 1.01)
        {
            const float frequency = static_cast<float> (f);
            const int level = wavetableMipLevel (frequency, rate);
            const double nyquist = rate / 2.0;
            if (level < kWavetableMipLevels - 1)
                EXPECT_LE ((kWavetableHarmonics >> level) * static_cast<double> (frequency), nyquist * (1.0 + 1e-6))
                    << f << " Hz at " << rate;
            if (level > 0)
                EXPECT_GT ((kWavetableHarmonics >> (level - 1)) * static_cast<double> (frequency), nyquist * (1.0 - 1e-6))
                    << f << " Hz at " << rate;
        }
}

// ---------------------------------------------------------------------------------------------
// Shapes and reads

struct ShapeCase
{
    float warp, symmetry;
    bool warpOn, symmetryOn;
    double warpAmount, symmetryPoint;
    float speedFactor;
};

class WavetableShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P (WavetableShapes, Options)
{
    const ShapeCase c = GetParam();
    const WavetableShape s = makeWavetableShape (c.warp, c.symmetry);
    EXPECT_EQ (c.warpOn, s.warpOn);
    EXPECT_EQ (c.symmetryOn, s.symmetryOn);
    EXPECT_NEAR (c.warpAmount, s.warpAmount, 1e-7);
    EXPECT_NEAR (c.symmetryPoint, s.symmetryPoint, 1e-7);
    EXPECT_FLOAT_EQ (c.speedFactor, s.speedFactor);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, WavetableShapes,
    ::testing::Values (ShapeCase { 0.5f, 0.5f, false, false, 0.0, 0.5, 1.0f },
                       ShapeCase { 0.5009f, 0.4991f, false, false, 0.0, 0.5, 1.0f },
                       ShapeCase { 0.502f, 0.5f, true, false, 0.0016, 0.5, 1.0f },
                       ShapeCase { 1.0f, 0.5f, true, false, 0.4, 0.5, 1.0f },
                       ShapeCase { 0.0f, 0.5f, true, false, -0.4, 0.5, 1.0f },
                       ShapeCase { 0.5f, 0.05f, false, true, 0.0, 0.05, 10.0f },
                       ShapeCase { 0.5f, 0.0f, false, true, 0.0, 0.05, 10.0f },
                       ShapeCase { 0.5f, 0.95f, false, true, 0.0, 0.95, 10.0f },
                       ShapeCase { 0.5f, 0.75f, false, true, 0.0, 0.75, 2.0f }));

TEST (WavetableRead, SymmetryHeadroomChoosesAHigherLevel)
{
    // Symmetry 0.05 reads up to ten times faster: 440 Hz at 48 kHz reads level 8, not 5.
    const WavetableBank& bank = getWavetableBank();
    const WavetableShape shape = makeWavetableShape (0.5f, 0.05f);
    const double corner = wavetableCornerWidth (shape, 440.0f, 48000.0);
    for (double phase : { 0.01, 0.3, 0.77 })
    {
        const float read = readWavetableSample (bank, 0, 0.2f, phase, 440.0f, 48000.0, 0.5f, 0.05f);
        EXPECT_EQ (readWavetable (bank, 0, 0.2f, phase, 8, shape, corner), read);
        EXPECT_NE (readWavetable (bank, 0, 0.2f, phase, 5, shape, corner), read);
    }
}

TEST (WavetableRead, PositionPicksAndBlendsFrames)
{
    // Frame f holds the constant f: the read shows which frames were mixed and how.
    const WavetableBank bank = makeFixtureBank ([] (int, int f, int, int) { return static_cast<float> (f); });
    const std::pair<float, float> cases[] = { { 0.0f, 0.0f },  { 1.0f, 3.0f },  { 0.5f, 1.5f },     { 1.0f / 3.0f, 1.0f },
                                              { 0.9f, 2.7f },  { -1.0f, 0.0f }, { 7.0f, 3.0f },
                                              { std::nanf (""), 0.0f } };
    for (const auto& [position, expected] : cases)
        EXPECT_NEAR (expected, readWavetable (bank, 4, position, 0.3, 2, kPlain, 0.0), 1e-6) << "position " << position;
}

TEST (WavetableRead, ReadsTheRequestedTableAndLevel)
{
    const WavetableBank bank = makeFixtureBank ([] (int t, int, int l, int) { return static_cast<float> (100 * t + l); });
    EXPECT_EQ (1207.0f, readWavetable (bank, 12, 0.6f, 0.5, 7, kPlain, 0.0));
    EXPECT_EQ (1900.0f, readWavetableSample (bank, 25, 0.0f, 0.5, 1.0f, 48000.0, 0.5f, 0.5f));  // table clamped to 19
    EXPECT_EQ (10.0f, readWavetableSample (bank, -3, 0.0f, 0.5, 30000.0f, 48000.0, 0.5f, 0.5f)); // table 0, level 10
}

TEST (WavetableRead, InterpolatesBetweenSamplesAcrossTheWrap)
{
    const WavetableBank& bank = rampBank();
    EXPECT_FLOAT_EQ (10.25f / 2048.0f, readWavetable (bank, 0, 0.0f, 10.25 / 2048.0, 0, kPlain, 0.0));
    // Between the last sample and the first.
    EXPECT_FLOAT_EQ (2047.0f / 2048.0f * 0.5f, readWavetable (bank, 0, 0.0f, 2047.5 / 2048.0, 0, kPlain, 0.0));
}

struct RemapCase
{
    float warp, symmetry;
    double corner, phase, readAt;
};

class WavetableRemaps : public ::testing::TestWithParam<RemapCase> {};

TEST_P (WavetableRemaps, ReadsAtTheRemappedPhase)
{
    const RemapCase c = GetParam();
    const WavetableShape shape = makeWavetableShape (c.warp, c.symmetry);
    EXPECT_NEAR (c.readAt, readWavetable (rampBank(), 0, 0.0f, c.phase, 0, shape, c.corner), 2e-6);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, WavetableRemaps,
    ::testing::Values (
        // Full warp moves the read point by 0.06 of a cycle at the quarter, none at 0 and 0.5.
        RemapCase { 1.0f, 0.5f, 0.0, 0.25, 0.31 }, RemapCase { 0.0f, 0.5f, 0.0, 0.25, 0.19 },
        RemapCase { 1.0f, 0.5f, 0.0, 0.75, 0.69 }, RemapCase { 1.0f, 0.5f, 0.0, 0.5, 0.5 },
        RemapCase { 0.75f, 0.5f, 0.0, 0.25, 0.28 },
        // Symmetry 0.25: the first quarter plays the first half of the table.
        RemapCase { 0.5f, 0.25f, 0.0, 0.125, 0.25 }, RemapCase { 0.5f, 0.25f, 0.0, 0.25, 0.5 },
        RemapCase { 0.5f, 0.25f, 0.0, 0.625, 0.75 },
        // Corner rounding over +-0.01 around the kink at 0.25: a quarter of the width times the
        // change of slope at the kink itself, nothing from the width on.
        RemapCase { 0.5f, 0.25f, 0.01, 0.25, 0.5 + 0.0025 * (0.5 / 0.75 - 0.5 / 0.25) },
        RemapCase { 0.5f, 0.25f, 0.01, 0.26, 0.5 + 0.01 * 0.5 / 0.75 },
        RemapCase { 0.5f, 0.25f, 0.01, 0.24, 0.24 * 0.5 / 0.25 },
        RemapCase { 0.5f, 0.25f, 0.01, 0.1, 0.2 }));

TEST (WavetableRead, RoundedCornersKeepTheRemapContinuous)
{
    // With a corner width the remapped phase has no jumps and no kinks larger than the slopes.
    const WavetableShape shape = makeWavetableShape (0.5f, 0.2f);
    const double corner = 0.02;
    double previous = readWavetable (rampBank(), 0, 0.0f, 0.05, 0, shape, corner);
    for (double phase = 0.0501; phase < 0.9; phase += 0.0001)
    {
        const double read = readWavetable (rampBank(), 0, 0.0f, phase, 0, shape, corner);
        const double slope = (read - previous) / 0.0001;
        EXPECT_GT (slope, 0.5 / 0.8 - 0.01) << phase;
        EXPECT_LT (slope, 0.5 / 0.2 + 0.01) << phase;
        previous = read;
    }
}

TEST (WavetableRead, NeutralShapeReadsThePlainTable)
{
    const WavetableBank& bank = getWavetableBank();
    for (double phase : { 0.0, 0.123, 0.5, 0.999 })
        EXPECT_EQ (readWavetable (bank, 5, 0.4f, phase, 6, kPlain, 0.0),
                   readWavetableSample (bank, 5, 0.4f, phase, 1500.0f, 48000.0, 0.5005f, 0.4995f));
}

TEST (WavetableRead, BlockReadEqualsSingleReadsWithPerSampleLevels)
{
    const WavetableBank& bank = getWavetableBank();
    const int n = 64;
    float positions[n], frequencies[n], out[n];
    double phases[n];
    for (int i = 0; i < n; ++i)
    {
        positions[i] = static_cast<float> (i) / n;
        phases[i] = std::fmod (i * 0.037, 1.0);
        frequencies[i] = i < 20 ? 300.0f : (i < 40 ? 5000.0f : 80.0f * static_cast<float> (i));
    }
    for (float symmetry : { 0.5f, 0.3f })
    {
        readWavetableBlock (bank, 9, positions, phases, frequencies, n, 44100.0, 0.8f, symmetry, out);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ (readWavetableSample (bank, 9, positions[i], phases[i], frequencies[i], 44100.0, 0.8f, symmetry), out[i]) << i;
    }
}

TEST (WavetableRead, PlayedTablesStayBelowNyquist)
{
    // 4096 samples holding exactly c cycles: every harmonic falls on a multiple of bin c, and
    // any harmonic above Nyquist would fold onto another bin. With c even every read lands on a
    // stored sample, so the interpolation adds nothing and the spectrum shows the level alone.
    const WavetableBank& bank = getWavetableBank();
    const int n = 4096;
    for (int cycles : { 94, 302, 702, 1502 })
    {
        const float frequency = static_cast<float> (cycles * 48000.0 / n);
        std::vector<float> positions (n, 0.37f), frequencies (n, frequency), out (n);
        std::vector<double> phases (n);
        for (int i = 0; i < n; ++i)
            phases[static_cast<size_t> (i)] = std::fmod (static_cast<double> (i) * cycles / n, 1.0);
        for (int table = 0; table < kWavetableCount; ++table)
        {
            readWavetableBlock (bank, table, positions.data(), phases.data(), frequencies.data(), n, 48000.0, 0.5f, 0.5f, out.data());
            const std::vector<double> power = spectrum::powerSpectrum (out.data(), n);
            EXPECT_LT (spectrum::offHarmonicShare (power, static_cast<size_t> (cycles)), 1e-12) << "table " << table << " cycles " << cycles;
        }
    }
}

// A NaN, infinite or runaway phase reads a finite sample instead of converting a NaN or an
// out-of-range value into the table index.
TEST (WavetableRead, NonFinitePhaseReadsAFiniteSample)
{
    const WavetableBank& bank = getWavetableBank();
    const double phases[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), 1.0e300 };
    for (const double phase : phases)
        for (const float warp : { 0.5f, 0.9f })
            EXPECT_TRUE (std::isfinite (readWavetableSample (bank, 3, 0.5f, phase, 440.0f, 48000.0, warp, 0.5f))) << phase;
}
