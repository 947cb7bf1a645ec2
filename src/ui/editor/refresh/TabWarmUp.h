#pragma once

#include <array>
#include <optional>

// Which sound-design tab the editor's refresh tick prepares for its first visit, if any: nothing
// in the first few ticks of the shown window (its own first paints go first), then one tab per
// tick, each once per scale, the tab on show counted as prepared (its own paint made what it
// needs). A new scale starts over. MIX is not prepared: it spans the whole width, and its first
// visit costs no more than a later one.
namespace OX4Refresh
{
class TabWarmUp
{
public:
    static constexpr int kQuietTicks = 3;
    // FX, MOD, AI, SYNTH: the likeliest first visits first.
    static constexpr std::array<int, 4> kTabs { 1, 2, 3, 0 };

    std::optional<int> next (float scale, int currentTab) noexcept;

private:
    float preparedScale = 0.0f;
    int quietTicks = 0;
    std::array<bool, kTabs.size()> prepared {};
};
} // namespace OX4Refresh
