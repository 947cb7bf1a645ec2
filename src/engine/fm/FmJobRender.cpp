// FMVoice::renderJob: one voice's recorded block on its own.
//
// At 2x and 4x the operator steps of one output sample do not depend on each other: the feedback
// taps reach back one and two whole base-rate samples, and every modulator is read within the
// same step. So the two or four steps of a sample run side by side in the lanes of one 128-bit
// vector, and the chain of operators is walked once per output sample instead of once per step.
// Phases and envelopes, which run from step to step, are stepped first in scalar code; the
// routing, the carriers, the increments and the operators at level 0 are settled once per block.
// Every lane gives renderFmSample's value bit for bit (the same operations in the same order, no
// fused multiply-add), so the result equals nextSample called sample by sample.

#include "engine/fm/FMVoice.h"
#include "engine/fm/FmLaneKernel.h"
#include "engine/fm/FmSseOps.h"

namespace
{
using V = fmlanes::SseOps;
using M = fmlanes::Math<V>;
using F = V::F;

// What stays fixed over a block: the routing as lists, the carriers and the operators at level 0
// (their output is a zero carrying the sign of the sine, which is that of the reduced turn, so
// the polynomial is skipped as the lane kernels do), and the increments between pitch changes.
struct JobPlan
{
    int modulators[kFmOperatorCount][kFmOperatorCount];
    int modulatorCount[kFmOperatorCount];
    bool carrier[kFmOperatorCount];
    bool silent[kFmOperatorCount];
    double increment[kFmOperatorCount];
    float scale;

    explicit JobPlan (const FMVoice& v) noexcept
    {
        const uint8_t* row = kFmAlgorithms[v.algorithm];
        int carriers = 0;
        for (int j = 0; j < kFmOperatorCount; ++j)
        {
            modulatorCount[j] = 0;
            for (int k = 0; k < kFmOperatorCount; ++k)
                if ((row[j] >> k) & 1u)
                    modulators[j][modulatorCount[j]++] = k;
            carrier[j] = row[kFmOperatorCount + j] != 0;
            carriers += carrier[j] ? 1 : 0;
            silent[j] = v.ops[j].level == 0.0f;
        }
        scale = kFmCarrierScale[carriers];
        updateIncrements (v);
    }

    void updateIncrements (const FMVoice& v) noexcept
    {
        for (int j = 0; j < kFmOperatorCount; ++j)
        {
            const FmOperator& op = v.ops[j];
            increment[j] = fmPhaseIncrement (op.fixed ? op.fixedHz : op.ratio * op.noteFreq, op.sampleRate);
        }
    }
};

// P consecutive floats into the low lanes (the others zero), and back.
template <int P>
F loadSteps (const float* p) noexcept
{
    if constexpr (P == 4)
        return _mm_load_ps (p);
    else if constexpr (P == 2)
        return _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (p)));
    else
        return _mm_load_ss (p);
}

template <int P>
void storeSteps (float* p, F v) noexcept
{
    if constexpr (P == 4)
        _mm_store_ps (p, v);
    else if constexpr (P == 2)
        _mm_store_sd (reinterpret_cast<double*> (p), _mm_castps_pd (v));
    else
        _mm_store_ss (p, v);
}

// The block at P operator steps per output sample. history is the voice's rings rotated so that
// slot 0 is the voice's write position; the steps of output sample i write slots (i x P + s) & 7.
template <int P>
void renderSteps (FMVoice& v, const FmJob& job, JobPlan& plan, float (&history)[kFmOperatorCount][8]) noexcept
{
    const F twoPi = V::set1 (kFmTwoPi);
    const F invTwoPi = V::set1 (kFmInvTwoPi);
    const F half = V::set1 (0.5f);
    const F scale = V::set1 (plan.scale);
    F level[kFmOperatorCount];
    for (int j = 0; j < kFmOperatorCount; ++j)
        level[j] = V::set1 (v.ops[j].level);

    alignas (16) float phases[4] {};
    alignas (16) float envelope[4] {};
    alignas (16) float steps[4] {};
    for (int i = 0; i < job.count; ++i)
    {
        if (job.frequencyChanged[i] != 0)
        {
            for (FmOperator& op : v.ops)
                op.noteFreq = job.frequency[i];
            plan.updateIncrements (v);
        }
        const float offset = job.feedbackModBuffer[i];
        if (offset != v.feedbackMod) // a NaN offset counts as a change
        {
            v.feedbackMod = offset;
            v.updateFeedback();
        }

        const int slot = (i * P) & 7;
        const int tap1 = (slot - P) & 7;
        const int tap2 = (slot - 2 * P) & 7;
        F out[kFmOperatorCount];
        F sum = V::set1 (0.0f);
        for (int j = kFmOperatorCount - 1; j >= 0; --j)
        {
            FmOperator& op = v.ops[j];
            for (int s = 0; s < P; ++s)
            {
                phases[s] = static_cast<float> (op.phase);
                op.phase += plan.increment[j];
                if (op.phase >= 1.0)
                    op.phase -= 1.0;
            }
            if (op.env.state == Envelope::Sustain)
            {
                op.env.level = op.env.sustain;
                for (int s = 0; s < P; ++s)
                    envelope[s] = op.env.sustain;
            }
            else
            {
                for (int s = 0; s < P; ++s)
                    envelope[s] = op.env.next();
            }

            F m = V::set1 (0.0f);
            for (int n = 0; n < plan.modulatorCount[j]; ++n)
                m = V::add (m, out[plan.modulators[j][n]]);

            F g = loadSteps<P> (history[j] + tap1);
            if (op.averageTwo)
                g = V::mul (V::add (g, loadSteps<P> (history[j] + tap2)), half);

            const F shift = V::add (V::mul (V::mul (g, V::set1 (op.feedbackAmount)), twoPi), V::mul (m, twoPi));
            const F arg = V::add (V::mul (shift, invTwoPi), loadSteps<P> (phases));
            const F sine = plan.silent[j] ? M::reducedTurn (arg) : M::sin2Pi (arg);
            const F y = V::mul (V::mul (sine, level[j]), loadSteps<P> (envelope));
            storeSteps<P> (history[j] + slot, y);
            out[j] = y;
            if (plan.carrier[j])
                sum = V::add (sum, y);
        }
        V::store (steps, V::mul (sum, scale));

        float result;
        if constexpr (P == 1)
            result = steps[0];
        else if constexpr (P == 2)
            result = v.secondStage.process (steps[0], steps[1]);
        else
        {
            const float y0 = fmFirstStage (steps[0], steps[1], v.firstStageA, v.firstStageB, v.firstStageDelay);
            const float y1 = fmFirstStage (steps[2], steps[3], v.firstStageA, v.firstStageB, v.firstStageDelay);
            result = v.secondStage.process (y0, y1);
        }
        job.out[i] = result;

        if (i == job.count - 1)
        {
            for (int j = 0; j < kFmOperatorCount; ++j)
            {
                V::store (steps, out[j]);
                v.lastOut[j] = steps[P - 1];
            }
            v.lastOutput = result;
        }
    }
}
} // namespace

void FMVoice::renderJob (const FmJob& job) noexcept
{
    if (job.count <= 0)
        return;
    primeDecimators(); // nextSample primes before every oversampled sample; once is the same

    // The rings rotated to start at their write positions.
    alignas (16) float history[kFmOperatorCount][8];
    for (int j = 0; j < kFmOperatorCount; ++j)
        for (int k = 0; k < 8; ++k)
            history[j][k] = ops[j].history[(ops[j].writePos + k) & 7];

    JobPlan plan (*this);
    if (oversampling == 4)
        renderSteps<4> (*this, job, plan, history);
    else if (oversampling == 2)
        renderSteps<2> (*this, job, plan, history);
    else
        renderSteps<1> (*this, job, plan, history);

    for (int j = 0; j < kFmOperatorCount; ++j)
    {
        FmOperator& op = ops[j];
        for (int k = 0; k < 8; ++k)
            op.history[(op.writePos + k) & 7] = history[j][k];
        op.writePos = (op.writePos + oversampling * job.count) & 7;
    }
}
