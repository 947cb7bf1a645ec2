#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/fm/FMVoice.h"
#include "engine/fm/FmBatch.h"
#include "engine/core/KernelSelection.h"
#include "engine/support/FmTestRig.h"
#include "engine/support/ScopedAvxFlag.h"

using namespace fmtest;

namespace
{
// Whether the eight-lane kernel may run here: the processor has AVX and OX4_NO_AVX is absent.
bool avxAllowed()
{
    return cpuSupportsAvx() && std::getenv ("OX4_NO_AVX") == nullptr;
}

// Deterministic small generator for test variety.
struct Lcg
{
    uint32_t s;
    float next()
    {
        s = s * 1664525u + 1013904223u;
        return static_cast<float> (s >> 8) / 16777216.0f;
    }
};

// A voice with settings and a running state that differ from voice to voice: ratios and fixed
// operators, levels (some 0), envelope times and sustain levels, feedback, and a warm-up so
// that phases, histories, write positions, envelope stages and decimators are all mid-flight.
FMVoice variedVoice (int seed, int algorithm, int setting, double rate)
{
    Lcg rng { static_cast<uint32_t> (seed * 7919 + algorithm * 104729 + setting) };
    FmParams p;
    p.algo = static_cast<float> (algorithm);
    p.feedback = 0.3f * static_cast<float> (seed % 4);
    for (int n = 0; n < 6; ++n)
    {
        p.ratio[n] = 0.25f + 8.0f * rng.next();
        p.fixed[n] = (seed + n) % 5 == 0 ? 1.0f : 0.0f;
        p.fixedHz[n] = 20.0f + 3000.0f * rng.next();
        p.level[n] = (seed + n) % 7 == 3 ? 0.0f : rng.next();
        p.attack[n] = 0.0005f + 0.02f * rng.next();
        p.decay[n] = 0.001f + 0.05f * rng.next();
        p.sustain[n] = n == seed % 6 ? 0.0f : (n == (seed + 1) % 6 ? 1.0f : rng.next());
        p.release[n] = 0.001f + 0.01f * rng.next();
    }
    FMVoice v;
    v.prepare (rate, setting);
    p.apply (v);
    noteOn (v, 50.0f + 1500.0f * rng.next());
    if (seed % 3 == 1)
        v.ops[seed % 6].env.kill();
    if (seed % 4 == 3)
        v.ops[seed % 2].averageTwo = false; // the single-tap feedback path
    renderHeld (v, 37 * (seed % 5) + seed % 3, [] (float) {});
    if (seed % 4 == 2)
        noteOff (v); // releases during the batched blocks
    return v;
}

// Fills a block's inputs: pitch changes at a few samples (one lane-specific), feedback offsets
// that move, hold still, and once turn NaN.
void fillInputs (JobBuffers& b, int seed, int block)
{
    Lcg rng { static_cast<uint32_t> (seed * 31 + block * 977 + 5) };
    float offset = 0.0f;
    for (int i = 0; i < JobBuffers::kSize; ++i)
    {
        b.changed[i] = (i == 0 && block == 0) || (i + seed) % 61 == 0 ? 1 : 0;
        b.frequency[i] = b.changed[i] != 0 ? 40.0f + 2000.0f * rng.next() : -1.0f;
        if (i % 17 == 0)
            offset = rng.next() - 0.5f;
        b.feedbackMod[i] = (seed == 5 && i == 100) ? std::numeric_limits<float>::quiet_NaN() : offset;
        b.out[i] = 99.0f;
    }
}

// The reference of a block: count samples of the voice through nextSample, each after its
// sample's pitch and feedback offset, as renderJob is specified.
void stepJob (FMVoice& v, JobBuffers& b, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (b.changed[i] != 0)
            for (FmOperator& op : v.ops)
                op.noteFreq = b.frequency[i];
        if (! (b.feedbackMod[i] == v.feedbackMod))
        {
            v.feedbackMod = b.feedbackMod[i];
            v.updateFeedback();
        }
        b.out[i] = v.nextSample();
    }
}

enum class Reference
{
    RenderJob,  // each voice alone through renderJob
    NextSample, // each voice stepped sample by sample (stepJob)
};

// Fills job j's inputs for a block from the voice as the block finds it.
using InputFill = std::function<void (JobBuffers&, const FMVoice&, int j, int block)>;

// Renders three blocks of every voice twice, once voice by voice (through renderJob, or
// sample by sample) and once through processFmJobs, and checks outputs and end states bit for
// bit after each block. The inputs are fillInputs' unless fill is given. Returns the voices as
// the batches left them.
std::vector<FMVoice> expectBatchMatchesSingle (std::vector<FMVoice> voices, const std::vector<int>& counts,
                                               Reference reference = Reference::RenderJob, const InputFill& fill = {})
{
    const int n = static_cast<int> (voices.size());
    std::vector<FMVoice> single = voices;
    std::vector<JobBuffers> batchBuf (n), singleBuf (n);
    for (int block = 0; block < 3; ++block)
    {
        std::vector<FmJob> jobs (n);
        std::vector<int> order (n);
        for (int j = 0; j < n; ++j)
        {
            if (fill)
            {
                fill (batchBuf[j], voices[j], j, block);
                fill (singleBuf[j], single[j], j, block);
            }
            else
            {
                fillInputs (batchBuf[j], j, block);
                fillInputs (singleBuf[j], j, block);
            }
            jobs[j] = batchBuf[j].job (&voices[j], counts[j]);
            if (reference == Reference::NextSample)
                stepJob (single[j], singleBuf[j], counts[j]);
            else
                single[j].renderJob (singleBuf[j].job (&single[j], counts[j]));
        }
        processFmJobs (jobs.data(), n, order.data());
        for (int j = 0; j < n; ++j)
        {
            SCOPED_TRACE ("voice " + std::to_string (j) + " block " + std::to_string (block));
            for (int i = 0; i < JobBuffers::kSize; ++i)
                if (bitsOf (batchBuf[j].out[i]) != bitsOf (singleBuf[j].out[i]))
                {
                    ADD_FAILURE() << "sample " << i << ": " << batchBuf[j].out[i] << " vs " << singleBuf[j].out[i];
                    return voices;
                }
            const ::testing::AssertionResult same = sameRenderState (voices[j], single[j]);
            if (! same)
            {
                ADD_FAILURE() << same.message();
                return voices;
            }
        }
    }
    return voices;
}

enum class Kernels
{
    FourLane,  // flag cleared: four-lane kernel and scalar
    EightLane, // flag set: eight-lane kernel too
};

struct BatchCase
{
    Kernels kernels;
    int setting;
};

class FmBatchRender : public ::testing::TestWithParam<BatchCase>
{
protected:
    void SetUp() override
    {
        if (GetParam().kernels == Kernels::EightLane && ! avxAllowed())
            GTEST_SKIP() << "eight-lane kernel unavailable (no AVX, or OX4_NO_AVX set)";
    }

    bool avxFlag() const { return GetParam().kernels == Kernels::EightLane; }

    // 48 kHz runs the FM engine at 1x or 4x, 96 kHz at 2x for settings above 1.
    double rate() const { return GetParam().setting == 2 ? 96000.0 : 48000.0; }

    // Sixteen varied voices of each algorithm in turn through the batches. With silentEvery = k
    // above 0, every k-th voice (from the first) has four of its six operators at level 0 (of
    // either sign): with 1 they are silent in every lane, with 2 in every other lane.
    void expectEveryAlgorithmBatched (int silentEvery) const
    {
        for (int algorithm = 0; algorithm < kFmAlgorithmCount; ++algorithm)
        {
            SCOPED_TRACE ("algorithm " + std::to_string (algorithm));
            std::vector<FMVoice> voices;
            for (int j = 0; j < 16; ++j)
            {
                voices.push_back (variedVoice (j, algorithm, GetParam().setting, rate()));
                const bool silence = silentEvery > 0 && j % silentEvery == 0;
                for (int op = 1; silence && op < 6; ++op)
                    if (op != (algorithm + 2) % 6)
                        voices.back().ops[op].level = op % 2 == 0 ? 0.0f : -0.0f;
            }
            expectBatchMatchesSingle (voices, std::vector<int> (16, 256));
        }
    }
};
} // namespace

// Sixteen voices of one algorithm, every algorithm, at factors 1, 2 and 4: two eight-lane or four
// four-lane groups, each lane equal to its voice rendered alone.
TEST_P (FmBatchRender, EveryAlgorithmMatchesSingleVoiceRendering)
{
    ScopedAvxFlag choice (avxFlag());
    expectEveryAlgorithmBatched (0);
}

// Lanes of one group play different algorithms.
TEST_P (FmBatchRender, MixedAlgorithmsInOneGroup)
{
    ScopedAvxFlag choice (avxFlag());
    std::vector<FMVoice> voices;
    for (int j = 0; j < 12; ++j)
        voices.push_back (variedVoice (j + 3, j % kFmAlgorithmCount, GetParam().setting, 44100.0));
    expectBatchMatchesSingle (voices, std::vector<int> (12, 256));
}

// Two to seven jobs: at the factors where a padded pass is cheaper, the jobs share one pass whose
// spare lanes repeat the first job; every real lane equals its voice rendered alone.
TEST_P (FmBatchRender, PaddedPassesMatchSingleVoiceRendering)
{
    ScopedAvxFlag choice (avxFlag());
    for (int n = 2; n <= 7; ++n)
    {
        SCOPED_TRACE (std::to_string (n) + " jobs");
        std::vector<FMVoice> voices;
        for (int j = 0; j < n; ++j)
            voices.push_back (variedVoice (j + n, (j + n) % kFmAlgorithmCount, GetParam().setting, rate()));
        expectBatchMatchesSingle (voices, std::vector<int> (n, 200));
    }
}

// Two to seven voices whose heard operators (one to three, or none) modulate no heard operator,
// as the default sound's three pairs have it: at 4x with AVX, up to five render together in twos
// and threes, each voice packed with the others' operators; six and seven share a padded pass.
// Routings with their modulators at level 0 (of either sign), heard operators from one voice to
// the next at different places, an envelope level beyond the usual bounds, block lengths of 256,
// 1 and 37; each voice equal to itself stepped sample by sample.
TEST_P (FmBatchRender, VoicesRenderedTogetherMatchSingleVoiceRendering)
{
    ScopedAvxFlag choice (avxFlag());
    struct Layout
    {
        int algorithm;
        int silent; // operators at level 0, by bit
    };
    const Layout layouts[] = {
        { 2, 0x2A }, // 2>1, 4>3, 6>5 with the modulators silent: 1, 3 and 5 heard
        { 6, 0x36 }, // all parallel: 1 and 4 heard
        { 7, 0x34 }, // 1 alone, 3>2, 6>5>4 with 3, 5 and 6 silent: 1, 2 and 4 heard
        { 4, 0x32 }, // 5>2>1, 6>3, 6>4 with 2, 5 and 6 silent: 1, 3 and 4 heard
        { 6, 0x3E }, // operator 1 alone
        { 0, 0x3F }, // nothing heard
    };
    for (const int count : { 256, 1, 37 })
        for (int n = 2; n <= 7; ++n)
        {
            SCOPED_TRACE (std::to_string (n) + " jobs of " + std::to_string (count));
            std::vector<FMVoice> voices;
            for (int j = 0; j < n; ++j)
            {
                const Layout& layout = layouts[(j + n + count) % 6];
                voices.push_back (variedVoice (j + 3 * n, layout.algorithm, GetParam().setting, rate()));
                for (int op = 0; op < 6; ++op)
                    if ((layout.silent >> op) & 1)
                        voices.back().ops[op].level = (op + j) % 2 == 0 ? 0.0f : -0.0f;
                if (j % 5 == 4)
                    voices.back().ops[0].env.level = 2.5f; // each step's transitions tested
            }
            expectBatchMatchesSingle (voices, std::vector<int> (n, count), Reference::NextSample);
        }
}

// One to three voices of the kind that render together at 4x (operators 1 and 4 heard, the
// others at level 0), with the last voice's feedback taps set by case: every operator averaging
// its two taps, a silent operator taking one tap in the register of a heard one that averages
// (a silent operator puts out +0 whichever it takes), the heard operator with feedback taking
// one tap; each voice equal to itself stepped sample by sample.
TEST_P (FmBatchRender, SingleAndAveragedFeedbackTapsMatchSampleBySampleStepping)
{
    ScopedAvxFlag choice (avxFlag());
    struct Taps
    {
        const char* name;
        int singleTap; // the last voice's operators that take one tap, by bit
    };
    const Taps cases[] = {
        { "every operator averages", 0 },
        { "silent operator 5 takes one tap beside heard operator 1", 1 << 4 },
        { "heard operator 1 takes one tap", 1 << 0 },
    };
    for (const Taps& c : cases)
        for (int n = 1; n <= 3; ++n)
        {
            SCOPED_TRACE (std::string (c.name) + ", " + std::to_string (n) + " voices");
            std::vector<FMVoice> voices;
            for (int j = 0; j < n; ++j)
            {
                voices.push_back (variedVoice (4 * j, 6, GetParam().setting, rate()));
                for (int op = 0; op < 6; ++op)
                {
                    FmOperator& o = voices.back().ops[op];
                    if ((0x36 >> op) & 1)
                        o.level = 0.0f;
                    o.averageTwo = j < n - 1 || ((c.singleTap >> op) & 1) == 0;
                }
            }
            expectBatchMatchesSingle (voices, std::vector<int> (n, 256), Reference::NextSample);
        }
}

// One voice alone and two and three voices of the kind that render together at 4x (operators 1,
// 3 and 5 heard, the others at level 0) whose envelopes hold through the block or not, by case:
// every operator in sustain (some at a level just off their sustain level, which the first step
// sets), sustain and idle mixed, one voice whose operator 2 (silent) still decays while the
// others hold, one whose heard operator 3 still decays; each voice equal to itself stepped
// sample by sample, in blocks of 256 and of one sample.
TEST_P (FmBatchRender, HeldAndMovingEnvelopesMatchSampleBySampleStepping)
{
    ScopedAvxFlag choice (avxFlag());
    struct Holding
    {
        const char* name;
        int idle;     // operators idle, by bit (the others sustain)
        int decaying; // the last voice's operators left decaying, by bit
    };
    const Holding cases[] = {
        { "every operator sustains", 0, 0 },
        { "sustain and idle", 0x0A, 0 },
        { "a silent operator decays", 0, 1 << 1 },
        { "a heard operator decays", 0x20, 1 << 2 },
    };
    for (const Holding& c : cases)
        for (int n = 1; n <= 3; ++n)
            for (const int count : { 256, 1 })
            {
                SCOPED_TRACE (std::string (c.name) + ", " + std::to_string (n) + " voices of " + std::to_string (count));
                std::vector<FMVoice> voices;
                for (int j = 0; j < n; ++j)
                {
                    voices.push_back (variedVoice (3 * j + 1, 2, GetParam().setting, rate()));
                    for (int op = 0; op < 6; ++op)
                    {
                        FmOperator& o = voices.back().ops[op];
                        if ((0x2A >> op) & 1)
                            o.level = 0.0f;
                        if (j == n - 1 && ((c.decaying >> op) & 1) != 0)
                        {
                            o.env.state = Envelope::Decay;
                            o.env.level = 0.9f;
                            o.env.sustain = 0.3f;
                            o.env.decayCoef = 0.001f;
                            continue;
                        }
                        o.env.state = ((c.idle >> op) & 1) != 0 ? Envelope::Idle : Envelope::Sustain;
                        o.env.level = o.env.state == Envelope::Idle ? 0.0f : o.env.sustain + (op % 2 == 0 ? 0.00003f : 0.0f);
                    }
                }
                expectBatchMatchesSingle (voices, std::vector<int> (n, count), Reference::NextSample);
            }
}

// Voices rendered together keep their operators' phases packed across the voices: heard ones in
// the lanes the sines read, silent ones in the lanes left over or stepped after the block. By
// case, two and three voices (algorithm 2 or 6) with heard operators by bit per voice: every lane
// the sines read taken, free lanes carrying silent operators, voices with nothing heard; pitch
// changes in each voice at samples of its own; each voice's outputs and end state (every phase)
// equal to itself stepped sample by sample.
TEST_P (FmBatchRender, PackedPhaseLanesMatchSampleBySampleStepping)
{
    ScopedAvxFlag choice (avxFlag());
    struct Packing
    {
        const char* name;
        int algorithm;
        std::vector<int> heard; // by voice, operators by bit
    };
    const Packing cases[] = {
        { "three heard in each of two", 2, { 0x15, 0x15 } },
        { "three heard in each of three", 2, { 0x15, 0x15, 0x15 } },
        { "one, none and two heard", 6, { 0x20, 0x00, 0x09 } },
        { "two heard in each of three", 6, { 0x12, 0x21, 0x0C } },
    };
    for (const Packing& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<FMVoice> voices;
        for (size_t j = 0; j < c.heard.size(); ++j)
        {
            voices.push_back (variedVoice (5 * static_cast<int> (j) + 2, c.algorithm, GetParam().setting, rate()));
            for (int op = 0; op < 6; ++op)
                if (((c.heard[j] >> op) & 1) == 0)
                    voices.back().ops[op].level = 0.0f;
        }
        expectBatchMatchesSingle (voices, std::vector<int> (voices.size(), 256), Reference::NextSample);
    }
}

// One voice alone and two and three voices of the kind that render together at 4x (operators
// 1, 3 and 5 heard, or 1 and 3, the others at level 0: the first voice's first register holds
// operators without feedback, or operator 1 with it; a voice alone keeps operator 3 in a
// register without feedback), with envelopes that hold or move, in blocks of 32 (as a part
// renders its voices), 256 and 1, under inputs that let them take their steady path or keep them
// off it, by
// case: the voice's own feedback offset at every sample and its present pitch flagged again at
// the block's start (a new pitch flagged mid-block in the second block); the same with the
// offset moving once; with a heard operator's phase at -0 and its feedback taps below 0; with a
// negative pitch at a sample that is not flagged; with operator 3's taps finite but so large
// that their sum is not (its sine's argument is then NaN, not its phase). Each voice equal to
// itself stepped sample by sample.
TEST_P (FmBatchRender, SteadyAndUnsteadyGroupsMatchSampleBySampleStepping)
{
    ScopedAvxFlag choice (avxFlag());
    enum class Steadiness
    {
        Steady,
        OffsetMoves,
        PhaseAtMinusZero,
        NegativeUnflaggedPitch,
        TapsNearTheFloatLimit,
    };
    struct Case
    {
        const char* name;
        Steadiness kind;
    };
    const Case cases[] = {
        { "offset and pitch hold", Steadiness::Steady },
        { "the offset moves once", Steadiness::OffsetMoves },
        { "a heard phase at -0", Steadiness::PhaseAtMinusZero },
        { "a negative pitch not flagged", Steadiness::NegativeUnflaggedPitch },
        { "operator 3's taps finite but their sum not", Steadiness::TapsNearTheFloatLimit },
    };
    for (const Case& c : cases)
    {
        // Taps whose sum overflows are taken apart from the phase-only path by the AVX renderers
        // at 4x alone; the other kernels give such an operator's sine a finite argument.
        if (c.kind == Steadiness::TapsNearTheFloatLimit && ! (avxFlag() && GetParam().setting == 4))
            continue;
        const InputFill fill = [&c] (JobBuffers& b, const FMVoice& v, int j, int block) {
            const int newPitchAt = block == 1 ? 10 + j : JobBuffers::kSize;
            for (int i = 0; i < JobBuffers::kSize; ++i)
            {
                b.changed[i] = i == 0 || i == newPitchAt ? 1 : 0;
                b.frequency[i] = i >= newPitchAt ? 300.0f + 70.0f * static_cast<float> (j) : v.ops[0].noteFreq;
                b.feedbackMod[i] = c.kind == Steadiness::OffsetMoves && i >= 20 ? v.feedbackMod + 0.1f : v.feedbackMod;
                b.out[i] = 99.0f;
            }
            if (c.kind == Steadiness::NegativeUnflaggedPitch)
                b.frequency[5] = -1.0f;
        };
        for (const int heard : { 0x15, 0x05 })
            for (int n = 1; n <= 3; ++n)
                for (const bool holding : { true, false })
                    for (const int count : { 32, 256, 1 })
                    {
                        SCOPED_TRACE (std::string (c.name) + ", heard " + std::to_string (heard) + ", " + std::to_string (n)
                                      + " voices of " + std::to_string (count) + (holding ? ", envelopes hold" : ", envelopes move"));
                        std::vector<FMVoice> voices;
                        for (int j = 0; j < n; ++j)
                        {
                            voices.push_back (variedVoice (4 * j + 2, 2, GetParam().setting, rate()));
                            for (int op = 0; op < 6; ++op)
                            {
                                FmOperator& o = voices.back().ops[op];
                                if (((heard >> op) & 1) == 0)
                                    o.level = 0.0f;
                                o.averageTwo = true;
                                if (holding)
                                {
                                    o.env.state = Envelope::Sustain;
                                    o.env.level = o.env.sustain;
                                }
                            }
                            if (c.kind == Steadiness::PhaseAtMinusZero)
                            {
                                FmOperator& o = voices.back().ops[2];
                                o.phase = -0.0;
                                for (float& h : o.history)
                                    h = -0.5f;
                            }
                            if (c.kind == Steadiness::TapsNearTheFloatLimit)
                                for (float& h : voices.back().ops[2].history)
                                    h = 2.0e38f;
                        }
                        expectBatchMatchesSingle (voices, std::vector<int> (n, count), Reference::NextSample, fill);
                    }
    }
}

// Different lengths and factors: runs of their own, leftovers on the scalar path, empty and
// negative counts rendering nothing.
TEST_P (FmBatchRender, MixedCountsAndFactors)
{
    ScopedAvxFlag choice (avxFlag());
    std::vector<FMVoice> voices;
    std::vector<int> counts;
    for (int j = 0; j < 16; ++j)
    {
        const int setting = j % 3 == 0 ? 1 : GetParam().setting;
        voices.push_back (variedVoice (j, (j * 5) % kFmAlgorithmCount, setting, 96000.0));
        counts.push_back (j == 4 ? 0 : (j == 9 ? -3 : (j % 2 == 0 ? 256 : 100)));
    }
    expectBatchMatchesSingle (voices, counts);
}

// Voices whose increments reach whole cycles (ratios up to 32 on the test's pitches) and whose
// operators sit just beside their sustain level in slow decays, where single-precision steps
// stop moving the level: some lanes end their decay on the band, some on a step that no longer
// moves, some keep decaying, all as the single-voice path does.
FMVoice slowDecayVoice (int seed, int setting, double rate)
{
    Lcg rng { static_cast<uint32_t> (seed * 4099 + setting * 17 + 3) };
    FmParams p;
    p.algo = static_cast<float> (seed % kFmAlgorithmCount);
    p.feedback = 0.2f * static_cast<float> (seed % 3);
    for (int n = 0; n < 6; ++n)
    {
        p.ratio[n] = 1.0f + 31.0f * rng.next();
        p.level[n] = rng.next();
        p.decay[n] = 0.2f + 3.0f * rng.next();
        p.sustain[n] = 0.5f + 0.5f * rng.next();
    }
    FMVoice v;
    v.prepare (rate, setting);
    p.apply (v);
    noteOn (v, 1000.0f + 2000.0f * rng.next());
    for (FmOperator& op : v.ops)
    {
        const float offset = 0.00005f + 0.002f * rng.next();
        op.env.state = Envelope::Decay;
        op.env.level = op.env.sustain + offset <= 1.0f ? op.env.sustain + offset : op.env.sustain - offset;
    }
    return v;
}

TEST_P (FmBatchRender, SlowDecaysAndWholeCycleIncrementsMatchSingleVoiceRendering)
{
    ScopedAvxFlag choice (avxFlag());
    std::vector<FMVoice> voices;
    for (int j = 0; j < 16; ++j)
        voices.push_back (slowDecayVoice (j, GetParam().setting, rate()));
    int sustaining = 0;
    for (const FMVoice& v : expectBatchMatchesSingle (voices, std::vector<int> (16, 256)))
        for (const FmOperator& op : v.ops)
        {
            sustaining += op.env.state == Envelope::Sustain ? 1 : 0;
            EXPECT_TRUE (op.phase >= 0.0 && op.phase < 1.0) << op.phase;
        }
    EXPECT_GT (sustaining, 0);
}

// Operators at level 0 in every lane of a group (a patch that uses few of its six operators), and
// in some lanes only: they put out +0 in those lanes as the single-voice path does, and their
// phases and envelopes run on.
TEST_P (FmBatchRender, OperatorsSilentInEveryLaneMatchSingleVoiceRendering)
{
    ScopedAvxFlag choice (avxFlag());
    expectEveryAlgorithmBatched (1);
}

TEST_P (FmBatchRender, OperatorsSilentInSomeLanesMatchSingleVoiceRendering)
{
    ScopedAvxFlag choice (avxFlag());
    expectEveryAlgorithmBatched (2);
}

// Operators without feedback or modulators whose outputs are not finite: a history slot at
// infinity or NaN, a level that overflows the product, an envelope coefficient beyond 1. The
// feedback tap times a zero amount is then NaN, not +0, and reaches the sine's argument as the
// single-voice path computes it; the other lanes of each group keep finite outputs.
TEST_P (FmBatchRender, NonFiniteOutputsWithoutFeedbackMatchSingleVoiceRendering)
{
    ScopedAvxFlag choice (avxFlag());
    const int allParallel = 6; // "7: All Parallel"
    std::vector<FMVoice> voices;
    for (int j = 0; j < 16; ++j)
    {
        voices.push_back (variedVoice (4 * j, allParallel, GetParam().setting, rate()));
        FmOperator& op = voices.back().ops[2 + j % 4];
        op.level = 0.5f;
        switch (j % 4)
        {
            case 0: op.history[(op.writePos + 3) & 7] = std::numeric_limits<float>::infinity(); break;
            case 1: op.history[(op.writePos + 6) & 7] = std::numeric_limits<float>::quiet_NaN(); break;
            case 2: op.level = 3e38f; break;
            default:
                op.env.state = Envelope::Decay;
                op.env.decayCoef = 2.5f;
                break;
        }
    }
    expectBatchMatchesSingle (voices, std::vector<int> (16, 256));
}

INSTANTIATE_TEST_SUITE_P (Kernels, FmBatchRender,
                          ::testing::Values (BatchCase { Kernels::FourLane, 1 }, BatchCase { Kernels::FourLane, 2 },
                                             BatchCase { Kernels::FourLane, 4 }, BatchCase { Kernels::EightLane, 1 },
                                             BatchCase { Kernels::EightLane, 2 }, BatchCase { Kernels::EightLane, 4 }),
                          [] (const ::testing::TestParamInfo<BatchCase>& info) {
                              return std::string (info.param.kernels == Kernels::EightLane ? "EightLane" : "FourLane")
                                     + "Setting" + std::to_string (info.param.setting);
                          });

// The single-voice block render against the plain sample-by-sample step (nextSample after the
// job's pitch and feedback inputs), for every algorithm at factors 1, 2 and 4, in blocks of
// uneven lengths, with pitch changes inside the blocks, envelopes passing through their stages,
// feedback off and on: outputs and end states bit for bit. Operators at level 0 of either sign:
// operators 1, 3 and 5; operators 2, 4 and 6 (the modulators of the three pairs, as the default
// sound has them, which leaves the heard operators unmodulated in several algorithms); all six.
// Envelope levels and coefficients beyond their usual bounds. Both renderers: the 128-bit one and, where AVX
// may run, the AVX one, which at 4x with no heard operator modulating another gives each heard
// operator four lanes for its steps.
TEST (FmJobRender, BlockRenderMatchesSampleBySampleStepping)
{
    for (const bool avx : { false, true })
        for (const int setting : { 1, 2, 4 })
            for (int algorithm = 0; algorithm < kFmAlgorithmCount; ++algorithm)
                for (int seed = 0; seed < 9; ++seed)
                {
                    if (avx && ! avxAllowed())
                        continue;
                    const ScopedAvxFlag flag (avx);
                    SCOPED_TRACE (std::string (avx ? "AVX " : "") + "setting " + std::to_string (setting) + " algorithm "
                                  + std::to_string (algorithm) + " seed " + std::to_string (seed));
                    FMVoice block = variedVoice (seed, algorithm, setting, setting == 2 ? 96000.0 : 48000.0);
                    // Operators at level 0, by bit: 1, 3 and 5; 2, 4 and 6; all six.
                    const int zeroed = seed == 8 ? 0x3F : (seed % 3 == 2 ? 0x2A : (seed % 2 == 1 ? 0x15 : 0));
                    for (int op = 0; op < 6; ++op)
                        if ((zeroed >> op) & 1)
                            block.ops[op].level = op == 2 || op == 3 ? -0.0f : 0.0f;
                    // An envelope level beyond 0..2, and an attack coefficient beyond 1 whose level
                    // swings about 1 from step to step: every step's transitions are tested.
                    if (seed == 5)
                        block.ops[0].env.level = 2.5f;
                    if (seed == 2)
                    {
                        block.ops[0].env.state = Envelope::Attack;
                        block.ops[0].env.level = 0.5f;
                        block.ops[0].env.attackCoef = 1.9f;
                    }
                    FMVoice stepped = block;
                    JobBuffers buf, ref;
                    for (int part = 0; part < 4; ++part)
                    {
                        fillInputs (buf, seed, part);
                        ref = buf;
                        const int count = (part * 97 + seed * 13) % JobBuffers::kSize + 1;
                        block.renderJob (buf.job (&block, count));
                        stepJob (stepped, ref, count);
                        for (int i = 0; i < JobBuffers::kSize; ++i)
                            ASSERT_EQ (bitsOf (buf.out[i]), bitsOf (ref.out[i])) << "block " << part << " sample " << i;
                        ASSERT_TRUE (sameRenderState (block, stepped)) << "block " << part;
                    }
                }
}

TEST (FmBatchJobs, EmptyAndNonPositiveJobsLeaveOutputUntouched)
{
    FMVoice voices[5];
    JobBuffers buf[5];
    FmJob jobs[5];
    int order[5];
    for (int j = 0; j < 5; ++j)
    {
        voices[j] = variedVoice (j, 2, 4, 48000.0);
        fillInputs (buf[j], j, 0);
        jobs[j] = buf[j].job (&voices[j], j == 0 ? -1 : 0);
    }
    std::vector<FMVoice> before (voices, voices + 5);
    processFmJobs (jobs, 0, order); // nothing at all
    processFmJobs (jobs, 5, order); // one four-lane group of count 0, one scalar job of count -1
    for (int j = 0; j < 5; ++j)
    {
        for (int i = 0; i < JobBuffers::kSize; ++i)
            ASSERT_EQ (buf[j].out[i], 99.0f);
        // The scalar job is skipped outright; the lane group only primes its decimators and
        // re-bases the histories, which read the same.
        if (j > 0)
            before[j].primeDecimators();
        EXPECT_TRUE (sameRenderState (voices[j], before[j])) << "voice " << j;
    }
}

// A pitch change in one lane lands at its sample and leaves the other lanes alone.
TEST (FmBatchJobs, PitchChangeStaysInItsLane)
{
    for (int setting : { 1, 4 })
    {
        FMVoice base = variedVoice (1, 6, setting, 48000.0);
        FMVoice voices[4] = { base, base, base, base };
        FMVoice alone = base;
        JobBuffers buf[4], aloneBuf;
        FmJob jobs[4];
        int order[4];
        for (int l = 0; l < 4; ++l)
        {
            for (int i = 0; i < JobBuffers::kSize; ++i)
                buf[l].feedbackMod[i] = base.feedbackMod;
            jobs[l] = buf[l].job (&voices[l], 64);
        }
        buf[2].changed[10] = 1;
        buf[2].frequency[10] = 987.0f;
        aloneBuf = buf[2];
        processFmJobs (jobs, 4, order);
        alone.renderJob (aloneBuf.job (&alone, 64));

        for (int i = 0; i < 64; ++i)
        {
            EXPECT_EQ (bitsOf (buf[0].out[i]), bitsOf (buf[1].out[i]));
            EXPECT_EQ (bitsOf (buf[0].out[i]), bitsOf (buf[3].out[i]));
            EXPECT_EQ (bitsOf (buf[2].out[i]), bitsOf (aloneBuf.out[i]));
            if (i < 10)
            {
                EXPECT_EQ (bitsOf (buf[2].out[i]), bitsOf (buf[0].out[i])) << "sample " << i;
            }
        }
        bool changed = false;
        for (int i = 10; i < 13; ++i)
            changed = changed || buf[2].out[i] != buf[0].out[i];
        EXPECT_TRUE (changed) << "setting " << setting;
        EXPECT_EQ (voices[2].ops[0].noteFreq, 987.0f);
        EXPECT_EQ (voices[0].ops[0].noteFreq, base.ops[0].noteFreq);
    }
}

// ---------------------------------------------------------------------------------------------
// Ordering and grouping

struct PlanCase
{
    const char* what;
    std::vector<int> counts;
    std::vector<int> factors; // one entry means: every job
    bool avx;
    std::vector<int> order;   // empty means 0..n-1
    std::vector<std::string> groups; // jobs per group, "n in L" for a pass of L lanes padded
    int silentOperators = 0;  // operators 6, 5, ... at level 0 in every job
    int louderLast = 0;       // of them, heard again in the last job
};

TEST (FmBatchPlan, OrderAndGroups)
{
    const std::vector<int> sixteen (16, 256), seven (7, 256), thirteen (13, 256), three (3, 256), two (2, 256);
    const std::vector<int> four (4, 256), five (5, 256);
    const PlanCase cases[] = {
        { "16 equal with AVX", sixteen, { 4 }, true, {}, { "8", "8" } },
        { "16 equal without AVX", sixteen, { 4 }, false, {}, { "4", "4", "4", "4" } },
        { "7 equal at 4x with AVX: one padded eight-lane pass", seven, { 4 }, true, {}, { "7 in 8" } },
        { "7 equal at 4x without AVX", seven, { 4 }, false, {}, { "4", "3 in 4" } },
        { "2 equal at 4x: single jobs", two, { 4 }, true, {}, { "1", "1" } },
        { "3 equal at 4x with AVX: single jobs", three, { 4 }, true, {}, { "1", "1", "1" } },
        { "4 equal at 1x with AVX: single jobs", four, { 1 }, true, {}, { "1", "1", "1", "1" } },
        { "5 equal at 4x with AVX: one padded eight-lane pass", five, { 4 }, true, {}, { "5 in 8" } },
        { "4 equal at 4x without AVX", four, { 4 }, false, {}, { "4" } },
        { "3 equal at 1x without AVX: one padded four-lane pass", three, { 1 }, false, {}, { "3 in 4" } },
        { "2 equal at 1x without AVX: single jobs", two, { 1 }, false, {}, { "1", "1" } },
        { "13 equal at 1x with AVX", thirteen, { 1 }, true, {}, { "8", "5 in 8" } },
        { "13 equal at 1x without AVX", thirteen, { 1 }, false, {}, { "4", "4", "4", "1" } },
        { "ascending count, index tie-break", { 64, 32, 64, 32 }, { 4 }, true, { 1, 3, 0, 2 }, { "1", "1", "1", "1" } },
        { "lower factor first", { 128, 128 }, { 4, 2 }, true, { 1, 0 }, { "1", "1" } },
        { "empty jobs are not padded", { 0, 0, 0 }, { 1 }, true, {}, { "1", "1", "1" } },
        { "two runs", { 128, 64, 128, 64, 128, 64, 128, 64, 64, 128, 128, 128, 128, 128 },
          { 4, 1, 4, 1, 4, 1, 4, 1, 1, 4, 4, 4, 4, 4 }, true,
          { 1, 3, 5, 7, 8, 0, 2, 4, 6, 9, 10, 11, 12, 13 }, { "5 in 8", "8", "1" } },
        { "none", {}, { 1 }, true, {}, {} },
        { "3 equal at 1x with AVX, three operators heard: one padded eight-lane pass", three, { 1 }, true, {}, { "3 in 8" }, 3 },
        { "2 equal at 1x with AVX, three operators heard: single jobs", two, { 1 }, true, {}, { "1", "1" }, 3 },
        { "10 equal at 1x with AVX, three operators heard", { 256, 256, 256, 256, 256, 256, 256, 256, 256, 256 }, { 1 }, true, {}, { "8", "1", "1" }, 3 },
        { "4 equal at 1x without AVX, three operators heard", four, { 1 }, false, {}, { "4" }, 3 },
        { "2 equal at 1x without AVX, two operators heard: one padded four-lane pass", two, { 1 }, false, {}, { "2 in 4" }, 4 },
        { "9 equal at 1x with AVX, three operators heard: the remainder stays single", { 256, 256, 256, 256, 256, 256, 256, 256, 256 }, { 1 }, true, {}, { "8", "1" }, 3 },
        { "3 equal at 1x with AVX, four operators heard: single jobs", three, { 1 }, true, {}, { "1", "1", "1" }, 2 },
        { "2 equal at 4x with AVX, three operators heard: together", two, { 4 }, true, {}, { "2 together" }, 3 },
        { "3 equal at 4x with AVX, three operators heard: together", three, { 4 }, true, {}, { "3 together" }, 3 },
        { "4 equal at 4x with AVX, three operators heard: two and two", four, { 4 }, true, {}, { "2 together", "2 together" }, 3 },
        { "5 equal at 4x with AVX, three operators heard: three and two", five, { 4 }, true, {}, { "3 together", "2 together" }, 3 },
        { "6 equal at 4x with AVX, three operators heard: one padded eight-lane pass", { 256, 256, 256, 256, 256, 256 }, { 4 }, true, {}, { "6 in 8" }, 3 },
        { "7 equal at 4x with AVX, three operators heard: one padded eight-lane pass", seven, { 4 }, true, {}, { "7 in 8" }, 3 },
        { "10 equal at 4x with AVX, three operators heard: the remainder together", { 256, 256, 256, 256, 256, 256, 256, 256, 256, 256 }, { 4 }, true, {}, { "8", "2 together" }, 3 },
        { "3 equal at 4x with AVX, four operators heard: single jobs", three, { 4 }, true, {}, { "1", "1", "1" }, 2 },
        { "3 equal at 2x with AVX, three operators heard: single jobs", three, { 2 }, true, {}, { "1", "1", "1" }, 3 },
        { "2 equal at 4x with AVX, one of them with four operators heard: single jobs", two, { 4 }, true, {}, { "1", "1" }, 3, 1 },
        { "2 equal at 4x without AVX, three operators heard: single jobs", two, { 4 }, false, {}, { "1", "1" }, 3 },
        { "3 empty jobs at 1x, three operators heard: not padded", { 0, 0, 0 }, { 1 }, true, {}, { "1", "1", "1" }, 3 },
    };
    for (const PlanCase& c : cases)
    {
        SCOPED_TRACE (c.what);
        const int n = static_cast<int> (c.counts.size());
        std::vector<FMVoice> voices (n);
        std::vector<FmJob> jobs (n);
        for (int j = 0; j < n; ++j)
        {
            voices[j].setOversampling (c.factors.size() == 1 ? c.factors[0] : c.factors[j]);
            jobs[j].voice = &voices[j];
            jobs[j].count = c.counts[j];
            const int silent = c.silentOperators - (j == n - 1 ? c.louderLast : 0);
            for (int k = 0; k < silent; ++k)
                voices[j].ops[kFmOperatorCount - 1 - k].level = 0.0f;
        }
        std::vector<int> order (n, -1);
        FmJobGroup groups[kMaxFmJobs];
        const int groupCount = planFmJobGroups (jobs.data(), n, order.data(), c.avx, groups);

        std::vector<int> expectedOrder = c.order;
        if (c.order.empty())
            for (int j = 0; j < n; ++j)
                expectedOrder.push_back (j);
        EXPECT_EQ (order, expectedOrder);

        std::vector<std::string> sizes;
        int next = 0;
        for (int g = 0; g < groupCount; ++g)
        {
            EXPECT_EQ (groups[g].first, next);
            next += groups[g].size;
            const int size = groups[g].size, lanes = groups[g].lanes;
            sizes.push_back (std::to_string (size)
                             + (lanes == 1 && size > 1 ? " together" : (lanes != size ? " in " + std::to_string (lanes) : "")));
        }
        EXPECT_EQ (next, n);
        EXPECT_EQ (sizes, c.groups);
    }
}

TEST (FmBatchPlan, JobCountIsLimitedToTheJobList)
{
    FMVoice voices[20];
    FmJob jobs[20];
    for (int j = 0; j < 20; ++j)
    {
        jobs[j].voice = &voices[j];
        jobs[j].count = 256;
    }
    int order[20];
    FmJobGroup groups[kMaxFmJobs];
    EXPECT_EQ (planFmJobGroups (jobs, 20, order, true, groups), 2);
    EXPECT_EQ (groups[1].first + groups[1].size, 16);
    EXPECT_EQ (planFmJobGroups (jobs, -2, order, true, groups), 0);
}

struct LessCase
{
    int countA, factorA, countB, factorB;
    bool aFirst, bFirst;
};

TEST (FmBatchPlan, JobOrderIsStrictAndTotal)
{
    const LessCase cases[] = {
        { 32, 4, 64, 1, true, false }, { 64, 1, 64, 4, true, false }, { 64, 2, 64, 2, true, false },
        { 64, 4, 32, 1, false, true }, { 64, 4, 64, 2, false, true },
    };
    for (const LessCase& c : cases)
    {
        FMVoice va, vb;
        va.setOversampling (c.factorA);
        vb.setOversampling (c.factorB);
        FmJob jobs[2];
        jobs[0] = { &va, nullptr, nullptr, nullptr, nullptr, c.countA };
        jobs[1] = { &vb, nullptr, nullptr, nullptr, nullptr, c.countB };
        EXPECT_EQ (fmJobLess (jobs, 0, 1), c.aFirst);
        EXPECT_EQ (fmJobLess (jobs, 1, 0), c.bFirst);
        EXPECT_FALSE (fmJobLess (jobs, 0, 0));
    }
}
