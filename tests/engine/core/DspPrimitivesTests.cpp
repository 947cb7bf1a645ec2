/*
 * Checks the small signal-processing building blocks: soft clipping, fast approximations of tanh,
 * sine and arctangent, a biquad's magnitude, a gated DC remover, the halfband resamplers and the
 * choice of oversampling factor. Stateless functions are compared with the C library or with
 * worked values, bit for bit where exactness is part of the contract. The stateful ones are driven
 * sample by sample, so what a test expects depends on the calls made before it.
 */
#include "engine/core/DspPrimitives.h"
#include "engine/core/Pi.h"

#include "engine/support/BitCompare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// Mean power in dB (relative to a full-scale sine) of the decimator's output for a sine of f
// cycles per high-rate sample, after the start-up transient.
double decimatedSineGainDb (double f)
{
    HalfbandDecimator d;
    double power = 0.0;
    int count = 0;
    for (int k = 0; k < 8000; ++k)
    {
        const float a = static_cast<float> (std::sin (kTwoPi * f * (2 * k)));
        const float b = static_cast<float> (std::sin (kTwoPi * f * (2 * k + 1)));
        const float y = d.process (a, b);
        if (k >= 1000)
        {
            power += static_cast<double> (y) * y;
            ++count;
        }
    }
    // A full-scale sine has a mean power of 0.5, so an unchanged sine reads 0 dB and one at a
    // thousandth of the amplitude reads -60 dB.
    return 10.0 * std::log10 (power / count / 0.5);
}
} // namespace

TEST (SoftClip, KneeConstantIsOneMinusPointNineFiveInSinglePrecision)
{
    // The subtraction is exact and so exposes the rounding of 0.95f: the result lies three float
    // steps above 0.05f, whose bits are 0x3D4CCCCD. The two are not interchangeable.
    EXPECT_EQ (bitsOf (1.0f - 0.95f), 0x3D4CCCD0u);
}

TEST (SoftClip, WorkedValues)
{
    struct Case { float in, out; };
    const Case cases[] = {
        { 0.95f, 0.95f }, { -0.95f, -0.95f }, { 10.0f, 1.0f }, { -10.0f, -1.0f },
        { 1.0e6f, 1.0f }, { -1.0e6f, -1.0f }, { INFINITY, 1.0f }, { -INFINITY, -1.0f },
    };
    for (const auto& c : cases)
        EXPECT_EQ (softClip (c.in), c.out) << "input " << c.in;
}

TEST (SoftClip, InputsUpToTheKneePassBitExactly)
{
    // Bits are compared because 0.0f == -0.0f would hide a lost sign; 0.94999993f is the float
    // just below the knee.
    const float inputs[] = { 0.0f, -0.0f, 1.0e-30f, 0.3f, -0.5f, 0.94999993f, 0.95f, -0.95f };
    for (float x : inputs)
        EXPECT_EQ (bitsOf (softClip (x)), bitsOf (x)) << "input " << x;
}

TEST (SoftClip, AboveTheKneeIsMonotonicBoundedAndContinuous)
{
    float previous = softClip (0.95f);
    for (float x = 0.9500001f; x < 4.0f; x += 0.001f)
    {
        const float y = softClip (x);
        EXPECT_GE (y, previous) << x;
        EXPECT_LE (y, 1.0f) << x;
        EXPECT_EQ (softClip (-x), -y) << x;
        previous = y;
    }
    // Slope 1 at the knee: just above it the output follows the input.
    EXPECT_NEAR (softClip (0.951f), 0.951f, 1.0e-4f);
}

TEST (FastTanh, SaturatesToTheSameValueBeyondTheClamp)
{
    for (float x : { 4.97f, 5.0f, 20.0f, 1.0e30f, INFINITY })
    {
        EXPECT_EQ (fastTanh (x), 0.9999994f) << x;
        EXPECT_EQ (fastTanh (-x), -0.9999994f) << x;
    }
    for (float x : { 3.6f, 3.7f, 100.0f, INFINITY })
    {
        EXPECT_EQ (fastTanhShort (x), 0.9997663f) << x;
        EXPECT_EQ (fastTanhShort (-x), -0.9997663f) << x;
    }
}

TEST (FastTanh, FollowsTanhAndNeverLeavesUnitRange)
{
    struct Variant { float (*fn) (float); double tolerance; };
    // Much of each tolerance is used up where the clamp begins: tanh (3.6) is 0.99851 while the
    // short form already gives 0.99977, 0.00126 too much; at 4.97 the longer form is 0.000096 too
    // high.
    const Variant variants[] = { { fastTanh, 1.0e-4 }, { fastTanhShort, 1.5e-3 } };
    for (const auto& v : variants)
    {
        for (int i = -6000; i <= 6000; ++i)
        {
            const float x = static_cast<float> (i) * 0.001f;
            const float y = v.fn (x);
            EXPECT_LE (std::fabs (y), 1.0f) << x;
            EXPECT_NEAR (y, std::tanh (static_cast<double> (x)), v.tolerance) << x;
            EXPECT_EQ (v.fn (-x), -y) << x;
        }
        EXPECT_EQ (v.fn (0.0f), 0.0f);
    }
}

TEST (Sine, DoublePrecisionMatchesLibrarySine)
{
    // The argument counts cycles, not radians: 0.25 is a quarter turn and gives 1, 1/12 is 30
    // degrees and gives 0.5.
    struct Case { double x, expected; };
    const Case cases[] = {
        { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.5, 0.0 }, { 0.75, -1.0 }, { -0.25, -1.0 },
        { 1.0 / 12.0, 0.5 }, { 0.125, 0.70710678118654752 }, { 1.0e-9, 6.283185307179586e-9 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (sin2Pi (c.x), c.expected, 2.0e-16) << c.x;
    for (int i = -20000; i <= 20000; ++i)
    {
        const double x = i * 1.37e-4;
        // The bound is wider than in the table because the reference rounds too: 2 pi x reaches
        // about 17.2, where doubles are 3.6e-15 apart.
        EXPECT_NEAR (sin2Pi (x), std::sin (kTwoPi * x), 4.0e-15) << x;
    }
}

TEST (Sine, SinglePrecisionMatchesLibrarySine)
{
    for (int i = -20000; i <= 20000; ++i)
    {
        const float x = static_cast<float> (i) * 1.37e-4f;
        EXPECT_NEAR (fastSin2Pi (x), std::sin (kTwoPi * static_cast<double> (x)), 3.0e-7) << x;
    }
    EXPECT_EQ (fastSin2Pi (0.0f), 0.0f);
}

TEST (Sine, WholeCyclesDoNotChangeTheValue)
{
    // Phases in 1/32 cycles and shifts that keep x + n exact in single precision too.
    const double phases[] = { 0.0, 0.125, 0.3125, 0.5, 0.71875, 0.96875, -0.40625 };
    // Just above 131072 = 2^17 floats are 1/64 apart, so phases in 1/32 steps are added without
    // rounding and equality can be demanded. The far shifts below do round 0.1: next to -2^48
    // doubles are 1/32 apart and it becomes 0.09375, so the phase to compare with is (0.1 + n) -
    // n.
    const double shifts[] = { 1.0, -1.0, 7.0, 1024.0, -65536.0, 131072.0 };
    for (double p : phases)
        for (double n : shifts)
        {
            EXPECT_EQ (sin2Pi (p + n), sin2Pi (p)) << p << " + " << n;
            EXPECT_EQ (fastSin2Pi (static_cast<float> (p + n)), fastSin2Pi (static_cast<float> (p))) << p << " + " << n;
        }
    // Double precision keeps whole cycles exact much further out.
    for (double n : { 1099511627776.0, -281474976710656.0 })
        EXPECT_EQ (sin2Pi (0.1 + n), sin2Pi ((0.1 + n) - n)) << n;
}

TEST (FastAtan, MatchesLibraryArctangentAcrossItsBranches)
{
    for (int i = -30000; i <= 30000; ++i)
    {
        const float x = static_cast<float> (i) * 0.001f;
        EXPECT_NEAR (fastAtan (x), std::atan (static_cast<double> (x)), 3.0e-7) << x;
    }
    // Either side of the range-reduction thresholds.
    for (float x : { 0.41421354f, 0.41421357f, 0.4142136f, 2.4142134f, 2.4142137f, 2.414214f })
        EXPECT_NEAR (fastAtan (x), std::atan (static_cast<double> (x)), 3.0e-7) << x;
}

TEST (FastAtan, LimitsAndSigns)
{
    EXPECT_FLOAT_EQ (fastAtan (INFINITY), 1.5707964f);
    EXPECT_FLOAT_EQ (fastAtan (-INFINITY), -1.5707964f);
    EXPECT_EQ (fastAtan (0.0f), 0.0f);
    EXPECT_TRUE (std::signbit (fastAtan (-0.0f)));
    for (float x : { 0.2f, 1.0f, 3.0f, 1000.0f })
        EXPECT_EQ (fastAtan (-x), -fastAtan (x)) << x;
}

TEST (BiquadMagnitude, KnownResponses)
{
    // w is in radians per sample. At w = pi one sample of delay is a factor of -1, so the
    // denominator { 1, -0.5, 0 } becomes 1 + 0.5 and the gain 1 / 1.5. The last row has a[0] = 2:
    // a function that took a[0] as 1 would fail it.
    struct Case { double w; double b[3]; double a[3]; double expected; };
    const double pi = kTwoPi / 2.0;
    const Case cases[] = {
        { 0.7, { 1, 0, 0 }, { 1, 0, 0 }, 1.0 },
        { 1.3, { 0, 0, 1 }, { 1, 0, 0 }, 1.0 },                          // pure delay
        { 0.0, { 1, 1, 0 }, { 1, 0, 0 }, 2.0 },                          // two-point sum at DC
        { pi / 2, { 1, 1, 0 }, { 1, 0, 0 }, std::sqrt (2.0) },
        { 1.0, { 1, 1, 0 }, { 1, 0, 0 }, 2.0 * std::cos (0.5) },
        { 0.0, { 1, 0, 0 }, { 1, -0.5, 0 }, 2.0 },                       // one-pole low-pass gain at DC
        { pi, { 1, 0, 0 }, { 1, -0.5, 0 }, 1.0 / 1.5 },
        { 0.4, { 2, -1, 0.5 }, { 2, -1, 0.5 }, 1.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (biquadMagnitude (c.w, c.b, c.a), c.expected, 1.0e-12) << "w " << c.w;
}

TEST (BiquadMagnitude, ZeroDenominatorGivesZeroInsteadOfDividing)
{
    const double b[3] = { 1, 0, 0 };
    // At w = 0 the terms 1 and -1 cancel, so the denominator vanishes there; the other set
    // vanishes at any frequency.
    const double integrator[3] = { 1, -1, 0 };
    const double none[3] = { 0, 0, 0 };
    EXPECT_EQ (biquadMagnitude (0.0, b, integrator), 0.0);
    EXPECT_EQ (biquadMagnitude (0.9, b, none), 0.0);
}

TEST (GatedDcBlocker, GateOffWithNoEstimateIsAnExactBypass)
{
    GatedDcBlocker blocker;
    // A weight and a hold count are pending, yet with no estimate and the gate off nothing may
    // move: the hold count is not even counted down.
    blocker.weight = 0.37f;
    blocker.holdSamples = 12;
    const GatedDcBlocker before = blocker;
    for (float x : { 0.25f, -1.0f, 3.0e-20f, 7.5f })
    {
        EXPECT_EQ (bitsOf (blocker.process (x, false, 0.01f)), bitsOf (x));
        EXPECT_EQ (std::memcmp (&blocker, &before, sizeof blocker), 0);
    }
}

TEST (GatedDcBlocker, GateOnRemovesDcThenHoldsFadesAndBypasses)
{
    const float c = 0.01f;
    GatedDcBlocker blocker;
    float y = 0.0f;
    for (int i = 0; i < 4000; ++i)
        y = blocker.process (1.0f, true, c);
    EXPECT_NEAR (y, 0.0f, 1.0e-5f);
    EXPECT_EQ (blocker.weight, 1.0f);
    // The hold time is 8 / c samples, here 800, and it is still full after 4000 gated samples: it
    // runs down only once the gate drops.
    EXPECT_EQ (blocker.holdSamples, static_cast<int32_t> (8.0f / c));

    // Full strength for the hold time after the gate drops.
    const int hold = blocker.holdSamples;
    for (int i = 0; i < hold; ++i)
        blocker.process (1.0f, false, c);
    EXPECT_EQ (blocker.weight, 1.0f);
    EXPECT_EQ (blocker.holdSamples, 0);

    // Then a fade over 1 / (2.25 c) samples, after which the estimate is dropped.
    const int fade = static_cast<int> (std::ceil (1.0f / (2.25f * c)));
    // The weight falls by 2.25 c = 0.0225 per sample, so the fade takes 44.4 samples, rounded up
    // to 45. After 44 calls about 0.01 is left; the 45th brings it to exactly 0 and clears the
    // estimate, which restores the exact bypass.
    for (int i = 0; i < fade - 1; ++i)
        blocker.process (1.0f, false, c);
    EXPECT_GT (blocker.weight, 0.0f);
    blocker.process (1.0f, false, c);
    EXPECT_EQ (blocker.weight, 0.0f);
    EXPECT_EQ (blocker.dcEstimate, 0.0f);
    EXPECT_EQ (blocker.process (1.0f, false, c), 1.0f);
}

TEST (GatedDcBlocker, ReEngagesGraduallyAfterAFadeOut)
{
    GatedDcBlocker blocker;
    blocker.weight = 0.0f;
    const float c = 0.02f;
    blocker.process (1.0f, true, c);
    // The weight climbs by the same step as it fades: 0.045 after one sample, so full strength
    // takes about 23.
    EXPECT_FLOAT_EQ (blocker.weight, 2.25f * c);
}

TEST (GatedDcBlocker, TinyCoefficientDoesNotOverflowTheHoldCounter)
{
    // 8 / 1e-9 is 8e9, more than an int32_t holds, and converting such a float to an integer is
    // undefined. Zero and negative coefficients must end at the maximum too.
    for (float c : { 1.0e-9f, 1.0e-12f, 0.0f, -1.0f })
    {
        GatedDcBlocker blocker;
        blocker.process (0.5f, true, c);
        EXPECT_EQ (blocker.holdSamples, INT32_MAX) << c;
    }
    GatedDcBlocker blocker;
    blocker.process (0.5f, true, 0.0009f);
    EXPECT_EQ (blocker.holdSamples, static_cast<int32_t> (8.0f / 0.0009f));
}

TEST (GatedDcBlocker, CoefficientIsASevenHertzOnePole)
{
    EXPECT_NEAR (dcBlockerCoef (48000.0), 1.0 - std::exp (-kTwoPi * 7.0 / 48000.0), 1.0e-9);
    EXPECT_NEAR (dcBlockerCoef (44100.0), 1.0 - std::exp (-kTwoPi * 7.0 / 44100.0), 1.0e-9);
    EXPECT_TRUE (std::isfinite (dcBlockerCoef (0.0)));
}

TEST (HalfbandDecimator, PrimedConstantPassesFromTheFirstOutput)
{
    for (float v : { 1.0f, -0.3f, 7.25f })
    {
        HalfbandDecimator d;
        // Priming sets the history as if v had been arriving all along; without it the first
        // outputs would show a start-up transient.
        d.prime (v);
        for (int i = 0; i < 64; ++i)
            ASSERT_NEAR (d.process (v, v), v, std::fabs (v) * 2.0e-6f) << "sample " << i;
    }
}

TEST (HalfbandDecimator, PassesTheLowBandAndRejectsWhatWouldAlias)
{
    // Frequencies in cycles per high-rate sample; 0.25 is the output's Nyquist frequency.
    for (double f : { 0.01, 0.05, 0.1, 0.2 })
        EXPECT_NEAR (decimatedSineGainDb (f), 0.0, 0.05) << f;
    // The output rate is 0.5 in these units, so 0.3 would come out as 0.5 - 0.3 = 0.2, inside the
    // band that has to pass.
    for (double f : { 0.3, 0.35, 0.4, 0.45, 0.49 })
        EXPECT_LT (decimatedSineGainDb (f), -60.0) << f;
}

TEST (HalfbandDecimator, ClearZeroesEveryState)
{
    HalfbandDecimator d;
    d.prime (3.0f);
    d.process (1.0f, 2.0f);
    d.clear();
    const HalfbandDecimator zero;
    EXPECT_EQ (std::memcmp (&d, &zero, sizeof d), 0);
}

TEST (HalfbandUpsampler, PrimedConstantGivesTheConstantTwice)
{
    float state[4];
    primeHalfbandUpsampler (state, -0.8f);
    for (int i = 0; i < 16; ++i)
    {
        float a, b;
        halfbandUpsample (state, -0.8f, a, b);
        ASSERT_NEAR (a, -0.8f, 2.0e-6f);
        ASSERT_NEAR (b, -0.8f, 2.0e-6f);
    }
}

TEST (HalfbandUpsampler, RoundTripThroughTheDecimatorKeepsALowSine)
{
    float state[4] = {};
    HalfbandDecimator d;
    const double f = 0.02; // cycles per base-rate sample
    double inPower = 0.0, outPower = 0.0;
    for (int k = 0; k < 4000; ++k)
    {
        const float x = static_cast<float> (std::sin (kTwoPi * f * k));
        float a, b;
        halfbandUpsample (state, x, a, b);
        const float y = d.process (a, b);
        ASSERT_TRUE (std::isfinite (y));
        // The skipped 500 samples are ten periods of the sine and the other 3500 are 70, so both
        // sums cover whole periods and the filters' delay does not disturb the ratio.
        if (k >= 500)
        {
            inPower += static_cast<double> (x) * x;
            outPower += static_cast<double> (y) * y;
        }
    }
    EXPECT_NEAR (10.0 * std::log10 (outPower / inPower), 0.0, 0.01);
}

TEST (OversamplingFactor, RequestAndSampleRateTable)
{
    // The rows fit one rule: the largest of 1, 2 and 4 that is not above the request and keeps
    // factor times rate within 192001 Hz, else 1. 4 x 48000.25 = 192001 still passes; 4 x 48000.3
    // = 192001.2 does not and drops to 2.
    struct Case { int32_t requested; double rate; int32_t expected; };
    const Case cases[] = {
        { 4, 48000.0, 4 }, { 4, 44100.0, 4 }, { 4, 48000.25, 4 }, { 4, 48000.3, 2 },
        { 4, 88200.0, 2 }, { 4, 96000.0, 2 }, { 4, 176400.0, 1 }, { 4, 192000.0, 1 },
        { 2, 48000.0, 2 }, { 2, 96000.0, 2 }, { 2, 96001.0, 1 }, { 2, 192000.0, 1 },
        { 3, 48000.0, 2 }, { 8, 48000.0, 4 }, { 1, 48000.0, 1 }, { 1, 1.0e9, 1 },
        { 0, 48000.0, 1 }, { -5, 48000.0, 1 }, { 4, 1.0e9, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (oversamplingFactor (c.requested, c.rate), c.expected) << c.requested << " at " << c.rate;
}
