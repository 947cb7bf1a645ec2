#pragma once

#include <cmath>
#include <cstdint>

// The effect kind of a slot kind value (an FxKind as a float choice index). The one rule that the
// per-block check on the audio thread, the rebuild and the slot defaults share, so that they can
// never disagree about a value that is not a whole number: truncated towards zero, a negative or
// non-finite value gives 0 (none), a value above 8 gives 8.
constexpr int32_t kFxLargestKind = 8;

inline int32_t fxSlotKind (float value) noexcept
{
    if (! std::isfinite (value) || value < 1.0f)
        return 0;
    if (value >= static_cast<float> (kFxLargestKind))
        return kFxLargestKind;
    return static_cast<int32_t> (value);
}
