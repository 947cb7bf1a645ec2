#include "engine/core/MemoryPrefault.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <vector>

namespace
{
// Asking for the pages of a block that starts and ends inside pages changes no byte of it or of
// its neighbours on those pages; an empty or missing block is refused.
TEST (MemoryPrefault, LeavesTheBlockAndItsNeighboursAsTheyWere)
{
    const size_t page = static_cast<size_t> (sysconf (_SC_PAGESIZE));
    std::vector<unsigned char> storage (5 * page + 123);
    for (size_t i = 0; i < storage.size(); ++i)
        storage[i] = static_cast<unsigned char> (i * 31 + 7);
    const auto before = storage;
    prefaultWritable (storage.data() + 1000, 3 * page + 17);
    EXPECT_EQ (storage, before);

    EXPECT_FALSE (prefaultWritable (nullptr, page));
    EXPECT_FALSE (prefaultWritable (storage.data(), 0));
    EXPECT_EQ (storage, before);
}

// A fresh block has no page in memory; afterwards every page it touches is there and reads zero.
TEST (MemoryPrefault, MakesEveryPageOfAFreshBlockResident)
{
    const size_t page = static_cast<size_t> (sysconf (_SC_PAGESIZE));
    const size_t pages = 64;
    void* const block = mmap (nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE (block, MAP_FAILED);
    const auto resident = [&]
    {
        std::vector<unsigned char> flags (pages);
        EXPECT_EQ (mincore (block, pages * page, flags.data()), 0);
        size_t count = 0;
        for (unsigned char f : flags)
            count += f & 1u;
        return count;
    };
    EXPECT_EQ (resident(), 0u);

    // Two pages are left out at each end; the block's partial first and last pages count whole.
    auto* const first = static_cast<unsigned char*> (block) + 2 * page + 100;
    if (! prefaultWritable (first, (pages - 5) * page))
    {
        munmap (block, pages * page);
        GTEST_SKIP() << "this kernel cannot prefault pages";
    }
    EXPECT_EQ (resident(), pages - 4);
    for (size_t i = 0; i < (pages - 5) * page; i += 997)
        ASSERT_EQ (first[i], 0u);
    munmap (block, pages * page);
}
} // namespace
