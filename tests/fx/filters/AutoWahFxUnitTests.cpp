#include "fx/filters/AutoWahFxUnit.h"

#include "fx/support/CatalogueValues.h"
#include "fx/support/UnitSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// k: sensitivity, mix, minimum (Hz), range (Hz), resonance, attack (ms), release (ms).
struct AutoWahRig
{
    AutoWahFxUnit unit;
    SlotValues values = defaultRealValues (FxKind::AutoWah);

    explicit AutoWahRig (double sampleRate = 48000.0)
    {
        unit.prepare (sampleRate, 256);
        apply();
    }

    void apply() { unit.setParams (values.data(), 120.0, 48000.0); }
};

StereoBuffer constant (size_t n, float left, float right)
{
    StereoBuffer b (n);
    std::fill (b.left.begin(), b.left.end(), left);
    std::fill (b.right.begin(), b.right.end(), right);
    return b;
}

TEST (AutoWah, MixOffPassesTheInputAndFreezes)
{
    AutoWahRig rig;
    rig.values[1] = 0.00005f;
    rig.apply();
    const StereoBuffer in = sine (1000, 440.0, 48000.0);
    const StereoBuffer out = runSamples (rig.unit, in);
    EXPECT_EQ (out.left, in.left);
    EXPECT_EQ (rig.unit.envelope, 0.0f);
    EXPECT_EQ (rig.unit.getMeterValue(), -1e9f);
    EXPECT_TRUE (rig.unit.canSleep());
}

TEST (AutoWah, ConstantInputSettlesTheCentreFrequency)
{
    // A constant 1: the envelope tends to 1 and the centre to min + range x min(1, 4 sens + 0.5).
    const struct
    {
        float sensitivity, minimum, range, leftLevel, centre;
    } cases[] = {
        { 0.0f, 200.0f, 2000.0f, 1.0f, 200.0f + 2000.0f * 0.5f },
        { 0.5f, 300.0f, 4000.0f, 1.0f, 4300.0f },
        { 0.0f, 200.0f, 2000.0f, 0.0f, 200.0f + 2000.0f * 0.25f }, // one channel drives it half as hard
        { 1.0f, 500.0f, 0.0f, 1.0f, 500.0f },                        // range 0: a fixed band-pass
    };
    for (const auto& c : cases)
    {
        AutoWahRig rig;
        rig.values[0] = c.sensitivity;
        rig.values[2] = c.minimum;
        rig.values[3] = c.range;
        rig.apply();
        runSamples (rig.unit, constant (48000, 1.0f, c.leftLevel));
        EXPECT_NEAR (rig.unit.getMeterValue(), c.centre, 1.0f) << c.sensitivity << " " << c.leftLevel;
    }
}

TEST (AutoWah, SilenceLetsTheCentreFallAndTheUnitSleep)
{
    AutoWahRig rig;
    runSamples (rig.unit, constant (4800, 0.5f, 0.5f));
    EXPECT_FALSE (rig.unit.canSleep());
    // Release 80 ms: from 0.5 the envelope reaches 0.001 after ln(500) x 80 ms, about 0.5 s.
    runSamples (rig.unit, StereoBuffer (23000));
    EXPECT_GT (rig.unit.getMeterValue(), 199.0f);
    EXPECT_LT (rig.unit.getMeterValue(), 210.0f);
    runSamples (rig.unit, StereoBuffer (1500));
    EXPECT_EQ (rig.unit.getMeterValue(), -1e9f);
    EXPECT_FALSE (rig.unit.canSleep());
    runSamples (rig.unit, StereoBuffer (20000));
    EXPECT_TRUE (rig.unit.canSleep());
}

TEST (AutoWah, ResonanceWaitsForTheNextRetuneAndSmallTimeChangesKeepTheFollower)
{
    AutoWahRig rig;
    runSamples (rig.unit, constant (100, 0.0f, 0.0f));
    const SvfCoefficients before = rig.unit.coefs;
    rig.values[4] = 1.0f;
    rig.values[5] += 0.001f;
    rig.apply();
    const float attackCoef = rig.unit.attackCoef;
    runSamples (rig.unit, StereoBuffer (10));
    EXPECT_EQ (rig.unit.coefs.a1, before.a1);
    EXPECT_EQ (rig.unit.attackCoef, attackCoef);
    runSamples (rig.unit, constant (480, 0.5f, 0.5f));
    EXPECT_NE (rig.unit.coefs.a1, before.a1);
}

TEST (AutoWah, CentreIsCappedBelowNyquistAtLowSampleRates)
{
    // At 16 kHz the sweep's top (2,000 + 8,000 Hz) lies above Nyquist, where the design would
    // no longer be a band-pass: the tuning stops at 0.45 of the rate and the output stays bounded.
    for (double fs : { 8000.0, 16000.0, 22050.0 })
    {
        AutoWahRig rig (fs);
        rig.values[0] = 1.0f;
        rig.values[1] = 1.0f;
        rig.values[2] = 2000.0f;
        rig.values[3] = 8000.0f;
        rig.values[4] = 1.0f;
        rig.apply();
        const StereoBuffer out = runSamples (rig.unit, sine (static_cast<size_t> (fs), 0.37 * fs, fs, 0.9f));
        EXPECT_LE (rig.unit.getMeterValue(), static_cast<float> (0.45 * fs)) << fs;
        EXPECT_GT (rig.unit.coefs.a2, 0.0f) << fs;
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_LT (std::fabs (out.left[i]), 40.0f) << fs << " Hz, sample " << i;
    }
}
} // namespace
