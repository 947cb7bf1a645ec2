#include "bank/FactoryBank.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// The first use from several threads at once: one build, which every caller waits for and shares.
// (This program makes no other call, so the threads below really race for the first build.)
TEST (FactoryBankFirstUse, ConcurrentFirstCallsShareOneCompleteBank)
{
    constexpr int kThreads = 8;
    std::atomic<int> ready { 0 };
    std::vector<const std::vector<FactoryPreset>*> seen (kThreads, nullptr);
    std::vector<size_t> sizes (kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back ([&, t] {
            ready.fetch_add (1);
            while (ready.load() < kThreads)
                std::this_thread::yield();
            const auto& bank = getFactoryPresetBank();
            seen[(size_t) t] = &bank;
            sizes[(size_t) t] = bank.size();
        });
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
    {
        EXPECT_EQ (seen[(size_t) t], seen[0]);
        EXPECT_EQ (sizes[(size_t) t], 116u);
    }
}
