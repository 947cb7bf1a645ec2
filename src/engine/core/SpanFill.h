#pragma once

#include <cstdint>

#include <emmintrin.h>

// Fills of short buffers (one span: at most a few hundred values) with plain 16-byte stores.
// A fill loop is otherwise turned into a call of the library's memset, which on some processors
// starts a string store that costs more than the whole fill at these sizes. The value passes an
// empty asm statement, so the compiler cannot see it as a constant and make the loop a memset
// again. Force-inlined: files built for AVX include this too (see CheckAvxObjects.cmake).

// out[0..n) := value, bit for bit (a -0 or a NaN is stored as it is).
__attribute__ ((always_inline)) inline void fillSpan (float* out, float value, int32_t n) noexcept
{
    __m128 v = _mm_set1_ps (value);
    __asm__ ("" : "+x"(v));
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps (out + i, v);
    for (; i < n; ++i)
        _mm_store_ss (out + i, v);
}

// out[0..n) := value.
__attribute__ ((always_inline)) inline void fillSpan (uint8_t* out, uint8_t value, int32_t n) noexcept
{
    __m128i v = _mm_set1_epi8 (static_cast<char> (value));
    __asm__ ("" : "+x"(v));
    if (n >= 16)
    {
        for (int32_t i = 0; i + 16 <= n; i += 16)
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + i), v);
        // The last 16 bytes once more, overlapping: the same value over what is already there.
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + n - 16), v);
        return;
    }
    const uint8_t b = static_cast<uint8_t> (_mm_cvtsi128_si32 (v));
    for (int32_t i = 0; i < n; ++i)
    {
        out[i] = b;
        __asm__ ("" ::: "memory"); // a short tail: kept a loop of single stores
    }
}
