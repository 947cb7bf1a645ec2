#pragma once

#include "engine/filters/FilterJob.h"

#include <cstdint>

// Lane kernels: the voice filter run for W channels side by side, one job per vector lane, in a
// single pass over the render call. Per lane they compute exactly what processFilterJobScalar
// computes, bit for bit, so a channel sounds the same alone, in four lanes or in eight.
//
// The kernels themselves are instantiated in FilterLanesSse.cpp (four lanes) and
// FilterLanesAvx.cpp (eight lanes), each with its own vector type. That type provides:
//   kWidth, a float broadcast constructor, load / store of W aligned floats, loadMask of W
//   aligned int32 (0 or -1), + - * /, filterMin / filterMax (std::min / std::max semantics),
//   select (mask, a, b), andNot (a, b) = ~a & b, maskOr (a, b), maskBits (mask) and
//   lessEqual (a, b).

// Structure of arrays handed to one kernel call; lane j belongs to the j-th job of the group.
// Zeroed, then filled by setup.
template <int W>
struct FilterLaneBlock
{
    static constexpr int kWidth = W;

    int32_t laneCount;
    int32_t counts[W];                  // 0 for a lane without a job
    const float* inputs[W];
    const FilterEventList* events[W];
    const uint8_t* flags[W];            // none = process every sample
    float* outputs[W];                  // none for a lane without a job
    float gain;                         // output gain of the family's type
    alignas (32) float stages[4][W];    // s1 of every lane, then s2, s3, s4
    alignas (32) float upsampler[4][W]; // 2x: branch A first, second, branch B first, second
    alignas (32) float decimator[5][W]; // 2x: stateA1, stateA2, stateB1, stateB2, delayedB
    alignas (32) int32_t primedMasks[W]; // 2x, in: -1 when the lane's filter is primed
    int32_t primedBits;                  // 2x, out: bit j set when lane j is primed

    // Lane fields from jobs[0..n-1]; lanes from n on get no job: count 0, the shared zero
    // sample as input and the shared default event list. Such a lane never processes.
    void setup (FilterJob* const* jobs, int32_t n) noexcept;
};

using FilterLaneBlock4 = FilterLaneBlock<4>;
using FilterLaneBlock8 = FilterLaneBlock<8>;

// What lanes without a job read: one zero sample, and a list without events whose rows all
// hold the coefficients of a new filter (every denominator of the equations stays >= 1).
extern const float kFilterZeroSample;
extern const FilterEventList kFilterDefaultEvents;

// setup of the eight-lane block.
void gatherVoiceLanes (FilterLaneBlock8& block, FilterJob* const* jobs, int32_t n) noexcept;

// Four-lane kernels (SSE).
void processFilterLanesSvf (FilterLaneBlock4& block, int32_t type) noexcept; // kernels 0 to 4
void processFilterLanesS (FilterLaneBlock4& block) noexcept;                 // Steiner 1x
void processFilterLanesA (FilterLaneBlock4& block) noexcept;                 // Diode 1x
void processFilterLanesB (FilterLaneBlock4& block) noexcept;                 // Ladder 1x
void processFilterLanesOversampledS (FilterLaneBlock4& block) noexcept;      // Steiner 2x
void processFilterLanesOversampledA (FilterLaneBlock4& block) noexcept;      // Diode 2x
void processFilterLanesOversampledB (FilterLaneBlock4& block) noexcept;      // Ladder 2x
void runFilterLanes4 (FilterLaneBlock4& block, int32_t kernel) noexcept;

// Eight-lane kernels (AVX); only called while useAvxKernels is set.
void processFilterLanes8Svf (FilterLaneBlock8& block, int32_t type) noexcept; // kernels 0 to 4
void processFilterLanes8S (FilterLaneBlock8& block) noexcept;
void processFilterLanes8A (FilterLaneBlock8& block) noexcept;
void processFilterLanes8B (FilterLaneBlock8& block) noexcept;
void processFilterLanes8OversampledS (FilterLaneBlock8& block) noexcept;
void processFilterLanes8OversampledA (FilterLaneBlock8& block) noexcept;
void processFilterLanes8OversampledB (FilterLaneBlock8& block) noexcept;

void runFilterLanes8 (FilterLaneBlock8& block, int32_t kernel) noexcept;

// ---------------------------------------------------------------------------------------------
// Lane feed and kernel body, shared by both widths. Instantiated only with the kernel files'
// own vector types.

// Flags of every lane at one position: masks (all ones where set) and bit sets (bit j = lane j).
template <class V>
struct LaneMasks
{
    V process, reset;
    int32_t processBits, resetBits;
};

template <class V>
struct LaneFlagCursor
{
    static constexpr int W = V::kWidth;

    const FilterLaneBlock<W>* block;
    int32_t laneCount;
    int32_t loopLength;  // the largest lane count
    int32_t counts[W];
    bool noFlags;        // no lane has flags
    int32_t shortest;    // the smallest count of the lanes with jobs
    int32_t presentBits;
    alignas (32) int32_t presentMask[W];
    int32_t index[W];    // current sample index: the position, or 0 past the lane's count

    void init (const FilterLaneBlock<W>& b) noexcept
    {
        block = &b;
        laneCount = b.laneCount < 0 ? 0 : (b.laneCount > W ? W : b.laneCount);
        loopLength = 0;
        noFlags = true;
        shortest = laneCount > 0 ? kFilterMaxSamples : 0;
        presentBits = (1 << laneCount) - 1;
        for (int j = 0; j < W; ++j)
        {
            counts[j] = b.counts[j];
            loopLength = counts[j] > loopLength ? counts[j] : loopLength;
            presentMask[j] = j < laneCount ? -1 : 0;
            index[j] = 0;
            if (j < laneCount)
            {
                shortest = counts[j] < shortest ? counts[j] : shortest;
                noFlags = noFlags && b.flags[j] == nullptr;
            }
        }
    }

    void moveTo (int32_t position) noexcept
    {
        for (int j = 0; j < W; ++j)
            index[j] = position < counts[j] ? position : 0;
    }

    LaneMasks<V> at (int32_t position) const noexcept
    {
        if (noFlags && position < shortest)
            return { V::loadMask (presentMask), V (0.0f), presentBits, 0 };

        alignas (32) int32_t process[W];
        alignas (32) int32_t reset[W];
        int32_t processBits = 0, resetBits = 0;
        for (int j = 0; j < W; ++j)
        {
            int32_t f = 0;
            if (position < counts[j])
                f = block->flags[j] != nullptr ? block->flags[j][position] : kFilterFlagProcess;
            process[j] = (f & kFilterFlagProcess) != 0 ? -1 : 0;
            reset[j] = (f & kFilterFlagUnprime) != 0 ? -1 : 0;
            processBits |= (process[j] & 1) << j;
            resetBits |= (reset[j] & 1) << j;
        }
        return { V::loadMask (process), V::loadMask (reset), processBits, resetBits };
    }
};

// The coefficients of every lane at each position, for the slots of one family: a lane inside
// one of its events follows the ramp, any other lane reads its row.
template <class V, class Family>
struct RampLaneIterator
{
    static constexpr int W = V::kWidth;
    static constexpr int S = kFamilySlotCount<Family>;
    static constexpr int32_t kNever = 0x7fffffff;

    const LaneFlagCursor<V>* cursor;
    int32_t eventIndex[W];
    int32_t eventCount[W];
    int32_t nextChange[W]; // the lane's ramp end or next event start
    int32_t earliest;      // over all lanes
    alignas (32) float value[S][W];
    alignas (32) float increment[S][W];
    alignas (32) float endValue[S][W];
    alignas (32) float left[W];        // ramp samples left
    alignas (32) int32_t rampMask[W];  // -1 while the lane's ramp runs
    int32_t rampBits;

    void reset() noexcept { *this = RampLaneIterator {}; }

    void initCursors (const LaneFlagCursor<V>& c) noexcept
    {
        cursor = &c;
        earliest = kNever;
        for (int j = 0; j < W; ++j)
        {
            const FilterEventList& list = *c.block->events[j];
            eventCount[j] = list.count < 0 ? 0 : (list.count > kFilterMaxEvents ? kFilterMaxEvents : list.count);
            nextChange[j] = j < c.laneCount && eventCount[j] > 0 ? list.events[0].start : kNever;
            earliest = nextChange[j] < earliest ? nextChange[j] : earliest;
        }
    }

    // For every lane whose next change has come: its ramp ends, and its next event starts when
    // it begins here.
    void advanceEvents (int32_t position) noexcept
    {
        earliest = kNever;
        for (int j = 0; j < W; ++j)
        {
            if (nextChange[j] <= position)
            {
                rampMask[j] = 0;
                rampBits &= ~(1 << j);
                nextChange[j] = kNever;
                if (eventIndex[j] < eventCount[j])
                {
                    const FilterEvent& e = cursor->block->events[j]->events[eventIndex[j]];
                    if (e.start == position)
                    {
                        ++eventIndex[j];
                        for (int s = 0; s < S; ++s)
                        {
                            const auto slot = kFilterCoeffSlots[Family::kSlots[s]];
                            value[s][j] = e.startValues.*slot;
                            increment[s][j] = e.increment.*slot;
                            endValue[s][j] = e.endValues.*slot;
                        }
                        left[j] = static_cast<float> (e.length);
                        rampMask[j] = -1;
                        rampBits |= 1 << j;
                        nextChange[j] = e.start + e.length;
                    }
                    else if (e.start > position)
                    {
                        nextChange[j] = e.start;
                    }
                }
            }
            earliest = nextChange[j] < earliest ? nextChange[j] : earliest;
        }
    }

    void next (int32_t position, V* out) noexcept
    {
        if (position >= earliest)
            advanceEvents (position);

        constexpr int32_t allLanes = (1 << W) - 1;
        const V ramp = V::loadMask (rampMask);
        if (rampBits != 0)
        {
            const V l = V::load (left);
            const V last = lessEqual (l, V (1.0f));
            for (int s = 0; s < S; ++s)
            {
                const V v = V::load (value[s]);
                const V stepped = select (last, V::load (endValue[s]), v + V::load (increment[s]));
                (rampBits == allLanes ? stepped : select (ramp, stepped, v)).store (value[s]);
            }
            (rampBits == allLanes ? l - V (1.0f) : select (ramp, l - V (1.0f), l)).store (left);
        }

        for (int s = 0; s < S; ++s)
        {
            if (rampBits == allLanes)
            {
                out[s] = V::load (value[s]);
                continue;
            }
            const auto slot = kFilterCoeffSlots[Family::kSlots[s]];
            alignas (32) float row[W];
            for (int j = 0; j < W; ++j)
                row[j] = cursor->block->events[j]->rows[cursor->index[j]].*slot;
            out[s] = rampBits != 0 ? select (ramp, V::load (value[s]), V::load (row)) : V::load (row);
        }
    }
};

// Allpass section of the half-band pair, y = k u + s, s = u - k y.
template <class V>
inline V laneAllpass (float k, V u, V& s) noexcept
{
    const V y = V (k) * u + s;
    s = u - V (k) * y;
    return y;
}

// Keeps next in the lanes that process and the old value elsewhere.
template <class V>
inline void commitLanes (V* state, const V* next, int count, const LaneMasks<V>& m, bool allProcess) noexcept
{
    for (int i = 0; i < count; ++i)
        state[i] = allProcess ? next[i] : select (m.process, next[i], state[i]);
}

// One kernel: the family's step over every lane of the block, at 1x or through the 2x
// re-sampler with per-lane priming.
template <class V, class Family, bool Twice>
inline void runLaneKernel (FilterLaneBlock<V::kWidth>& b) noexcept
{
    constexpr int W = V::kWidth;
    constexpr int N = Family::kStateCount;
    constexpr int32_t allLanes = (1 << W) - 1;

    LaneFlagCursor<V> cursor;
    cursor.init (b);
    RampLaneIterator<V, Family> ramp;
    ramp.reset();
    ramp.initCursors (cursor);

    V s[N], up[4], dec[5];
    for (int i = 0; i < N; ++i)
        s[i] = V::load (b.stages[i]);
    V primed (0.0f);
    if constexpr (Twice)
    {
        for (int i = 0; i < 4; ++i)
            up[i] = V::load (b.upsampler[i]);
        for (int i = 0; i < 5; ++i)
            dec[i] = V::load (b.decimator[i]);
        primed = V::loadMask (b.primedMasks);
    }
    const V gain (b.gain);

    for (int32_t position = 0; position < cursor.loopLength; ++position)
    {
        cursor.moveTo (position);
        V c[kFamilySlotCount<Family>];
        ramp.next (position, c);
        const LaneMasks<V> m = cursor.at (position);

        if constexpr (Twice)
        {
            if ((m.processBits | m.resetBits) == 0)
                continue;
            primed = andNot (m.reset, primed);
        }
        if (m.processBits == 0)
            continue;
        const bool allProcess = m.processBits == allLanes;

        alignas (32) float in[W];
        for (int j = 0; j < W; ++j)
            in[j] = b.inputs[j][cursor.index[j]];
        const V x = V::load (in);

        V ns[N];
        for (int i = 0; i < N; ++i)
            ns[i] = s[i];
        V y;
        if constexpr (! Twice)
        {
            y = Family::step (x, c, ns);
        }
        else
        {
            // A cold lane starts its re-sampler at the steady state of its input (discarded
            // below for a cold lane that does not process).
            const bool anyColdProcesses = maskBits (andNot (primed, m.process)) != 0;
            V nu[4] = { up[0], up[1], up[2], up[3] };
            if (anyColdProcesses)
            {
                nu[0] = select (primed, nu[0], V (kHalfbandPrimeA1) * x);
                nu[1] = select (primed, nu[1], V (kHalfbandPrimeA2) * x);
                nu[2] = select (primed, nu[2], V (kHalfbandPrimeB1) * x);
                nu[3] = select (primed, nu[3], V (kHalfbandPrimeB2) * x);
            }
            const V a = laneAllpass (kHalfbandA2, laneAllpass (kHalfbandA1, x, nu[0]), nu[1]);
            const V bb = laneAllpass (kHalfbandB2, laneAllpass (kHalfbandB1, x, nu[2]), nu[3]);
            const V ya = Family::step (a, c, ns);
            const V yb = Family::step (bb, c, ns);

            V nd[5] = { dec[0], dec[1], dec[2], dec[3], dec[4] };
            if (anyColdProcesses)
            {
                nd[0] = select (primed, nd[0], V (kHalfbandPrimeA1) * ya);
                nd[1] = select (primed, nd[1], V (kHalfbandPrimeA2) * ya);
                nd[2] = select (primed, nd[2], V (kHalfbandPrimeB1) * ya);
                nd[3] = select (primed, nd[3], V (kHalfbandPrimeB2) * ya);
                nd[4] = select (primed, nd[4], ya);
            }
            const V da = laneAllpass (kHalfbandA2, laneAllpass (kHalfbandA1, ya, nd[0]), nd[1]);
            const V db = laneAllpass (kHalfbandB2, laneAllpass (kHalfbandB1, yb, nd[2]), nd[3]);
            y = V (0.5f) * (da + nd[4]);
            nd[4] = db;

            commitLanes (up, nu, 4, m, allProcess);
            commitLanes (dec, nd, 5, m, allProcess);
            primed = maskOr (primed, m.process);
        }
        commitLanes (s, ns, N, m, allProcess);

        alignas (32) float out[W];
        (gain * y).store (out);
        for (int j = 0; j < cursor.laneCount; ++j)
            if ((m.processBits >> j) & 1)
                b.outputs[j][position] = out[j];
    }

    for (int i = 0; i < N; ++i)
        s[i].store (b.stages[i]);
    if constexpr (Twice)
    {
        for (int i = 0; i < 4; ++i)
            up[i].store (b.upsampler[i]);
        for (int i = 0; i < 5; ++i)
            dec[i].store (b.decimator[i]);
        b.primedBits = maskBits (primed);
    }
}
