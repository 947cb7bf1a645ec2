#pragma once

#include <cstdint>

namespace OX4Platform
{
// The number of processor cores this process may run on (its affinity set), at least 1.
int usableCoreCount();

// Sets up the calling thread as a rendering worker: real-time round-robin priority and, when the
// process may use more cores than workers, a core of its own (number 1.. counted within the
// process's affinity set). Where the system refuses (no real-time rights, a narrower affinity),
// the thread silently keeps normal scheduling. True when the thread got a core of its own.
bool setUpWorkerThread (int number, int workerCount);

// Moves the calling worker thread to the given core (nothing when core < 0 or the system
// refuses).
void moveWorkerToCore (int core);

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
