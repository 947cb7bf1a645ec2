#pragma once

#include <cstdint>
#include <cstring>

// p after n steps of p += step in single precision, with the same bits as the steps taken one by
// one, whose chain of dependent additions would make the caller wait.
//
// While the sums stay within p's binade [2^e, 2^(e+1)), every float there is a multiple of its
// spacing u, so each sum p + step rounds to p + d, with d the step rounded to a multiple of u: the
// same d for every step, unless the step lies exactly halfway between two multiples (then the
// rounding goes to the even neighbour, which depends on p). So where p is a normal positive
// number, the step is not negative and not such a tie, and p + n d stays at least u below the
// binade's top (every sum on the way then rounds inside it), the n steps give p + n d exactly,
// worked out in double precision where it is exact. Elsewhere, and for runs too short to gain
// from it, the steps are taken one by one.
inline float rampProgressAfter (float p, float step, int32_t n) noexcept
{
    constexpr int32_t kShortestClosed = 8;
    const auto floatOf = [] (uint32_t bits) {
        float f;
        std::memcpy (&f, &bits, sizeof f);
        return f;
    };
    uint32_t bits;
    std::memcpy (&bits, &p, sizeof bits);
    const uint32_t field = bits >> 23;   // the sign and the exponent field
    if (n >= kShortestClosed && field > 23 && field < 254 && step >= 0.0f)
    {
        const float spacing = floatOf ((field - 23) << 23);
        const double top = floatOf ((field + 1) << 23);
        const float d = (p + step) - p;   // exact: both lie within a factor of two
        const float off = step - d;       // exact likewise (or d is 0)
        const double end = static_cast<double> (p) + static_cast<double> (n) * static_cast<double> (d);
        if (off != 0.5f * spacing && off != -0.5f * spacing && end <= top - spacing)
            return static_cast<float> (end);
    }
    for (int32_t i = 0; i < n; ++i)
        p += step;
    return p;
}
