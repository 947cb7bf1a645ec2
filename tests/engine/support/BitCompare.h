#pragma once

// Bit-for-bit comparison of single-precision results, for the paths that must reproduce each
// other exactly (a NaN equals itself, and -0 differs from +0).

#include <cstdint>
#include <cstring>
#include <vector>

inline uint32_t bitsOf (float f)
{
    uint32_t u;
    std::memcpy (&u, &f, sizeof u);
    return u;
}

inline uint64_t bitsOf (double x)
{
    uint64_t u;
    std::memcpy (&u, &x, sizeof u);
    return u;
}

inline bool sameBits (float a, float b)
{
    return bitsOf (a) == bitsOf (b);
}

inline bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}
