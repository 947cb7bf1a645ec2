#pragma once

// The pieces shared by the AVX single-voice renderers (FmVoiceLanesAvx.cpp for one voice,
// FmVoiceGroupAvx.cpp for two or three together): a voice's six operators side by side in the
// lanes of one register, their envelope rules, and their phase and envelope chains at 4x.
// Include from *Avx.cpp files alone: everything here has internal linkage, so each of those
// files keeps its own AVX copy and no other code can pick one up.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/AvxLanes.h"
#include "engine/fm/FMVoice.h"
#include "engine/fm/FmJobPlan.h"
#include "engine/fm/FmLaneKernel.h"

namespace
{
using V = AvxLanes;
using M = fmlanes::Math<V>;
using F = V::Reg;
using D = V::RegD;

constexpr int kOps = kFmOperatorCount;

// The registers of a voice's operators regrouped by operator (byOperator): operators q + 1 and
// q + 5 share register q.
constexpr int kStepRegisters = 4;

// After n output samples at 4x: the operator's history takes, from its advanced write position,
// the four steps of the sample before the last and the last sample's four steps, and its latest
// output (lastOut) is the last step.
inline void keepLastTwoSamples (FmOperator& op, float& lastOut, int n, const float* beforeSteps,
                                const float* lastSteps) noexcept
{
    op.writePos = (op.writePos + 4 * n) & 7;
    if ((op.writePos & 3) == 0) // the two samples' steps fill the two halves of the ring
    {
        _mm_storeu_ps (op.history + op.writePos, _mm_loadu_ps (beforeSteps));
        _mm_storeu_ps (op.history + (op.writePos ^ 4), _mm_loadu_ps (lastSteps));
    }
    else
        for (int s = 0; s < 4; ++s)
        {
            op.history[(op.writePos + s) & 7] = beforeSteps[s];
            op.history[(op.writePos + 4 + s) & 7] = lastSteps[s];
        }
    lastOut = lastSteps[3];
}

inline F loadMaskBits (int bits) noexcept
{
    alignas (32) uint32_t words[8];
    for (int l = 0; l < 8; ++l)
        words[l] = ((bits >> l) & 1) != 0 ? 0xFFFFFFFFu : 0u;
    return V::loadMask (words);
}

// The six operators' settings and their chains that do not depend on the audio (phase and
// envelope), side by side in lanes 0..5 (lanes 6 and 7: level 0, held at sustain 0, rate 1).
// load sets every lane: the arrays are left unset until then, so that a renderer's lanes are
// not cleared once for nothing before each call.
struct OperatorLanes
{
    alignas (32) float level[8];
    alignas (32) float sustain[8];
    alignas (32) float attackCoef[8];
    alignas (32) float decayCoef[8];
    alignas (32) float releaseCoef[8];
    alignas (32) float fixedHz[8];
    alignas (32) float ratio[8];
    alignas (32) float noteFreq[8];
    alignas (32) double sampleRate[8];
    alignas (32) uint32_t fixedMask[8];

    F envLevel;
    F stage[4];
    D phase[2];
    D increment[2];

    OperatorLanes() noexcept = default;
    OperatorLanes (const FMVoice& v, const FmJobPlan& plan) noexcept { load (v, plan); }

    void load (const FMVoice& v, const FmJobPlan& plan) noexcept
    {
        loadSettings (v);
        const double* from = plan.increment;
        increment[0] = _mm256_setr_pd (from[0], from[1], from[2], from[3]);
        increment[1] = _mm256_setr_pd (from[4], from[5], 0.0, 0.0);
    }

    // Everything but the increments (see updateIncrements). Each register is built from the six
    // operators' fields in registers (the idle lanes 6 and 7: held at sustain, level and phase 0,
    // rate 1) and the arrays are written whole, so that the vector loads that read them later
    // take the stored vectors as they are instead of waiting for single words to be merged.
    void loadSettings (const FMVoice& v) noexcept
    {
        static_assert (kOps == 6);
        const FmOperator* o = v.ops;
        const auto lanesOf = [o] (auto field, float idle) {
            return _mm256_setr_ps (field (o[0]), field (o[1]), field (o[2]), field (o[3]), field (o[4]), field (o[5]), idle,
                                   idle);
        };
        V::store (level, lanesOf ([] (const FmOperator& op) { return op.level; }, 0.0f));
        V::store (sustain, lanesOf ([] (const FmOperator& op) { return op.env.sustain; }, 0.0f));
        V::store (attackCoef, lanesOf ([] (const FmOperator& op) { return op.env.attackCoef; }, 0.0f));
        V::store (decayCoef, lanesOf ([] (const FmOperator& op) { return op.env.decayCoef; }, 0.0f));
        V::store (releaseCoef, lanesOf ([] (const FmOperator& op) { return op.env.releaseCoef; }, 0.0f));
        V::store (fixedHz, lanesOf ([] (const FmOperator& op) { return op.fixedHz; }, 0.0f));
        V::store (ratio, lanesOf ([] (const FmOperator& op) { return op.ratio; }, 0.0f));
        V::store (noteFreq, lanesOf ([] (const FmOperator& op) { return op.noteFreq; }, 0.0f));
        const F fixedLanes = lanesOf ([] (const FmOperator& op) { return op.fixed ? 1.0f : 0.0f; }, 0.0f);
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (fixedMask), _mm256_castps_si256 (V::equal (fixedLanes, V::splat (1.0f))));
        V::storeD (sampleRate, _mm256_setr_pd (o[0].sampleRate, o[1].sampleRate, o[2].sampleRate, o[3].sampleRate));
        V::storeD (sampleRate + 4, _mm256_setr_pd (o[4].sampleRate, o[5].sampleRate, 1.0, 1.0));
        envLevel = lanesOf ([] (const FmOperator& op) { return op.env.level; }, 0.0f);
        const F states = lanesOf ([] (const FmOperator& op) { return static_cast<float> (op.env.state); },
                                  static_cast<float> (Envelope::Sustain));
        for (int s = 0; s < 4; ++s)
            stage[s] = V::equal (states, V::splat (static_cast<float> (s + 1)));
        phase[0] = _mm256_setr_pd (o[0].phase, o[1].phase, o[2].phase, o[3].phase);
        phase[1] = _mm256_setr_pd (o[4].phase, o[5].phase, 0.0, 0.0);
    }

    // Whether every lane holds its level (sustain or idle: no rule moves it and no stage changes),
    // so that every step of a block gives the same values.
    bool holds() const noexcept
    {
        return V::moveMask (V::bitOr (V::bitOr (stage[0], stage[1]), stage[3])) == 0;
    }

    // Whether the pitch f differs from some operator's noteFreq (by its bits). Where it differs
    // from none, setting it and updateIncrements would leave every increment as it is.
    bool changesPitch (float f) const noexcept
    {
        uint32_t bits, held;
        std::memcpy (&bits, &f, sizeof bits);
        bool differs = false;
        for (int k = 0; k < kOps; ++k)
        {
            std::memcpy (&held, &noteFreq[k], sizeof held);
            differs = differs || held != bits;
        }
        return differs;
    }

    // Every lane's increment from its noteFreq, ratio or fixed frequency.
    void updateIncrements() noexcept
    {
        const F f = V::select (V::loadMask (fixedMask), V::load (fixedHz), V::mul (V::load (ratio), V::load (noteFreq)));
        M::phaseIncrements (f, sampleRate, increment);
    }

    // One step of a phase with the single wrap at 1.
    static D nextPhase (D phase, D increment) noexcept { return V::wrapOnceD (V::addD (phase, increment)); }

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
        alignas (32) int32_t stateEnd[8];
        V::store (envEnd, envLevel);
        // Each lane's state: the first of its stages set (idle where none), chosen by mask.
        F states = V::splat (static_cast<float> (Envelope::Idle));
        for (int s = 3; s >= 0; --s)
            states = V::select (stage[s], V::splat (static_cast<float> (s + 1)), states);
        _mm256_store_si256 (reinterpret_cast<__m256i*> (stateEnd), _mm256_cvttps_epi32 (states));
        for (int h = 0; h < 2; ++h)
            V::storeD (phaseEnd + 4 * h, phase[h]);
        for (int j = 0; j < kOps; ++j)
        {
            FmOperator& op = v.ops[j];
            op.phase = phaseEnd[j];
            op.noteFreq = noteFreq[j];
            op.env.level = envEnd[j];
            op.env.state = stateEnd[j];
        }
    }
};

// Whether no phase lane of a voice's lanes can become -0 in a block of n samples whose pitches
// are pitch[0..n): every phase and increment has a clear sign bit, and so has every increment
// that a flagged pitch can give (the pitches, ratios, fixed frequencies and rates all have clear
// sign bits; the pitches are tested at every sample, flagged or not). A sum of two values with
// clear sign bits, and the wrap's x - 1 where x >= 1, keep a clear sign bit, and so does the
// phase narrowed to float.
inline bool phasesStayUnsigned (const OperatorLanes& l, const float* pitch, int n) noexcept
{
    int signs = 0;
    for (int h = 0; h < 2; ++h)
        signs |= _mm256_movemask_pd (l.phase[h]) | _mm256_movemask_pd (l.increment[h])
                 | _mm256_movemask_pd (V::loadD (l.sampleRate + 4 * h));
    signs |= V::moveMask (V::load (l.ratio)) | V::moveMask (V::load (l.fixedHz));
    F pitchSigns = V::splat (0.0f);
    int i = 0;
    for (; i + 8 <= n; i += 8)
        pitchSigns = V::bitOr (pitchSigns, V::load (pitch + i));
    signs |= V::moveMask (pitchSigns);
    for (; i < n; ++i)
        signs |= std::signbit (pitch[i]) ? 1 : 0;
    return signs == 0;
}

// With phasesStayUnsigned: whether every phase lane stays finite through the block, and so every
// sine: finite phases and increments, and the increments a flagged pitch can give finite too
// (pitches and fixed frequencies below 1e30, ratios below 1e6, rates within 1 and 1e30; the
// pitches tested at every sample).
inline bool phasesStayFinite (const OperatorLanes& l, const float* pitch, int n) noexcept
{
    const auto belowD = [] (D x, double bound) {
        return _mm256_movemask_pd (V::lessD (x, V::splatD (bound))) == 0xF;
    };
    const auto below = [] (F x, float bound) { return V::moveMask (V::less (x, V::splat (bound))) == 0xFF; };
    bool finite = true;
    for (int h = 0; h < 2; ++h)
    {
        const D rate = V::loadD (l.sampleRate + 4 * h);
        finite = finite && belowD (l.phase[h], 1e30) && belowD (l.increment[h], 1e30) && belowD (rate, 1e30)
                 && _mm256_movemask_pd (V::greaterEqualD (rate, V::splatD (1.0))) == 0xF;
    }
    finite = finite && below (V::load (l.ratio), 1e6f) && below (V::load (l.fixedHz), 1e30f);
    F pitchBelow = V::equal (V::splat (0.0f), V::splat (0.0f));
    int i = 0;
    for (; i + 8 <= n; i += 8)
        pitchBelow = V::bitAnd (pitchBelow, V::less (V::load (pitch + i), V::splat (1e30f)));
    finite = finite && V::moveMask (pitchBelow) == 0xFF;
    for (; i < n; ++i)
        finite = finite && pitch[i] < 1e30f;
    return finite;
}

// Whether a register of heard operators keeps finite outputs while its phases stay finite and
// the envelopes hold (at their sustain levels, within -2..2, or 0): taps below 1e38, so that the
// sum of two stays finite too, and levels below 1e30, so that sine x level x envelope does.
inline bool outputsStayFinite (F last, F before, F level) noexcept
{
    const auto within = [] (F x, float bound) {
        return V::moveMask (V::greaterEqual (V::splat (bound), V::abs (x))) == 0xFF;
    };
    return within (last, 1e38f) && within (before, 1e38f) && within (level, 1e30f);
}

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
        target = V::select (attack, V::splat (1.2f), V::bitAnd (decay, sustainLevel));
        coefficient = V::bitOr (V::bitOr (V::bitAnd (attack, V::load (lanes.attackCoef)), V::bitAnd (decay, V::load (lanes.decayCoef))),
                                V::bitAnd (release, V::load (lanes.releaseCoef)));
        moving = V::bitOr (V::bitOr (attack, decay), release);
        anyMoving = V::moveMask (moving) != 0;
        held = V::bitAnd (stage[2], sustainLevel); // sustain lanes hold it, idle lanes hold 0
        auto within = [] (F x, float low, float high) {
            return V::bitAnd (V::greaterEqual (x, V::splat (low)), V::greaterEqual (V::splat (high), x));
        };
        const F bounded = V::bitAnd (V::bitAnd (within (level, 0.0f, 2.0f), within (sustainLevel, 0.0f, 1.0f)),
                                     within (coefficient, 0.0f, 1.0f));
        lastStepTells = V::moveMask (bounded) == 0xFF;
    }

    // Whether some lane's rule takes its transition at the step from now to next.
    F transitions (F now, F next) const noexcept
    {
        const F attackDone = V::bitAnd (attack, V::greaterEqual (next, V::splat (1.0f)));
        const F decayDone = V::bitAnd (decay, V::bitOr (V::less (V::abs (V::sub (next, sustainLevel)), V::splat (0.0001f)),
                                                        V::equal (next, now)));
        const F releaseDone = V::bitAnd (release, V::less (next, V::splat (0.00001f)));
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
        F changes = V::splat (0.0f);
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

// The inputs of one sample of R registers of heard operators that no heard operator modulates,
// four steps of an operator to each half of a register.
template <int R>
struct HeardInputs
{
    F averageTwo[R]; // the lanes that average their two feedback taps
    F amount[R];     // the feedback amounts
    F phase[R];
    F level[R];
    F envelope[R];
    F quiet[R]; // the lanes at level 0
};

// Whether every lane of the first count registers that is not quiet averages its two feedback
// taps (a quiet lane puts out +0 whatever its tap).
inline bool averagesEverywhere (const F* averageTwo, const F* quiet, int count) noexcept
{
    for (int k = 0; k < count; ++k)
        if (V::moveMask (V::bitOr (averageTwo[k], quiet[k])) != 0xFF)
            return false;
    return true;
}

// One sample of the first R of S such registers: each lane's feedback tap g (its last output, or
// the mean of its last two where it averages them; with averaging set, every lane that is not
// quiet averages them, and the select drops off the chain), its sine's argument g x amount x 2 pi + 0 x 2 pi (no
// modulator), times 1 / 2 pi, plus the phase, as renderFmSample computes it, and its output
// sine x level x envelope, +0 where quiet. last and before move on by one sample. Each register
// is a serial chain from sample to sample; every operation is taken across all R registers
// before the next, as sin2PiEach does, so that the chains overlap.
// unsignedPhases: no phase lane is -0. Adding the +0 of the modulation changes only a -0 (into
// +0), and either zero, scaled by 1 / 2 pi and added to a phase that is not -0, gives the same
// sum, so the addition drops off the chain.
// phaseOnly: with unsignedPhases, the registers (by bit) whose feedback amounts are 0 and whose
// taps stay finite: g x 0 x 2 pi is a zero, and the argument is the phase itself, so their
// chains from sample to sample drop out.
template <int R, bool averaging, int S, bool unsignedPhases = false, int phaseOnly = 0>
__attribute__ ((always_inline)) inline void stepHeardOperators (F (&last)[S], F (&before)[S], const HeardInputs<S>& in) noexcept
{
    static_assert (phaseOnly == 0 || (unsignedPhases && averaging));
    constexpr auto chained = [] (int k) { return ((phaseOnly >> k) & 1) == 0; };
    const F twoPi = V::splat (kFmTwoPi);
    const F noModulation = V::mul (V::splat (0.0f), twoPi);
    F x[R];
    for (int k = 0; k < R; ++k)
        x[k] = chained (k) ? V::add (last[k], before[k]) : in.phase[k];
    for (int k = 0; k < R; ++k)
        if (chained (k))
            x[k] = V::mul (x[k], V::splat (0.5f));
    if constexpr (! averaging)
        for (int k = 0; k < R; ++k)
            x[k] = V::select (in.averageTwo[k], x[k], last[k]);
    for (int k = 0; k < R; ++k)
        if (chained (k))
            x[k] = V::mul (x[k], in.amount[k]);
    for (int k = 0; k < R; ++k)
        if (chained (k))
            x[k] = V::mul (x[k], twoPi);
    for (int k = 0; k < R && ! unsignedPhases; ++k)
        x[k] = V::add (x[k], noModulation);
    for (int k = 0; k < R; ++k)
        if (chained (k))
            x[k] = V::mul (x[k], V::splat (kFmInvTwoPi));
    for (int k = 0; k < R; ++k)
        if (chained (k))
            x[k] = V::add (x[k], in.phase[k]);
    M::sin2PiEach (x);
    for (int k = 0; k < R; ++k)
        x[k] = V::mul (x[k], in.level[k]);
    for (int k = 0; k < R; ++k)
        x[k] = V::mul (x[k], in.envelope[k]);
    for (int k = 0; k < R; ++k)
    {
        before[k] = last[k];
        last[k] = V::bitAndNot (in.quiet[k], x[k]);
    }
}

// Steps s of the eight operator lanes in rows[s], regrouped by operator: lanes 0..3 of out[q]
// hold the four steps of operator q + 1, lanes 4..7 those of operator q + 5 (or an idle lane).
inline void byOperator (const F (&rows)[4], F (&out)[4]) noexcept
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
    const int n;
    const typename M::EnvelopeSettings settings;
    int nextFlag = 0; // no sample before it has its pitch flagged (n: none from the present one)
    D phaseNow[2];
    D step[2];
    F envelope;
    F stages[4];
    HeldStages rules;

    // For count samples of the job from first.
    StepChains (OperatorLanes& l, const FmJob& j, int first, int count) noexcept
        : lanes (l), job (j), begin (first), n (count), settings (l.envelopeSettings()), phaseNow { l.phase[0], l.phase[1] },
          step { l.increment[0], l.increment[1] }, envelope (l.envLevel),
          stages { l.stage[0], l.stage[1], l.stage[2], l.stage[3] }
    {
        rules.set (stages, envelope, lanes);
    }

    // A sample's envelope values, regrouped by operator. Inlined into the render loop, so that
    // the state stays in registers there.
    __attribute__ ((always_inline)) void envelopesOf (F (&envelopeAll)[4]) noexcept
    {
        F envelopes[4];
        // Where some lane changes its stage, the sample's steps are taken by all the rules.
        if (! rules.steps (envelope, envelopes))
        {
            for (int s = 0; s < 4; ++s)
                envelopes[s] = M::envelopeStep (envelope, stages, settings, 0xFF);
            rules.set (stages, envelope, lanes);
        }
        byOperator (envelopes, envelopeAll);
    }

    // Sample i's new pitch if flagged, then its phases by step (side by side by operator).
    // Called for i = 0, 1, 2, ... in turn; the flags are read from sample 0 and after each
    // flagged sample up to the next one.
    __attribute__ ((always_inline)) void stepPhases (int i, F (&phases)[4]) noexcept
    {
        if (i == nextFlag)
        {
            if (job.frequencyChanged[begin + i] != 0 && lanes.changesPitch (job.frequency[begin + i]))
            {
                for (int k = 0; k < kOps; ++k)
                    lanes.noteFreq[k] = job.frequency[begin + i];
                lanes.updateIncrements();
                step[0] = lanes.increment[0];
                step[1] = lanes.increment[1];
            }
            findFlag (i + 1);
        }
        for (int s = 0; s < 4; ++s)
        {
            phases[s] = V::narrow (phaseNow[0], phaseNow[1]);
            for (int h = 0; h < 2; ++h)
                phaseNow[h] = OperatorLanes::nextPhase (phaseNow[h], step[h]);
        }
    }

    // The first flagged sample from i on (n where none is) into nextFlag.
    void findFlag (int i) noexcept
    {
        while (i < n && job.frequencyChanged[begin + i] == 0)
            ++i;
        nextFlag = i;
    }

    // For a voice whose lanes hold (OperatorLanes::holds): the values of every step of the block,
    // regrouped by operator, and the level they leave (the first step already sets it to them).
    void holdEnvelopes (F (&envelopeAll)[4]) noexcept
    {
        const F rows[4] = { rules.held, rules.held, rules.held, rules.held };
        envelope = rules.held;
        byOperator (rows, envelopeAll);
    }

    void storeBack() noexcept
    {
        lanes.phase[0] = phaseNow[0];
        lanes.phase[1] = phaseNow[1];
        storeEnvelopes();
    }

    // The envelopes alone back, for a renderer that steps the phases itself.
    void storeEnvelopes() noexcept
    {
        lanes.envLevel = envelope;
        for (int k = 0; k < 4; ++k)
            lanes.stage[k] = stages[k];
    }
};

} // namespace
