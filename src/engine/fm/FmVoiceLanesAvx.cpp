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

    OperatorLanes (const FMVoice& v, const FmJobPlan& plan) noexcept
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

    // The phases as the sine reads them, then one step of every lane with the single wrap at 1.
    F phaseStep() noexcept
    {
        const F now = V::narrow (phase[0], phase[1]);
        for (int h = 0; h < 2; ++h)
            phase[h] = nextPhase (h);
        return now;
    }

    D nextPhase (int h) const noexcept
    {
        const D next = V::addD (phase[h], increment[h]);
        return V::subD (next, V::bitAndD (V::cmpGeD (next, V::set1D (1.0)), V::set1D (1.0)));
    }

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
                phase[h] = masked ? _mm256_blendv_pd (phase[h], nextPhase (h), activeD[h]) : nextPhase (h);

            F e;
            if constexpr (masked)
            {
                F level = envLevel;
                F stages[4] = { stage[0], stage[1], stage[2], stage[3] };
                e = M::envelopeStep (level, stages, settings, 0xFF);
                envLevel = _mm256_blendv_ps (envLevel, level, active);
                for (int k = 0; k < 4; ++k)
                    stage[k] = _mm256_blendv_ps (stage[k], stages[k], active);
            }
            else
            {
                e = M::envelopeStep (envLevel, stage, settings, 0xFF);
            }

            const F y = V::bitAndNot (quiet, V::mul (V::mul (sine, levels), e));
            ring[r] = masked ? _mm256_blendv_ps (ring[r], y, active) : y;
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

template <int P>
void renderAt (FMVoice& v, const FmJob& job, int begin, int count, const FmJobPlan& plan,
               const float (&feedback)[2][kFmVoiceChunk]) noexcept
{
    VoiceLanes<P> lanes (v, job, plan, begin, count);
    lanes.run (feedback);
}
} // namespace

void renderFmVoiceLanes8 (FMVoice& v, const FmJob& job, int begin, int count, const FmJobPlan& plan,
                          const float (&feedback)[2][kFmVoiceChunk]) noexcept
{
    if (v.oversampling == 4)
        renderAt<4> (v, job, begin, count, plan, feedback);
    else if (v.oversampling == 2)
        renderAt<2> (v, job, begin, count, plan, feedback);
    else
        renderAt<1> (v, job, begin, count, plan, feedback);
}
