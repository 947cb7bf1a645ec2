#include "engine/oscillators/OscillatorIncrements.h"

#include <immintrin.h>

// Four samples per step on 256-bit AVX (no FMA): widen, multiply, divide, as the scalar loop
// does one sample at a time. This file alone is compiled with AVX enabled.

void copyIncrementsAvx (const float* freq, double factor, double sampleRate, int n, double* inc) noexcept
{
    const __m256d factors = _mm256_set1_pd (factor);
    const __m256d rates = _mm256_set1_pd (sampleRate);
    int k = 0;
    for (; k + 4 <= n; k += 4)
    {
        const __m256d f = _mm256_cvtps_pd (_mm_loadu_ps (freq + k));
        _mm256_storeu_pd (inc + k, _mm256_div_pd (_mm256_mul_pd (f, factors), rates));
    }
    for (; k < n; ++k)
        inc[k] = static_cast<double> (freq[k]) * factor / sampleRate;
}
