#pragma once

#include <cmath>

// Keeps a phase accumulator in 0..1 after an advance. For increments below one cycle this is
// the plain "minus 1 when it reaches 1"; a larger or a negative increment (a frequency above the
// sample rate, or below zero) wraps by whole cycles instead of letting the phase run away and
// lose precision.
inline double wrapUnitPhase (double phase) noexcept
{
    if (phase >= 1.0)
    {
        phase -= 1.0;
        if (phase >= 1.0)
            phase -= std::floor (phase);
    }
    else if (phase < 0.0)
    {
        phase -= std::floor (phase);
    }
    return phase;
}
