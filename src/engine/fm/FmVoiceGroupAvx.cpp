// Two or three FM voices at 4x in one loop on 256-bit AVX (see GroupSteps). This file alone is
// compiled with AVX enabled; it is only called when useAvxKernels is set.

#include <cstddef>
#include <utility>

#include "engine/fm/FmOperatorLanesAvx.h"
#include "engine/fm/FmVoiceLanes.h"

namespace
{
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
    int readRegisters[N] {};  // by voice, bit q set where some half reads register q of byOperator
    const float* amountOf[kHalves]; // its feedback amount by sample (operators 1 and 2) or fixed
    int amountStride[kHalves];
    float amountFixed[kHalves];
    __m128 carrier[kHalves];  // all-ones where a heard carrier
    __m128 scale[N];
    F levels[kRegs], quiet[kRegs], averageTwo[kRegs], last[kRegs], beforeLast[kRegs];
    // The decimators' states, one voice to a lane. Members, so that they stay in memory through
    // the block: their chains are short beside the sines', and the registers go to the sines.
    F first[3], second[5];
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
            {
                readRegisters[0] |= 1; // an idle half reads from the start (and puts out +0)
                continue;
            }
            const FmOperator& op = jobs[v]->voice->ops[k];
            source[t] = (v * 4 + (k & 3)) * 8 + 4 * (k >> 2);
            readRegisters[v] |= 1 << (k & 3);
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

    template <bool averaging, bool held, size_t... I>
    void run (std::index_sequence<I...>) noexcept
    {
        StepChains chains[N] = { StepChains (lanes[I], *jobs[I], 0)... };
        HeardInputs<kRegs> in;
        F lastNow[kRegs], beforeNow[kRegs];
        for (int r = 0; r < kRegs; ++r)
        {
            lastNow[r] = last[r];
            beforeNow[r] = beforeLast[r];
            in.averageTwo[r] = averageTwo[r];
            in.level[r] = levels[r];
            in.quiet[r] = quiet[r];
        }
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
        for (int k = 0; k < 3; ++k)
            first[k] = V::load (firstWords[k]);
        for (int k = 0; k < 5; ++k)
            second[k] = V::load (secondWords[k]);

        // Each sample's phases (0) and envelopes (1) by voice and operator register, for two
        // samples in turn: the next sample's chains run while this one's sines do. Where every
        // voice's envelopes hold, every sample has the same values: they are set once, each
        // register's read once for the block, and only the phases are stepped.
        alignas (32) float by[2][2][N * 4 * 8];
        for (int v = 0; v < N && held; ++v)
        {
            F envelopeAll[kStepRegisters];
            chains[v].holdEnvelopes (envelopeAll);
            for (int q = 0; q < kStepRegisters; ++q)
                V::store (by[0][1] + (v * 4 + q) * 8, envelopeAll[q]);
        }
        auto chainSample = [&] (int i) noexcept __attribute__ ((always_inline)) {
            for (int v = 0; v < N; ++v)
            {
                F phaseAll[kStepRegisters];
                if constexpr (held)
                    chains[v].phasesOf (i, phaseAll);
                else
                {
                    F envelopeAll[kStepRegisters];
                    chains[v].sample (i, phaseAll, envelopeAll);
                    for (int q = 0; q < kStepRegisters; ++q)
                        if ((readRegisters[v] >> q) & 1)
                            V::store (by[i & 1][1] + (v * 4 + q) * 8, envelopeAll[q]);
                }
                for (int q = 0; q < kStepRegisters; ++q)
                    if ((readRegisters[v] >> q) & 1)
                        V::store (by[i & 1][0] + (v * 4 + q) * 8, phaseAll[q]);
            }
        };
        for (int r = 0; r < kRegs && held; ++r)
            in.envelope[r] = halves (by[0][1], source[2 * r], source[2 * r + 1]);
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
            for (int r = 0; r < kRegs; ++r)
            {
                const int low = 2 * r, high = 2 * r + 1;
                in.amount[r] = _mm256_insertf128_ps (
                    _mm256_castps128_ps256 (_mm_broadcast_ss (amountOf[low] + i * amountStride[low])),
                    _mm_broadcast_ss (amountOf[high] + i * amountStride[high]), 1);
                in.phase[r] = halves (phases, source[low], source[high]);
                if constexpr (! held)
                    in.envelope[r] = halves (by[i & 1][1], source[low], source[high]);
            }
            stepHeardOperators<kRegs, averaging> (lastNow, beforeNow, in);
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

template <int N>
void renderStepGroup (const FmJob* const* jobs, const FmJobPlan* plans, const float (*feedback)[2][kFmVoiceChunk]) noexcept
{
    GroupSteps<N> group (jobs, plans, feedback, jobs[0]->count);
    const bool averaging = averagesEverywhere (group.averageTwo, group.quiet, GroupSteps<N>::kRegs);
    bool held = true;
    for (int v = 0; v < N; ++v)
        held = held && group.lanes[v].holds();
    if (averaging && held)
        group.template run<true, true> (std::make_index_sequence<N>());
    else if (averaging)
        group.template run<true, false> (std::make_index_sequence<N>());
    else if (held)
        group.template run<false, true> (std::make_index_sequence<N>());
    else
        group.template run<false, false> (std::make_index_sequence<N>());
}
} // namespace

void renderFmVoiceGroup8 (const FmJob* const* jobs, int size, const FmJobPlan* plans,
                          const float (*feedback)[2][kFmVoiceChunk]) noexcept
{
    if (size == 3)
        renderStepGroup<3> (jobs, plans, feedback);
    else
        renderStepGroup<2> (jobs, plans, feedback);
}
