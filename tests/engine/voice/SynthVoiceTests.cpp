#include "engine/voice/SynthVoice.h"

#include "engine/modulation/Glide.h"
#include "engine/core/Random48.h"
#include "engine/support/VoiceTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace voicetest;

namespace
{
// Renders until the amp envelope has reached its sustain stage (or n samples).
void playFor (SynthVoice& v, const VoiceParams& p, int samples)
{
    renderMid (v, p, samples);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Key stack

TEST (VoiceKeyStack, PushDropsTheOldestKeyWhenFull)
{
    VoiceKeyStack s;
    for (int k = 0; k < 17; ++k)
        s.push_back (40 + k);
    ASSERT_EQ (s.size(), 16);
    EXPECT_EQ (s[0], 41);
    EXPECT_EQ (s.back(), 56);
}

TEST (VoiceKeyStack, RemoveTakesOnlyTheFirstOccurrence)
{
    VoiceKeyStack s;
    for (int k : { 60, 62, 60, 64 })
        s.push_back (k);
    EXPECT_TRUE (s.removeFirst (60));
    ASSERT_EQ (s.size(), 3);
    EXPECT_EQ (s[0], 62);
    EXPECT_EQ (s[1], 60);
    EXPECT_EQ (s[2], 64);
    EXPECT_FALSE (s.removeFirst (70));
    EXPECT_EQ (s.size(), 3);
}

TEST (SynthVoiceNotes, SeventeenthHeldKeyPushesTheOldestOut)
{
    VoiceParams p;
    auto v = makeVoice();
    v->readParameters (p.pointers);
    for (int k = 0; k < 17; ++k)
        v->noteOn (40 + k, 0.8f, true);
    ASSERT_EQ (v->keyStack.size(), 16);
    EXPECT_EQ (v->keyStack[0], 41);
    EXPECT_EQ (v->currentNote, 56);
}

// ---------------------------------------------------------------------------------------------
// Construction, prepare, seeding, reset

TEST (SynthVoiceLifecycle, ConstructedVoiceIsFreeIdleAndUnbound)
{
    auto v = std::make_unique<SynthVoice>();
    EXPECT_EQ (v->key, -1);
    EXPECT_EQ (v->channel, -1);
    EXPECT_EQ (v->ampEnv.state, Envelope::Idle);
    EXPECT_EQ (v->params, nullptr);
    EXPECT_EQ (v->currentNote, 60);
    EXPECT_EQ (v->slide, 0.5f);
    EXPECT_EQ (v->velocity, 1.0f);
    EXPECT_EQ (v->glideCoef, 1.0f);
    EXPECT_EQ (v->peakDecay, 0.9996f);
    EXPECT_EQ (v->pitchEnvDecay, 0.999f);
    EXPECT_EQ (v->baseSeed, 0x4F58345600000000ULL);
    EXPECT_EQ (v->dcCoef, 0.0009f);
    EXPECT_EQ (v->dcMix, 1.0f);
    EXPECT_EQ (v->snap, 1);
    EXPECT_EQ (v->modal.bowRandom, 0x4F58342D4D4FULL);
    EXPECT_EQ (v->strikeKey, -1);
}

struct PrepareCase
{
    double rate;
    int32_t index;
};

class SynthVoicePrepare : public ::testing::TestWithParam<PrepareCase> {};

TEST_P (SynthVoicePrepare, SeedsFromTheVoiceIndexAndSetsRateConstants)
{
    const auto c = GetParam();
    auto v = makeVoice (c.index, c.rate);
    const uint64_t base = 0x4F58345600000000ULL + 64u * static_cast<uint64_t> (c.index);
    EXPECT_EQ (v->baseSeed, base);
    EXPECT_EQ (v->voiceIndex, c.index);
    EXPECT_EQ (v->osc1.driftRng, base + 1);
    EXPECT_EQ (v->osc2.driftRng, base + 2);
    EXPECT_EQ (v->noise.state, base + 3);
    EXPECT_EQ (v->lfo1.rng, base + 4);
    EXPECT_EQ (v->lfo2.rng, base + 5);
    EXPECT_EQ (v->randomState, base + 6);
    EXPECT_EQ (v->granular.randomState, base + 7);
    EXPECT_EQ (v->ks.noiseState, base + 8);
    EXPECT_EQ (v->modal.bowRandom, mix64 (static_cast<uint64_t> (c.index) * 0x9E3779B97F4A7C15ULL) ^ 0x4F58342D4D4FULL);

    // The Random source of a reset voice is the first draw from its fixed reset seed.
    uint64_t s = 0x4F58340504ULL;
    EXPECT_EQ (v->randomValue, random48Bipolar (s));

    EXPECT_FLOAT_EQ (v->peakDecay, static_cast<float> (std::exp (-1.0 / (0.05 * c.rate))));
    EXPECT_FLOAT_EQ (v->velocitySmoothing, static_cast<float> (1.0 - std::exp (-1.0 / (0.008 * c.rate))));
    EXPECT_FLOAT_EQ (v->dcCoef, static_cast<float> (1.0 - std::exp (-43.982297150257104 / c.rate)));
    EXPECT_EQ (v->key, -1);
    EXPECT_EQ (v->gate, 0);
    EXPECT_EQ (v->age, 0u);
    EXPECT_EQ (v->snap, 1);
    EXPECT_EQ (v->currentFreq, 0.0f);
    EXPECT_TRUE (v->keyStack.empty());
}

TEST (SynthVoiceLifecycle, UnusableRateFallsBackTo48k)
{
    for (double rate : { 0.0, -44100.0, std::nan ("") })
    {
        auto v = makeVoice (0, rate);
        EXPECT_EQ (v->sampleRate, 48000.0) << rate;
        EXPECT_FLOAT_EQ (v->peakDecay, static_cast<float> (std::exp (-1.0 / 2400.0))) << rate;
        VoiceParams p;
        v->readParameters (p.pointers);
        v->noteOn (60, 1.0f, false);
        EXPECT_TRUE (allFinite (renderMid (*v, p, 1024))) << rate;
    }
}

INSTANTIATE_TEST_SUITE_P (RatesAndIndices, SynthVoicePrepare,
                          ::testing::Values (PrepareCase { 48000.0, 0 }, PrepareCase { 44100.0, 7 },
                                             PrepareCase { 96000.0, 15 }));

TEST (SynthVoiceLifecycle, ResetSilencesAndClearsTheNoteState)
{
    VoiceParams p;
    p["subLevel"] = 0.5f;
    auto v = makeVoice (3);
    v->readParameters (p.pointers);
    v->sustainDown = 1;
    v->noteOn (64, 0.9f, false);
    playFor (*v, p, 1000);
    v->releaseKey (64);
    ASSERT_EQ (v->heldByPedal, 1);

    v->reset();
    EXPECT_EQ (v->ampEnv.state, Envelope::Idle);
    EXPECT_EQ (v->filterEnv.state, Envelope::Idle);
    EXPECT_EQ (v->env3.level, 0.0f);
    EXPECT_TRUE (v->keyStack.empty());
    EXPECT_EQ (v->sustainDown, 0);
    EXPECT_EQ (v->heldByPedal, 0);
    EXPECT_EQ (v->currentFreq, 0.0f);
    EXPECT_EQ (v->targetFreq, 0.0f);
    EXPECT_EQ (v->currentNote, 60);
    EXPECT_EQ (v->snap, 1);
    EXPECT_EQ (v->filter2Started, 0);
    for (float d : v->modMatrix.destinationSums)
        EXPECT_EQ (d, 0.0f);
    EXPECT_EQ (v->osc1.phase[3], 0.03);
    EXPECT_EQ (v->sub.phase, 0.0);
    EXPECT_EQ (v->randomState, v->baseSeed + 6);
}

TEST (SynthVoiceLifecycle, ResetRestartsTheAdditiveShimmerWhichRunsFreelyAcrossNotes)
{
    VoiceParams p;
    p["engine"] = 4.0f;
    p["addShimmer"] = 1.0f;
    auto v = makeVoice (0);
    v->readParameters (p.pointers);
    v->noteOn (60, 0.8f, false);
    playFor (*v, p, 2000);
    const float running = v->additive.shimmerPhase;
    ASSERT_GT (running, 0.0f);

    v->noteOn (62, 0.8f, false);
    EXPECT_EQ (v->additive.shimmerPhase, running);

    v->reset();
    EXPECT_EQ (v->additive.shimmerPhase, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Note-on

TEST (SynthVoiceNotes, NoteOnTargetsTheKeyFrequencyAndAttacks)
{
    VoiceParams p;
    auto v = makeVoice();
    v->readParameters (p.pointers);
    for (int key : { 21, 60, 69, 81, 127 })
    {
        v->reset();
        v->noteOn (key, 1.0f, false);
        EXPECT_FLOAT_EQ (v->targetFreq, noteHz (key)) << key;
        EXPECT_EQ (v->currentFreq, v->targetFreq) << key;
        EXPECT_EQ (v->currentNote, key);
        EXPECT_EQ (v->ampEnv.state, Envelope::Attack);
        EXPECT_EQ (v->filterEnv.state, Envelope::Attack);
        EXPECT_EQ (v->env3.state, Envelope::Attack);
        EXPECT_EQ (v->fm.ops[3].env.state, Envelope::Attack);
        EXPECT_EQ (v->fm.ops[3].noteFreq, v->currentFreq);
        EXPECT_EQ (v->pitchEnvLevel, 1.0f);
        EXPECT_EQ (v->snap, 1);
    }
}

struct VelocityCase
{
    float curve;     // negative: unbound
    float velocity;
    double expected;
};

class SynthVoiceVelocityCurve : public ::testing::TestWithParam<VelocityCase> {};

TEST_P (SynthVoiceVelocityCurve, CurvedVelocityTarget)
{
    const auto c = GetParam();
    VoiceParams p;
    if (c.curve < 0.0f)
        p.unbind ("velCurve");
    else
        p["velCurve"] = c.curve;
    auto v = makeVoice();
    v->readParameters (p.pointers);
    v->noteOn (60, c.velocity, false);
    EXPECT_NEAR (v->velocityTarget, c.expected, 1e-6);
    // From silence the smoothed velocity starts at the target.
    EXPECT_EQ (v->velocity, v->velocityTarget);
}

INSTANTIATE_TEST_SUITE_P (
    Curves, SynthVoiceVelocityCurve,
    ::testing::Values (VelocityCase { 0.5f, 0.3f, 0.3 },               // linear
                       VelocityCase { 0.5f, 0.0f, 0.01 },              // velocity 0 plays as 0.01
                       VelocityCase { -1.0f, 0.7f, 0.7 },              // unbound: linear
                       VelocityCase { 0.0f, 0.5f, std::pow (0.5, 0.4) },
                       VelocityCase { 1.0f, 0.5f, std::pow (0.5, 2.5) },
                       VelocityCase { 0.25f, 0.5f, std::pow (0.5, 0.7) },
                       VelocityCase { 0.75f, 0.5f, std::pow (0.5, 1.75) },
                       VelocityCase { 1.0f, 0.1f, 0.01 },              // 0.1^2.5 held at 0.01
                       VelocityCase { 0.5f, 1.7f, 1.0 }));

TEST (SynthVoiceNotes, RetriggerOfASoundingVoiceAttacksFromItsLevelAndKeepsPhases)
{
    VoiceParams p;
    p["lfoAmount"] = 0.0f;
    auto v = makeVoice();
    v->readParameters (p.pointers);
    v->noteOn (60, 1.0f, false);
    playFor (*v, p, 4800);
    ASSERT_EQ (v->ampEnv.state, Envelope::Decay);
    const float ampLevel = v->ampEnv.level;
    const double oscPhase = v->osc1.phase[0];
    const double lfoPhase = v->lfo1.phase;
    const float velocityBefore = v->velocity;

    // The pool's restart of a sounding voice: release, then a fresh note-on.
    v->keyStack.clear();
    v->release();
    v->noteOn (67, 0.2f, false);
    EXPECT_EQ (v->ampEnv.state, Envelope::Attack);
    EXPECT_EQ (v->ampEnv.level, ampLevel);
    EXPECT_EQ (v->osc1.phase[0], oscPhase);
    EXPECT_EQ (v->lfo1.phase, lfoPhase);
    // The velocity gain glides to the new target instead of jumping.
    EXPECT_EQ (v->velocity, velocityBefore);
    EXPECT_FLOAT_EQ (v->velocityTarget, 0.2f);
    playFor (*v, p, 384); // 8 ms
    EXPECT_LT (v->velocity, velocityBefore);
    EXPECT_GT (v->velocity, 0.2f);
}

TEST (SynthVoiceNotes, PhaseResetRestartsTheCopiesEvenOnASoundingVoice)
{
    VoiceParams p;
    p["oscPhaseReset"] = 1.0f;
    p["osc1Unison"] = 3.0f;
    p["subLevel"] = 0.5f;
    auto v = makeVoice();
    v->readParameters (p.pointers);
    v->noteOn (60, 1.0f, false);
    for (int j = 0; j < 7; ++j)
        EXPECT_EQ (v->osc1.phase[j], j * 0.01);
    const double subPhase = v->sub.phase;
    playFor (*v, p, 1000);
    v->noteOn (62, 1.0f, false);
    for (int j = 0; j < 7; ++j)
        EXPECT_EQ (v->osc2.phase[j], j * 0.01);
    EXPECT_NE (v->sub.phase, subPhase); // the sub keeps running
}

TEST (SynthVoiceNotes, SameKeyFromSilenceStartsIdenticallyOnAnyVoice)
{
    VoiceParams p;
    auto a = makeVoice (0);
    auto b = makeVoice (9);
    auto c = makeVoice (0);
    for (SynthVoice* v : { a.get(), b.get(), c.get() })
        v->readParameters (p.pointers);
    a->noteOn (57, 0.8f, false);
    b->noteOn (57, 0.3f, false);
    c->noteOn (58, 0.8f, false);

    for (int j = 0; j < 7; ++j)
    {
        EXPECT_EQ (a->osc1.phase[j], b->osc1.phase[j]);
        EXPECT_EQ (a->osc2.phase[j], b->osc2.phase[j]);
    }
    EXPECT_EQ (a->sub.phase, b->sub.phase);
    EXPECT_EQ (a->lfo1.heldValue, b->lfo1.heldValue);
    EXPECT_EQ (a->lfo2.heldValue, b->lfo2.heldValue);
    EXPECT_EQ (a->randomValue, b->randomValue);
    EXPECT_NE (a->osc1.phase[0], a->osc2.phase[0]);

    // Another key starts elsewhere.
    EXPECT_NE (a->osc1.phase[0], c->osc1.phase[0]);
    EXPECT_NE (a->sub.phase, c->sub.phase);
    EXPECT_NE (a->randomValue, c->randomValue);
    EXPECT_NE (a->lfo1.heldValue, c->lfo1.heldValue);
    EXPECT_GE (a->randomValue, -1.0f);
    EXPECT_LE (a->randomValue, 1.0f);
}

TEST (SynthVoiceNotes, LegatoMovesOnlyThePitchAndReturnsToTheHeldKey)
{
    VoiceParams p;
    auto v = makeVoice();
    v->readParameters (p.pointers);
    v->noteOn (60, 0.9f, true);
    playFor (*v, p, 2400);
    const int state = v->ampEnv.state;
    const float level = v->ampEnv.level;
    const float filterLevel = v->filterEnv.level;
    const double phase = v->osc1.phase[0];
    ASSERT_NE (state, Envelope::Attack);

    v->noteOn (64, 0.4f, true);
    EXPECT_EQ (v->currentNote, 64);
    EXPECT_FLOAT_EQ (v->targetFreq, noteHz (64));
    EXPECT_FLOAT_EQ (v->velocityTarget, 0.4f);
    EXPECT_EQ (v->ampEnv.state, state);
    EXPECT_EQ (v->ampEnv.level, level);
    EXPECT_EQ (v->filterEnv.level, filterLevel);
    EXPECT_EQ (v->osc1.phase[0], phase);

    v->releaseKey (64);
    EXPECT_EQ (v->currentNote, 60);
    EXPECT_FLOAT_EQ (v->targetFreq, noteHz (60));
    EXPECT_EQ (v->ampEnv.state, state);

    v->releaseKey (60);
    EXPECT_EQ (v->ampEnv.state, Envelope::Release);
    EXPECT_EQ (v->filterEnv.state, Envelope::Release);
}

TEST (SynthVoiceNotes, LegatoKeyOnAVoiceWhoseEnvelopeEndedStartsTheNote)
{
    VoiceParams p;
    auto v = makeVoice();
    v->readParameters (p.pointers);
    v->noteOn (60, 1.0f, true);
    playFor (*v, p, 1000);
    // The voice limit kills the voice while its key is still held.
    v->kill();
    playFor (*v, p, 19200);
    ASSERT_EQ (v->ampEnv.state, Envelope::Idle);
    ASSERT_EQ (v->keyStack.size(), 1);

    v->noteOn (62, 1.0f, true);
    EXPECT_EQ (v->ampEnv.state, Envelope::Attack);
    EXPECT_FALSE (v->ampEnv.killed);
    EXPECT_EQ (v->currentNote, 62);
    EXPECT_GT (rms (renderMid (*v, p, 512).data(), 512), 0.01);
}

// ---------------------------------------------------------------------------------------------
// Glide

TEST (SynthVoiceGlide, GlideTimeBelowHalfAMillisecondIsNoGlide)
{
    VoiceParams p;
    auto v = makeVoice();
    for (float t : { -5.0f, 0.0f, 0.49f })
    {
        p["glideTime"] = t;
        v->readParameters (p.pointers);
        EXPECT_EQ (v->glideCoef, 1.0f) << t;
    }
    p["glideTime"] = 100.0f;
    v->readParameters (p.pointers);
    // The exponential is single precision, as for the envelope coefficients.
    EXPECT_NEAR (v->glideCoef, 1.0 - std::exp (-1.0 / 4800.0), 2e-8);
}

TEST (SynthVoiceGlide, FirstNoteNeverGlidesLaterNotesSlideFromTheVoicesOwnPitch)
{
    VoiceParams p;
    p["glideTime"] = 50.0f;
    auto a = makeVoice (0);
    auto b = makeVoice (1);
    a->readParameters (p.pointers);
    b->readParameters (p.pointers);

    a->noteOn (48, 1.0f, false);
    EXPECT_EQ (a->currentFreq, noteHz (48)) << "first note after reset";
    b->noteOn (72, 1.0f, false);
    playFor (*a, p, 4800);
    playFor (*b, p, 4800);

    // Voice a takes a new key: it slides from its own last pitch, not from voice b's key.
    a->keyStack.clear();
    a->release();
    a->noteOn (60, 1.0f, false);
    EXPECT_FLOAT_EQ (a->currentFreq, noteHz (48));
    EXPECT_FLOAT_EQ (a->targetFreq, noteHz (60));
    playFor (*a, p, 480);
    EXPECT_GT (a->currentFreq, noteHz (48));
    EXPECT_LT (a->currentFreq, noteHz (60));
    playFor (*a, p, 48000);
    // A single-precision one-pole stops within a fraction of a cent of its target.
    EXPECT_NEAR (a->currentFreq, noteHz (60), 0.1);

    // After a reset the next note starts at its own pitch again.
    a->reset();
    a->noteOn (36, 1.0f, false);
    EXPECT_EQ (a->currentFreq, noteHz (36));
}

// ---------------------------------------------------------------------------------------------
// Release, pedals, kill

TEST (SynthVoiceRelease, ReleaseEndsEveryEnvelopeAndContinuousExciter)
{
    VoiceParams p;
    p["ksExcite"] = 2.0f;       // Bow
    p["modalExciter"] = 2.0f;   // Bow
    auto v = makeVoice();
    v->readParameters (p.pointers);
    v->noteOn (60, 1.0f, false);
    playFor (*v, p, 512);
    ASSERT_EQ (v->ks.bowing, 1);
    ASSERT_EQ (v->modal.exciting, 1);
    ASSERT_EQ (v->granular.gate, 1);

    v->release();
    EXPECT_EQ (v->ampEnv.state, Envelope::Release);
    EXPECT_EQ (v->filterEnv.state, Envelope::Release);
    EXPECT_EQ (v->env3.state, Envelope::Release);
    for (const FmOperator& op : v->fm.ops)
        EXPECT_EQ (op.env.state, Envelope::Release);
    EXPECT_EQ (v->ks.bowing, 0);
    EXPECT_EQ (v->granular.gate, 0);
    EXPECT_EQ (v->modal.exciting, 0);
    EXPECT_EQ (v->modal.burstRemaining, 0);
}

struct PedalCase
{
    const char* name;
    bool sustain;
    bool sostenuto;
    bool expectHeld;
};

class SynthVoicePedals : public ::testing::TestWithParam<PedalCase> {};

TEST_P (SynthVoicePedals, LastKeyUpDefersToAPedal)
{
    const auto c = GetParam();
    VoiceParams p;
    auto v = makeVoice();
    v->readParameters (p.pointers);
    v->noteOn (60, 1.0f, false);
    playFor (*v, p, 1000);
    v->sustainDown = c.sustain ? 1 : 0;
    v->sostenutoHeld = c.sostenuto ? 1 : 0;
    v->releaseKey (60);
    EXPECT_TRUE (v->keyStack.empty());
    EXPECT_EQ (v->heldByPedal, c.expectHeld ? 1 : 0);
    EXPECT_EQ (v->ampEnv.state == Envelope::Release, ! c.expectHeld);
}

INSTANTIATE_TEST_SUITE_P (Pedals, SynthVoicePedals,
                          ::testing::Values (PedalCase { "none", false, false, false },
                                             PedalCase { "sustain", true, false, true },
                                             PedalCase { "sostenuto", false, true, true },
                                             PedalCase { "both", true, true, true }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (SynthVoiceRelease, KillIsAShortReleaseThatParameterReadsDoNotLengthen)
{
    VoiceParams p;
    p["aEnvR"] = 4.0f;
    auto v = makeVoice();
    v->readParameters (p.pointers);
    v->kill();
    EXPECT_EQ (v->ampEnv.state, Envelope::Idle) << "an idle voice is not touched";
    EXPECT_FALSE (v->ampEnv.killed);

    v->noteOn (60, 1.0f, false);
    playFor (*v, p, 2000);
    v->kill();
    EXPECT_EQ (v->ampEnv.state, Envelope::Release);
    EXPECT_TRUE (v->ampEnv.killed);
    const float killCoef = envelopeCoef (0.012, kRate);
    EXPECT_EQ (v->ampEnv.releaseCoef, killCoef);
    v->readParameters (p.pointers);
    EXPECT_EQ (v->ampEnv.releaseCoef, killCoef);

    // About 12 ms time constant: idle well within 200 ms.
    playFor (*v, p, 9600);
    EXPECT_EQ (v->ampEnv.state, Envelope::Idle);
}

// ---------------------------------------------------------------------------------------------
// Parameter read

struct ChoiceCase
{
    const char* id;
    float value;
    int expected;
};

class SynthVoiceChoiceRead : public ::testing::TestWithParam<ChoiceCase> {};

int readChoice (const SynthVoice& v, const std::string& id)
{
    if (id == "osc1Wave") return v.osc1.wave;
    if (id == "osc2Wave") return v.osc2.wave;
    if (id == "osc1Table") return v.osc1.table;
    if (id == "osc1Unison") return v.osc1.unisonCount;
    if (id == "osc2Unison") return v.osc2.unisonCount;
    if (id == "subOctave") return v.sub.octaveShift;
    if (id == "noiseColor") return v.noise.color * 10 + v.breathNoise;
    if (id == "filterType") return v.filter1Mid.type * 10 + v.filter1Side.type;
    if (id == "filter2Type") return v.filter2Mid.type * 10 + v.filter2Side.type;
    if (id == "lfoShape") return v.lfo1.shape;
    if (id == "lfo2Shape") return v.lfo2.shape;
    return -100;
}

TEST_P (SynthVoiceChoiceRead, TruncatesAndClampsIntoTheList)
{
    const auto c = GetParam();
    VoiceParams p;
    p[c.id] = c.value;
    auto v = makeVoice();
    v->readParameters (p.pointers);
    EXPECT_EQ (readChoice (*v, c.id), c.expected);
}

INSTANTIATE_TEST_SUITE_P (
    Choices, SynthVoiceChoiceRead,
    ::testing::Values (ChoiceCase { "osc1Wave", 2.9f, 2 }, ChoiceCase { "osc1Wave", 7.0f, 3 },
                       ChoiceCase { "osc2Wave", -3.0f, 0 }, ChoiceCase { "osc1Table", 25.0f, 19 },
                       ChoiceCase { "osc1Unison", 0.0f, 1 }, ChoiceCase { "osc1Unison", 1.0f, 3 },
                       ChoiceCase { "osc1Unison", 2.0f, 5 }, ChoiceCase { "osc2Unison", 3.0f, 7 },
                       ChoiceCase { "osc2Unison", 9.0f, 7 }, ChoiceCase { "subOctave", 0.0f, 1 },
                       ChoiceCase { "subOctave", 1.0f, 2 }, ChoiceCase { "subOctave", 4.0f, 2 },
                       ChoiceCase { "subOctave", -1.0f, 1 }, ChoiceCase { "noiseColor", 0.0f, 0 },
                       ChoiceCase { "noiseColor", 1.0f, 10 }, ChoiceCase { "noiseColor", 2.5f, 21 },
                       ChoiceCase { "noiseColor", 3.0f, 0 }, ChoiceCase { "noiseColor", -1.0f, 0 },
                       ChoiceCase { "filterType", 6.0f, 66 }, ChoiceCase { "filterType", 12.0f, 77 },
                       ChoiceCase { "filter2Type", 0.0f, 0 }, ChoiceCase { "filter2Type", -4.0f, 0 },
                       ChoiceCase { "lfoShape", 7.5f, 7 }, ChoiceCase { "lfo2Shape", 11.0f, 7 }));

TEST (SynthVoiceParameters, ValuesAreClampedIntoTheirTargets)
{
    VoiceParams p;
    p["osc1Pw"] = 0.99f;
    p["osc2Pw"] = 0.0f;
    p["osc1WtPos"] = 1.5f;
    p["osc2Warp"] = -1.0f;
    p["oscUnisonWidth"] = 1.5f;
    p["lfoStep3"] = 2.0f;
    p["driveTone"] = 3.0f;
    p["driveAmount"] = -1.0f;
    p["lfoSkew"] = 0.0f;
    p["lfoRate"] = 100.0f;
    p["aEnvA"] = 0.0f;
    p["oscSync"] = 0.6f;
    p["oscPhaseReset"] = 0.5f;
    auto v = makeVoice();
    v->readParameters (p.pointers);
    EXPECT_EQ (v->osc1.pulseWidth, 0.95f);
    EXPECT_EQ (v->osc2.pulseWidth, 0.05f);
    EXPECT_EQ (v->osc1.position, 1.0f);
    EXPECT_EQ (v->osc2.warp, 0.0f);
    EXPECT_EQ (v->unisonWidth, 1.5f);
    EXPECT_EQ (v->osc1.stereoWidth, 1.0f);
    EXPECT_EQ (v->osc2.stereoWidth, 1.0f);
    EXPECT_EQ (v->lfo1.steps[2], 1.0f);
    EXPECT_EQ (v->driveMid.tone, 1.0f);
    EXPECT_EQ (v->driveSide.tone, 1.0f);
    EXPECT_EQ (v->driveAmount, 0.0f);
    EXPECT_EQ (v->lfo1.skew, 0.02f);
    EXPECT_EQ (v->lfo1.rate, 40.0f);
    EXPECT_EQ (v->ampEnv.attackTime, 0.0005f);
    EXPECT_EQ (v->oscSync, 1);
    EXPECT_EQ (v->phaseReset, 0);
    EXPECT_EQ (v->params, &p.pointers);
    EXPECT_EQ (v->velCurve, p.pointers.velCurve);
}

TEST (SynthVoiceParameters, UnboundRowsKeepOrFallBack)
{
    VoiceParams p;
    p["osc1Warp"] = 0.2f;
    p["lfo2Rate"] = 3.0f;
    p["env3A"] = 0.3f;
    auto v = makeVoice();
    v->readParameters (p.pointers);
    for (const char* id : { "osc1Warp", "lfo2Rate", "env3A", "lfoStep1", "filter2Type", "oscUnisonWidth",
                            "pitchEnvAmt", "velCurve" })
        p.unbind (id);
    p["lfo2Skew"] = 0.9f;
    v->readParameters (p.pointers);
    EXPECT_EQ (v->osc1.warp, 0.2f);
    EXPECT_EQ (v->lfo2.rate, 3.0f);
    EXPECT_EQ (v->lfo2.skew, 0.9f);
    EXPECT_EQ (v->env3.attackTime, 0.3f);
    EXPECT_EQ (v->unisonWidth, 0.0f);
    EXPECT_EQ (v->pitchEnvAmount, 0.0f);
    EXPECT_EQ (v->pitchEnvDecay, 0.999f);
    EXPECT_EQ (v->fastPitchEnv, 0);
    EXPECT_EQ (v->velCurve, nullptr);
}

TEST (SynthVoiceParameters, TempoSyncedRatesOverrideTheFreeRates)
{
    VoiceParams p;
    p["lfoRate"] = 0.5f;
    p["lfo2Rate"] = 0.7f;
    auto v = makeVoice();
    v->lfo1SyncRate = 2.0f;
    v->lfo2SyncRate = 80.0f;
    v->readParameters (p.pointers);
    EXPECT_EQ (v->lfo1.rate, 2.0f);
    EXPECT_EQ (v->lfo2.rate, 40.0f);
    v->lfo1SyncRate = 0.0f;
    v->lfo2SyncRate = 0.0f;
    v->readParameters (p.pointers);
    EXPECT_EQ (v->lfo1.rate, 0.5f);
    EXPECT_EQ (v->lfo2.rate, 0.7f);
}

struct PitchEnvCase
{
    float decayMs;
    bool fast;
    double seconds;
};

class SynthVoicePitchEnvelope : public ::testing::TestWithParam<PitchEnvCase> {};

TEST_P (SynthVoicePitchEnvelope, DecayTimeGivesThePerSampleMultiplier)
{
    const auto c = GetParam();
    VoiceParams p;
    p["pitchEnvAmt"] = -7.0f;
    p["pitchEnvDecay"] = c.decayMs;
    auto v = makeVoice();
    v->readParameters (p.pointers);
    EXPECT_EQ (v->pitchEnvAmount, -7.0f);
    EXPECT_EQ (v->fastPitchEnv, c.fast ? 1 : 0);
    EXPECT_FLOAT_EQ (v->pitchEnvDecay, static_cast<float> (std::exp (-1.0 / (c.seconds * kRate))));
}

INSTANTIATE_TEST_SUITE_P (Decays, SynthVoicePitchEnvelope,
                          ::testing::Values (PitchEnvCase { 0.2f, true, 0.001 }, PitchEnvCase { 1.0f, true, 0.001 },
                                             PitchEnvCase { 1.9f, true, 0.0019 }, PitchEnvCase { 2.0f, false, 0.002 },
                                             PitchEnvCase { 50.0f, false, 0.05 }));

TEST (SynthVoiceParameters, FilterTypeChangeAppliesToTheSideFilterToo)
{
    VoiceParams p;
    auto v = makeVoice();
    v->readParameters (p.pointers);
    v->filter1Mid.primed = true;
    v->filter1Side.primed = true;
    p["filterType"] = 7.0f;
    v->readParameters (p.pointers);
    EXPECT_EQ (v->filter1Mid.type, 7);
    EXPECT_EQ (v->filter1Side.type, 7);
    EXPECT_FALSE (v->filter1Mid.primed);
    EXPECT_FALSE (v->filter1Side.primed);

    // Unchanged type: priming stays.
    v->filter1Mid.primed = true;
    v->readParameters (p.pointers);
    EXPECT_TRUE (v->filter1Mid.primed);
}

TEST (SynthVoiceParameters, ModulationSlotsFromTheirThreeValues)
{
    VoiceParams p;
    p.route (0, ModMatrix::srcVelocity, ModMatrix::dstCutoff, -1.0f);
    p["mod2Src"] = 14.0f;
    p["mod2Dst"] = 3.7f;
    p["mod2Amt"] = 2.0f;
    p.unbind ("mod3Src");
    p["mod3Dst"] = 5.0f;
    p["mod3Amt"] = 1.0f;
    auto v = makeVoice();
    v->readParameters (p.pointers);
    EXPECT_EQ (v->modMatrix.sources[0], ModMatrix::srcVelocity);
    EXPECT_EQ (v->modMatrix.destinations[0], ModMatrix::dstCutoff);
    EXPECT_EQ (v->modMatrix.amounts[0], -1.0f);
    EXPECT_EQ (v->modMatrix.sources[1], 11);
    EXPECT_EQ (v->modMatrix.destinations[1], 3);
    EXPECT_EQ (v->modMatrix.amounts[1], 1.0f);
    EXPECT_EQ (v->modMatrix.sources[2], ModMatrix::srcOff);
}

TEST (SynthVoiceParameters, EngineParametersReachTheEngines)
{
    VoiceParams p;
    p["fmAlgo"] = 2.0f;
    p["ksDamping"] = 0.1f;
    p["grDensity"] = 40.0f;
    p["addBrightness"] = 0.2f;
    p["modalModes"] = 20.0f;
    p["wtLevelB"] = 0.6f;
    auto v = makeVoice();
    v->readParameters (p.pointers);
    EXPECT_EQ (v->fm.algorithm, 2);
    EXPECT_EQ (v->ks.damping, 0.1f);
    EXPECT_EQ (v->granular.density, 40.0f);
    EXPECT_EQ (v->additive.brightness, 0.2f);
    EXPECT_EQ (v->modal.modeCount, 20);
    EXPECT_EQ (v->wavetable.levelB, 0.6f);
}

TEST (SynthVoiceNotes, StringIsStruckOnlyWhenItPlays)
{
    // Writing the burst takes a pass over the string, so a voice playing another engine queues
    // the strike instead; if the engine becomes Karplus-Strong while the note sounds, the string
    // sounds as if struck at the note-on.
    VoiceParams p;
    p["engine"] = 2.0f;
    auto playing = makeVoice();
    playing->readParameters (p.pointers);
    playing->noteOn (33, 0.8f, false);
    EXPECT_EQ (playing->ks.queuedStrike.pending, 0);
    EXPECT_GT (playing->ks.peakLevel(), 0.1f);

    p["engine"] = 0.0f;
    auto queued = makeVoice();
    auto struck = makeVoice();
    for (SynthVoice* v : { queued.get(), struck.get() })
    {
        v->readParameters (p.pointers);
        v->noteOn (33, 0.8f, false);
        EXPECT_EQ (v->ks.queuedStrike.pending, 1);
        EXPECT_TRUE (std::all_of (v->ks.delayLine.begin(), v->ks.delayLine.end(), [] (float x) { return x == 0.0f; }));
    }
    struck->ks.queuedStrike.pending = 0;
    struck->ks.strike (33, false); // what a note-on always did

    const std::vector<float> before = renderMid (*queued, p, 512);
    EXPECT_EQ (before, renderMid (*struck, p, 512));
    p["engine"] = 2.0f;
    const std::vector<float> after = renderMid (*queued, p, 2048);
    EXPECT_EQ (queued->ks.queuedStrike.pending, 0);
    EXPECT_EQ (after, renderMid (*struck, p, 2048));
    EXPECT_GT (rms (after.data(), after.size()), 0.01);
}
