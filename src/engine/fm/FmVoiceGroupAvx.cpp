// Two or three FM voices at 4x in one loop on 256-bit AVX (see GroupSteps). This file alone is
// compiled with AVX enabled; it is only called when useAvxKernels is set.

#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/fm/FmOperatorLanesAvx.h"
#include "engine/fm/FmVoiceLanes.h"

namespace
{
// The sine registers of N voices rendered together: three heard operators' halves to a voice.
template <int N>
constexpr int kGroupRegisters = (3 * N + 1) / 2;

// The phases of N voices' operators packed across the voices, so that each sample narrows and
// regroups only the double registers that hold heard operators. Half t of the sine registers
// reads lane laneOf (t) of the N hot registers: regrouping a sample's four steps by operator
// (byOperator) gives, from hot registers 0 and 1, sine registers 0..3 (lanes q and q + 4), and
// from hot register 2 the low half of sine register 4 (lane 8). The hot lanes that no heard
// operator takes carry silent ones, and the remaining silent operators (always 2N of them: 6N
// operators, 4N hot lanes) fill the cold registers after them, which are stepped alone. Every
// lane takes the same steps (the sum with its increment and the single wrap) as in its own
// voice's registers; the render loop's sines leave room for the cold registers' steps, which in
// a pass of their own would wait on each other.
template <int N>
struct PackedPhases
{
    static constexpr int kHot = N;
    static constexpr int kRegisters = N + (2 * N + 3) / 4;
    static constexpr int kLanes = 4 * kRegisters;

    static constexpr int laneOf (int half) noexcept { return 8 * (half / 8) + (half % 8) / 2 + 4 * (half & 1); }

    OperatorLanes* const lanes;
    const FmJob* const* const jobs;
    // By lane, its operator as voice x 8 + operator, or kFree: a slot past the voices' lanes that
    // reads 0 and takes what a free lane puts back.
    static constexpr int kFree = 8 * N;
    int owner[kLanes];
    D phase[kRegisters], step[kRegisters];

    // halfOp: by sine half, the operator it reads (-1 where idle), of voice half / 3.
    PackedPhases (OperatorLanes* l, const FmJob* const* j, const int* halfOp, int halves) noexcept : lanes (l), jobs (j)
    {
        bool placed[N][kOps] {};
        for (int c = 0; c < kLanes; ++c)
            owner[c] = kFree;
        for (int t = 0; t < halves; ++t)
            if (halfOp[t] >= 0)
            {
                owner[laneOf (t)] = (t / 3) * 8 + halfOp[t];
                placed[t / 3][halfOp[t]] = true;
            }
        int free = 0;
        for (int v = 0; v < N; ++v)
            for (int k = 0; k < kOps; ++k)
                if (! placed[v][k])
                {
                    while (owner[free] != kFree)
                        ++free;
                    owner[free] = v * 8 + k;
                }
        alignas (32) double phaseOf[kFree + 1], incrementOf[kFree + 1];
        gather (&OperatorLanes::phase, phaseOf);
        gather (&OperatorLanes::increment, incrementOf);
        for (int d = 0; d < kRegisters; ++d)
        {
            phase[d] = packed (phaseOf, d);
            step[d] = packed (incrementOf, d);
        }
    }

    // Packed register d of the lanes' values by operator (see gather), built in registers.
    D packed (const double (&by)[kFree + 1], int d) const noexcept
    {
        const int* o = owner + 4 * d;
        return _mm256_setr_pd (by[o[0]], by[o[1]], by[o[2]], by[o[3]]);
    }

    // The voices' lanes of one of OperatorLanes' double pairs (phase or increment) in a row, and
    // 0 in the free slot.
    void gather (D (OperatorLanes::*pair)[2], double (&out)[kFree + 1]) const noexcept
    {
        for (int v = 0; v < N; ++v)
            for (int h = 0; h < 2; ++h)
                V::storeD (out + 8 * v + 4 * h, (lanes[v].*pair)[h]);
        out[kFree] = 0.0;
    }

    // The increments of the lanes of the voices in the mask (by bit) from their lanes; the other
    // lanes keep theirs.
    void takeIncrements (int voices) noexcept
    {
        alignas (32) double incrementOf[kFree + 1], increments[kLanes];
        gather (&OperatorLanes::increment, incrementOf);
        for (int d = 0; d < kRegisters; ++d)
            V::storeD (increments + 4 * d, step[d]);
        for (int c = 0; c < kLanes; ++c)
            if (owner[c] != kFree && ((voices >> (owner[c] / 8)) & 1) != 0)
                increments[c] = incrementOf[owner[c]];
        for (int d = 0; d < kRegisters; ++d)
            step[d] = V::loadD (increments + 4 * d);
    }

    // Sample i: its new pitches where flagged (into each such voice's lanes and increments), then
    // the four steps of every lane, the hot ones regrouped into the sine registers' phases.
    __attribute__ ((always_inline)) void sample (int i, F (&out)[kGroupRegisters<N>]) noexcept
    {
        int changed = 0;
        for (int v = 0; v < N; ++v)
            if (jobs[v]->frequencyChanged[i] != 0 && lanes[v].changesPitch (jobs[v]->frequency[i]))
            {
                for (int k = 0; k < kOps; ++k)
                    lanes[v].noteFreq[k] = jobs[v]->frequency[i];
                lanes[v].updateIncrements();
                changed |= 1 << v;
            }
        if (changed != 0)
            takeIncrements (changed);
        F rows[4], rowsHigh[4];
        for (int s = 0; s < 4; ++s)
        {
            rows[s] = V::narrow (phase[0], phase[1]);
            if constexpr (kHot == 3)
                rowsHigh[s] = _mm256_zextps128_ps256 (_mm256_cvtpd_ps (phase[2]));
            for (int d = 0; d < kRegisters; ++d)
                phase[d] = OperatorLanes::nextPhase (phase[d], step[d]);
        }
        F regrouped[4];
        byOperator (rows, regrouped);
        for (int r = 0; r < kGroupRegisters<N> && r < 4; ++r)
            out[r] = regrouped[r];
        if constexpr (kHot == 3)
        {
            byOperator (rowsHigh, regrouped);
            out[4] = regrouped[0];
        }
    }

    // After the block: every lane's phase back into its voice's lanes.
    void finish() noexcept
    {
        alignas (32) double phases[kLanes], phaseOf[kFree + 1];
        for (int d = 0; d < kRegisters; ++d)
            V::storeD (phases + 4 * d, phase[d]);
        gather (&OperatorLanes::phase, phaseOf);
        for (int c = 0; c < kLanes; ++c)
            phaseOf[owner[c]] = phases[c];
        for (int v = 0; v < N; ++v)
            for (int h = 0; h < 2; ++h)
                lanes[v].phase[h] = V::loadD (phaseOf + 8 * v + 4 * h);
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
    static constexpr int kRegs = kGroupRegisters<N>;
    static constexpr int kHalves = 2 * kRegs; // the last one idle where 3N is odd

    const FmJob* const* jobs;
    const FmJobPlan* plans;
    const FmFeedbackAmounts* feedback;
    const int n;
    OperatorLanes lanes[N];

    int halfOp[kHalves];      // the operator of each half, -1 where idle
    int source[kHalves];      // where its envelopes lie in a sample's by-operator floats (phases: PackedPhases)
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

    GroupSteps (const FmJob* const* j, const FmJobPlan* p, const FmFeedbackAmounts* f, int count) noexcept
        : jobs (j), plans (p), feedback (f), n (count)
    {
        for (int t = 0; t < kHalves; ++t)
            halfOp[t] = -1;
        for (int v = 0; v < N; ++v)
        {
            const FMVoice& voice = *jobs[v]->voice;
            lanes[v].loadSettings (voice);
            lanes[v].updateIncrements();
            scale[v] = _mm_set1_ps (plans[v].scale);
            int slot = 3 * v;
            for (int k = kOps - 1; k >= 0; --k)
                if (! plans[v].silent[k])
                    halfOp[slot++] = k;
        }
        // Each half's words built in registers (an idle half's: level 0, outputs +0), so that the
        // registers are put together without waiting for single stores.
        __m128 levelHalf[kHalves], averageHalf[kHalves], lastHalf[kHalves], beforeHalf[kHalves];
        for (int t = 0; t < kHalves; ++t)
        {
            const int v = t / 3, k = halfOp[t];
            source[t] = 0;
            amountFixed[t] = 0.0f;
            amountOf[t] = &amountFixed[t];
            amountStride[t] = 0;
            carrier[t] = _mm_setzero_ps();
            levelHalf[t] = averageHalf[t] = lastHalf[t] = beforeHalf[t] = _mm_setzero_ps();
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
                amountOf[t] = feedback[v].amount[k];
                amountStride[t] = feedback[v].stride;
            }
            carrier[t] = _mm_castsi128_ps (_mm_set1_epi32 (plans[v].carrier[k] ? -1 : 0));
            levelHalf[t] = _mm_set1_ps (op.level);
            averageHalf[t] = _mm_castsi128_ps (_mm_set1_epi32 (op.averageTwo ? -1 : 0));
            const float* h = op.history;
            const int w = op.writePos;
            beforeHalf[t] = _mm_setr_ps (h[w & 7], h[(w + 1) & 7], h[(w + 2) & 7], h[(w + 3) & 7]);
            lastHalf[t] = _mm_setr_ps (h[(w + 4) & 7], h[(w + 5) & 7], h[(w + 6) & 7], h[(w + 7) & 7]);
        }
        const auto pair = [] (const __m128* halfOf, int r) {
            return _mm256_insertf128_ps (_mm256_castps128_ps256 (halfOf[2 * r]), halfOf[2 * r + 1], 1);
        };
        for (int r = 0; r < kRegs; ++r)
        {
            levels[r] = pair (levelHalf, r);
            quiet[r] = V::equal (levels[r], V::splat (0.0f));
            averageTwo[r] = pair (averageHalf, r);
            last[r] = pair (lastHalf, r);
            beforeLast[r] = pair (beforeHalf, r);
        }
    }

    // One value of each voice, one voice to a lane (the lanes past the voices 0), built in
    // registers.
    template <class Get>
    F byVoice (Get get) const noexcept
    {
        const auto of = [&] (int v) { return v < N ? get (*jobs[v]->voice) : 0.0f; };
        return _mm256_setr_ps (of (0), of (1), of (2), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    }

    // The two halves of a register from a sample's by-operator floats.
    static F halves (const float* by, int low, int high) noexcept
    {
        return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_load_ps (by + low)), _mm_load_ps (by + high), 1);
    }

    // The feedback amounts of the two halves of register r at sample i.
    F amountsAt (int r, int i) const noexcept
    {
        const int low = 2 * r, high = 2 * r + 1;
        return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_broadcast_ss (amountOf[low] + i * amountStride[low])),
                                     _mm_broadcast_ss (amountOf[high] + i * amountStride[high]), 1);
    }

    // Whether every half keeps one feedback amount through the block.
    bool amountsHold() const noexcept
    {
        for (int t = 0; t < kHalves; ++t)
            if (amountStride[t] != 0)
                return false;
        return true;
    }

    // phasesStayUnsigned of every voice.
    bool phasesStayUnsigned() const noexcept
    {
        bool unsignedPhases = true;
        for (int v = 0; v < N; ++v)
            unsignedPhases = unsignedPhases && ::phasesStayUnsigned (lanes[v], jobs[v]->frequency, n);
        return unsignedPhases;
    }

    // phasesStayFinite of every voice.
    bool phasesStayFinite() const noexcept
    {
        bool finite = true;
        for (int v = 0; v < N; ++v)
            finite = finite && ::phasesStayFinite (lanes[v], jobs[v]->frequency, n);
        return finite;
    }

    // The registers (by bit) whose halves take no feedback (amounts 0 through the block) and
    // whose outputs stay finite while the envelopes hold (with phasesStayFinite): finite taps,
    // levels below 1e30 and held envelope values (the sustain levels, or 0) within -2..2, so
    // that sine x level x envelope stays finite.
    int phaseOnlyRegisters() const noexcept
    {
        int registers = 0;
        for (int r = 0; r < kRegs; ++r)
        {
            bool phaseOnly = outputsStayFinite (last[r], beforeLast[r], levels[r]);
            for (int t = 2 * r; t < 2 * r + 2; ++t)
                phaseOnly = phaseOnly && amountStride[t] == 0 && *amountOf[t] == 0.0f
                            && (halfOp[t] < 0 || std::fabs (lanes[t / 3].sustain[halfOp[t]]) <= 2.0f);
            registers |= phaseOnly ? 1 << r : 0;
        }
        return registers;
    }

    // The registers that hold a voice's first two halves (the voices 0, 2, ... whose halves start
    // a register), which take no feedback where the voice has two heard operators besides 1 and 2.
    static constexpr int kLeadingPairs = N == 3 ? 0x9 : 0x1;

    // averaging: see stepHeardOperators; held: every voice's envelopes hold (OperatorLanes::holds);
    // steady: amountsHold and phasesStayUnsigned; phaseOnly: see stepHeardOperators (a subset of
    // phaseOnlyRegisters).
    template <bool averaging, bool held, bool steady, int phaseOnly, size_t... I>
    void run (std::index_sequence<I...>) noexcept
    {
        StepChains chains[N] = { StepChains (lanes[I], *jobs[I], 0, n)... };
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
        first[0] = byVoice ([] (const FMVoice& v) { return v.firstStageA; });
        first[1] = byVoice ([] (const FMVoice& v) { return v.firstStageB; });
        first[2] = byVoice ([] (const FMVoice& v) { return v.firstStageDelay; });
        second[0] = byVoice ([] (const FMVoice& v) { return v.secondStage.stateA1; });
        second[1] = byVoice ([] (const FMVoice& v) { return v.secondStage.stateA2; });
        second[2] = byVoice ([] (const FMVoice& v) { return v.secondStage.stateB1; });
        second[3] = byVoice ([] (const FMVoice& v) { return v.secondStage.stateB2; });
        second[4] = byVoice ([] (const FMVoice& v) { return v.secondStage.delayedB; });

        // Each sample's phases by sine register, and envelopes (by voice and operator register),
        // for two samples in turn: the next sample's chains run while this one's sines do. Where
        // every voice's envelopes hold, every sample has the same values: they are set once, each
        // register's read once for the block, and only the phases are stepped.
        PackedPhases<N> phases (lanes, jobs, halfOp, kHalves);
        F phaseBy[2][kRegs];
        alignas (32) float envelopesBy[2][N * 4 * 8];
        for (int v = 0; v < N && held; ++v)
        {
            F envelopeAll[kStepRegisters];
            chains[v].holdEnvelopes (envelopeAll);
            for (int q = 0; q < kStepRegisters; ++q)
                V::store (envelopesBy[0] + (v * 4 + q) * 8, envelopeAll[q]);
        }
        for (int r = 0; r < kRegs && held; ++r)
            in.envelope[r] = halves (envelopesBy[0], source[2 * r], source[2 * r + 1]);
        for (int r = 0; r < kRegs && steady; ++r)
            in.amount[r] = amountsAt (r, 0);
        auto chainSample = [&] (int i) noexcept __attribute__ ((always_inline)) {
            phases.sample (i, phaseBy[i & 1]);
            for (int v = 0; v < N && ! held; ++v)
            {
                F envelopeAll[kStepRegisters];
                chains[v].envelopesOf (envelopeAll);
                for (int q = 0; q < kStepRegisters; ++q)
                    if ((readRegisters[v] >> q) & 1)
                        V::store (envelopesBy[i & 1] + (v * 4 + q) * 8, envelopeAll[q]);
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
            for (int r = 0; r < kRegs; ++r)
            {
                if constexpr (! steady)
                    in.amount[r] = amountsAt (r, i);
                in.phase[r] = phaseBy[i & 1][r];
                if constexpr (! held)
                    in.envelope[r] = halves (envelopesBy[i & 1], source[2 * r], source[2 * r + 1]);
            }
            stepHeardOperators<kRegs, averaging, kRegs, steady, phaseOnly> (lastNow, beforeNow, in);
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
            chains[v].storeEnvelopes();
        phases.finish();
        for (int r = 0; r < kRegs; ++r)
        {
            last[r] = lastNow[r];
            beforeLast[r] = beforeNow[r];
        }
        alignas (32) float firstWords[3][8], secondWords[5][8];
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

    // Phases, envelopes and histories back into the voices.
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
            // A silent operator put out +0 at every step; its steps of the sample before a
            // one-sample block stay its sample before the last.
            const float zeros[4] {};
            float lastStart[kOps][4];
            const float* lastSteps[kOps];
            const float* beforeSteps[kOps];
            for (int k = 0; k < kOps; ++k)
            {
                lastSteps[k] = zeros;
                beforeSteps[k] = zeros;
                if (n == 1)
                {
                    for (int s = 0; s < 4; ++s)
                        lastStart[k][s] = voice.ops[k].history[(voice.ops[k].writePos + 4 + s) & 7];
                    beforeSteps[k] = lastStart[k];
                }
            }
            for (int t = 3 * v; t < 3 * v + 3; ++t)
                if (halfOp[t] >= 0)
                {
                    lastSteps[halfOp[t]] = lastEnd[t];
                    beforeSteps[halfOp[t]] = beforeEnd[t];
                }
            for (int k = 0; k < kOps; ++k)
                keepLastTwoSamples (voice.ops[k], voice.lastOut[k], n, beforeSteps[k], lastSteps[k]);
        }
    }
};

template <int N>
void renderStepGroup (const FmJob* const* jobs, const FmJobPlan* plans, const FmFeedbackAmounts* feedback) noexcept
{
    GroupSteps<N> group (jobs, plans, feedback, jobs[0]->count);
    const bool averaging = averagesEverywhere (group.averageTwo, group.quiet, GroupSteps<N>::kRegs);
    bool held = true;
    for (int v = 0; v < N; ++v)
        held = held && group.lanes[v].holds();
    const auto voices = std::make_index_sequence<N>();
    constexpr int pairs = GroupSteps<N>::kLeadingPairs;
    if (averaging && group.amountsHold() && group.phasesStayUnsigned())
    {
        if (held && (group.phaseOnlyRegisters() & pairs) == pairs && group.phasesStayFinite())
            group.template run<true, true, true, pairs> (voices);
        else if (held)
            group.template run<true, true, true, 0> (voices);
        else
            group.template run<true, false, true, 0> (voices);
    }
    else if (averaging && held)
        group.template run<true, true, false, 0> (voices);
    else if (averaging)
        group.template run<true, false, false, 0> (voices);
    else if (held)
        group.template run<false, true, false, 0> (voices);
    else
        group.template run<false, false, false, 0> (voices);
}
} // namespace

void renderFmVoiceGroup8 (const FmJob* const* jobs, int size, const FmJobPlan* plans,
                          const FmFeedbackAmounts* feedback) noexcept
{
    if (size == 3)
        renderStepGroup<3> (jobs, plans, feedback);
    else
        renderStepGroup<2> (jobs, plans, feedback);
}
