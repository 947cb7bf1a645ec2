/*
 * Checks a six-operator FM voice: its routing table, parameter decoding, feedback, oversampling,
 * lifecycle, block rendering and output stage. A case usually fills an FmParams, applies it to a
 * prepared FMVoice, starts a note, and then steps the voice by operator step, by sample or by job.
 * Voices are plain values here, so a copy taken at one moment serves as the reference for the
 * other. Many comparisons are made on float bits, which makes the order of arithmetic and the sign
 * of zero part of what is fixed. Operators are 0 to 5 in code and 1 to 6 in messages and routing
 * lists.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/fm/FMVoice.h"
#include "engine/fm/FmAlgorithms.h"
#include "engine/support/FmTestRig.h"
#include "engine/support/KeyFrequency.h"
#include "engine/support/SpectrumAnalysis.h"

using namespace fmtest;

namespace
{
// NaN is unequal to itself, so where it may be stored and read back the comparison goes through
// bitsOf instead of EXPECT_EQ on floats.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A prepared voice with the given parameters, its note started.
FMVoice playingVoice (const FmParams& params, int setting, float hz, double rate = 48000.0)
{
    FMVoice v;
    // The setting is a request, not the factor: at 48 kHz both 2 and 4 give four operator steps
    // per sample, at 96 kHz both give two. Tests that need 2x at 48 kHz call setOversampling
    // afterwards.
    v.prepare (rate, setting);
    params.apply (v);
    noteOn (v, hz);
    return v;
}

// Advances the caller's voice, so a second call carries on where the first stopped; several tests
// call it just to move the voice forward and drop the result.
std::vector<float> render (FMVoice& v, int n)
{
    std::vector<float> out;
    out.reserve (n);
    renderHeld (v, n, [&] (float x) { out.push_back (x); });
    return out;
}

// Frequency from the first and last upward zero crossings, linearly interpolated.
double measuredFrequency (const std::vector<float>& x, double rate)
{
    // -1 can mark "no crossing yet" because a crossing time is at least 0.
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = 1; i < x.size(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            // Both terms of the quotient are negative, so the fraction is positive. With -0.25 at
            // sample 10 and 0.75 at sample 11 it is -0.25 / -1.0 = 0.25, a crossing at 10.25.
            const double t = static_cast<double> (i - 1) + x[i - 1] / static_cast<double> (x[i - 1] - x[i]);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    // N crossings enclose N - 1 cycles: 11 crossings spread over 1000 samples at 48 kHz give 10 *
    // 48000 / 1000 = 480 Hz. Fewer than two enclose no cycle, and the 0 returned then also avoids
    // dividing by a zero span.
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0.0;
}

// Only operator `solo` (0..5) sounds; the others run at level 0.
FmParams soloParams (int algorithm, int solo)
{
    FmParams p;
    p.algo = static_cast<float> (algorithm);
    for (int n = 0; n < 6; ++n)
        p.level[n] = n == solo ? 1.0f : 0.0f;
    return p;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The routing table

struct RoutingCase
{
    // Counted from 0, as the table functions take it, unlike the operator numbers below.
    int row;
    std::vector<std::pair<int, int>> edges; // (modulator, target), operators numbered 1..6
    std::vector<int> carriers;
};

// Turns each readable edge list into the bit masks the table is expected to hold, then compares
// operator by operator, so a wrong entry is reported with its row and operator.
TEST (FmAlgorithmTable, RowsEncodeTheDocumentedRoutings)
{
    // An operator may be both carrier and modulator: row 3 is the same stack as row 0, but
    // operator 2 is heard as well as modulating operator 1. Row 6 has no edges, so its six masks
    // must be 0.
    const RoutingCase cases[] = {
        { 0, { { 6, 5 }, { 5, 4 }, { 4, 3 }, { 3, 2 }, { 2, 1 } }, { 1 } },
        { 1, { { 3, 2 }, { 2, 1 }, { 6, 5 }, { 5, 4 } }, { 1, 4 } },
        { 2, { { 2, 1 }, { 4, 3 }, { 6, 5 } }, { 1, 3, 5 } },
        { 3, { { 6, 5 }, { 5, 4 }, { 4, 3 }, { 3, 2 }, { 2, 1 } }, { 1, 2 } },
        { 4, { { 5, 2 }, { 2, 1 }, { 6, 3 }, { 6, 4 } }, { 1, 3, 4 } },
        { 5, { { 6, 2 }, { 6, 3 }, { 6, 4 }, { 6, 5 }, { 2, 1 }, { 3, 1 }, { 4, 1 }, { 5, 1 } }, { 1 } },
        { 6, {}, { 1, 2, 3, 4, 5, 6 } },
        { 7, { { 3, 2 }, { 6, 5 }, { 5, 4 } }, { 1, 2, 4 } },
    };
    for (const RoutingCase& c : cases)
    {
        SCOPED_TRACE ("row " + std::to_string (c.row));
        uint8_t masks[6] {};
        // The mask belongs to the target and its bits name the modulators: edge { 6, 5 } sets bit
        // 5 of masks[4], 0x20. In row 5 operator 1 collects operators 2 to 5, which makes 0x1E.
        for (auto [from, to] : c.edges)
            masks[to - 1] |= static_cast<uint8_t> (1u << (from - 1));
        for (int op = 0; op < 6; ++op)
        {
            EXPECT_EQ (fmModulatorMask (c.row, op), masks[op]) << "operator " << op + 1;
            bool carrier = false;
            for (int n : c.carriers)
                carrier = carrier || n == op + 1;
            EXPECT_EQ (fmIsCarrier (c.row, op), carrier) << "operator " << op + 1;
        }
    }
}

// A modulator must have a higher number than its target. A single pass from operator 6 down to
// operator 1 then has each modulator's output ready before it is needed; a table row that breaks
// this would feed a target a stale value.
TEST (FmAlgorithmTable, KeepsTheRulesTheRenderersRelyOn)
{
    for (int row = 0; row < kFmAlgorithmCount; ++row)
    {
        // With operator 1 heard in each row, a row without carriers cannot occur.
        EXPECT_TRUE (fmIsCarrier (row, 0)) << "row " << row;
        for (int op = 0; op < 6; ++op)
        {
            // For operator 3 (op = 2) this is (1 << 3) - 1 = 7, the bits of operators 1 to 3, so
            // the check also rules out an operator modulating itself through the table;
            // self-modulation goes through the feedback history instead.
            const int lowerOrSelf = (1 << (op + 1)) - 1;
            EXPECT_EQ (fmModulatorMask (row, op) & lowerOrSelf, 0) << "row " << row << " operator " << op + 1;
            // Six operators fill bits 0 to 5; a higher bit would name an operator that does not
            // exist.
            EXPECT_EQ (fmModulatorMask (row, op) & ~0x3F, 0);
            EXPECT_LE (kFmAlgorithms[row][6 + op], 1);
        }
    }
}

// Each operator alone: a carrier is heard, a modulator on its own is exactly silent, at every
// factor. And a modulator does change what the carriers play.
TEST (FmVoiceRouting, CarriersAreHeardAndModulatorsAloneAreSilent)
{
    for (int setting : { 1, 2, 4 })
        for (int row = 0; row < kFmAlgorithmCount; ++row)
            for (int op = 0; op < 6; ++op)
            {
                SCOPED_TRACE ("setting " + std::to_string (setting) + " row " + std::to_string (row)
                              + " operator " + std::to_string (op + 1));
                FMVoice v = playingVoice (soloParams (row, op), setting, 220.0f);
                float peak = 0.0f;
                // At 220 Hz a cycle is about 218 samples, so 2048 samples span some nine cycles
                // and the peak does not hinge on where the window starts.
                renderHeld (v, 2048, [&] (float x) { peak = std::max (peak, std::fabs (x)); });
                // Silence means exactly 0 rather than a small peak, so even the slightest leak
                // from a modulator into the output fails.
                if (fmIsCarrier (row, op))
                    EXPECT_GT (peak, 0.3f);
                else
                    EXPECT_EQ (peak, 0.0f);
            }
}

// An operator at level 0 (of either sign) puts out +0 into its history and last output, while its
// phase and envelope run as a heard operator's do, so that it comes in where it should when its
// level rises; the voice's samples do not depend on the zero's sign.
TEST (FmVoiceRouting, OperatorAtLevelZeroPutsOutPositiveZeroAndRunsOn)
{
    for (int setting : { 1, 2, 4 })
    {
        SCOPED_TRACE ("setting " + std::to_string (setting));
        FmParams params = soloParams (0, 0); // "1: Stack": operator 2 modulates operator 1
        params.ratio[1] = 3.7f;
        // Feedback makes operator 2 read its own history, at half the amount, so a zero of the
        // wrong sign could travel back into its phase.
        params.feedback = 0.6f;
        // The lambda changes the shared params, but returns a separate voice with the level
        // already applied, so later calls do not touch earlier voices.
        auto played = [&] (float level2) {
            params.level[1] = level2;
            return playingVoice (params, setting, 220.0f);
        };
        FMVoice positive = played (0.0f), negative = played (-0.0f), heard = played (0.5f);
        // Compared as bits because 0.0f == -0.0f holds, which would hide a difference in sign.
        EXPECT_TRUE (sameBits (render (positive, 777), render (negative, 777)));
        // Rendered for its state alone: its phase and envelope can be compared with the others
        // only after the same number of samples.
        render (heard, 777);
        for (const FMVoice* v : { &positive, &negative })
        {
            // An all-zero pattern is +0; -0 has the sign bit set and would fail here.
            EXPECT_EQ (bitsOf (v->lastOut[1]), 0u);
            for (float h : v->ops[1].history)
                EXPECT_EQ (bitsOf (h), 0u);
            // Level must act on the output alone. If a silent operator's phase stood still,
            // raising its level during a note would bring it in at the wrong point of its cycle.
            EXPECT_EQ (bitsOf (v->ops[1].phase), bitsOf (heard.ops[1].phase));
            EXPECT_EQ (bitsOf (v->ops[1].env.level), bitsOf (heard.ops[1].env.level));
            EXPECT_EQ (v->ops[1].env.state, heard.ops[1].env.state);
        }
    }
}

// The loop starts at operator 2 because operator 1 has no lower-numbered operator to modulate.
TEST (FmVoiceRouting, EveryModulatorChangesTheOutput)
{
    for (int row = 0; row < kFmAlgorithmCount; ++row)
        for (int op = 1; op < 6; ++op)
        {
            // The masks are stored per target, so finding out whether an operator modulates
            // anything means looking for its bit in all six. In row 6 none is found and every
            // operator is skipped.
            bool modulates = false;
            for (int target = 0; target < 6; ++target)
                modulates = modulates || ((fmModulatorMask (row, target) >> op) & 1) != 0;
            if (! modulates)
                continue;
            SCOPED_TRACE ("row " + std::to_string (row) + " operator " + std::to_string (op + 1));
            FmParams all;
            all.algo = static_cast<float> (row);
            FmParams without = all;
            // The two voices differ in this level alone. For an operator that is also a carrier,
            // such as operator 2 in row 3, this takes away its own sound as well as its
            // modulation.
            without.level[op] = 0.0f;
            FMVoice a = playingVoice (all, 1, 220.0f);
            FMVoice b = playingVoice (without, 1, 220.0f);
            const std::vector<float> x = render (a, 1024), y = render (b, 1024);
            float diff = 0.0f;
            for (size_t i = 0; i < x.size(); ++i)
                diff = std::max (diff, std::fabs (x[i] - y[i]));
            EXPECT_GT (diff, 0.05f);
        }
}

// ---------------------------------------------------------------------------------------------
// The operator step

TEST (FmVoiceStep, AllParallelIsTheScaledSumOfSixSines)
{
    // Both entries equal 1 / sqrt (number of carriers): 1 / sqrt (6) = 0.408 and 1 / sqrt (1) = 1.
    EXPECT_EQ (kFmCarrierScale[6], 0.40824831f);
    EXPECT_EQ (kFmCarrierScale[1], 1.0f);

    FmParams p;
    // On a 100 Hz note this gives six different pitches, 100 to 600 Hz, so a swapped or missing
    // operator changes the sum.
    for (int n = 0; n < 6; ++n)
        p.ratio[n] = static_cast<float> (n + 1);
    FMVoice v = playingVoice (p, 1, 100.0f);
    render (v, 400); // attack done; sustain at 1
    // The expected sum below has no envelope factor, so it holds only once each envelope rests at
    // full level.
    for (const FmOperator& op : v.ops)
        ASSERT_EQ (op.env.state, Envelope::Sustain);

    for (int i = 0; i < 500; ++i)
    {
        float expected = 0.0f;
        // Float addition depends on order, and the result is compared bit for bit, so the sum must
        // run from operator 6 down to operator 1 as the voice's does.
        for (int j = 5; j >= 0; --j)
        {
            ASSERT_GE (v.ops[j].phase, 0.0);
            ASSERT_LT (v.ops[j].phase, 1.0); // one wrap per step keeps it below a cycle
            // Phases are read before nextSample moves them on: a step puts out the sine at its
            // current phase and advances afterwards.
            expected += fastSin2Pi (static_cast<float> (v.ops[j].phase));
        }
        expected *= 0.40824831f;
        // nextSample gives the scaled sum itself; the soft clip and gain of applyOutputStage are
        // not in it.
        ASSERT_EQ (bitsOf (v.nextSample()), bitsOf (expected)) << "sample " << i;
    }
}

struct AlgoCase
{
    float value;
    int row;
};

TEST (FmVoiceParameters, AlgorithmChoiceIsTruncatedAndClamped)
{
    // Truncation drops the fraction, so 3.9 selects row 3 and -0.5 row 0, and the result is held
    // to 0..7. NaN must be caught before the conversion, since turning it into an int is undefined
    // in C++.
    const AlgoCase cases[] = { { -1.0f, 0 }, { -0.5f, 0 }, { 0.0f, 0 }, { 0.99f, 0 }, { 3.9f, 3 },
                               { 6.0f, 6 },  { 7.0f, 7 },  { 8.0f, 7 }, { 100.0f, 7 }, { kNaN, 0 } };
    for (const AlgoCase& c : cases)
    {
        FmParams p;
        p.algo = c.value;
        FMVoice v;
        // No case expects row 5, so a value that was ignored instead of decoded would show up.
        v.algorithm = 5;
        p.apply (v);
        EXPECT_EQ (v.algorithm, c.row) << "fmAlgo " << c.value;
    }
}

struct FrequencyCase
{
    const char* what;
    // fixedSwitch is the raw parameter and the last field the flag it should decode to; the switch
    // counts as on above 0.5, not at it.
    float fixedSwitch, fixedHz, ratio, note, expectedHz;
    bool fixed;
};

// The first step from phase 0 advances the phase by exactly the operator's increment.
TEST (FmVoiceParameters, OperatorFrequencyFromRatioOrFixedHz)
{
    // The limits are 0.5 to 12000 Hz for a fixed frequency and 0.01 to 32 for a ratio: ratio 40 on
    // a 100 Hz note becomes 32 and sounds at 3200 Hz.
    const FrequencyCase cases[] = {
        { "ratio", 0.0f, 440.0f, 2.0f, 300.0f, 600.0f, false },
        { "fixed ignores the note", 1.0f, 1000.0f, 3.0f, 300.0f, 1000.0f, true },
        { "fixed ignores another note", 1.0f, 1000.0f, 3.0f, 77.0f, 1000.0f, true },
        { "fixed-Hz floor", 1.0f, 0.2f, 1.0f, 300.0f, 0.5f, true },
        { "fixed-Hz ceiling", 1.0f, 20000.0f, 1.0f, 300.0f, 12000.0f, true },
        { "switch at 0.5 is off", 0.5f, 1000.0f, 1.5f, 200.0f, 300.0f, false },
        { "ratio floor", 0.0f, 440.0f, 0.001f, 1000.0f, 0.01f * 1000.0f, false },
        { "ratio ceiling", 0.0f, 440.0f, 40.0f, 100.0f, 32.0f * 100.0f, false },
    };
    for (const FrequencyCase& c : cases)
    {
        SCOPED_TRACE (c.what);
        FmParams p;
        for (int n = 0; n < 6; ++n)
        {
            p.fixed[n] = c.fixedSwitch;
            p.fixedHz[n] = c.fixedHz;
            p.ratio[n] = c.ratio;
        }
        FMVoice v = playingVoice (p, 1, c.note);
        // One operator step, which at factor 1 is also one sample, so the increment is frequency /
        // 48000: 600 Hz gives 0.0125 cycles.
        renderFmSample (v);
        for (const FmOperator& op : v.ops)
        {
            EXPECT_EQ (op.fixed, c.fixed);
            // Built from the operator's own clamped fields, so the phase can be matched exactly;
            // the hand-written expectedHz gets a rounding tolerance because a clamped ratio such
            // as 0.01f is not exact.
            const float f = c.fixed ? op.fixedHz : op.ratio * c.note;
            EXPECT_EQ (op.phase, static_cast<double> (f) / 48000.0);
            EXPECT_FLOAT_EQ (f, c.expectedHz);
        }
    }
}

TEST (FmVoiceParameters, UnboundPointersLeaveFieldsAlone)
{
    FMVoice v;
    // A null pointer means "not connected": the field keeps what it had, which for a new voice is
    // the set of defaults listed below.
    v.readParameters (ParamPointers {});
    const FMVoice fresh;
    EXPECT_EQ (v.algorithm, 6);
    EXPECT_EQ (v.feedback, 0.0f);
    for (int n = 0; n < 6; ++n)
    {
        EXPECT_EQ (v.ops[n].ratio, 1.0f);
        EXPECT_EQ (v.ops[n].fixedHz, 440.0f);
        EXPECT_FALSE (v.ops[n].fixed);
        EXPECT_EQ (v.ops[n].level, 1.0f);
        EXPECT_EQ (v.ops[n].env.attackCoef, 0.01f);
        EXPECT_EQ (v.ops[n].env.sustain, 0.7f);
        EXPECT_FALSE (v.ops[n].env.attackSet);
        // By default feedback averages two taps instead of reading one.
        EXPECT_TRUE (v.ops[n].averageTwo);
    }
    EXPECT_TRUE (sameRenderState (v, fresh));
}

TEST (FmVoiceParameters, FixedSwitchWithoutFixedHzFallsBackToTheRatio)
{
    FmParams p;
    p.fixed[2] = 1.0f;
    p.ratio[2] = 3.0f;
    ParamPointers ptr = p.pointers();
    ptr.fmOpFixedHz[2] = nullptr;
    FMVoice v;
    // Set beforehand so that the false expected below must come from readParameters clearing the
    // flag, not from the default.
    v.ops[2].fixed = true;
    v.readParameters (ptr);
    EXPECT_FALSE (v.ops[2].fixed);
    EXPECT_EQ (v.ops[2].ratio, 3.0f);
}

TEST (FmVoiceParameters, EnvelopeTimesNeedAllFourPointers)
{
    // Rounds 0 to 3 each take away one of attack, decay, sustain and release; round 4 leaves all
    // four bound and shows that the same values do arrive then.
    for (int missing = 0; missing < 5; ++missing)
    {
        FmParams p;
        p.attack[0] = 0.02f;
        p.decay[0] = 0.3f;
        p.sustain[0] = 1.5f;
        p.release[0] = 0.4f;
        ParamPointers ptr = p.pointers();
        // Holds the addresses of the four pointers, so the loop can null one by index.
        const float** slots[] = { &ptr.fmOpA[0], &ptr.fmOpD[0], &ptr.fmOpS[0], &ptr.fmOpR[0] };
        if (missing < 4)
            *slots[missing] = nullptr;
        FMVoice v;
        v.prepare (48000.0, 1);
        v.readParameters (ptr);
        const Envelope& e = v.ops[0].env;
        if (missing < 4)
        {
            // It is all or nothing: the three values still bound must be left out too, and the
            // envelope keeps its defaults.
            EXPECT_FALSE (e.attackSet) << "missing pointer " << missing;
            EXPECT_EQ (e.attackCoef, 0.01f);
            EXPECT_EQ (e.sustain, 0.7f);
        }
        else
        {
            EXPECT_EQ (e.attackCoef, envelopeCoef (0.02f, 48000.0));
            EXPECT_EQ (e.decayCoef, envelopeCoef (0.3f, 48000.0));
            EXPECT_EQ (e.releaseCoef, envelopeCoef (0.4f, 48000.0));
            // The 1.5 given is held to the top of the sustain range.
            EXPECT_EQ (e.sustain, 1.0f);
        }
    }
}

TEST (FmVoiceParameters, LevelIsClamped)
{
    FmParams p;
    p.level[0] = -0.5f;
    p.level[1] = 1.5f;
    p.level[2] = 0.25f;
    // NaN must become 0: as a level it would turn the operator's output, and with it the whole
    // sum, into NaN.
    p.level[3] = kNaN;
    FMVoice v;
    p.apply (v);
    EXPECT_EQ (v.ops[0].level, 0.0f);
    EXPECT_EQ (v.ops[1].level, 1.0f);
    EXPECT_EQ (v.ops[2].level, 0.25f);
    EXPECT_EQ (v.ops[3].level, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Feedback

struct FeedbackCase
{
    // The stored amount, the per-sample offset, and the amounts operators 1 and 2 should end up
    // with.
    float feedback, offset, op1, op2;
};

TEST (FmVoiceFeedback, AmountsOfOperatorsOneAndTwo)
{
    // Operator 1 gets feedback + offset held to 0..1, operator 2 half of that: 0.6 + 0.7 = 1.3
    // becomes 1 and 0.5, while 0.6 - 0.8 = -0.2 becomes 0 for both. NaN on either side turns
    // feedback off.
    const FeedbackCase cases[] = {
        { 0.6f, 0.7f, 1.0f, 0.5f },  { 0.6f, -0.8f, 0.0f, 0.0f }, { 0.3f, 0.0f, 0.3f, 0.15f },
        { 1.5f, 0.0f, 1.0f, 0.5f },  { -0.2f, 0.0f, 0.0f, 0.0f }, { 0.4f, kNaN, 0.0f, 0.0f },
        { kNaN, 0.0f, 0.0f, 0.0f },
    };
    for (const FeedbackCase& c : cases)
    {
        SCOPED_TRACE ("feedback " + std::to_string (c.feedback) + " offset " + std::to_string (c.offset));
        FmParams p;
        p.feedback = c.feedback;
        FMVoice v;
        p.apply (v);
        // The clamp belongs to the sum, not to the stored value: a stored 1.5 has to stay 1.5 so
        // that an offset is added to what was set.
        EXPECT_EQ (bitsOf (v.feedback), bitsOf (c.feedback)); // stored unclamped

        // The offset arrives per sample through the job.
        JobBuffers buf;
        // Slot 0 is enough, as the job below is one sample long.
        buf.feedbackMod[0] = c.offset;
        v.renderJob (buf.job (&v, 1));
        EXPECT_EQ (bitsOf (v.feedbackMod), bitsOf (c.offset));
        EXPECT_EQ (v.ops[0].feedbackAmount, c.op1);
        EXPECT_EQ (v.ops[1].feedbackAmount, c.op2);
        for (int n = 2; n < 6; ++n)
            EXPECT_EQ (v.ops[n].feedbackAmount, 0.0f);
    }
}

struct TapCase
{
    int setting;      // voice oversampling setting at 48 kHz
    int distance;     // slots per base-rate sample
    bool averageTwo;
};

// Operators 1 and 2 read their own output one (and two) base-rate samples back, whatever the
// factor: 1/2, 2/4 or 4/8 slots behind the write position.
TEST (FmVoiceFeedback, TapsReadOneAndTwoBaseSamplesBack)
{
    // The 2x case runs at 96 kHz, where the FM factor halves to 2.
    const TapCase cases[] = { { 1, 1, true }, { 4, 4, true }, { 1, 1, false }, { 4, 4, false } };
    for (const TapCase& c : cases)
        for (double rate : { 48000.0, 96000.0 })
        {
            // In row 6 nothing modulates anything, so feedback is the only thing that moves the
            // sine away from phase 0.
            FmParams p = soloParams (6, 0);
            p.level[1] = 1.0f;
            p.feedback = 1.0f;
            FMVoice v;
            v.prepare (rate, c.setting);
            p.apply (v);
            const int d = v.oversampling;
            // At 96 kHz setting 4 gives factor 2, and setting 1 cannot go below 1. The tap
            // distance in slots equals the factor, which keeps it at one base-rate sample.
            ASSERT_EQ (d, rate == 48000.0 ? c.distance : std::max (1, c.distance / 2));
            for (int j = 0; j < 2; ++j)
            {
                FmOperator& op = v.ops[j];
                op.averageTwo = c.averageTwo;
                // Position 3 forces the taps to wrap. At factor 4 they are (3 - 4) & 7 = 7 and (3
                // - 8) & 7 = 3; the second is the write slot itself, holding the oldest of the
                // eight values, so the step must read it before writing its new output there.
                op.writePos = 3;
                // Each slot gets its own value, 0.01 to 0.08 for operator 1 and 0.11 to 0.18 for
                // operator 2, so reading the wrong slot or the wrong operator changes the result.
                for (int k = 0; k < 8; ++k)
                    op.history[k] = 0.01f * static_cast<float> (k + 1) + 0.1f * static_cast<float> (j);
                // No note is started; the envelope is put straight into a steady full level so
                // that it does not scale the output.
                op.env.state = Envelope::Sustain;
                op.env.level = 1.0f;
            }
            float expected[2];
            for (int j = 0; j < 2; ++j)
            {
                const float* h = v.ops[j].history;
                float g = h[(3 - d) & 7];
                if (c.averageTwo)
                    g = (g + h[(3 - 2 * d) & 7]) * 0.5f;
                const float amount = j == 0 ? 1.0f : 0.5f;
                // The factors look redundant but stand for rounding steps: scaling to radians,
                // adding a modulation of 0, scaling back to cycles and adding phase 0. Cancelling
                // them could change the last bits, which the comparison would see.
                expected[j] = fastSin2Pi (((g * amount) * kFmTwoPi + 0.0f * kFmTwoPi) * kFmInvTwoPi + 0.0f);
            }
            renderFmSample (v);
            for (int j = 0; j < 2; ++j)
                EXPECT_EQ (bitsOf (v.lastOut[j]), bitsOf (expected[j]))
                    << "factor " << d << " operator " << j + 1 << (c.averageTwo ? " two taps" : " one tap");
        }
}

// ---------------------------------------------------------------------------------------------
// Oversampling

struct FactorCase
{
    int setting;
    double rate;
    int factor;
};

TEST (FmVoiceOversampling, FactorForTheSettingAndRate)
{
    // Settings 2 and 4 raise the operators to about 176 to 192 kHz: four steps at 44.1 and 48 kHz,
    // two at 88.2 and 96 kHz, one at 192 kHz. Settings 0 and 1 stay at the base rate.
    const FactorCase cases[] = {
        { 1, 48000.0, 1 }, { 2, 44100.0, 4 }, { 2, 48000.0, 4 },  { 4, 48000.0, 4 }, { 2, 88200.0, 2 },
        { 4, 96000.0, 2 }, { 4, 192000.0, 1 }, { 1, 96000.0, 1 }, { 0, 48000.0, 1 },
    };
    for (const FactorCase& c : cases)
    {
        SCOPED_TRACE ("setting " + std::to_string (c.setting) + " at " + std::to_string (c.rate));
        EXPECT_EQ (fmOversamplingFactor (c.setting, c.rate), c.factor);
        FMVoice v;
        v.prepare (c.rate, c.setting);
        EXPECT_EQ (v.oversampling, c.factor);
        EXPECT_EQ (v.baseSampleRate, c.rate);
        for (const FmOperator& op : v.ops)
        {
            EXPECT_EQ (op.sampleRate, c.factor * c.rate);
            EXPECT_EQ (op.env.sampleRate, c.factor * c.rate);
            EXPECT_EQ (op.feedbackDelay, c.factor);
        }
    }
}

TEST (FmVoiceOversampling, RequestsMapToOneTwoOrFour)
{
    // setOversampling takes a factor, unlike prepare, and rounds down to the nearest of 1, 2 and
    // 4: 3 becomes 2, 8 becomes 4, and anything below 1 becomes 1.
    const std::pair<int, int> cases[] = { { -3, 1 }, { 0, 1 }, { 1, 1 }, { 2, 2 }, { 3, 2 }, { 4, 4 }, { 8, 4 } };
    for (auto [request, factor] : cases)
    {
        FMVoice v;
        v.setOversampling (request);
        EXPECT_EQ (v.oversampling, factor) << "request " << request;
        EXPECT_EQ (v.ops[0].sampleRate, factor * 48000.0);
    }
}

TEST (FmVoiceOversampling, EnvelopeCoefficientsFollowTheOperatorRate)
{
    FmParams p;
    for (int n = 0; n < 6; ++n)
    {
        p.attack[n] = 0.01f;
        p.decay[n] = 0.2f;
        p.release[n] = 0.3f;
    }
    FMVoice v = playingVoice (p, 1, 220.0f);
    // A killed envelope fades with its own release time. The rate change has to rebuild the
    // coefficient from that time, or the kill would fall back to the note's 0.3 s release.
    v.ops[1].env.kill();
    v.setOversampling (4);
    for (int n = 0; n < 6; ++n)
    {
        const Envelope& e = v.ops[n].env;
        // A coefficient applies per operator step. Left at its 48 kHz value, the envelope would
        // run four times too fast at 192 kHz.
        EXPECT_EQ (e.attackCoef, envelopeCoef (0.01f, 192000.0));
        EXPECT_EQ (e.decayCoef, envelopeCoef (0.2f, 192000.0));
        const float release = n == 1 ? envelopeCoef (Envelope::kKillReleaseSeconds, 192000.0)
                                     : envelopeCoef (0.3f, 192000.0);
        EXPECT_EQ (e.releaseCoef, release) << "operator " << n + 1;
    }

    // Times never given keep their coefficients.
    FMVoice untouched;
    untouched.setOversampling (2);
    EXPECT_EQ (untouched.ops[0].env.attackCoef, 0.01f);
    EXPECT_EQ (untouched.ops[0].env.releaseCoef, 0.01f);
}

struct SwitchCase
{
    int from, to;
    // True when the voice comes from 1x, where the 2x stage was not running and holds nothing
    // worth keeping.
    bool secondStageReseeded;
};

// After a change the decimators are seeded with the steady state of the last output, lazily,
// at the next oversampled sample; the 2x stage keeps its state between 2x and 4x.
TEST (FmVoiceOversampling, DecimatorsAreReseededFromTheLastOutput)
{
    const SwitchCase cases[] = { { 1, 4, true }, { 1, 2, true }, { 2, 4, false }, { 4, 2, false } };
    for (const SwitchCase& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.from) + "x -> " + std::to_string (c.to) + "x");
        FmParams p;
        p.algo = 0.0f;
        FMVoice v;
        v.prepare (48000.0, 1);
        // Set directly because prepare with setting 2 would give factor 4 at this rate.
        v.setOversampling (c.from);
        p.apply (v);
        noteOn (v, 330.0f);
        render (v, 100);
        const HalfbandDecimator before = v.secondStage;
        const float y = v.lastOutput;
        // From a last output of 0 all seeds would be 0, and a seeded stage would look like a
        // cleared one.
        ASSERT_NE (y, 0.0f);

        v.setOversampling (c.to);
        // The change itself just drops the flag; the seeding waits for primeDecimators.
        EXPECT_FALSE (v.firstStagePrimed);
        EXPECT_EQ (v.secondStagePrimed, ! c.secondStageReseeded);
        // Called directly so the seeds can be read before a sample runs through the filters and
        // alters them.
        v.primeDecimators();
        EXPECT_TRUE (v.secondStagePrimed);
        if (c.secondStageReseeded)
        {
            EXPECT_EQ (v.secondStage.stateA1, y * 0.91007799f);
            EXPECT_EQ (v.secondStage.stateA2, y * 0.42195034f);
            EXPECT_EQ (v.secondStage.stateB1, y * 0.68847477f);
            EXPECT_EQ (v.secondStage.stateB2, y * 0.14898336f);
            EXPECT_EQ (v.secondStage.delayedB, y);
        }
        else
        {
            EXPECT_EQ (v.secondStage.stateA1, before.stateA1);
            EXPECT_EQ (v.secondStage.delayedB, before.delayedB);
        }
        // The light first stage works at 4x alone, so going to 2x leaves it unprimed.
        EXPECT_EQ (v.firstStagePrimed, c.to == 4);
        if (c.to == 4)
        {
            // The seed is what the filter holds after a long constant input y. There the branch
            // output is y too, and its state is y - y * 0.12701027 = y * 0.8729897; the other
            // branch gives 1 - 0.5664591 = 0.4335409 in the same way. Starting from zero instead
            // would make the output dip at the switch.
            EXPECT_EQ (v.firstStageA, y * 0.8729897f);
            EXPECT_EQ (v.firstStageB, y * 0.43354088f);
            EXPECT_EQ (v.firstStageDelay, y);
        }
    }
}

// The output at 2x and 4x is the operator-rate stream through the half-band stages: at 4x the
// light stage turns each pair into one 2x sample, then the 2x stage makes one base-rate sample.
TEST (FmVoiceOversampling, DecimationOfTheOperatorStream)
{
    for (int setting : { 2, 4 })
    {
        // Setting 2 needs 96 kHz to give factor 2; at 48 kHz it would give 4.
        const double rate = setting == 2 ? 96000.0 : 48000.0;
        FmParams p;
        p.algo = 1.0f;
        p.feedback = 0.3f;
        FMVoice v = playingVoice (p, setting, 700.0f, rate);
        // Copied before the first sample, so both voices run the same operator steps; this one is
        // stepped raw and decimated by hand.
        FMVoice reference = v;
        const int factor = v.oversampling;
        ASSERT_EQ (factor, setting);

        // Zero is the right start: the voice has put out nothing yet, so its seeds, multiples of
        // the last output, are 0 as well.
        float a = 0.0f, b = 0.0f, c = 0.0f;
        HalfbandDecimator second;
        for (int i = 0; i < 300; ++i)
        {
            const float y = v.nextSample();
            float s[4] {};
            for (int k = 0; k < factor; ++k)
                s[k] = renderFmSample (reference);
            // At factor 2 the raw pair goes straight into the second stage.
            float x0 = s[0], x1 = s[1];
            if (factor == 4)
            {
                float pair[2];
                for (int h = 0; h < 2; ++h)
                {
                    const float u0 = s[2 * h], u1 = s[2 * h + 1];
                    // Each branch is a first-order allpass whose state must be updated from the
                    // new output. From zero, an input of 1 gives ya = 0.12701 and leaves a = 1 -
                    // 0.12701 * 0.12701 = 0.98387.
                    const float ya = u0 * 0.12701027f + a;
                    a = u0 - ya * 0.12701027f;
                    const float yb = u1 * 0.5664591f + b;
                    b = u1 - yb * 0.5664591f;
                    // Averages this pair's first branch with the previous pair's second branch, so
                    // c may take yb only after this line.
                    pair[h] = (ya + c) * 0.5f;
                    c = yb;
                }
                x0 = pair[0];
                x1 = pair[1];
            }
            ASSERT_EQ (bitsOf (y), bitsOf (second.process (x0, x1))) << "factor " << factor << " sample " << i;
        }
    }
}

TEST (FmVoiceOversampling, SwitchingToOneXDropsThePriming)
{
    FMVoice v = playingVoice (FmParams {}, 4, 330.0f);
    render (v, 10);
    ASSERT_TRUE (v.secondStagePrimed && v.firstStagePrimed);
    // The flags must fall here: the filters stand still at 1x, and a later return to 2x or 4x has
    // to seed them from the output of that moment instead of resuming old state.
    v.setOversampling (1);
    EXPECT_FALSE (v.secondStagePrimed);
    EXPECT_FALSE (v.firstStagePrimed);
    const float y = v.nextSample(); // no decimator at 1x
    EXPECT_FALSE (v.secondStagePrimed);
    EXPECT_TRUE (std::isfinite (y));
}

// The feedback history is re-spaced so that the taps read the same two values after a change.
TEST (FmVoiceOversampling, FeedbackHistoryKeepsItsTaps)
{
    const std::pair<int, int> cases[] = { { 1, 4 }, { 4, 1 }, { 1, 2 }, { 2, 4 }, { 4, 2 }, { 2, 1 } };
    for (auto [from, to] : cases)
    {
        SCOPED_TRACE (std::to_string (from) + "x -> " + std::to_string (to) + "x");
        FmParams p;
        p.algo = 0.0f;
        p.feedback = 0.8f;
        FMVoice v;
        v.prepare (48000.0, 1);
        v.setOversampling (from);
        p.apply (v);
        noteOn (v, 150.0f);
        render (v, 37);
        float r[6], t[6];
        for (int j = 0; j < 6; ++j)
        {
            const FmOperator& op = v.ops[j];
            // Read before the change, while the old spacing still holds: r is the value one
            // base-rate sample back, t the one two back.
            r[j] = op.history[(op.writePos - from) & 7];
            t[j] = op.history[(op.writePos - 2 * from) & 7];
        }
        v.setOversampling (to);
        for (int j = 0; j < 6; ++j)
        {
            const FmOperator& op = v.ops[j];
            // The history is laid out afresh around slot 0, so the expected slots below count back
            // from there.
            EXPECT_EQ (op.writePos, 0);
            EXPECT_EQ (op.feedbackDelay, to);
            // At 4x the taps land in (0 - 4) & 7 = 4 and (0 - 8) & 7 = 0, at 1x in 7 and 6.
            // Without the re-spacing feedback would suddenly read other moments of the wave and
            // the tone would jump.
            EXPECT_NEAR (op.history[(0 - to) & 7], r[j], 1e-6f) << "operator " << j + 1;
            EXPECT_NEAR (op.history[(0 - 2 * to) & 7], t[j], 1e-6f) << "operator " << j + 1;
            if (to == 4) // half-way between the two taps
            {
                EXPECT_NEAR (op.history[(0 - 6) & 7], 0.5f * (r[j] + t[j]), 1e-6f);
            }
        }
    }
}

TEST (FmVoiceOversampling, SameFactorChangesNothing)
{
    FMVoice v = playingVoice (FmParams {}, 4, 330.0f);
    render (v, 10);
    const FMVoice before = v;
    v.setOversampling (4);
    // 5 rounds down to 4, the factor already in use, so this too must return without re-spacing
    // the history or dropping the priming.
    v.setOversampling (5);
    EXPECT_TRUE (sameRenderState (v, before));
    EXPECT_EQ (v.ops[0].writePos, before.ops[0].writePos);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

TEST (FmVoiceLifecycle, PrepareSetsRatesAndTheDcCoefficient)
{
    FMVoice v;
    v.prepare (44100.0, 2);
    // The exponent is divided by the base rate, 44100, not by the operators' four times higher
    // rate.
    EXPECT_EQ (v.dcCoef, static_cast<float> (1.0 - std::exp (-43.982297150257104 / 44100.0)));
    EXPECT_EQ (v.oversampling, 4);
    for (const FmOperator& op : v.ops)
    {
        EXPECT_EQ (op.sampleRate, 4 * 44100.0);
        EXPECT_EQ (op.env.state, Envelope::Idle);
        EXPECT_EQ (op.env.level, 0.0f);
    }
}

TEST (FmVoiceLifecycle, PrepareWithoutAUsableRateUsesTheDefault)
{
    // A phase increment is frequency over rate, so a rate of 0 would make it infinite and a NaN
    // rate would spread to each sample; all three cases fall back to 48 kHz.
    for (double rate : { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN() })
    {
        FMVoice v = playingVoice (FmParams {}, 2, 440.0f, rate);
        EXPECT_EQ (v.baseSampleRate, 48000.0);
        EXPECT_EQ (v.ops[0].sampleRate, 4 * 48000.0);
        for (float x : render (v, 256))
            ASSERT_TRUE (std::isfinite (x));
    }
}

TEST (FmVoiceLifecycle, ResetClearsRunningStateAndKeepsSettings)
{
    FmParams p;
    p.algo = 2.0f;
    p.feedback = 0.5f;
    p.ratio[3] = 2.5f;
    FMVoice v = playingVoice (p, 4, 500.0f);
    // One operator is killed so that reset has a killed flag to clear.
    v.ops[4].env.kill();
    render (v, 300);
    v.reset();
    for (const FmOperator& op : v.ops)
    {
        EXPECT_EQ (op.phase, 0.0);
        EXPECT_EQ (op.writePos, 0);
        for (float h : op.history)
            EXPECT_EQ (h, 0.0f);
        EXPECT_EQ (op.env.state, Envelope::Idle);
        EXPECT_EQ (op.env.level, 0.0f);
        EXPECT_FALSE (op.env.killed);
        // What was set survives: note frequency, ratio, algorithm, feedback and factor stay, so a
        // new note can start without the parameters being read again.
        EXPECT_EQ (op.noteFreq, 500.0f);
        EXPECT_EQ (op.feedbackDelay, 4);
    }
    for (float o : v.lastOut)
        EXPECT_EQ (o, 0.0f);
    EXPECT_EQ (v.lastOutput, 0.0f);
    EXPECT_FALSE (v.secondStagePrimed || v.firstStagePrimed);
    EXPECT_EQ (v.secondStage.delayedB, 0.0f);
    EXPECT_EQ (v.firstStageDelay, 0.0f);
    EXPECT_EQ (v.dcBlocker.dcEstimate, 0.0f);
    EXPECT_EQ (v.dcBlocker.weight, 1.0f);
    EXPECT_EQ (v.algorithm, 2);
    EXPECT_EQ (v.feedback, 0.5f);
    EXPECT_EQ (v.ops[3].ratio, 2.5f);
    EXPECT_EQ (v.oversampling, 4);
}

// A key that starts from silence sounds the same every time, on a reused or a new voice.
TEST (FmVoiceLifecycle, SameKeyGivesTheSameSamples)
{
    for (int setting : { 1, 2, 4 })
    {
        FmParams p;
        p.algo = 0.0f;
        // With feedback the output depends on past output, so anything left in the history after
        // reset would alter the next note.
        p.feedback = 0.7f;
        p.ratio[1] = 3.0f;
        FMVoice v = playingVoice (p, setting, 261.63f);
        const std::vector<float> first = render (v, 3000);
        v.reset();
        noteOn (v, 261.63f);
        const std::vector<float> again = render (v, 3000);
        FMVoice other = playingVoice (p, setting, 261.63f);
        const std::vector<float> fresh = render (other, 3000);
        for (int i = 0; i < 3000; ++i)
        {
            ASSERT_EQ (bitsOf (first[i]), bitsOf (again[i])) << "setting " << setting << " sample " << i;
            ASSERT_EQ (bitsOf (first[i]), bitsOf (fresh[i])) << "setting " << setting << " sample " << i;
        }
    }
}

// Loud settings stay finite and bounded, and a released note decays to silence.
TEST (FmVoiceLifecycle, FiniteAndDecaysToSilenceAfterRelease)
{
    for (int setting : { 1, 4 })
        for (int row = 0; row < kFmAlgorithmCount; ++row)
        {
            SCOPED_TRACE ("setting " + std::to_string (setting) + " row " + std::to_string (row));
            FmParams p;
            p.algo = static_cast<float> (row);
            p.feedback = 1.0f;
            // On a 4000 Hz note ratio 32 asks for 128 kHz, about 2.7 cycles per step at factor 1,
            // while ratio 0.01 gives a slow 40 Hz.
            const float ratios[6] = { 1.0f, 32.0f, 7.5f, 0.01f, 13.0f, 2.0f };
            for (int n = 0; n < 6; ++n)
                p.ratio[n] = ratios[n];
            // Operator 5 runs at the fixed-frequency ceiling, so its ratio of 13 has no effect.
            p.fixed[4] = 1.0f;
            p.fixedHz[4] = 12000.0f;
            FMVoice v = playingVoice (p, setting, 4000.0f);
            float peak = 0.0f;
            renderHeld (v, 4800, [&] (float x) {
                // A failed ASSERT leaves just this lambda call; the rendering goes on with the
                // next sample.
                ASSERT_TRUE (std::isfinite (x));
                peak = std::max (peak, std::fabs (x));
            });
            // Six full-level carriers scaled by 0.408 add up to at most about 2.45, below this
            // bound.
            EXPECT_LT (peak, 3.0f);
            EXPECT_GT (peak, 0.1f);

            noteOff (v);
            std::vector<float> tail = render (v, 48000);
            for (float x : tail)
                ASSERT_TRUE (std::isfinite (x));
            for (const FmOperator& op : v.ops)
            {
                EXPECT_EQ (op.env.state, Envelope::Idle);
                EXPECT_EQ (op.env.level, 0.0f);
            }
            for (size_t i = tail.size() - 100; i < tail.size(); ++i)
            {
                // At factor 1 idle operators give exact zeros. At 4x the recursive filters still
                // ring down from the last sound, which approaches 0 without having to reach it.
                if (setting == 1)
                    ASSERT_EQ (tail[i], 0.0f);
                else
                    ASSERT_LT (std::fabs (tail[i]), 1e-6f);
            }
        }
}

// ---------------------------------------------------------------------------------------------
// Jobs

TEST (FmVoiceJob, PitchOfACarrier)
{
    struct PitchCase
    {
        float note, ratio, fixedHz;
        bool fixed;
        double expected;
    };
    const PitchCase cases[] = {
        { 440.0f, 1.0f, 0.0f, false, 440.0 }, { 200.0f, 2.5f, 0.0f, false, 500.0 },
        { 55.0f, 0.5f, 0.0f, false, 27.5 },   { 100.0f, 1.0f, 1000.0f, true, 1000.0 },
        { 1000.0f, 8.0f, 0.0f, false, 8000.0 },
    };
    for (int setting : { 1, 2, 4 })
        for (const PitchCase& c : cases)
        {
            SCOPED_TRACE ("setting " + std::to_string (setting) + " expected " + std::to_string (c.expected));
            // A lone carrier is a plain sine with one upward crossing per cycle, which
            // measuredFrequency relies on.
            FmParams p = soloParams (6, 0);
            p.ratio[0] = c.ratio;
            p.fixed[0] = c.fixed ? 1.0f : 0.0f;
            p.fixedHz[0] = c.fixedHz;
            FMVoice v = playingVoice (p, setting, c.note);
            // Dropped so that the measurement starts on a settled note.
            render (v, 2000);
            // The rate is the base rate at all factors, since render returns decimated samples.
            // The tolerance is relative: 0.044 Hz at 440 Hz, 0.0008 * 1000 = 0.8 Hz at 8000 Hz.
            EXPECT_NEAR (measuredFrequency (render (v, 48000), 48000.0), c.expected, c.expected * 1e-4);
        }
}

TEST (FmVoiceJob, PitchIsReadOnlyWhereFlagged)
{
    for (int setting : { 1, 4 })
    {
        FMVoice a = playingVoice (FmParams {}, setting, 100.0f);
        FMVoice b = a;
        JobBuffers flaggedOnce, flaggedEverywhere;
        for (int i = 0; i < JobBuffers::kSize; ++i)
        {
            flaggedOnce.frequency[i] = 12345.0f; // must not be read
            flaggedEverywhere.frequency[i] = 330.0f;
            flaggedEverywhere.changed[i] = 1;
        }
        // Slot 0 carries the sole flag, which moves the note from 100 to 330 Hz at the first
        // sample; that pitch then has to hold for the rest of the block.
        flaggedOnce.frequency[0] = 330.0f;
        flaggedOnce.changed[0] = 1;
        a.renderJob (flaggedOnce.job (&a, 256));
        b.renderJob (flaggedEverywhere.job (&b, 256));
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (bitsOf (flaggedOnce.out[i]), bitsOf (flaggedEverywhere.out[i])) << i;
        EXPECT_EQ (a.ops[5].noteFreq, 330.0f);
    }
}

TEST (FmVoiceJob, SplitRenderEqualsOneRender)
{
    for (int setting : { 1, 2, 4 })
        for (int split : { 1, 100, 255 })
        {
            SCOPED_TRACE ("setting " + std::to_string (setting) + " split " + std::to_string (split));
            FmParams p;
            p.algo = 4.0f;
            p.feedback = 0.4f;
            FMVoice whole = playingVoice (p, setting, 220.0f, setting == 2 ? 96000.0 : 48000.0);
            FMVoice parts = whole;
            JobBuffers a, b;
            for (int i = 0; i < JobBuffers::kSize; ++i)
            {
                a.feedbackMod[i] = b.feedbackMod[i] = 0.002f * static_cast<float> (i % 50);
                // Flags samples 7, 71, 135 and 199 of the block, where the pitch becomes 227, 291,
                // 355 and 419 Hz. The pieces therefore have to find the changes at their place in
                // the whole block, not relative to their own start.
                a.changed[i] = b.changed[i] = i % 64 == 7;
                a.frequency[i] = b.frequency[i] = 220.0f + static_cast<float> (i);
            }
            whole.renderJob (a.job (&whole, 256));
            parts.renderJob (b.job (&parts, split));
            // The last argument is the start offset, so the second piece reads and writes from
            // where the first ended.
            parts.renderJob (b.job (&parts, 256 - split, split));
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ (bitsOf (a.out[i]), bitsOf (b.out[i])) << i;
            // Equal samples are not enough: equal state means the next block would match too.
            EXPECT_TRUE (sameRenderState (whole, parts));
        }
}

// ---------------------------------------------------------------------------------------------
// Output stage

TEST (FmVoiceOutput, SoftClipAndGainWithoutFeedback)
{
    // Input is scaled by 0.75, soft-clipped and multiplied by 2.9416. -1.2 becomes -0.9, which the
    // clip still passes unchanged; 100 is held at 1, so the output cannot exceed 2.9416 in size.
    const std::pair<float, float> cases[] = {
        { 0.0f, 0.0f },
        { 0.5f, 0.375f * 2.9416f },
        { -1.2f, (-1.2f * 0.75f) * 2.9416f },
        { 100.0f, 2.9416f },
        { -100.0f, -2.9416f },
    };
    for (auto [in, expected] : cases)
    {
        FMVoice v;
        EXPECT_EQ (v.applyOutputStage (in, 0.0f), expected) << "input " << in;
        // With feedback and offset both 0 the DC blocker must not even track the signal.
        EXPECT_EQ (v.dcBlocker.dcEstimate, 0.0f);
    }
}

TEST (FmVoiceOutput, DcIsRemovedWhileFeedbackIsInUse)
{
    // Either source of feedback, the stored amount or the offset alone, has to switch the DC
    // blocker on.
    for (auto [feedback, offset] : { std::pair { 0.5f, 0.0f }, std::pair { 0.0f, 0.3f } })
    {
        FMVoice v;
        v.prepare (48000.0, 1);
        v.feedback = feedback;
        float y = 0.0f;
        // One second of a constant 0.5. Without the blocker it would come out as 0.375 * 2.9416,
        // about 1.1.
        for (int i = 0; i < 48000; ++i)
            y = v.applyOutputStage (0.5f, offset);
        EXPECT_LT (std::fabs (y), 0.01f);
    }
    FMVoice off;
    off.prepare (48000.0, 1);
    off.feedback = 0.5f;
    // The gate looks at the sum, 0.5 - 0.5 = 0, not at the stored amount, so this sample passes
    // with its DC intact.
    EXPECT_EQ (off.applyOutputStage (0.5f, -0.5f), softClip (0.375f) * 2.9416f); // gate off at 0
}

// ---------------------------------------------------------------------------------------------
// Long notes

// A ratio-scaled pitch above the operator rate (key 100 at ratio 32 is 84 kHz) steps more than
// one cycle per sample; the phase must still stay within one cycle.
TEST (FmVoicePhase, StaysWithinOneCycleWhenTheIncrementExceedsOne)
{
    for (const int setting : { 1, 2 })
    {
        FmParams p = soloParams (0, 0);
        // At 48 kHz this is about 84385 / 48000 = 1.76 cycles per step. Taking off a single cycle
        // each time would let the phase grow by 0.76 per step, so the wrap must remove all whole
        // cycles.
        p.ratio[0] = 32.0f;
        p.ratio[1] = 17.5f;
        FMVoice v = playingVoice (p, setting, noteHz (100));
        for (int block = 0; block < 40; ++block)
        {
            render (v, 256);
            for (const FmOperator& op : v.ops)
                ASSERT_TRUE (op.phase >= 0.0 && op.phase < 1.0) << "setting " << setting << ": " << op.phase;
        }
    }
}

// A note held for ten minutes keeps its spectrum: a carrier on key 100 modulated by an operator
// at ratio 32 (beyond the operator rate) sounds the same at the end as after its first second.
TEST (FmVoiceHeldNote, KeepsItsSpectrumForTenMinutes)
{
    // The low rate makes ten minutes cheaper to render, 13,230,000 samples, and enlarges the
    // steps: ratio 32 moves 3.8 cycles per sample.
    constexpr double kLowRate = 22050.0;
    constexpr size_t kWindow = 4096;
    FmParams p = soloParams (0, 0);
    p.level[1] = 0.6f;
    p.ratio[1] = 32.0f;
    p.ratio[2] = 11.3f; // a silent operator with its own large increment
    // The sine takes its phase as a float. A phase that kept growing by 2.8 cycles per sample
    // would pass 37 million by the end, where a float has no fraction left, and the modulator's
    // tone would be lost.
    FMVoice v = playingVoice (p, 1, noteHz (100), kLowRate);

    const int64_t total = static_cast<int64_t> (600.0 * kLowRate);
    std::vector<float> early, late;
    int64_t done = 0;
    renderHeld (v, static_cast<int> (total), [&] (float x) {
        // The first window opens after one second, when the attack is over; the second is the last
        // 4096 samples.
        if (done >= static_cast<int64_t> (kLowRate) && early.size() < kWindow)
            early.push_back (x);
        if (done >= total - static_cast<int64_t> (kWindow))
            late.push_back (x);
        ++done;
    });
    ASSERT_EQ (late.size(), kWindow);
    // Band powers are compared instead of samples, because the two windows begin at different
    // points of the wave.
    const spectrum::BandDifference d = spectrum::bandDifference (spectrum::bandPowers (early.data(), kWindow),
                                                                 spectrum::bandPowers (late.data(), kWindow));
    EXPECT_NEAR (d.totalDb, 0.0, 0.2);
    EXPECT_NEAR (d.worstBandDb, 0.0, 1.0);
}
