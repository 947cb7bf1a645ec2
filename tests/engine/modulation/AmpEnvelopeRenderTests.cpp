/*
 * Checks renderVoiceAmpEnvelope, which fills a gain buffer for a span of samples and advances the
 * voice's modulation state by the number of samples it returns, and the two glide helpers,
 * glideCoefficient and advanceGlide. The render tests work on a small stand-alone voice struct.
 * Where exact results matter, a voice or envelope is copied before the render, stepped sample by
 * sample in the test, and compared with exact float equality. A copy taken after the render would
 * start from state that has already moved.
 */
#include "engine/modulation/AmpEnvelopeRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <vector>

namespace
{
// The fields of a voice that the span render reads and advances.
struct TestVoice
{
    Envelope filterEnv, ampEnv, env3;
    Lfo lfo1, lfo2;
    float currentFreq = 440.0f;
    float targetFreq = 440.0f;
    float glideCoef = 1.0f;
    float pitchEnvLevel = 0.0f;
    float pitchEnvDecay = 0.999f;
    float velocity = 1.0f;
    float velocityTarget = 1.0f;
    float velocitySmoothing = 1.0f;

    TestVoice()
    {
        for (Envelope* e : { &filterEnv, &ampEnv, &env3 })
        {
            e->prepare (48000.0);
            e->setTimes (0.005f, 0.2f, 0.6f, 0.3f);
        }
        lfo1.prepare (48000.0);
        lfo2.prepare (48000.0);
        lfo1.setRate (3.0f);
        lfo2.setRate (7.0f);
        // Sample-and-hold brings the LFO's random state into play, which sameBytes compares
        // through lfo2.rng.
        lfo2.shape = Lfo::SampleAndHold;
    }

    void noteOn()
    {
        ampEnv.gateOn();
        filterEnv.gateOn();
        env3.gateOn();
    }
};

// Compares fields with ==, not raw memory. The amp envelope is left out, so a test that cares
// about it has to check its level or state separately.
bool sameBytes (const TestVoice& a, const TestVoice& b)
{
    return a.filterEnv.level == b.filterEnv.level && a.filterEnv.state == b.filterEnv.state
        && a.env3.level == b.env3.level && a.env3.state == b.env3.state
        && a.lfo1.phase == b.lfo1.phase && a.lfo2.phase == b.lfo2.phase && a.lfo2.rng == b.lfo2.rng
        && a.currentFreq == b.currentFreq && a.pitchEnvLevel == b.pitchEnvLevel && a.velocity == b.velocity;
}
} // namespace

TEST (AmpEnvelopeRender, IdleAmpEnvelopeRendersNothingAndMovesNothing)
{
    TestVoice voice;
    // Each value set here is off its resting point, so even one stray step would show: velocity
    // would jump from 0.2 to 1, and the frequency would move from 220 to 222.2.
    voice.filterEnv.gateOn();
    voice.currentFreq = 220.0f;
    voice.glideCoef = 0.01f;
    voice.pitchEnvLevel = 1.0f;
    voice.velocity = 0.2f;
    const TestVoice before = voice;
    float gain[256];
    // The -1 markers show that the amp level is reported as 0 even when no sample is rendered.
    float levels[3] = { -1.0f, -1.0f, -1.0f };
    EXPECT_EQ (renderVoiceAmpEnvelope (voice, 256, gain, levels), 0);
    EXPECT_TRUE (sameBytes (voice, before));
    EXPECT_EQ (levels[2], 0.0f);
}

TEST (AmpEnvelopeRender, WritesAmpTimesVelocityLawAndAdvancesEverything)
{
    TestVoice voice;
    voice.noteOn();
    // Velocity starts on its target, so the velocity factor stays at 0.6 * 0.5 + 0.4 = 0.7 for the
    // whole span.
    voice.velocity = voice.velocityTarget = 0.5f;
    voice.pitchEnvLevel = 1.0f;
    TestVoice reference = voice;

    float gain[100];
    float levels[3];
    ASSERT_EQ (renderVoiceAmpEnvelope (voice, 100, gain, levels), 100);
    for (int i = 0; i < 100; ++i)
    {
        const float amp = reference.ampEnv.next();
        ASSERT_EQ (gain[i], (0.6f * 0.5f + 0.4f) * amp) << i;
        reference.filterEnv.next();
        reference.env3.next();
        reference.pitchEnvLevel *= reference.pitchEnvDecay;
    }
    reference.lfo1.advance (100);
    reference.lfo2.advance (100);
    EXPECT_TRUE (sameBytes (voice, reference));
    EXPECT_EQ (levels[0], reference.filterEnv.level);
    EXPECT_EQ (levels[1], reference.env3.level);
    EXPECT_EQ (levels[2], reference.ampEnv.level);
}

TEST (AmpEnvelopeRender, VelocityIsSmoothedPerSampleBeforeTheGain)
{
    // Smoothing on the way, stalled a rounding step short of the target from the start, stalling
    // inside the span, and reaching the target exactly.
    struct Case
    {
        float velocity, target, smoothing;
        int n;
    };
    // In the second case the step is about 1e-6 * 0.0026 = 2.6e-9, less than half the float
    // spacing near 0.2 (about 7.5e-9), so velocity never moves. The third stalls the same way
    // after roughly 130 samples, and the fourth lands on 0.25 at the first sample.
    const Case cases[] = { { 1.0f, 0.2f, 0.1f, 64 },
                           { 0.2f + 1.0e-6f, 0.2f, 0.0026f, 256 },
                           { 0.25f, 0.2f, 0.1f, 256 },
                           { 0.5f, 0.25f, 1.0f, 256 } };
    for (const Case& c : cases)
    {
        TestVoice voice;
        voice.noteOn();
        voice.velocity = c.velocity;
        voice.velocityTarget = c.target;
        voice.velocitySmoothing = c.smoothing;
        Envelope amp = voice.ampEnv;
        float gain[256];
        ASSERT_EQ (renderVoiceAmpEnvelope (voice, c.n, gain, nullptr), c.n);
        float v = c.velocity;
        for (int i = 0; i < c.n; ++i)
        {
            // Velocity moves before the gain is formed, so in the first case sample 0 already uses
            // 0.92, a factor of 0.952, and not 1.0.
            v += (c.target - v) * c.smoothing;
            ASSERT_EQ (gain[i], (0.6f * v + 0.4f) * amp.next()) << c.velocity << " sample " << i;
        }
        EXPECT_EQ (voice.velocity, v) << c.velocity;
    }
}

TEST (AmpEnvelopeRender, WithoutGainOutputOnlyTheStateAdvances)
{
    TestVoice a, b;
    for (TestVoice* v : { &a, &b })
    {
        v->noteOn();
        v->velocity = 0.9f;
        v->velocityTarget = 0.3f;
        v->velocitySmoothing = 0.05f;
    }
    float gain[200];
    EXPECT_EQ (renderVoiceAmpEnvelope (a, 200, nullptr, nullptr), 200);
    EXPECT_EQ (renderVoiceAmpEnvelope (b, 200, gain, nullptr), 200);
    EXPECT_TRUE (sameBytes (a, b));
    // Needed in addition to sameBytes, which does not look at the amp envelope.
    EXPECT_EQ (a.ampEnv.level, b.ampEnv.level);
}

TEST (AmpEnvelopeRender, ReleaseEndingInsideTheSpanShortensIt)
{
    TestVoice voice;
    voice.noteOn();
    // A 1 ms release is a time constant of 48 samples, so falling from 0.002 to 1e-5 takes 48 * ln
    // 200, about 254.3 samples. The end therefore falls just inside the 256-sample span. The note
    // is started first because gateOff leaves an idle envelope idle.
    voice.ampEnv.setTimes (0.005f, 0.2f, 0.6f, 0.001f);
    voice.ampEnv.level = 0.002f;
    voice.ampEnv.gateOff();

    // The sample on which the release falls below 1e-5 is the k-th.
    Envelope probe = voice.ampEnv;
    int k = 0;
    while (probe.state != Envelope::Idle)
    {
        probe.next();
        ++k;
    }
    // gain[k] is read below and must still lie inside the buffer.
    ASSERT_LT (k, 256);

    TestVoice reference = voice;
    float gain[256];
    std::fill (gain, gain + 256, -1.0f);
    float levels[3];
    EXPECT_EQ (renderVoiceAmpEnvelope (voice, 256, gain, levels), k);
    // The sample that ends the release is written as 0 and counted in the result; the buffer after
    // it keeps its -1 fill.
    EXPECT_EQ (gain[k - 1], 0.0f);
    EXPECT_GT (gain[k - 2], 0.0f);
    EXPECT_EQ (gain[k], -1.0f);
    EXPECT_EQ (levels[2], 0.0f);
    EXPECT_EQ (voice.ampEnv.state, Envelope::Idle);
    // The LFO moves by the k rendered samples, not by the 256 requested.
    reference.lfo1.advance (k);
    EXPECT_EQ (voice.lfo1.phase, reference.lfo1.phase);

    EXPECT_EQ (renderVoiceAmpEnvelope (voice, 256, gain, levels), 0);
}

TEST (AmpEnvelopeRender, SpanLengthIsLimitedToOneBuffer)
{
    TestVoice voice;
    voice.noteOn();
    float gain[256];
    // An oversized request is cut to 256, the size of the gain array here, and a negative one
    // renders nothing.
    EXPECT_EQ (renderVoiceAmpEnvelope (voice, 100000, gain, nullptr), 256);
    EXPECT_EQ (renderVoiceAmpEnvelope (voice, -3, gain, nullptr), 0);
}

TEST (AmpEnvelopeRender, GlideSlidesTowardTheTargetAndACoefficientOfOneJumps)
{
    TestVoice voice;
    voice.noteOn();
    voice.currentFreq = 220.0f;
    voice.targetFreq = 440.0f;
    voice.glideCoef = 1.0f;
    renderVoiceAmpEnvelope (voice, 1, nullptr, nullptr);
    EXPECT_EQ (voice.currentFreq, 440.0f);

    voice.currentFreq = 220.0f;
    voice.glideCoef = glideCoefficient (50.0f, 48000.0); // 2400-sample time constant
    // The 2400 samples are split into spans of 240 because a single call renders at most 256.
    for (int span = 0; span < 10; ++span)
        renderVoiceAmpEnvelope (voice, 240, nullptr, nullptr);
    // After one time constant the remaining distance is 1/e of the start.
    EXPECT_NEAR (440.0f - voice.currentFreq, 220.0 / std::exp (1.0), 0.05);
}

TEST (AmpEnvelopeRender, PitchEnvelopeDecaysPerSampleAndZeroStaysZero)
{
    TestVoice voice;
    voice.noteOn();
    voice.pitchEnvLevel = 1.0f;
    voice.pitchEnvDecay = 0.99f;
    renderVoiceAmpEnvelope (voice, 100, nullptr, nullptr);
    // The tolerance allows for the rounding of 100 single-precision multiplications.
    EXPECT_NEAR (voice.pitchEnvLevel, std::pow (0.99, 100.0), 1.0e-5);

    voice.pitchEnvLevel = 0.0f;
    renderVoiceAmpEnvelope (voice, 100, nullptr, nullptr);
    EXPECT_EQ (voice.pitchEnvLevel, 0.0f);
}

TEST (Glide, CoefficientFromTheGlideTime)
{
    struct Case { float ms; double rate; float expected; };
    // Times below 0.5 ms, negative times and NaN give 1, an immediate jump. From 0.5 ms on, the
    // time constant in samples sets the coefficient: 0.5 ms at 48 kHz is 24 samples. At 1 kHz it
    // would be half a sample, which is raised to one.
    const Case cases[] = {
        { 0.0f, 48000.0, 1.0f }, { 0.49f, 48000.0, 1.0f }, { -20.0f, 48000.0, 1.0f }, { std::nanf (""), 48000.0, 1.0f },
        { 0.5f, 48000.0, 1.0f - std::exp (-1.0f / 24.0f) },
        { 100.0f, 48000.0, 1.0f - std::exp (-1.0f / 4800.0f) },
        { 0.5f, 1000.0, 1.0f - std::exp (-1.0f) }, // shorter than a sample
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (glideCoefficient (c.ms, c.rate), c.expected) << c.ms << " ms at " << c.rate;
}

TEST (Glide, AdvanceReachesTheTargetOnlyAsymptotically)
{
    // Each step halves the distance: 100, 150, 175, 187.5. These values are exact in binary, so
    // equality can be tested, and a count of 0 changes nothing.
    float f = 100.0f;
    advanceGlide (f, 200.0f, 0.5f, 1);
    EXPECT_EQ (f, 150.0f);
    advanceGlide (f, 200.0f, 0.5f, 2);
    EXPECT_EQ (f, 187.5f);
    advanceGlide (f, 200.0f, 0.5f, 0);
    EXPECT_EQ (f, 187.5f);
    float g = 300.0f;
    advanceGlide (g, 300.0f, 0.5f, 100);
    EXPECT_EQ (g, 300.0f);
}

TEST (Glide, SlowGlidesLandOnTheKeyInsteadOfStallingShort)
{
    // With the longest glide the single-precision steps round to nothing a few cents below the
    // key; the glide must still end exactly on it, upward and downward.
    const float coef = glideCoefficient (500.0f, 48000.0);
    // The time constant is 24000 samples, so each step covers about 1/24000 of the distance. Near
    // 261.6 floats are about 3.1e-5 apart, so plain steps would vanish once the pitch is within
    // about 0.37 Hz of the key.
    for (const auto [from, to] : { std::pair { 220.0f, 261.62558f }, std::pair { 1760.0f, 1046.5023f } })
    {
        float f = from;
        // Twenty seconds is 40 time constants, ample time for the glide to land exactly.
        advanceGlide (f, to, coef, 48000 * 20);
        EXPECT_EQ (f, to) << from << " -> " << to;
    }
}
