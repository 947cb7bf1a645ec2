/*
 * Runs whole parts through PartRig and checks pitch, silence, bit-identical output across kernels,
 * runs and batch sizes, block set-up, effects resets, lifecycle, the level follower, skipping and
 * shared note ages. The usual path is that set writes a parameter, beginBlock carries it into the
 * pool, voices and arpeggiator, noteOn starts a voice, and run or segment renders it. Replacements
 * of the global new and delete feed one counter, which tests switch on just around code that must
 * not allocate. RecordingUnit takes the place of a real effect and reports its resets and the
 * order of deletion.
 */
#include "engine/core/KernelSelection.h"
#include "engine/voice/PartEngine.h"

#include "engine/support/PartRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

using namespace parttest;

namespace
{
// ---- allocation counter: active only while a test renders ----
std::atomic<bool> countAllocations { false };
// Raised by both new and delete, so giving memory back on the render path fails a test just as
// taking it does. A test sets it to 0 before it raises the flag.
std::atomic<int> allocationCount { 0 };
} // namespace

// A replacement of the allocation function has to be a global function, hence the break in the
// unnamed namespace. The library's operator new[] forwards here by default, so arrays such as a
// vector's storage are counted too.
void* operator new (std::size_t size)
{
    if (countAllocations.load (std::memory_order_relaxed))
        allocationCount.fetch_add (1, std::memory_order_relaxed);
    // malloc (0) may return null, which would look like exhausted memory here, so a request for
    // nothing asks for one byte. operator new must return a valid pointer or throw.
    if (void* p = std::malloc (size > 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Frees what the malloc above gave out; the two replacements belong together, since memory from
// another allocator must not reach free.
void operator delete (void* p) noexcept
{
    if (countAllocations.load (std::memory_order_relaxed))
        allocationCount.fetch_add (1, std::memory_order_relaxed);
    std::free (p);
}

// The compiler may pick this sized form when it knows the size of the object. Forwarding keeps it
// at one count per release and one way of freeing.
void operator delete (void* p, std::size_t) noexcept { operator delete (p); }

namespace
{
struct EngineCase
{
    const char* name;
    int engine;
    // The key for the pitch test and, except for the string, for the reserve test; the busy parts
    // bring keys of their own.
    int key;
};

const EngineCase kEngines[] = {
    { "Subtractive", subtractive, 57 }, { "FM", fm, 60 },         { "KarplusStrong", karplusStrong, 52 },
    { "Granular", granular, 57 },       { "Additive", additive, 64 }, { "Modal", modal, 60 },
    { "Wavetable", wavetable, 55 },
};

class EachEngine : public ::testing::TestWithParam<std::tuple<EngineCase, int>>
{
};

// A note through each engine at each quality factor: finite, audible output at the key's pitch,
// and silence (every voice idle, output exactly 0) once the release has run out.
TEST_P (EachEngine, PlaysAtPitchAndFallsSilentAfterRelease)
{
    const EngineCase c = std::get<0> (GetParam());
    const int quality = std::get<1> (GetParam());
    PartRig rig (48000.0, quality);
    rig.set ("engine", static_cast<float> (c.engine));
    rig.set ("aEnvR", 0.05f);
    rig.set ("lfoAmount", 0.0f);   // no cutoff wobble in the pitch measurement
    rig.set ("oscDrift", 0.0f);
    rig.set ("ksExcite", 2.0f);    // bowed: a steady string to measure
    rig.set ("modalExciter", 2.0f);
    rig.beginBlock();
    rig.pool().noteOn (c.key, 0.8f);

    const std::vector<float> held = rig.run (48000);
    for (float x : held)
        ASSERT_TRUE (std::isfinite (x));
    EXPECT_GT (peakOf (held, 12000), 0.01f);

    // Measured from 0.5 s on, over about 0.17 s, when the attack is past. One percent is about 17
    // cents, so a note that is a semitone off (about 5.9 percent) fails.
    const double f = estimateFrequency (held.data() + 24000, 8192, 48000.0);
    EXPECT_NEAR (f, noteFrequency (c.key), noteFrequency (c.key) * 0.01);

    rig.pool().noteOff (c.key);
    // An exponential release of 0.05 s needs about 0.05 x ln(1e5) = 0.58 s to fall by a factor of
    // 1e5, so four seconds leave a wide margin.
    rig.run (48000 * 4);
    EXPECT_EQ (rig.activeVoices(), 0);
    const std::vector<float> after = rig.run (1024);
    EXPECT_EQ (peakOf (after), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Part, EachEngine, ::testing::Combine (::testing::ValuesIn (kEngines), ::testing::Values (1, 2, 4)),
                          [] (const auto& info) {
                              // GoogleTest wants unique names of letters, digits and underscores,
                              // so engine and factor are joined as in FM_x2. Seven engines at
                              // three factors make 21 tests.
                              return std::string (std::get<0> (info.param).name) + "_x"
                                     + std::to_string (std::get<1> (info.param));
                          });

// ---- a busy part: sixteen voices with side signal, pan, drive, two saturating filters ----

struct BusyPart
{
    PartRig rig;

    BusyPart (int engine, int quality) : rig (48000.0, quality)
    {
        rig.set ("engine", static_cast<float> (engine));
        // Choice 3 gives sixteen voices, so each of the sixteen keys in play gets a voice of its
        // own and none has to be stolen.
        rig.set ("polyVoices", 3.0f);
        rig.set ("filterType", 6.0f);
        rig.set ("filter2Type", 5.0f);
        rig.set ("filterRouting", 2.0f);
        rig.set ("filterReso", 0.6f);
        rig.set ("oscUnisonWidth", 0.7f);
        rig.set ("driveAmount", 0.3f);
        rig.set ("oscFoldAmount", 0.3f);
        rig.set ("mod1Src", 1.0f);   // LFO to Pan
        rig.set ("mod1Dst", 14.0f);
        rig.set ("mod1Amt", 0.6f);
        rig.set ("mod2Src", 11.0f);  // EnvFollow to Cutoff
        rig.set ("mod2Dst", 2.0f);
        rig.set ("mod2Amt", 0.3f);
        // The string and FM settings are written whichever engine is chosen, so that one set-up
        // serves all the engine cases.
        rig.set ("ksExcite", 1.0f);
        rig.set ("fmAlgo", 0.0f);
        for (int op = 2; op <= 6; ++op)
            rig.set ("fmOp" + std::to_string (op) + "Level", 0.4f);
        rig.set ("fmFeedback", 0.3f);
        rig.set ("aEnvR", 0.1f);
    }

    // Sixteen keys, half of them released after a while, rendered in uneven segments.
    std::vector<float> play()
    {
        std::vector<float> out;
        rig.beginBlock();
        // Keys run 40, 43 and so on to 85, velocities from 0.3 to 0.9. As no two voices are alike,
        // values swapped between lanes would change the samples.
        for (int i = 0; i < 16; ++i)
            rig.pool().noteOn (40 + 3 * i, 0.3f + 0.04f * static_cast<float> (i));
        // Lengths such as 1, 37, 100 and 219 are no multiples of eight, so the kernels must also
        // handle what is left after the last full group of lanes. One round adds up to 1280
        // samples; forty blocks make five rounds, 6400 samples per channel.
        const int segments[] = { 256, 100, 156, 1, 255, 256, 37, 219 };
        float l[256], r[256];
        for (int b = 0; b < 40; ++b)
        {
            if (b == 20)
                for (int i = 0; i < 16; i += 2)
                    rig.pool().noteOff (40 + 3 * i);
            rig.beginBlock();
            const int n = segments[b % 8];
            rig.segment (n, l, r);
            for (int i = 0; i < n; ++i)
            {
                out.push_back (l[i]);
                out.push_back (r[i]);
            }
        }
        return out;
    }
};

// useAvxKernels is a global switch, so it is set before the part is built, holds through the whole
// render and is then put back; otherwise the tests that follow would run with the choice made
// here.
std::vector<float> playBusy (int engine, int quality, bool avx)
{
    const bool saved = useAvxKernels;
    useAvxKernels = avx;
    BusyPart part (engine, quality);
    std::vector<float> out = part.play();
    useAvxKernels = saved;
    return out;
}

// Compares bytes, not float values: 0.0 and -0.0 count as different, which a float comparison
// would miss. The sizes are checked first, because memcmp would otherwise read past the end of a
// shorter vector.
bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

class BusyEngine : public ::testing::TestWithParam<EngineCase>
{
};

// The eight-lane and four-lane kernels give the part the same samples, bit for bit, and a part
// started twice from the same state plays the same samples.
TEST_P (BusyEngine, OutputIsIdenticalWithAndWithoutAvxAndFromRunToRun)
{
    const EngineCase c = GetParam();
    for (int quality : { 1, 2 })
    {
        // The four-lane render is the yardstick for the comparisons below. It must be audible and
        // finite first, since two silent renders would also match bit for bit.
        const std::vector<float> fourLanes = playBusy (c.engine, quality, false);
        EXPECT_GT (peakOf (fourLanes), 0.01f);
        for (float x : fourLanes)
            ASSERT_TRUE (std::isfinite (x));
        EXPECT_TRUE (sameBits (fourLanes, playBusy (c.engine, quality, false))) << "quality " << quality;
        // Eight-lane code would stop the program with an illegal instruction on a processor
        // without AVX. There just the run-to-run comparison above remains.
        if (cpuSupportsAvx())
            EXPECT_TRUE (sameBits (fourLanes, playBusy (c.engine, quality, true))) << "quality " << quality;
    }
}

INSTANTIATE_TEST_SUITE_P (Part, BusyEngine, ::testing::ValuesIn (kEngines),
                          [] (const auto& info) { return std::string (info.param.name); });

// A voice rendered in lanes together with fifteen others gives exactly the samples it gives when
// it plays alone (one job per kernel: the single-voice paths).
TEST (PartBatching, VoiceInTheBatchMatchesTheVoiceAlone)
{
    for (int engine : { fm, subtractive })
    {
        BusyPart full (engine, 2);
        BusyPart alone (engine, 2);
        constexpr int kVoice = 5;
        for (BusyPart* p : { &full, &alone })
        {
            p->rig.set ("mod2Amt", 0.0f);   // the follower hears the whole part: keep it out
            p->rig.beginBlock();
            for (int i = 0; i < 16; ++i)
                p->rig.pool().noteOn (40 + 3 * i, 0.5f);
        }
        // The other voices are reset only after both parts have started the same sixteen notes.
        // That way voice 5 has the same index and the same history in both; starting a single note
        // could have put it in another voice.
        for (int i = 0; i < 16; ++i)
            if (i != kVoice)
                alone.rig.voice (i).reset();

        float l[256], r[256];
        for (int b = 0; b < 12; ++b)
        {
            full.rig.beginBlock();
            alone.rig.beginBlock();
            // l and r are mere scratch space here, one for each part. The comparison reads the
            // voice's own buffers, because the mix of the full part holds fifteen more voices.
            full.rig->renderSegment (256, l);
            alone.rig->renderSegment (256, r);
            const SynthVoice& a = full.rig.voice (kVoice);
            const SynthVoice& s = alone.rig.voice (kVoice);
            ASSERT_EQ (a.renderedCount, s.renderedCount);
            // With a count of 0 the memcmp calls below would compare nothing and pass.
            ASSERT_GT (a.renderedCount, 0);
            EXPECT_EQ (0, std::memcmp (a.midIn, s.midIn, sizeof (float) * static_cast<size_t> (a.renderedCount)))
                << "engine " << engine << " block " << b;
            EXPECT_EQ (0, std::memcmp (a.filter1MidOut, s.filter1MidOut,
                                       sizeof (float) * static_cast<size_t> (a.renderedCount)))
                << "engine " << engine << " block " << b;
            renderPartOutput (*full.rig.part, 256, l, r);
            renderPartOutput (*alone.rig.part, 256, l, r);
            EXPECT_EQ (a.outputPeak, s.outputPeak);
        }
    }
}

// A segment runs both filter slots: in series the part hears filter 2's output.
TEST (PartSegment, RendersBothFilterSlots)
{
    PartRig rig;
    rig.set ("filterRouting", 1.0f);
    rig.set ("filter2Type", 0.0f);
    rig.set ("filter2Cutoff", 300.0f);
    rig.beginBlock();
    rig.pool().noteOn (57, 0.8f);
    rig.run (1024);
    rig.beginBlock();
    float l[256];
    rig->renderSegment (256, l);
    const SynthVoice& v = rig.voice (0);
    ASSERT_EQ (v.renderedCount, 256);
    float energy = 0.0f;
    for (int i = 0; i < 256; ++i)
    {
        // In series routing slot 1's buffer must end up holding the same samples as slot 2's. The
        // summed magnitude rules out that the two match only because both are silent.
        ASSERT_EQ (v.filter1MidOut[i], v.filter2MidOut[i]);
        energy += std::fabs (v.filter2MidOut[i]);
    }
    EXPECT_GT (energy, 0.01f);
}

// Nothing on the render path allocates or frees: a block of notes, steals, pedals, controllers
// and releases through every engine.
TEST (PartRenderPath, AllocatesNothingAfterPrepare)
{
    for (const EngineCase& c : kEngines)
    {
        BusyPart part (c.engine, 2);
        PartRig& rig = part.rig;
        float l[256], r[256];
        allocationCount = 0;
        // Raised only once the part is built and its parameters are set, and lowered before the
        // expectation, whose message may allocate. The sample buffers are on the stack for the
        // same reason.
        countAllocations = true;
        for (int b = 0; b < 24; ++b)
        {
            rig.beginBlock();
            // Eighteen keys, 30 to 115, come one per block for sixteen voices, so notes still
            // arrive after the pool has been filled once.
            if (b < 18)
                rig.pool().noteOn (30 + 5 * b, 0.7f);
            if (b == 6)
            {
                rig.pool().setSustain (1.0f);
                rig.pool().setSostenuto (1.0f);
                rig.pool().setPitchBend (-1, 1.5f);
                rig.pool().setModWheel (0.5f);
            }
            if (b == 12)
            {
                rig.pool().allNotesOff();
                rig.pool().setSustain (0.0f);
                rig.pool().setSostenuto (0.0f);
            }
            // Two segments follow one beginBlock, so rendering a second time without a new block
            // set-up is covered as well.
            rig.segment (128, l, r);
            rig.segment (128, l, r);
        }
        countAllocations = false;
        EXPECT_EQ (allocationCount.load(), 0) << c.name;
    }
}

// ---- block set-up ----

struct SyncCase
{
    float sync;
    float note;
    double tempo;
    float expected;
};

TEST (PartBlockSetUp, TempoSyncedLfoRates)
{
    // The rate in Hz is beats per second divided by the note's length in beats: at 120 BPM a 1/4
    // gives 2 / 1 = 2 and a 1/16 gives 2 / 0.25 = 8; a dotted 1/8 at 90 BPM gives 1.5 / 0.75 = 2.
    // The result is held between 0.01 and 40: a 1/2 at 1 BPM would come to 0.0083, a 1/16 at 1200
    // BPM to 80.
    const SyncCase cases[] = {
        { 1.0f, 3.0f, 120.0, 2.0f },      // 1/4 at 120 BPM
        { 1.0f, 0.0f, 120.0, 8.0f },      // 1/16
        { 1.0f, 2.0f, 90.0, 2.0f },       // 1/8 dotted at 90
        { 1.0f, 4.0f, 120.0, 4.0f / 3.0f },  // 1/4 dotted
        { 1.0f, 1.0f, 150.0, 5.0f },      // 1/8
        { 1.0f, 5.0f, 1.0, 0.01f },       // 1/2 at 1 BPM: held at the slowest rate
        { 1.0f, 0.0f, 600.0, 40.0f },     // exactly the fastest rate
        { 1.0f, 0.0f, 1200.0, 40.0f },    // held at the fastest rate
        { 1.0f, 9.0f, 120.0, 1.0f },      // note value beyond the list: 1/2
        { 1.0f, -3.0f, 120.0, 8.0f },     // below the list: 1/16
        { 0.0f, 3.0f, 120.0, 0.0f },      // sync off: free running
    };
    for (const SyncCase& c : cases)
    {
        PartRig rig;
        rig.set ("lfoSync", c.sync);
        rig.set ("lfoSyncNote", c.note);
        rig.set ("lfo2Sync", c.sync);
        rig.set ("lfo2SyncNote", c.note);
        rig.context.tempo = c.tempo;
        rig.beginBlock();
        for (const SynthVoice& v : rig.part->pool.voices)
        {
            EXPECT_FLOAT_EQ (v.lfo1SyncRate, c.expected) << c.tempo << " BPM, note " << c.note;
            EXPECT_FLOAT_EQ (v.lfo2SyncRate, c.expected) << c.tempo << " BPM, note " << c.note;
        }
    }
}

TEST (PartBlockSetUp, VoiceCountModeAndStealFollowTheParameters)
{
    struct Case
    {
        float poly, mode, steal;
        int32_t count;
        uint8_t legato;
        int32_t stealMode;
    };
    // Choices 0 to 3 stand for 1, 4, 8 and 16 voices. A choice beyond the list is held at its
    // nearer end: 9 voices' choice gives 16, steal mode 7 gives 2 and -1 gives 0.
    const Case cases[] = {
        { 0.0f, 1.0f, 0.0f, 1, 1, 0 },   // one voice, Legato
        { 0.0f, 0.0f, 1.0f, 1, 0, 1 },   // one voice, Mono
        { 1.0f, 1.0f, 2.0f, 4, 0, 2 },   // legato only applies to one voice
        { 2.0f, 0.0f, 7.0f, 8, 0, 2 },
        { 3.0f, 0.0f, -1.0f, 16, 0, 0 },
        { 9.0f, 0.0f, 0.0f, 16, 0, 0 },
    };
    for (const Case& c : cases)
    {
        PartRig rig;
        rig.set ("polyVoices", c.poly);
        rig.set ("voiceMode", c.mode);
        rig.set ("voiceSteal", c.steal);
        rig.beginBlock();
        EXPECT_EQ (rig.pool().voiceCount, c.count);
        EXPECT_EQ (rig.pool().legato, c.legato);
        EXPECT_EQ (rig.pool().stealMode, c.stealMode);
    }
}

TEST (PartBlockSetUp, DriftAndDriveTypeReachEveryVoice)
{
    PartRig rig;
    rig.set ("oscDrift", 1.7f);
    rig.set ("driveType", 3.0f);
    rig.beginBlock();
    for (const SynthVoice& v : rig.part->pool.voices)
    {
        EXPECT_EQ (v.osc1.driftAmount, 1.0f);
        EXPECT_EQ (v.osc2.driftAmount, 1.0f);
        EXPECT_EQ (v.driveMid.type, 3);
        EXPECT_EQ (v.driveSide.type, 3);
    }
    // A second round on the same part shows that a later block replaces the values of the first.
    // Drift is held between 0 and 1, so 1.7 gave 1 and -0.5 gives 0; drive type 11 ends at 3.
    rig.set ("oscDrift", -0.5f);
    rig.set ("driveType", 11.0f);
    rig.beginBlock();
    EXPECT_EQ (rig.voice (7).osc1.driftAmount, 0.0f);
    EXPECT_EQ (rig.voice (7).driveSide.type, 3);
}

bool releasing (const SynthVoice& v) { return v.ampEnv.state == Envelope::Release; }

TEST (PartBlockSetUp, TogglingMpeReleasesEveryVoiceOnceButNotOnTheFirstBlock)
{
    PartRig rig;
    rig.mpeEnabled = 1.0f;
    rig.pool().noteOn (60, 0.8f);
    rig.beginBlock();   // first block: nothing to compare with
    EXPECT_FALSE (releasing (rig.voice (0)));
    // lastMpe starts at -1, which matches neither off nor on. The first block may only store the
    // state; treating -1 as a change would release notes begun before it, such as this one.
    EXPECT_EQ (rig->lastMpe, 1);

    rig.mpeEnabled = 0.0f;
    rig.beginBlock();
    EXPECT_TRUE (releasing (rig.voice (0)));
    EXPECT_EQ (rig.voice (0).key, -1);

    rig.pool().noteOn (62, 0.8f);
    rig.beginBlock();   // unchanged: the new note plays on
    // Voice 0 is still in its release, so the new note is looked for in voice 1.
    EXPECT_FALSE (releasing (rig.voice (1)));
}

TEST (PartBlockSetUp, SwitchingTheArpeggiatorEmptiesItAndReleasesTheVoices)
{
    PartRig rig;
    rig.beginBlock();
    rig.pool().noteOn (60, 0.8f);
    // The state is planted by hand, each field away from its rest value, so that one the switch
    // forgets would show: noteIndex must go from 3 to -1, direction from -1 to 1 and stepSamples
    // from 999 to 0.
    rig->arp.heldNotes.push_back ({ 60, 0.8f });
    rig->arp.noteIndex = 3;
    rig->arp.direction = -1;
    rig->arp.stepSamples = 999;

    rig.set ("arpEnabled", 1.0f);
    rig.beginBlock();
    EXPECT_TRUE (rig->arp.enabled);
    EXPECT_TRUE (rig->arp.heldNotes.empty());
    EXPECT_EQ (rig->arp.direction, 1);
    EXPECT_EQ (rig->arp.noteIndex, -1);
    EXPECT_EQ (rig->arp.octave, 1);
    EXPECT_EQ (rig->arp.stepSamples, 0);
    EXPECT_TRUE (releasing (rig.voice (0)));

    rig.pool().noteOn (64, 0.8f);
    rig.beginBlock();
    EXPECT_FALSE (releasing (rig.voice (1)));
}

TEST (PartBlockSetUp, ReleaseAllIsConsumedEvenForAnUnassignedPart)
{
    PartRig rig;
    rig.beginBlock();
    rig.pool().noteOn (60, 0.8f);
    // beginBlock returns false for a part that is not assigned, yet it has to take the request
    // first. One left standing would fire once the part is assigned again and cut the notes it
    // then plays.
    rig->assigned = 0;
    rig->releaseAll = 1;
    EXPECT_FALSE (rig.beginBlock());
    EXPECT_EQ (rig->releaseAll.load(), 0);
    EXPECT_TRUE (releasing (rig.voice (0)));
}

// A voice producing NaN spoils the whole mix; the output stage writes 0 and asks for a voice
// reset, which the next block carries out.
TEST (PartBlockSetUp, NonFiniteOutputResetsTheVoicesAtTheNextBlock)
{
    PartRig rig;
    rig.beginBlock();
    rig.pool().noteOn (60, 0.8f);
    rig.pool().noteOn (67, 0.8f);
    rig.run (1024);
    // A filter's state feeds back into itself, so a NaN in it does not die away. Writing zeros to
    // the output is therefore not enough, and the voice has to be reset.
    rig.voice (1).filter1Mid.svfState[0] = std::nanf ("");
    float l[256], r[256];
    rig.segment (256, l, r);
    EXPECT_EQ (rig->requests & kPartRequestResetVoices, kPartRequestResetVoices);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (l[i], 0.0f);

    rig.beginBlock();
    // The request must be cleared once it is carried out, or each later block would reset the
    // voices again and the note started below could not sound. The voice that had no NaN is reset
    // along with the other.
    EXPECT_EQ (rig->requests, 0u);
    EXPECT_EQ (rig.activeVoices(), 0);
    EXPECT_EQ (rig->level, 0.0f);
    rig.pool().noteOn (60, 0.8f);
    const std::vector<float> again = rig.run (2048);
    EXPECT_GT (peakOf (again), 0.01f);
}

// ---- effects slots ----

// A unit that only records its resets and its deletion.
struct RecordingUnit : FxUnit
{
    // Not owned. The destructor writes to it, so the vector must outlive the units; the tests
    // declare it before the part, as locals are destroyed in reverse order.
    std::vector<int>* log;
    int id;
    int resets = 0;
    RecordingUnit (std::vector<int>* l, int i) : log (l), id (i) {}
    ~RecordingUnit() override { log->push_back (id); }
    int32_t typeId() const noexcept override { return 7; }
    void prepare (double, int) override {}
    void reset() noexcept override { ++resets; }
    void updateParams (const FxParamView&, double, double) noexcept override {}
    FxStereoSample processSample (float l, float r) noexcept override { return { l, r }; }
    void processBlock (float*, float*, int) noexcept override {}
};

TEST (PartEffects, ResetRequestHardResetsPublishedUnitsAndEndsCrossfades)
{
    std::vector<int> log;
    auto part = std::make_unique<PartEngine>();
    FxChainState& fx = part->fx;
    fx.ownedUnits[0] = std::make_unique<RecordingUnit> (&log, 0);
    fx.ownedUnits[3] = std::make_unique<RecordingUnit> (&log, 3);
    fx.audioUnits[0] = fx.ownedUnits[0].get();   // slot 3 holds a unit that is not published
    fx.ownedUnits[0]->firstUpdate = false;
    fx.ownedUnits[0]->activeRampCount = 2;
    fx.ownedUnits[0]->declickState = FxUnit::DeclickState::FadingOut;
    fx.ownedUnits[0]->declickGain = 0.5f;
    for (int s = 0; s < FxChainState::kSlots; ++s)
    {
        fx.slotFade[s] = 0.25f;
        fx.swapFade[s] = 0.5f;
        // Each slot is put in the middle of a crossfade, with slot 3's unit as the one that fades
        // out. The reset must drop both pointers as well as set swapFade to 1, or the slots would
        // still hold on to that unit.
        fx.fadingOutUnits[s] = fx.ownedUnits[3].get();
        fx.inUseUnits[s] = fx.ownedUnits[3].get();
    }
    fx.asleep = true;
    fx.quiet = false;
    fx.quietCount = 5;
    fx.sleepCounter = 500;
    fx.sleepLevel = 0.5f;
    fx.lastUnitsValid = true;

    part->requests = kPartRequestResetEffects;
    part->assigned = 1;
    part->beginBlock (PartBlockContext {});
    EXPECT_EQ (part->requests, 0u);

    const FxUnit& unit = *fx.ownedUnits[0];
    EXPECT_EQ (static_cast<const RecordingUnit&> (unit).resets, 1);
    EXPECT_EQ (static_cast<RecordingUnit*> (fx.ownedUnits[3].get())->resets, 0);
    EXPECT_TRUE (unit.firstUpdate);
    EXPECT_EQ (unit.activeRampCount, 0);
    // The half-finished declick must end at full gain: Idle with the gain still at 0.5 would leave
    // no fade running to bring it back.
    EXPECT_EQ (unit.declickState, FxUnit::DeclickState::Idle);
    EXPECT_EQ (unit.declickGain, 1.0f);
    for (int s = 0; s < FxChainState::kSlots; ++s)
    {
        EXPECT_EQ (fx.slotFade[s], 0.25f);   // slot fades follow their switches
        EXPECT_EQ (fx.swapFade[s], 1.0f);
        EXPECT_EQ (fx.fadingOutUnits[s], nullptr);
        EXPECT_EQ (fx.inUseUnits[s].load(), nullptr);
    }
    EXPECT_FALSE (fx.asleep);
    EXPECT_TRUE (fx.quiet);
    EXPECT_EQ (fx.quietCount, 0);
    EXPECT_EQ (fx.sleepCounter, 0);
    EXPECT_EQ (fx.sleepLevel, 0.0f);
    EXPECT_FALSE (fx.lastUnitsValid);
}

TEST (PartEffects, RetiredUnitsAreDeletedBeforeTheOwnedOnes)
{
    std::vector<int> log;
    {
        auto part = std::make_unique<PartEngine>();
        part->fx.ownedUnits[1] = std::make_unique<RecordingUnit> (&log, 1);
        part->fx.ownedUnits[6] = std::make_unique<RecordingUnit> (&log, 6);
        part->fx.retiredUnits.push_back ({ std::make_unique<RecordingUnit> (&log, 100), 2 });
        part->fx.retiredUnits.push_back ({ std::make_unique<RecordingUnit> (&log, 101), 1 });
    }
    // Members are destroyed in reverse order of declaration, so unless a destructor empties the
    // list itself, this result hangs on where the two members stand in their struct. The retired
    // units go in list order; for the owned ones either order is accepted.
    ASSERT_EQ (log.size(), 4u);
    EXPECT_EQ (log[0], 100);
    EXPECT_EQ (log[1], 101);
    EXPECT_TRUE ((log[2] == 1 && log[3] == 6) || (log[2] == 6 && log[3] == 1));
}

// ---- construction, prepare, reset ----

TEST (PartLifecycle, ConstructionState)
{
    auto part = std::make_unique<PartEngine>();
    EXPECT_EQ (part->requests, 0u);
    EXPECT_EQ (part->assigned.load(), 0);
    EXPECT_EQ (part->releaseAll.load(), 0);
    EXPECT_EQ (part->lastMpe, -1);
    EXPECT_EQ (part->params.engine, nullptr);
    EXPECT_EQ (part->paramIndex.values.size(), static_cast<size_t> (kPartParamCount));
    EXPECT_TRUE (part->paramIndex.columns.empty());
    EXPECT_EQ (part->paramBuffers.published.load(), -1);
    EXPECT_EQ (part->level, 0.0f);
    EXPECT_EQ (part->attackMs, 5.0f);
    EXPECT_EQ (part->releaseMs, 150.0f);
    EXPECT_EQ (part->followerSampleRate, 48000.0);
    EXPECT_EQ (part->fade.gain, 1.0f);
    EXPECT_EQ (part->fade.gainRoot, 1.0f);
    EXPECT_EQ (part->fade.phase, 0);
    EXPECT_EQ (part->arp.randomState, 4280912u);
    // MIDI has 128 keys, so one entry per key fits without push_back having to allocate.
    EXPECT_GE (part->arp.heldNotes.capacity(), 128u);
    EXPECT_EQ (sizeof (ArpHeldNote), 8u);
    EXPECT_FALSE (part->arp.enabled);
    EXPECT_EQ (part->arp.gate, 0.5f);
    EXPECT_TRUE (part->fx.quiet);
    EXPECT_FALSE (part->fx.asleep);
    EXPECT_EQ (part->fx.rebuildMask.load(), 0u);
    for (int s = 0; s < FxChainState::kSlots; ++s)
    {
        EXPECT_EQ (part->fx.audioUnits[s].load(), nullptr);
        EXPECT_EQ (part->fx.inUseUnits[s].load(), nullptr);
        EXPECT_EQ (part->fx.slotFade[s], -1.0f);
        EXPECT_EQ (part->fx.swapFade[s], 1.0f);
        EXPECT_EQ (part->fx.defaultsKinds[s], 0);
    }
    const VoicePool& pool = part->pool;
    EXPECT_EQ (pool.params, nullptr);
    EXPECT_EQ (pool.voiceCount, 1);
    EXPECT_EQ (pool.oversampling, 1);
    EXPECT_EQ (pool.sampleRate, 48000.0);
    // 20 ms in samples: 48000 x 0.02 = 960. The tests below expect 1920 at 96 kHz and 882 at 44.1
    // kHz by the same rule.
    EXPECT_EQ (pool.retriggerWindow, 960u);
    // A part on its own draws note ages from its own counter; the pointer lets several parts share
    // one, as the test with two threads does.
    EXPECT_EQ (pool.ageCounter, &pool.ownAgeCounter);
    for (const SynthVoice& v : pool.voices)
        EXPECT_EQ (v.key, -1);
}

TEST (PartLifecycle, PrepareSetsTheFollowerArpeggiatorAndFade)
{
    auto part = std::make_unique<PartEngine>();
    part->arp.heldNotes.push_back ({ 1, 1.0f });
    part->arp.randomState = 5;
    part->fade.requestedRevision = 7;
    part->fade.phase = 2;
    part->fade.gain = 0.25f;
    part->pool.ownAgeCounter = 99;
    part->prepare (96000.0);

    EXPECT_EQ (part->followerSampleRate, 96000.0);
    // One-pole coefficients for time constants in milliseconds. At 96 samples per millisecond, 5
    // ms are 480 samples, which gives 1 - exp (-1/480), about 0.00208; 150 ms are 14400 samples,
    // about 0.0000694.
    EXPECT_FLOAT_EQ (part->attackCoef, static_cast<float> (1.0 - std::exp (-1.0 / (5.0 * 96.0))));
    EXPECT_FLOAT_EQ (part->releaseCoef, static_cast<float> (1.0 - std::exp (-1.0 / (150.0 * 96.0))));
    EXPECT_EQ (part->arp.sampleRate, 96000.0);
    EXPECT_TRUE (part->arp.heldNotes.empty());
    EXPECT_EQ (part->arp.randomState, 4280912u);
    EXPECT_EQ (part->fade.phase, 0);
    EXPECT_EQ (part->fade.gain, 1.0f);
    // A fade requested before prepare counts as seen and applied, so it does not start afterwards
    // on a part that has just been set to full gain.
    EXPECT_EQ (part->fade.appliedRevision, 7u);
    EXPECT_EQ (part->fade.seenRevision, 7u);
    // Gain steps per sample: at 96 kHz the fade out takes 960 samples, or 10 ms, and the fade in
    // 14400 samples, or 150 ms.
    EXPECT_FLOAT_EQ (part->fade.fadeOutStep, 1.0f / 960.0f);
    EXPECT_FLOAT_EQ (part->fade.fadeInStep, 1.0f / 14400.0f);
    EXPECT_EQ (part->pool.ownAgeCounter.load(), 0u);
    EXPECT_EQ (part->pool.retriggerWindow, 1920u);
    for (int i = 0; i < kPoolVoices; ++i)
    {
        EXPECT_EQ (part->pool.voices[i].sampleRate, 96000.0);
        EXPECT_EQ (part->pool.voices[i].voiceIndex, i);
    }

}

// Storage reserved once for the highest rate serves every lower rate: preparing the part again at
// any of them allocates nothing (the audio thread does this when the host changes its rate), and
// each engine then plays what a part prepared at that rate alone plays. The low key needs a
// string delay line longer than the one of the rate the part was first prepared at.
TEST (PartLifecycle, AReserveForTheHighestRateServesEveryRateWithoutAllocating)
{
    PartRig reserved (44100.0);
    reserved->reserve (192000.0);
    for (double rate : { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
        for (const EngineCase& c : kEngines)
        {
            allocationCount = 0;
            // Frees count as well, so a prepare that swapped its storage for another block would
            // fail even if the size stayed the same.
            countAllocations = true;
            reserved->prepare (rate);
            countAllocations = false;
            EXPECT_EQ (allocationCount.load(), 0) << c.name << " at " << rate << " Hz";

            PartRig fresh (rate);
            std::vector<float> out[2];
            int slot = 0;
            // The reserved part has already played the earlier cases while the fresh one is new
            // each time, so equal samples also show that prepare leaves nothing of those notes
            // behind.
            for (PartRig* rig : { &reserved, &fresh })
            {
                rig->context.sampleRate = rate;
                rig->set ("engine", static_cast<float> (c.engine));
                rig->beginBlock();
                // At A = 440 Hz key 28 is about 41.2 Hz: one period takes some 1070 samples at
                // 44.1 kHz but 4660 at 192 kHz.
                rig->pool().noteOn (c.engine == karplusStrong ? 28 : c.key, 0.8f);
                out[slot++] = rig->run (static_cast<int32_t> (rate / 10.0));   // 100 ms
            }
            EXPECT_GT (peakOf (out[1]), 0.01f) << c.name << " at " << rate << " Hz";
            EXPECT_TRUE (sameBits (out[0], out[1])) << c.name << " at " << rate << " Hz";
        }
}

// A host that reports no rate gets the default one instead of a part full of NaN coefficients.
TEST (PartLifecycle, PrepareWithoutARateUsesTheDefaultRate)
{
    PartRig rig (0.0, 1);
    EXPECT_EQ (rig->arp.sampleRate, 48000.0);
    EXPECT_EQ (rig->followerSampleRate, 48000.0);
    EXPECT_EQ (rig.pool().retriggerWindow, 960u);
    EXPECT_EQ (rig.voice (3).sampleRate, 48000.0);
    // The block context carries a rate of its own, apart from the one given to prepare; here it
    // gets the rate the part fell back to.
    rig.context.sampleRate = 48000.0;
    rig.beginBlock();
    rig.pool().noteOn (60, 0.8f);
    const std::vector<float> out = rig.run (4096);
    for (float x : out)
        ASSERT_TRUE (std::isfinite (x));
    EXPECT_GT (peakOf (out), 0.01f);
    // The output stage replaces non-finite samples by 0, so finite output alone proves little; a
    // request left standing would show that it had to step in.
    EXPECT_EQ (rig->requests, 0u);
}

// The arpeggiator keeps the host rate only above 1 Hz; anything at or below runs it at 48 kHz.
TEST (PartLifecycle, ArpeggiatorRateFallsBackAtOneHertzOrLess)
{
    struct Case
    {
        double hostRate;
        double arpRate;
    };
    const Case cases[] = { { 44100.0, 44100.0 }, { 1.5, 1.5 }, { 1.0, 48000.0 }, { 0.5, 48000.0 }, { 0.0, 48000.0 } };
    for (const Case& c : cases)
    {
        auto part = std::make_unique<PartEngine>();
        part->prepare (c.hostRate);
        EXPECT_EQ (part->arp.sampleRate, c.arpRate) << "host rate " << c.hostRate;
    }
}

TEST (PartLifecycle, ResetSilencesThePartAndClearsItsWorkingState)
{
    std::vector<int> log; // outlives the part, whose unit writes to it when destroyed
    PartRig rig;
    rig->fx.ownedUnits[2] = std::make_unique<RecordingUnit> (&log, 2);
    rig->fx.audioUnits[2] = rig->fx.ownedUnits[2].get();
    rig.beginBlock();
    rig.pool().noteOn (60, 0.8f);
    rig.run (4096);
    // The level must have risen first, or finding 0 after the reset would prove nothing.
    EXPECT_GT (rig->level, 0.0f);
    rig->arp.heldNotes.push_back ({ 60, 1.0f });

    rig->reset (44100.0);
    EXPECT_EQ (rig.activeVoices(), 0);
    EXPECT_EQ (rig.voice (0).key, -1);
    EXPECT_EQ (rig.voice (0).age, 0u);
    EXPECT_EQ (rig.pool().sampleClock, 0u);
    EXPECT_EQ (rig.pool().ownAgeCounter.load(), 0u);
    EXPECT_EQ (rig.pool().sampleRate, 44100.0);
    EXPECT_EQ (rig.pool().retriggerWindow, 882u);
    EXPECT_EQ (rig->level, 0.0f);
    EXPECT_TRUE (rig->arp.heldNotes.empty());
    EXPECT_EQ (static_cast<RecordingUnit*> (rig->fx.ownedUnits[2].get())->resets, 1);
}

// ---- level follower and the EnvFollow source ----

TEST (PartFollower, RisesWithFiveAndFallsWithOneHundredFiftyMilliseconds)
{
    struct Case
    {
        float start, input;
        int samples;
        float expected;
    };
    // After one time constant the distance to the input has shrunk to 1/e: 240 samples are 5 ms at
    // 48 kHz and lift the level from 0 to 0.632, 7200 are 150 ms and let it fall from 1 to 0.368.
    const Case cases[] = {
        { 0.0f, 1.0f, 240, 1.0f - std::exp (-1.0f) },   // 5 ms attack
        { 1.0f, 0.0f, 7200, std::exp (-1.0f) },         // 150 ms release
        { 0.0f, 0.25f, 48000, 0.25f },                  // settles on the mean absolute value
        { 0.5f, 0.5f, 100, 0.5f },
    };
    for (const Case& c : cases)
    {
        auto part = std::make_unique<PartEngine>();
        part->prepare (48000.0);
        part->level = c.start;
        const std::vector<float> left (static_cast<size_t> (c.samples), c.input);
        // The right channel is the left one negated. Their plain mean is 0, so the expected levels
        // come out only if magnitudes are taken before the channels are added.
        const std::vector<float> right (static_cast<size_t> (c.samples), -c.input);
        part->followLevel (left.data(), right.data(), c.samples);
        EXPECT_NEAR (part->level, c.expected, 2e-3f) << c.start << " -> " << c.input;
    }
}

TEST (PartFollower, FollowsSampleBySampleBitForBit)
{
    // The magnitudes taken four at a time against the per-sample rule, for counts with and
    // without a tail and across the follower's chunk of 256, rising, falling and holding.
    struct Case
    {
        int samples;
        float start, amplitude;
    };
    // 301 is one chunk of 256 and 45 more, 515 is two chunks and 3 more, so tails also follow full
    // chunks. 3 never fills a group of four, and 0 samples must leave the level at its start.
    const Case cases[] = { { 32, 0.0f, 0.8f }, { 7, 0.5f, 0.1f }, { 3, 0.2f, 0.2f }, { 256, 0.3f, 0.6f },
                           { 301, 0.0f, 1.3f }, { 515, 0.9f, 0.05f }, { 64, 0.25f, 0.0f }, { 0, 0.4f, 1.0f } };
    for (const Case& c : cases)
    {
        auto part = std::make_unique<PartEngine>();
        part->prepare (48000.0);
        std::vector<float> left ((size_t) c.samples), right ((size_t) c.samples);
        for (int i = 0; i < c.samples; ++i)
        {
            left[(size_t) i] = c.amplitude * std::sin (0.05f * (float) i);
            right[(size_t) i] = i % 5 == 0 ? -0.0f : -c.amplitude * std::cos (0.09f * (float) i);
        }
        float expected = c.start;
        for (int i = 0; i < c.samples; ++i)
        {
            const float x = (std::fabs (left[(size_t) i]) + std::fabs (right[(size_t) i])) / 2.0f;
            // The coefficient depends on the level left by the sample before, so this step has to
            // go one sample at a time; only the magnitudes can be grouped. The order of operations
            // matters too, as another grouping may round the last bit differently.
            expected += (x - expected) * (x > expected ? part->attackCoef : part->releaseCoef);
        }
        part->level = c.start;
        part->followLevel (left.data(), right.data(), c.samples);
        EXPECT_EQ (std::memcmp (&part->level, &expected, sizeof (float)), 0) << c.samples << ": " << part->level << " vs " << expected;
    }
}

TEST (PartFollower, EnvFollowReachesFullScaleAtAQuarter)
{
    struct Case
    {
        float level, envFollow;
    };
    for (const Case& c : { Case { 0.0f, 0.0f }, Case { 0.1f, 0.4f }, Case { 0.25f, 1.0f }, Case { 0.9f, 1.0f } })
    {
        PartRig rig;
        rig.beginBlock();
        // Written after beginBlock, so it is renderSegment that turns it into envFollow: four
        // times the level, held at 1. A level of 0.1 gives 0.4, and 0.9 gives 1 instead of 3.6.
        rig->level = c.level;
        float l[256];
        rig->renderSegment (64, l);
        EXPECT_FLOAT_EQ (rig.pool().envFollow, c.envFollow);
    }
}

// ---- parts with nothing to play ----

// A plucked string that has died away inside a long amp release is silent: the part can be
// skipped, and the skipped blocks still carry the release to its end.
TEST (PartSkipping, SilentVoicesStillRunOutTheirReleaseWhileThePartIsSkipped)
{
    PartRig rig;
    rig.set ("engine", static_cast<float> (karplusStrong));
    rig.set ("ksDecay", 0.0f);
    // Full sustain keeps the amp envelope open while the key is held, so the string alone dies
    // away and the voice is silent before its release even begins.
    rig.set ("aEnvS", 1.0f);
    rig.set ("aEnvR", 0.3f);
    EXPECT_TRUE (rig->voicesAtRest());
    rig.beginBlock();
    rig.pool().noteOn (60, 0.8f);
    rig.run (512);
    EXPECT_FALSE (rig->voicesAtRest());
    rig.run (48000 * 4);   // the string and the follower die away
    rig.pool().noteOff (60);
    rig.beginBlock();
    ASSERT_EQ (rig.voice (0).ampEnv.state, Envelope::Release);
    ASSERT_EQ (rig.voice (0).silent, 1);
    ASSERT_TRUE (rig->voicesAtRest());
    const float level = rig->level;
    // Rest needs silent voices and a follower that has died away; a level of 1e-6 is enough to
    // refuse it. The true level is put back for the steps that follow.
    rig->level = 1e-6f;   // the follower still hears the part
    EXPECT_FALSE (rig->voicesAtRest());
    rig->level = level;

    // Cleared by hand, so that the 1 found at the end must have been set while the skipped blocks
    // ran out the release.
    rig.voice (0).snap = 0;
    int blocks = 0;
    // The limit of 2000 blocks makes a release that never ends fail the range check below instead
    // of hanging the test.
    while (rig.voice (0).ampEnv.state != Envelope::Idle && blocks < 2000)
    {
        rig.beginBlock();
        rig->pool.advanceSilentVoices (256);
        ++blocks;
    }
    // About 0.3 s x ln(1e5) of release.
    EXPECT_GT (blocks, 500);
    // 0.3 s x 11.5 is about 3.45 s, or 165800 samples at 48 kHz, which makes some 648 blocks of
    // 256.
    EXPECT_LT (blocks, 800);
    EXPECT_EQ (rig.voice (0).snap, 1);
}

TEST (PartSkipping, PresetChangeRestartRestartsHeldVoicesAndClearsTheFollower)
{
    std::vector<int> log; // outlives the part, whose unit writes to it when destroyed
    PartRig rig;
    rig->fx.ownedUnits[0] = std::make_unique<RecordingUnit> (&log, 0);
    rig->fx.audioUnits[0] = rig->fx.ownedUnits[0].get();
    rig.beginBlock();
    rig.pool().noteOn (60, 0.8f);
    rig.run (4096);
    rig->restartForPresetChange();
    EXPECT_EQ (rig->level, 0.0f);
    // A held voice starts over from level 0 but keeps its key, so the note goes on under the new
    // preset instead of being released.
    EXPECT_EQ (rig.voice (0).ampEnv.state, Envelope::Attack);
    EXPECT_EQ (rig.voice (0).ampEnv.level, 0.0f);
    EXPECT_EQ (rig.voice (0).key, 60);
    EXPECT_EQ (static_cast<RecordingUnit*> (rig->fx.ownedUnits[0].get())->resets, 1);
}

// ---- the parameter column ----

TEST (PartParams, ColumnsAreGivenOnceAndAddressesStayPut)
{
    PartParamIndex index;
    const float* first = index.values.data();
    EXPECT_EQ (index.addIdentifier ("osc1Wave"), 0);
    EXPECT_EQ (index.addIdentifier ("osc1Wave"), -1);
    EXPECT_EQ (index.addIdentifier (""), -1);
    for (int i = 1; i < kPartParamCount; ++i)
        ASSERT_EQ (index.addIdentifier ("p" + std::to_string (i)), i);
    EXPECT_EQ (index.addIdentifier ("oneTooMany"), -1);
    // The storage must not move while columns are added: parameter pointers aim straight into it,
    // and a vector that grew would leave them dangling.
    EXPECT_EQ (index.values.data(), first);
    EXPECT_EQ (index.columnOf ("p17"), 17);
    EXPECT_EQ (index.columnOf ("hostBypass"), -1);
    EXPECT_EQ (index.valueFor ("p17"), first + 17);
    EXPECT_EQ (index.valueFor ("missing"), nullptr);
}

TEST (PartParams, EveryPerPartPointerIsBoundToTheColumn)
{
    PartRig rig;
    EXPECT_FALSE (rig.missingColumn);
    EXPECT_EQ (rig->paramIndex.columns.size(), static_cast<size_t> (kPartParamCount));
    const float* column = rig->paramIndex.values.data();
    for (int position = 0; position < ParamPointers::kCount; ++position)
    {
        const std::string id = ParamPointers::identifierAt (position);
        const float* p = rig->params.at (position);
        ASSERT_NE (p, nullptr) << id;
        // Instrument-wide values live outside the part's column, so for those it is enough that
        // the pointer is set.
        if (! isInstrumentWide (id))
            EXPECT_EQ (p, column + rig->paramIndex.columnOf (id)) << id;
    }
}

// ---- the note-age counter shared by parts on different threads ----

TEST (PartAges, PartsOnTwoThreadsDrawDistinctAgesFromOneCounter)
{
    std::atomic<uint64_t> shared { 0 };
    PartRig a, b;
    for (PartRig* r : { &a, &b })
    {
        r->set ("polyVoices", 3.0f);
        r->beginBlock();
        // Set before the threads start, so both see it without further locking. The counter is
        // declared ahead of the parts and so outlives the pools that point to it.
        r->part->pool.ageCounter = &shared;
    }
    constexpr int kNotes = 20000;
    auto play = [] (PartRig* r, std::vector<uint64_t>* ages) {
        for (int i = 0; i < kNotes; ++i)
        {
            const int key = 36 + i % 48;
            r->part->pool.noteOn (key, 0.5f);
            // noteOff takes the key away from its voice again, so only the voice just started can
            // match, and each pass adds one age.
            for (const SynthVoice& v : r->part->pool.voices)
                if (v.key == key)
                    ages->push_back (v.age);
            r->part->pool.noteOff (key);
        }
    };
    std::vector<uint64_t> agesA, agesB;
    std::thread ta (play, &a, &agesA);
    std::thread tb (play, &b, &agesB);
    ta.join();
    tb.join();

    // Each note draws one age: 2 x 20000 = 40000. Were the counter read and written in two
    // separate steps, both threads could draw the same age; sorting puts such twins side by side,
    // where adjacent_find meets them.
    EXPECT_EQ (shared.load(), 2u * kNotes);
    std::vector<uint64_t> all (agesA);
    all.insert (all.end(), agesB.begin(), agesB.end());
    std::sort (all.begin(), all.end());
    EXPECT_EQ (std::adjacent_find (all.begin(), all.end()), all.end());
    EXPECT_EQ (all.size(), 2u * kNotes);
}
} // namespace
