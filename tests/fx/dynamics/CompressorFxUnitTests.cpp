#include "fx/dynamics/CompressorFxUnit.h"

#include "fx/support/CatalogueValues.h"
#include "fx/support/UnitSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// k: threshold (dB), side-chain high-pass (Hz), ratio, attack (ms), release (ms), makeup (dB).
struct CompressorRig
{
    CompressorFxUnit unit;
    SlotValues values = defaultRealValues (FxKind::Compressor);

    CompressorRig()
    {
        unit.prepare (48000.0, 256);
        apply();
    }

    void apply() { unit.setParams (values.data(), 120.0, 48000.0); }

    // The gain applied to a full-scale sample with the detector settled at level dB.
    float gainAtSettledLevel (float level)
    {
        unit.detectorLevel = level;
        unit.startSamples = 0;
        return unit.processSample (1.0f, 1.0f).l;
    }
};

TEST (CompressorGain, ReductionForAGivenOvershoot)
{
    // Full scale, detector settled at 0 dB: the overshoot is -threshold.
    const struct
    {
        float threshold, ratio, makeupDb, reductionDb;
    } cases[] = {
        { -12.0f, 4.0f, 0.0f, 9.0f },      // the worked case: gain 10^-0.45, about 0.355
        { -12.0f, 1.0f, 0.0f, 0.0f },      // ratio 1 never reduces
        { -20.0f, 20.4f, 0.0f, 19.0f },    // clamped to 20: 0.95 of the overshoot
        { -20.0f, 20.5f, 0.0f, 20.0f },    // limiter: the whole overshoot
        { -20.0f, 21.0f, 0.0f, 20.0f },
        { -30.0f, 2.0f, 6.0f, 15.0f - 6.0f },
        { 0.0f, 4.0f, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        CompressorRig rig;
        rig.values[0] = c.threshold;
        rig.values[2] = c.ratio;
        rig.values[5] = c.makeupDb;
        rig.apply();
        EXPECT_NEAR (rig.gainAtSettledLevel (0.0f), std::pow (10.0f, -c.reductionDb / 20.0f), 1e-5f)
            << "threshold " << c.threshold << " ratio " << c.ratio;
    }
    CompressorRig worked;
    EXPECT_NEAR (worked.gainAtSettledLevel (0.0f), 0.355f, 5e-4f);
}

TEST (CompressorGain, LimiterAttacksInATenthOfAMillisecond)
{
    CompressorRig rig;
    rig.values[2] = 21.0f;
    rig.values[3] = 200.0f;
    rig.apply();
    EXPECT_FLOAT_EQ (rig.unit.attackCoef, static_cast<float> (1.0 - std::exp (-1.0 / 4.8)));
    rig.values[2] = 20.0f;
    rig.apply();
    EXPECT_FLOAT_EQ (rig.unit.attackCoef, static_cast<float> (1.0 - std::exp (-1.0 / 9600.0)));
}

TEST (CompressorGain, HundredDecibelsOfReductionSilenceExactly)
{
    CompressorRig rig;
    rig.values[0] = -60.0f;
    rig.values[2] = 21.0f;
    rig.apply();
    rig.unit.detectorLevel = 60.0f;
    rig.unit.startSamples = 0;
    const auto y = rig.unit.processSample (1000.0f, -1000.0f);
    EXPECT_EQ (y.l, 0.0f);
    EXPECT_EQ (y.r, 0.0f);
}

// A unit that starts on a running tone (inserted, switched on, or reset by the chain) must not let
// the full makeup gain through before its detector has caught up: its output peak stays within
// 1 dB of the settled output peak, from the first sample on, whatever the tone's phase.
TEST (CompressorStart, StartingOrRestartingOnARunningToneDoesNotOvershootTheSettledOutput)
{
    const struct
    {
        float threshold, ratio, attack, release, makeup;
        double frequency;
    } cases[] = {
        { -30.0f, 4.0f, 10.0f, 100.0f, 12.0f, 440.0 },   // the reported burst: about 18 dB before
        { -30.0f, 4.0f, 200.0f, 1000.0f, 24.0f, 110.0 },
        { -20.0f, 21.0f, 10.0f, 5.0f, 6.0f, 1000.0 },    // limiter
        { -40.0f, 10.0f, 0.1f, 50.0f, 18.0f, 60.0 },
        { -12.0f, 2.0f, 50.0f, 300.0f, 0.0f, 3000.0 },
    };
    for (const auto& c : cases)
        for (double startPhase : { 0.0, 1.0, 2.5 })
            for (bool viaReset : { false, true })
            {
                CompressorRig rig;
                rig.values[0] = c.threshold;
                rig.values[2] = c.ratio;
                rig.values[3] = c.attack;
                rig.values[4] = c.release;
                rig.values[5] = c.makeup;
                rig.apply();
                const auto tone = [&] (size_t i) {
                    return 0.5f * static_cast<float> (std::sin (startPhase + 6.283185307179586 * c.frequency * static_cast<double> (i) / 48000.0));
                };
                size_t i = 0;
                if (viaReset)
                {
                    // A settled unit on another signal, then reset on the running tone.
                    for (; i < 48000; ++i)
                        rig.unit.processSample (0.05f * tone (i), 0.05f * tone (i));
                    rig.unit.reset();
                }
                const size_t start = i;
                float startPeak = 0.0f, settledPeak = 0.0f;
                for (; i < start + 4 * 48000; ++i)
                {
                    const float y = std::fabs (rig.unit.processSample (tone (i), tone (i)).l);
                    if (i < start + 24000)
                        startPeak = std::max (startPeak, y);
                    else if (i >= start + 3 * 48000)
                        settledPeak = std::max (settledPeak, y);
                }
                EXPECT_LE (20.0 * std::log10 (startPeak / settledPeak), 1.0)
                    << "threshold " << c.threshold << " ratio " << c.ratio << " attack " << c.attack << " makeup " << c.makeup
                    << " phase " << startPhase << (viaReset ? " after a reset" : " after prepare");
            }

    // In silence the unit starts as before: the detector rests at the floor.
    CompressorRig rig;
    rig.unit.processSample (0.0f, 0.0f);
    EXPECT_EQ (rig.unit.detectorLevel, -80.0f);
}

TEST (CompressorSideChain, HighPassActsOnTheDetectorOnly)
{
    EXPECT_FALSE (CompressorRig().unit.sideChainFrequency > 20.5f);
    // A 40 Hz tone at -6 dB: with the side-chain filter at 500 Hz the detector reads it far lower,
    // so the output keeps more of its low end.
    const StereoBuffer in = sine (24000, 40.0, 48000.0, 0.5f);
    float settled[2];
    float filteredLevel = 0.0f;
    const float frequencies[2] = { 20.0f, 500.0f };
    for (int i = 0; i < 2; ++i)
    {
        CompressorRig rig;
        rig.values[0] = -30.0f;
        rig.values[1] = frequencies[i];
        rig.apply();
        const StereoBuffer out = runSamples (rig.unit, in);
        settled[i] = 0.0f;
        for (size_t s = 12000; s < out.size(); ++s)
            settled[i] = std::max (settled[i], std::fabs (out.left[s]));
        if (i == 1)
            filteredLevel = rig.unit.detectorLevel;
    }
    EXPECT_GT (settled[1], 2.0f * settled[0]);
    EXPECT_LT (filteredLevel, -20.0f);

    for (const auto& c : { std::pair<float, bool> { 20.5f, false }, std::pair<float, bool> { 21.0f, true } })
    {
        CompressorRig rig;
        rig.values[1] = c.first;
        rig.apply();
        rig.unit.processSample (0.5f, 0.5f);
        EXPECT_EQ (rig.unit.filterInLeft != 0.0f, c.second) << c.first << " Hz";
    }
}

TEST (CompressorMeter, DetectorLevelAboveMinusSixtyAndIdleAfterOneSilentSample)
{
    CompressorRig rig;
    EXPECT_FALSE (rig.unit.canSleep());
    rig.unit.processSample (0.0f, 0.0f);
    EXPECT_TRUE (rig.unit.canSleep());
    EXPECT_EQ (rig.unit.getMeterValue(), -1e9f);
    EXPECT_EQ (rig.unit.detectorLevel, -80.0f);

    runSamples (rig.unit, sine (4800, 1000.0, 48000.0, 1.0f));
    EXPECT_GT (rig.unit.getMeterValue(), -10.0f);
    EXPECT_FALSE (rig.unit.canSleep());
    rig.unit.clearMeter();
    EXPECT_EQ (rig.unit.getMeterValue(), -1e9f);
    EXPECT_GT (rig.unit.detectorLevel, -10.0f) << "clearing the meter keeps the detector";

    runSamples (rig.unit, StereoBuffer (96000));
    EXPECT_EQ (rig.unit.getMeterValue(), -1e9f);
    EXPECT_TRUE (rig.unit.canSleep());
    rig.unit.reset();
    EXPECT_FALSE (rig.unit.canSleep());
}

TEST (CompressorRate, OnlyPrepareChangesTheCoefficientRate)
{
    CompressorRig rig;
    const float release = rig.unit.releaseCoef;
    rig.unit.setParams (rig.values.data(), 120.0, 96000.0);
    EXPECT_EQ (rig.unit.releaseCoef, release);
    rig.unit.prepare (96000.0, 256);
    EXPECT_LT (rig.unit.releaseCoef, release);
}
} // namespace
