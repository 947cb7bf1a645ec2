// Compiled with -mavx (no AVX2, no FMA). Includes only declarations and the intrinsics, so no
// shared inline function is compiled here with AVX encodings.
#include "fx/unit/FxRampGlideAvx.h"

#include <immintrin.h>

namespace
{
// Four columns from first, and (Pair) four from second, in registers whose chains from sample to
// sample overlap; two samples to a turn.
template <bool Pair>
void stepQuads (double* value, double* step, const double* curve, int32_t first, int32_t second, int32_t samples,
                float* rows, int32_t stride) noexcept
{
    __m256d v0 = _mm256_loadu_pd (value + first), s0 = _mm256_loadu_pd (step + first);
    const __m256d c0 = _mm256_loadu_pd (curve + first);
    __m256d v1 = v0, s1 = s0, c1 = c0;
    if constexpr (Pair)
    {
        v1 = _mm256_loadu_pd (value + second);
        s1 = _mm256_loadu_pd (step + second);
        c1 = _mm256_loadu_pd (curve + second);
    }
    float* out0 = rows + first;
    float* out1 = rows + second;
    const auto stepOnce = [&] {
        v0 = _mm256_add_pd (v0, s0);
        s0 = _mm256_add_pd (s0, c0);
        _mm_storeu_ps (out0, _mm256_cvtpd_ps (v0));
        out0 += stride;
        if constexpr (Pair)
        {
            v1 = _mm256_add_pd (v1, s1);
            s1 = _mm256_add_pd (s1, c1);
            _mm_storeu_ps (out1, _mm256_cvtpd_ps (v1));
            out1 += stride;
        }
    };
    int32_t j = 0;
    for (; j + 2 <= samples; j += 2)
    {
        stepOnce();
        stepOnce();
    }
    if (j < samples)
        stepOnce();
    _mm256_storeu_pd (value + first, v0);
    _mm256_storeu_pd (step + first, s0);
    if constexpr (Pair)
    {
        _mm256_storeu_pd (value + second, v1);
        _mm256_storeu_pd (step + second, s1);
    }
}
} // namespace

void stepGlideRowsAvx (double* value, double* step, const double* curve, uint64_t moving, int32_t width,
                       int32_t samples, float* rows, int32_t stride) noexcept
{
    // The moving fours, two at a time.
    int32_t firsts[16];
    int32_t count = 0;
    for (int32_t e = 0; e < width; e += 4)
        if ((moving >> e & 0xf) != 0)
            firsts[count++] = e;
    int32_t q = 0;
    for (; q + 2 <= count; q += 2)
        stepQuads<true> (value, step, curve, firsts[q], firsts[q + 1], samples, rows, stride);
    if (q < count)
        stepQuads<false> (value, step, curve, firsts[q], firsts[q], samples, rows, stride);
    _mm256_zeroupper();
}

uint64_t startGlideWaysAvx (const double* starts, const double* middles, const double* targets, uint64_t check, double n,
                            double m, double* value, double* step, double* curve, double* target) noexcept
{
    const __m256d ns = _mm256_set1_pd (n), ms = _mm256_set1_pd (m), span = _mm256_set1_pd (n - m), two = _mm256_set1_pd (2.0);
    uint64_t moves = 0;
    for (int32_t g = 0; (check >> g) != 0; g += 4)
    {
        if ((check >> g & 0xf) == 0)
            continue;
        const __m256d from = _mm256_loadu_pd (starts + g), through = _mm256_loadu_pd (middles + g);
        const __m256d to = _mm256_loadu_pd (targets + g);
        const __m256d toMiddle = _mm256_sub_pd (through, from), toTarget = _mm256_sub_pd (to, from);
        const __m256d b = _mm256_div_pd (_mm256_sub_pd (_mm256_div_pd (toTarget, ns), _mm256_div_pd (toMiddle, ms)), span);
        const __m256d a = _mm256_sub_pd (_mm256_div_pd (toMiddle, ms), _mm256_mul_pd (b, ms));
        _mm256_storeu_pd (value + g, from);
        _mm256_storeu_pd (step + g, _mm256_add_pd (a, b));
        _mm256_storeu_pd (curve + g, _mm256_mul_pd (two, b));
        _mm256_storeu_pd (target + g, to);
        // Standing still: target and middle equal to the start (a NaN moves).
        const __m256d still = _mm256_and_pd (_mm256_cmp_pd (to, from, _CMP_EQ_OQ), _mm256_cmp_pd (through, from, _CMP_EQ_OQ));
        moves |= static_cast<uint64_t> (~_mm256_movemask_pd (still) & 0xf & (check >> g)) << g;
    }
    _mm256_zeroupper();
    return moves;
}
