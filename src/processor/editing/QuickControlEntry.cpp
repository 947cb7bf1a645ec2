#include "processor/editing/QuickControlEntry.h"

#include <cmath>
#include <thread>

bool QuickControlEntry::setFromTarget (float value) noexcept
{
    if (! std::isfinite (value) || qcValue == nullptr)
        return false;
    if (rangeBusy.exchange (true, std::memory_order_acquire))
        return false;
    const float n = juce::jlimit (0.0f, 1.0f, targetRange.convertTo0to1 (value));
    rangeBusy.store (false, std::memory_order_release);

    if (qcValue->load (std::memory_order_relaxed) == n)
        return false;
    qcValue->store (n, std::memory_order_relaxed);
    dirty.store (true, std::memory_order_release);
    return true;
}

bool QuickControlEntry::targetFromQuickControl (float current, float& result) noexcept
{
    if (qcValue == nullptr || rangeBusy.exchange (true, std::memory_order_acquire))
        return false;
    const float n = juce::jlimit (0.0f, 1.0f, qcValue->load (std::memory_order_relaxed));
    // A position within half a quick-control step of the target's own position stands for the
    // target as it is: the conversion there and back is not exact, and the host rounds the
    // quick control to its steps, so without this a link alone would move the target.
    const bool moved = std::abs (n - targetRange.convertTo0to1 (current)) > kPositionTolerance;
    if (moved)
        result = targetRange.snapToLegalValue (targetRange.convertFrom0to1 (n));
    rangeBusy.store (false, std::memory_order_release);
    return moved;
}

void QuickControlEntry::lockForRewrite() noexcept
{
    while (rangeBusy.exchange (true, std::memory_order_acquire))
        std::this_thread::yield();
}
