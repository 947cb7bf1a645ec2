#pragma once

#include <cfloat>
#include <cmath>

namespace OX4Float
{
// Whether two floats are equal within an absolute tolerance of the smallest normal float or a
// relative tolerance of the float epsilon (scaled by the larger magnitude). Unlike the
// framework's version in this release it compares magnitudes, so negative values work too.
inline bool approximatelyEqual (float a, float b) noexcept
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;
    const float diff = std::abs (a - b);
    return diff <= FLT_MIN || diff <= FLT_EPSILON * std::fmax (std::abs (a), std::abs (b));
}
} // namespace OX4Float
