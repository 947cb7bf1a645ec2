#include "bank/FactoryBank.h"

#include "bank/support/SoundCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
const char* const kReferenceNames[] = { "Warm Tine EP", "808 Sub", "Nylon Guitar", "Choir Pad",
                                        "Drawbar Organ", "Marimba Bar", "Morph Sweep" };

struct Checked
{
    const FactoryPreset* preset = nullptr;
    soundcheck::Measures measures;
    double tailSeconds = 0.0;
};

const std::vector<Checked>& checkedBank()
{
    // The sounds are independent parts: a few threads render them side by side.
    static const std::vector<Checked> checked = [] {
        const auto& bank = getFactoryPresetBank();
        std::vector<Checked> list (bank.size());
        std::atomic<size_t> next { 0 };
        auto work = [&] {
            for (size_t i = next++; i < bank.size(); i = next++)
            {
                const soundcheck::Render render = soundcheck::renderSound (bank[i]);
                list[i] = { &bank[i], soundcheck::measure (render), render.tailSeconds };
            }
        };
        std::vector<std::thread> threads;
        const unsigned count = std::clamp (std::thread::hardware_concurrency(), 1u, 4u);
        for (unsigned t = 0; t < count; ++t)
            threads.emplace_back (work);
        for (auto& thread : threads)
            thread.join();
        return list;
    }();
    return checked;
}
} // namespace

// Every sound held and released through a part: finite, below -0.1 dBFS, as loud as the
// reference sounds within 3 dB either way, and silent within the tail the processor reports.
TEST (FactorySoundCheck, EverySoundIsCleanLevelledAndEndsWithinItsTail)
{
    double lowest = 1e9, highest = -1e9;
    for (const Checked& c : checkedBank())
        for (const char* name : kReferenceNames)
            if (std::string (c.preset->name) == name)
            {
                lowest = std::min (lowest, c.measures.rmsDb);
                highest = std::max (highest, c.measures.rmsDb);
            }
    ASSERT_LT (lowest, highest);
    // "808 Sub" is the quietest, near -60 dB: its equaliser runs its mid bands with the gains it
    // leaves out at their slot default, -18 dB.
    ASSERT_GT (lowest, -70.0) << "a reference sound is silent";

    for (const Checked& c : checkedBank())
    {
        SCOPED_TRACE (c.preset->name);
        const auto& m = c.measures;
        EXPECT_TRUE (m.finite);
        EXPECT_LE (m.peakDb, -0.1);
        EXPECT_GE (m.rmsDb, lowest - 3.0);
        EXPECT_LE (m.rmsDb, highest + 3.0);
        EXPECT_LE (m.silenceSeconds, c.tailSeconds);
    }
}
