// Compiled with -mavx (no AVX2, no FMA). Includes only declarations and the intrinsics, so no
// shared inline function is compiled here with AVX encodings.
#include "fx/filters/EqWayRowsAvx.h"

#include <immintrin.h>

void stepEqWayRowsAvx (double* value, double* step, const double* curve, int32_t samples, double* rows) noexcept
{
    // (b0, b1, b2, a1) in one register, (a2, a2) in another.
    __m256d v = _mm256_loadu_pd (value), s = _mm256_loadu_pd (step);
    const __m256d c = _mm256_loadu_pd (curve);
    __m128d w = _mm_loadu_pd (value + 4), t = _mm_loadu_pd (step + 4);
    const __m128d d = _mm_loadu_pd (curve + 4);
    const auto stepOne = [&] (double* row) {
        v = _mm256_add_pd (v, s);
        s = _mm256_add_pd (s, c);
        w = _mm_add_pd (w, t);
        t = _mm_add_pd (t, d);
        _mm256_storeu_pd (row, _mm256_movedup_pd (v));              // b0 b0 b2 b2
        _mm256_storeu_pd (row + 4, _mm256_permute_pd (v, 0xf));     // b1 b1 a1 a1
        _mm_storeu_pd (row + 8, w);
    };
    int32_t j = 0;
    for (; j + 2 <= samples; j += 2, rows += 20)
    {
        stepOne (rows);
        stepOne (rows + 10);
    }
    if (j < samples)
        stepOne (rows);
    _mm256_storeu_pd (value, v);
    _mm256_storeu_pd (step, s);
    _mm_storeu_pd (value + 4, w);
    _mm_storeu_pd (step + 4, t);
    _mm256_zeroupper();
}
