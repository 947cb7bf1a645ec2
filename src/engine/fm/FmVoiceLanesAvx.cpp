// One FM voice on 256-bit AVX: its six operators side by side in lanes 0..5 of one register
// (lanes 6 and 7 idle at level 0). This file alone is compiled with AVX enabled; it is only
// called when useAvxKernels is set.
//
// The operators run as a wavefront: pass t takes operator 6 at sample t, operator 5 at sample
// t - 1, down to operator 1 at sample t - 5. An operator at sample i then finds its modulators'
// outputs of sample i in earlier passes and its own outputs of samples i - 1 and i - 2 (its
// feedback taps) in the last two passes, so one pass steps all six operators at once. The first
// and last five passes step only the operators whose sample lies inside the block. Per operator
// and step the arithmetic is that of renderFmSample, and the carriers of a step are summed from
// operator 6 down to 1, so every step's sum is that of renderFmSample bit for bit.

#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/fm/FMVoice.h"
#include "engine/fm/FmAvxOps.h"
#include "engine/fm/FmJobPlan.h"
#include "engine/fm/FmLaneKernel.h"
#include "engine/fm/FmVoiceLanes.h"

namespace
{
using V = fmlanes::AvxOps;
using M = fmlanes::Math<V>;
using F = V::F;
using D = V::D;

constexpr int kOps = kFmOperatorCount;
constexpr int kLag = kOps - 1; // operator j + 1 (lane j) runs kLag - j samples behind operator 6
constexpr int kDistances = kOps; // modulator distances 1..5 in lanes

// Lane j of the result takes lane j + d of x. Only the lanes j <= 5 - d are used; the others
// hold whatever is left and are masked off by the caller.
template <int d>
F fromHigherLanes (F x) noexcept
{
    const F high = _mm256_permute2f128_ps (x, x, 0x81); // lanes 4..7 moved down to 0..3
    if constexpr (d == 4)
        return high;
    else
    {
        constexpr int r = d & 3;
        constexpr int rotate = (r & 3) | (((r + 1) & 3) << 2) | (((r + 2) & 3) << 4) | (((r + 3) & 3) << 6);
        const F highRotated = _mm256_permute_ps (high, rotate);
        if constexpr (d == 5)
            return highRotated;
        else
        {
            constexpr int fromHigh = ((0xF << (4 - d)) & 0xF);
            return _mm256_blend_ps (_mm256_permute_ps (x, rotate), highRotated, fromHigh);
        }
    }
}

// mask ? a : b, lane by lane, for masks of all-ones or zero words. Written with bitwise
// operations rather than a variable blend: the compiler turns such a blend into a sign test of
// integer lanes, which 256-bit AVX lacks, and then splits it into one branch per lane.
D selectD (D mask, D a, D b) noexcept
{
    return _mm256_or_pd (_mm256_and_pd (mask, a), _mm256_andnot_pd (mask, b));
}

F loadMaskBits (int bits) noexcept
{
    alignas (32) uint32_t words[8];
    for (int l = 0; l < 8; ++l)
        words[l] = ((bits >> l) & 1) != 0 ? 0xFFFFFFFFu : 0u;
    return V::loadMask (words);
}

// The six operators' settings and their chains that do not depend on the audio (phase and
// envelope), side by side in lanes 0..5 (lanes 6 and 7: level 0, held at sustain 0).
struct OperatorLanes
{
    alignas (32) float level[8] {};
    alignas (32) float sustain[8] {};
    alignas (32) float attackCoef[8] {};
    alignas (32) float decayCoef[8] {};
    alignas (32) float releaseCoef[8] {};
    alignas (32) float fixedHz[8] {};
    alignas (32) float ratio[8] {};
    alignas (32) float noteFreq[8] {};
    alignas (32) double sampleRate[8] { 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0 };
    alignas (32) uint32_t fixedMask[8] {};

    F envLevel;
    F stage[4];
    D phase[2];
    D increment[2];

    OperatorLanes() noexcept = default;
    OperatorLanes (const FMVoice& v, const FmJobPlan& plan) noexcept { load (v, plan); }

    void load (const FMVoice& v, const FmJobPlan& plan) noexcept
    {
        alignas (32) float envStart[8] {};
        alignas (32) uint32_t stageWords[4][8] {};
        alignas (32) double phaseStart[8] {};
        alignas (32) double incrementStart[8] {};
        stageWords[2][6] = stageWords[2][7] = 0xFFFFFFFFu; // the idle lanes held at sustain
        for (int j = 0; j < kOps; ++j)
        {
            const FmOperator& op = v.ops[j];
            level[j] = op.level;
            sustain[j] = op.env.sustain;
            attackCoef[j] = op.env.attackCoef;
            decayCoef[j] = op.env.decayCoef;
            releaseCoef[j] = op.env.releaseCoef;
            fixedHz[j] = op.fixedHz;
            ratio[j] = op.ratio;
            noteFreq[j] = op.noteFreq;
            sampleRate[j] = op.sampleRate;
            fixedMask[j] = op.fixed ? 0xFFFFFFFFu : 0u;
            envStart[j] = op.env.level;
            for (int s = 0; s < 4; ++s)
                stageWords[s][j] = op.env.state == s + 1 ? 0xFFFFFFFFu : 0u;
            phaseStart[j] = op.phase;
            incrementStart[j] = plan.increment[j];
        }
        envLevel = V::load (envStart);
        for (int s = 0; s < 4; ++s)
            stage[s] = V::loadMask (stageWords[s]);
        for (int h = 0; h < 2; ++h)
        {
            phase[h] = V::loadD (phaseStart + 4 * h);
            increment[h] = V::loadD (incrementStart + 4 * h);
        }
    }

    // Every lane's increment from its noteFreq, ratio or fixed frequency.
    void updateIncrements() noexcept
    {
        const F f = M::select (V::loadMask (fixedMask), V::load (fixedHz), V::mul (V::load (ratio), V::load (noteFreq)));
        M::phaseIncrements (f, sampleRate, increment);
    }

    // One step of a phase with the single wrap at 1.
    static D nextPhase (D phase, D increment) noexcept
    {
        const D next = V::addD (phase, increment);
        return V::subD (next, V::bitAndD (V::cmpGeD (next, V::set1D (1.0)), V::set1D (1.0)));
    }

    D nextPhase (int h) const noexcept { return nextPhase (phase[h], increment[h]); }

    typename M::EnvelopeSettings envelopeSettings() const noexcept
    {
        return { sustain, attackCoef, decayCoef, releaseCoef };
    }

    // Phases, pitches and envelopes back into the voice's operators.
    void storeBack (FMVoice& v) const noexcept
    {
        alignas (32) float envEnd[8];
        alignas (32) double phaseEnd[8];
        V::store (envEnd, envLevel);
        int stageBits[4];
        for (int s = 0; s < 4; ++s)
            stageBits[s] = V::moveMask (stage[s]);
        for (int h = 0; h < 2; ++h)
            V::storeD (phaseEnd + 4 * h, phase[h]);
        for (int j = 0; j < kOps; ++j)
        {
            FmOperator& op = v.ops[j];
            op.phase = phaseEnd[j];
            op.noteFreq = noteFreq[j];
            op.env.level = envEnd[j];
            int state = Envelope::Idle;
            for (int s = 3; s >= 0; --s)
                if ((stageBits[s] >> j) & 1)
                    state = s + 1;
            op.env.state = state;
        }
    }
};

template <int P>
struct VoiceLanes : OperatorLanes
{
    FMVoice& v;
    const FmJob& job;
    const FmJobPlan& plan;
    const int begin;
    const int n;

    // Each pass's outputs by pass & 7 and step, plus room for the lanes a shifted read passes.
    alignas (32) float rows[8][P][8] {};

    // Pitch flags and values by sample + kLag (zero outside the block), when any is set.
    bool pitchMoves = false;
    uint8_t changed[kFmVoiceChunk + 16] {};
    float frequency[kFmVoiceChunk + 16] {};

    F ring[8]; // outputs by (pass x P + step) & 7: lane j's history, shifted by (kLag - j) x P

    VoiceLanes (FMVoice& voice, const FmJob& j, const FmJobPlan& p, int first, int count) noexcept
        : OperatorLanes (voice, p), v (voice), job (j), plan (p), begin (first), n (count)
    {
        alignas (32) float ringStart[8][8] {};
        for (int k = 0; k < kOps; ++k)
            for (int q = 0; q < 8; ++q)
                ringStart[(q + (kLag - k) * P) & 7][k] = v.ops[k].history[(v.ops[k].writePos + q) & 7];
        for (int r = 0; r < 8; ++r)
            ring[r] = V::load (ringStart[r]);

        for (int i = 0; i < n; ++i)
            if (job.frequencyChanged[begin + i] != 0)
            {
                pitchMoves = true;
                changed[kLag + i] = 1;
                frequency[kLag + i] = job.frequency[begin + i];
            }
    }

    // New pitches for the lanes whose sample at pass t is flagged; every lane's increment anew.
    void applyPitch (int t) noexcept
    {
        bool any = false;
        for (int j = 0; j < kOps; ++j)
            if (changed[t + j] != 0)
            {
                noteFreq[j] = frequency[t + j];
                any = true;
            }
        if (any)
            updateIncrements();
    }

    template <int d>
    F modulation (F m, int t, int s, const F (&distanceMask)[kDistances], int usedDistances) const noexcept
    {
        if ((usedDistances >> d) & 1)
            m = V::add (m, V::bitAnd (fromHigherLanes<d> (V::load (rows[(t - d) & 7][s])), distanceMask[d]));
        return m;
    }

    // One pass; masked: only the lanes in active advance their state.
    template <bool masked>
    void pass (int t, F active, const D (&activeD)[2], F feedbackAmount, const F (&distanceMask)[kDistances],
               int usedDistances, F averageTwo, bool averageTwoEverywhere) noexcept
    {
        const F twoPi = V::set1 (kFmTwoPi);
        const F levels = V::load (level);
        const F quiet = V::cmpEq (levels, V::set1 (0.0f));
        const typename M::EnvelopeSettings settings = envelopeSettings();
        for (int s = 0; s < P; ++s)
        {
            const int r = (t * P + s) & 7;
            const F g1 = ring[(r - P) & 7];
            const F g2 = V::mul (V::add (g1, ring[(r - 2 * P) & 7]), V::set1 (0.5f));
            const F g = averageTwoEverywhere ? g2 : M::select (averageTwo, g2, g1);

            F m = V::set1 (0.0f);
            m = modulation<1> (m, t, s, distanceMask, usedDistances);
            m = modulation<2> (m, t, s, distanceMask, usedDistances);
            m = modulation<3> (m, t, s, distanceMask, usedDistances);
            m = modulation<4> (m, t, s, distanceMask, usedDistances);
            m = modulation<5> (m, t, s, distanceMask, usedDistances);

            const F shift = V::add (V::mul (V::mul (g, feedbackAmount), twoPi), V::mul (m, twoPi));
            const F arg = V::add (V::mul (shift, V::set1 (kFmInvTwoPi)), V::narrow (phase[0], phase[1]));
            const F sine = M::sin2Pi (arg);

            for (int h = 0; h < 2; ++h)
                phase[h] = masked ? selectD (activeD[h], nextPhase (h), phase[h]) : nextPhase (h);

            F e;
            if constexpr (masked)
            {
                F level = envLevel;
                F stages[4] = { stage[0], stage[1], stage[2], stage[3] };
                e = M::envelopeStep (level, stages, settings, 0xFF);
                envLevel = M::select (active, level, envLevel);
                for (int k = 0; k < 4; ++k)
                    stage[k] = M::select (active, stages[k], stage[k]);
            }
            else
            {
                e = M::envelopeStep (envLevel, stage, settings, 0xFF);
            }

            const F y = V::bitAndNot (quiet, V::mul (V::mul (sine, levels), e));
            ring[r] = masked ? M::select (active, y, ring[r]) : y;
            V::store (rows[t & 7][s], y);
        }
    }

    // Sample t - kLag, which operator 1 has just finished: its steps' scaled carrier sums down to
    // the base rate.
    void finishSample (int t) noexcept
    {
        float steps[P];
        for (int s = 0; s < P; ++s)
        {
            float sum = 0.0f;
            for (int k = kOps - 1; k >= 0; --k)
                if (plan.carrier[k])
                    sum += rows[(t - k) & 7][s][k];
            steps[s] = sum * plan.scale;
        }
        const float out = fmDecimate<P> (v, steps);
        job.out[begin + t - kLag] = out;
        v.lastOutput = out;
    }

    void run (const float (&feedback)[2][kFmVoiceChunk]) noexcept
    {
        F distanceMask[kDistances];
        int distanceBits[kDistances] {};
        for (int j = 0; j < kOps; ++j)
            for (int c = 0; c < plan.modulatorCount[j]; ++c)
                distanceBits[plan.modulators[j][c] - j] |= 1 << j;
        int usedDistances = 0;
        for (int d = 1; d < kDistances; ++d)
        {
            distanceMask[d] = loadMaskBits (distanceBits[d]);
            usedDistances |= distanceBits[d] != 0 ? 1 << d : 0;
        }

        int averageTwoBits = 0;
        alignas (32) float feedbackStart[8] {};
        for (int j = 0; j < kOps; ++j)
        {
            averageTwoBits |= v.ops[j].averageTwo ? 1 << j : 0;
            feedbackStart[j] = v.ops[j].feedbackAmount;
        }
        const F averageTwo = loadMaskBits (averageTwoBits);
        const bool averageTwoEverywhere = averageTwoBits == (1 << kOps) - 1;
        const F feedbackRest = V::load (feedbackStart);

        const D noLanesD[2] = { V::set1D (0.0), V::set1D (0.0) };
        for (int t = 0; t < n + kLag; ++t)
        {
            if (pitchMoves)
                applyPitch (t);
            // Operators 1 and 2 at their samples t - 5 and t - 4 (any value outside the block).
            const int i0 = t - kLag < 0 ? 0 : (t - kLag < n ? t - kLag : n - 1);
            const int i1 = t - kLag + 1 < 0 ? 0 : (t - kLag + 1 < n ? t - kLag + 1 : n - 1);
            const F feedbackAmount = _mm256_blend_ps (
                feedbackRest, _mm256_castps128_ps256 (_mm_setr_ps (feedback[0][i0], feedback[1][i1], 0.0f, 0.0f)), 0x3);

            if (t >= kLag && t < n)
            {
                pass<false> (t, V::set1 (0.0f), noLanesD, feedbackAmount, distanceMask, usedDistances, averageTwo,
                             averageTwoEverywhere);
            }
            else
            {
                alignas (32) uint32_t words[8] {};
                alignas (32) uint64_t wide[8] {};
                for (int j = 0; j < kOps; ++j)
                {
                    const int i = t - kLag + j;
                    const bool on = i >= 0 && i < n;
                    words[j] = on ? 0xFFFFFFFFu : 0u;
                    wide[j] = on ? ~uint64_t { 0 } : 0u;
                }
                const D activeD[2] = { _mm256_castsi256_pd (_mm256_load_si256 (reinterpret_cast<const __m256i*> (wide))),
                                       _mm256_castsi256_pd (_mm256_load_si256 (reinterpret_cast<const __m256i*> (wide + 4))) };
                pass<true> (t, V::loadMask (words), activeD, feedbackAmount, distanceMask, usedDistances, averageTwo,
                            averageTwoEverywhere);
            }
            if (t >= kLag)
                finishSample (t);
        }
        storeBack();
    }

    void storeBack() noexcept
    {
        OperatorLanes::storeBack (v);
        alignas (32) float ringEnd[8][8];
        for (int r = 0; r < 8; ++r)
            V::store (ringEnd[r], ring[r]);
        for (int j = 0; j < kOps; ++j)
        {
            FmOperator& op = v.ops[j];
            for (int q = 0; q < 8; ++q)
                op.history[(op.writePos + q) & 7] = ringEnd[(q + (kLag - j) * P) & 7][j];
            op.writePos = (op.writePos + P * n) & 7;
            v.lastOut[j] = rows[(n - 1 + kLag - j) & 7][P - 1][j];
        }
    }
};

// The envelope rules of lanes that keep their stage. While no lane changes its stage, each lane's
// level follows its own stage's rule alone (attack, decay, release: level + (target - level) x
// coefficient, as Envelope::next computes it; sustain: the sustain level; idle: 0): a chain of
// three operations per step, where the four rules and their transitions take three times as
// long, and none at all while every lane holds.
//
// Where every level lies in 0..2, every coefficient in 0..1 and every sustain level in 0..1, each
// rule only moves a level towards its target, never past it by more than a rounding, so a
// transition test that passes at one step passes at every later step of the same rule: the
// attack's level >= 1 stays so, the decay's distance to the sustain level only shrinks (and a
// level that stopped moving stays put), the release's level < 1e-5 stays so. Then testing the
// last of a sample's steps finds every transition that any of them would take, and the levels
// stay within those bounds.
struct HeldStages
{
    F attack, decay, release, moving, held, target, coefficient, sustainLevel;
    bool anyMoving = false;
    bool lastStepTells = false;

    void set (const F (&stage)[4], F level, const OperatorLanes& lanes) noexcept
    {
        attack = stage[0];
        decay = stage[1];
        release = stage[3];
        sustainLevel = V::load (lanes.sustain);
        target = M::select (attack, V::set1 (1.2f), V::bitAnd (decay, sustainLevel));
        coefficient = V::bitOr (V::bitOr (V::bitAnd (attack, V::load (lanes.attackCoef)), V::bitAnd (decay, V::load (lanes.decayCoef))),
                                V::bitAnd (release, V::load (lanes.releaseCoef)));
        moving = V::bitOr (V::bitOr (attack, decay), release);
        anyMoving = V::moveMask (moving) != 0;
        held = V::bitAnd (stage[2], sustainLevel); // sustain lanes hold it, idle lanes hold 0
        auto within = [] (F x, float low, float high) {
            return V::bitAnd (V::cmpGe (x, V::set1 (low)), V::cmpGe (V::set1 (high), x));
        };
        const F bounded = V::bitAnd (V::bitAnd (within (level, 0.0f, 2.0f), within (sustainLevel, 0.0f, 1.0f)),
                                     within (coefficient, 0.0f, 1.0f));
        lastStepTells = V::moveMask (bounded) == 0xFF;
    }

    // Whether some lane's rule takes its transition at the step from now to next.
    F transitions (F now, F next) const noexcept
    {
        const F attackDone = V::bitAnd (attack, V::cmpGe (next, V::set1 (1.0f)));
        const F decayDone = V::bitAnd (decay, V::bitOr (V::cmpLt (M::absValue (V::sub (next, sustainLevel)), V::set1 (0.0001f)),
                                                        V::cmpEq (next, now)));
        const F releaseDone = V::bitAnd (release, V::cmpLt (next, V::set1 (0.00001f)));
        return V::bitOr (V::bitOr (attackDone, decayDone), releaseDone);
    }

    // count steps of every lane into values. Returns false, with level untouched, where some lane
    // would change its stage during them (its rule's transition test passes).
    template <int count>
    bool steps (F& level, F (&values)[count]) const noexcept
    {
        if (! anyMoving)
        {
            for (int s = 0; s < count; ++s)
                values[s] = held;
            level = held;
            return true;
        }
        F now = level;
        F changes = V::set1 (0.0f);
        for (int s = 0; s < count; ++s)
        {
            const F next = V::add (now, V::mul (V::sub (target, now), coefficient));
            if (! lastStepTells || s == count - 1)
                changes = V::bitOr (changes, transitions (now, next));
            // held is zero in the moving lanes.
            now = V::bitOr (V::bitAnd (moving, next), held);
            values[s] = now;
        }
        if (V::moveMask (changes) != 0)
            return false;
        level = now;
        return true;
    }
};

// Steps s of the eight operator lanes in rows[s], regrouped by operator: lanes 0..3 of out[q]
// hold the four steps of operator q + 1, lanes 4..7 those of operator q + 5 (or an idle lane).
void byOperator (const F (&rows)[4], F (&out)[4]) noexcept
{
    const F low01 = _mm256_unpacklo_ps (rows[0], rows[1]);
    const F high01 = _mm256_unpackhi_ps (rows[0], rows[1]);
    const F low23 = _mm256_unpacklo_ps (rows[2], rows[3]);
    const F high23 = _mm256_unpackhi_ps (rows[2], rows[3]);
    out[0] = _mm256_shuffle_ps (low01, low23, 0x44);
    out[1] = _mm256_shuffle_ps (low01, low23, 0xEE);
    out[2] = _mm256_shuffle_ps (high01, high23, 0x44);
    out[3] = _mm256_shuffle_ps (high01, high23, 0xEE);
}

// A voice's phases and envelopes at 4x: the four operator steps of each sample, side by side by
// operator as OperatorLanes holds them, handed out regrouped by operator (byOperator). A local
// of the render loop, so that its running state stays in registers; storeBack hands it back.
struct StepChains
{
    OperatorLanes& lanes;
    const FmJob& job;
    const int begin;
    const typename M::EnvelopeSettings settings;
    D phaseNow[2];
    D step[2];
    F envelope;
    F stages[4];
    HeldStages rules;

    StepChains (OperatorLanes& l, const FmJob& j, int first) noexcept
        : lanes (l), job (j), begin (first), settings (l.envelopeSettings()), phaseNow { l.phase[0], l.phase[1] },
          step { l.increment[0], l.increment[1] }, envelope (l.envLevel),
          stages { l.stage[0], l.stage[1], l.stage[2], l.stage[3] }
    {
        rules.set (stages, envelope, lanes);
    }

    // Sample i of the block: its new pitch if flagged, then its phases and envelope values.
    // Inlined into the render loop, so that the state stays in registers there.
    __attribute__ ((always_inline)) void sample (int i, F (&phaseAll)[4], F (&envelopeAll)[4]) noexcept
    {
        if (job.frequencyChanged[begin + i] != 0)
        {
            for (int k = 0; k < kOps; ++k)
                lanes.noteFreq[k] = job.frequency[begin + i];
            lanes.updateIncrements();
            step[0] = lanes.increment[0];
            step[1] = lanes.increment[1];
        }
        F phases[4], envelopes[4];
        for (int s = 0; s < 4; ++s)
        {
            phases[s] = V::narrow (phaseNow[0], phaseNow[1]);
            for (int h = 0; h < 2; ++h)
                phaseNow[h] = OperatorLanes::nextPhase (phaseNow[h], step[h]);
        }
        // Where some lane changes its stage, the sample's steps are taken by all the rules.
        if (! rules.steps (envelope, envelopes))
        {
            for (int s = 0; s < 4; ++s)
                envelopes[s] = M::envelopeStep (envelope, stages, settings, 0xFF);
            rules.set (stages, envelope, lanes);
        }
        byOperator (phases, phaseAll);
        byOperator (envelopes, envelopeAll);
    }

    void storeBack() noexcept
    {
        lanes.phase[0] = phaseNow[0];
        lanes.phase[1] = phaseNow[1];
        lanes.envLevel = envelope;
        for (int k = 0; k < 4; ++k)
            lanes.stage[k] = stages[k];
    }
};

// One voice at 4x whose heard operators modulate no other heard operator (their modulators, if
// any, are at level 0), as the three-pairs routings with silent modulators have it. The four
// steps of one output sample do not depend on each other (the feedback taps reach back one and
// two whole samples), and no heard operator waits for another, so each heard operator takes
// four lanes for the four steps of a sample, two operators to a register: operators j and
// j + 4 share register j, and a sample takes one sine per register that holds a heard operator
// instead of one per step. The phases and envelopes stay side by side by operator, where one
// register steps all six, and are regrouped by operator each sample. Per operator and step the
// arithmetic is that of renderFmSample, and the carriers of a step are summed from operator 6
// down to 1.
struct VoiceSteps : OperatorLanes
{
    static constexpr int kRegisters = 4;

    FMVoice& v;
    const FmJob& job;
    const FmJobPlan& plan;
    const int begin;
    const int n;

    F levels[kRegisters];         // each operator's level in its four lanes
    F quiet[kRegisters];          // the lanes of operators at level 0 (and the idle lanes)
    F averageTwo[kRegisters];     // the lanes of operators that average their two taps
    F feedbackRest[kRegisters];   // the feedback amounts that stay put (all but operators 1, 2)
    F last[kRegisters];           // the outputs of the previous sample's steps: the first taps
    F beforeLast[kRegisters];     // and of the sample before: the second taps
    int heardCount = 0;               // how many registers hold a heard operator
    int heardRegister[kRegisters] {}; // which, in order
    // Per heard register, in order: all-ones where its low (operator q + 1) or high (operator
    // q + 5) half holds a heard carrier.
    __m128 carrierLow[kRegisters], carrierHigh[kRegisters];

    VoiceSteps (FMVoice& voice, const FmJob& j, const FmJobPlan& p, int first, int count) noexcept
        : OperatorLanes (voice, p), v (voice), job (j), plan (p), begin (first), n (count)
    {
        for (int q = 0; q < kRegisters; ++q)
        {
            alignas (32) float levelWords[8] {}, amountWords[8] {}, lastWords[8] {}, beforeWords[8] {};
            alignas (32) uint32_t averageWords[8] {};
            bool heard = false;
            for (int half = 0; half < 2; ++half)
            {
                const int k = q + 4 * half;
                if (k >= kOps)
                    continue;
                const FmOperator& op = v.ops[k];
                heard = heard || ! plan.silent[k];
                for (int s = 0; s < 4; ++s)
                {
                    levelWords[4 * half + s] = op.level;
                    amountWords[4 * half + s] = op.feedbackAmount;
                    averageWords[4 * half + s] = op.averageTwo ? 0xFFFFFFFFu : 0u;
                    beforeWords[4 * half + s] = op.history[(op.writePos + s) & 7];
                    lastWords[4 * half + s] = op.history[(op.writePos + 4 + s) & 7];
                }
            }
            levels[q] = V::load (levelWords);
            quiet[q] = V::cmpEq (levels[q], V::set1 (0.0f));
            averageTwo[q] = V::loadMask (averageWords);
            feedbackRest[q] = V::load (amountWords);
            last[q] = V::load (lastWords);
            beforeLast[q] = V::load (beforeWords);
            if (heard)
                heardRegister[heardCount++] = q;
        }
        for (int h = 0; h < heardCount; ++h)
        {
            const int q = heardRegister[h];
            const bool high = q + 4 < kOps && plan.carrier[q + 4];
            carrierLow[h] = _mm_castsi128_ps (_mm_set1_epi32 (plan.carrier[q] ? -1 : 0));
            carrierHigh[h] = _mm_castsi128_ps (_mm_set1_epi32 (high ? -1 : 0));
        }
    }

    // The voice's decimator fields, copied so that the block loop keeps them in registers.
    struct Decimators
    {
        HalfbandDecimator secondStage;
        float firstStageA, firstStageB, firstStageDelay;
    };

    // The loop works on local copies of the running state: a member would be stored and loaded
    // again around every output store (a float store may alias a vector member), which puts a
    // store-to-load delay on each step of the serial chains. It is also pipelined over three
    // samples: while sample i's sines run, the phases and envelopes of sample i + 1 are stepped
    // and sample i - 1 is decimated. The three chains (phase, feedback, decimator state) do not
    // depend on each other within a sample, and the processor overlaps them only when they lie
    // close together in the instruction stream.
    // The loop keeps only the taps of the registers that hold a heard operator (H of them):
    // every register carried from sample to sample takes one of the sixteen vector registers.
    template <int H>
    void runHeard (const float (&feedback)[2][kFmVoiceChunk]) noexcept
    {
        const F zero = V::set1 (0.0f);
        const F twoPi = V::set1 (kFmTwoPi);
        F lastNow[H + 1], beforeNow[H + 1];
        for (int h = 0; h < H; ++h)
        {
            lastNow[h] = last[heardRegister[h]];
            beforeNow[h] = beforeLast[heardRegister[h]];
        }
        Decimators d { v.secondStage, v.firstStageA, v.firstStageB, v.firstStageDelay };
        float* const outputs = job.out + begin;

        StepChains chains (*this, job, begin);
        // The phases and envelope values of a sample, by heard register.
        auto chainSample = [&] (int i, F (&phaseOf)[H + 1], F (&envelopeOf)[H + 1]) noexcept {
            F phaseAll[kRegisters], envelopeAll[kRegisters];
            chains.sample (i, phaseAll, envelopeAll);
            for (int h = 0; h < H; ++h)
            {
                phaseOf[h] = phaseAll[heardRegister[h]];
                envelopeOf[h] = envelopeAll[heardRegister[h]];
            }
        };
        // The scaled carrier sums of a sample's steps and their decimation.
        __m128 sums = _mm_setzero_ps();
        float out = v.lastOutput;
        auto decimate = [&] (int i) noexcept {
            alignas (16) float steps[4];
            _mm_store_ps (steps, sums);
            out = fmDecimate<4> (d, steps);
            outputs[i] = out;
        };

        F phaseOf[H + 1], envelopeOf[H + 1], phaseNext[H + 1], envelopeNext[H + 1];
        chainSample (0, phaseNext, envelopeNext);
        for (int i = 0; i < n; ++i)
        {
            for (int h = 0; h < H; ++h)
            {
                phaseOf[h] = phaseNext[h];
                envelopeOf[h] = envelopeNext[h];
            }
            if (i + 1 < n)
                chainSample (i + 1, phaseNext, envelopeNext);

            // Operators 1 and 2 follow the sample's feedback amounts.
            const F amounts[2] = { _mm256_blend_ps (feedbackRest[0], V::set1 (feedback[0][i]), 0x0F),
                                   _mm256_blend_ps (feedbackRest[1], V::set1 (feedback[1][i]), 0x0F) };
            for (int h = 0; h < H; ++h)
            {
                const int q = heardRegister[h];
                const F g1 = lastNow[h];
                const F g2 = V::mul (V::add (g1, beforeNow[h]), V::set1 (0.5f));
                const F g = M::select (averageTwo[q], g2, g1);
                const F amount = q < 2 ? amounts[q] : feedbackRest[q];
                // No heard modulator: the modulation sum is +0.
                const F shift = V::add (V::mul (V::mul (g, amount), twoPi), V::mul (zero, twoPi));
                const F arg = V::add (V::mul (shift, V::set1 (kFmInvTwoPi)), phaseOf[h]);
                beforeNow[h] = lastNow[h];
                lastNow[h] = V::bitAndNot (quiet[q], V::mul (V::mul (M::sin2Pi (arg), levels[q]), envelopeOf[h]));
            }

            // The carriers of each step, from operator 6 down to 1, scaled: the high halves of
            // the heard registers from the last, then their low halves. The sum starts at +0, so
            // it never holds -0, and adding the +0 of a masked-off half leaves it unchanged.
            __m128 sum = _mm_setzero_ps();
            for (int h = H - 1; h >= 0; --h)
                sum = _mm_add_ps (sum, _mm_and_ps (_mm256_extractf128_ps (lastNow[h], 1), carrierHigh[h]));
            for (int h = H - 1; h >= 0; --h)
                sum = _mm_add_ps (sum, _mm_and_ps (_mm256_castps256_ps128 (lastNow[h]), carrierLow[h]));
            if (i > 0)
                decimate (i - 1);
            sums = _mm_mul_ps (sum, _mm_set1_ps (plan.scale));
        }
        decimate (n - 1);

        chains.storeBack();
        // The registers without a heard operator put out +0 at every step.
        for (int q = 0; q < kRegisters; ++q)
        {
            beforeLast[q] = n == 1 ? last[q] : zero;
            last[q] = zero;
        }
        for (int h = 0; h < H; ++h)
        {
            last[heardRegister[h]] = lastNow[h];
            beforeLast[heardRegister[h]] = beforeNow[h];
        }
        v.secondStage = d.secondStage;
        v.firstStageA = d.firstStageA;
        v.firstStageB = d.firstStageB;
        v.firstStageDelay = d.firstStageDelay;
        v.lastOutput = out;
        storeBack();
    }

    void run (const float (&feedback)[2][kFmVoiceChunk]) noexcept
    {
        switch (heardCount)
        {
            case 0: runHeard<0> (feedback); break;
            case 1: runHeard<1> (feedback); break;
            case 2: runHeard<2> (feedback); break;
            case 3: runHeard<3> (feedback); break;
            default: runHeard<4> (feedback); break;
        }
    }

    void storeBack() noexcept
    {
        OperatorLanes::storeBack (v);
        alignas (32) float lastEnd[kRegisters][8], beforeEnd[kRegisters][8];
        for (int q = 0; q < kRegisters; ++q)
        {
            V::store (lastEnd[q], last[q]);
            V::store (beforeEnd[q], beforeLast[q]);
        }
        for (int k = 0; k < kOps; ++k)
        {
            FmOperator& op = v.ops[k];
            const float* lastSteps = lastEnd[k & 3] + 4 * (k >> 2);
            const float* beforeSteps = beforeEnd[k & 3] + 4 * (k >> 2);
            op.writePos = (op.writePos + 4 * n) & 7;
            for (int s = 0; s < 4; ++s)
            {
                op.history[(op.writePos + s) & 7] = beforeSteps[s];
                op.history[(op.writePos + 4 + s) & 7] = lastSteps[s];
            }
            v.lastOut[k] = lastSteps[3];
        }
    }
};

// Two or three voices at 4x rendered in one loop, each of the kind VoiceSteps takes (no heard
// operator modulated by a heard one) and with at most three heard operators. Each heard
// operator's four steps of a sample take one half of a register, and the voices' halves are
// packed densely, three to a voice in each voice's order of descending operator (a voice with
// fewer heard operators leaves its last halves idle, at level 0): two voices take three
// registers and three voices five, where each alone takes two. A voice alone waits each sample
// for its feedback to pass through its sine; here the voices' chains are independent and
// overlap. Their decimators run side by side, one voice to a lane. Per operator and step the
// arithmetic is that of renderFmSample, and each voice's carriers of a step are summed from
// operator 6 down to 1, so every voice gets the samples it gets alone.
template <int N>
struct GroupSteps
{
    static constexpr int kRegs = (3 * N + 1) / 2;
    static constexpr int kHalves = 2 * kRegs; // the last one idle where 3N is odd

    const FmJob* const* jobs;
    const FmJobPlan* plans;
    const float (*feedback)[2][kFmVoiceChunk];
    const int n;
    OperatorLanes lanes[N];

    int halfOp[kHalves];      // the operator of each half, -1 where idle
    int source[kHalves];      // where its phases and envelopes lie in a sample's by-operator floats
    const float* amountOf[kHalves]; // its feedback amount by sample (operators 1 and 2) or fixed
    int amountStride[kHalves];
    float amountFixed[kHalves];
    __m128 carrier[kHalves];  // all-ones where a heard carrier
    __m128 scale[N];
    F levels[kRegs], quiet[kRegs], averageTwo[kRegs], last[kRegs], beforeLast[kRegs];
    float lastStart[N][kOps][4]; // each operator's outputs of the sample before the block

    GroupSteps (const FmJob* const* j, const FmJobPlan* p, const float (*f)[2][kFmVoiceChunk], int count) noexcept
        : jobs (j), plans (p), feedback (f), n (count)
    {
        for (int t = 0; t < kHalves; ++t)
            halfOp[t] = -1;
        for (int v = 0; v < N; ++v)
        {
            const FMVoice& voice = *jobs[v]->voice;
            lanes[v].load (voice, plans[v]);
            scale[v] = _mm_set1_ps (plans[v].scale);
            int slot = 3 * v;
            for (int k = kOps - 1; k >= 0; --k)
                if (! plans[v].silent[k])
                    halfOp[slot++] = k;
            for (int k = 0; k < kOps; ++k)
                for (int s = 0; s < 4; ++s)
                    lastStart[v][k][s] = voice.ops[k].history[(voice.ops[k].writePos + 4 + s) & 7];
        }
        alignas (32) float levelWords[kHalves][4] {}, lastWords[kHalves][4] {}, beforeWords[kHalves][4] {};
        alignas (32) uint32_t averageWords[kHalves][4] {};
        for (int t = 0; t < kHalves; ++t)
        {
            const int v = t / 3, k = halfOp[t];
            source[t] = 0;
            amountFixed[t] = 0.0f;
            amountOf[t] = &amountFixed[t];
            amountStride[t] = 0;
            carrier[t] = _mm_setzero_ps();
            if (k < 0)
                continue;
            const FmOperator& op = jobs[v]->voice->ops[k];
            source[t] = (v * 4 + (k & 3)) * 8 + 4 * (k >> 2);
            amountFixed[t] = op.feedbackAmount;
            if (k < 2)
            {
                amountOf[t] = feedback[v][k];
                amountStride[t] = 1;
            }
            carrier[t] = _mm_castsi128_ps (_mm_set1_epi32 (plans[v].carrier[k] ? -1 : 0));
            for (int s = 0; s < 4; ++s)
            {
                levelWords[t][s] = op.level;
                averageWords[t][s] = op.averageTwo ? 0xFFFFFFFFu : 0u;
                beforeWords[t][s] = op.history[(op.writePos + s) & 7];
                lastWords[t][s] = op.history[(op.writePos + 4 + s) & 7];
            }
        }
        for (int r = 0; r < kRegs; ++r)
        {
            levels[r] = V::load (levelWords[2 * r]);
            quiet[r] = V::cmpEq (levels[r], V::set1 (0.0f));
            averageTwo[r] = V::loadMask (averageWords[2 * r]);
            last[r] = V::load (lastWords[2 * r]);
            beforeLast[r] = V::load (beforeWords[2 * r]);
        }
    }

    // The two halves of a register from a sample's by-operator floats.
    static F halves (const float* by, int low, int high) noexcept
    {
        return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_load_ps (by + low)), _mm_load_ps (by + high), 1);
    }

    template <size_t... I>
    void run (std::index_sequence<I...>) noexcept
    {
        StepChains chains[N] = { StepChains (lanes[I], *jobs[I], 0)... };
        const F zero = V::set1 (0.0f);
        const F twoPi = V::set1 (kFmTwoPi);
        F lastNow[kRegs], beforeNow[kRegs];
        for (int r = 0; r < kRegs; ++r)
        {
            lastNow[r] = last[r];
            beforeNow[r] = beforeLast[r];
        }
        // The decimators' states, one voice to a lane.
        alignas (32) float firstWords[3][8] {}, secondWords[5][8] {};
        for (int v = 0; v < N; ++v)
        {
            const FMVoice& voice = *jobs[v]->voice;
            firstWords[0][v] = voice.firstStageA;
            firstWords[1][v] = voice.firstStageB;
            firstWords[2][v] = voice.firstStageDelay;
            secondWords[0][v] = voice.secondStage.stateA1;
            secondWords[1][v] = voice.secondStage.stateA2;
            secondWords[2][v] = voice.secondStage.stateB1;
            secondWords[3][v] = voice.secondStage.stateB2;
            secondWords[4][v] = voice.secondStage.delayedB;
        }
        F first[3], second[5];
        for (int k = 0; k < 3; ++k)
            first[k] = V::load (firstWords[k]);
        for (int k = 0; k < 5; ++k)
            second[k] = V::load (secondWords[k]);

        // Each sample's phases (0) and envelopes (1) by voice and operator register, for two
        // samples in turn: the next sample's chains run while this one's sines do.
        alignas (32) float by[2][2][N * 4 * 8];
        auto chainSample = [&] (int i) noexcept __attribute__ ((always_inline)) {
            for (int v = 0; v < N; ++v)
            {
                F phaseAll[VoiceSteps::kRegisters], envelopeAll[VoiceSteps::kRegisters];
                chains[v].sample (i, phaseAll, envelopeAll);
                for (int q = 0; q < VoiceSteps::kRegisters; ++q)
                {
                    V::store (by[i & 1][0] + (v * 4 + q) * 8, phaseAll[q]);
                    V::store (by[i & 1][1] + (v * 4 + q) * 8, envelopeAll[q]);
                }
            }
        };
        // The scaled carrier sums of a sample, by step with one voice to a lane, and their
        // decimation.
        __m128 steps[4] = { _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps() };
        alignas (32) float out[8] {};
        auto decimate = [&] (int i) noexcept {
            F s[4];
            for (int k = 0; k < 4; ++k)
                s[k] = _mm256_zextps128_ps256 (steps[k]);
            const F y0 = M::firstStageStep (s[0], s[1], first);
            const F y1 = M::firstStageStep (s[2], s[3], first);
            V::store (out, M::secondStageStep (y0, y1, second));
            for (int v = 0; v < N; ++v)
                jobs[v]->out[i] = out[v];
        };

        chainSample (0);
        for (int i = 0; i < n; ++i)
        {
            if (i + 1 < n)
                chainSample (i + 1);
            const float* phases = by[i & 1][0];
            const float* envelopes = by[i & 1][1];
            for (int r = 0; r < kRegs; ++r)
            {
                const int low = 2 * r, high = 2 * r + 1;
                const F g1 = lastNow[r];
                const F g2 = V::mul (V::add (g1, beforeNow[r]), V::set1 (0.5f));
                const F g = M::select (averageTwo[r], g2, g1);
                const F amount = _mm256_insertf128_ps (
                    _mm256_castps128_ps256 (_mm_broadcast_ss (amountOf[low] + i * amountStride[low])),
                    _mm_broadcast_ss (amountOf[high] + i * amountStride[high]), 1);
                // No heard modulator: the modulation sum is +0.
                const F shift = V::add (V::mul (V::mul (g, amount), twoPi), V::mul (zero, twoPi));
                const F arg = V::add (V::mul (shift, V::set1 (kFmInvTwoPi)), halves (phases, source[low], source[high]));
                beforeNow[r] = lastNow[r];
                lastNow[r] = V::bitAndNot (quiet[r], V::mul (V::mul (M::sin2Pi (arg), levels[r]),
                                                             halves (envelopes, source[low], source[high])));
            }
            if (i > 0)
                decimate (i - 1);

            // Each voice's carriers, from its highest operator down (a masked-off half adds +0,
            // which leaves a sum that starts at +0 unchanged), scaled; then by step.
            __m128 sums[4] = { _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps() };
            for (int v = 0; v < N; ++v)
            {
                __m128 sum = _mm_setzero_ps();
                for (int t = 3 * v; t < 3 * v + 3; ++t)
                {
                    const __m128 half = (t & 1) != 0 ? _mm256_extractf128_ps (lastNow[t / 2], 1)
                                                     : _mm256_castps256_ps128 (lastNow[t / 2]);
                    sum = _mm_add_ps (sum, _mm_and_ps (half, carrier[t]));
                }
                sums[v] = _mm_mul_ps (sum, scale[v]);
            }
            _MM_TRANSPOSE4_PS (sums[0], sums[1], sums[2], sums[3]);
            for (int k = 0; k < 4; ++k)
                steps[k] = sums[k];
        }
        decimate (n - 1);

        for (int v = 0; v < N; ++v)
            chains[v].storeBack();
        for (int r = 0; r < kRegs; ++r)
        {
            last[r] = lastNow[r];
            beforeLast[r] = beforeNow[r];
        }
        for (int k = 0; k < 3; ++k)
            V::store (firstWords[k], first[k]);
        for (int k = 0; k < 5; ++k)
            V::store (secondWords[k], second[k]);
        for (int v = 0; v < N; ++v)
        {
            FMVoice& voice = *jobs[v]->voice;
            voice.firstStageA = firstWords[0][v];
            voice.firstStageB = firstWords[1][v];
            voice.firstStageDelay = firstWords[2][v];
            voice.secondStage.stateA1 = secondWords[0][v];
            voice.secondStage.stateA2 = secondWords[1][v];
            voice.secondStage.stateB1 = secondWords[2][v];
            voice.secondStage.stateB2 = secondWords[3][v];
            voice.secondStage.delayedB = secondWords[4][v];
            voice.lastOutput = out[v];
        }
        storeBack();
    }

    // Phases, envelopes and histories back into the voices. An operator at level 0 put out +0 at
    // every step.
    void storeBack() noexcept
    {
        alignas (32) float lastEnd[kHalves][4], beforeEnd[kHalves][4];
        for (int r = 0; r < kRegs; ++r)
        {
            V::store (lastEnd[2 * r], last[r]);
            V::store (beforeEnd[2 * r], beforeLast[r]);
        }
        for (int v = 0; v < N; ++v)
        {
            FMVoice& voice = *jobs[v]->voice;
            lanes[v].storeBack (voice);
            for (int k = 0; k < kOps; ++k)
            {
                const float zeros[4] {};
                const float* lastSteps = zeros;
                const float* beforeSteps = n == 1 ? lastStart[v][k] : zeros;
                for (int t = 3 * v; t < 3 * v + 3; ++t)
                    if (halfOp[t] == k)
                    {
                        lastSteps = lastEnd[t];
                        beforeSteps = beforeEnd[t];
                    }
                FmOperator& op = voice.ops[k];
                op.writePos = (op.writePos + 4 * n) & 7;
                for (int s = 0; s < 4; ++s)
                {
                    op.history[(op.writePos + s) & 7] = beforeSteps[s];
                    op.history[(op.writePos + 4 + s) & 7] = lastSteps[s];
                }
                voice.lastOut[k] = lastSteps[3];
            }
        }
    }
};

template <int P>
void renderAt (FMVoice& v, const FmJob& job, int begin, int count, const FmJobPlan& plan,
               const float (&feedback)[2][kFmVoiceChunk]) noexcept
{
    VoiceLanes<P> lanes (v, job, plan, begin, count);
    lanes.run (feedback);
}
} // namespace

void renderFmVoiceGroup8 (const FmJob* const* jobs, int size, const FmJobPlan* plans,
                          const float (*feedback)[2][kFmVoiceChunk]) noexcept
{
    if (size == 3)
    {
        GroupSteps<3> group (jobs, plans, feedback, jobs[0]->count);
        group.run (std::make_index_sequence<3>());
    }
    else
    {
        GroupSteps<2> group (jobs, plans, feedback, jobs[0]->count);
        group.run (std::make_index_sequence<2>());
    }
}

void renderFmVoiceLanes8 (FMVoice& v, const FmJob& job, int begin, int count, const FmJobPlan& plan,
                          const float (&feedback)[2][kFmVoiceChunk]) noexcept
{
    if (v.oversampling == 4 && plan.heardIndependent)
    {
        VoiceSteps steps (v, job, plan, begin, count);
        steps.run (feedback);
    }
    else if (v.oversampling == 4)
        renderAt<4> (v, job, begin, count, plan, feedback);
    else if (v.oversampling == 2)
        renderAt<2> (v, job, begin, count, plan, feedback);
    else
        renderAt<1> (v, job, begin, count, plan, feedback);
}
