/*
 * Exercises the per-voice drive: the folder, the shaping curves, and the object that blends shaped
 * with dry signal, tilts the tone and can run the nonlinear part at two or four times the sample
 * rate. A voice is prepared first, then given its settings, then fed one sample at a time. Several
 * tests follow the latch that processing sets on entering the oversampled path: it decides whether
 * zero settings mean an exact bypass or a continued run through the resamplers.
 */
#include "engine/filters/DriveStage.h"
#include "engine/core/Pi.h"

#include "engine/support/BitCompare.h"
#include "engine/support/SpectrumAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// A ramp length of 0 puts the amount, blend and gains at their targets at once, so the first
// processed sample already has them. The default tone of 0.5 is flat.
VoiceDrive preparedDrive (int32_t type, int32_t factor, float amount, float tone = 0.5f)
{
    VoiceDrive d;
    d.prepare (48000.0);
    d.type = type;
    d.tone = tone;
    d.setOversampling (factor);
    d.setAmount (amount, 0);
    return d;
}

// Power of everything that is not a harmonic of a sine on an exact DFT bin, relative to the
// harmonics, in dB. With the bin coprime to the length, aliased harmonics land between them.
double inharmonicPowerDb (int32_t type, int32_t factor)
{
    // 1601 is odd and 16384 a power of two, so they share no factor. Harmonics one to five fall on
    // multiples of 1601; the sixth, at 9606, folds to 16384 - 9606 = 6778, which is no multiple
    // and counts as aliasing. The first n samples only let the filters settle.
    const int n = 16384, bin = 1601;
    VoiceDrive d = preparedDrive (type, factor, 1.0f);
    std::vector<float> settled (n);
    for (int i = 0; i < 2 * n; ++i)
    {
        const float x = 0.8f * static_cast<float> (std::sin (2.0 * kPi * bin * static_cast<double> (i) / n));
        const float y = d.process (x, 0.0f, 0);
        if (i >= n)
            settled[static_cast<size_t> (i - n)] = y;
    }
    const std::vector<double> power = spectrum::powerSpectrum (settled.data(), n);
    double harmonic = 0.0, other = 0.0;
    // Starting at bin 3 keeps DC out, which 0 % bin == 0 would count as a harmonic; the asymmetric
    // Tube curve does produce DC.
    for (int b = 3; b < n / 2; ++b)
        (b % bin == 0 ? harmonic : other) += power[static_cast<size_t> (b)];
    return 10.0 * std::log10 (other / harmonic);
}
} // namespace

TEST (Foldback, ReflectionsTable)
{
    // In these rows a reflection turns a magnitude m above the threshold t into |2t - m| and keeps
    // the sign: 3.5 becomes 1.5, then 0.5, and stays there because it is inside the threshold. A
    // count of 0 leaves the input alone.
    struct Case { float x, threshold; int32_t count; float expected; };
    const Case cases[] = {
        { 1.5f, 1.0f, 1, 0.5f }, { 3.5f, 1.0f, 1, 1.5f }, { 3.5f, 1.0f, 2, 0.5f }, { 3.5f, 1.0f, 3, 0.5f },
        { -1.5f, 1.0f, 1, -0.5f }, { -3.5f, 1.0f, 3, -0.5f }, { 0.7f, 1.0f, 3, 0.7f }, { 1.0f, 1.0f, 1, 1.0f },
        { 0.9f, 0.5f, 1, 0.1f }, { 2.0f, 1.0f, 0, 2.0f }, { 2.5f, 1.0f, 1, 0.5f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (foldback (c.x, c.threshold, c.count), c.expected) << c.x << " / " << c.threshold << " x" << c.count;
}

TEST (DriveCurves, WorkedValues)
{
    for (auto shape : { driveShape, driveShapeFast })
    {
        EXPECT_EQ (shape (DriveTube, 0.0f), 0.0f);
        EXPECT_EQ (shape (DriveTape, 0.0f), 0.0f);
        EXPECT_EQ (shape (DriveTransistor, 0.0f), 0.0f);
        EXPECT_EQ (shape (DriveFuzz, 0.0f), 0.0f);
        EXPECT_NEAR (shape (DriveFuzz, 1000.0f), 1.0f, 1.0e-3f);
        EXPECT_NEAR (shape (DriveFuzz, -1000.0f), -1.0f, 1.0e-3f);
        EXPECT_NEAR (shape (DriveTransistor, 1.0f), 1.0f / std::sqrt (2.0f), 1.0e-7f);
        EXPECT_NEAR (shape (DriveTape, 0.5f), std::tanh (0.5f), 1.0e-4f);
        // Tube is tanh shifted by 0.3, with tanh (0.3) taken off so that 0 stays 0: 0.6640 -
        // 0.2913 = 0.3727 here, against -0.4887 for an input of -0.5.
        EXPECT_NEAR (shape (DriveTube, 0.5f), std::tanh (0.8f) - std::tanh (0.3f), 1.0e-4f);
        // Types outside the list are Tape.
        EXPECT_EQ (shape (7, 0.4f), shape (DriveTape, 0.4f));
        EXPECT_EQ (shape (-1, 0.4f), shape (DriveTape, 0.4f));
        // Tube is asymmetric, the others are odd.
        EXPECT_NE (shape (DriveTube, 0.5f), -shape (DriveTube, -0.5f));
        for (int32_t t : { DriveTape, DriveTransistor, DriveFuzz })
            EXPECT_EQ (shape (t, 0.5f), -shape (t, -0.5f)) << t;
    }
    EXPECT_FLOAT_EQ (driveShape (DriveTape, 0.5f), std::tanh (0.5f));
    EXPECT_EQ (driveShapeFast (DriveTape, 0.5f), fastTanh (0.5f));
    EXPECT_EQ (driveShapeFast (DriveTube, 0.5f), fastTanh (0.8f) - fastTanh (0.3f));
}

TEST (VoiceDrive, AmountSetsBlendAndGains)
{
    struct Case { float amount; float wet; double inDb; double outDb; };
    // The amount is limited to 0..1. Input gain is 24 dB times the amount, output gain -9 dB times
    // it, and the blend is ten times the amount up to 1. For 0.05 that is 1.2 dB, -0.45 dB and
    // half wet.
    const Case cases[] = {
        { 0.0f, 0.0f, 0.0, 0.0 }, { 0.05f, 0.5f, 1.2, -0.45 }, { 0.1f, 1.0f, 2.4, -0.9 },
        { 0.5f, 1.0f, 12.0, -4.5 }, { 1.0f, 1.0f, 24.0, -9.0 }, { 3.0f, 1.0f, 24.0, -9.0 }, { -1.0f, 0.0f, 0.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        VoiceDrive d = preparedDrive (DriveTape, 1, 0.3f);
        d.setAmount (c.amount, 0);
        EXPECT_NEAR (d.wet, c.wet, 1.0e-6f) << c.amount;
        // powf may differ in its last bits between C libraries.
        EXPECT_NEAR (d.inputGain, std::pow (10.0, c.inDb / 20.0), 1.0e-5) << c.amount;
        EXPECT_NEAR (d.outputGain, std::pow (10.0, c.outDb / 20.0), 1.0e-6) << c.amount;
        EXPECT_EQ (d.rampRemaining, 0);
    }
    VoiceDrive d = preparedDrive (DriveTape, 1, 1.0f);
    EXPECT_NEAR (d.inputGain, 15.848932f, 1.0e-4f);
    EXPECT_NEAR (d.outputGain, 0.35481339f, 1.0e-6f);
}

TEST (VoiceDrive, RampReachesItsTargetExactlyAfterItsLength)
{
    VoiceDrive d = preparedDrive (DriveTape, 1, 0.0f);
    d.setAmount (0.73f, 64);
    EXPECT_EQ (d.rampRemaining, 64);
    EXPECT_EQ (d.amount, 0.0f);
    float previous = d.amount;
    for (int i = 0; i < 63; ++i)
    {
        d.stepRamp();
        EXPECT_GT (d.amount, previous);
        previous = d.amount;
    }
    // After 63 of 64 steps the ramp must still be short of its end, and the last one must land on
    // the target itself: a sum of 64 rounded steps could miss 0.73f by a few bits.
    EXPECT_NE (d.amount, 0.73f);
    d.stepRamp();
    EXPECT_EQ (d.amount, 0.73f);
    EXPECT_EQ (d.wet, 1.0f);
    EXPECT_EQ (d.inputGain, d.targetInputGain);
    EXPECT_EQ (d.outputGain, d.targetOutputGain);
    EXPECT_EQ (d.rampRemaining, 0);
    d.stepRamp();
    EXPECT_EQ (d.amount, 0.73f);
}

TEST (VoiceDrive, SameAmountWithoutARampChangesNothing)
{
    VoiceDrive d = preparedDrive (DriveTape, 1, 0.4f);
    d.setAmount (0.4f, 32);
    EXPECT_EQ (d.rampRemaining, 0);
    // During a ramp the same value restarts the approach toward it.
    d.setAmount (0.8f, 32);
    d.stepRamp();
    // 31 steps are left at this point; the call replaces them with 16 although the target is the
    // same.
    d.setAmount (0.8f, 16);
    EXPECT_EQ (d.rampRemaining, 16);
}

TEST (VoiceDrive, ZeroAmountFlatToneAtOneTimesIsAnExactBypass)
{
    // Zero amount, flat tone and a folder count of 0 skip the tone filter as well, which is why
    // its state stays 0 below. The folded case gives the same 0.5 as foldback (1.5f, 1.0f, 1).
    VoiceDrive d = preparedDrive (DriveTube, 1, 0.0f);
    for (float x : { 0.0f, 0.25f, -0.9f, 3.0f, 1.0e-20f })
        EXPECT_EQ (bitsOf (d.process (x, 0.0f, 0)), bitsOf (x)) << x;
    EXPECT_EQ (d.toneState, 0.0f);
    // With the folder on only the folder acts.
    EXPECT_FLOAT_EQ (d.process (1.5f, 1.0f, 1), 0.5f);
}

TEST (VoiceDrive, DirectPathBlendsHalfWetAtAmountFivePercent)
{
    VoiceDrive d = preparedDrive (DriveTape, 1, 0.05f);
    d.toneCoef = 1.0f; // tone filter passes y to its low band; tone 0.5 keeps the sum
    const float x = 0.4f;
    // With gains of 1.1482 and 0.9495 the wet part is tanh (0.4593) * 0.9495 = 0.4078, and half of
    // it plus half of 0.4 gives about 0.4039.
    const float wetPart = std::tanh (x * d.inputGain) * d.outputGain;
    EXPECT_NEAR (d.process (x, 0.0f, 0), 0.5f * wetPart + 0.5f * x, 1.0e-6f);
}

TEST (VoiceDrive, ToneTiltsAroundTheSplit)
{
    // A steady input lives in the low band once the tone filter has settled.
    struct Case { float tone; float lowGain; };
    const Case cases[] = { { 0.5f, 1.0f }, { 0.0f, 1.75f }, { 1.0f, 0.25f } };
    for (const auto& c : cases)
    {
        VoiceDrive d = preparedDrive (DriveTape, 1, 0.0f, c.tone);
        float y = 0.0f;
        for (int i = 0; i < 4000; ++i)
            y = d.process (0.1f, 0.0f, 0);
        EXPECT_NEAR (y, 0.1f * c.lowGain, 1.0e-5f) << c.tone;
    }
}

TEST (VoiceDrive, OversamplingReducesAliasing)
{
    for (int32_t type : { DriveTape, DriveTube, DriveTransistor, DriveFuzz })
    {
        const double x1 = inharmonicPowerDb (type, 1);
        const double x2 = inharmonicPowerDb (type, 2);
        const double x4 = inharmonicPowerDb (type, 4);
        // A lower figure means less aliasing; each doubling of the rate has to gain more than 8
        // dB, whichever curve is used.
        EXPECT_LT (x2, x1 - 8.0) << "type " << type;
        EXPECT_LT (x4, x2 - 8.0) << "type " << type;
    }
}

TEST (VoiceDrive, OversampledPathStartsPrimedAtTheSignalLevel)
{
    // A steady input comes out steady from the first sample at every factor.
    for (int32_t factor : { 2, 4 })
    {
        // An amount of 0.5 is fully wet, so the dry signal has no part in the expected level.
        VoiceDrive d = preparedDrive (DriveTransistor, factor, 0.5f);
        const float expected = driveShapeFast (DriveTransistor, 0.3f * d.inputGain) * d.outputGain;
        d.toneState = expected; // tone filter settled
        for (int i = 0; i < 32; ++i)
            ASSERT_NEAR (d.process (0.3f, 0.0f, 0), expected, 2.0e-6f) << "factor " << factor << " sample " << i;
        EXPECT_TRUE (d.resampler.primed);
        EXPECT_EQ (d.resampler.primed4x, factor == 4);
    }
}

TEST (VoiceDrive, FactorChangesKeepOrReprimeTheResamplers)
{
    VoiceDrive d = preparedDrive (DriveTape, 2, 0.6f);
    d.process (0.2f, 0.0f, 0);
    ASSERT_TRUE (d.oversampledActive);
    ASSERT_TRUE (d.resampler.primed);

    d.setOversampling (4); // 2x -> 4x: the 2x stage continues, the 4x stage primes
    EXPECT_TRUE (d.oversampledActive);
    EXPECT_TRUE (d.resampler.primed);
    EXPECT_FALSE (d.resampler.primed4x);
    d.process (0.2f, 0.0f, 0);
    EXPECT_TRUE (d.resampler.primed4x);

    d.setOversampling (2); // 4x -> 2x
    EXPECT_TRUE (d.oversampledActive);
    EXPECT_TRUE (d.resampler.primed);
    // Once a sample has run at 2x the 4x flag is down, so a later return to 4x primes that stage
    // again instead of going on with an old history.
    d.process (0.2f, 0.0f, 0);
    EXPECT_FALSE (d.resampler.primed4x);

    d.setOversampling (1); // leaving the oversampled rates drops the latch
    EXPECT_FALSE (d.oversampledActive);
    EXPECT_FALSE (d.resampler.primed);
    // Choosing 2x does not enter the path by itself; that waits for a processed sample with drive
    // or folding to do.
    d.setOversampling (2);
    EXPECT_FALSE (d.oversampledActive);
    EXPECT_FALSE (d.resampler.primed);

    // The quality factor maps onto the drive's three rates.
    struct Case { int32_t in, out; };
    for (const Case c : { Case { 0, 1 }, Case { 1, 1 }, Case { 2, 2 }, Case { 3, 2 }, Case { 4, 4 }, Case { 8, 4 } })
    {
        d.setOversampling (c.in);
        EXPECT_EQ (d.oversampling, c.out) << c.in;
    }
}

TEST (VoiceDrive, FactorChangesMidNoteStayFiniteAndContinuous)
{
    for (int32_t type : { DriveTape, DriveTube, DriveTransistor, DriveFuzz })
    {
        VoiceDrive d = preparedDrive (type, 2, 0.7f, 0.8f);
        // The list goes through all six possible changes between factors 1, 2 and 4; its first
        // entry only repeats the starting factor.
        const int32_t schedule[] = { 2, 4, 1, 4, 2, 1, 2 };
        float previous = 0.0f;
        float steadyStep = 0.0f, switchStep = 0.0f;
        int sample = 0;
        for (int32_t factor : schedule)
        {
            d.setOversampling (factor);
            for (int i = 0; i < 2400; ++i, ++sample)
            {
                // Every switch falls on a peak of the input (5.5 cycles apart), where the few
                // samples of resampler delay that appear or disappear change little.
                const float x = 0.5f * static_cast<float> (std::cos (2.0 * kPi * 110.0 * sample / 48000.0));
                const float y = d.process (x, 0.0f, 0);
                ASSERT_TRUE (std::isfinite (y)) << "type " << type << " sample " << sample;
                const float step = std::fabs (y - previous);
                // The first 200 samples are left out as start-up. After that the largest step
                // within eight samples of a switch is kept apart from the largest step elsewhere,
                // so the waveform itself sets the limit for a jump.
                if (sample > 200)
                    (i < 8 ? switchStep : steadyStep) = std::max (i < 8 ? switchStep : steadyStep, step);
                previous = y;
            }
        }
        // Restarted resamplers begin at the signal's level: no jump beyond the waveform's own.
        EXPECT_LT (switchStep, steadyStep) << "type " << type;
    }
}

TEST (VoiceDrive, StaysInTheOversampledPathAfterTheAmountReturnsToZero)
{
    VoiceDrive d = preparedDrive (DriveTape, 2, 0.5f);
    d.process (0.1f, 0.0f, 0);
    d.setAmount (0.0f, 0);
    ASSERT_EQ (d.wet, 0.0f);

    // A signal at the base rate's Nyquist frequency is band-limited by the resamplers instead of
    // passing unchanged.
    float peak = 0.0f;
    for (int i = 0; i < 512; ++i)
    {
        // Alternating signs make a tone at half the sample rate. With wet at 0 a bypass would show
        // a peak of 0.5, so a peak below 0.4 shows that the resamplers are still running.
        const float x = (i & 1) ? -0.5f : 0.5f;
        const float y = d.process (x, 0.0f, 0);
        if (i > 64)
            peak = std::max (peak, std::fabs (y));
    }
    EXPECT_TRUE (d.oversampledActive);
    EXPECT_LT (peak, 0.4f);

    // At 1x the same settings are an exact bypass.
    VoiceDrive direct = preparedDrive (DriveTape, 1, 0.0f);
    EXPECT_EQ (direct.process (0.5f, 0.0f, 0), 0.5f);
}

TEST (VoiceDrive, FolderAloneEngagesTheOversampledPath)
{
    VoiceDrive d = preparedDrive (DriveTape, 4, 0.0f);
    // The amount is 0, so only the folder count of 1 can set the latch; the idle voice, with a
    // count of 0, returns its input exactly even at factor 4.
    d.process (0.9f, 0.5f, 1);
    EXPECT_TRUE (d.oversampledActive);
    VoiceDrive idle = preparedDrive (DriveTape, 4, 0.0f);
    EXPECT_EQ (idle.process (0.9f, 0.0f, 0), 0.9f);
    EXPECT_FALSE (idle.oversampledActive);
}

TEST (VoiceDrive, ClearAndPrepareDropHistories)
{
    VoiceDrive d = preparedDrive (DriveFuzz, 4, 1.0f, 0.2f);
    for (int i = 0; i < 100; ++i)
        d.process (0.3f * static_cast<float> (i % 7) - 0.9f, 0.0f, 0);
    d.clear();
    const VoiceDrive fresh;
    EXPECT_EQ (d.toneState, 0.0f);
    EXPECT_EQ (std::memcmp (d.resampler.upsampler, fresh.resampler.upsampler, sizeof d.resampler.upsampler), 0);
    EXPECT_EQ (std::memcmp (&d.resampler.decimator, &fresh.resampler.decimator, sizeof d.resampler.decimator), 0);
    EXPECT_EQ (std::memcmp (d.resampler.upsampler4x, fresh.resampler.upsampler4x, sizeof d.resampler.upsampler4x), 0);
    EXPECT_EQ (std::memcmp (d.resampler.decimator4x, fresh.resampler.decimator4x, sizeof d.resampler.decimator4x), 0);
    EXPECT_FALSE (d.resampler.primed);
    EXPECT_FALSE (d.resampler.primed4x);
    // clear() wipes signal history only: the latch and the amount survive, so a cleared voice goes
    // on in the oversampled path. prepare() releases the latch too.
    EXPECT_TRUE (d.oversampledActive);
    EXPECT_EQ (d.amount, 1.0f);

    d.prepare (96000.0);
    EXPECT_FALSE (d.oversampledActive);
    EXPECT_NEAR (d.toneCoef, 1.0 - std::exp (-2.0 * kPi * 700.0 / 96000.0), 1.0e-7);
}
