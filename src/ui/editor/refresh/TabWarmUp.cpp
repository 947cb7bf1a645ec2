/*
 * Hands out at most one tab index per call, marking it prepared as it does so, which leaves the
 * caller to prepare it then.
 */
#include "ui/editor/refresh/TabWarmUp.h"

#include "ui/foundation/FloatCompare.h"

namespace OX4Refresh
{
std::optional<int> TabWarmUp::next (float scale, int currentTab) noexcept
{
    if (! OX4Float::approximatelyEqual (scale, preparedScale))
    {
        preparedScale = scale;
        quietTicks = 0;
        prepared.fill (false);
    }
    // The call that meets a new scale already counts as the first quiet one, so the fourth is the
    // earliest to return a tab.
    if (quietTicks < kQuietTicks)
    {
        ++quietTicks;
        return std::nullopt;
    }
    for (size_t i = 0; i < kTabs.size(); ++i)
        if (kTabs[i] == currentTab)
            prepared[i] = true;
    for (size_t i = 0; i < kTabs.size(); ++i)
        if (! prepared[i])
        {
            prepared[i] = true;
            return kTabs[i];
        }
    return std::nullopt;
}
} // namespace OX4Refresh
