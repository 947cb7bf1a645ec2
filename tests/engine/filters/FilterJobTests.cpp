/*
 * Checks how a list of filter jobs is grouped and rendered, and holds the grouped paths to the
 * scalar routine's result. Two tables pin the choice of group size and of kernel number, and the
 * batching tests drive processFilterJobs to look at outputs, priming and the index scratch. The
 * equivalence suite renders copies of one world along each path and compares them after each
 * render call, so filter state carried between calls counts too. Jobs refer to the buffers and
 * filters of their world, so a world must outlive its jobs, and a reference copy must be taken
 * before rendering.
 */
#include "engine/filters/FilterJob.h"
#include "engine/core/KernelSelection.h"
#include "engine/support/FilterTestRig.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace filtertest;

namespace
{
// ---------------------------------------------------------------------------------------------
// Grouping

struct GroupCase
{
    int32_t jobs;
    bool eightLanes;
    std::vector<int32_t> groups;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the parameter with it;
// without it a failing case would show as raw bytes.
void PrintTo (const GroupCase& c, std::ostream* os)
{
    *os << c.jobs << " jobs" << (c.eightLanes ? " with" : " without") << " eight lanes";
}

class FilterGroupSizes : public ::testing::TestWithParam<GroupCase>
{
};

TEST_P (FilterGroupSizes, SplitsAKernelsJobsIntoTheExpectedGroups)
{
    const GroupCase& c = GetParam();
    std::vector<int32_t> groups;
    // Takes groups off the front until no job is left. For 13 jobs with eight lanes the sizes are
    // 8, leaving 5, then 5, leaving 0, which gives { 8, 5 }.
    for (int32_t left = c.jobs; left > 0;)
    {
        const int32_t n = filterGroupSize (left, c.eightLanes);
        // Has to stop the test at once: a size of 0 would leave the remainder unchanged and the
        // loop would never end.
        ASSERT_GE (n, 1);
        groups.push_back (n);
        left -= n;
    }
    EXPECT_EQ (groups, c.groups);
}

// With eight lanes a remainder of 5 stays in one group, so 13 gives 8 and 5. Without them no group
// exceeds 4, so 5 becomes 4 and 1.
INSTANTIATE_TEST_SUITE_P (
    Table, FilterGroupSizes,
    ::testing::Values (GroupCase { 1, true, { 1 } },          // alone: scalar routine
                       GroupCase { 3, true, { 3 } },          // a four-lane group of three
                       GroupCase { 4, true, { 4 } },
                       GroupCase { 5, true, { 5 } },          // one padded eight-lane group
                       GroupCase { 9, true, { 8, 1 } },
                       GroupCase { 12, true, { 8, 4 } },
                       GroupCase { 13, true, { 8, 5 } },
                       GroupCase { 16, true, { 8, 8 } },
                       GroupCase { 32, true, { 8, 8, 8, 8 } },
                       GroupCase { 5, false, { 4, 1 } },      // without AVX
                       GroupCase { 6, false, { 4, 2 } },
                       GroupCase { 16, false, { 4, 4, 4, 4 } }));

struct KernelCase
{
    int32_t type;
    // The requested factor, which is not always the one in effect: type 0 with factor 4 still
    // expects kernel 0.
    int32_t partFactor;
    int32_t kernel;
};

void PrintTo (const KernelCase& c, std::ostream* os) { *os << "type " << c.type << ", factor " << c.partFactor; }

class FilterKernelNumbers : public ::testing::TestWithParam<KernelCase>
{
};

TEST_P (FilterKernelNumbers, FollowTypeAndRate)
{
    const KernelCase& c = GetParam();
    VoiceFilter f;
    f.setType (c.type);
    f.setOversampling (c.partFactor);
    // Checks the mapping in both directions: the filter's settings give the kernel number, and the
    // number decodes to the clamped type and the rate in effect.
    EXPECT_EQ (f.kernelIndex(), c.kernel);
    EXPECT_EQ (filterKernelType (c.kernel), f.clampedType());
    EXPECT_EQ (filterKernelOversampled (c.kernel), f.runsOversampled());
}

// Types 0 to 4 keep their own number at the factors listed. Types 5 to 7 keep theirs at factor 2
// or 4 and move up by 3 at factor 1, so type 7 becomes 10. Type 12 clamps to 7 and so also gives
// 10, and -3 clamps to 0.
INSTANTIATE_TEST_SUITE_P (Table, FilterKernelNumbers,
                          ::testing::Values (KernelCase { 0, 1, 0 }, KernelCase { 0, 4, 0 }, KernelCase { 1, 2, 1 },
                                             KernelCase { 2, 1, 2 }, KernelCase { 3, 4, 3 }, KernelCase { 4, 2, 4 },
                                             KernelCase { 5, 2, 5 }, KernelCase { 6, 4, 6 }, KernelCase { 7, 2, 7 },
                                             KernelCase { 5, 1, 8 }, KernelCase { 6, 1, 9 }, KernelCase { 7, 1, 10 },
                                             KernelCase { 12, 1, 10 }, KernelCase { -3, 2, 0 }));

// ---------------------------------------------------------------------------------------------
// The batcher's handling of priming and inactive jobs

World makeWorld (std::vector<int32_t> types, int32_t factor, int32_t channels, uint32_t seed)
{
    ScenarioBuilder builder ({ std::move (types), { factor } });
    World world;
    builder.createChannels (world, channels, seed);
    builder.recordBlock (world, seed + 1);
    return world;
}

// Job 0 is inactive with a reset, job 1 is inactive without one, and job 2 is active as the
// control.
TEST (FilterJobBatching, InactiveJobIsNotRenderedAndLosesItsPrimingOnlyWhenReset)
{
    World world = makeWorld ({ 7 }, 2, 3, 11);
    for (Channel& ch : world)
        ch.filter.primed = true;
    world[0].active = 0;
    world[0].reset = 1;
    world[1].active = 0;
    world[1].reset = 0;
    const World before = world;

    std::vector<FilterJob> jobs = jobsOf (world);
    int32_t scratch[32];
    processFilterJobs (jobs.data(), static_cast<int32_t> (jobs.size()), scratch);

    for (int i = 0; i < 2; ++i)
    {
        EXPECT_TRUE (sameFloats (world[i].output, before[i].output, kFilterMaxSamples)) << i;
        EXPECT_TRUE (sameFloats (world[i].filter.ladderState, before[i].filter.ladderState, 4)) << i;
        EXPECT_TRUE (sameFloats (world[i].filter.upsamplerState, before[i].filter.upsamplerState, 4)) << i;
    }
    EXPECT_FALSE (world[0].filter.primed);
    EXPECT_TRUE (world[1].filter.primed);
    EXPECT_TRUE (world[2].filter.primed);
    // Proves that the call rendered something; otherwise the unchanged outputs of jobs 0 and 1
    // would mean nothing.
    EXPECT_FALSE (sameFloats (world[2].output, before[2].output, kFilterMaxSamples));
}

TEST (FilterJobBatching, EmptyListRendersNothing)
{
    // The marker shows that an empty list leaves the scratch alone, and the null job pointer must
    // not be followed when the count is 0.
    int32_t scratch[1] = { -7 };
    processFilterJobs (nullptr, 0, scratch);
    EXPECT_EQ (scratch[0], -7);
}

TEST (FilterJobBatching, FiltersRenderedAtOneXLoseTheirPrimingInEveryGroupSize)
{
    // Type 6 at factor 1 uses no re-sampler, so priming set beforehand must be gone after
    // rendering, whether the job runs alone or shares a group.
    for (int32_t n = 1; n <= 4; ++n)
    {
        World world = makeWorld ({ 6 }, 1, n, 20 + static_cast<uint32_t> (n));
        for (Channel& ch : world)
            ch.filter.primed = true;
        std::vector<FilterJob> jobs = jobsOf (world);
        int32_t scratch[32];
        processFilterJobs (jobs.data(), n, scratch);
        for (const Channel& ch : world)
            EXPECT_FALSE (ch.filter.primed) << "group of " << n;
    }
}

TEST (FilterJobBatching, IndexScratchHoldsActiveJobsSortedByKernelInListOrder)
{
    // Types per job: kernels 1, 10, 0, 1, (inactive), 10.
    const int32_t types[] = { 1, 7, 0, 1, 3, 7 };
    // Factor 1 makes type 7 select kernel 10; the types themselves are set per channel below.
    World world = makeWorld ({ 0 }, 1, 6, 31);
    for (int i = 0; i < 6; ++i)
        world[static_cast<size_t> (i)].filter.setType (types[i]);
    world[4].active = 0;
    std::vector<FilterJob> jobs = jobsOf (world);
    int32_t scratch[6] = { -1, -1, -1, -1, -1, -1 };
    processFilterJobs (jobs.data(), 6, scratch);
    // Active jobs 0, 1, 2, 3 and 5 have kernels 1, 10, 0, 1 and 10. Sorting by kernel and keeping
    // list order among equals gives 2, then 0 and 3, then 1 and 5. The sixth slot is not checked.
    const int32_t expected[5] = { 2, 0, 3, 1, 5 };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (scratch[i], expected[i]) << i;
}

TEST (FilterJobBatching, GroupRunnersTakeMoreJobsThanLanes)
{
    struct Run
    {
        int32_t type, factor, jobs;
        bool eight;
    };
    // Counts such as 11 on four lanes or 19 on eight leave a remainder, 16 fills eight lanes
    // twice, and 7 leaves one of eight lanes empty.
    for (const Run r : { Run { 3, 1, 6, false }, Run { 6, 2, 11, false }, Run { 1, 1, 7, true }, Run { 0, 1, 9, true },
                          Run { 4, 2, 16, true }, Run { 7, 1, 19, true } })
    {
        if (r.eight && ! cpuSupportsAvx())
            continue;
        SCOPED_TRACE (::testing::Message() << r.jobs << " jobs of type " << r.type << (r.eight ? " at eight lanes" : " at four lanes"));
        World scalar = makeWorld ({ r.type }, r.factor, r.jobs, 50 + static_cast<uint32_t> (r.jobs));
        World grouped = scalar;
        renderScalar (scalar);
        std::vector<FilterJob> jobs = jobsOf (grouped);
        std::vector<FilterJob*> pointers = pointersTo (jobs);
        // The first job can speak for the whole list because these worlds hold a single type and
        // factor; a group runner takes one kernel for its jobs.
        const int32_t kernel = jobs[0].filter->kernelIndex();
        if (r.eight)
            runFilterGroup8 (kernel, pointers.data(), r.jobs);
        else
            runFilterGroup4 (kernel, pointers.data(), r.jobs);
        expectSameWorld (scalar, grouped, "group runner");
    }
}

// ---------------------------------------------------------------------------------------------
// Every path gives the scalar routine's samples and states, bit for bit

struct EquivalenceCase
{
    // Also becomes the GoogleTest case name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    ScenarioShape shape;
    int32_t channels;
    int32_t blocks;
    uint32_t seed;
};

void PrintTo (const EquivalenceCase& c, std::ostream* os) { *os << c.name; }

class FilterPathEquivalence : public ::testing::TestWithParam<EquivalenceCase>
{
};

TEST_P (FilterPathEquivalence, BatchedAndLaneRenderingMatchTheScalarRoutine)
{
    const EquivalenceCase& c = GetParam();
    const ScenarioBuilder builder (c.shape);
    const bool avx = cpuSupportsAvx();

    World scalar, batched, fourLanes, eightLanes;
    builder.createChannels (scalar, c.channels, c.seed);
    // The copies are made after the channels exist, so the four worlds start with identical filter
    // states.
    batched = fourLanes = eightLanes = scalar;

    for (int32_t block = 0; block < c.blocks; ++block)
    {
        SCOPED_TRACE (::testing::Message() << "render call " << block);
        // Multiplying the case seed keeps the block seeds of different cases apart: seed 101
        // starts at 799819 and counts up by one per block. The four worlds share the seed and so
        // get the same block.
        const uint32_t blockSeed = c.seed * 7919u + static_cast<uint32_t> (block);
        for (World* w : { &scalar, &batched, &fourLanes, &eightLanes })
            builder.recordBlock (*w, blockSeed);

        renderScalar (scalar);

        std::vector<FilterJob> jobs = jobsOf (batched);
        std::vector<int32_t> scratch (jobs.size());
        processFilterJobs (jobs.data(), static_cast<int32_t> (jobs.size()), scratch.data());
        expectSameWorld (scalar, batched, useAvxKernels ? "processFilterJobs (eight lanes allowed)" : "processFilterJobs (four lanes)");

        renderInGroups (fourLanes, 4, blockSeed);
        expectSameWorld (scalar, fourLanes, "four-lane groups");

        if (avx)
        {
            renderInGroups (eightLanes, 8, blockSeed);
            expectSameWorld (scalar, eightLanes, "eight-lane groups");
        }
        // Once the worlds differ, their states differ in later blocks too, so going on would only
        // repeat the first failure.
        if (::testing::Test::HasFailure())
            return;
    }
}

const std::vector<int32_t> kAllTypes { 0, 1, 2, 3, 4, 5, 6, 7 };
const std::vector<int32_t> kSaturating { 5, 6, 7 };

// The 29 channels of one kernel, when all are active, split into 8, 8, 8 and 5 with eight lanes,
// which covers full groups and a padded one in the same call.
INSTANTIATE_TEST_SUITE_P (
    Scenarios, FilterPathEquivalence,
    ::testing::Values (
        EquivalenceCase { "StateVariableTypes", { { 0, 1, 2, 3, 4 }, { 1, 2 } }, 32, 6, 101 },
        EquivalenceCase { "SaturatingAtOneX", { kSaturating, { 1 } }, 32, 6, 202 },
        EquivalenceCase { "SaturatingAtTwoX", { kSaturating, { 2, 4 } }, 32, 6, 303 },
        EquivalenceCase { "OneKernelFillsEightLaneGroups", { { 7 }, { 2 } }, 29, 5, 404 },
        EquivalenceCase { "FlagsStartAndStopLanes", { kAllTypes, { 1, 2 }, false, 0.8, 0.0 }, 32, 6, 505 },
        EquivalenceCase { "ResamplerRestartsMidBlock", { kSaturating, { 2 }, false, 0.9, 0.02 }, 32, 6, 606 },
        EquivalenceCase { "LanesOfDifferentCounts", { kAllTypes, { 1, 2 }, true, 0.5, 0.01 }, 32, 6, 707 },
        EquivalenceCase { "LoudInputsIntoTheSaturators", { kSaturating, { 1, 2 }, true, 0.3, 0.01, 24.0f }, 32, 6, 808 },
        EquivalenceCase { "TypeAndFactorChangeBetweenBlocks", { kAllTypes, { 1, 2, 4 }, true, 0.5, 0.02, 4.0f, true }, 32, 12, 909 },
        EquivalenceCase { "FewChannels", { kAllTypes, { 1, 2 }, true, 0.5, 0.02, 2.0f, true }, 5, 12, 1010 }),
    [] (const ::testing::TestParamInfo<EquivalenceCase>& info) { return std::string (info.param.name); });
} // namespace
