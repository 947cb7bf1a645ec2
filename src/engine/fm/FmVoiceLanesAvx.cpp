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

#include "engine/fm/FmOperatorLanesAvx.h"
#include "engine/fm/FmVoiceLanes.h"
#include "engine/voice/FmVoiceFinish.h"

namespace
{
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
        const F twoPi = V::splat (kFmTwoPi);
        const F levels = V::load (level);
        const F quiet = V::equal (levels, V::splat (0.0f));
        const typename M::EnvelopeSettings settings = envelopeSettings();
        for (int s = 0; s < P; ++s)
        {
            const int r = (t * P + s) & 7;
            const F g1 = ring[(r - P) & 7];
            const F g2 = V::mul (V::add (g1, ring[(r - 2 * P) & 7]), V::splat (0.5f));
            const F g = averageTwoEverywhere ? g2 : V::select (averageTwo, g2, g1);

            F m = V::splat (0.0f);
            m = modulation<1> (m, t, s, distanceMask, usedDistances);
            m = modulation<2> (m, t, s, distanceMask, usedDistances);
            m = modulation<3> (m, t, s, distanceMask, usedDistances);
            m = modulation<4> (m, t, s, distanceMask, usedDistances);
            m = modulation<5> (m, t, s, distanceMask, usedDistances);

            const F shift = V::add (V::mul (V::mul (g, feedbackAmount), twoPi), V::mul (m, twoPi));
            const F arg = V::add (V::mul (shift, V::splat (kFmInvTwoPi)), V::narrow (phase[0], phase[1]));
            const F sine = M::sin2Pi (arg);

            for (int h = 0; h < 2; ++h)
                phase[h] = masked ? V::selectD (activeD[h], nextPhase (h), phase[h]) : nextPhase (h);

            F e;
            if constexpr (masked)
            {
                F level = envLevel;
                F stages[4] = { stage[0], stage[1], stage[2], stage[3] };
                e = M::envelopeStep (level, stages, settings, 0xFF);
                envLevel = V::select (active, level, envLevel);
                for (int k = 0; k < 4; ++k)
                    stage[k] = V::select (active, stages[k], stage[k]);
            }
            else
            {
                e = M::envelopeStep (envLevel, stage, settings, 0xFF);
            }

            const F y = V::bitAndNot (quiet, V::mul (V::mul (sine, levels), e));
            ring[r] = masked ? V::select (active, y, ring[r]) : y;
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

        const D noLanesD[2] = { V::splatD (0.0), V::splatD (0.0) };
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
                pass<false> (t, V::splat (0.0f), noLanesD, feedbackAmount, distanceMask, usedDistances, averageTwo,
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
    static constexpr int kRegisters = kStepRegisters;

    FMVoice& v;
    const FmJob& job;
    const FmJobPlan& plan;
    const int begin;
    const int n;

    F levels[kRegisters];         // each operator's level in its four lanes
    F quiet[kRegisters];          // the lanes of operators at level 0 (and the idle lanes)
    F averageTwo[kRegisters];     // the lanes of operators that average their two taps
    F feedbackRest[kRegisters];   // the feedback amounts as the block starts (those of operators 1, 2 may move)
    F last[kRegisters];           // the outputs of the previous sample's steps: the first taps
    F beforeLast[kRegisters];     // and of the sample before: the second taps
    int heardCount = 0;               // how many registers hold a heard operator
    int heardRegister[kRegisters] {}; // which, in order
    // Per heard register, in order: all-ones where its low (operator q + 1) or high (operator
    // q + 5) half holds a heard carrier.
    __m128 carrierLow[kRegisters], carrierHigh[kRegisters];

    // Lanes 0..3 from low, 4..7 from high.
    static F halves (__m128 low, __m128 high) noexcept
    {
        return _mm256_insertf128_ps (_mm256_castps128_ps256 (low), high, 1);
    }
    static __m128 allOnesIf (bool on) noexcept { return _mm_castsi128_ps (_mm_set1_epi32 (on ? -1 : 0)); }
    // The operator's history slots writePos + from + 0..3, in that order: one load where they
    // fill one half of the ring, as a voice that runs at 4x from its start keeps them (and as
    // keepLastTwoSamples stores them, one vector each).
    static __m128 ringRun (const FmOperator& op, int from) noexcept
    {
        const int w = op.writePos + from;
        if ((w & 3) == 0)
            return _mm_loadu_ps (op.history + (w & 7));
        return _mm_setr_ps (op.history[w & 7], op.history[(w + 1) & 7], op.history[(w + 2) & 7], op.history[(w + 3) & 7]);
    }

    VoiceSteps (FMVoice& voice, const FmJob& j, const FmJobPlan& p, int first, int count) noexcept
        : OperatorLanes (voice, p), v (voice), job (j), plan (p), begin (first), n (count)
    {
        // Each register is built from two halves in registers: scalars written to the stack and
        // read back as one vector would wait on a failed store-to-load forward.
        const __m128 none = _mm_setzero_ps();
        for (int q = 0; q < kRegisters; ++q)
        {
            const FmOperator& low = v.ops[q];
            const bool hasHigh = q + 4 < kOps;
            const FmOperator& high = v.ops[hasHigh ? q + 4 : q];
            levels[q] = halves (_mm_set1_ps (low.level), hasHigh ? _mm_set1_ps (high.level) : none);
            quiet[q] = V::equal (levels[q], V::splat (0.0f));
            averageTwo[q] = halves (allOnesIf (low.averageTwo), hasHigh ? allOnesIf (high.averageTwo) : none);
            feedbackRest[q] = halves (_mm_set1_ps (low.feedbackAmount), hasHigh ? _mm_set1_ps (high.feedbackAmount) : none);
            beforeLast[q] = halves (ringRun (low, 0), hasHigh ? ringRun (high, 0) : none);
            last[q] = halves (ringRun (low, 4), hasHigh ? ringRun (high, 4) : none);
            if (! plan.silent[q] || (hasHigh && ! plan.silent[q + 4]))
                heardRegister[heardCount++] = q;
        }
        for (int h = 0; h < heardCount; ++h)
        {
            const int q = heardRegister[h];
            const bool high = q + 4 < kOps && plan.carrier[q + 4];
            carrierLow[h] = allOnesIf (plan.carrier[q]);
            carrierHigh[h] = allOnesIf (high);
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
    // Each output sample goes on to finish.sample (its index in the job, its value) as soon as
    // it is decimated, a sample behind the FM chain (see FmVoiceFinish). The finish is made here,
    // a local whose state stays in registers like the loop's own. feedback holds the amounts of
    // operators 1 and 2 by sample, or is null while the voice's own amounts hold for the block.
    // held: every lane's envelope holds (OperatorLanes::holds), so every sample has the same
    // envelope values, taken once for the block. steady: the feedback amounts hold (no record)
    // and the phases stay unsigned (see stepHeardOperators), so the amounts are taken once too.
    // phaseOnly: see stepHeardOperators (registers that phaseOnlyRegisters gives).
    template <int H, bool averaging, bool held, bool steady, int phaseOnly, class Finish>
    void runHeard (const float (*feedback)[kFmVoiceChunk], typename Finish::Target target) noexcept
    {
        Finish finish (target);
        const F zero = V::splat (0.0f);
        F lastNow[H + 1], beforeNow[H + 1];
        HeardInputs<H + 1> in;
        for (int h = 0; h < H; ++h)
        {
            const int q = heardRegister[h];
            lastNow[h] = last[q];
            beforeNow[h] = beforeLast[q];
            in.averageTwo[h] = averageTwo[q];
            in.level[h] = levels[q];
            in.quiet[h] = quiet[q];
            if constexpr (steady)
                in.amount[h] = feedbackRest[q];
        }
        Decimators d { v.secondStage, v.firstStageA, v.firstStageB, v.firstStageDelay };
        float* const outputs = job.out + begin;

        StepChains chains (*this, job, begin, n);
        if constexpr (held)
        {
            F envelopeAll[kRegisters];
            chains.holdEnvelopes (envelopeAll);
            for (int h = 0; h < H; ++h)
                in.envelope[h] = envelopeAll[heardRegister[h]];
        }
        // The phases (0) and envelope values (1) of a sample by heard register, for two samples
        // in turn: the next sample's chains run while this one's sines do. They wait in memory,
        // which leaves the registers to the values carried from sample to sample.
        alignas (32) float ahead[2][2][H + 1][8];
        auto chainSample = [&] (int i) noexcept __attribute__ ((always_inline)) {
            F phases[kRegisters], phaseAll[kRegisters], envelopeAll[kRegisters];
            chains.stepPhases (i, phases);
            if constexpr (! held)
                chains.envelopesOf (envelopeAll);
            byOperator (phases, phaseAll);
            for (int h = 0; h < H; ++h)
            {
                V::store (ahead[i & 1][0][h], phaseAll[heardRegister[h]]);
                if constexpr (! held)
                    V::store (ahead[i & 1][1][h], envelopeAll[heardRegister[h]]);
            }
        };
        // The scaled carrier sums of a sample's steps and their decimation.
        __m128 sums = _mm_setzero_ps();
        float out = v.lastOutput;
        auto decimate = [&] (int i) noexcept __attribute__ ((always_inline)) {
            alignas (16) float steps[4];
            _mm_store_ps (steps, sums);
            out = fmDecimate<4> (d, steps);
            outputs[i] = out;
            finish.sample (begin + i, out);
        };

        chainSample (0);
        for (int i = 0; i < n; ++i)
        {
            if (i + 1 < n)
                chainSample (i + 1);

            if constexpr (! steady)
            {
                // Operators 1 and 2 follow the sample's feedback amounts, or keep theirs without a record.
                const F amounts[2] = {
                    feedback != nullptr ? _mm256_blend_ps (feedbackRest[0], V::splat (feedback[0][i]), 0x0F) : feedbackRest[0],
                    feedback != nullptr ? _mm256_blend_ps (feedbackRest[1], V::splat (feedback[1][i]), 0x0F) : feedbackRest[1]
                };
                for (int h = 0; h < H; ++h)
                {
                    const int q = heardRegister[h];
                    in.amount[h] = q < 2 ? amounts[q] : feedbackRest[q];
                }
            }
            for (int h = 0; h < H; ++h)
            {
                in.phase[h] = V::load (ahead[i & 1][0][h]);
                if constexpr (! held)
                    in.envelope[h] = V::load (ahead[i & 1][1][h]);
            }
            if constexpr (H > 0)
                stepHeardOperators<H, averaging, H + 1, steady, phaseOnly> (lastNow, beforeNow, in);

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

    // runHeard with every call inside it inlined: the finish's functions come from headers the
    // rest of the program shares, and a copy of one left out of line here would be an AVX copy.
    template <int H, bool averaging, bool held, bool steady, int phaseOnly, class Finish>
    __attribute__ ((flatten)) void runHeardFlat (const float (*feedback)[kFmVoiceChunk],
                                                 typename Finish::Target target) noexcept
    {
        runHeard<H, averaging, held, steady, phaseOnly, Finish> (feedback, target);
    }

    // The heard registers (by bit of h) whose operators take no feedback through the block and
    // whose outputs stay finite (outputsStayFinite, with phasesStayFinite): with held envelopes
    // and unsigned phases their sines take their phases alone (see stepHeardOperators).
    int phaseOnlyRegisters() const noexcept
    {
        int registers = 0;
        for (int h = 0; h < heardCount; ++h)
        {
            const int q = heardRegister[h];
            bool phaseOnly = outputsStayFinite (last[q], beforeLast[q], levels[q])
                             && V::moveMask (V::equal (feedbackRest[q], V::splat (0.0f))) == 0xFF;
            for (int k = q; k < kOps; k += 4)
                phaseOnly = phaseOnly && std::fabs (sustain[k]) <= 2.0f;
            registers |= phaseOnly ? 1 << h : 0;
        }
        return registers;
    }

    // The fastest loop the block allows: see runHeard for the flags. Two heard registers, the
    // second of which holds operators without feedback (3 or 4, as the three-pairs routings with
    // silent modulators have it), take the phase alone for the second.
    template <class Finish>
    void run (const float (*feedback)[kFmVoiceChunk], typename Finish::Target target) noexcept
    {
        F heardAverageTwo[kRegisters], heardQuiet[kRegisters];
        for (int h = 0; h < heardCount; ++h)
        {
            heardAverageTwo[h] = averageTwo[heardRegister[h]];
            heardQuiet[h] = quiet[heardRegister[h]];
        }
        const bool averaging = averagesEverywhere (heardAverageTwo, heardQuiet, heardCount);
        const float* const pitch = job.frequency + begin;
        if (averaging && feedback == nullptr && phasesStayUnsigned (*this, pitch, n))
        {
            if (! holds())
                runFor<true, false, true, Finish> (feedback, target);
            else if (heardCount == 2 && (phaseOnlyRegisters() & 2) != 0 && phasesStayFinite (*this, pitch, n))
                runHeardFlat<2, true, true, true, 2, Finish> (feedback, target);
            else
                runFor<true, true, true, Finish> (feedback, target);
        }
        else if (averaging)
            runFor<true, false, false, Finish> (feedback, target);
        else
            runFor<false, false, false, Finish> (feedback, target);
    }

    template <bool averaging, bool held, bool steady, class Finish>
    void runFor (const float (*feedback)[kFmVoiceChunk], typename Finish::Target target) noexcept
    {
        switch (heardCount)
        {
            case 0: runHeardFlat<0, averaging, held, steady, 0, Finish> (feedback, target); break;
            case 1: runHeardFlat<1, averaging, held, steady, 0, Finish> (feedback, target); break;
            case 2: runHeardFlat<2, averaging, held, steady, 0, Finish> (feedback, target); break;
            case 3: runHeardFlat<3, averaging, held, steady, 0, Finish> (feedback, target); break;
            default: runHeardFlat<4, averaging, held, steady, 0, Finish> (feedback, target); break;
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
            keepLastTwoSamples (v.ops[k], v.lastOut[k], n, beforeEnd[k & 3] + 4 * (k >> 2), lastEnd[k & 3] + 4 * (k >> 2));
        }
    }
};

// The output samples alone, for the part's later passes.
struct NoFinish
{
    using Target = int;
    explicit NoFinish (Target) noexcept {}
    void sample (int, float) noexcept {}
};

// Whether the recorded amounts of operators 1 and 2 are the voice's own at each of the count
// samples, bit for bit, so that the render may take the voice's amounts for the block.
bool recordHolds (const FMVoice& v, const float (&feedback)[2][kFmVoiceChunk], int count) noexcept
{
    for (int k = 0; k < 2; ++k)
    {
        uint32_t own, at;
        std::memcpy (&own, &v.ops[k].feedbackAmount, sizeof own);
        for (int i = 0; i < count; ++i)
        {
            std::memcpy (&at, &feedback[k][i], sizeof at);
            if (at != own)
                return false;
        }
    }
    return true;
}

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
    if (v.oversampling == 4 && plan.heardIndependent)
    {
        VoiceSteps steps (v, job, plan, begin, count);
        steps.run<NoFinish> (recordHolds (v, feedback, count) ? nullptr : feedback, 0);
    }
    else if (v.oversampling == 4)
        renderAt<4> (v, job, begin, count, plan, feedback);
    else if (v.oversampling == 2)
        renderAt<2> (v, job, begin, count, plan, feedback);
    else
        renderAt<1> (v, job, begin, count, plan, feedback);
}

void renderFmVoiceLanes8Finished (SynthVoice& voice, const FmJob& job, const FmJobPlan& plan,
                                  const float (*feedback)[kFmVoiceChunk], const FmVoiceMix* mix) noexcept
{
    VoiceSteps steps (voice.fm, job, plan, 0, job.count);
    if (mix != nullptr && finishesPlain (voice, job.count))
        steps.run<FmVoiceFinish<true, true>> (feedback, FmFinishTarget { voice, mix });
    else if (mix != nullptr)
        steps.run<FmVoiceFinish<true>> (feedback, FmFinishTarget { voice, mix });
    else
        steps.run<FmVoiceFinish<false>> (feedback, FmFinishTarget { voice, nullptr });
}
