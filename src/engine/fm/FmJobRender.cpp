// FMVoice::renderJob: one voice's recorded block on its own.
//
// At 2x and 4x the operator steps of one output sample do not depend on each other: the feedback
// taps reach back one and two whole base-rate samples, and every modulator is read within the
// same step. So the two or four steps of a sample run side by side in the lanes of one 128-bit
// vector, and the chain of operators is walked once per output sample instead of once per step.
// The operators run as a wavefront over the samples (see renderChunk), so that they do not wait
// for each other; the routing, the carriers, the increments and the operators at level 0 are
// settled once per block.
// Where AVX may be used, the six operators of a pass run side by side in the lanes of one 256-bit
// register instead (renderFmVoiceLanes8).
// Every lane gives renderFmSample's value bit for bit (the same operations in the same order, no
// fused multiply-add), so the result equals nextSample called sample by sample.

#include <algorithm>
#include <cstddef>
#include <utility>

#include "engine/fm/FMVoice.h"
#include "engine/core/KernelSelection.h"
#include "engine/core/SseLanes.h"
#include "engine/fm/FmJobPlan.h"
#include "engine/fm/FmLaneKernel.h"
#include "engine/fm/FmVoiceLanes.h"

namespace
{
using V = SseLanes;
using M = fmlanes::Math<V>;
using F = V::Reg;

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

// P values gathered into the low lanes (the others zero). The values are built in registers: a
// vector load of values just stored one by one would wait for the stores.
template <int P>
F packSteps (const float (&values)[4]) noexcept
{
    if constexpr (P == 4)
        return _mm_setr_ps (values[0], values[1], values[2], values[3]);
    else if constexpr (P == 2)
        return _mm_setr_ps (values[0], values[1], 0.0f, 0.0f);
    else
        return _mm_set_ss (values[0]);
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

constexpr int kChunk = kFmVoiceChunk;

} // namespace

// The feedback amounts of operators 1 and 2 (the only ones that move) at samples
// [begin, begin + n), as the job's feedback offsets set them.
void recordFeedback (FMVoice& v, const FmJob& job, int begin, int n, float (&feedback)[2][kFmVoiceChunk]) noexcept
{
    // The offset and amounts in locals: the voice's fields would be read again after every
    // store to the buffers, which may alias them.
    float offsetNow = v.feedbackMod;
    float amounts[2] = { v.ops[0].feedbackAmount, v.ops[1].feedbackAmount };
    for (int i = 0; i < n; ++i)
    {
        const float offset = job.feedbackModBuffer[begin + i];
        if (offset != offsetNow) // a NaN offset counts as a change
        {
            offsetNow = offset;
            v.feedbackMod = offset;
            v.updateFeedback();
            amounts[0] = v.ops[0].feedbackAmount;
            amounts[1] = v.ops[1].feedbackAmount;
        }
        feedback[0][i] = amounts[0];
        feedback[1][i] = amounts[1];
    }
}

bool feedbackOffsetHolds (const FMVoice& v, const FmJob& job) noexcept
{
    const F offset = V::splat (v.feedbackMod);
    F same = V::equal (offset, offset);
    int i = 0;
    for (; i + V::kWidth <= job.count; i += V::kWidth)
        same = V::bitAnd (same, V::equal (V::load (job.feedbackModBuffer + i), offset));
    bool holds = V::allSet (same);
    for (; i < job.count; ++i)
        holds = holds && job.feedbackModBuffer[i] == v.feedbackMod;
    return holds;
}

namespace
{
// Samples [begin, begin + n) of the block at P operator steps per output sample. history is the
// voice's rings rotated so that slot 0 is each write position; the steps of output sample i write
// slots (i x P + s) & 7.
//
// The operators run as a wavefront: pass t takes operator 6 at sample t, operator 5 at sample
// t - 1, down to operator 1 at sample t - 5. An operator at sample i then reads what it needs
// from earlier passes (its modulators at sample i, its own outputs at i - 1 and i - 2), so the
// six operators of one pass do not wait for each other and their chains of arithmetic overlap,
// where sample by sample each operator would wait for its modulators. Each operator still steps
// its samples in order with the arithmetic of renderFmSample, and the carriers of a sample are
// summed from operator 6 down to 1, so the samples are those of nextSample.
template <int P>
void renderChunk (FMVoice& v, const FmJob& job, int begin, int n, FmJobPlan& plan,
                  float (&history)[kFmOperatorCount][8]) noexcept
{
    const F twoPi = V::splat (kFmTwoPi);
    const F invTwoPi = V::splat (kFmInvTwoPi);
    const F half = V::splat (0.5f);
    const F scale = V::splat (plan.scale);
    F level[kFmOperatorCount];
    for (int j = 0; j < kFmOperatorCount; ++j)
        level[j] = V::splat (v.ops[j].level);

    float feedback[2][kChunk];
    recordFeedback (v, job, begin, n, feedback);

    F outputs[kFmOperatorCount][8]; // each operator's outputs, by sample & 7
    F sums[8];                      // carrier sums, by sample & 7
    float phases[4] {};
    float envelope[4] {};
    alignas (16) float steps[4] {};
    const int end = begin + n;
    for (int t = begin; t < end + kFmOperatorCount - 1; ++t)
    {
        for (int j = kFmOperatorCount - 1; j >= 0; --j)
        {
            const int i = t - (kFmOperatorCount - 1 - j);
            if (i < begin || i >= end)
                continue;
            FmOperator& op = v.ops[j];
            if (job.frequencyChanged[i] != 0)
            {
                op.noteFreq = job.frequency[i];
                plan.updateIncrement (op, j);
            }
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

            const int slot = (i * P) & 7;
            F y = V::splat (0.0f);
            if (! plan.silent[j])
            {
                F m = V::splat (0.0f);
                for (int k = 0; k < plan.modulatorCount[j]; ++k)
                    m = V::add (m, outputs[plan.modulators[j][k]][i & 7]);

                F g = loadSteps<P> (history[j] + ((slot - P) & 7));
                if (op.averageTwo)
                    g = V::mul (V::add (g, loadSteps<P> (history[j] + ((slot - 2 * P) & 7))), half);

                const float amount = j < 2 ? feedback[j][i - begin] : op.feedbackAmount;
                const F shift = V::add (V::mul (V::mul (g, V::splat (amount)), twoPi), V::mul (m, twoPi));
                const F arg = V::add (V::mul (shift, invTwoPi), packSteps<P> (phases));
                y = V::mul (V::mul (M::sin2Pi (arg), level[j]), packSteps<P> (envelope));
            }
            storeSteps<P> (history[j] + slot, y);
            outputs[j][i & 7] = y;

            F& sum = sums[i & 7];
            if (j == kFmOperatorCount - 1)
                sum = V::splat (0.0f);
            if (plan.carrier[j])
                sum = V::add (sum, y);
            if (j > 0)
                continue;

            // Operator 1 ends sample i: its carrier sum down to the base rate.
            V::store (steps, V::mul (sum, scale));
            const float result = fmDecimate<P> (v, steps);
            job.out[i] = result;
            v.lastOutput = result;
        }
    }

    for (int j = 0; j < kFmOperatorCount; ++j)
    {
        V::store (steps, outputs[j][(end - 1) & 7]);
        v.lastOut[j] = steps[P - 1];
    }
}

// The same on AVX, with the six operators side by side in one register (renderFmVoiceLanes8);
// the history is carried by the lane renderer itself.
void renderInLanes (FMVoice& v, const FmJob& job, FmJobPlan& plan) noexcept
{
    float feedback[2][kChunk];
    for (int begin = 0; begin < job.count; begin += kChunk)
    {
        const int n = std::min (kChunk, job.count - begin);
        recordFeedback (v, job, begin, n, feedback);
        renderFmVoiceLanes8 (v, job, begin, n, plan, feedback);
        plan.updateIncrements (v);
    }
}

template <int P>
void renderSteps (FMVoice& v, const FmJob& job, FmJobPlan& plan, float (&history)[kFmOperatorCount][8]) noexcept
{
    for (int begin = 0; begin < job.count; begin += kChunk)
        renderChunk<P> (v, job, begin, std::min (kChunk, job.count - begin), plan, history);
}
} // namespace

bool fmStepsTogether (const FmJob& job) noexcept
{
    if (job.voice->oversampling != 4 || job.count <= 0 || job.count > kFmVoiceChunk)
        return false;
    return FmJobPlan::heardApart (*job.voice, kFmStepsTogetherHeard);
}

namespace
{
// The plans and feedback amounts of the voices I..., then their render together.
template <size_t... I>
void renderTogether (const FmJob* const* group, std::index_sequence<I...>) noexcept
{
    constexpr int N = static_cast<int> (sizeof...(I));
    const FmJobPlan plans[N] = { FmJobPlan (*group[I]->voice, FmJobPlan::RoutingOnly {})... };
    float recorded[N][2][kChunk];
    float held[N][2];
    FmFeedbackAmounts feedback[N];
    for (int v = 0; v < N; ++v)
    {
        FMVoice& voice = *group[v]->voice;
        if (feedbackOffsetHolds (voice, *group[v]))
        {
            held[v][0] = voice.ops[0].feedbackAmount;
            held[v][1] = voice.ops[1].feedbackAmount;
            feedback[v] = { { &held[v][0], &held[v][1] }, 0 };
        }
        else
        {
            recordFeedback (voice, *group[v], 0, group[v]->count, recorded[v]);
            feedback[v] = { { recorded[v][0], recorded[v][1] }, 1 };
        }
    }
    renderFmVoiceGroup8 (group, N, plans, feedback);
}
} // namespace

void renderFmJobsTogether (FmJob* jobs, const int* order, int size) noexcept
{
    const FmJob* group[3];
    for (int v = 0; v < size; ++v)
    {
        group[v] = &jobs[order[v]];
        group[v]->voice->primeDecimators(); // nextSample primes before every oversampled sample
    }
    if (size == 3)
        renderTogether (group, std::make_index_sequence<3>());
    else
        renderTogether (group, std::make_index_sequence<2>());
}

void FMVoice::renderJob (const FmJob& job) noexcept
{
    if (job.count <= 0)
        return;
    primeDecimators(); // nextSample primes before every oversampled sample; once is the same
    FmJobPlan plan (*this);
    if (useAvxKernels)
    {
        renderInLanes (*this, job, plan);
        return;
    }

    // The rings rotated to start at their write positions.
    alignas (16) float history[kFmOperatorCount][8];
    for (int j = 0; j < kFmOperatorCount; ++j)
        for (int k = 0; k < 8; ++k)
            history[j][k] = ops[j].history[(ops[j].writePos + k) & 7];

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
