#pragma once

#include "engine/filters/VoiceFilter.h"

#include <cstdint>

// The filter work of one voice channel for one render call. The voices only record their
// coefficients while they render; processFilterJobs then filters every channel of the part,
// grouping channels of the same kernel into vector lanes.
struct FilterJob
{
    VoiceFilter* filter = nullptr;
    const float* input = nullptr;             // count samples
    const FilterEventList* events = nullptr;  // the filter's coefficients for this render call
    float* output = nullptr;                  // where the filtered samples go
    const uint8_t* sampleFlags = nullptr;     // kFilterFlagProcess / kFilterFlagUnprime; none = all
    int32_t count = 0;                        // samples in this render call, 1 to 256
    uint8_t active = 0;                       // some sample is to be processed
    uint8_t reset = 0;                        // a 2x re-sampler restart was requested
};

// Kernel numbers (VoiceFilter::kernelIndex): 0 to 4 the state-variable types, 5 to 7 the
// saturating types at 2x, 8 to 10 the saturating types at 1x.
constexpr int32_t kFilterKernelCount = 11;

// The filter type a kernel runs.
constexpr int32_t filterKernelType (int32_t kernel) noexcept { return kernel >= 8 ? kernel - 3 : kernel; }

// Whether a kernel runs at 2x.
constexpr bool filterKernelOversampled (int32_t kernel) noexcept { return kernel >= 5 && kernel <= 7; }

// The size of the next group of a kernel's jobs: full groups of eight, then one padded group for
// five to seven, while eight lanes are allowed; otherwise up to four. A group of one runs
// through the scalar routine.
constexpr int32_t filterGroupSize (int32_t jobsLeft, bool eightLanes) noexcept
{
    if (eightLanes)
    {
        if (jobsLeft >= 8)
            return 8;
        if (jobsLeft >= 5)
            return jobsLeft;
    }
    return jobsLeft < 4 ? jobsLeft : 4;
}

// Runs n jobs of one kernel as a four-lane group (more than four as several groups): gathers
// the filters' states into a lane block, runs the kernel and writes the states back.
void runFilterGroup4 (int32_t kernel, FilterJob* const* jobs, int32_t n) noexcept;

// The same with eight lanes. Needs AVX; the caller checks useAvxKernels.
void runFilterGroup8 (int32_t kernel, FilterJob* const* jobs, int32_t n) noexcept;

// Renders every active job of the list; an inactive job with reset only loses its 2x priming.
// indexScratch holds at least jobCount entries and is overwritten.
void processFilterJobs (FilterJob* jobs, int32_t jobCount, int32_t* indexScratch) noexcept;
