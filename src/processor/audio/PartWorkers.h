#pragma once

#include "platform/WorkerThreads.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

// The part workers: up to seven real-time threads that render whole parts while the audio thread
// renders others (the audio thread is worker 0). A job set is handed over lock-free: an odd
// generation while the audio thread fills the job table, an even one while the set is live; jobs
// are claimed by atomic exchange and counted in done. Idle workers sleep on a semaphore of their
// own, waking every 100 ms to look again.
class PartWorkers
{
public:
    static constexpr int kMaxWorkers = 7;
    static constexpr int kMaxJobs = 16;
    // How long a worker that has just finished a job set looks for the next one before it
    // sleeps on its semaphore.
    static constexpr double kSpinMicroseconds = 60.0;

    using JobFunction = void (*) (void* context, int job);

    PartWorkers();
    ~PartWorkers();
    PartWorkers (const PartWorkers&) = delete;
    PartWorkers& operator= (const PartWorkers&) = delete;

    // Starts count workers (clamped to 0..7); nothing happens when that many already run.
    void start (int count);
    void stop();

    int getWorkerCount() const noexcept { return workerCount; }
    // Audio thread; a count that stays as it was is not stored again.
    void setActiveWorkers (int count) noexcept
    {
        const int active = juce::jlimit (0, workerCount, count);
        if (activeWorkers.load (std::memory_order_relaxed) != active)
            activeWorkers.exchange (active);
    }
    int getActiveWorkers() const noexcept { return activeWorkers.load(); }

    // Audio thread: runs jobCount jobs, on the workers as well when at least two jobs and an
    // active worker are there; preferred[j] is the worker expected to take job j. Returns when
    // every job has finished.
    void run (JobFunction function, void* context, int jobCount, const int* preferred) noexcept;

    // The number of cores the workers and the audio thread may use.
    static int chooseWorkerCount();

private:
    class Worker;

    void runJobs (int number) noexcept;

    // A claim flag on a cache line of its own, so that claiming one job does not slow the
    // threads that read the flags next to it.
    struct alignas (64) ClaimFlag
    {
        std::atomic<bool> flag { false };
    };

    std::vector<std::unique_ptr<Worker>> workers;
    int workerCount = 0;
    // The values every waiting worker polls, the counters every job writes and the job table
    // (written only between sets) lie on separate cache lines.
    alignas (64) std::atomic<int> activeWorkers { 0 };
    std::atomic<uint32_t> generation { 0 };
    std::atomic<int> audioCore { -1 };   // the core the audio thread ran on at the last hand-off
    std::array<std::atomic<int>, kMaxWorkers + 1> workerCores; // by worker number; -1: none of its own
    alignas (64) std::atomic<int> busy { 0 };
    alignas (64) std::atomic<int> done { 0 };
    alignas (64) JobFunction jobFunction = nullptr;
    void* jobContext = nullptr;
    int jobCount = 0;
    std::array<int, kMaxJobs> preferredWorker {};
    std::array<ClaimFlag, kMaxJobs> claimed {};
};
