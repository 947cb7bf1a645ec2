/*
 * Checks a sine oscillator against an independently computed phase, its expected period, its state
 * after a second prepare, and extreme frequencies. The tests prepare a fresh SubOscillator, then
 * set its frequency and pull samples with next, so no phase carries over between them.
 */
#include "engine/oscillators/SubOscillator.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (SubOscillator, RunsOneOrTwoOctavesBelowItsFrequency)
{
    struct Case
    {
        int32_t shift;
        double cyclesPerSample;
    };
    for (const Case c : { Case { 1, 480.0 / 2.0 / 48000.0 }, Case { 2, 480.0 / 4.0 / 48000.0 } })
    {
        SubOscillator sub;
        sub.prepare (48000.0);
        sub.frequency = 480.0f;
        sub.octaveShift = c.shift;
        double phase = 0.0;
        for (int k = 0; k < 1000; ++k)
        {
            phase += c.cyclesPerSample;
            phase -= std::floor (phase);
            // The phase advances first: the first sample is already one step into the cycle.
            ASSERT_NEAR (std::sin (2.0 * M_PI * phase), sub.next(), 1e-9) << "shift " << c.shift << " sample " << k;
        }
    }
}

TEST (SubOscillator, RepeatsWithThePeriodOfItsPitch)
{
    // 960 Hz one octave down at 48 kHz: 100 samples per cycle.
    SubOscillator sub;
    sub.prepare (48000.0);
    // octaveShift keeps its default here; the 100-sample period holds only while that default
    // means one octave.
    sub.frequency = 960.0f;
    double out[400];
    for (double& s : out)
        s = sub.next();
    for (int k = 0; k < 300; ++k)
    {
        EXPECT_NEAR (out[k], out[k + 100], 1e-9);
        // Half a cycle is 50 samples, where a sine has the opposite sign.
        EXPECT_NEAR (-out[k], out[k + 50], 1e-9);
    }
}

TEST (SubOscillator, PrepareRestartsAndKeepsTheRate)
{
    SubOscillator sub;
    sub.prepare (44100.0);
    sub.frequency = 1000.0f;
    // 77 steps of 500 / 44100 cycle end near phase 0.87, so the zero below must come from prepare.
    for (int k = 0; k < 77; ++k)
        sub.next();
    sub.prepare (96000.0);
    EXPECT_EQ (0.0, sub.phase);
    EXPECT_EQ (96000.0, sub.sampleRate);
}

TEST (SubOscillator, StaysInRangeAtAnyFrequency)
{
    for (float f : { 0.0f, -100.0f, 20000.0f, 1.0e7f, 1.0e30f })
    {
        SubOscillator sub;
        sub.prepare (48000.0);
        sub.frequency = f;
        for (int k = 0; k < 10000; ++k)
        {
            const double s = sub.next();
            ASSERT_TRUE (std::isfinite (s) && std::fabs (s) <= 1.0) << f;
        }
        EXPECT_GE (sub.phase, 0.0) << f;
        EXPECT_LT (sub.phase, 1.0) << f;
    }
}
