/*
 * Feeds impulses, silence and a sine through a complete delay unit at 48 kHz and checks where
 * echoes land, how loud they are and how settings move. A rig holds the unit, an array of slot
 * values and a tempo; apply() hands these over, and running a buffer advances the delay's state.
 * Expectations come from the output or straight from fields of unit.delay, so the order of
 * apply(), reset() and the runs decides what they see.
 */
#include "fx/delay/DelayFxUnit.h"

#include "fx/support/CatalogueValues.h"
#include "fx/support/UnitSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// k: time, width, feedback, mix, low cut, high cut, ping-pong, wobble rate, wobble depth.
struct DelayRig
{
    DelayFxUnit unit;
    SlotValues values = defaultRealValues (FxKind::Delay);
    double tempo = 120.0;

    explicit DelayRig (double sampleRate = 48000.0)
    {
        unit.prepare (sampleRate, 256);
        apply();
    }

    void apply() { unit.setParams (values.data(), tempo, 48000.0); }
};

// Index of the first sample from `from` on whose magnitude exceeds a threshold.
size_t firstAbove (const std::vector<float>& x, size_t from, float threshold = 1e-3f)
{
    for (size_t i = from; i < x.size(); ++i)
        if (std::fabs (x[i]) > threshold)
            return i;
    return x.size();
}

TEST (DelayEchoes, PositionsInSamplesAtATempo)
{
    // 120 bpm, 1/4, 48 kHz: left 24,000 samples; right 18,000 without ping-pong.
    DelayRig rig;
    rig.values[2] = 0.0f;
    rig.values[3] = 1.0f;
    const StereoBuffer out = runSamples (rig.unit, impulse (30000));
    EXPECT_EQ (firstAbove (out.left, 1), 24000u);
    EXPECT_FLOAT_EQ (out.left[24000], 0.25f);
    EXPECT_EQ (firstAbove (out.right, 1), 18000u);

    const struct
    {
        int time;
        double tempo;
        double samples;
    } cases[] = { { 0, 120.0, 6000.0 }, { 2, 120.0, 18000.0 }, { 5, 90.0, 64000.0 }, { 3, 20.0, 24000.0 },
                  { 3, 10.0, 24000.0 }, { 5, 40.0, 120000.0 }, { 0, 300.0, 2400.0 } };
    // A quarter at 20 or 10 bpm gives 24,000 samples, the value for 120 bpm, so tempos that low
    // are replaced instead of stretching the delay. A half at 40 bpm would need 144,000 samples
    // and stops at the 2.5 s limit of 120,000.
    for (const auto& c : cases)
    {
        DelayRig r;
        r.values[0] = static_cast<float> (c.time);
        r.tempo = c.tempo;
        r.apply();
        EXPECT_NEAR (r.unit.delay.delaySamples, c.samples, 0.01) << "time " << c.time << " at " << c.tempo;
    }
}

TEST (DelayEchoes, LongestDelayIsHeldInsideTheLine)
{
    // 1/2 at 40 bpm is 3 s, limited to 2.5 s; the read then stays 9 samples inside the line.
    DelayRig rig;
    rig.values[0] = 5.0f;
    rig.values[2] = 0.0f;
    rig.values[3] = 1.0f;
    rig.tempo = 40.0;
    rig.apply();
    const StereoBuffer out = runSamples (rig.unit, impulse (120000));
    EXPECT_EQ (firstAbove (out.left, 1), 120000u - 9u);
    EXPECT_FLOAT_EQ (rig.unit.getTailSeconds(), 2.75f);
}

TEST (DelayPingPong, EchoesAlternateLeftThenRight)
{
    DelayRig rig;
    rig.values[2] = 0.5f;
    rig.values[3] = 1.0f;
    rig.values[6] = 1.0f;
    rig.apply();
    for (const auto& level : { std::pair<float, float> { 1.0f, 0.0f }, std::pair<float, float> { 0.0f, 1.0f } })
    {
        // The first pass leaves feedback in the line: its third echo, due at 72,000, would fall on
        // sample 22,000 of the second pass, ahead of the one expected at 24,000.
        rig.unit.reset();
        const StereoBuffer out = runSamples (rig.unit, impulse (50000, level.first, level.second));
        EXPECT_EQ (firstAbove (out.left, 1), 24000u);
        EXPECT_FLOAT_EQ (out.left[24000], 0.70710677f);
        EXPECT_EQ (firstAbove (out.right, 1), 48000u);
        // The second echo passed the feedback filters once: its first sample is the impulse
        // through the low cut's high-pass and the high cut's low-pass, times the feedback.
        const DelayFx& d = rig.unit.delay;
        const float filtered = 0.70710677f * (1.0f - d.lowCutGain) * d.highCutGain;
        EXPECT_NEAR (out.right[48000], 0.5f * filtered, 1e-6f);
    }
}

TEST (DelayPingPong, FactoryFractionsReadOffBelowOneHalfAndOnAbove)
{
    const FxParamSpec* spec = findFxParamSpec (static_cast<int> (FxKind::Delay), 6);
    ASSERT_NE (spec, nullptr);
    const struct
    {
        float fraction;
        bool on;
    } cases[] = { { 0.35f, false }, { 0.6f, true }, { 0.7f, true }, { 0.75f, true }, { 0.8f, true }, { 0.85f, true }, { 0.0f, false }, { 1.0f, true } };
    for (const auto& c : cases)
    {
        DelayRig rig;
        rig.values[6] = spec->toRealValue (spec->toNormalised (c.fraction));
        rig.apply();
        EXPECT_EQ (rig.unit.delay.pingPong, c.on) << c.fraction;
    }
}

TEST (DelayPingPong, RoutingBlendsOverFiftyMilliseconds)
{
    DelayRig rig;
    // The unit must already be running with ping-pong off, or there is no blend to observe. The
    // full travel is 0.05 s x 48,000 = 2,400 samples, so 1,200 reach one half.
    runSamples (rig.unit, StereoBuffer (10));
    EXPECT_EQ (rig.unit.delay.pingPongAmount, 0.0f);
    rig.values[6] = 1.0f;
    rig.apply();
    runSamples (rig.unit, StereoBuffer (1200));
    EXPECT_NEAR (rig.unit.delay.pingPongAmount, 0.5f, 1e-3f);
    runSamples (rig.unit, StereoBuffer (1200));
    EXPECT_EQ (rig.unit.delay.pingPongAmount, 1.0f);
}

TEST (DelayTime, ANewTimeGlidesAtAQuarterSamplePerSample)
{
    // 1/4 to 1/8 at 120 bpm: 24,000 to 12,000 samples over 48,000 samples.
    DelayRig rig;
    // The first sample takes the target delay at once; the glide applies to later changes.
    runSamples (rig.unit, StereoBuffer (1));
    EXPECT_EQ (rig.unit.delay.leftDelay, 24000.0);
    rig.values[0] = 1.0f;
    rig.apply();
    runSamples (rig.unit, StereoBuffer (47999));
    EXPECT_EQ (rig.unit.delay.leftDelay, 12000.25);
    runSamples (rig.unit, StereoBuffer (1));
    EXPECT_EQ (rig.unit.delay.leftDelay, 12000.0);
    // The right side had 9,000 samples to travel, so it arrived after 36,000 and has held its
    // target since.
    EXPECT_EQ (rig.unit.delay.rightDelay, 9000.0);
}

TEST (DelayWidth, ZeroWidthGivesTheMidOfBothReadsOnBothChannels)
{
    DelayRig rig;
    rig.values[1] = 0.0f;
    rig.values[2] = 0.0f;
    rig.values[3] = 1.0f;
    rig.apply();
    const StereoBuffer out = runSamples (rig.unit, impulse (25000, 1.0f, 0.0f));
    // The left read is 1 and the right read 0, so their mid is 0.5. At 18,000 the right read meets
    // its own channel, which was silent.
    EXPECT_FLOAT_EQ (out.left[24000], 0.5f);
    EXPECT_FLOAT_EQ (out.right[24000], 0.5f);
    EXPECT_FLOAT_EQ (out.left[18000], 0.0f);
}

TEST (DelayWobble, ScalesWithTheDelayAndNeedsARate)
{
    DelayRig rig;
    rig.values[8] = 1.0f;
    rig.apply();
    runSamples (rig.unit, sine (1000, 300.0, 48000.0));
    EXPECT_EQ (rig.unit.delay.wobblePhase1, 0.0);

    // Depth 1 at 1/4: a = 144 samples, so the read stays within +-194.4 samples of 24,000.
    rig.values[7] = 10.0f;
    rig.values[2] = 0.0f;
    rig.values[3] = 1.0f;
    rig.apply();
    // Without the reset, the 1,000 sine samples still in the line would come back from sample
    // 23,000 of the next run and be mistaken for the echo.
    rig.unit.reset();
    const StereoBuffer out = runSamples (rig.unit, impulse (24400));
    const size_t echo = firstAbove (out.left, 1, 0.05f);
    EXPECT_GT (echo, 24000u - 195u);
    EXPECT_LT (echo, 24000u + 195u);
    EXPECT_NE (echo, 24000u);
    EXPECT_GT (rig.unit.delay.wobblePhase1, 0.0);
}

TEST (DelayTail, HeldPeakCoversTheSilenceBetweenEchoesAndTheTailTime)
{
    DelayRig rig;
    rig.values[2] = 0.5f;
    rig.apply();
    runSamples (rig.unit, impulse (30000));
    EXPECT_EQ (rig.unit.delay.peakWindow, 64 + 25200);
    EXPECT_GT (rig.unit.getTailLevel(), 0.5f);
    // This ends at sample 45,000, short of the second left echo at 48,000; a window of 25,264
    // samples still reaches back to 19,736 and so contains the echo at 24,000.
    runSamples (rig.unit, StereoBuffer (15000));
    EXPECT_GT (rig.unit.getTailLevel(), 0.5f) << "between the first and second echo";

    rig.values[0] = 5.0f;
    rig.apply();
    // No sample has run since the change, so the 1.25 s follow from the new setting, 1 s for 1/2
    // at 120 bpm plus 0.25 s, and not from the gliding delay.
    EXPECT_FLOAT_EQ (rig.unit.getTailSeconds(), 1.25f);
    // 2.5 s at 48 kHz is 120,000 floats of 4 bytes for each of two channels.
    EXPECT_EQ (rig.unit.getMemoryBytes(), 960000u);
}
} // namespace
