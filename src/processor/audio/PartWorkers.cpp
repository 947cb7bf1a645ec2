#include "processor/audio/PartWorkers.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <xmmintrin.h>

class PartWorkers::Worker : public juce::Thread
{
public:
    Worker (PartWorkers& ownerIn, int numberIn, int countIn)
        : juce::Thread ("OX4 part worker " + juce::String (numberIn)), owner (ownerIn), number (numberIn), count (countIn)
    {
    }

    ~Worker() override { stopThread (-1); }

    void wake() noexcept
    {
        if (sleeping.exchange (false))
            semaphore.release();
    }

    void stopWorker()
    {
        signalThreadShouldExit();
        semaphore.release();
        stopThread (-1);
    }

    void run() override
    {
        OX4Platform::setUpWorkerThread (number, count);
        const juce::ScopedNoDenormals noDenormals;
        uint32_t last = owner.generation.load();

        while (! threadShouldExit())
        {
            const auto hasWork = [&]
            {
                const uint32_t g = owner.generation.load();
                return number <= owner.activeWorkers.load() && (g & 1u) == 0 && g != 0 && g != last;
            };
            if (hasWork())
            {
                const uint32_t g = owner.generation.load();
                owner.busy.fetch_add (1);
                if (owner.generation.load() == g)
                {
                    owner.runJobs (number);
                    last = g;
                }
                owner.busy.fetch_sub (1);
                continue;
            }

            sleeping.exchange (true);
            if (! hasWork())
            {
                semaphore.wait (100);
                sleeping.exchange (false);
            }
            else if (! sleeping.exchange (false))
            {
                // The audio thread released the semaphore for us meanwhile: take that count so
                // that counts do not build up.
                semaphore.wait (0);
            }
        }
    }

private:
    PartWorkers& owner;
    const int number;
    const int count;
    std::atomic<bool> sleeping { false };
    OX4Platform::WorkerSemaphore semaphore;

    friend class PartWorkers;
};

int PartWorkers::chooseWorkerCount()
{
    return juce::jmax (1, juce::jmin (juce::SystemStats::getNumPhysicalCpus(), OX4Platform::usableCoreCount()));
}

void PartWorkers::start (int count)
{
    const int n = juce::jlimit (0, kMaxWorkers, count);
    if (n == (int) workers.size() && n == workerCount)
        return;
    stop();
    for (int number = 1; number <= n; ++number)
    {
        auto worker = std::make_unique<Worker> (*this, number, n);
        if (! worker->startThread (juce::Thread::Priority::highest))
            break;
        workers.push_back (std::move (worker));
    }
    workerCount = (int) workers.size();
}

void PartWorkers::stop()
{
    activeWorkers.exchange (0);
    for (auto& worker : workers)
        worker->stopWorker();
    workers.clear();
    workerCount = 0;
}

void PartWorkers::runJobs (int number) noexcept
{
    for (int pass = 0; pass < 2; ++pass)
        for (int j = 0; j < jobCount; ++j)
        {
            if (pass == 0 && preferredWorker[(size_t) j] != number)
                continue;
            if (claimed[(size_t) j].exchange (true))
                continue;
            jobFunction (jobContext, j);
            done.fetch_add (1);
        }
}

void PartWorkers::run (JobFunction function, void* context, int count, const int* preferred) noexcept
{
    const int active = activeWorkers.load();
    if (count < 2 || active <= 0)
    {
        for (int j = 0; j < count; ++j)
            function (context, j);
        return;
    }

    const uint32_t g = generation.load();
    generation.exchange (g + 1u);
    while (busy.load() != 0)
        _mm_pause();

    jobFunction = function;
    jobContext = context;
    jobCount = juce::jmin (count, kMaxJobs);
    for (int j = 0; j < jobCount; ++j)
    {
        preferredWorker[(size_t) j] = preferred[j];
        claimed[(size_t) j].store (false);
    }
    done.store (0);
    generation.exchange (g + 2u);

    for (int w = 0; w < active && w < workerCount; ++w)
        workers[(size_t) w]->wake();

    runJobs (0);
    while (done.load() != jobCount)
        _mm_pause();
}

PartWorkers::PartWorkers() = default;

PartWorkers::~PartWorkers()
{
    stop();
}
