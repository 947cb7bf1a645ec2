#include "engine/modulation/EnvelopeLanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>
#include <iterator>
#include <vector>

namespace
{
// One envelope set up at a stage with a level.
struct EnvelopeCase
{
    int32_t state;
    float level;
    float attack, decay, sustain, release;
};

Envelope makeEnvelope (const EnvelopeCase& c)
{
    Envelope e;
    e.prepare (48000.0);
    e.setTimes (c.attack, c.decay, c.sustain, c.release);
    e.state = c.state;
    e.level = c.level;
    return e;
}

// The three envelopes of a voice.
struct VoiceCase
{
    const char* name;
    EnvelopeCase amp, filter, env3;
};

constexpr int32_t A = Envelope::Attack, D = Envelope::Decay, S = Envelope::Sustain, R = Envelope::Release,
                  I = Envelope::Idle;

// Stages that start, run through and end inside a span, and ones that hold.
const VoiceCase kVoices[] = {
    { "AttackIntoDecay", { A, 0.9f, 0.001f, 0.2f, 0.6f, 0.3f }, { A, 0.0f, 0.002f, 0.05f, 0.3f, 0.1f }, { D, 0.8f, 0.01f, 0.01f, 0.0f, 0.1f } },
    { "SlowDecayStalls", { D, 0.2205f, 0.001f, 1.8f, 0.22f, 0.55f }, { D, 0.6012f, 0.001f, 0.8f, 0.6f, 0.8f }, { D, 0.00012f, 0.002f, 0.3f, 0.0f, 0.3f } },
    { "LongDecay", { D, 0.97f, 0.001f, 1.8f, 0.22f, 0.55f }, { D, 0.9f, 0.0001f, 0.8f, 0.6f, 0.8f }, { D, 0.5f, 0.002f, 0.3f, 0.0f, 0.3f } },
    { "ReleaseEndsInside", { R, 0.002f, 0.005f, 0.2f, 0.6f, 0.001f }, { R, 0.3f, 0.01f, 0.2f, 0.5f, 0.2f }, { A, 0.1f, 0.05f, 0.2f, 0.5f, 0.2f } },
    { "ReleaseEndsOnFirstSample", { R, 0.0000101f, 0.005f, 0.2f, 0.6f, 0.0001f }, { D, 0.7f, 0.01f, 0.2f, 0.5f, 0.2f }, { S, 0.3f, 0.01f, 0.2f, 0.4f, 0.2f } },
    { "SustainHoldsOthersMove", { S, 0.1f, 0.005f, 0.2f, 0.5f, 0.3f }, { D, 0.9f, 0.01f, 0.02f, 0.5f, 0.2f }, { R, 0.4f, 0.01f, 0.2f, 0.5f, 0.02f } },
    { "EverythingHolds", { S, 0.5f, 0.005f, 0.2f, 0.5f, 0.3f }, { S, 0.2f, 0.01f, 0.2f, 0.25f, 0.2f }, { I, 0.3f, 0.01f, 0.2f, 0.5f, 0.2f } },
    { "DecayToZeroSustain", { D, 0.0003f, 0.005f, 0.01f, 0.0f, 0.3f }, { I, 0.0f, 0.01f, 0.2f, 0.5f, 0.2f }, { D, 0.01f, 0.01f, 0.001f, 0.0f, 0.2f } },
    { "AmpIdle", { I, 0.0f, 0.005f, 0.2f, 0.5f, 0.3f }, { D, 0.9f, 0.01f, 0.2f, 0.5f, 0.2f }, { A, 0.2f, 0.01f, 0.2f, 0.5f, 0.2f } },
    { "ShortestTimes", { A, 0.0f, 0.0f, 0.0f, 0.3f, 0.0f }, { A, 0.5f, 0.0f, 0.0f, 1.0f, 0.0f }, { A, 1.1f, 0.0f, 0.0f, 0.0f, 0.0f } },
    // Decays that rise to a sustain level above them, and ones that start at the edges of the
    // 0.0001 band: one float outside, on the edge, and inside.
    { "DecaysRiseToSustain", { D, 0.3f, 0.001f, 0.02f, 0.6f, 0.3f }, { D, 0.9f, 0.001f, 0.01f, 1.0f, 0.3f }, { D, 0.0f, 0.001f, 0.005f, 0.25f, 0.3f } },
    { "DecayBandEdges", { D, 0.22f + 0.00011f, 0.001f, 0.0001f, 0.22f, 0.3f }, { D, 0.6f - 0.00011f, 0.001f, 0.0001f, 0.6f, 0.3f }, { D, 1.0f - 0.0001f, 0.001f, 0.0001f, 1.0f, 0.3f } },
    { "ReleaseAtTheFloor", { R, 0.0000102f, 0.005f, 0.2f, 0.6f, 1.0f }, { R, 0.00001f, 0.01f, 0.2f, 0.5f, 0.0001f }, { D, 0.22f + 0.0001f, 0.001f, 0.0001f, 0.22f, 0.3f } },
};

struct VoiceEnvelopes
{
    Envelope amp, filter, env3;
    float out[kMaxSpanSamples];
};

VoiceEnvelopes makeVoice (const VoiceCase& c)
{
    VoiceEnvelopes v { makeEnvelope (c.amp), makeEnvelope (c.filter), makeEnvelope (c.env3), {} };
    std::fill (v.out, v.out + kMaxSpanSamples, -7.0f);
    return v;
}

// The per-sample reference: next for the amp envelope, step for the other two, until the amp
// envelope ends.
int32_t referenceSteps (VoiceEnvelopes& v, int32_t n)
{
    int32_t m = 0;
    bool filterMoves = true, env3Moves = true;
    while (m < n && v.amp.isActive())
    {
        v.out[m++] = v.amp.next();
        if (filterMoves)
            filterMoves = v.filter.step();
        if (env3Moves)
            env3Moves = v.env3.step();
    }
    return m;
}

bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

void expectSameEnvelope (const Envelope& a, const Envelope& b, const char* what)
{
    EXPECT_TRUE (sameBits (a.level, b.level)) << what << " level " << a.level << " vs " << b.level;
    EXPECT_EQ (a.state, b.state) << what;
}

// Runs count voices taken from the table starting at first (wrapping) in lanes and one by one
// per sample, over several spans, and compares every output and state bit for bit.
void checkGroup (int32_t first, int32_t count, int32_t n)
{
    std::vector<VoiceEnvelopes> lanes, reference;
    for (int32_t k = 0; k < count; ++k)
    {
        const VoiceCase& c = kVoices[(first + k) % std::size (kVoices)];
        lanes.push_back (makeVoice (c));
        reference.push_back (makeVoice (c));
    }
    for (int32_t span = 0; span < 4; ++span)
    {
        std::vector<VoiceEnvelopeTrio> trios (count);
        for (int32_t k = 0; k < count; ++k)
            trios[k] = { &lanes[k].amp, &lanes[k].filter, &lanes[k].env3, lanes[k].out };
        stepVoiceEnvelopes (trios.data(), count, n);
        for (int32_t k = 0; k < count; ++k)
        {
            const char* name = kVoices[(first + k) % std::size (kVoices)].name;
            SCOPED_TRACE (testing::Message() << name << " span " << span << " of " << count << " voices, n " << n);
            const int32_t m = referenceSteps (reference[k], n);
            ASSERT_EQ (trios[k].rendered, m);
            for (int32_t i = 0; i < kMaxSpanSamples; ++i)
                ASSERT_TRUE (sameBits (lanes[k].out[i], reference[k].out[i])) << "sample " << i;
            expectSameEnvelope (lanes[k].amp, reference[k].amp, "amp");
            expectSameEnvelope (lanes[k].filter, reference[k].filter, "filter");
            expectSameEnvelope (lanes[k].env3, reference[k].env3, "env3");
        }
    }
}
} // namespace

TEST (EnvelopeLanes, EveryVoiceAloneStepsAsThePerSampleEnvelopes)
{
    for (int32_t first = 0; first < static_cast<int32_t> (std::size (kVoices)); ++first)
        for (int32_t n : { 1, 7, 8, 9, 31, 32, 256 })
            checkGroup (first, 1, n);
}

TEST (EnvelopeLanes, VoicesSideBySideStepAsThePerSampleEnvelopes)
{
    // Full groups of four, a remainder, and groups mixing ending, holding and idle voices.
    for (int32_t count : { 2, 3, 4, 5, 9, 16 })
        for (int32_t first = 0; first < static_cast<int32_t> (std::size (kVoices)); first += 3)
            for (int32_t n : { 13, 32, 256 })
                checkGroup (first, count, n);
}

TEST (EnvelopeLanes, NothingMovesForAnEmptySpan)
{
    VoiceEnvelopes v = makeVoice (kVoices[5]);
    VoiceEnvelopeTrio trio { &v.amp, &v.filter, &v.env3, v.out, 0 };
    trio.rendered = 5;
    for (int32_t n : { 0, -4 })
    {
        stepVoiceEnvelopes (&trio, 1, n);
        EXPECT_EQ (trio.rendered, 0);
        EXPECT_EQ (v.amp.level, 0.1f);
        EXPECT_EQ (v.filter.level, 0.9f);
        EXPECT_EQ (v.out[0], -7.0f);
    }
}

TEST (EnvelopeLanes, ASpanIsAtMostOneBuffer)
{
    VoiceEnvelopes v = makeVoice (kVoices[2]);
    VoiceEnvelopeTrio trio { &v.amp, &v.filter, &v.env3, v.out, 0 };
    stepVoiceEnvelopes (&trio, 1, 100000);
    EXPECT_EQ (trio.rendered, kMaxSpanSamples);
}

TEST (EnvelopeLanes, DecayBandHoldsExactlyTheLevelsWithinTheBand)
{
    // Every float from one ulp outside each end inwards: inside the band exactly between the ends.
    for (float sustain : { 0.0f, 1.0e-5f, 0.22f, 0.25f, 0.5f, 0.6f, 0.7f, 0.99995f, 1.0f })
    {
        DecayBand band;
        band.update (sustain);
        SCOPED_TRACE (testing::Message() << "sustain " << sustain);
        ASSERT_LE (band.low, band.high);
        EXPECT_TRUE (DecayBand::inside (band.low, sustain));
        EXPECT_TRUE (DecayBand::inside (band.high, sustain));
        EXPECT_FALSE (DecayBand::inside (std::nextafter (band.low, -1.0f), sustain));
        EXPECT_FALSE (DecayBand::inside (std::nextafter (band.high, 2.0f), sustain));
    }
    DecayBand none;
    none.update (std::numeric_limits<float>::quiet_NaN());
    EXPECT_GT (none.low, none.high);
}

TEST (EnvelopeLanes, DecayStepsLandingOnTheBandEdgesEndAsThePerSampleDecay)
{
    // Levels whose first decay step lands exactly on the last float inside the band, from above
    // and from below, and one float further out: the lanes end the decay on the same sample.
    for (float sustain : { 0.22f, 0.6f, 0.7f })
    {
        DecayBand band;
        band.update (sustain);
        const Envelope shape = makeEnvelope ({ D, 0.0f, 0.001f, 0.0f, sustain, 0.3f });
        const auto step = [&] (float level) { return level + (sustain - level) * shape.decayCoef; };
        std::vector<float> starts;
        for (float x = sustain; x < sustain + 0.001f && starts.size() < 40; x = std::nextafter (x, 2.0f))
            if (step (x) == band.high || step (x) == std::nextafter (band.high, 2.0f))
                starts.push_back (x);
        for (float x = sustain; x > sustain - 0.001f && starts.size() < 80; x = std::nextafter (x, -1.0f))
            if (step (x) == band.low || step (x) == std::nextafter (band.low, -1.0f))
                starts.push_back (x);
        ASSERT_GE (starts.size(), 4u) << "sustain " << sustain;
        for (float start : starts)
        {
            VoiceEnvelopes lanes { shape, shape, shape, {} }, reference { shape, shape, shape, {} };
            for (VoiceEnvelopes* v : { &lanes, &reference })
            {
                v->amp.level = start;
                v->filter.level = start;
                v->env3.level = start;
            }
            VoiceEnvelopeTrio trio { &lanes.amp, &lanes.filter, &lanes.env3, lanes.out, 0 };
            stepVoiceEnvelopes (&trio, 1, 3);
            ASSERT_EQ (trio.rendered, referenceSteps (reference, 3));
            SCOPED_TRACE (testing::Message() << "sustain " << sustain << " start " << start);
            for (int32_t i = 0; i < 3; ++i)
                ASSERT_TRUE (sameBits (lanes.out[i], reference.out[i])) << "sample " << i;
            expectSameEnvelope (lanes.amp, reference.amp, "amp");
            expectSameEnvelope (lanes.filter, reference.filter, "filter");
        }
    }
}

TEST (EnvelopeLanes, CoefficientsAboveEveryTimesBoundStillStepAsThePerSampleEnvelopes)
{
    // setTimes never gives a coefficient above 1 - e^-1; set by hand, larger ones (a step that
    // may overshoot its target) must still end their stages where the per-sample envelope does.
    for (float coef : { 0.8f, 0.999f, 1.0f, 1.7f })
    {
        const VoiceCase& c = kVoices[2]; // LongDecay
        VoiceEnvelopes lanes = makeVoice (c), reference = makeVoice (c);
        for (VoiceEnvelopes* v : { &lanes, &reference })
        {
            v->amp.decayCoef = coef;
            v->filter.decayCoef = coef;
            v->env3.state = Envelope::Attack;
            v->env3.attackCoef = coef;
        }
        VoiceEnvelopeTrio trio { &lanes.amp, &lanes.filter, &lanes.env3, lanes.out, 0 };
        stepVoiceEnvelopes (&trio, 1, 64);
        SCOPED_TRACE (testing::Message() << "coefficient " << coef);
        ASSERT_EQ (trio.rendered, referenceSteps (reference, 64));
        for (int32_t i = 0; i < kMaxSpanSamples; ++i)
            ASSERT_TRUE (sameBits (lanes.out[i], reference.out[i])) << "sample " << i;
        expectSameEnvelope (lanes.amp, reference.amp, "amp");
        expectSameEnvelope (lanes.filter, reference.filter, "filter");
        expectSameEnvelope (lanes.env3, reference.env3, "env3");
    }
}
