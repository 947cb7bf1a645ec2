#include "engine/oscillators/WavetableBank.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

// This program's array allocations can be made to fail, to see what the first caller of the
// shared bank gets when the bank's buffers cannot be had. It must hold no other test that
// touches the shared bank before the first one: the first call has to happen there.

namespace
{
std::atomic<bool> failLargeArrays { false };
} // namespace

void* operator new[] (std::size_t size)
{
    if (size >= (std::size_t (4) << 20) && failLargeArrays.load())
        throw std::bad_alloc();
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

TEST (WavetableBankAllocation, FailureReachesTheCallerAndTheNextCallBuilds)
{
    failLargeArrays = true;
    EXPECT_THROW (getWavetableBank(), std::bad_alloc);
    failLargeArrays = false;
    const WavetableBank& bank = getWavetableBank();
    ASSERT_NE (nullptr, bank.tables.get());
    EXPECT_GT (bank.peak, 0.0f);
    EXPECT_EQ (&bank, &getWavetableBank());
}
