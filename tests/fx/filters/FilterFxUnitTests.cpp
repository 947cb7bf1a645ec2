/*
 * Runs a filter unit on sines and silence and checks its gain per type, its LFO sweep and the
 * limits on it, when it redesigns its coefficients, and when its meter reports. Each test edits
 * real parameter values in a rig, and these reach the unit only through apply(). Results are read
 * from the output samples or straight from the unit's own fields, so a test sees the tuning as
 * well as the sound.
 */
#include "fx/filters/FilterFxUnit.h"

#include "fx/support/CatalogueValues.h"
#include "fx/support/UnitSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// k: type, mix, cutoff (Hz), resonance, LFO rate (Hz), LFO depth.
struct FilterRig
{
    FilterFxUnit unit;
    SlotValues values = defaultRealValues (FxKind::Filter);

    explicit FilterRig (double sampleRate = 48000.0)
    {
        unit.prepare (sampleRate, 256);
        apply();
    }

    void apply() { unit.setParams (values.data(), 120.0, 48000.0); }
};

// Steady-state amplitude of the left output for a sine input.
float sineGain (FilterRig& rig, double frequency)
{
    rig.unit.reset();
    // Only the second half of the 9600 samples is measured, so the start-up transient has 4800
    // samples to die away.
    const StereoBuffer out = runSamples (rig.unit, sine (9600, frequency, 48000.0, 0.1f));
    float peak = 0.0f;
    for (size_t i = 4800; i < out.size(); ++i)
        peak = std::max (peak, std::fabs (out.left[i]));
    return peak / 0.1f;
}

TEST (FilterResponse, TypesAndResonanceGainAtTheCutoff)
{
    // The cutoff stays at its default of 1000 Hz, so 100 Hz and 12000 Hz lie well to either side.
    // Full resonance gives a gain of 20 at the cutoff.
    const struct
    {
        int type;
        float resonance;
        double frequency;
        float gain, tolerance;
    } cases[] = {
        { FilterFxUnit::LowPass, 0.0f, 100.0, 1.0f, 0.01f },   { FilterFxUnit::LowPass, 0.0f, 12000.0, 0.0f, 0.05f },
        { FilterFxUnit::HighPass, 0.0f, 100.0, 0.0f, 0.02f },  { FilterFxUnit::HighPass, 0.0f, 12000.0, 1.0f, 0.01f },
        { FilterFxUnit::BandPass, 0.0f, 1000.0, 1.0f, 0.01f }, { FilterFxUnit::BandPass, 1.0f, 1000.0, 20.0f, 0.2f },
        { FilterFxUnit::LowPass, 1.0f, 1000.0, 20.0f, 0.2f },
    };
    for (const auto& c : cases)
    {
        FilterRig rig;
        rig.values[0] = static_cast<float> (c.type);
        rig.values[3] = c.resonance;
        rig.apply();
        EXPECT_NEAR (sineGain (rig, c.frequency), c.gain, c.tolerance) << "type " << c.type << " at " << c.frequency;
    }
}

TEST (FilterSweep, TriangleOfTwoOctavesFromTheLowestPoint)
{
    FilterRig rig;
    rig.values[4] = 1.0f;
    rig.values[5] = 1.0f;
    rig.apply();
    rig.unit.resetPhase();
    rig.unit.processSample (0.5f, 0.5f);
    const float step = 1.0f / 48000.0f;
    // The sweep climbs four octaves, 250 to 4000 Hz, in half a cycle, so one sample at 1 Hz raises
    // it by 4 x 2 / 48000 octaves.
    EXPECT_NEAR (rig.unit.getMeterValue(), 250.0f * std::exp2 (4.0f * 2.0f * step), 1e-3f);
    // One sample plus 23999 makes 24000, half a cycle at 1 Hz, which is the top of the triangle.
    runSamples (rig.unit, StereoBuffer (23999));
    EXPECT_NEAR (rig.unit.getMeterValue(), 4000.0f, 1.0f);
    // The tuning may trail the sweep by up to one percent, here 40 Hz, because smaller moves don't
    // redesign the filter.
    EXPECT_NEAR (rig.unit.tunedFrequency, 4000.0f, 0.01f * 4000.0f);
}

TEST (FilterSweep, CutoffLimits)
{
    // The top is 0.45 of the rate, e.g. 0.45 x 44100 = 19845. In the first case the sweep's low
    // point would be 5 Hz, but the 20 Hz floor holds it.
    const struct
    {
        double sampleRate;
        float cutoff, depth;
        float expected;
    } cases[] = { { 48000.0, 20.0f, 1.0f, 20.0f }, { 44100.0, 20000.0f, 0.0f, 19845.0f }, { 22050.0, 20000.0f, 0.0f, 9922.5f }, { 40.0, 20.0f, 1.0f, 18.0f } };
    for (const auto& c : cases)
    {
        FilterRig rig (c.sampleRate);
        rig.values[2] = c.cutoff;
        rig.values[4] = 1.0f;
        rig.values[5] = c.depth;
        rig.apply();
        rig.unit.resetPhase();
        rig.unit.processSample (0.5f, 0.5f);
        EXPECT_NEAR (rig.unit.getMeterValue(), c.expected, 0.01f) << c.sampleRate;
        EXPECT_NEAR (rig.unit.tunedFrequency, c.expected, 0.01f);
    }
}

TEST (FilterSweep, StableWhereTheFloorLiesAboveTheTopOfTheRange)
{
    // At 30 Hz the 20 Hz floor is above 0.45 of the rate: the top wins and the filter stays stable.
    FilterRig rig (30.0);
    rig.values[2] = 20.0f;
    rig.values[3] = 1.0f;
    rig.values[4] = 0.5f;
    rig.values[5] = 1.0f;
    rig.apply();
    const StereoBuffer out = runSamples (rig.unit, sine (30000, 7.0, 30.0));
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_LT (std::fabs (out.left[i]), 20.0f) << i;
}

TEST (FilterTuning, RetunesOnlyBeyondOnePercentOrForANewResonance)
{
    FilterRig rig;
    const SvfCoefficients at1000 = rig.unit.coefs;
    rig.values[2] = 1009.0f;
    rig.apply();
    rig.unit.processSample (0.1f, 0.1f);
    EXPECT_EQ (rig.unit.coefs.a2, at1000.a2);
    // The distance counts from the last tuned frequency, not the last requested one: 1011 is only
    // 0.2 % above 1009 but 1.1 % above 1000, so it retunes.
    rig.values[2] = 1011.0f;
    rig.apply();
    rig.unit.processSample (0.1f, 0.1f);
    EXPECT_NE (rig.unit.coefs.a2, at1000.a2);
    EXPECT_EQ (rig.unit.tunedFrequency, 1011.0f);

    const SvfCoefficients before = rig.unit.coefs;
    rig.values[3] = 0.7f;
    rig.apply();
    // No sample runs between apply() and this check, unlike the cutoff changes above.
    EXPECT_NE (rig.unit.coefs.a1, before.a1) << "a new resonance retunes at once";
}

TEST (FilterMeter, FrozenWhileMixIsOffAndSilentAfterTheRelease)
{
    FilterRig rig;
    rig.values[4] = 5.0f;
    rig.values[5] = 0.5f;
    rig.values[1] = 0.00005f;
    rig.apply();
    const StereoBuffer in = sine (500, 440.0, 48000.0);
    EXPECT_EQ (runSamples (rig.unit, in).left, in.left);
    EXPECT_EQ (rig.unit.lfoPhase, 0.0f);
    EXPECT_EQ (rig.unit.getMeterValue(), -1e9f);

    rig.values[1] = 1.0f;
    rig.apply();
    rig.unit.processSample (1.0f, 1.0f);
    EXPECT_GT (rig.unit.getMeterValue(), 0.0f);
    // 33600 samples are 0.7 s of silence, enough for the meter to fall back to its idle value.
    runSamples (rig.unit, StereoBuffer (33600));
    EXPECT_EQ (rig.unit.getMeterValue(), -1e9f);
    rig.unit.processSample (1.0f, 1.0f);
    rig.unit.clearMeter();
    EXPECT_EQ (rig.unit.getMeterValue(), -1e9f);
    EXPECT_EQ (rig.unit.peak, 0.0f);
}
} // namespace
