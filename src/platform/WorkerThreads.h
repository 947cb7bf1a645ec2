#pragma once

#include <cstdint>

namespace OX4Platform
{
// The number of processor cores this process may run on (its affinity set), at least 1.
int usableCoreCount();

// The most cores the worker layer looks at.
constexpr int kMaxCores = 256;

// The cores this process may run on, in ascending order: fills at most maxCores entries and
// returns how many it filled.
int usableCores (int* cores, int maxCores);

// Sets up the calling thread as a rendering worker: real-time round-robin priority and, when the
// process may use more cores than workers, a core of its own (number 1.. counted within the
// process's affinity set). Where the system refuses (no real-time rights, a narrower affinity),
// the thread silently keeps normal scheduling. Returns the core it got, or -1.
int setUpWorkerThread (int number, int workerCount);

// Pins the calling worker thread to one core; false when the system refuses.
bool moveWorkerToCore (int core);

// The processor core the calling thread runs on at this moment (-1 when unknown). Cheap enough for
// the audio thread: no system call where the system maps it into the process.
int currentCore() noexcept;

// A counting semaphore for waking one worker.
class WorkerSemaphore
{
public:
    WorkerSemaphore();
    ~WorkerSemaphore();
    WorkerSemaphore (const WorkerSemaphore&) = delete;
    WorkerSemaphore& operator= (const WorkerSemaphore&) = delete;

    void release() noexcept;
    // Waits up to timeoutMs (0: only takes a count that is already there); true when taken.
    bool wait (int timeoutMs) noexcept;

private:
    alignas (8) unsigned char storage[64];
    bool valid = false;
};
} // namespace OX4Platform
