/*
 * Checks the lane blocks that render several filter jobs side by side, four or eight at a time,
 * from their set-up to the states and samples they leave behind. The set-up tests look at how jobs
 * are bound to lanes and how spare lanes are padded. The kernel tests then run blocks either
 * directly, to inspect lane states, or through the group runners, whose results must equal a
 * scalar rendering of a copied world. The last suite follows the priming of a single lane while
 * its neighbours are busy or share its flags. Eight-lane kernels run only where the processor
 * supports AVX.
 */
#include "engine/filters/FilterLanes.h"
#include "engine/core/KernelSelection.h"
#include "engine/support/FilterTestRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <type_traits>
#include <vector>

using namespace filtertest;

namespace
{
// Lane widths to check: four always, eight where the processor can run it (whatever the flag).
std::vector<int32_t> laneWidths()
{
    if (cpuSupportsAvx())
        return { 4, 8 };
    return { 4 };
}

// Any width other than 4 goes to the eight-lane runner, so callers take the width from laneWidths,
// which offers 8 only when AVX is there.
void runGroup (int32_t width, int32_t kernel, std::vector<FilterJob*>& jobs)
{
    if (width == 4)
        runFilterGroup4 (kernel, jobs.data(), static_cast<int32_t> (jobs.size()));
    else
        runFilterGroup8 (kernel, jobs.data(), static_cast<int32_t> (jobs.size()));
}

int32_t typeOfKernel (int32_t kernel) { return filterKernelType (kernel); }
// Together with typeOfKernel this turns a kernel number back into filter settings: kernel 7 gives
// type 7 at factor 2, and kernel 10 gives type 7 at factor 1.
int32_t factorOfKernel (int32_t kernel) { return filterKernelOversampled (kernel) ? 2 : 1; }

// Gives all channels the settings that select one kernel, so their jobs may share a group. Flags
// are off unless a chance is passed.
World makeKernelWorld (int32_t kernel, int32_t channels, uint32_t seed, double flagChance = 0.0)
{
    ScenarioBuilder builder ({ { typeOfKernel (kernel) }, { factorOfKernel (kernel) }, false, flagChance });
    World world;
    builder.createChannels (world, channels, seed);
    builder.recordBlock (world, seed + 1);
    return world;
}

// ---------------------------------------------------------------------------------------------
// Lane set-up

struct SetupCase
{
    // May be negative or larger than the lane count; the set-up has to bound it.
    int32_t jobs;
    int32_t lanesWithJobs;
};

void PrintTo (const SetupCase& c, std::ostream* os) { *os << c.jobs << " jobs"; }

class EightLaneSetup : public ::testing::TestWithParam<SetupCase>
{
};

TEST_P (EightLaneSetup, PadsTheLanesWithoutAJob)
{
    const SetupCase& c = GetParam();
    // Nine channels give the nine-job case a valid pointer for each job, so the limit of 8 must
    // come from the set-up itself.
    World world = makeKernelWorld (10, 9, 3);
    std::vector<FilterJob> jobs = jobsOf (world);
    std::vector<FilterJob*> pointers = pointersTo (jobs);

    auto block = std::make_unique<FilterLaneBlock8>();
    gatherVoiceLanes (*block, pointers.data(), c.jobs);
    EXPECT_EQ (block->laneCount, c.lanesWithJobs);
    for (int32_t j = 0; j < 8; ++j)
    {
        if (j < c.lanesWithJobs)
        {
            EXPECT_EQ (block->counts[j], jobs[static_cast<size_t> (j)].count) << j;
            EXPECT_EQ (block->inputs[j], jobs[static_cast<size_t> (j)].input) << j;
            EXPECT_EQ (block->events[j], jobs[static_cast<size_t> (j)].events) << j;
            EXPECT_EQ (block->outputs[j], jobs[static_cast<size_t> (j)].output) << j;
        }
        else
        {
            // A lane without a job still gets a readable sample and event list, but its count of 0
            // and null output mean that nothing may be written for it.
            EXPECT_EQ (block->counts[j], 0) << j;
            EXPECT_EQ (block->inputs[j], &kFilterZeroSample) << j;
            EXPECT_EQ (block->events[j], &kFilterDefaultEvents) << j;
            EXPECT_EQ (block->flags[j], nullptr) << j;
            EXPECT_EQ (block->outputs[j], nullptr) << j;
        }
    }
}

// The last three rows cover the bounds: 0 and -3 fill no lane, and 9 fills 8.
INSTANTIATE_TEST_SUITE_P (Table, EightLaneSetup,
                          ::testing::Values (SetupCase { 5, 5 }, SetupCase { 8, 8 }, SetupCase { 1, 1 },
                                             SetupCase { 0, 0 }, SetupCase { -3, 0 }, SetupCase { 9, 8 }));

TEST (FilterLaneSetup, DefaultEventListHoldsTheCoefficientsOfANewFilter)
{
    EXPECT_EQ (kFilterZeroSample, 0.0f);
    EXPECT_EQ (kFilterDefaultEvents.count, 0);
    const VoiceFilter fresh;
    const FilterCoeffs expected = fresh.live();
    // The rows are compared as bytes, so even a difference in the last bit fails. The first
    // mismatch ends the test.
    for (const FilterCoeffs& row : kFilterDefaultEvents.rows)
        ASSERT_EQ (std::memcmp (&row, &expected, sizeof row), 0);
}

TEST (FilterLaneSetup, JobCountsAreBoundedToTheRenderCall)
{
    World world = makeKernelWorld (0, 2, 5);
    std::vector<FilterJob> jobs = jobsOf (world);
    // A count of 1000 must be cut to kFilterMaxSamples and -4 raised to 0, or a lane would run
    // outside its buffers.
    jobs[0].count = 1000;
    jobs[1].count = -4;
    FilterJob* pointers[2] = { &jobs[0], &jobs[1] };
    auto block = std::make_unique<FilterLaneBlock4>();
    block->setup (pointers, 2);
    EXPECT_EQ (block->counts[0], kFilterMaxSamples);
    EXPECT_EQ (block->counts[1], 0);
}

// ---------------------------------------------------------------------------------------------
// Kernels

class FilterLaneKernel : public ::testing::TestWithParam<int32_t>
{
};

TEST_P (FilterLaneKernel, LanesWithoutAJobKeepTheirStatesAndWriteNothing)
{
    const int32_t kernel = GetParam();
    for (int32_t width : laneWidths())
    {
        // Leaves lanes 2 and 3 of four, or 5 to 7 of eight, without a job.
        const int32_t n = width == 4 ? 2 : 5;
        World world = makeKernelWorld (kernel, n, 40 + static_cast<uint32_t> (kernel));
        std::vector<FilterJob> jobs = jobsOf (world);
        std::vector<FilterJob*> pointers = pointersTo (jobs);

        // Marker states in the padded lanes; their output pointers are null, so a write would
        // crash.
        auto run = [&] (auto& block) {
            block.setup (pointers.data(), n);
            // The kernel is called directly here and not through a group runner, so the test
            // supplies the gain.
            block.gain = 1.0f;
            for (int32_t j = n; j < width; ++j)
            {
                // Each lane gets its own marker, 2.5 in lane 2 and 3.5 in lane 3, so a value that
                // moved between lanes would show. These numbers are exact in binary, which allows
                // comparison for equality.
                for (auto& row : block.stages) row[j] = 0.5f + static_cast<float> (j);
                for (auto& row : block.upsampler) row[j] = -0.25f;
                for (auto& row : block.decimator) row[j] = 0.125f;
            }
            // The two runners take different block types. The branch that does not match is
            // discarded when the lambda is instantiated, so it need not compile for this block.
            if constexpr (std::decay_t<decltype (block)>::kWidth == 4)
                runFilterLanes4 (block, kernel);
            else
                runFilterLanes8 (block, kernel);
            for (int32_t j = n; j < width; ++j)
            {
                SCOPED_TRACE (::testing::Message() << "width " << width << ", lane " << j);
                for (auto& row : block.stages) EXPECT_EQ (row[j], 0.5f + static_cast<float> (j));
                // The re-sampler states are checked for the 2x kernels only.
                if (filterKernelOversampled (kernel))
                {
                    for (auto& row : block.upsampler) EXPECT_EQ (row[j], -0.25f);
                    for (auto& row : block.decimator) EXPECT_EQ (row[j], 0.125f);
                    EXPECT_EQ ((block.primedBits >> j) & 1, 0);
                }
            }
        };
        // The temporary pointer lives until the end of the full expression, so the block stays
        // valid for the whole call.
        if (width == 4)
            run (*std::make_unique<FilterLaneBlock4>());
        else
            run (*std::make_unique<FilterLaneBlock8>());
    }
}

TEST_P (FilterLaneKernel, EachLaneStopsAtItsOwnCount)
{
    const int32_t kernel = GetParam();
    // Four lanes use only the first four counts, which already mix a full call, a single sample
    // and two lengths in between.
    const int32_t counts[8] = { 256, 1, 100, 17, 255, 2, 64, 200 };
    for (int32_t width : laneWidths())
    {
        SCOPED_TRACE (::testing::Message() << "width " << width);
        World lanes = makeKernelWorld (kernel, width, 60 + static_cast<uint32_t> (kernel), 0.3);
        for (int32_t j = 0; j < width; ++j)
        {
            lanes[static_cast<size_t> (j)].count = counts[j];
            // The flag summary is made again because the count has just changed; the scalar copy
            // is taken after that, so both worlds agree.
            summariseFlags (lanes[static_cast<size_t> (j)]);
        }
        World scalar = lanes;
        renderScalar (scalar);
        std::vector<FilterJob> jobs = jobsOf (lanes);
        std::vector<FilterJob*> pointers = pointersTo (jobs);
        runGroup (width, kernel, pointers);
        expectSameWorld (scalar, lanes, "lanes");
        // Samples past a lane's own count must still hold the fill value, although longer lanes
        // kept the group running.
        for (int32_t j = 0; j < width; ++j)
            for (int32_t i = counts[j]; i < kFilterMaxSamples; ++i)
                ASSERT_EQ (lanes[static_cast<size_t> (j)].output[i], kUntouched) << "lane " << j << ", sample " << i;
    }
}

class FilterLaneKernelAtOneX : public ::testing::TestWithParam<int32_t>
{
};

TEST_P (FilterLaneKernelAtOneX, RestartBitsChangeNothing)
{
    const int32_t kernel = GetParam();
    World plain = makeKernelWorld (kernel, 4, 80 + static_cast<uint32_t> (kernel));
    for (Channel& ch : plain)
    {
        ch.hasFlags = true;
        // Skips samples 0, 3, 6 and so on. The restart bits set below fall on multiples of 5, so
        // they meet both kinds: sample 5 is processed, sample 15 is skipped.
        for (int32_t i = 0; i < kFilterMaxSamples; ++i)
            ch.flags[i] = i % 3 == 0 ? 0 : kFilterFlagProcess;
    }
    World restarting = plain;
    for (Channel& ch : restarting)
        for (int32_t i = 0; i < kFilterMaxSamples; i += 5)
            ch.flags[i] |= kFilterFlagUnprime;

    // Returns the block so that its lane states can be compared after the jobs are gone.
    auto run = [&] (World& w) {
        auto block = std::make_unique<FilterLaneBlock4>();
        std::vector<FilterJob> jobs = jobsOf (w);
        FilterJob* pointers[4] = { &jobs[0], &jobs[1], &jobs[2], &jobs[3] };
        block->setup (pointers, 4);
        block->gain = 1.0f;
        runFilterLanes4 (*block, kernel);
        return block;
    };
    const auto a = run (plain);
    const auto b = run (restarting);
    EXPECT_EQ (std::memcmp (a->stages, b->stages, sizeof a->stages), 0);
    // A 1x kernel has no re-sampler to prime, so no lane may end up marked as primed.
    EXPECT_EQ (b->primedBits, 0);
    for (size_t j = 0; j < 4; ++j)
        EXPECT_TRUE (sameFloats (plain[j].output, restarting[j].output, kFilterMaxSamples)) << j;
}

INSTANTIATE_TEST_SUITE_P (AllKernels, FilterLaneKernel, ::testing::Range (0, kFilterKernelCount));
// Lists the kernels that run at 1x; 5 to 7 are the oversampled ones.
INSTANTIATE_TEST_SUITE_P (OneXKernels, FilterLaneKernelAtOneX, ::testing::Values (0, 1, 2, 3, 4, 8, 9, 10));

// ---------------------------------------------------------------------------------------------
// Per-lane priming at 2x

struct PrimingCase
{
    const char* name;
    bool primedBefore;
    int32_t firstProcessed; // -1: the lane processes nothing
    int32_t restartAt;      // -1: no restart bit
    bool primedAfter;
    bool wholeGroup = false; // every lane has these flags, not only the lane under test
};

void PrintTo (const PrimingCase& c, std::ostream* os) { *os << c.name; }

class FilterLanePriming : public ::testing::TestWithParam<PrimingCase>
{
};

TEST_P (FilterLanePriming, FollowsTheScalarRoutineLaneByLane)
{
    const PrimingCase& c = GetParam();
    for (int32_t kernel : { 5, 6, 7 })
        for (int32_t width : laneWidths())
        {
            SCOPED_TRACE (::testing::Message() << "kernel " << kernel << ", width " << width);
            // The lane under test sits between busy neighbours, or in a group that shares its
            // flags.
            World lanes = makeKernelWorld (kernel, width, 90 + static_cast<uint32_t> (kernel));
            // Picks a lane with neighbours on both sides: lane 2 of four or lane 4 of eight.
            const size_t probe = static_cast<size_t> (width / 2);
            for (size_t j = 0; j < lanes.size(); ++j)
            {
                if (j != probe && ! c.wholeGroup)
                    continue;
                Channel& ch = lanes[j];
                ch.filter.primed = c.primedBefore;
                ch.hasFlags = true;
                // From firstProcessed on, each fourth sample (remainder 3) is skipped. Sample 50
                // is therefore processed and 51 skipped, which is what the two restart cases rely
                // on.
                for (int32_t i = 0; i < kFilterMaxSamples; ++i)
                    ch.flags[i] = c.firstProcessed >= 0 && i >= c.firstProcessed && i % 4 != 3 ? kFilterFlagProcess : 0;
                // Adds the restart bit without losing the process bit, so a sample can carry both.
                if (c.restartAt >= 0)
                    ch.flags[c.restartAt] |= kFilterFlagUnprime;
                summariseFlags (ch);
            }

            World scalar = lanes;
            for (Channel& s : scalar)
                processFilterJobScalar (s.filter, s.input, s.events, s.hasFlags ? s.flags : nullptr, s.output, s.count);

            std::vector<FilterJob> jobs = jobsOf (lanes);
            std::vector<FilterJob*> pointers = pointersTo (jobs);
            runGroup (width, kernel, pointers);

            expectSameWorld (scalar, lanes, "lanes");
            // Checks the priming against the table too, since equality with the scalar routine
            // alone would also hold if both were wrong.
            EXPECT_EQ (lanes[probe].filter.primed, c.primedAfter);
        }
}

// A restart clears the priming and the next processed sample brings it back. With the restart at
// 51 the lane is cold until sample 52 primes it, so it ends primed. With the restart at 100 and no
// processed sample it stays cold.
INSTANTIATE_TEST_SUITE_P (
    Cases, FilterLanePriming,
    ::testing::Values (PrimingCase { "ColdLaneIsPrimedAtItsFirstSample", false, 0, -1, true },
                       PrimingCase { "ColdLaneStartingLate", false, 37, -1, true },
                       PrimingCase { "RestartAtAProcessedSample", true, 0, 50, true },
                       PrimingCase { "RestartAtASkippedSample", true, 0, 51, true },
                       PrimingCase { "RestartBeforeTheFirstProcessedSample", true, 120, 7, true },
                       PrimingCase { "IdlePrimedLaneStaysPrimed", true, -1, -1, true },
                       PrimingCase { "IdleColdLaneStaysCold", false, -1, -1, false },
                       PrimingCase { "IdleLaneLosesItsPrimingToARestart", true, -1, 100, false },
                       PrimingCase { "RestartWhileNoLaneProcesses", true, 120, 7, true, true },
                       PrimingCase { "IdleGroupLosesItsPrimingToARestart", true, -1, 100, false, true }),
    [] (const ::testing::TestParamInfo<PrimingCase>& info) { return std::string (info.param.name); });
} // namespace
