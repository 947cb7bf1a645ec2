#pragma once

#include <cstdint>

// Clamps that send NaN to the low bound: every comparison with NaN is false, so a bad parameter
// or modulation value falls through to lo and never reaches engine state. The two forms differ
// only for a value equal to a bound (which matters for a signed zero at a zero bound); callers
// keep the form they were built with, since the vector kernels reproduce it exactly.

// Values in lo..hi pass unchanged (a -0 stays -0 at a zero bound).
inline float clampOrLow (float v, float lo, float hi) noexcept
{
    return v >= lo ? (v <= hi ? v : hi) : lo;
}

// Only values strictly inside lo..hi pass unchanged; a value at a bound becomes that bound (a -0
// becomes +0 at a zero bound).
inline float clampInside (float v, float lo, float hi) noexcept
{
    return v > lo ? (v < hi ? v : hi) : lo;
}

// A choice value truncated to an integer and clamped to lo..hi (NaN gives lo).
inline int32_t choiceIndex (float v, int32_t lo, int32_t hi) noexcept
{
    if (! (v >= static_cast<float> (lo)))
        return lo;
    if (v >= static_cast<float> (hi))
        return hi;
    return static_cast<int32_t> (v);
}
