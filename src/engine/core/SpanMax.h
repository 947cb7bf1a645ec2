#pragma once

#include <cstdint>

#include <xmmintrin.h>

// The largest value of a short buffer, four lanes at a time. NaN values are passed over (the
// result is -infinity when every value is NaN or n is 0). Force-inlined: files built for AVX
// include this too (see CheckAvxObjects.cmake).
__attribute__ ((always_inline)) inline float highestOf (const float* x, int32_t n) noexcept
{
    __m128 m = _mm_set1_ps (-__builtin_inff());
    int32_t i = 0;
    // _mm_max_ps (v, m) gives m where v is NaN.
    for (; i + 4 <= n; i += 4)
        m = _mm_max_ps (_mm_loadu_ps (x + i), m);
    for (; i < n; ++i)
        m = _mm_max_ss (_mm_load_ss (x + i), m);
    m = _mm_max_ps (m, _mm_movehl_ps (m, m));
    m = _mm_max_ss (m, _mm_shuffle_ps (m, m, 1));
    return _mm_cvtss_f32 (m);
}
