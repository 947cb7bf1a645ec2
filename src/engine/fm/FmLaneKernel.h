#pragma once

// The FM lane kernel, written once over a lane adaptor V (SseLanes.h, AvxLanes.h) and
// instantiated by the four-lane (SSE) and eight-lane (AVX) kernel files. The adaptors live in an
// anonymous namespace, so every instantiation has internal linkage and is compiled with that
// file's instruction set only. Include this header from kernel files alone.
//
// Every lane reproduces FMVoice::renderJob bit for bit: the same constants and the same order
// of single-precision operations as renderFmSample, fastSin2Pi, Envelope::next and the
// decimators. Where the scalar code branches, the kernel computes both sides and selects by
// mask; a masked-out term is +0, which leaves a sum unchanged.
//
// Of V the kernel takes kWidth; Reg (kWidth floats) with load, loadMask, store, splat, add, sub,
// mul, bitAnd, bitAndNot, bitOr, select (masks of all-ones or zero words), equal, greaterEqual,
// greater, less, notEqual, minOf, maxOf, abs, halfWithSignOf, moveMask; RegD (half the lanes as
// doubles) with loadD, storeD, splatD, addD, subD, divD, bitAndD, greaterEqualD, lessD,
// truncateD (towards zero, for values below 2^31) and wrapOnceD; widen (Reg -> two RegD) and
// narrow (two RegD -> Reg).

#include <cstdint>
#include <limits>

#include "engine/core/DspPrimitives.h"
#include "engine/fm/FmBatch.h"
#include "engine/fm/FmConstants.h"

namespace fmlanes
{
// The vector forms of the scalar step's arithmetic, shared by the lane kernels and the
// single-voice renderer.
template <class V>
struct Math
{
    using F = typename V::Reg;
    using D = typename V::RegD;

    // x > 0 ? (x < 1 ? x : 1) : 0, NaN to 0, as clampInside does.
    static F clampUnit (F x) noexcept { return V::minOf (V::maxOf (x, V::splat (0.0f)), V::splat (1.0f)); }

    // The sines of R independent registers (fastSin2Pi of every lane), each in place. Every
    // operation is taken across all R registers before the next one: where the registers are
    // separate serial chains (one feedback operator each), their operations then lie side by
    // side in the instruction stream and the processor overlaps the chains, where one whole
    // sine after another would fill its queues with the first chain's waiting operations. Per
    // lane the operations and their order are those of fastSin2Pi.
    template <int R>
    __attribute__ ((always_inline)) static void sin2PiEach (F (&x)[R]) noexcept
    {
        // The argument reduced to -0.25..0.25 cycles.
        const F shifter = V::splat (12582912.0f);
        F r[R], s[R], p[R];
        for (int k = 0; k < R; ++k)
            r[k] = V::add (x[k], shifter);
        for (int k = 0; k < R; ++k)
            r[k] = V::sub (r[k], shifter);
        for (int k = 0; k < R; ++k)
            r[k] = V::sub (x[k], r[k]);
        // Folded by +-0.5 with the sign of r: where it is used, |r| > 0.25, so the sign bit says
        // r >= 0.
        for (int k = 0; k < R; ++k)
            r[k] = V::select (V::greater (V::abs (r[k]), V::splat (0.25f)), V::sub (V::halfWithSignOf (r[k]), r[k]), r[k]);
        for (int k = 0; k < R; ++k)
            s[k] = V::mul (r[k], r[k]);
        for (int k = 0; k < R; ++k)
            p[k] = V::mul (s[k], V::splat (39.536694f));
        for (int k = 0; k < R; ++k)
            p[k] = V::add (V::splat (-76.54978f), p[k]);
        for (int k = 0; k < R; ++k)
            p[k] = V::mul (s[k], p[k]);
        for (int k = 0; k < R; ++k)
            p[k] = V::add (V::splat (81.601006f), p[k]);
        for (int k = 0; k < R; ++k)
            p[k] = V::mul (s[k], p[k]);
        for (int k = 0; k < R; ++k)
            p[k] = V::add (V::splat (-41.341656f), p[k]);
        for (int k = 0; k < R; ++k)
            p[k] = V::mul (s[k], p[k]);
        for (int k = 0; k < R; ++k)
            p[k] = V::add (V::splat (6.283185f), p[k]);
        for (int k = 0; k < R; ++k)
            x[k] = V::mul (r[k], p[k]);
    }

    static F sin2Pi (F x) noexcept
    {
        F each[1] = { x };
        sin2PiEach (each);
        return each[0];
    }

    // fmPhaseIncrement of every lane: f / rate in double (rate: one double per lane), whole
    // cycles dropped from increments in 1..2^31. increment[0] holds the low lanes.
    static void phaseIncrements (F f, const double* rate, D (&increment)[2]) noexcept
    {
        constexpr int H = V::kWidth / 2;
        D wide[2];
        V::widen (f, wide[0], wide[1]);
        for (int h = 0; h < 2; ++h)
        {
            const auto inc = V::divD (wide[h], V::loadD (rate + h * H));
            const auto whole = V::bitAndD (V::bitAndD (V::greaterEqualD (inc, V::splatD (1.0)),
                                                       V::lessD (inc, V::splatD (kFmWholeCycleLimit))),
                                           V::truncateD (inc));
            increment[h] = V::subD (inc, whole);
        }
    }

    static F allpass (float k, F u, F& state) noexcept
    {
        const F kv = V::splat (k);
        const F y = V::add (V::mul (kv, u), state);
        state = V::sub (u, V::mul (kv, y));
        return y;
    }

    // The 4x -> 2x stage of fmFirstStage on one pair of steps in every lane; state holds A, B and
    // the delay.
    static F firstStageStep (F s0, F s1, F (&state)[3]) noexcept
    {
        const F ka = V::splat (kFmFirstStageA), kb = V::splat (kFmFirstStageB);
        const F a = V::add (V::mul (s0, ka), state[0]);
        state[0] = V::sub (s0, V::mul (a, ka));
        const F c = V::add (V::mul (s1, kb), state[1]);
        state[1] = V::sub (s1, V::mul (c, kb));
        const F y = V::mul (V::add (a, state[2]), V::splat (0.5f));
        state[2] = c;
        return y;
    }

    // HalfbandDecimator::process in every lane; state holds its five fields in order.
    static F secondStageStep (F first, F second, F (&state)[5]) noexcept
    {
        const F ya = allpass (kHalfbandA2, allpass (kHalfbandA1, first, state[0]), state[1]);
        const F yb = allpass (kHalfbandB2, allpass (kHalfbandB1, second, state[2]), state[3]);
        const F out = V::mul (V::splat (0.5f), V::add (ya, state[4]));
        state[4] = yb;
        return out;
    }

    // Where an envelope's settings are read from, one float per lane each.
    struct EnvelopeSettings
    {
        const float* sustain;
        const float* attackCoef;
        const float* decayCoef;
        const float* releaseCoef;
    };

    // Envelope::next of every lane: level and the four stage masks (attack, decay, sustain,
    // release; idle has none) are updated, the new level returned. The stage rules are evaluated
    // and chosen by the masks; a rule whose stage no lane is in is skipped, since its masked term
    // and its transitions would all be zero. allLanes: the moveMask of the lanes in use.
    static F envelopeStep (F& level, F (&stage)[4], const EnvelopeSettings& e, int allLanes) noexcept
    {
        const F sustain = V::load (e.sustain);
        // Every lane holding its sustain (a held note): the level is the sustain level and no
        // stage changes, which is what the rules below give as well.
        if (V::moveMask (stage[2]) == allLanes)
        {
            level = sustain;
            return sustain;
        }
        const F v = level;
        const F s1 = stage[0], s2 = stage[1], s3 = stage[2], s4 = stage[3];
        // Every lane in its decay (the stages are exclusive, so no lane is in another stage):
        // the decay rule alone, as the general rules below give it.
        if (V::moveMask (s2) == allLanes)
        {
            const F decay = V::add (v, V::mul (V::sub (sustain, v), V::load (e.decayCoef)));
            const F decayDone = V::bitOr (V::less (V::abs (V::sub (decay, sustain)), V::splat (0.0001f)),
                                          V::equal (decay, v));
            level = V::select (decayDone, sustain, decay);
            stage[2] = decayDone;
            stage[1] = V::bitAndNot (decayDone, s2);
            return level;
        }
        F next = V::bitAnd (s3, sustain);
        F toDecay = V::splat (0.0f);

        if (V::moveMask (s1) != 0)
        {
            const F one = V::splat (1.0f);
            F attack = V::add (v, V::mul (V::sub (V::splat (1.2f), v), V::load (e.attackCoef)));
            const F attackDone = V::greaterEqual (attack, one);
            attack = V::select (attackDone, one, attack);
            next = V::bitOr (next, V::bitAnd (s1, attack));
            toDecay = V::bitAnd (s1, attackDone);
            stage[0] = V::bitAndNot (attackDone, s1);
        }

        if (V::moveMask (s2) != 0)
        {
            F decay = V::add (v, V::mul (V::sub (sustain, v), V::load (e.decayCoef)));
            const F decayDone = V::bitOr (V::less (V::abs (V::sub (decay, sustain)), V::splat (0.0001f)),
                                          V::equal (decay, v));
            decay = V::select (decayDone, sustain, decay);
            next = V::bitOr (next, V::bitAnd (s2, decay));
            stage[2] = V::bitOr (s3, V::bitAnd (s2, decayDone));
            stage[1] = V::bitOr (toDecay, V::bitAndNot (decayDone, s2));
        }
        else
        {
            stage[1] = toDecay;
        }

        if (V::moveMask (s4) != 0)
        {
            F release = V::add (v, V::mul (V::sub (V::splat (0.0f), v), V::load (e.releaseCoef)));
            const F releaseDone = V::less (release, V::splat (0.00001f));
            release = V::bitAndNot (releaseDone, release);
            next = V::bitOr (next, V::bitAnd (s4, release));
            stage[3] = V::bitAndNot (releaseDone, s4);
        }

        level = next;
        return next;
    }
};

template <class V>
struct Kernel : Math<V>
{
    using F = typename V::Reg;
    using D = typename V::RegD;
    static constexpr int L = V::kWidth;
    static constexpr int H = L / 2; // lanes per double vector
    static constexpr int kOps = kFmOperatorCount;
    static constexpr int kAllLanes = (1 << L) - 1; // a moveMask with every lane set

    using M = Math<V>;
    using M::clampUnit, M::sin2Pi, M::allpass;

    // Mutable per-lane state, held in registers or on the stack for the whole call.
    D phase[kOps][2];
    D increment[kOps][2];
    F history[kOps][8];
    F lastOut[kOps];
    F envLevel[kOps];
    F stage[kOps][4];
    F noteFreq[kOps];
    F feedbackAmount[kOps];
    F feedbackMod;
    F secondStage[5];
    F firstStage[3];

    // Whether operator k modulates operator j in any lane. A pair that modulates in no lane
    // would only add +0 to the sum, so it is left out: the operator then does not wait for the
    // other's output, and operators that do not modulate each other run side by side.
    bool modulates[kOps][kOps] {};
    // Whether the operator's level is 0 in every lane, and in some lane. An operator at level 0
    // puts out +0 (see fmOperatorSounds): where it is 0 in every lane only its phase and envelope
    // run, and it is left out of the modulation and carrier sums, where +0 would add nothing;
    // where only some lanes are at 0, their outputs are cleared to +0.
    bool silent[kOps] {};
    bool partlySilent[kOps] {};
    // Whether the operator's phase is its sine's whole argument for the call: no modulator in
    // any lane, a feedback amount of 0 in every lane that nothing changes during the call (only
    // operators 1 and 2 follow the per-sample feedback offset), and outputs that stay finite
    // (finite history; level and envelope within bounds that keep (sine x level) x envelope
    // finite). Then g x 0 x 2 pi + m x 2 pi is +0, and the argument is +0 + phase.
    bool phaseOnly[kOps] {};
    // Whether the operator is a carrier in every lane, and in some lane: a carrier in no lane
    // adds only +0 to the carrier sum, which starts at +0 and so never holds -0.
    bool carrierAll[kOps] {};
    bool carrierAny[kOps] {};

    FmLaneBlock<L>& b;

    explicit Kernel (FmLaneBlock<L>& block) noexcept : b (block)
    {
        for (int j = 0; j < kOps; ++j)
        {
            const int zeroLanes = V::moveMask (V::equal (V::load (b.level[j]), V::splat (0.0f)));
            silent[j] = zeroLanes == kAllLanes;
            partlySilent[j] = zeroLanes != 0 && ! silent[j];
        }
        for (int j = 0; j < kOps; ++j)
            for (int k = j + 1; k < kOps; ++k)
                modulates[j][k] = V::moveMask (V::loadMask (b.modulatorMask[j][k])) != 0 && ! silent[k];
        for (int j = 0; j < kOps; ++j)
        {
            const int carriers = V::moveMask (V::loadMask (b.carrierMask[j]));
            carrierAll[j] = carriers == kAllLanes;
            carrierAny[j] = carriers != 0;
            phaseOnly[j] = outputsStayFinite (j) && j >= 2
                           && V::moveMask (V::equal (V::load (b.feedbackAmount[j]), V::splat (0.0f))) == kAllLanes;
            for (int k = j + 1; k < kOps; ++k)
                phaseOnly[j] = phaseOnly[j] && ! modulates[j][k];
        }
        for (int j = 0; j < kOps; ++j)
        {
            for (int h = 0; h < 2; ++h)
                phase[j][h] = V::loadD (&b.phase[j][h * H]);
            for (int k = 0; k < 8; ++k)
                history[j][k] = V::load (b.history[j][k]);
            lastOut[j] = V::load (b.lastOut[j]);
            envLevel[j] = V::load (b.envLevel[j]);
            for (int s = 0; s < 4; ++s)
                stage[j][s] = V::loadMask (b.stageMask[s][j]);
            noteFreq[j] = V::load (b.noteFreq[j]);
            feedbackAmount[j] = V::load (b.feedbackAmount[j]);
        }
        feedbackMod = V::load (b.feedbackMod);
        for (int k = 0; k < 5; ++k)
            secondStage[k] = V::load (b.secondStage[k]);
        for (int k = 0; k < 3; ++k)
            firstStage[k] = V::load (b.firstStage[k]);
        updateIncrements();
    }

    // Whether every value the operator puts out during the call is finite, given finite sines:
    // its history is finite, |level| < 1e30, and the envelope's level, sustain and coefficients
    // lie in 0..2, 0..1 and 0..1, so every step of it stays a mix of values in 0..2.
    bool outputsStayFinite (int j) const noexcept
    {
        auto within = [] (const float* p, float low, float high) {
            const F x = V::load (p);
            return V::moveMask (V::bitAnd (V::greaterEqual (x, V::splat (low)), V::greaterEqual (V::splat (high), x))) == kAllLanes;
        };
        auto below = [] (const float* p, float bound) {
            return V::moveMask (V::less (V::abs (V::load (p)), V::splat (bound))) == kAllLanes;
        };
        bool finite = below (b.level[j], 1e30f);
        for (int k = 0; k < 8; ++k)
            finite = finite && below (b.history[j][k], std::numeric_limits<float>::infinity());
        return finite && within (b.envLevel[j], 0.0f, 2.0f) && within (b.sustain[j], 0.0f, 1.0f)
               && within (b.attackCoef[j], 0.0f, 1.0f) && within (b.decayCoef[j], 0.0f, 1.0f)
               && within (b.releaseCoef[j], 0.0f, 1.0f);
    }

    void storeBack() noexcept
    {
        for (int j = 0; j < kOps; ++j)
        {
            for (int h = 0; h < 2; ++h)
                V::storeD (&b.phase[j][h * H], phase[j][h]);
            for (int k = 0; k < 8; ++k)
                V::store (b.history[j][k], history[j][k]);
            V::store (b.lastOut[j], lastOut[j]);
            V::store (b.envLevel[j], envLevel[j]);
            for (int s = 0; s < 4; ++s)
                b.stageBits[s][j] = V::moveMask (stage[j][s]);
            V::store (b.noteFreq[j], noteFreq[j]);
            V::store (b.feedbackAmount[j], feedbackAmount[j]);
        }
        V::store (b.feedbackMod, feedbackMod);
        for (int k = 0; k < 5; ++k)
            V::store (b.secondStage[k], secondStage[k]);
        for (int k = 0; k < 3; ++k)
            V::store (b.firstStage[k], firstStage[k]);
    }

    // f = fixedHz where fixed, else ratio x noteFreq; increment = f / rate in double.
    void updateIncrements() noexcept
    {
        for (int j = 0; j < kOps; ++j)
        {
            const F f = V::select (V::loadMask (b.fixedMask[j]), V::load (b.fixedHz[j]),
                                V::mul (V::load (b.ratio[j]), noteFreq[j]));
            M::phaseIncrements (f, b.sampleRate[j], increment[j]);
        }
    }

    // Per-sample inputs: new pitches where flagged, new feedback amounts where the offset moved.
    void applyInputs (int i) noexcept
    {
        alignas (32) uint32_t changed[L];
        alignas (32) float values[L];
        uint32_t any = 0;
        for (int l = 0; l < L; ++l)
        {
            const bool flag = b.frequencyChanged[l][i] != 0;
            changed[l] = flag ? 0xFFFFFFFFu : 0u;
            values[l] = flag ? b.frequency[l][i] : 0.0f;
            any |= changed[l];
        }
        if (any != 0)
        {
            const F mask = V::loadMask (changed);
            const F freq = V::load (values);
            for (int j = 0; j < kOps; ++j)
                noteFreq[j] = V::select (mask, freq, noteFreq[j]);
            updateIncrements();
        }

        for (int l = 0; l < L; ++l)
            values[l] = b.feedbackModBuffer[l][i];
        const F offset = V::load (values);
        const F moved = V::notEqual (offset, feedbackMod);
        if (V::moveMask (moved) != 0)
        {
            feedbackMod = V::select (moved, offset, feedbackMod);
            const F f = clampUnit (V::add (V::load (b.feedback), feedbackMod));
            feedbackAmount[0] = V::select (moved, f, feedbackAmount[0]);
            feedbackAmount[1] = V::select (moved, clampUnit (V::mul (V::splat (0.5f), f)), feedbackAmount[1]);
        }
    }

    // One operator step of operator j's phases, with the single wrap at 1.
    void advancePhase (int j) noexcept
    {
        for (int h = 0; h < 2; ++h)
            phase[j][h] = V::wrapOnceD (V::addD (phase[j][h], increment[j][h]));
    }

    // Envelope::next of every lane at operator j.
    F envelopeStep (int j) noexcept
    {
        return M::envelopeStep (envLevel[j], stage[j], { b.sustain[j], b.attackCoef[j], b.decayCoef[j], b.releaseCoef[j] },
                                kAllLanes);
    }

    // The sine's argument of operator j: feedback from the history taps, modulation from the
    // outputs out[k][s] of this step, and the phase.
    F argument (int j, int tap1, int tap2, F averageTwo, const F (&out)[kOps][4], int s) const noexcept
    {
        const F twoPi = V::splat (kFmTwoPi);
        F m = V::splat (0.0f);
        for (int k = j + 1; k < kOps; ++k)
            if (modulates[j][k])
                m = V::add (m, V::bitAnd (out[k][s], V::loadMask (b.modulatorMask[j][k])));

        const F g1 = history[j][tap1];
        const F g2 = V::mul (V::add (g1, history[j][tap2]), V::splat (0.5f));
        const F g = V::select (averageTwo, g2, g1);

        const F shift = V::add (V::mul (V::mul (g, feedbackAmount[j]), twoPi), V::mul (m, twoPi));
        return V::add (V::mul (shift, V::splat (kFmInvTwoPi)), V::narrow (phase[j][0], phase[j][1]));
    }

    // The operator-rate steps of output sample i in every lane, into sub (one scaled carrier sum
    // per step). The steps of one sample do not depend on each other (the feedback taps reach
    // back one and two whole base-rate samples, and modulators are read within the same step),
    // so each operator takes all of its steps before the next operator: the steps' chains of
    // arithmetic then overlap. Per operator and step the arithmetic is that of renderFmSample.
    template <int factor>
    void sampleSteps (int i, F (&sub)[4]) noexcept
    {
        F out[kOps][4];
        F sum[4];
        for (int s = 0; s < factor; ++s)
            sum[s] = V::splat (0.0f);
        for (int j = kOps - 1; j >= 0; --j)
        {
            const F level = V::load (b.level[j]);
            const F averageTwo = V::loadMask (b.averageTwoMask[j]);
            const F carrier = V::loadMask (b.carrierMask[j]);
            if (silent[j])
            {
                for (int s = 0; s < factor; ++s)
                {
                    advancePhase (j);
                    envelopeStep (j);
                    history[j][(i * factor + s) & 7] = V::splat (0.0f);
                    out[j][s] = V::splat (0.0f);
                }
                lastOut[j] = out[j][factor - 1];
                continue;
            }
            const F quiet = V::equal (level, V::splat (0.0f));
            for (int s = 0; s < factor; ++s)
            {
                const int p = (i * factor + s) & 7;
                const int tap1 = (p - factor) & 7;
                const int tap2 = (p - 2 * factor) & 7;
                const F sine = sin2Pi (phaseOnly[j] ? V::add (V::splat (0.0f), V::narrow (phase[j][0], phase[j][1]))
                                                    : argument (j, tap1, tap2, averageTwo, out, s));
                advancePhase (j);

                const F e = envelopeStep (j);
                F y = V::mul (V::mul (sine, level), e);
                if (partlySilent[j])
                    y = V::bitAndNot (quiet, y);
                history[j][p] = y;
                out[j][s] = y;
                if (carrierAll[j])
                    sum[s] = V::add (sum[s], y);
                else if (carrierAny[j])
                    sum[s] = V::add (sum[s], V::bitAnd (y, carrier));
            }
            lastOut[j] = out[j][factor - 1];
        }
        const F scale = V::load (b.outputScale);
        for (int s = 0; s < factor; ++s)
            sub[s] = V::mul (sum[s], scale);
    }

    F firstStageStep (F s0, F s1) noexcept { return M::firstStageStep (s0, s1, firstStage); }

    F secondStageStep (F first, F second) noexcept { return M::secondStageStep (first, second, secondStage); }

    template <int factor>
    void runAt (int count) noexcept
    {
        alignas (32) float out[L];
        for (int i = 0; i < count; ++i)
        {
            applyInputs (i);
            F sub[4];
            sampleSteps<factor> (i, sub);
            F y;
            if constexpr (factor == 1)
                y = sub[0];
            else if constexpr (factor == 2)
                y = secondStageStep (sub[0], sub[1]);
            else
            {
                const F y0 = firstStageStep (sub[0], sub[1]);
                const F y1 = firstStageStep (sub[2], sub[3]);
                y = secondStageStep (y0, y1);
            }
            V::store (out, y);
            for (int l = 0; l < L; ++l)
                b.out[l][i] = out[l];
        }
        storeBack();
    }

    void run (int count, int factor) noexcept
    {
        if (factor == 4)
            runAt<4> (count);
        else if (factor == 2)
            runAt<2> (count);
        else
            runAt<1> (count);
    }
};

template <class V>
void renderLanes (FmLaneBlock<V::kWidth>& block, int count, int factor) noexcept
{
    Kernel<V> kernel (block);
    kernel.run (count, factor);
}
} // namespace fmlanes
