/*
 * Checks the additive oscillator engine from its spectrum tables up to its rendered samples. Most
 * tests fill an AdditiveParams, pass it through startNote and then read the engine's public state:
 * template levels, weights and morph results, shaped and faded levels, ratios, and finally the
 * output. Because levels and ratios are worked out while rendering, the shaping tests call
 * nextSample before they look at them. The kernel tests bypass the engine object and step raw
 * phase and drift arrays, comparing bits with scalarPartials, a plain loop over the partials.
 * Expected values are mostly computed independently in the tests, often in double.
 */
#include "engine/synthesis/AdditiveEngine.h"

#include "engine/support/BitCompare.h"
#include "engine/support/SampleRender.h"
#include "engine/support/StoredParameters.h"
#include "engine/support/ScopedAvxFlag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

namespace
{
// Partial numbers in messages and tables count from 1, array indices from 0, so partial n is found
// at index n - 1. The factor tables below list 16 values, one for each partial.
constexpr int kN = AdditiveEngine::kPartials;

// Parameter values with their pointer set; every add* pointer is bound.
struct AdditiveParams
{
    // Brightness 0.7 and drift 0.1 are the values UnboundPointersKeepTheDefaults expects from an
    // engine with nothing bound, so a fresh record plays the default sound.
    float preset = 0.0f, brightness = 0.7f, inharmonicity = 0.0f, evenOdd = 0.0f;
    float drift = 0.1f, spread = 0.0f, lowCut = 0.0f, shimmer = 0.0f;
    ParamPointers pointers;

    // The pointer set refers to this object's own fields. A test can therefore change a field and
    // call setParameters again without rebinding, but the record has to outlive each call that
    // reads through the pointers.
    AdditiveParams()
    {
        pointers.addPreset = &preset;
        pointers.addBrightness = &brightness;
        pointers.addInharmonicity = &inharmonicity;
        pointers.addEvenOddMix = &evenOdd;
        pointers.addDriftAmount = &drift;
        pointers.addPartialSpread = &spread;
        pointers.addLowCut = &lowCut;
        pointers.addShimmer = &shimmer;
    }
    // A copied pointer set would still refer to the fields of the source object, so edits to the
    // copy would go unseen. Deleting the copy constructor makes such a mistake fail to compile.
    AdditiveParams (const AdditiveParams&) = delete;
};

// An engine prepared at 48 kHz, as a voice starts a note from silence: targets written and
// taken without smoothing.
void startNote (AdditiveEngine& e, const AdditiveParams& p, float frequency, float peak = 0.0f,
                float shift = 0.0f, double rate = 48000.0)
{
    // The sample rate is set before anything else, then the parameters, then the voice is reset.
    // reset leaves the shimmer phase as it was, so an engine used for a second note carries that
    // phase over.
    e.prepare (rate);
    e.setParameters (p.pointers);
    e.reset();
    e.frequency = frequency;
    // Setting the smoothed value together with its target skips the 5 ms glide, so the first
    // sample is already shaped with the final peak and shift.
    e.peakTarget = e.peakSmoothed = peak;
    e.shiftTarget = e.shiftSmoothed = shift;
}

// Straightforward one-partial-at-a-time form of the oscillator step, the reference that both
// lane kernels must reproduce bit for bit.
float scalarPartials (float* phases, float* drifts, const float* ratios, const float* levels,
                      const float* shimmerWeights, const float* increments, float x, float depth,
                      float shimmerOffset)
{
    // Float addition depends on order, so a lane kernel that adds its lanes in another order must
    // still arrive at this exact sum for the bit comparison to hold.
    float sum = 0.0f;
    for (int k = 0; k < kN; ++k)
    {
        // x is the note frequency over the sample rate, so phases count in cycles. Drift detunes
        // the step slightly: with depth 0.002 and a drift state of 0.5 the partial runs 1.001
        // times as fast.
        const float p = phases[k] + x * ratios[k] * (1.0f + depth * drifts[k]);
        // Cutting off the whole part drops any number of cycles at once, which matters when x is
        // above 1: a phase of 0.4 advanced by 17.3 goes to 17.7 and is stored as 0.7.
        phases[k] = p - std::trunc (p);
        // The sine is read after the phase has advanced, so the first sample of a note is not
        // zero. The shimmer offset enters only this reading and never the stored phase, so it
        // cannot build up.
        sum += fastSin2Pi (phases[k] + shimmerOffset * shimmerWeights[k]) * levels[k];
        // The drift state moves on after it has been used, so this sample still ran with the old
        // value. Passing 1 subtracts 2, which gives a sawtooth between -1 and 1; exactly 1 is
        // kept.
        drifts[k] += increments[k];
        if (drifts[k] > 1.0f)
            drifts[k] -= 2.0f;
    }
    return sum;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Preset templates

struct PresetLevelCase
{
    int preset;
    int n;
    // Level before brightness, even/odd mix and low cut are applied.
    double expected;
};

// GoogleTest finds this overload through the namespace of the struct, so the two must stay
// together. Without it a failing case would be shown as raw bytes.
void PrintTo (const PresetLevelCase& c, std::ostream* os)
{
    *os << "preset " << c.preset << " partial " << c.n;
}

class AdditivePresetLevels : public ::testing::TestWithParam<PresetLevelCase> {};

TEST_P (AdditivePresetLevels, TemplateLevelOfPartial)
{
    const auto c = GetParam();
    // The expected levels in the table do not exceed 1, so the tolerance is in effect an absolute
    // 1e-6, also for the partials that should be 0.
    EXPECT_NEAR (AdditiveEngine::presetLevel (c.preset, c.n), c.expected, 1e-6 * std::max (1.0, c.expected))
        << "preset " << c.preset << " partial " << c.n;
}

// Rows pick the points where a formula changes branch or peaks. Preset 4 fits exp(-((n - 7) /
// 3)^2) / n: partial 4 gives exp(-1) / 4 and partial 1 gives exp(-4). Preset 9 fits three bells
// over 100 n, centred on 600, 1700 and 2700, with weights 1, 0.7 and 0.4, divided by n. Partial 6
// sits on the first centre, hence its plain 1.0, and partial 16 lies 100 below the second.
INSTANTIATE_TEST_SUITE_P (
    Presets, AdditivePresetLevels,
    ::testing::Values (
        PresetLevelCase { 0, 1, 1.0 }, PresetLevelCase { 0, 7, 1.0 / 7.0 }, PresetLevelCase { 0, 16, 1.0 / 16.0 },
        PresetLevelCase { 1, 3, 1.0 / 3.0 }, PresetLevelCase { 1, 4, 0.0 }, PresetLevelCase { 1, 15, 1.0 / 15.0 },
        PresetLevelCase { 2, 1, 1.0 }, PresetLevelCase { 2, 4, 0.15 }, PresetLevelCase { 2, 9, 0.1 },
        PresetLevelCase { 3, 4, 0.25 }, PresetLevelCase { 3, 8, 0.125 }, PresetLevelCase { 3, 3, 0.2 / 3.0 },
        PresetLevelCase { 3, 16, 0.2 / 16.0 },
        PresetLevelCase { 4, 7, 1.0 / 7.0 }, PresetLevelCase { 4, 4, std::exp (-1.0) / 4.0 },
        PresetLevelCase { 4, 1, std::exp (-4.0) },
        PresetLevelCase { 5, 1, 1.0 }, PresetLevelCase { 5, 6, 0.1 }, PresetLevelCase { 5, 5, 0.02 },
        PresetLevelCase { 6, 4, 0.375 }, PresetLevelCase { 6, 5, 0.2 },
        PresetLevelCase { 7, 2, 1.0 / 2.6 }, PresetLevelCase { 7, 10, 1.0 / 13.0 + 0.3 },
        PresetLevelCase { 8, 4, 0.175 }, PresetLevelCase { 8, 9, 1.0 / 27.0 },
        PresetLevelCase { 9, 6, (0.7 * std::exp (-std::pow (1100.0 / 350.0, 2)) + 1.0
                                 + 0.4 * std::exp (-std::pow (2100.0 / 400.0, 2))) / 6.0 },
        PresetLevelCase { 9, 16, (0.7 * std::exp (-std::pow (100.0 / 350.0, 2))
                                      + std::exp (-std::pow (1000.0 / 280.0, 2))
                                      + 0.4 * std::exp (-std::pow (1100.0 / 400.0, 2))) / 16.0 },
        PresetLevelCase { 10, 1, 1.0 }, PresetLevelCase { 10, 3, 0.5 }, PresetLevelCase { 10, 5, 0.25 },
        PresetLevelCase { 10, 7, 0.125 }, PresetLevelCase { 10, 2, 0.0 }, PresetLevelCase { 10, 9, 0.0 },
        PresetLevelCase { 11, 8, 0.125 }, PresetLevelCase { 11, 5, 0.08 }, PresetLevelCase { 11, 6, 0.08 / 6.0 }));

// ---------------------------------------------------------------------------------------------
// Shaping of the levels

TEST (AdditiveShaping, SawAtNeutralBrightnessKeepsTheTemplate)
{
    AdditiveParams p;
    p.brightness = 0.625f; // tilt exponent 1 - 1.6 x 0.625 = 0
    AdditiveEngine e;
    startNote (e, p, 220.0f);
    // The levels are read only after one sample has been rendered. Template levels and weights are
    // ready earlier, straight after setParameters, as KeepsTheWeightedEnergy relies on.
    e.nextSample();
    for (int k = 0; k < kN; ++k)
        EXPECT_FLOAT_EQ (e.levels[k], 1.0f / static_cast<float> (k + 1)) << "partial " << k + 1;
}

struct WeightingCase
{
    // Also becomes the suffix of the generated test name, so it has to be unique in the table and
    // made of letters, digits and underscores.
    const char* name;
    float preset, evenOdd, lowCut;
    float factor[kN]; // expected level / template level (ignored where the template is 0)
};

void PrintTo (const WeightingCase& c, std::ostream* os)
{
    *os << c.name;
}

class AdditiveWeighting : public ::testing::TestWithParam<WeightingCase> {};

TEST_P (AdditiveWeighting, ScalesEachPartial)
{
    const auto& c = GetParam();
    AdditiveParams p;
    p.preset = c.preset;
    // Neutral brightness makes the tilt 1 for each partial, so the measured ratio contains only
    // the even/odd and low cut factors.
    p.brightness = 0.625f;
    p.evenOdd = c.evenOdd;
    p.lowCut = c.lowCut;
    AdditiveEngine e;
    startNote (e, p, 220.0f);
    e.nextSample();
    for (int k = 0; k < kN; ++k)
    {
        // A partial missing from the template cannot be divided by, and no weighting may bring it
        // to life, so it is held to an exact 0.
        const float t = e.templateLevels[k];
        if (t == 0.0f)
            EXPECT_EQ (e.levels[k], 0.0f) << c.name << " partial " << k + 1;
        else
            EXPECT_NEAR (e.levels[k] / t, c.factor[k], 1e-6f) << c.name << " partial " << k + 1;
    }
}

// The low cut factor is 3x^2 - 2x^3 with x = n / (8 x lowCut), and 1 from x = 1 on. At low cut
// 0.5, partial 1 has x = 0.25, so 0.1875 - 0.03125 = 0.15625, the value partial 2 has at low cut
// 1.
INSTANTIATE_TEST_SUITE_P (
    EvenOddAndLowCut, AdditiveWeighting,
    ::testing::Values (
        // Square: the even partials stay 0; -1 lifts the odd ones by 1.6, +1 lowers them to 0.4.
        WeightingCase { "SquareOddUp", 1.0f, -1.0f, 0.0f,
                        { 1.6f, 0, 1.6f, 0, 1.6f, 0, 1.6f, 0, 1.6f, 0, 1.6f, 0, 1.6f, 0, 1.6f, 0 } },
        WeightingCase { "SquareOddDown", 1.0f, 1.0f, 0.0f,
                        { 0.4f, 0, 0.4f, 0, 0.4f, 0, 0.4f, 0, 0.4f, 0, 0.4f, 0, 0.4f, 0, 0.4f, 0 } },
        // Saw with +1: odd partials x 0.4, even partials x 1.6.
        WeightingCase { "SawEvenUp", 0.0f, 1.0f, 0.0f,
                        { 0.4f, 1.6f, 0.4f, 1.6f, 0.4f, 1.6f, 0.4f, 1.6f, 0.4f, 1.6f, 0.4f, 1.6f, 0.4f, 1.6f, 0.4f, 1.6f } },
        // Low cut 1: smoothstep of n/8 below partial 8; partial 1 x 0.04296875, partial 4 x 0.5.
        WeightingCase { "LowCutFull", 0.0f, 0.0f, 1.0f,
                        { 0.04296875f, 0.15625f, 0.31640625f, 0.5f, 0.68359375f, 0.84375f, 0.95703125f,
                          1, 1, 1, 1, 1, 1, 1, 1, 1 } },
        // Low cut 0.5: the cut ends at partial 4.
        WeightingCase { "LowCutHalf", 0.0f, 0.0f, 0.5f,
                        { 0.15625f, 0.5f, 0.84375f, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (AdditiveShaping, BrightnessTiltsTheSpectrum)
{
    AdditiveParams p;
    AdditiveEngine e;
    // The exponent is 1 - 1.6 x brightness and the tilt is n to the power of minus that exponent.
    // At brightness 1, partial 4 becomes 4^0.6 / 4, about 0.574; at brightness 0 it falls to 1/16.
    const struct { float brightness; float exponent; } cases[] = { { 0.0f, 1.0f }, { 1.0f, -0.6f }, { 0.25f, 0.6f } };
    for (const auto& c : cases)
    {
        p.brightness = c.brightness;
        startNote (e, p, 220.0f);
        e.nextSample();
        for (int k = 0; k < kN; ++k)
        {
            const double n = k + 1;
            EXPECT_NEAR (e.levels[k], std::min (2.0, std::pow (1.0 / n, c.exponent) / n), 2e-6)
                << "brightness " << c.brightness << " partial " << k + 1;
        }
    }
}

TEST (AdditiveShaping, LevelsAreClampedToTwo)
{
    AdditiveParams p;
    p.preset = 6; // Brass: 1.5 / n up to partial 4
    p.brightness = 1.0f;
    p.evenOdd = -1.0f;
    AdditiveEngine e;
    startNote (e, p, 220.0f);
    e.nextSample();
    // Partial 1: 1.5 x 1 x 1.6 = 2.4, held at 2.
    EXPECT_EQ (e.levels[0], 2.0f);
    // The limit applies to each partial, and with this setting partial 1 is the one that reaches
    // it: partial 3 comes to about 0.5 x 1.93 x 1.6 = 1.55.
    for (float l : e.levels)
        EXPECT_LE (l, 2.0f);
}

TEST (AdditiveShaping, RatiosFollowInharmonicityAndSpread)
{
    AdditiveParams p;
    p.inharmonicity = 1.0f;
    p.spread = 1.0f;
    AdditiveEngine e;
    startNote (e, p, 220.0f);
    e.nextSample();
    // The spread raises only the even partials (odd k), at full amount by 0.005 octave, which is 6
    // cents. Partial 2 thus sits at (2 + 4 x 0.02) x 1.00347, about 2.0872.
    const double s = std::pow (2.0, 0.005);
    for (int k = 0; k < kN; ++k)
    {
        const double n = k + 1;
        const double expected = (n + n * n * 0.02) * (k % 2 == 1 ? s : 1.0);
        EXPECT_NEAR (e.ratios[k], expected, 2e-6 * expected) << "partial " << k + 1;
    }
    // At full inharmonicity partial 10 sits at 12 times the note.
    EXPECT_NEAR (e.ratios[9], 12.0 * s, 1e-5);

    // New parameters alone must rebuild the ratios, without a reset. With both amounts at 0 they
    // have to be exact whole numbers, so no tolerance is allowed.
    p.inharmonicity = 0.0f;
    p.spread = 0.0f;
    e.setParameters (p.pointers);
    e.nextSample();
    for (int k = 0; k < kN; ++k)
        EXPECT_EQ (e.ratios[k], static_cast<float> (k + 1));
}

TEST (AdditiveShaping, PartialsFadeOutNearNyquist)
{
    AdditiveParams p;
    AdditiveEngine e;
    startNote (e, p, 2000.0f);
    e.nextSample();
    // 2000 Hz at 48 kHz: partial n lies at n / 24 of the sample rate.
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ (e.finalLevels[k], e.levels[k]) << "partial " << k + 1;
    // The fade runs from 0.4 to 0.5 of the sample rate along 1 - (3t^2 - 2t^3). Partial 9 at 0.375
    // is untouched, partial 10 keeps about 0.926, partial 11 at 0.4583 has t = 0.583 and keeps
    // about 0.376, and partial 12 lands on 0.5 and is gone.
    for (int k : { 9, 10 })
    {
        EXPECT_GT (e.finalLevels[k], 0.0f) << "partial " << k + 1;
        EXPECT_LT (e.finalLevels[k], e.levels[k]) << "partial " << k + 1;
    }
    // Partial 10 at 0.4167: t = 1/6, kept 1 - (3 - 1/3) / 36.
    EXPECT_NEAR (e.finalLevels[9] / e.levels[9], 1.0 - (3.0 - 2.0 / 6.0) / 36.0, 1e-5);
    for (int k = 11; k < kN; ++k)
        EXPECT_EQ (e.finalLevels[k], 0.0f) << "partial " << k + 1;
}

TEST (AdditiveShaping, NyquistFadeFollowsTheFrequency)
{
    AdditiveParams p;
    AdditiveEngine e;
    startNote (e, p, 100.0f);
    e.nextSample();
    for (int k = 0; k < kN; ++k)
        EXPECT_EQ (e.finalLevels[k], e.levels[k]);
    // A pitch change alone refreshes the fade.
    e.frequency = 4000.0f;
    // setParameters is not called in between, so the engine has to notice the new frequency by
    // itself. A stale fade would leave partials above half the sample rate sounding, and they
    // would alias.
    e.nextSample();
    EXPECT_EQ (e.finalLevels[0], e.levels[0]);
    for (int k = 5; k < kN; ++k) // partial 6 at 0.5 of the sample rate and above
        EXPECT_EQ (e.finalLevels[k], 0.0f) << "partial " << k + 1;
}

// ---------------------------------------------------------------------------------------------
// Peak and Shift

TEST (AdditiveMorph, NothingToDoLeavesTheTemplate)
{
    // Weights of 1 give the template real energy, so the test also shows that the energy rescale
    // leaves an unmoved spectrum exact to the bit.
    float t[kN], w[kN], out[kN];
    for (int k = 0; k < kN; ++k)
    {
        t[k] = 1.0f / static_cast<float> (k + 1);
        w[k] = 1.0f;
    }
    AdditiveEngine::morphTemplate (t, 0.0f, 0.0f, w, out);
    for (int k = 0; k < kN; ++k)
        EXPECT_EQ (out[k], t[k]);
}

TEST (AdditiveMorph, ShiftStretchesTheSpectralEnvelope)
{
    float t[kN], out[kN];
    const float noWeights[kN] = {}; // zero energy: no rescale, so the raw values show
    // Uneven values keep neighbouring partials distinct, so a read from the wrong place shows.
    // They are multiples of 0.25, so the halves below are exact in float and can be compared with
    // EXPECT_EQ: partial 3 is 0.5 x 4 + 0.5 x 5.75 = 4.875.
    for (int k = 0; k < kN; ++k)
        t[k] = static_cast<float> (17 - (k + 1)) * 0.25f + static_cast<float> ((k * 7) % 5);
    // Partial n reads the template at n / (1 + shift). At shift 1 partial 1 would read at 0.5,
    // below the first partial, and is held to partial 1.
    AdditiveEngine::morphTemplate (t, 0.0f, 1.0f, noWeights, out);
    EXPECT_EQ (out[0], t[0]);
    EXPECT_EQ (out[1], t[0]);                      // partial 2 takes partial 1
    EXPECT_EQ (out[2], 0.5f * t[0] + 0.5f * t[1]); // partial 3 the mean of 1 and 2
    EXPECT_EQ (out[3], t[1]);                      // partial 4 takes partial 2
    EXPECT_EQ (out[15], t[7]);                     // partial 16 takes partial 8

    // A small shift: partial 16 reads at 16 / 1.25 = 12.8.
    AdditiveEngine::morphTemplate (t, 0.0f, 0.25f, noWeights, out);
    // Position 12.8 lies between partials 12 and 13, at indices 11 and 12, and leans 0.8 towards
    // the upper one.
    EXPECT_NEAR (out[15], 0.2f * t[11] + 0.8f * t[12], 1e-6f);
}

struct PeakCase
{
    float peak;
    int firstRaised, lastRaised; // partial numbers
    // Where two partials are equally close to the centre either may stand here, because the test
    // lets the others be as high as this one.
    int top;                     // partial raised the most
    float topFactor;
};

void PrintTo (const PeakCase& c, std::ostream* os)
{
    *os << "peak " << c.peak;
}

class AdditivePeak : public ::testing::TestWithParam<PeakCase> {};

TEST_P (AdditivePeak, RaisesABumpAroundTheCentre)
{
    const auto c = GetParam();
    float t[kN], out[kN];
    const float noWeights[kN] = {};
    // A flat template makes each difference in the output the work of the bump alone.
    for (int k = 0; k < kN; ++k)
        t[k] = 0.5f;
    AdditiveEngine::morphTemplate (t, c.peak, 0.0f, noWeights, out);
    for (int n = 1; n <= kN; ++n)
    {
        if (n >= c.firstRaised && n <= c.lastRaised)
            EXPECT_GT (out[n - 1], t[n - 1]) << "peak " << c.peak << " partial " << n;
        else
            EXPECT_EQ (out[n - 1], t[n - 1]) << "peak " << c.peak << " partial " << n;
        EXPECT_LE (out[n - 1], out[c.top - 1]);
    }
    EXPECT_NEAR (out[c.top - 1] / t[c.top - 1], c.topFactor, 1e-5f);
}

// The centre is 1 + 15 x peak and the bump reaches 2.5 partials to each side, falling as a
// smoothstep. At peak 0.5 partial 8 is 0.5 away, so x = 1 - 0.5 / 2.5 = 0.8 and the step is 3 x
// 0.64 - 2 x 0.512 = 0.896; partial 6 is exactly 2.5 away and stays put. The full height adds 3
// times the level; near peak 0 it is lower, so that the bump grows in from nothing.
INSTANTIATE_TEST_SUITE_P (
    Centres, AdditivePeak,
    ::testing::Values (PeakCase { 1.0f, 14, 16, 16, 4.0f },     // centre on partial 16, full height
                       PeakCase { 0.5f, 7, 10, 8, 1.0f + 3.0f * 0.896f }, // centre 8.5: 7..10 raised
                       PeakCase { 0.0625f, 1, 4, 2, 1.0f + 1.5f * (3.0f - 2.0f * 0.975f) * (0.975f * 0.975f) })); // centre 1.9375, half height

TEST (AdditiveMorph, KeepsTheWeightedEnergy)
{
    AdditiveParams p;
    // Uneven weights matter here: with all of them equal, a rescale that ignored the weights would
    // pass as well.
    p.brightness = 0.3f;
    p.evenOdd = 0.4f;
    p.lowCut = 0.3f;
    for (int preset = 0; preset < AdditiveEngine::kPresetCount; ++preset)
    {
        p.preset = static_cast<float> (preset);
        AdditiveEngine e;
        startNote (e, p, 220.0f);
        double before = 0.0;
        // The energy is the sum of (level x weight) squared, so what stays constant is the
        // loudness after brightness, even/odd mix and low cut, not that of the bare template.
        for (int k = 0; k < kN; ++k)
            before += std::pow (double (e.templateLevels[k]) * e.weights[k], 2);
        const struct { float peak, shift; } moves[] = { { 0.7f, 0.0f }, { 0.0f, 0.6f }, { 0.2f, 1.0f } };
        for (const auto& m : moves)
        {
            float out[kN];
            AdditiveEngine::morphTemplate (e.templateLevels, m.peak, m.shift, e.weights, out);
            double after = 0.0;
            for (int k = 0; k < kN; ++k)
                after += std::pow (double (out[k]) * e.weights[k], 2);
            EXPECT_NEAR (after, before, 1e-5 * before) << "preset " << preset;
        }
    }
}

TEST (AdditiveMorph, PeakAndShiftAreSmoothedOverFiveMilliseconds)
{
    AdditiveParams p;
    AdditiveEngine e;
    startNote (e, p, 220.0f);
    // 240 samples are 5 ms at 48 kHz, so each sample closes about 0.42 percent of the remaining
    // distance.
    const float coef = 1.0f - std::exp (-1.0f / 240.0f);
    EXPECT_FLOAT_EQ (e.smoothCoef, coef);

    e.peakTarget = 1.0f;
    e.nextSample();
    EXPECT_FLOAT_EQ (e.peakSmoothed, coef);
    EXPECT_EQ (e.peakApplied, e.peakSmoothed); // each move of the smoothed value reshapes
    // 4800 samples are 20 time constants, which leaves a factor of about 2e-9. Near 1 the float
    // spacing stops the value earlier: once a step of 0.00416 x distance is under half a float
    // step, the sum no longer changes.
    renderSamples (e, 4800);
    // Within 100 ms the value has settled: it stops moving (so the morph stops running) right
    // at the target or, where the float steps round to nothing, within a few millionths of it.
    const float settled = e.peakSmoothed;
    EXPECT_NEAR (settled, 1.0f, 1e-5f);
    renderSamples (e, 100);
    EXPECT_EQ (e.peakSmoothed, settled);
    EXPECT_EQ (e.peakApplied, settled);

    // Small values snap onto the target.
    e.shiftTarget = 0.1f;
    // Around 0.1 floats lie closer together, so the smoother gets nearer to its target before its
    // steps vanish, and here the exact target value is required.
    renderSamples (e, 4800);
    EXPECT_EQ (e.shiftSmoothed, 0.1f);

    // Out-of-range or missing targets are held to 0..1.
    e.shiftTarget = std::numeric_limits<float>::quiet_NaN();
    e.peakTarget = 7.0f;
    // The smoother builds each value on the last one, so a NaN let in once would never leave. The
    // missing shift target counts as 0 and the peak target of 7 as 1.
    for (int i = 0; i < 4800; ++i)
        ASSERT_TRUE (std::isfinite (e.nextSample()));
    EXPECT_EQ (e.shiftSmoothed, 0.0f);
    EXPECT_NEAR (e.peakSmoothed, 1.0f, 1e-5f);
}

TEST (AdditiveMorph, WeightChangesRedoTheMorph)
{
    AdditiveParams p;
    AdditiveEngine e;
    startNote (e, p, 220.0f, 0.5f, 0.5f);
    e.nextSample();
    float before[kN];
    std::memcpy (before, e.morphed, sizeof before);

    p.brightness = 0.1f;
    e.setParameters (p.pointers);
    // The smoothed peak stays within 0..1, so -1 can never equal it. That forces the next sample
    // to redo the morph although neither peak nor shift has moved.
    EXPECT_EQ (e.peakApplied, -1.0f);
    e.nextSample();
    float expected[kN];
    // Brightness does not alter the template. It reaches the morph only through the weights of the
    // energy rescale, so a morph kept from the old weights would be wrong in overall level.
    AdditiveEngine::morphTemplate (e.templateLevels, 0.5f, 0.5f, e.weights, expected);
    EXPECT_EQ (0, std::memcmp (expected, e.morphed, sizeof expected));
    EXPECT_NE (0, std::memcmp (before, e.morphed, sizeof before));
}

// ---------------------------------------------------------------------------------------------
// Parameters

TEST (AdditiveParameters, UnboundPointersKeepTheDefaults)
{
    AdditiveEngine e;
    e.setParameters (ParamPointers {});
    EXPECT_EQ (e.preset, 0);
    EXPECT_EQ (e.brightness, 0.7f);
    EXPECT_EQ (e.inharmonicity, 0.0f);
    EXPECT_EQ (e.evenOdd, 0.0f);
    EXPECT_EQ (e.drift, 0.1f);
    EXPECT_EQ (e.spread, 0.0f);
    EXPECT_EQ (e.lowCut, 0.0f);
    EXPECT_EQ (e.shimmer, 0.0f);
    // Marks the levels as due for rebuilding at the next sample.
    EXPECT_EQ (e.reshape, 1);
    for (int k = 0; k < kN; ++k)
        EXPECT_EQ (e.templateLevels[k], 1.0f / static_cast<float> (k + 1));
}

// Pairs a field of the parameter record with the engine field that receives it, as pointers to
// members, so that one table covers fields of different names. The preset has a test of its own
// because it is truncated as well.
struct ClampCase
{
    float AdditiveParams::*field;
    float given;
    float AdditiveEngine::*stored;
    float expected;
};

TEST (AdditiveParameters, ValuesAreClampedToTheirRanges)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN ends at the lower limit and not at the default: brightness becomes 0, not 0.7.
    const ClampCase cases[] = {
        { &AdditiveParams::brightness, 1.5f, &AdditiveEngine::brightness, 1.0f },
        { &AdditiveParams::brightness, -0.5f, &AdditiveEngine::brightness, 0.0f },
        { &AdditiveParams::brightness, nan, &AdditiveEngine::brightness, 0.0f },
        { &AdditiveParams::inharmonicity, 3.0f, &AdditiveEngine::inharmonicity, 1.0f },
        { &AdditiveParams::evenOdd, -4.0f, &AdditiveEngine::evenOdd, -1.0f },
        { &AdditiveParams::evenOdd, 0.25f, &AdditiveEngine::evenOdd, 0.25f },
        { &AdditiveParams::drift, 2.0f, &AdditiveEngine::drift, 1.0f },
        { &AdditiveParams::spread, -1.0f, &AdditiveEngine::spread, 0.0f },
        { &AdditiveParams::lowCut, 1.01f, &AdditiveEngine::lowCut, 1.0f },
        { &AdditiveParams::shimmer, 0.3f, &AdditiveEngine::shimmer, 0.3f },
    };
    expectStoredParameters<AdditiveParams, AdditiveEngine> (cases);
}

TEST (AdditiveParameters, PresetIsTruncatedAndClamped)
{
    const struct { float given; int expected; } cases[] = {
        { 4.9f, 4 }, { 11.0f, 11 }, { 15.0f, 11 }, { -3.0f, 0 }, { 0.99f, 0 },
        { std::numeric_limits<float>::quiet_NaN(), 0 } };
    for (const auto& c : cases)
    {
        AdditiveParams p;
        // Starting from preset 3 means that the cases expecting 0 prove a real change and not just
        // the initial state.
        p.preset = 3.0f;
        AdditiveEngine e;
        e.setParameters (p.pointers);
        p.preset = c.given;
        e.setParameters (p.pointers);
        EXPECT_EQ (e.preset, c.expected) << "given " << c.given;
        // The template is refilled within setParameters, before any sample is rendered.
        for (int n = 1; n <= kN; ++n)
            EXPECT_EQ (e.templateLevels[n - 1], AdditiveEngine::presetLevel (c.expected, n));
    }
}

// ---------------------------------------------------------------------------------------------
// Rendering

TEST (AdditiveRender, OutputIsFiniteAndWithinTheClipForEveryPreset)
{
    AdditiveParams p;
    // Each shaping control stands at an extreme. The frequencies run from the lowest that sounds
    // up to 90 kHz, where a partial advances by more than a whole cycle per sample.
    p.inharmonicity = 1.0f;
    p.spread = 1.0f;
    p.drift = 1.0f;
    p.shimmer = 1.0f;
    p.brightness = 1.0f;
    p.evenOdd = -1.0f;
    for (int preset = 0; preset < AdditiveEngine::kPresetCount; ++preset)
        for (float f : { 10.0f, 55.0f, 440.0f, 5000.0f, 23000.0f, 90000.0f })
        {
            p.preset = static_cast<float> (preset);
            AdditiveEngine e;
            startNote (e, p, f, 1.0f, 1.0f);
            // startNote left the smoothed peak at 1, so it now glides down and the morph is redone
            // while the note plays.
            e.peakTarget = 0.0f;
            for (int i = 0; i < 4000; ++i)
            {
                const float s = e.nextSample();
                ASSERT_TRUE (std::isfinite (s)) << "preset " << preset << " f " << f;
                ASSERT_LE (std::fabs (s), 1.0f);
            }
        }
}

TEST (AdditiveRender, SoundsAndIsNeverQuietByItself)
{
    AdditiveParams p;
    AdditiveEngine e;
    startNote (e, p, 220.0f);
    const auto out = renderSamples (e, 48000);
    // Mean square over the first and the last 100 ms: the partials have drifted apart in phase,
    // but the level is the same.
    double first = 0.0, last = 0.0;
    // The second sum walks backwards from the end. Drift changes only the phase relations between
    // partials, so the summed power should agree within 5 percent.
    for (size_t i = 0; i < 4800; ++i)
    {
        first += double (out[i]) * out[i];
        last += double (out[out.size() - 1 - i]) * out[out.size() - 1 - i];
    }
    EXPECT_GT (std::sqrt (first / 4800.0), 0.1);
    EXPECT_NEAR (last, first, 0.05 * first);
}

TEST (AdditiveRender, SinglePartialIsASine)
{
    // Sine Stack with only partial 1 audible: at 12 kHz the partials 3, 5, 7 sit at or above
    // 0.75 of the sample rate and are faded out completely.
    AdditiveParams p;
    p.preset = 10;
    p.brightness = 0.625f;
    // Drift would detune the partial, and the phase would then miss the exact quarter cycles.
    p.drift = 0.0f;
    AdditiveEngine e;
    startNote (e, p, 12000.0f);
    const auto out = renderSamples (e, 8);
    // Phase advances by a quarter cycle per sample: 1, 0, -1, 0, ... (x 0.3 through the clip).
    const float expected[] = { 0.3f, 0.0f, -0.3f, 0.0f };
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_NEAR (out[i], expected[i % 4], 2e-6f) << "sample " << i;
}

TEST (AdditiveRender, BelowTenHertzIsSilentAndHoldsStill)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Values just under the limit, zero, negative, NaN and infinite all take the silent path. A
    // NaN reaching the phases would spoil all later samples, which is why they are compared bit
    // for bit and the note is then resumed.
    for (float f : { 9.99f, 0.0f, -50.0f, nan, inf })
    {
        AdditiveParams p;
        AdditiveEngine e;
        startNote (e, p, 220.0f);
        renderSamples (e, 100);
        float phases[kN];
        std::memcpy (phases, e.phases, sizeof phases);
        e.frequency = f;
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ (e.nextSample(), 0.0f) << "frequency " << f;
        EXPECT_EQ (0, std::memcmp (phases, e.phases, sizeof phases)) << "frequency " << f;
        // The engine plays on normally afterwards.
        e.frequency = 220.0f;
        bool sounding = false;
        for (float s : renderSamples (e, 200))
        {
            ASSERT_TRUE (std::isfinite (s));
            sounding = sounding || s != 0.0f;
        }
        EXPECT_TRUE (sounding) << "frequency " << f;
    }
}

TEST (AdditiveRender, SameNoteGivesTheSameSamplesTwice)
{
    AdditiveParams p;
    p.preset = 9;
    p.drift = 1.0f;
    p.shimmer = 0.8f;
    p.spread = 0.6f;
    p.inharmonicity = 0.3f;
    AdditiveEngine a, b;
    startNote (a, p, 330.0f, 0.4f, 0.2f);
    const auto first = renderSamples (a, 6000);

    // The same engine again after a reset of its voice, and a fresh engine.
    startNote (a, p, 330.0f, 0.4f, 0.2f);
    // reset does not touch the shimmer phase, so it is cleared by hand; otherwise the second run
    // would start at another point of the shimmer cycle and differ.
    a.shimmerPhase = 0.0f;
    const auto second = renderSamples (a, 6000);
    startNote (b, p, 330.0f, 0.4f, 0.2f);
    const auto third = renderSamples (b, 6000);
    for (size_t i = 0; i < first.size(); ++i)
    {
        ASSERT_TRUE (sameBits (first[i], second[i])) << "sample " << i;
        ASSERT_TRUE (sameBits (first[i], third[i])) << "sample " << i;
    }
}

TEST (AdditiveRender, ShimmerMovesOnlyTheUpperPartials)
{
    // Sine Stack has no partial above 7, so shimmer must not change a single bit of it.
    AdditiveParams p;
    p.preset = 10;
    AdditiveEngine plain, shimmering;
    startNote (plain, p, 220.0f);
    // The plain engine has already taken its values, so this change must not reach it, although
    // both engines are set up from the same record.
    p.shimmer = 1.0f;
    startNote (shimmering, p, 220.0f);
    const auto a = renderSamples (plain, 5000);
    const auto b = renderSamples (shimmering, 5000);
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_TRUE (sameBits (a[i], b[i])) << "sample " << i;
    EXPECT_GT (shimmering.shimmerPhase, 0.0f);
    EXPECT_EQ (plain.shimmerPhase, 0.0f);

    // On a Saw it does.
    p.preset = 0;
    // The record still holds shimmer 1 here, so the shimmering engine is set up first and the
    // plain one after shimmer is cleared.
    startNote (shimmering, p, 220.0f);
    p.shimmer = 0.0f;
    startNote (plain, p, 220.0f);
    const auto c = renderSamples (plain, 5000);
    const auto d = renderSamples (shimmering, 5000);
    EXPECT_NE (0, std::memcmp (c.data(), d.data(), c.size() * sizeof (float)));
}

TEST (AdditiveRender, ShimmerPhaseRunsAtPointSixHertzAndWraps)
{
    AdditiveParams p;
    p.shimmer = 0.5f;
    AdditiveEngine e;
    startNote (e, p, 220.0f);
    e.nextSample();
    // The phase is in radians: 3.7699115 is 2 pi x 0.6, the advance per second.
    EXPECT_FLOAT_EQ (e.shimmerPhase, 3.7699115f / 48000.0f);
    renderSamples (e, 48000 * 2); // past one full cycle (1 / 0.6 s)
    EXPECT_GE (e.shimmerPhase, 0.0f);
    EXPECT_LE (e.shimmerPhase, 6.2831855f);
    // After 96001 steps the phase has covered about 7.540 radians, which wraps to 1.257. The
    // tolerance is wide because the rounding of that many float additions adds up.
    EXPECT_NEAR (e.shimmerPhase, std::fmod (3.7699115 / 48000.0 * 96001.0, 6.283185307179586), 0.05);
}

TEST (AdditiveRender, ResetRestartsPhasesAndDriftButNotShimmer)
{
    AdditiveParams p;
    p.shimmer = 1.0f;
    AdditiveEngine e;
    startNote (e, p, 220.0f);
    renderSamples (e, 1000);
    const float shimmerPhase = e.shimmerPhase;
    e.reset();
    for (int k = 0; k < kN; ++k)
    {
        EXPECT_EQ (e.phases[k], 0.0f);
        EXPECT_EQ (e.driftStates[k], 0.0f);
    }
    EXPECT_EQ (e.shimmerPhase, shimmerPhase);
}

// ---------------------------------------------------------------------------------------------
// Lane kernels

namespace
{
// Oscillator state with awkward values: phases near the wrap, drift states about to wrap,
// zero and full levels, high partial frequencies.
struct KernelState
{
    // Eight floats fill 32 bytes, so this alignment lets a kernel use aligned loads and stores,
    // which fault on other addresses.
    alignas (32) float phases[kN];
    alignas (32) float drifts[kN];
    alignas (32) float ratios[kN];
    alignas (32) float levels[kN];

    // The same seed gives the same state, so a reference and a kernel can start from identical
    // copies.
    explicit KernelState (unsigned seed)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        for (int k = 0; k < kN; ++k)
        {
            // Every fifth phase is the largest float below 1, so it wraps on the first step.
            phases[k] = k % 5 == 0 ? std::nextafter (1.0f, 0.0f) : unit (rng);
            // Every third drift state sits about 0.0001 below 1. Partial 4 adds 0.0004 and so
            // wraps at once, while its neighbours do not, which tests a wrap in single lanes.
            drifts[k] = k % 3 == 0 ? std::nextafter (1.0f, 0.0f) - 0.0001f : unit (rng) * 2.0f - 1.0f;
            ratios[k] = static_cast<float> (k + 1) * (1.0f + unit (rng) * 0.3f);
            levels[k] = k % 7 == 3 ? 0.0f : unit (rng) * 2.0f;
        }
    }
};

using Kernel = float (*) (float*, float*, const float*, const float*, const float*, const float*, float,
                          float, float) noexcept;

void expectKernelMatchesScalar (Kernel kernel)
{
    // From almost standing still, over 220 Hz and 2000 Hz at 48 kHz and a value just under half
    // the sample rate, to 1.3 and 17 cycles per sample, where several whole cycles must be dropped
    // at once.
    const float normFreqs[] = { 1e-5f, 0.0045833f, 0.0416667f, 0.4999f, 1.3f, 17.0f };
    unsigned seed = 1;
    for (float x : normFreqs)
        for (float shimmer : { 0.0f, 0.0557f, -0.0312f })
        {
            KernelState ref (seed), lanes (seed);
            ++seed;
            // Both states feed back into themselves, so one differing bit would carry on. Over
            // 3000 steps the faster drift states also wrap more than once.
            for (int step = 0; step < 3000; ++step)
            {
                const float expected = scalarPartials (ref.phases, ref.drifts, ref.ratios, ref.levels,
                                                       kAdditiveShimmerWeights, kAdditiveDriftIncrements.values,
                                                       x, 0.002f, shimmer);
                const float got = kernel (lanes.phases, lanes.drifts, lanes.ratios, lanes.levels,
                                          kAdditiveShimmerWeights, kAdditiveDriftIncrements.values, x, 0.002f,
                                          shimmer);
                ASSERT_TRUE (sameBits (expected, got)) << "x " << x << " step " << step << ": " << expected
                                                       << " vs " << got;
                // Comparing the stored state as well catches an error in a partial whose level is
                // 0, which the sum cannot show.
                ASSERT_EQ (0, std::memcmp (ref.phases, lanes.phases, sizeof ref.phases)) << "step " << step;
                ASSERT_EQ (0, std::memcmp (ref.drifts, lanes.drifts, sizeof ref.drifts)) << "step " << step;
            }
        }
}
} // namespace

TEST (AdditiveKernels, FourLaneKernelMatchesThePartialByPartialForm)
{
    expectKernelMatchesScalar (&renderAdditivePartialsSse);
}

TEST (AdditiveKernels, EightLaneKernelMatchesThePartialByPartialForm)
{
    // Running eight-lane instructions on a processor without them would end the whole test
    // program, so the flag is checked before the call.
    if (! useAvxKernels)
        GTEST_SKIP() << "eight-lane kernels are off on this machine or by OX4_NO_AVX";
    expectKernelMatchesScalar (&renderAdditivePartialsAvx);
}

TEST (AdditiveKernels, DriftIsASawtoothPerPartial)
{
    KernelState s (7);
    for (int k = 0; k < kN; ++k)
        s.drifts[k] = 0.0f;
    float reference[kN] = {};
    for (int step = 0; step < 2000; ++step)
    {
        // This goes through the engine's own entry point and not a named kernel, so whichever
        // kernel is in use gets tested.
        AdditiveEngine::renderPartials (s.phases, s.drifts, s.ratios, s.levels, kAdditiveShimmerWeights,
                                        kAdditiveDriftIncrements.values, 0.01f, 0.002f, 0.0f);
        for (int k = 0; k < kN; ++k)
        {
            // The reference adds up in float in the same order as the engine, so the rounding is
            // the same and the final comparison can be exact.
            reference[k] += static_cast<float> (k + 1) * 0.0001f;
            if (reference[k] > 1.0f)
                reference[k] -= 2.0f;
            ASSERT_GE (s.drifts[k], -1.0f);
            ASSERT_LE (s.drifts[k], 1.0f);
        }
    }
    for (int k = 0; k < kN; ++k)
        EXPECT_EQ (s.drifts[k], reference[k]) << "partial " << k + 1;
    // Partial 16 steps by 0.0016 and has wrapped within 2000 samples; partial 1 has not.
    EXPECT_NEAR (s.drifts[15], -0.8f, 1e-3f);
    // 2000 steps of 0.0016 make 3.2. Two wraps take off 4 and leave -0.8; partial 1 has only
    // reached 2000 x 0.0001 = 0.2.
    EXPECT_NEAR (s.drifts[0], 0.2f, 1e-4f);
}

TEST (AdditiveKernels, TurningTheEightLaneKernelsOffChangesNoSample)
{
    if (! useAvxKernels)
        GTEST_SKIP() << "eight-lane kernels are off on this machine or by OX4_NO_AVX";
    AdditiveParams p;
    p.preset = 7;
    p.drift = 1.0f;
    p.shimmer = 1.0f;
    p.spread = 1.0f;
    p.inharmonicity = 0.5f;
    AdditiveEngine a, b;
    startNote (a, p, 523.25f, 0.3f, 0.1f);
    startNote (b, p, 523.25f, 0.3f, 0.1f);
    const auto eight = renderSamples (a, 20000);
    std::vector<float> four;
    {
        // The first engine has to be rendered before this point, while the eight-lane kernels are
        // still on; otherwise both runs would take the same path and the comparison would prove
        // nothing.
        ScopedAvxFlag off (false);
        four = renderSamples (b, 20000);
    }
    for (size_t i = 0; i < eight.size(); ++i)
        ASSERT_TRUE (sameBits (eight[i], four[i])) << "sample " << i;
}
