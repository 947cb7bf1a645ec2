// The foreground watch: what each reading of the focus gives over the life of one watch, for
// sequences of what the system answers.

#include "platform/Foreground.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using OX4Platform::ForegroundReading;
using OX4Platform::ForegroundWatch;

struct FocusSequence
{
    const char* what;
    std::vector<bool> focus;                 // the system's answer at each reading
    std::vector<ForegroundReading> readings; // what the watch gives at each
};

TEST (ForegroundWatchReadings, AnswerOnlyKnownMovesOfTheFocus)
{
    constexpr auto unknown = ForegroundReading::unknown;
    constexpr auto mine = ForegroundReading::thisProcess;
    constexpr auto other = ForegroundReading::otherProcess;
    const FocusSequence cases[] = {
        { "never focused (no window manager, or a host that keeps the keyboard)", { false, false, false },
          { unknown, unknown, unknown } },
        { "focused from the start", { true, true }, { mine, mine } },
        { "focused, then another application", { false, true, false, false }, { unknown, mine, other, other } },
        { "another application, then back", { true, false, true }, { mine, other, mine } },
    };
    for (const auto& c : cases)
    {
        size_t next = 0;
        ForegroundWatch watch ([&] { return c.focus[next]; });
        for (; next < c.focus.size(); ++next)
            EXPECT_EQ (watch.read(), c.readings[next]) << c.what << ", reading " << next;
    }
}

TEST (ForegroundWatchReadings, TheSystemsAnswerWithoutAnyWindowIsUnknown)
{
    // No window of this process has had the focus.
    ForegroundWatch watch;
    EXPECT_EQ (watch.read(), ForegroundReading::unknown);
}
} // namespace
