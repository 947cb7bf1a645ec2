#include "engine/WavetableBank.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

// This program's array allocations can be made to fail, to see what the first caller of the
// shared bank gets when the bank's buffers cannot be had; and its small single allocations (the
// start-up record of a builder thread is one) can be made to fail after a count, to see that a
// thread that cannot be started leaves the others running safely. It must hold no other test
// that touches the shared bank before the first one: the first call has to happen there.

namespace
{
std::atomic<bool> failLargeArrays { false };
// Small single allocations still allowed before they fail; negative: never fail.
std::atomic<int> smallAllocationsLeft { -1 };
} // namespace

void* operator new (std::size_t size)
{
    if (size <= 24)
    {
        int left = smallAllocationsLeft.load();
        if (left == 0)
            throw std::bad_alloc();
        if (left > 0)
            smallAllocationsLeft = left - 1;
    }
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }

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

TEST (WavetableBankAllocation, ThreadThatCannotStartLeavesItsShareToTheCaller)
{
    const WavetableBank reference = buildWavetableBank();
    // Two builder threads start, the third cannot have its start-up record.
    smallAllocationsLeft = 2;
    WavetableBank bank;
    bool threw = false;
    try
    {
        bank = buildWavetableBank();
    }
    catch (const std::bad_alloc&)
    {
        threw = true;
    }
    smallAllocationsLeft = -1;
    EXPECT_FALSE (threw);
    ASSERT_NE (nullptr, bank.tables.get());
    EXPECT_EQ (0, std::memcmp (reference.tables.get(), bank.tables.get(), sizeof (float) * WavetableBank::kSampleCount));
    EXPECT_EQ (reference.peak, bank.peak);
}
