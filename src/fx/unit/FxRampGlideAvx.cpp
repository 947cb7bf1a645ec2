// Compiled with -mavx (no AVX2, no FMA). Includes only declarations and the intrinsics, so no
// shared inline function is compiled here with AVX encodings.
#include "fx/unit/FxRampGlideAvx.h"

#include <immintrin.h>

void stepGlideRowsAvx (double* value, double* step, const double* curve, const bool* moves, int32_t width,
                       int32_t samples, float* rows, int32_t stride) noexcept
{
    for (int32_t g = 0; g < width; g += 8)
    {
        if (! moves[g / 8])
            continue;
        // Two registers of four, whose chains from sample to sample overlap.
        __m256d v0 = _mm256_loadu_pd (value + g), v1 = _mm256_loadu_pd (value + g + 4);
        __m256d s0 = _mm256_loadu_pd (step + g), s1 = _mm256_loadu_pd (step + g + 4);
        const __m256d c0 = _mm256_loadu_pd (curve + g), c1 = _mm256_loadu_pd (curve + g + 4);
        float* out = rows + g;
        for (int32_t j = 0; j < samples; ++j, out += stride)
        {
            v0 = _mm256_add_pd (v0, s0);
            s0 = _mm256_add_pd (s0, c0);
            v1 = _mm256_add_pd (v1, s1);
            s1 = _mm256_add_pd (s1, c1);
            _mm_storeu_ps (out, _mm256_cvtpd_ps (v0));
            _mm_storeu_ps (out + 4, _mm256_cvtpd_ps (v1));
        }
        _mm256_storeu_pd (value + g, v0);
        _mm256_storeu_pd (value + g + 4, v1);
        _mm256_storeu_pd (step + g, s0);
        _mm256_storeu_pd (step + g + 4, s1);
    }
    _mm256_zeroupper();
}
