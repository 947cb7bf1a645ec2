#include "engine/modulation/Envelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
constexpr double kRate = 48000.0;

Envelope preparedEnvelope (float a, float d, float s, float r)
{
    Envelope e;
    e.prepare (kRate);
    e.setTimes (a, d, s, r);
    return e;
}

// Samples until the envelope leaves the given stage (the sample that ends it included).
int samplesInStage (Envelope& e, int stage, int limit = 10000000)
{
    int k = 0;
    while (e.state == stage && k < limit)
    {
        e.next();
        ++k;
    }
    return k;
}
} // namespace

TEST (EnvelopeCoef, TimesToCoefficients)
{
    struct Case { double seconds; double rate; float expected; };
    const Case cases[] = {
        { 0.0005, 48000.0, 1.0f - std::exp (-1.0f / 24.0f) },
        { 1.0, 48000.0, 1.0f - std::exp (-1.0f / 48000.0f) },
        { 0.012, 48000.0, 1.0f - std::exp (static_cast<float> (-1.0 / (0.012 * 48000.0))) },
        { 0.1, 44100.0, 1.0f - std::exp (static_cast<float> (-1.0 / (0.1 * 44100.0))) },
        // At or below one sample period the quotient is limited to one sample.
        { 0.0, 48000.0, 1.0f - std::exp (-1.0f) },
        { 1.0 / 48000.0, 48000.0, 1.0f - std::exp (-1.0f) },
        { 1.0e-9, 48000.0, 1.0f - std::exp (-1.0f) },
        { -3.0, 48000.0, 1.0f - std::exp (-1.0f) },
        { std::nan (""), 48000.0, 1.0f - std::exp (-1.0f) },
        { INFINITY, 48000.0, 0.0f },
    };
    for (const auto& c : cases)
        // Build-time and run-time expf may round differently in the last place.
        EXPECT_FLOAT_EQ (envelopeCoef (c.seconds, c.rate), c.expected) << c.seconds << " s at " << c.rate;
}

TEST (EnvelopeCoef, FollowsTheTimeConstantFormula)
{
    for (double t : { 0.001, 0.01, 0.25, 3.0 })
        EXPECT_NEAR (envelopeCoef (t, kRate), 1.0 - std::exp (-1.0 / (t * kRate)), 1.0e-7) << t;
}

// The kept coefficient is envelopeCoef of the call's own time and rate, bit for bit, whether the
// pair repeats, one of them changes, or the time is NaN; a first call at rate 0 computes too.
TEST (EnvelopeCoef, MemoGivesTheCoefficientOfEachCall)
{
    const double nan = std::nan ("");
    struct Call { double seconds; double rate; };
    const Call calls[] = {
        { 0.0, 0.0 },     { 0.0, 0.0 },     { 0.1, 48000.0 }, { 0.1, 48000.0 }, { 0.1, 96000.0 },
        { 0.2, 96000.0 }, { nan, 96000.0 }, { nan, 96000.0 }, { 0.2, 96000.0 }, { 0.2, nan },
        { 0.2, 48000.0 },
    };
    EnvelopeCoefMemo memo;
    for (const Call& c : calls)
    {
        const float expected = envelopeCoef (c.seconds, c.rate);
        const float got = memo.get (c.seconds, c.rate);
        EXPECT_EQ (std::memcmp (&got, &expected, sizeof (float)), 0) << c.seconds << " s at " << c.rate;
    }
}

// Times read again after the rate changed give the new rate's coefficients, and a kill's short
// release stays while the same times are read again.
TEST (Envelope, RepeatedTimesFollowTheRateAndKeepAKill)
{
    Envelope e = preparedEnvelope (0.01f, 0.2f, 0.5f, 0.3f);
    e.prepare (2.0 * kRate);
    e.setTimes (0.01f, 0.2f, 0.5f, 0.3f);
    EXPECT_EQ (e.attackCoef, envelopeCoef (0.01f, 2.0 * kRate));
    EXPECT_EQ (e.decayCoef, envelopeCoef (0.2f, 2.0 * kRate));
    EXPECT_EQ (e.releaseCoef, envelopeCoef (0.3f, 2.0 * kRate));

    e.kill();
    e.setTimes (0.01f, 0.2f, 0.5f, 0.3f);
    EXPECT_EQ (e.releaseCoef, envelopeCoef (Envelope::kKillReleaseSeconds, 2.0 * kRate));
    e.gateOn();
    e.setTimes (0.01f, 0.2f, 0.5f, 0.3f);
    EXPECT_EQ (e.releaseCoef, envelopeCoef (0.3f, 2.0 * kRate));
}

TEST (Envelope, StageTimesFollowTheTimeConstants)
{
    struct Case { float attack, decay, sustain, release; };
    const Case cases[] = {
        { 0.01f, 0.03f, 0.5f, 0.2f },
        { 0.002f, 0.05f, 0.2f, 1.0f },
        { 0.5f, 0.02f, 0.8f, 0.05f },
        { 0.05f, 0.5f, 0.0f, 0.05f },
    };
    for (const auto& c : cases)
    {
        Envelope e = preparedEnvelope (c.attack, c.decay, c.sustain, c.release);
        e.gateOn();
        // Attack aims at 1.2, so it reaches 1 after ln 6 time constants.
        const int attack = samplesInStage (e, Envelope::Attack);
        EXPECT_NEAR (attack, c.attack * kRate * std::log (6.0), 2.0 + 0.002 * attack) << c.attack;
        EXPECT_EQ (e.level, 1.0f);

        const int decay = samplesInStage (e, Envelope::Decay);
        const double decayExpected = c.decay * kRate * std::log ((1.0 - c.sustain) / 0.0001) + 1.0;
        // Single-precision steps slow the last part of the approach slightly.
        EXPECT_NEAR (decay, decayExpected, 2.0 + 0.01 * decayExpected) << c.decay;
        EXPECT_EQ (e.level, c.sustain);
        EXPECT_EQ (e.state, Envelope::Sustain);

        for (int i = 0; i < 100; ++i)
            EXPECT_EQ (e.next(), c.sustain);

        e.gateOff();
        const int release = samplesInStage (e, Envelope::Release);
        const double releaseExpected = c.sustain > 0.0f ? c.release * kRate * std::log (c.sustain / 0.00001) : 1.0;
        EXPECT_NEAR (release, releaseExpected, 2.0 + 0.002 * releaseExpected) << c.release;
        EXPECT_EQ (e.level, 0.0f);
        EXPECT_EQ (e.state, Envelope::Idle);
    }
}

TEST (Envelope, AttackEndsOnExactlyOneAndDecayOnExactlySustain)
{
    Envelope e = preparedEnvelope (0.001f, 0.01f, 0.35f, 0.1f);
    e.gateOn();
    float previous = 0.0f;
    while (e.state == Envelope::Attack)
    {
        const float v = e.next();
        EXPECT_GT (v, previous);
        EXPECT_LE (v, 1.0f);
        previous = v;
    }
    EXPECT_EQ (previous, 1.0f);
    while (e.state == Envelope::Decay)
        previous = e.next();
    EXPECT_EQ (previous, 0.35f);
}

TEST (Envelope, DecayTowardFullSustainHoldsExactlyOne)
{
    Envelope e = preparedEnvelope (0.001f, 0.2f, 1.0f, 0.1f);
    e.gateOn();
    for (int i = 0; i < 2000; ++i)
        e.next();
    EXPECT_EQ (e.state, Envelope::Sustain);
    EXPECT_EQ (e.level, 1.0f);
}

TEST (Envelope, SustainChangeTakesEffectAtOnce)
{
    Envelope e = preparedEnvelope (0.001f, 0.001f, 0.6f, 0.1f);
    e.gateOn();
    for (int i = 0; i < 5000; ++i)
        e.next();
    ASSERT_EQ (e.state, Envelope::Sustain);
    e.setTimes (0.001f, 0.001f, 0.25f, 0.1f);
    EXPECT_EQ (e.next(), 0.25f);
}

TEST (Envelope, AttackTimeOfZeroIsOneSample)
{
    Envelope e = preparedEnvelope (0.0f, 0.0f, 0.5f, 0.0f);
    EXPECT_FLOAT_EQ (e.attackCoef, 1.0f - std::exp (-1.0f));
    e.gateOn();
    int k = samplesInStage (e, Envelope::Attack);
    EXPECT_EQ (k, 2); // 1.2 (1 - e^-1) = 0.76, then 1.2 (1 - e^-2) = 1.04
}

TEST (Envelope, SustainIsClampedToTheUnitRange)
{
    struct Case { float in, out; };
    const Case cases[] = { { -0.5f, 0.0f }, { 1.5f, 1.0f }, { 0.3f, 0.3f }, { std::nanf (""), 0.0f } };
    for (const auto& c : cases)
    {
        Envelope e = preparedEnvelope (0.01f, 0.01f, c.in, 0.01f);
        EXPECT_EQ (e.sustain, c.out) << c.in;
    }
}

TEST (Envelope, GateOffOnIdleStaysIdle)
{
    Envelope e = preparedEnvelope (0.01f, 0.01f, 0.5f, 0.01f);
    e.gateOff();
    EXPECT_EQ (e.state, Envelope::Idle);
    EXPECT_EQ (e.next(), 0.0f);
}

TEST (Envelope, RetriggerDuringReleaseAttacksFromTheCurrentLevel)
{
    Envelope e = preparedEnvelope (0.005f, 0.05f, 0.8f, 0.5f);
    e.gateOn();
    for (int i = 0; i < 20000; ++i)
        e.next();
    e.gateOff();
    for (int i = 0; i < 2000; ++i)
        e.next();
    const float before = e.level;
    ASSERT_GT (before, 0.3f);
    e.gateOn();
    EXPECT_EQ (e.state, Envelope::Attack);
    const float first = e.next();
    EXPECT_GT (first, before);
    EXPECT_LT (first, before + 0.01f);
}

TEST (Envelope, KillKeepsItsShortReleaseUntilTheNextGateOn)
{
    Envelope e = preparedEnvelope (0.001f, 0.01f, 0.7f, 2.0f);
    e.gateOn();
    for (int i = 0; i < 1000; ++i)
        e.next();
    const float levelAtKill = e.level;
    e.kill();
    const float killCoef = envelopeCoef (0.012, kRate);
    EXPECT_TRUE (e.killed);
    EXPECT_EQ (e.state, Envelope::Release);
    EXPECT_EQ (e.killReleaseTime, 0.012f);
    EXPECT_EQ (e.releaseCoef, killCoef);
    EXPECT_EQ (e.releaseTime, 2.0f);

    // A parameter read with a long release does not lengthen the kill.
    e.setTimes (0.001f, 0.01f, 0.7f, 5.0f);
    EXPECT_EQ (e.releaseCoef, killCoef);
    EXPECT_EQ (e.releaseTime, 5.0f);
    const int release = samplesInStage (e, Envelope::Release);
    EXPECT_NEAR (release, 0.012 * kRate * std::log (levelAtKill / 0.00001), 3.0);

    e.gateOn();
    EXPECT_FALSE (e.killed);
    e.setTimes (0.001f, 0.01f, 0.7f, 5.0f);
    EXPECT_EQ (e.releaseCoef, envelopeCoef (5.0, kRate));
}

TEST (Envelope, PrepareMakesItIdleAndUnkilled)
{
    Envelope e;
    EXPECT_EQ (e.state, Envelope::Idle);
    EXPECT_EQ (e.attackCoef, 0.01f);
    EXPECT_EQ (e.decayCoef, 0.01f);
    EXPECT_EQ (e.releaseCoef, 0.01f);
    EXPECT_EQ (e.sustain, 0.7f);
    e.gateOn();
    e.kill();
    e.prepare (96000.0);
    EXPECT_EQ (e.state, Envelope::Idle);
    EXPECT_FALSE (e.killed);
    EXPECT_EQ (e.sampleRate, 96000.0);
}

TEST (Envelope, UnknownStateOutputsZero)
{
    Envelope e;
    e.level = 0.5f;
    e.state = 9;
    EXPECT_EQ (e.next(), 0.0f);
    EXPECT_FALSE (e.isActive());
}

// From the end of the attack (level 1) a decay toward s is within the 0.0001 band after
// ln((1 - s) / 0.0001) time constants. In single precision a slow decay's steps round to
// nothing before that (a 0.3 s decay toward 0.8 would stall 0.0004 above it for good); the decay
// must end within the bound anyway, on exactly the sustain level, so that a later sustain change
// takes effect at once.
TEST (Envelope, DecayReachesSustainWithinItsTimeConstantBoundAtEverySustain)
{
    const float decays[] = { 0.005f, 0.07f, 0.3f, 2.0f, 20.0f };
    for (const float decay : decays)
    {
        for (int step = 0; step <= 20; ++step)
        {
            const float sustain = static_cast<float> (step) / 20.0f;
            SCOPED_TRACE ("decay " + std::to_string (decay) + " s, sustain " + std::to_string (sustain));
            Envelope e = preparedEnvelope (0.0f, decay, sustain, 0.1f);
            e.gateOn();
            samplesInStage (e, Envelope::Attack);
            ASSERT_EQ (e.state, Envelope::Decay);
            // The time constant in samples of the coefficient actually used (rounded to single
            // precision), with 1 % for the rounding of the last, smallest steps.
            const double samplesPerTimeConstant = -1.0 / std::log1p (-static_cast<double> (e.decayCoef));
            const double distance = 1.0 - static_cast<double> (sustain);
            const double bound = distance > 0.0001 ? samplesPerTimeConstant * std::log (distance / 0.0001) * 1.01 + 2.0 : 1.0;
            const int taken = samplesInStage (e, Envelope::Decay, static_cast<int> (bound) + 10);
            EXPECT_EQ (e.state, Envelope::Sustain);
            EXPECT_LE (taken, static_cast<int> (bound));
            EXPECT_EQ (e.level, sustain);
            e.setTimes (0.0f, decay, 0.5f * sustain, 0.1f);
            EXPECT_EQ (e.next(), 0.5f * sustain);
        }
    }
}

// Advancing by a count of steps ends on the same level and stage as that many calls of next(),
// from every stage (sustain and idle take the remaining steps at once).
TEST (Envelope, AdvanceEqualsRepeatedSteps)
{
    for (const int stage : { Envelope::Idle, Envelope::Attack, Envelope::Decay, Envelope::Sustain, Envelope::Release })
        for (const int count : { 0, 1, 37, 256, 5000 })
        {
            Envelope stepped = preparedEnvelope (0.002f, 0.01f, 0.4f, 0.02f);
            stepped.state = stage;
            stepped.level = 0.7f;
            Envelope advanced = stepped;
            for (int i = 0; i < count; ++i)
                stepped.next();
            advanced.advance (count);
            EXPECT_EQ (advanced.level, stepped.level) << "stage " << stage << ", " << count << " steps";
            EXPECT_EQ (advanced.state, stepped.state) << "stage " << stage << ", " << count << " steps";
        }
}
