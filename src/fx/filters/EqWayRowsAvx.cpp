// Compiled with -mavx (no AVX2, no FMA). Includes only declarations and the intrinsics, so no
// shared inline function is compiled here with AVX encodings.
#include "fx/filters/EqWayRowsAvx.h"

#include <immintrin.h>

void stepEqWayRowsAvx (double* value, double* step, const double* curve, int32_t samples, double* rows) noexcept
{
    // (w0, w1, w2, w3) in one register.
    __m256d v = _mm256_loadu_pd (value), s = _mm256_loadu_pd (step);
    const __m256d c = _mm256_loadu_pd (curve);
    const auto stepOne = [&] (double* row) {
        v = _mm256_add_pd (v, s);
        s = _mm256_add_pd (s, c);
        _mm256_storeu_pd (row, _mm256_movedup_pd (v));              // w0 w0 w2 w2
        _mm256_storeu_pd (row + 4, _mm256_permute_pd (v, 0xf));     // w1 w1 w3 w3
    };
    int32_t j = 0;
    for (; j + 2 <= samples; j += 2, rows += 16)
    {
        stepOne (rows);
        stepOne (rows + 8);
    }
    if (j < samples)
        stepOne (rows);
    _mm256_storeu_pd (value, v);
    _mm256_storeu_pd (step, s);
    _mm256_zeroupper();
}
