/*
 * Sorts the active jobs of a render call by kernel, cuts each kernel's jobs into groups, and sends
 * groups of two or more through the vector kernels and single jobs through the scalar routine. A
 * group works on a zeroed FilterLaneBlock: setup fills in the job pointers and counts, the
 * filters' states are copied in, the kernel runs, and the states and priming are copied back.
 * Since states live in the block meanwhile, a filter must not appear twice in one group.
 */
#include "engine/filters/FilterJob.h"

#include "engine/filters/FilterLanes.h"
#include "engine/core/KernelSelection.h"

namespace
{
constexpr FilterEventList makeDefaultEventList() noexcept
{
    FilterEventList list;
    for (FilterCoeffs& row : list.rows)
        row = FilterCoeffs::defaults();
    return list;
}

// Entry i must be the field that row i of FilterLaneBlock::decimator stands for, because the
// kernels address those rows by number.
constexpr float HalfbandDecimator::* kDecimatorFields[5] = {
    &HalfbandDecimator::stateA1, &HalfbandDecimator::stateA2, &HalfbandDecimator::stateB1,
    &HalfbandDecimator::stateB2, &HalfbandDecimator::delayedB
};

// Calls copy (filter value, block value) for every state a kernel carries between calls, lane by
// lane: the family's stage states and, at 2x, the up-sampler and decimator states.
template <int W, class Copy>
void forEachLaneState (FilterLaneBlock<W>& block, int32_t kernel, FilterJob* const* jobs, int32_t lanes, Copy copy) noexcept
{
    const bool twice = filterKernelOversampled (kernel);
    visitFilterFamily (filterKernelType (kernel), [&] (auto family) {
        using Family = decltype (family);
        for (int32_t j = 0; j < lanes; ++j)
        {
            VoiceFilter& f = *jobs[j]->filter;
            float* stages = Family::states (f);
            for (int32_t i = 0; i < Family::kStateCount; ++i)
                copy (stages[i], block.stages[i][j]);
            // At 1x the re-sampler states are neither loaded nor written back, so the filter keeps
            // its old ones; runFilterGroup clears primed instead.
            if (! twice)
                continue;
            for (int32_t i = 0; i < 4; ++i)
                copy (f.upsamplerState[i], block.upsampler[i][j]);
            for (int32_t i = 0; i < 5; ++i)
                copy (f.decimator.*kDecimatorFields[i], block.decimator[i][j]);
        }
    });
}

template <int W>
void runFilterGroup (int32_t kernel, FilterJob* const* jobs, int32_t n) noexcept
{
    // The zeroing matters for lanes without a job, whose states and primed masks are not filled in
    // below.
    FilterLaneBlock<W> block {};
    block.setup (jobs, n);
    block.gain = kFilterTypeGain[filterKernelType (kernel)];
    const int32_t lanes = block.laneCount;
    const bool twice = filterKernelOversampled (kernel);

    forEachLaneState (block, kernel, jobs, lanes, [] (float& filterValue, float& blockValue) { blockValue = filterValue; });
    if (twice)
        for (int32_t j = 0; j < lanes; ++j)
            block.primedMasks[j] = jobs[j]->filter->primed ? -1 : 0;

    // Chosen at compile time because each kernel accepts only the block of its own width.
    if constexpr (W == 4)
        runFilterLanes4 (block, kernel);
    else
        runFilterLanes8 (block, kernel);

    forEachLaneState (block, kernel, jobs, lanes, [] (float& filterValue, float& blockValue) { filterValue = blockValue; });
    for (int32_t j = 0; j < lanes; ++j)
    {
        VoiceFilter& f = *jobs[j]->filter;
        // The kernel returns priming as a bit set: primedBits 5 means lanes 0 and 2 are primed and
        // lane 1 is not.
        if (twice)
            f.primed = ((block.primedBits >> j) & 1) != 0;
        else if (jobs[j]->active != 0 || jobs[j]->reset != 0)
            f.primed = false; // a filter that ran at 1x has no valid 2x history
    }
}
} // namespace

const float kFilterZeroSample = 0.0f;
const FilterEventList kFilterDefaultEvents = makeDefaultEventList();

template <int W>
void FilterLaneBlock<W>::setup (FilterJob* const* jobs, int32_t n) noexcept
{
    laneCount = n < 0 ? 0 : (n > W ? W : n);
    for (int32_t j = 0; j < W; ++j)
    {
        if (j < laneCount)
        {
            const FilterJob& job = *jobs[j];
            // Samples beyond kFilterMaxSamples are not rendered, and a negative count renders
            // none.
            counts[j] = job.count < 0 ? 0 : (job.count > kFilterMaxSamples ? kFilterMaxSamples : job.count);
            inputs[j] = job.input;
            events[j] = job.events;
            flags[j] = job.sampleFlags;
            outputs[j] = job.output;
        }
        else
        {
            // A count of 0 keeps the lane's sample index at 0, so one zero sample is enough input
            // for the whole pass. It also keeps the null flags from being read, and outputs are
            // written only for lanes below laneCount.
            counts[j] = 0;
            inputs[j] = &kFilterZeroSample;
            events[j] = &kFilterDefaultEvents;
            flags[j] = nullptr;
            outputs[j] = nullptr;
        }
    }
}

// The template's setup is defined in this source file, so the two widths in use are instantiated
// here for other callers to link to.
template struct FilterLaneBlock<4>;
template struct FilterLaneBlock<8>;

void gatherVoiceLanes (FilterLaneBlock8& block, FilterJob* const* jobs, int32_t n) noexcept
{
    block.setup (jobs, n);
}

// More jobs than lanes run as several groups rather than being dropped.
void runFilterGroup4 (int32_t kernel, FilterJob* const* jobs, int32_t n) noexcept
{
    // Ten jobs run as groups of 4, 4 and 2. Zero or fewer run nothing.
    for (int32_t first = 0; first < n; first += 4)
        runFilterGroup<4> (kernel, jobs + first, n - first < 4 ? n - first : 4);
}

void runFilterGroup8 (int32_t kernel, FilterJob* const* jobs, int32_t n) noexcept
{
    for (int32_t first = 0; first < n; first += 8)
        runFilterGroup<8> (kernel, jobs + first, n - first < 8 ? n - first : 8);
}

void processFilterJobs (FilterJob* jobs, int32_t jobCount, int32_t* indexScratch) noexcept
{
    // Counting sort of the active jobs by kernel number, keeping list order within a kernel.
    int32_t binStart[kFilterKernelCount + 1] = {};
    int32_t activeCount = 0;
    int32_t lastActive = -1;
    for (int32_t i = 0; i < jobCount; ++i)
    {
        FilterJob& job = jobs[i];
        // An inactive job reaches no kernel, so its requested restart has to be carried out here.
        if (job.active == 0)
        {
            if (job.reset != 0)
                job.filter->primed = false;
            continue;
        }
        // Counting one slot up lets the running sum below turn counts into start positions. Jobs
        // with kernels 2, 0, 2 give counts 0, 1, 0, 2 and then starts 0, 1, 1, 3: kernel 0 owns
        // position 0 and kernel 2 owns positions 1 and 2.
        ++binStart[job.filter->kernelIndex() + 1];
        ++activeCount;
        lastActive = i;
    }
    // A lone active job forms no group: it runs on the scalar path, as its group of one would.
    if (activeCount <= 1)
    {
        if (activeCount == 1)
        {
            indexScratch[0] = lastActive;
            const FilterJob& job = jobs[lastActive];
            processFilterJobScalar (*job.filter, job.input, *job.events, job.sampleFlags, job.output, job.count);
        }
        return;
    }
    for (int32_t k = 0; k < kFilterKernelCount; ++k)
        binStart[k + 1] += binStart[k];
    // A separate copy serves as write positions, since binStart is still needed as the group
    // bounds.
    int32_t next[kFilterKernelCount];
    for (int32_t k = 0; k < kFilterKernelCount; ++k)
        next[k] = binStart[k];
    for (int32_t i = 0; i < jobCount; ++i)
        if (jobs[i].active != 0)
            indexScratch[next[jobs[i].filter->kernelIndex()]++] = i;

    const bool eightLanes = useAvxKernels;
    for (int32_t k = 0; k < kFilterKernelCount; ++k)
    {
        for (int32_t pos = binStart[k]; pos < binStart[k + 1];)
        {
            // With eight lanes allowed, 13 jobs split into 8 and 5, and 11 into 8 and 3; without
            // them, 13 split into 4, 4, 4 and 1. The size is at least 1 here, so the loop moves
            // on.
            const int32_t n = filterGroupSize (binStart[k + 1] - pos, eightLanes);
            FilterJob* group[8];
            for (int32_t j = 0; j < n; ++j)
                group[j] = &jobs[indexScratch[pos + j]];
            if (n == 1)
            {
                const FilterJob& job = *group[0];
                processFilterJobScalar (*job.filter, job.input, *job.events, job.sampleFlags, job.output, job.count);
            }
            else if (n <= 4)
            {
                runFilterGroup4 (k, group, n);
            }
            else
            {
                // filterGroupSize returns more than 4 only when eightLanes is set, so this branch
                // is not reached without AVX.
                runFilterGroup8 (k, group, n);
            }
            pos += n;
        }
    }
}
