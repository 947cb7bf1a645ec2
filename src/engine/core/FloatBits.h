#pragma once

#include <cstdint>
#include <cstring>

#include <emmintrin.h>

// Tests on the bits of single-precision samples, which hold whatever the compiler's
// floating-point options: a float whose exponent bits are all set is a NaN or an infinity.

inline uint32_t floatBits (float x) noexcept
{
    uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

inline bool isFiniteSample (float x) noexcept
{
    return (floatBits (x) & 0x7f800000u) != 0x7f800000u;
}

// True when every sample of both channels is finite. Four samples at a time, without an early
// exit or a branch per sample.
inline bool allFinite (const float* left, const float* right, int n) noexcept
{
    const __m128i exponent = _mm_set1_epi32 (0x7f800000);
    __m128i outside = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128i a = _mm_and_si128 (_mm_castps_si128 (_mm_loadu_ps (left + i)), exponent);
        const __m128i b = _mm_and_si128 (_mm_castps_si128 (_mm_loadu_ps (right + i)), exponent);
        outside = _mm_or_si128 (outside, _mm_or_si128 (_mm_cmpeq_epi32 (a, exponent), _mm_cmpeq_epi32 (b, exponent)));
    }
    bool tail = true;
    for (; i < n; ++i)
        tail = tail && isFiniteSample (left[i]) && isFiniteSample (right[i]);
    return _mm_movemask_epi8 (outside) == 0 && tail;
}
