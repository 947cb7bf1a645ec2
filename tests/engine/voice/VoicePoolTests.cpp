/*
 * Tests the voice pool of a synth part: which voice a key gets, how voices are released, held,
 * killed or restarted, and how a segment is rendered, filtered and mixed. The note tests go
 * through Pool, which wraps a PartRig, sets its parameters and starts a block before notes are
 * played; later parameter changes are again followed by beginBlock. The results are read from the
 * SynthVoice objects, and some tests write voice fields directly to reach a state that is hard to
 * play into. The filter tests and one mix test use Stages, which runs a segment step by step, so
 * order counts: render, FM jobs, filter 1, filter 2, combine, then mixVoices.
 */
#include "engine/voice/VoicePool.h"

#include "engine/fm/FmBatch.h"
#include "engine/support/PartRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace parttest;

namespace
{
bool idle (const SynthVoice& v) { return v.ampEnv.state == Envelope::Idle; }
bool releasing (const SynthVoice& v) { return v.ampEnv.state == Envelope::Release; }
// Covers the stages between idle and release, so a voice whose key is up but which a pedal holds
// still counts as sounding. Its key is already -1 then, so key and stage have to be checked
// separately.
bool sounding (const SynthVoice& v) { return ! idle (v) && ! releasing (v); }

// A part with its block set up, for the pool's note handling.
struct Pool
{
    PartRig rig;

    // Both arguments are parameter values, not counts: polyVoices 0 is mono and 1 gives four
    // voices, while engine 0 is subtractive, 1 is FM and 2 is the plucked string. beginBlock comes
    // last so that the pool already works with these settings when the first note arrives.
    explicit Pool (float polyVoices = 1.0f, float engine = 0.0f)
    {
        rig.set ("polyVoices", polyVoices);
        rig.set ("engine", engine);
        rig.beginBlock();
    }

    VoicePool& operator()() { return rig.pool(); }
    SynthVoice& v (int i) { return rig.voice (i); }

    // Gives the lowest index whose key matches. A released voice has key -1 even while it rings,
    // so it is not found by its old key; a test that needs the voice after a note-off must
    // remember the index. For the same reason -1 is not a useful argument.
    int voiceWithKey (int key)
    {
        for (int i = 0; i < kPoolVoices; ++i)
            if (v (i).key == key)
                return i;
        return -1;
    }
};

// ---- stealing ----

struct StealCase
{
    const char* name;
    int mode;
    // Entry i of keys and velocities belongs to voice i, because the test plays them in order into
    // an empty pool. The indices in killed, released and expected rely on that.
    int keys[4];
    float velocities[4];
    int killed[2];      // voices the voice limit kills before the fifth key (-1 none)
    int released;       // a voice whose key is released before the fifth key (-1 none)
    int expected;
};

// Each row is built so that one rule decides. Killed voices have age 0, so with 3 and 1 killed
// both tie as oldest and the lower index 1 wins, although 3 was killed first. In the highest-note
// row with a release, voice 1 (key 72) has given up its key, so the next highest, 67 on voice 3,
// is taken. With velocities 0.8, 0.3, 0.3, 0.3 the first of the three equal voices goes.
const StealCase kStealCases[] = {
    { "OldestTakesTheFirstNote", stealOldest, { 60, 62, 64, 65 }, { 0.5f, 0.5f, 0.5f, 0.5f }, { -1, -1 }, -1, 0 },
    { "OldestPrefersKilledVoices", stealOldest, { 60, 62, 64, 65 }, { 0.5f, 0.5f, 0.5f, 0.5f }, { 3, 1 }, -1, 1 },
    { "OldestTakesAReleasedVoiceByItsAge", stealOldest, { 60, 62, 64, 65 }, { 0.5f, 0.5f, 0.5f, 0.5f }, { -1, -1 }, 0, 0 },
    { "LowestVelocity", stealLowestVel, { 60, 62, 64, 65 }, { 0.8f, 0.6f, 0.2f, 0.9f }, { -1, -1 }, -1, 2 },
    { "LowestVelocityTieTakesTheLowestIndex", stealLowestVel, { 60, 62, 64, 65 }, { 0.8f, 0.3f, 0.3f, 0.3f }, { -1, -1 }, -1, 1 },
    { "HighestNote", stealHighestNote, { 60, 72, 64, 67 }, { 0.5f, 0.5f, 0.5f, 0.5f }, { -1, -1 }, -1, 1 },
    { "HighestNoteNeverTakesAReleasedVoice", stealHighestNote, { 60, 72, 64, 67 }, { 0.5f, 0.5f, 0.5f, 0.5f }, { -1, -1 }, 1, 3 },
    { "UnknownModeTakesVoiceZero", 7, { 60, 62, 64, 65 }, { 0.1f, 0.5f, 0.5f, 0.5f }, { -1, -1 }, -1, 0 },
};

class Stealing : public ::testing::TestWithParam<StealCase>
{
};

// Four voices, all sounding or ringing: the fifth key takes the voice its mode picks.
TEST_P (Stealing, FifthKeyTakesTheChosenVoice)
{
    const StealCase c = GetParam();
    Pool pool (1.0f);
    pool().stealMode = c.mode;
    for (int i = 0; i < 4; ++i)
        pool().noteOn (c.keys[i], c.velocities[i]);
    // Confirms that key i landed on voice i before any voice is killed or released by index. If
    // allocation order changed, the expected values would mean nothing, so the test stops here.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ (pool.v (i).key, c.keys[i]);
    // killVoiceWithAge finds its voice by age, so the age is read from the voice just before the
    // call. A kill sets the age to 0, which is why it cannot be looked up again afterwards.
    for (int k : c.killed)
        if (k >= 0)
            pool().killVoiceWithAge (pool.v (k).age);
    if (c.released >= 0)
        pool().noteOff (c.keys[c.released]);

    pool().noteOn (90, 0.7f);
    EXPECT_EQ (pool.voiceWithKey (90), c.expected);
    const SynthVoice& stolen = pool.v (c.expected);
    EXPECT_EQ (stolen.ampEnv.state, Envelope::Attack);
    EXPECT_EQ (stolen.gate, 1);
    EXPECT_EQ (stolen.noteVelocity, 0.7f);
    // A started voice takes the counter's new value as its age, so the stolen voice is now the
    // youngest. This keeps an oldest-first steal from picking it again at once.
    EXPECT_EQ (stolen.age, pool().ageCounter->load());
    // The stolen voice must drop its former key. A leftover entry would let a later note-off fall
    // back to a key that this voice no longer plays.
    EXPECT_EQ (stolen.keyStack.size(), 1);
    // Voices above the count never take keys.
    for (int i = 4; i < kPoolVoices; ++i)
        EXPECT_TRUE (idle (pool.v (i)));
}

// The generator turns the row's name into the test's suffix, so each name in a table must be
// unique and made of letters, digits or underscores only.
INSTANTIATE_TEST_SUITE_P (Pool, Stealing, ::testing::ValuesIn (kStealCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (PoolAllocation, FreeVoicesAreTakenInIndexOrderAndAReleasedRingingVoiceIsNotFree)
{
    Pool pool (1.0f);
    pool().noteOn (60, 0.5f);
    pool().noteOn (62, 0.5f);
    pool().noteOff (60);
    ASSERT_TRUE (releasing (pool.v (0)));
    // Voice 0 is still in its release and voice 1 is held, so the first free index is 2. Reusing
    // voice 0 here would cut its tail although other voices are idle.
    pool().noteOn (64, 0.5f);
    EXPECT_EQ (pool.voiceWithKey (64), 2);
    EXPECT_EQ (pool.v (0).key, -1);
}

TEST (PoolAllocation, NoteAgesGrowByOnePerStartedVoice)
{
    Pool pool (2.0f);
    const uint64_t before = pool().ageCounter->load();
    // The three starts hand out before + 1 to voice 0, before + 2 to voice 1 and before + 3 to
    // voice 0 again, as key 60 is still held there. The strike again therefore makes voice 0
    // younger than voice 1.
    pool().noteOn (60, 0.5f);
    pool().noteOn (64, 0.5f);
    pool().noteOn (60, 0.5f);   // re-strike counts as a start
    EXPECT_EQ (pool().ageCounter->load(), before + 3);
    EXPECT_EQ (pool.v (0).age, before + 3);
    EXPECT_EQ (pool.v (1).age, before + 2);
}

// ---- re-strike ----

struct RestrikeCase
{
    const char* name;
    int samplesBeforeFirstOff;
    // True when the first note-off falls inside the window, in which case the voice keeps its key
    // and a second note-off is needed to release it.
    bool firstOffOnlyClearsGate;
};

class Restrike : public ::testing::TestWithParam<RestrikeCase>
{
};

// A key struck twice while held keeps one voice; a note-off inside the 20 ms window belongs to
// the earlier note and only clears the gate.
TEST_P (Restrike, SameKeyTwiceKeepsOneVoice)
{
    const RestrikeCase c = GetParam();
    Pool pool (2.0f);
    pool().noteOn (60, 0.5f);
    pool.rig.run (512);
    pool().noteOn (60, 0.9f);
    EXPECT_EQ (pool.voiceWithKey (60), 0);
    EXPECT_TRUE (idle (pool.v (1)));
    EXPECT_EQ (pool.v (0).retriggered, 1);
    // The window is stored as an absolute time on the pool's sample clock: 960 samples at 48000 Hz
    // are 20 ms. It starts at the second strike, not the first.
    EXPECT_EQ (pool.v (0).retriggerDeadline, pool().sampleClock + 960);

    // The deadline itself is still inside the window: after 960 samples the note-off only clears
    // the gate, after 961 it releases the voice.
    pool.rig.run (c.samplesBeforeFirstOff);
    pool().noteOff (60);
    if (c.firstOffOnlyClearsGate)
    {
        EXPECT_TRUE (sounding (pool.v (0)));
        EXPECT_EQ (pool.v (0).key, 60);
        EXPECT_EQ (pool.v (0).gate, 0);
        // The first note-off uses up the retrigger mark. Without that, the second one would again
        // be taken for the earlier note and the voice would hang.
        EXPECT_EQ (pool.v (0).retriggered, 0);
        pool().noteOff (60);
    }
    EXPECT_TRUE (releasing (pool.v (0)));
    EXPECT_EQ (pool.v (0).key, -1);
}

INSTANTIATE_TEST_SUITE_P (Pool, Restrike,
                          ::testing::Values (RestrikeCase { "NoteOffAtOnce", 0, true },
                                             RestrikeCase { "NoteOffAtTheWindowsEnd", 960, true },
                                             RestrikeCase { "NoteOffAfterTheWindow", 961, false }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (PoolRestrike, AStrikeAfterTheGateWasClearedIsNotARetrigger)
{
    Pool pool (2.0f);
    pool().noteOn (60, 0.5f);
    pool().noteOn (60, 0.5f);
    pool().noteOff (60);           // inside the window: gate cleared, key kept
    ASSERT_EQ (pool.v (0).key, 60);
    // Key 60 is still on voice 0, but its gate is 0, so this strike has no earlier note-off
    // outstanding. The deadline goes back to 0 and the very next note-off releases the voice, even
    // without any time passing.
    pool().noteOn (60, 0.5f);      // the key was up: no window
    EXPECT_EQ (pool.v (0).retriggered, 0);
    EXPECT_EQ (pool.v (0).retriggerDeadline, 0u);
    pool().noteOff (60);
    EXPECT_TRUE (releasing (pool.v (0)));
}

// ---- Karplus-Strong re-pluck ----

struct RepluckCase
{
    const char* name;
    float engine;
    // Lets a row place the peak just below the limit of 0.001 without having to wait for the
    // string to fade to that level.
    float peakOverride;   // < 0: keep the measured peak
    int expected;
};

class Repluck : public ::testing::TestWithParam<RepluckCase>
{
};

TEST_P (Repluck, ReleasedRingingStringIsPluckedInItsOwnVoice)
{
    const RepluckCase c = GetParam();
    Pool pool (2.0f, c.engine);
    // A long release keeps voice 0 ringing through the 512 samples after the note-off, so that the
    // second strike meets a released voice rather than an idle one.
    pool.rig.set ("aEnvR", 2.0f);
    pool.rig.beginBlock();
    pool().noteOn (48, 0.9f);
    pool.rig.run (4096);
    pool().noteOff (48);
    pool.rig.run (512);
    ASSERT_TRUE (releasing (pool.v (0)));
    // The real peak must reach the ring limit, otherwise the row that keeps the measured peak
    // would test the same thing as the one below the threshold.
    ASSERT_GE (pool.v (0).outputPeak, 0.001f);
    // Written after the last run, since rendering measures the peak anew and would replace the
    // value.
    if (c.peakOverride >= 0.0f)
        pool.v (0).outputPeak = c.peakOverride;

    pool().noteOn (48, 0.9f);
    EXPECT_EQ (pool.voiceWithKey (48), c.expected);
    // ksVoice tells which engine the voice was started in. It is set for engine 2 whether the
    // string was plucked again in voice 0 or a fresh voice 1 was taken.
    EXPECT_EQ (pool.v (c.expected).ksVoice, c.engine == 2.0f ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P (Pool, Repluck,
                          ::testing::Values (RepluckCase { "StillRinging", 2.0f, -1.0f, 0 },
                                             RepluckCase { "BelowTheRingThreshold", 2.0f, 0.0009f, 1 },
                                             RepluckCase { "OtherEngine", 0.0f, -1.0f, 1 }),
                          [] (const auto& info) { return std::string (info.param.name); });

// Four released strings still ringing: which one a new strike of key 48 plucks again.
struct RingingCase
{
    const char* name;
    int notes[4];
    uint64_t ages[4];
    float peaks[4];
    uint8_t ksVoice[4];
    int killed;        // -1 none
    int expected;
};

const RingingCase kRingingCases[] = {
    { "YoungestOfTheKey", { 48, 50, 48, 48 }, { 5, 20, 9, 3 }, { 0.01f, 0.01f, 0.01f, 0.01f }, { 1, 1, 1, 1 }, -1, 2 },
    { "EqualAgesKeepTheLowestIndex", { 50, 48, 48, 48 }, { 1, 7, 7, 2 }, { 0.01f, 0.01f, 0.01f, 0.01f }, { 1, 1, 1, 1 }, -1, 1 },
    { "KilledStringsAreLeftAlone", { 48, 48, 50, 50 }, { 5, 9, 1, 2 }, { 0.01f, 0.01f, 0.01f, 0.01f }, { 1, 1, 1, 1 }, 1, 0 },
    { "AlmostSilentStringsAreLeftAlone", { 48, 48, 50, 50 }, { 9, 5, 1, 2 }, { 0.0005f, 0.001f, 0.01f, 0.01f }, { 1, 1, 1, 1 }, -1, 1 },
    { "VoicesStartedInAnotherEngineAreLeftAlone", { 48, 48, 50, 50 }, { 9, 5, 1, 2 }, { 0.01f, 0.01f, 0.01f, 0.01f }, { 1, 0, 1, 1 }, -1, 0 },
    { "NoCandidateStealsTheOldest", { 50, 51, 52, 53 }, { 9, 5, 4, 6 }, { 0.01f, 0.01f, 0.01f, 0.01f }, { 1, 1, 1, 1 }, -1, 2 },
};

class Ringing : public ::testing::TestWithParam<RingingCase>
{
};

TEST_P (Ringing, StrikeReusesTheChosenString)
{
    const RingingCase c = GetParam();
    Pool pool (1.0f, 2.0f);
    for (int i = 0; i < 4; ++i)
        pool().noteOn (60 + i, 0.9f);
    // The ringing state is written by hand so that ages, peaks and notes can be combined freely.
    // The key is -1, as after a real note-off, so a string can only be recognised by its
    // currentNote. The values are set after release() so that they are what the strike sees.
    for (int i = 0; i < 4; ++i)
    {
        SynthVoice& v = pool.v (i);
        v.release();
        v.key = -1;
        v.currentNote = c.notes[i];
        v.age = c.ages[i];
        v.outputPeak = c.peaks[i];
        v.ksVoice = c.ksVoice[i];
    }
    if (c.killed >= 0)
        pool.v (c.killed).kill();
    pool().noteOn (48, 0.9f);
    EXPECT_EQ (pool.voiceWithKey (48), c.expected);
}

INSTANTIATE_TEST_SUITE_P (Pool, Ringing, ::testing::ValuesIn (kRingingCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// ---- mono and legato ----

TEST (PoolMono, LegatoGlidesBetweenHeldKeysWithoutANewAttack)
{
    Pool pool (0.0f);
    pool.rig.set ("voiceMode", 1.0f);
    pool.rig.beginBlock();
    ASSERT_EQ (pool().legato, 1);
    pool().noteOn (60, 0.8f);
    // Runs past the attack before the stage is noted. If the voice were still in Attack, an
    // unwanted new attack on the next key could not be told from an unchanged stage.
    pool.rig.run (4096);
    const int stage = pool.v (0).ampEnv.state;
    ASSERT_NE (stage, Envelope::Attack);

    pool().noteOn (62, 0.8f);
    EXPECT_EQ (pool.v (0).ampEnv.state, stage);
    EXPECT_EQ (pool.v (0).currentNote, 62);
    EXPECT_EQ (pool.v (0).key, 62);
    EXPECT_TRUE (idle (pool.v (1)));

    // Key 60 is still down on the voice's key stack, so lifting 62 returns to it instead of
    // releasing. The gate stays at 1 and the envelope stage does not move, as this is also a
    // legato change.
    pool().noteOff (62);
    EXPECT_EQ (pool.v (0).currentNote, 60);
    EXPECT_EQ (pool.v (0).key, 60);
    EXPECT_EQ (pool.v (0).gate, 1);
    EXPECT_EQ (pool.v (0).ampEnv.state, stage);

    pool().noteOff (60);
    EXPECT_TRUE (releasing (pool.v (0)));
    EXPECT_EQ (pool.v (0).gate, 0);
}

TEST (PoolMono, WithoutLegatoEveryKeyAttacksAgain)
{
    Pool pool (0.0f);
    pool().noteOn (60, 0.8f);
    pool.rig.run (4096);
    pool().noteOn (62, 0.8f);
    // The voice has run past its attack for 4096 samples, so Attack here can only come from the
    // second key. Both keys stay on the stack, as in legato mode; only the envelope differs.
    EXPECT_EQ (pool.v (0).ampEnv.state, Envelope::Attack);
    EXPECT_EQ (pool.v (0).keyStack.size(), 2);
    EXPECT_TRUE (idle (pool.v (1)));
}

TEST (PoolMono, MonoVoiceIsFreedOnlyOnceItsKeysAreUp)
{
    Pool pool (0.0f);
    pool().noteOn (60, 0.8f);
    // Changing the voice count must not take the key away from a voice whose key is still down, or
    // its note-off would later find nothing to release.
    pool.rig.set ("polyVoices", 1.0f);
    pool.rig.beginBlock();
    EXPECT_EQ (pool().voiceCount, 4);
    EXPECT_EQ (pool.v (0).key, 60);

    Pool released (0.0f);
    // Here the key is up and only the pedal keeps the voice going. Such a voice has no note-off to
    // wait for, so after the switch it must no longer answer to a key.
    released().setSustain (1.0f);
    released().noteOn (60, 0.8f);
    released().noteOff (60);
    released.rig.set ("polyVoices", 1.0f);
    released.rig.beginBlock();
    EXPECT_EQ (released.v (0).key, -1);
}

// A mono voice holding two keys when the part switches to four voices keeps answering to the
// key it plays, so releasing both keys releases it rather than leaving it hanging.
TEST (PoolMono, ChordHeldAcrossASwitchToPolyCanStillBeReleased)
{
    Pool pool (0.0f);
    pool().noteOn (60, 0.8f);
    pool().noteOn (64, 0.8f);
    pool.rig.set ("polyVoices", 1.0f);
    pool.rig.beginBlock();

    // 64 is the key being played, so the voice falls back to 60 just as it would in mono, although
    // the pool now has four voices.
    pool().noteOff (64);
    EXPECT_EQ (pool.v (0).key, 60);
    EXPECT_EQ (pool.v (0).currentNote, 60);
    EXPECT_TRUE (sounding (pool.v (0)));
    pool().noteOff (60);
    EXPECT_TRUE (releasing (pool.v (0)));
    EXPECT_EQ (pool.v (0).key, -1);
}

// Whatever order the held keys come up in, and even when one of them was struck again on another
// voice meanwhile, the carried-over mono voice ends up released with no key left on its stack.
TEST (PoolMono, CarriedMonoVoiceNeverSoundsOnAKeyThatIsUp)
{
    struct Case { const char* name; bool restrikeLowerKey; int firstUp; int secondUp; };
    // The four rows cover both orders of lifting the keys, each with and without key 60 being
    // struck again after the switch.
    const Case cases[] = {
        { "OlderKeyUpFirst", false, 60, 64 },
        { "NewerKeyUpFirst", false, 64, 60 },
        { "OlderKeyStruckAgainElsewhere", true, 60, 64 },
        { "OlderKeyStruckAgainNewerUpFirst", true, 64, 60 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Pool pool (0.0f);
        pool().noteOn (60, 0.8f);
        pool().noteOn (64, 0.8f);
        pool.rig.set ("polyVoices", 1.0f);
        pool.rig.beginBlock();
        if (c.restrikeLowerKey)
        {
            // The mono voice answers to 64, the key it plays, so this strike of 60 must start on
            // another voice. Key 60 is now on the new voice and also on the stack of voice 0.
            pool().noteOn (60, 0.8f);
            ASSERT_NE (pool.voiceWithKey (60), 0);
        }

        // One note-off for 60 has to release the new voice and also remove 60 from the stack of
        // voice 0. If the entry stayed there, lifting 64 would make voice 0 fall back to a key
        // that is already up, and no further note-off would come to end it.
        pool().noteOff (c.firstUp);
        pool().noteOff (c.secondUp);
        for (int i = 0; i < kPoolVoices; ++i)
        {
            EXPECT_FALSE (sounding (pool.v (i))) << "voice " << i;
            EXPECT_TRUE (pool.v (i).keyStack.empty()) << "voice " << i;
            EXPECT_EQ (pool.v (i).key, -1) << "voice " << i;
        }
    }
}

TEST (PoolVoiceCount, VoicesAboveANewCountRingOutAndTakeNoKeys)
{
    Pool pool (3.0f);
    // Notes are started on a channel so that the test can also check that voices above the new
    // count lose their channel. Otherwise messages for channel 2 would go on changing notes that
    // are ringing out.
    for (int i = 0; i < 8; ++i)
        pool().channelNoteOn (2, 60 + i, 0.5f);
    pool.rig.set ("polyVoices", 1.0f);
    pool.rig.beginBlock();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (sounding (pool.v (i)));
    for (int i = 4; i < 8; ++i)
    {
        EXPECT_TRUE (releasing (pool.v (i)));
        EXPECT_EQ (pool.v (i).key, -1);
        EXPECT_EQ (pool.v (i).channel, -1);
    }
    // Still rendered until idle.
    float l[256];
    // Rendering goes by which voices still sound, not by the voice count, so voice 6 gets its
    // release rendered instead of being cut off.
    pool.rig->renderSegment (256, l);
    EXPECT_GT (pool.v (6).renderedCount, 0);
}

// ---- pedals ----

TEST (PoolPedals, SustainHoldsReleasedKeysUntilItComesUp)
{
    Pool pool (2.0f);
    pool().setSustain (1.0f);
    pool().noteOn (60, 0.8f);
    pool().noteOff (60);
    EXPECT_TRUE (sounding (pool.v (0)));
    EXPECT_EQ (pool.v (0).heldByPedal, 1);
    EXPECT_EQ (pool.v (0).key, -1);
    // The pedal is a continuous value and need not reach 0 to count as up: 0.4 after 1.0 is enough
    // to release the voice.
    pool().setSustain (0.4f);
    EXPECT_TRUE (releasing (pool.v (0)));
    EXPECT_EQ (pool.v (0).heldByPedal, 0);
}

TEST (PoolPedals, SustainUpLeavesVoicesTheSostenutoHolds)
{
    Pool pool (2.0f);
    pool().noteOn (60, 0.8f);
    // Pressed while key 60 sounds, so the sostenuto takes hold of this voice. After the note-off
    // both pedals keep it, and it is released only when the second of them comes up, whichever
    // pedal that is.
    pool().setSostenuto (1.0f);
    pool().setSustain (1.0f);
    pool().noteOff (60);
    pool().setSustain (0.0f);
    EXPECT_TRUE (sounding (pool.v (0)));
    pool().setSostenuto (0.0f);
    EXPECT_TRUE (releasing (pool.v (0)));
}

TEST (PoolPedals, SostenutoHoldsOnlyTheVoicesSoundingWhenPressed)
{
    Pool pool (2.0f);
    pool().noteOn (60, 0.8f);   // A
    pool().noteOn (64, 0.8f);   // B
    pool().setSostenuto (1.0f);
    pool().noteOn (67, 0.8f);   // C
    // Key 67 was struck after the pedal went down, so it is not caught and its note-off releases
    // voice 2 at once. Keys 60 and 64 were sounding and outlast their note-offs.
    pool().noteOff (67);
    EXPECT_TRUE (releasing (pool.v (2)));
    pool().noteOff (60);
    pool().noteOff (64);
    EXPECT_TRUE (sounding (pool.v (0)));
    EXPECT_TRUE (sounding (pool.v (1)));
    pool().setSostenuto (0.0f);
    EXPECT_TRUE (releasing (pool.v (0)));
    EXPECT_TRUE (releasing (pool.v (1)));
}

TEST (PoolPedals, SustainUpDoesNotReleaseKeysStillDown)
{
    Pool pool (2.0f);
    pool().setSustain (1.0f);
    pool().noteOn (60, 0.8f);
    // Lifting the pedal may release only voices that it holds. The key here never came up, so the
    // voice keeps sounding.
    pool().setSustain (0.0f);
    EXPECT_TRUE (sounding (pool.v (0)));
}

// ---- controllers ----

TEST (PoolControllers, ValuesAreHeldToTheirRange)
{
    struct Case
    {
        float in, out;
    };
    // Values below 0 and above 1 are clamped, and NaN becomes 0. NaN needs its own row because
    // comparisons with it are false, so a plain range check can let it through into the voices.
    for (const Case& c : { Case { -0.5f, 0.0f }, Case { 0.0f, 0.0f }, Case { 0.3f, 0.3f }, Case { 1.0f, 1.0f },
                           Case { 2.5f, 1.0f }, Case { std::nanf (""), 0.0f } })
    {
        Pool pool (2.0f);
        pool().setModWheel (c.in);
        // Channel -1 addresses all voices. No note is playing, so the loop below also shows that
        // idle voices take the values and have them ready for their next note.
        pool().setPressure (-1, c.in);
        pool().setSlide (-1, c.in);
        for (const SynthVoice& v : pool.rig->pool.voices)
        {
            EXPECT_EQ (v.modWheel, c.out) << c.in;
            EXPECT_EQ (v.aftertouch, c.out) << c.in;
            EXPECT_EQ (v.slide, c.out) << c.in;
        }
    }
}

TEST (PoolControllers, ChannelAndKeyMessagesReachOnlyTheirVoices)
{
    Pool pool (2.0f);
    pool().channelNoteOn (3, 60, 0.8f);
    pool().channelNoteOn (4, 64, 0.8f);
    pool().noteOn (67, 0.8f);
    EXPECT_EQ (pool.v (0).channel, 3);
    EXPECT_EQ (pool.v (1).channel, 4);
    EXPECT_EQ (pool.v (2).channel, -1);

    pool().setPitchBend (3, 12.0f);
    pool().setPressure (4, 0.7f);
    pool().setSlide (3, 0.9f);
    // Key pressure goes by key rather than by channel, so it reaches voice 2, which was started
    // without a channel.
    pool().setPolyPressure (67, 0.4f);
    EXPECT_EQ (pool.v (0).pitchBend, 12.0f);
    EXPECT_EQ (pool.v (1).pitchBend, 0.0f);
    EXPECT_EQ (pool.v (1).aftertouch, 0.7f);
    EXPECT_EQ (pool.v (0).aftertouch, 0.0f);
    EXPECT_EQ (pool.v (0).slide, 0.9f);
    // 0.5 is the slide a voice has before any message reaches it, unlike pitch bend and
    // aftertouch, which rest at 0.
    EXPECT_EQ (pool.v (1).slide, 0.5f);
    EXPECT_EQ (pool.v (2).aftertouch, 0.4f);

    // Only channel 3 is reset: voice 0 loses its pitch bend but keeps its slide of 0.9, and the
    // pressure on channel 4 is untouched.
    pool().resetChannelControllers (3);
    EXPECT_EQ (pool.v (0).pitchBend, 0.0f);
    EXPECT_EQ (pool.v (0).slide, 0.9f);
    EXPECT_EQ (pool.v (1).aftertouch, 0.7f);

    // A message for channel -1 also reaches voices that were started on a channel of their own.
    pool().setPitchBend (-1, -2.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (pool.v (i).pitchBend, -2.0f);
}

TEST (PoolControllers, ChannelNoteOffFindsTheVoiceOfItsChannel)
{
    Pool pool (2.0f);
    pool().channelNoteOn (1, 60, 0.8f);
    pool().channelNoteOff (2, 60);   // no voice with this channel: an ordinary note-off
    EXPECT_TRUE (releasing (pool.v (0)));

    pool().channelNoteOn (5, 62, 0.8f);
    // The index is looked up while the key is still set, as the note-off clears it. Voice 0 is
    // still releasing and so not free, which means the new note is not on voice 0.
    const int i = pool.voiceWithKey (62);
    pool().channelNoteOff (5, 62);
    EXPECT_TRUE (releasing (pool.v (i)));
    EXPECT_EQ (pool.v (i).channel, -1);
    EXPECT_EQ (pool.v (i).key, -1);
}

TEST (PoolControllers, ResetControllersReleasesPedalHeldVoicesButKeepsSlide)
{
    Pool pool (2.0f);
    pool().setSustain (1.0f);
    pool().setSlide (-1, 0.8f);
    pool().setModWheel (0.6f);
    pool().setPitchBend (-1, 2.0f);
    pool().noteOn (60, 0.8f);
    pool().noteOn (64, 0.8f);
    pool().noteOff (60);
    // Resetting the controllers lifts the sustain pedal too. Voice 0 was held by nothing else and
    // is released; voice 1 still has its key down and sounds on with its controllers back at 0.
    pool().resetControllers();
    EXPECT_TRUE (releasing (pool.v (0)));
    EXPECT_TRUE (sounding (pool.v (1)));
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ (pool.v (i).sustainDown, 0);
        EXPECT_EQ (pool.v (i).modWheel, 0.0f);
        EXPECT_EQ (pool.v (i).pitchBend, 0.0f);
        EXPECT_EQ (pool.v (i).slide, 0.8f);
    }
}

TEST (PoolNotes, AllNotesOffReleasesAndSoundOffSilencesAtOnce)
{
    Pool pool (2.0f);
    pool().setSustain (1.0f);
    for (int k : { 60, 64, 67 })
        pool().noteOn (k, 0.8f);
    // The sustain pedal is still down here, so this also shows that allNotesOff overrides the
    // pedal instead of leaving the voices held by it.
    pool().allNotesOff();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE (releasing (pool.v (i)));
        EXPECT_EQ (pool.v (i).key, -1);
        EXPECT_TRUE (pool.v (i).keyStack.empty());
    }

    // Adds two fresh notes to the three that are ringing out, so soundOff has to stop both held
    // and releasing voices. It also clears the sustain pedal state, which allNotesOff is not
    // checked for.
    for (int k : { 60, 64 })
        pool().noteOn (k, 0.8f);
    pool().soundOff();
    for (const SynthVoice& v : pool.rig->pool.voices)
    {
        EXPECT_TRUE (idle (v));
        EXPECT_EQ (v.ampEnv.level, 0.0f);
        EXPECT_EQ (v.key, -1);
        EXPECT_EQ (v.sustainDown, 0);
    }
    const std::vector<float> out = pool.rig.run (512);
    // Compared with exactly 0: nothing may ring on after soundOff, neither a release nor a filter
    // tail.
    EXPECT_EQ (peakOf (out), 0.0f);
}

TEST (PoolNotes, NoteOffForAKeyNobodyHoldsDoesNothing)
{
    Pool pool (2.0f);
    pool().noteOn (60, 0.8f);
    pool().noteOff (61);
    // -1 is what a voice holds when it has no key, so a note-on with that key must start nothing.
    // A voice started with it could not be told from one without a key.
    pool().noteOn (-1, 0.8f);
    EXPECT_TRUE (sounding (pool.v (0)));
    EXPECT_TRUE (idle (pool.v (1)));
}

// ---- voice limit ----

TEST (PoolVoiceLimit, CountsOldestAgeAndKill)
{
    Pool pool (2.0f);
    EXPECT_EQ (pool().activeVoiceCount(), 0);
    // With no active voice the largest uint64_t is returned, so that a search for the smallest age
    // across several values never prefers an empty pool.
    EXPECT_EQ (pool().oldestActiveAge(), std::numeric_limits<uint64_t>::max());
    for (int k : { 60, 64, 67 })
        pool().noteOn (k, 0.8f);
    EXPECT_EQ (pool().activeVoiceCount(), 3);
    const uint64_t oldest = pool().oldestActiveAge();
    EXPECT_EQ (oldest, pool.v (0).age);

    pool().killVoiceWithAge (oldest);
    // A killed voice stops counting as active right away, drops its key and gets age 0. The next
    // oldest age is therefore that of voice 1, and an oldest-first steal takes the killed voice
    // before the others.
    EXPECT_TRUE (pool.v (0).ampEnv.killed);
    EXPECT_EQ (pool.v (0).key, -1);
    EXPECT_EQ (pool.v (0).age, 0u);
    EXPECT_EQ (pool().activeVoiceCount(), 2);
    EXPECT_EQ (pool().oldestActiveAge(), pool.v (1).age);

    pool().killVoiceWithAge (12345);   // no such voice
    EXPECT_EQ (pool().activeVoiceCount(), 2);
}

// ---- sample rate, reset, oversampling ----

TEST (PoolSetUp, RestrikeWindowIsTwentyMillisecondsRounded)
{
    struct Case
    {
        double rate;
        uint64_t window;
    };
    // The window is rate x 0.02, rounded to nearest with halves going up: 125 Hz gives 2.5 and so
    // 3, 175 Hz gives 3.5 and so 4. It is never below one sample, so 10 Hz (0.2) and 0 Hz both
    // give 1.
    for (const Case& c : { Case { 48000.0, 960 }, Case { 44100.0, 882 }, Case { 96000.0, 1920 },
                           Case { 125.0, 3 }, Case { 175.0, 4 }, Case { 10.0, 1 }, Case { 0.0, 1 } })
    {
        VoicePool pool;
        pool.setSampleRate (c.rate);
        EXPECT_EQ (pool.retriggerWindow, c.window) << c.rate;
    }
}

TEST (PoolSetUp, ResetClearsVoicesAndCountersButKeepsTheRateForZero)
{
    Pool pool (2.0f);
    pool().noteOn (60, 0.8f);
    pool().channelNoteOn (1, 62, 0.8f);
    pool.rig.run (1024);
    // Set by hand so that the check for 0 below proves that reset clears it, whatever the run left
    // behind.
    pool().envFollow = 0.5f;
    // A rate of 0 means that the current one is kept. The clock and the ages start again at 0,
    // which is only consistent because all voices are cleared with them: an old age or deadline
    // would otherwise lie ahead of the new counters.
    pool().reset (0.0);
    EXPECT_EQ (pool().sampleRate, 48000.0);
    EXPECT_EQ (pool().retriggerWindow, 960u);
    EXPECT_EQ (pool().sampleClock, 0u);
    EXPECT_EQ (pool().ownAgeCounter.load(), 0u);
    EXPECT_EQ (pool().envFollow, 0.0f);
    for (const SynthVoice& v : pool.rig->pool.voices)
    {
        EXPECT_TRUE (idle (v));
        EXPECT_EQ (v.key, -1);
        EXPECT_EQ (v.age, 0u);
        EXPECT_EQ (v.gate, 0);
        EXPECT_EQ (v.noteVelocity, 0.0f);
    }
}

TEST (PoolSetUp, OversamplingReachesFiltersDrivesAndFmVoices)
{
    struct Case
    {
        double rate;
        int32_t factor, filter, drive, fm;
    };
    // The drives take the factor as it is and the filters stop at 2. With oversampling on, the FM
    // factor depends on the rate, and in these rows brings it to 192 kHz: 48000 x 4, 96000 x 2 and
    // 192000 x 1. With factor 1 it stays at 1.
    const Case cases[] = {
        { 48000.0, 1, 1, 1, 1 },  { 48000.0, 2, 2, 2, 4 }, { 48000.0, 4, 2, 4, 4 },
        { 96000.0, 2, 2, 2, 2 },  { 192000.0, 4, 2, 4, 1 },
    };
    for (const Case& c : cases)
    {
        PartRig rig (c.rate, 1);
        rig.pool().setOversampling (c.factor);
        EXPECT_EQ (rig.pool().oversampling, c.factor);
        for (const SynthVoice& v : rig->pool.voices)
        {
            EXPECT_EQ (v.oversampling, c.factor);
            for (const VoiceFilter* f : { &v.filter1Mid, &v.filter2Mid, &v.filter1Side, &v.filter2Side })
                EXPECT_EQ (f->oversampling, c.filter) << c.rate << " x" << c.factor;
            EXPECT_EQ (v.driveMid.oversampling, c.drive) << c.rate << " x" << c.factor;
            EXPECT_EQ (v.driveSide.oversampling, c.drive);
            EXPECT_EQ (v.fm.oversampling, c.fm) << c.rate << " x" << c.factor;
        }
    }
}

// ---- silence test ----

struct SilenceCase
{
    const char* name;
    float engine;
    float ampSustain;
    float subLevel;
    float modToSub;   // amount of a Velocity -> Sub Lvl slot
    bool expected;
};

class Silence : public ::testing::TestWithParam<SilenceCase>
{
};

// A voice whose output has fallen below -96 dB (here: a Velocity -> Vol slot turns it fully
// down) is silent when its amp envelope sustains at 0; otherwise only when its engine is quiet
// and sub and noise are off and unmodulated.
TEST_P (Silence, QuietVoicesAreSkipped)
{
    const SilenceCase c = GetParam();
    Pool pool (2.0f, c.engine);
    // The short decay brings the amp envelope to its sustain level early in the run, so that
    // ampSustain alone decides whether the envelope has come to rest at 0.
    pool.rig.set ("aEnvD", 0.001f);
    pool.rig.set ("aEnvS", c.ampSustain);
    pool.rig.set ("subLevel", c.subLevel);
    pool.rig.set ("mod1Src", 4.0f);
    pool.rig.set ("mod1Dst", 12.0f);
    // With amount 0 the slot has no effect on the sub level. With 0.5 the sub counts as modulated
    // even though subLevel is 0, and the voice must then not be skipped, since the sub could come
    // back.
    pool.rig.set ("mod1Amt", c.modToSub);
    pool.rig.set ("mod2Src", 4.0f);
    pool.rig.set ("mod2Dst", 15.0f);
    // Velocity 1 x amount -1 turns the volume fully down. The output peak is thus below the
    // threshold in every row, and only the other conditions decide the result.
    pool.rig.set ("mod2Amt", -1.0f);
    // All six operators decay quickly to 0, so that the FM engine goes quiet by itself while the
    // key is still held.
    for (int op = 1; op <= 6; ++op)
    {
        pool.rig.set ("fmOp" + std::to_string (op) + "D", 0.001f);
        pool.rig.set ("fmOp" + std::to_string (op) + "S", 0.0f);
    }
    pool.rig.set ("ksDecay", 0.0f);
    pool.rig.beginBlock();
    pool().noteOn (60, 1.0f);
    // Three seconds leave time for envelopes and string to settle and for the measured peak to
    // fall below the threshold.
    pool.rig.run (48000 * 3);
    pool.rig.beginBlock();
    // The key is still down, so the voice must be alive. An idle voice would not be rendered
    // anyway and would say nothing about the silence test.
    ASSERT_FALSE (idle (pool.v (0)));
    ASSERT_LT (pool.v (0).outputPeak, VoicePool::kSilenceThreshold);
    EXPECT_EQ (pool.v (0).silent, c.expected ? 1 : 0);
}

// The rows with an amp sustain of 1 need a quiet engine and no sub. Subtractive never counts as
// quiet, so it stays unskipped even with the sub off; FM and the string do once they have decayed,
// unless subLevel is 0.3 or the sub is modulated.
INSTANTIATE_TEST_SUITE_P (
    Pool, Silence,
    ::testing::Values (SilenceCase { "AmpSustainAtZeroEvenWithSub", 0.0f, 0.0f, 0.5f, 0.0f, true },
                       SilenceCase { "SubtractiveIsNeverQuietByItself", 0.0f, 1.0f, 0.0f, 0.0f, false },
                       SilenceCase { "FmCarriersAtZero", 1.0f, 1.0f, 0.0f, 0.0f, true },
                       SilenceCase { "FmWithSub", 1.0f, 1.0f, 0.3f, 0.0f, false },
                       SilenceCase { "FmWithSubModulated", 1.0f, 1.0f, 0.0f, 0.5f, false },
                       SilenceCase { "DeadString", 2.0f, 1.0f, 0.0f, 0.0f, true },
                       SilenceCase { "DeadStringWithSubModulated", 2.0f, 1.0f, 0.0f, 0.5f, false }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (PoolSilence, SilentVoicesAreNotRenderedAndUnboundPointersNeverSilence)
{
    Pool pool (2.0f);
    pool.rig.set ("aEnvD", 0.001f);
    pool.rig.set ("aEnvS", 0.0f);
    pool.rig.beginBlock();
    pool().noteOn (60, 0.8f);
    pool.rig.run (48000 * 2);
    pool.rig.beginBlock();
    ASSERT_EQ (pool.v (0).silent, 1);
    float l[256];
    pool.rig->renderSegment (256, l);
    // The voice is skipped but not ended: it has no rendered samples, yet its key is still held
    // and it can be heard again if its settings change.
    EXPECT_EQ (pool.v (0).renderedCount, 0);
    EXPECT_EQ (pool.v (0).snap, 1);

    // With no parameters to check, updateSilence clears the flag. An unbound pool thus renders its
    // voices rather than wrongly skipping one that was silent before.
    pool().params = nullptr;
    pool().updateSilence();
    EXPECT_EQ (pool.v (0).silent, 0);
}

// ---- restart after a preset change ----

TEST (PoolRestart, HeldAudibleVoicesRestartWithTheirKeysOthersStop)
{
    Pool pool (0.0f);
    pool().setSustain (1.0f);
    pool().noteOn (60, 0.6f);
    pool().noteOn (64, 0.6f);   // mono: both keys on voice 0
    pool.rig.run (4096);
    const uint64_t age = pool.v (0).age;

    pool.rig.set ("polyVoices", 1.0f);
    pool.rig.beginBlock();
    // Voice 0 is still busy with keys 60 and 64, so 67 starts on voice 1. After its note-off the
    // voice has an empty key stack and sounds only because of the pedal.
    pool().noteOn (67, 0.6f);
    pool().noteOff (67);         // held by the sustain pedal only: no keys
    pool.rig.run (512);

    // A voice with keys starts again from Attack on the last key of its stack, with the stack in
    // its old order, so that lifting 64 still falls back to 60. Voice 1 has no key that could ever
    // release it, so it is stopped; the pedal state itself survives on both voices.
    pool().restartHeldVoices();
    const SynthVoice& mono = pool.v (0);
    EXPECT_EQ (mono.ampEnv.state, Envelope::Attack);
    ASSERT_EQ (mono.keyStack.size(), 2);
    EXPECT_EQ (mono.keyStack[0], 60);
    EXPECT_EQ (mono.keyStack[1], 64);
    EXPECT_EQ (mono.currentNote, 64);
    // Restarting is not a new note: the age is kept, so the order in which voices are stolen does
    // not change.
    EXPECT_EQ (mono.age, age);          // pool fields stay
    EXPECT_EQ (mono.key, 64);
    EXPECT_EQ (mono.sustainDown, 1);
    EXPECT_TRUE (idle (pool.v (1)));   // the pedal-held voice of key 67
    EXPECT_EQ (pool.v (1).sustainDown, 1);
}

// ---- span render ----

TEST (PoolRender, FirstSpanAfterANoteOnIsOneSampleThenTheRest)
{
    Pool pool (2.0f);
    // Slower attacks for the filter envelope and envelope 3 keep them from forcing single-sample
    // spans, which would hide the split that is tested here.
    pool.rig.set ("fEnvA", 0.01f);
    pool.rig.set ("env3A", 0.01f);
    pool.rig.beginBlock();
    pool().noteOn (60, 0.8f);
    float l[256];
    pool.rig->renderSegment (256, l);
    const SynthVoice& v = pool.v (0);
    ASSERT_EQ (v.renderedCount, 256);
    std::vector<int> starts;
    for (int i = 0; i < 256; ++i)
        if ((v.sampleFlags[i] & kVoiceFlagSpanStart) != 0)
            starts.push_back (i);
    // The 256 samples split into spans of 1 and 255. The lone first sample gives the new note its
    // starting values before a longer span is rendered.
    ASSERT_EQ (starts.size(), 2u);
    EXPECT_EQ (starts[1], 1);
    EXPECT_EQ (v.spanLength[0], 1);
    EXPECT_EQ (v.spanLength[1], 255);
}

TEST (PoolRender, FastAttacksAndPitchSweepsRenderSingleSamples)
{
    struct Case
    {
        const char* name;
        const char* id;
        float value;
    };
    for (const Case& c : { Case { "filter envelope", "fEnvA", 0.001f }, Case { "envelope 3", "env3A", 0.001f },
                           Case { "pitch envelope", "pitchEnvAmt", 12.0f } })
    {
        Pool pool (2.0f);
        // The base settings are slow enough for long spans, and each row then overrides one value.
        // This way it is that one parameter which forces the single samples.
        pool.rig.set ("fEnvA", 0.01f);
        pool.rig.set ("env3A", 0.01f);
        // A long decay keeps the pitch sweep moving through all 64 samples. Once the sweep had
        // settled, longer spans would be possible again.
        pool.rig.set ("pitchEnvDecay", 1.0f);
        pool.rig.set (c.id, c.value);
        pool.rig.beginBlock();
        pool().noteOn (60, 0.8f);
        float l[256];
        pool.rig->renderSegment (64, l);
        const SynthVoice& v = pool.v (0);
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (v.spanLength[i], 1) << c.name << " sample " << i;
    }
}

TEST (PoolRender, AReleaseEndingInsideTheSegmentStopsTheVoiceThere)
{
    Pool pool (2.0f);
    // The release is far shorter than one segment, so the envelope reaches idle somewhere inside
    // the 256 samples. The rendered count must end there, as later stages take it as the number of
    // valid samples.
    pool.rig.set ("aEnvR", 0.0001f);
    pool.rig.beginBlock();
    pool().noteOn (60, 0.8f);
    pool.rig.run (512);
    pool().noteOff (60);
    pool.rig.beginBlock();
    float l[256];
    pool.rig->renderSegment (256, l);
    EXPECT_GT (pool.v (0).renderedCount, 0);
    EXPECT_LT (pool.v (0).renderedCount, 256);
    EXPECT_TRUE (idle (pool.v (0)));
}

TEST (PoolRender, TheSegmentsJobPassesTakeTheRenderedVoicesInPoolOrder)
{
    Pool pool (3.0f);
    for (int key : { 60, 64, 67, 71 })
        pool().noteOn (key, 0.8f);
    pool.rig.run (512);
    pool.rig.beginBlock();
    // Both fields are written after beginBlock, because starting a block decides the silent flag
    // again and would undo the change.
    pool.v (2).silent = 1;           // advances its envelope only
    pool.v (9).renderedCount = 40;   // an idle voice's leftover count is not a job
    float l[256];
    // render is called directly on the pool here, without the part around it, so the test gives
    // envFollow a defined value itself.
    pool().envFollow = 0.0f;
    pool().render (256, l);
    ASSERT_EQ (pool().segmentVoiceCount, 3);

    int32_t n = 0;
    pool().collectFilter1Jobs (pool().filterJobs, n);
    // Voices 0, 1 and 3 were rendered, and each adds a mid and a side job: 3 x 2 = 6. The silent
    // voice 2 and the idle voice 9 add none, which shows that jobs come from the segment's own
    // voice list and not from a leftover renderedCount.
    ASSERT_EQ (n, 6);
    const int rendered[] = { 0, 1, 3 };
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ (pool().segmentVoices[k], rendered[k]);
        EXPECT_EQ (pool().filterJobs[2 * k].filter, &pool.v (rendered[k]).filter1Mid) << k;
        EXPECT_EQ (pool().filterJobs[2 * k + 1].filter, &pool.v (rendered[k]).filter1Side) << k;
    }
    pool().collectFilter2Jobs (pool().filterJobs, n);
    EXPECT_EQ (n, 6);
}

// The segment steps by hand, to look between the filter stages.
struct Stages
{
    // Only references are kept, so the rig has to outlive this object.
    PartRig& rig;
    VoicePool& pool;
    explicit Stages (PartRig& r) : rig (r), pool (r.pool()) {}

    // Runs one segment up to the combined filter outputs and stops before the mix. If f1 or f2 is
    // given, it receives what filter 1 or filter 2 of voice 0 produced on its mid signal, cut to
    // the samples that were really rendered.
    void renderAndFilter (int count, float* left, std::vector<float>* f1 = nullptr, std::vector<float>* f2 = nullptr)
    {
        pool.envFollow = 0.0f;
        pool.render (count, left);
        // The FM voices are computed as a batch after render, and finishFmJobs has to run before
        // any filter job is collected, because the filters work on the finished engine signal.
        int32_t n = 0;
        pool.collectFmJobs (pool.fmJobs, n);
        processFmJobs (pool.fmJobs, n, pool.fmOrderScratch);
        pool.finishFmJobs();
        pool.collectFilter1Jobs (pool.filterJobs, n);
        processFilterJobs (pool.filterJobs, n, pool.filterIndexScratch);
        // Collected only once the filter 1 jobs have been processed: in series routing, filter 2
        // takes the output of filter 1 as its input.
        pool.collectFilter2Jobs (pool.filterJobs, n);
        processFilterJobs (pool.filterJobs, n, pool.filterIndexScratch);
        const SynthVoice& v = pool.voices[0];
        // Both copies are taken before combineFilterOutputs, which writes its result over
        // filter1MidOut. Afterwards the separate output of filter 1 would be lost.
        if (f1 != nullptr)
            f1->assign (v.filter1MidOut, v.filter1MidOut + v.renderedCount);
        if (f2 != nullptr)
            f2->assign (v.filter2MidOut, v.filter2MidOut + v.renderedCount);
        pool.combineFilterOutputs();
    }
};

TEST (PoolFilters, RoutingCombinesTheTwoSlots)
{
    struct Case
    {
        const char* name;
        float routing;
    };
    for (const Case& c : { Case { "Off", 0.0f }, Case { "Series", 1.0f }, Case { "Parallel", 2.0f } })
    {
        PartRig rig;
        rig.set ("polyVoices", 2.0f);
        rig.set ("filterRouting", c.routing);
        rig.set ("filter2Cutoff", 2000.0f);
        rig.beginBlock();
        rig.pool().noteOn (57, 0.8f);
        rig.run (1024);
        rig.beginBlock();
        Stages stages (rig);
        float l[256];
        std::vector<float> f1, f2;
        stages.renderAndFilter (256, l, &f1, &f2);
        const SynthVoice& v = rig.voice (0);
        ASSERT_EQ (v.renderedCount, 256);
        EXPECT_EQ (v.filter2Used, c.routing > 0.0f ? 1 : 0) << c.name;
        for (int i = 0; i < 256; ++i)
        {
            // Routing 0 passes filter 1 alone, 1 (series) passes filter 2, which already contains
            // filter 1, and 2 (parallel) takes the mean of both. The comparison is exact, so the
            // expression has to compute the mean in the same way as the pool.
            const float expected = c.routing == 2.0f ? 0.5f * (f1[i] + f2[i]) : (c.routing == 1.0f ? f2[i] : f1[i]);
            ASSERT_EQ (v.filter1MidOut[i], expected) << c.name << " sample " << i;
        }
        if (c.routing == 1.0f)
        {
            // Series: filter 2 heard filter 1's output.
            EXPECT_EQ (0, std::memcmp (v.filter2MidIn, f1.data(), sizeof (float) * 256));
        }
        // In parallel, filter 2 must hear the unfiltered voice signal, bit for bit.
        if (c.routing == 2.0f)
            EXPECT_EQ (0, std::memcmp (v.filter2MidIn, v.midIn, sizeof (float) * 256));
        float r[256];
        rig.pool().mixVoices (256, l, r);
    }
}

// Without a side signal, drive, fold or pan, each voice's share is its filtered sample times its
// engine gain, amp gain, volume and the -10 dB trim; the part is that sum x 0.35355338 on both
// sides.
TEST (PoolMix, WithoutASideSignalBothChannelsCarryTheScaledMidSum)
{
    struct Case
    {
        int engine;
        float gain;
    };
    for (const Case& c : { Case { subtractive, 1.0f }, Case { fm, 1.1846f }, Case { modal, 1.0761f } })
    {
        PartRig rig;
        rig.set ("engine", static_cast<float> (c.engine));
        rig.set ("polyVoices", 2.0f);
        rig.beginBlock();
        rig.pool().noteOn (57, 0.8f);
        rig.pool().noteOn (64, 0.5f);
        rig.run (1024);
        rig.beginBlock();
        Stages stages (rig);
        float l[256], r[256];
        stages.renderAndFilter (256, l);
        // The expected sum is built before mixVoices, which sets renderedCount back to 0. Voices
        // are added in pool order and the factors are grouped as written, since the exact
        // comparison below would fail on a different rounding.
        std::vector<float> sum (256, 0.0f);
        for (int k = 0; k < 2; ++k)
        {
            const SynthVoice& v = rig.voice (k);
            ASSERT_EQ (v.renderedCount, 256);
            for (int i = 0; i < 256; ++i)
            {
                // Takes the engine's gain into account: 1.1846 for FM, 1.0761 for modal, and none
                // for subtractive.
                const float filtered = c.gain != 1.0f ? v.filter1MidOut[i] * c.gain : v.filter1MidOut[i];
                sum[static_cast<size_t> (i)] += v.volumeRamp[i] * 0.31622776f * (v.ampGain[i] * filtered);
            }
        }
        rig.pool().mixVoices (256, l, r);
        for (int i = 0; i < 256; ++i)
        {
            ASSERT_EQ (l[i], sum[static_cast<size_t> (i)] * 0.35355338f) << "engine " << c.engine << " sample " << i;
            ASSERT_EQ (r[i], l[i]) << i;
        }
        // Guards against a false pass, because two silent channels would also match an expected
        // sum of zeros.
        EXPECT_GT (peakOf (std::vector<float> (l, l + 256)), 0.001f);
        EXPECT_EQ (rig.voice (0).renderedCount, 0);
    }
}

// When a voice's drive layout changes, the drives' tone-filter states are carried over: mid/side
// and left/right convert into each other. At 1x with drive 0 and a flat tone the drives do not
// touch these states, so after one sample they are exactly the converted ones.
TEST (PoolMix, DriveLayoutChangesConvertTheToneStates)
{
    struct Case
    {
        int from, to;
        float left, right;
    };
    const float a = 0.6f, b = 0.2f;
    // Layout 0 has no side signal, 1 is mid/side and 2 is left/right. From 2 to 1 the states 0.6
    // and 0.2 become mid 0.4 and side 0.2; from 1 to 2 they become left 0.8 and right 0.4. Going
    // to layout 0 leaves the second state alone, as it is not in use there, and leaving layout 0
    // gives it a fresh value: 0 for a side, or a copy of the first state for the right channel.
    const Case cases[] = {
        { 2, 0, (a + b) / 2.0f, b }, { 1, 0, a, b },         { 0, 1, a, 0.0f },
        { 2, 1, (a + b) / 2.0f, (a - b) / 2.0f },            { 0, 2, a, a },
        { 1, 2, a + b, a - b },      { 2, 2, a, b },
    };
    for (const Case& c : cases)
    {
        PartRig rig;
        VoicePool& pool = rig.pool();
        SynthVoice& v = rig.voice (0);
        // No render runs in this test, so a one-sample segment is written by hand. The side flag
        // and the fold amount choose the target layout, and driveMode says which layout the stored
        // states are in.
        v.renderedCount = 1;
        v.sampleFlags[0] = kVoiceFlagSpanStart | (c.to != 0 ? kVoiceFlagSide : 0);
        v.spanFold[0] = c.to == 2 ? 0.5f : 0.0f;   // the folder forces left/right
        v.spanDrive[0] = 0.0f;
        v.spanLength[0] = 1;
        v.spanEngineGain[0] = 1.0f;
        v.ampGain[0] = 1.0f;
        v.volumeRamp[0] = 1.0f;
        v.filter1MidOut[0] = 0.1f;
        v.filter1SideOut[0] = 0.05f;
        v.driveMid.tone = 0.5f;
        v.driveSide.tone = 0.5f;
        v.driveMid.toneState = a;
        v.driveSide.toneState = b;
        // mixVoices compares this with the layout that the sample needs and converts the states
        // only if they differ, so the row from 2 to 2 must leave them as they are.
        v.driveMode = c.from;
        float l[1] = { 0.0f }, r[1];
        pool.sideMix[0] = 0.0f;
        pool.mixVoices (1, l, r);
        EXPECT_EQ (v.driveMode, c.to);
        // The conversions add and halve floats, so the values are compared within a few rounding
        // steps instead of exactly.
        EXPECT_FLOAT_EQ (v.driveMid.toneState, c.left) << c.from << " -> " << c.to;
        EXPECT_FLOAT_EQ (v.driveSide.toneState, c.right) << c.from << " -> " << c.to;
    }
}

TEST (PoolMix, UnisonWidthAndPanMakeTheChannelsDiffer)
{
    struct Case
    {
        const char* name;
        const char* id;
        float value;
    };
    for (const Case& c : { Case { "unison width", "oscUnisonWidth", 1.0f }, Case { "pan", "mod1Amt", 0.8f } })
    {
        PartRig rig;
        rig.set ("polyVoices", 2.0f);
        // In the first row the width alone is changed, while the second row turns up the amount of
        // this slot, so either path has to make the channels differ.
        rig.set ("mod1Src", 4.0f);   // Velocity to Pan
        rig.set ("mod1Dst", 14.0f);
        rig.set (c.id, c.value);
        rig.beginBlock();
        rig.pool().noteOn (57, 0.8f);
        std::vector<float> right;
        const std::vector<float> left = rig.run (4096, &right);
        double difference = 0.0;
        for (size_t i = 0; i < left.size(); ++i)
            difference += std::fabs (left[i] - right[i]);
        // The absolute differences are summed over 4096 samples, so a total of 1 is a mean
        // difference of only about 0.00024 per sample.
        EXPECT_GT (difference, 1.0) << c.name;
    }
}

// Pan sends a voice to one side: Velocity 1 x amount 1 gives the hard right gain.
TEST (PoolMix, HardPanLeavesTheOtherChannelSilent)
{
    PartRig rig;
    rig.set ("polyVoices", 2.0f);
    rig.set ("mod1Src", 4.0f);
    rig.set ("mod1Dst", 14.0f);
    rig.set ("mod1Amt", 1.0f);
    rig.set ("velCurve", 0.5f);
    rig.beginBlock();
    rig.pool().noteOn (57, 1.0f);
    std::vector<float> right;
    const std::vector<float> left = rig.run (4096, &right);
    // Both sides are checked, because a voice that did not sound at all would also leave the left
    // channel silent.
    EXPECT_GT (peakOf (right, 1024), 0.01f);
    EXPECT_LT (peakOf (left, 1024), 1e-6f);
}
} // namespace
