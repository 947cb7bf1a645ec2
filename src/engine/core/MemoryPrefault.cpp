#include "engine/core/MemoryPrefault.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

bool prefaultWritable (void* data, std::size_t bytes) noexcept
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (data == nullptr || bytes == 0)
        return false;
    static const auto page = static_cast<std::uintptr_t> (sysconf (_SC_PAGESIZE));
    // Every page the block touches; the partial pages at the ends are mapped memory of the heap as
    // well. A kernel without this request (before Linux 5.14) refuses it, which is harmless.
    const auto begin = reinterpret_cast<std::uintptr_t> (data) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t> (data) + bytes + page - 1) & ~(page - 1);
    return madvise (reinterpret_cast<void*> (begin), end - begin, MADV_POPULATE_WRITE) == 0;
#else
    (void) data;
    (void) bytes;
    return false;
#endif
}
