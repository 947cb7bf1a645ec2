#include "ui/editor/refresh/TabWarmUp.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
// One call of the schedule: the window's scale and tab on show, and the tab it should prepare.
struct WarmUpStep
{
    float scale;
    int currentTab;
    std::optional<int> expected;
};

void runWarmUpSteps (const char* name, const std::vector<WarmUpStep>& steps)
{
    OX4Refresh::TabWarmUp warmUp;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        SCOPED_TRACE (::testing::Message() << name << ", call " << i);
        EXPECT_EQ (warmUp.next (steps[i].scale, steps[i].currentTab), steps[i].expected);
    }
}
} // namespace

TEST (TabWarmUpSchedule, PreparesOneTabPerTickAfterTheQuietTicksEachOncePerScaleButNeverTheTabOnShow)
{
    const std::optional<int> none;
    runWarmUpSteps ("opened on SYNTH", { { 1.0f, 0, none }, { 1.0f, 0, none }, { 1.0f, 0, none },
                                         { 1.0f, 0, 1 }, { 1.0f, 0, 2 }, { 1.0f, 0, 3 }, { 1.0f, 0, none },
                                         { 1.0f, 0, none } });
    runWarmUpSteps ("opened on MOD", { { 2.0f, 2, none }, { 2.0f, 2, none }, { 2.0f, 2, none },
                                       { 2.0f, 2, 1 }, { 2.0f, 2, 3 }, { 2.0f, 2, 0 }, { 2.0f, 2, none } });
    // A tab visited before its turn was painted by its visit.
    runWarmUpSteps ("visit during the warm-up", { { 1.0f, 9, none }, { 1.0f, 9, none }, { 1.0f, 9, none },
                                                  { 1.0f, 9, 1 }, { 1.0f, 2, 3 }, { 1.0f, 2, 0 }, { 1.0f, 2, none } });
    // Another scale needs every shadow anew: quiet ticks, then every tab again.
    runWarmUpSteps ("rescaled", { { 1.0f, 3, none }, { 1.0f, 3, none }, { 1.0f, 3, none }, { 1.0f, 3, 1 },
                                  { 1.5f, 3, none }, { 1.5f, 3, none }, { 1.5f, 3, none }, { 1.5f, 3, 1 },
                                  { 1.5f, 3, 2 }, { 1.5f, 3, 0 }, { 1.5f, 3, none } });
}
