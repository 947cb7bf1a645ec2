#include "engine/oscillators/OscillatorKernels.h"

#include <immintrin.h>

// Four samples per step on 256-bit AVX (no FMA), as the scalar loops do one sample at a time.
// This file alone is compiled with AVX enabled.

int copyIncrementsAvx (const float* freq, double factor, double sampleRate, int n, double* inc) noexcept
{
    const __m256d factors = _mm256_set1_pd (factor);
    const __m256d rates = _mm256_set1_pd (sampleRate);
    int k = 0;
    for (; k + 4 <= n; k += 4)
    {
        const __m256d f = _mm256_cvtps_pd (_mm_loadu_ps (freq + k));
        _mm256_storeu_pd (inc + k, _mm256_div_pd (_mm256_mul_pd (f, factors), rates));
    }
    return k;
}

int applyDriftAvx (const float* walk, float amount, int n, float* freq) noexcept
{
    const __m128 amounts = _mm_set1_ps (amount);
    const __m128 fifteen = _mm_set1_ps (15.0f);
    int k = 0;
    for (; k + 4 <= n; k += 4)
    {
        const __m128 cents = _mm_mul_ps (_mm_mul_ps (amounts, _mm_loadu_ps (walk + k)), fifteen);
        // 1 + y (1 + y (1/2 + y (1/6 + y (1/24 + y (1/120 + y / 720))))), innermost first.
        const __m256d y = _mm256_mul_pd (_mm256_cvtps_pd (cents), _mm256_set1_pd (0.0005776226504666211));
        __m256d t = _mm256_mul_pd (y, _mm256_set1_pd (1.0 / 720.0));
        t = _mm256_mul_pd (y, _mm256_add_pd (_mm256_set1_pd (1.0 / 120.0), t));
        t = _mm256_mul_pd (y, _mm256_add_pd (_mm256_set1_pd (1.0 / 24.0), t));
        t = _mm256_mul_pd (y, _mm256_add_pd (_mm256_set1_pd (1.0 / 6.0), t));
        t = _mm256_mul_pd (y, _mm256_add_pd (_mm256_set1_pd (1.0 / 2.0), t));
        t = _mm256_mul_pd (y, _mm256_add_pd (_mm256_set1_pd (1.0), t));
        const __m256d ratio = _mm256_add_pd (_mm256_set1_pd (1.0), t);
        const __m256d f = _mm256_mul_pd (_mm256_cvtps_pd (_mm_loadu_ps (freq + k)), ratio);
        _mm_storeu_ps (freq + k, _mm256_cvtpd_ps (f));
    }
    return k;
}
