/*
 * Wraps the system calls for core affinity, thread priority and semaphores. A worker calls
 * setUpWorkerThread() on itself, which asks for priority, picks a core from the list of
 * usableCores() and pins the thread through moveWorkerToCore(). WorkerSemaphore builds its sem_t
 * in raw storage, and if that fails, release() does nothing and wait() returns false at once.
 */
#include "platform/WorkerThreads.h"

#include <pthread.h>
#include <sched.h>
#include <semaphore.h>

#include <cerrno>
#include <ctime>
#include <new>

namespace OX4Platform
{
namespace
{
sem_t* semaphoreIn (unsigned char* storage) { return reinterpret_cast<sem_t*> (storage); }
static_assert (sizeof (sem_t) <= 64, "semaphore storage too small");
} // namespace

int usableCoreCount()
{
    cpu_set_t set;
    CPU_ZERO (&set);
    if (sched_getaffinity (0, sizeof (set), &set) != 0)
        return 1;
    const int count = CPU_COUNT (&set);
    return count > 0 ? count : 1;
}

int usableCores (int* cores, int maxCores)
{
    cpu_set_t set;
    CPU_ZERO (&set);
    // 0 stands for the calling thread, so a thread that has already been pinned sees only its own
    // core here.
    if (sched_getaffinity (0, sizeof (set), &set) != 0)
        return 0;
    int count = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && count < maxCores; ++cpu)
        if (CPU_ISSET (cpu, &set))
            cores[count++] = cpu;
    return count;
}

int currentCore() noexcept
{
    return sched_getcpu();
}

int setUpWorkerThread (int number, int workerCount)
{
    sched_param param {};
    param.sched_priority = sched_get_priority_min (SCHED_RR) + 1;
    pthread_setschedparam (pthread_self(), SCHED_RR, &param); // refused without rights: stays normal

    // The audio thread is expected on the first allowed core; worker n takes the n-th after it.
    int cores[kMaxCores];
    const int count = usableCores (cores, kMaxCores);
    // With cores 0, 2, 4, 6 and three workers, worker 1 gets core 2 and worker 3 gets core 6. With
    // four workers none is pinned, as no core would be left over.
    if (count <= workerCount || number < 1 || number >= count)
        return -1;
    return moveWorkerToCore (cores[number]) ? cores[number] : -1;
}

bool moveWorkerToCore (int core)
{
    if (core < 0 || core >= CPU_SETSIZE)
        return false;
    cpu_set_t one;
    CPU_ZERO (&one);
    CPU_SET (core, &one);
    return pthread_setaffinity_np (pthread_self(), sizeof (one), &one) == 0;
}

WorkerSemaphore::WorkerSemaphore()
{
    valid = sem_init (semaphoreIn (storage), 0, 0) == 0;
}

WorkerSemaphore::~WorkerSemaphore()
{
    if (valid)
        sem_destroy (semaphoreIn (storage));
}

void WorkerSemaphore::release() noexcept
{
    if (valid)
        sem_post (semaphoreIn (storage));
}

bool WorkerSemaphore::wait (int timeoutMs) noexcept
{
    if (! valid)
        return false;
    if (timeoutMs <= 0)
        return sem_trywait (semaphoreIn (storage)) == 0;
    timespec until {};
    clock_gettime (CLOCK_REALTIME, &until);
    // sem_timedwait rejects a nanosecond part of a full second or more, so the excess is carried:
    // 900 ms plus 250 ms becomes one second and 150 ms.
    until.tv_nsec += (long) timeoutMs * 1000000L;
    until.tv_sec += until.tv_nsec / 1000000000L;
    until.tv_nsec %= 1000000000L;
    // The deadline is absolute, so a wait resumed after a signal does not start its timeout anew.
    while (sem_timedwait (semaphoreIn (storage), &until) != 0)
        if (errno != EINTR)
            return false;
    return true;
}
} // namespace OX4Platform
