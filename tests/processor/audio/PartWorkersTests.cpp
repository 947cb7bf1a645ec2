// The part workers' hand-off: every job of a set runs exactly once, whichever thread claims it and
// however many workers are active, set after set; without active workers the calling thread runs
// the jobs itself, in order.

#include "processor/audio/PartWorkers.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
struct Tally
{
    std::array<std::atomic<int>, PartWorkers::kMaxJobs> runs {};
    std::array<std::atomic<int>, PartWorkers::kMaxJobs> onCaller {};
    std::thread::id caller = std::this_thread::get_id();
    std::vector<int> order;   // jobs run on the calling thread, in the order they ran
    int spin = 0;             // busy work per job, so that sets overlap the workers' wake-ups

    static void job (void* context, int j) noexcept
    {
        auto& t = *static_cast<Tally*> (context);
        volatile int sink = 0;
        for (int i = 0; i < t.spin; ++i)
            sink = sink + i;
        t.runs[(size_t) j].fetch_add (1);
        if (std::this_thread::get_id() == t.caller)
        {
            t.onCaller[(size_t) j].fetch_add (1);
            t.order.push_back (j);
        }
    }
};

TEST (PartWorkers, EveryJobOfEverySetRunsExactlyOnceForEachWorkerCount)
{
    for (int count = 0; count <= PartWorkers::kMaxWorkers; ++count)
    {
        PartWorkers workers;
        workers.start (count);
        ASSERT_LE (workers.getWorkerCount(), count);
        for (int active = 0; active <= workers.getWorkerCount(); ++active)
        {
            workers.setActiveWorkers (active);
            for (int set = 0; set < 60; ++set)
            {
                const int jobs = set % (PartWorkers::kMaxJobs + 1);
                int preferred[PartWorkers::kMaxJobs];
                for (int j = 0; j < jobs; ++j)
                    preferred[j] = (j * 5 + set) % (active + 2);   // includes workers that are not active
                Tally tally;
                tally.spin = (set % 3) * 2000;
                tally.order.reserve (PartWorkers::kMaxJobs);
                workers.run (&Tally::job, &tally, jobs, preferred);
                for (int j = 0; j < PartWorkers::kMaxJobs; ++j)
                    ASSERT_EQ (tally.runs[(size_t) j].load(), j < jobs ? 1 : 0)
                        << "workers " << count << ", active " << active << ", set " << set << ", job " << j;
            }
            workers.setActiveWorkers (0);
        }
        workers.stop();
        EXPECT_EQ (workers.getWorkerCount(), 0);
    }
}

TEST (PartWorkers, WithoutActiveWorkersOrWithOneJobTheCallerRunsEveryJobInOrder)
{
    PartWorkers workers;
    workers.start (3);
    for (const auto [active, jobs] : { std::pair { 0, 16 }, std::pair { 2, 1 }, std::pair { 0, 5 } })
    {
        workers.setActiveWorkers (active);
        int preferred[PartWorkers::kMaxJobs] { 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1 };
        Tally tally;
        tally.order.reserve (PartWorkers::kMaxJobs);
        workers.run (&Tally::job, &tally, jobs, preferred);
        std::vector<int> expected;
        for (int j = 0; j < jobs; ++j)
            expected.push_back (j);
        EXPECT_EQ (tally.order, expected) << "active " << active << ", jobs " << jobs;
    }
}

TEST (PartWorkers, SetsThatFollowOneAnotherAndSetsAfterAPauseAreAllTaken)
{
    PartWorkers workers;
    workers.start (2);
    workers.setActiveWorkers (2);
    int preferred[PartWorkers::kMaxJobs] {};
    for (int j = 0; j < PartWorkers::kMaxJobs; ++j)
        preferred[j] = j % 3;
    for (int round = 0; round < 3; ++round)
    {
        // Back to back (the workers are still looking for work), then after the workers have
        // gone to sleep on their semaphores.
        for (int set = 0; set < 200; ++set)
        {
            Tally tally;
            tally.order.reserve (PartWorkers::kMaxJobs);
            workers.run (&Tally::job, &tally, PartWorkers::kMaxJobs, preferred);
            for (int j = 0; j < PartWorkers::kMaxJobs; ++j)
                ASSERT_EQ (tally.runs[(size_t) j].load(), 1);
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}

TEST (PartWorkers, StartingTheSameCountAgainKeepsTheWorkersAndAnotherCountReplacesThem)
{
    PartWorkers workers;
    workers.start (2);
    EXPECT_EQ (workers.getWorkerCount(), 2);
    workers.start (2);
    EXPECT_EQ (workers.getWorkerCount(), 2);
    workers.start (12);
    EXPECT_EQ (workers.getWorkerCount(), PartWorkers::kMaxWorkers);
    workers.setActiveWorkers (40);
    EXPECT_EQ (workers.getActiveWorkers(), PartWorkers::kMaxWorkers);
    workers.start (-3);
    EXPECT_EQ (workers.getWorkerCount(), 0);
    EXPECT_EQ (workers.getActiveWorkers(), 0);
}
} // namespace
