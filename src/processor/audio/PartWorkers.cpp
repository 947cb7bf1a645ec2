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
        int cores[OX4Platform::kMaxCores];
        const int coreCount = OX4Platform::usableCores (cores, OX4Platform::kMaxCores);
        owner.workerCores[(size_t) number].store (OX4Platform::setUpWorkerThread (number, count));
        const juce::ScopedNoDenormals noDenormals;
        uint32_t last = owner.generation.load();

        // The set is judged by the generation read once: a second read could meet the odd value
        // of a table being filled, and the check after busy + 1 would then pass.
        const auto isWork = [&] (uint32_t g)
        {
            return number <= owner.activeWorkers.load() && (g & 1u) == 0 && g != 0 && g != last;
        };
        const auto hasWork = [&] { return isWork (owner.generation.load()); };

        bool justWorked = false;
        while (! threadShouldExit())
        {
            const uint32_t g = owner.generation.load();
            if (isWork (g))
            {
                owner.busy.fetch_add (1);
                if (owner.generation.load() == g)
                {
                    leaveAudioCore (cores, coreCount);
                    owner.runJobs (number);
                    last = g;
                }
                owner.busy.fetch_sub (1);
                justWorked = true;
                continue;
            }

            // Job sets come in bursts (the parts' configuration, then their render phases):
            // after a set, look for the next one for a moment before paying for a sleep and a
            // wake-up. Not on the audio thread's core: the audio thread needs that core to hand
            // over the next set.
            if (justWorked)
            {
                justWorked = false;
                if (OX4Platform::currentCore() != owner.audioCore.load() && spinUntil (hasWork))
                    continue;
            }

            sleeping.exchange (true);
            if (! hasWork())
            {
                justWorked = semaphore.wait (100);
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
    // The host's audio thread is free to run on any core, this worker's among them; there the
    // worker would only take turns with it. A worker with a core of its own then moves to a
    // usable core that neither the audio thread nor another worker holds.
    void leaveAudioCore (const int* cores, int coreCount) noexcept
    {
        auto& own = owner.workerCores[(size_t) number];
        const int audio = owner.audioCore.load();
        if (own.load() < 0 || own.load() != audio)
            return;
        for (int i = 0; i < coreCount; ++i)
        {
            bool taken = cores[i] == audio;
            for (const auto& other : owner.workerCores)
                taken = taken || other.load() == cores[i];
            if (! taken && OX4Platform::moveWorkerToCore (cores[i]))
            {
                own.store (cores[i]);
                return;
            }
        }
    }

    // Spins (with a pause instruction) until the predicate holds, the thread is told to exit or
    // kSpinMicroseconds have passed; true when the predicate held.
    template <typename Predicate>
    bool spinUntil (const Predicate& predicate) noexcept
    {
        const auto start = juce::Time::getHighResolutionTicks();
        const auto limit = juce::Time::secondsToHighResolutionTicks (kSpinMicroseconds * 1.0e-6);
        for (;;)
        {
            for (int i = 0; i < 32; ++i)
            {
                if (predicate())
                    return true;
                _mm_pause();
            }
            if (threadShouldExit() || juce::Time::getHighResolutionTicks() - start > limit)
                return false;
        }
    }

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
    for (auto& core : workerCores)
        core.store (-1);
}

void PartWorkers::runJobs (int number) noexcept
{
    const auto take = [this, number] (int j)
    {
        auto& flag = claimed[(size_t) j].flag;
        if (flag.load() || flag.exchange (true))
            return;
        jobFunction (jobContext, j);
        done.fetch_add (1);
    };
    // First this thread's own jobs in order, then whatever is left, from the end: a job taken
    // there is the one its own thread would have reached last.
    for (int j = 0; j < jobCount; ++j)
        if (preferredWorker[(size_t) j] == number)
            take (j);
    for (int j = jobCount; --j >= 0;)
        take (j);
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

    audioCore.store (OX4Platform::currentCore());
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
        claimed[(size_t) j].flag.store (false);
    }
    done.store (0);
    generation.exchange (g + 2u);

    for (int w = 0; w < active && w < workerCount; ++w)
        workers[(size_t) w]->wake();

    runJobs (0);
    while (done.load() != jobCount)
        _mm_pause();
}

PartWorkers::PartWorkers()
{
    for (auto& core : workerCores)
        core.store (-1);
}

PartWorkers::~PartWorkers()
{
    stop();
}
