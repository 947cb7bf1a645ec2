// Compiled with -mavx (no AVX2, no FMA). Includes only declarations and the intrinsics, so no
// shared inline function is compiled here with AVX encodings.
#include "fx/unit/FxRampGlideAvx.h"

#include <immintrin.h>

namespace
{
constexpr int32_t kMostQuadsTogether = 6;

// Count fours of columns (their first columns at firsts) stepped side by side, one sample to a
// turn: each four's chain waits an addition per sample, and with several fours in the turn the
// loop runs at the pace of its conversions and stores instead.
template <int Count>
void stepQuads (double* value, double* step, const double* curve, const int32_t* firsts, int32_t samples, float* rows,
                int32_t stride) noexcept
{
    __m256d v[Count], s[Count], c[Count];
    // Each four's place in the row, taken once: the stores of the rows could otherwise overwrite
    // firsts.
    int32_t at[Count];
    for (int k = 0; k < Count; ++k)
    {
        at[k] = firsts[k];
        v[k] = _mm256_loadu_pd (value + at[k]);
        s[k] = _mm256_loadu_pd (step + at[k]);
        c[k] = _mm256_loadu_pd (curve + at[k]);
    }
    // The loop runs on the row's address alone.
    const float* const end = rows + static_cast<ptrdiff_t> (samples) * stride;
    for (float* out = rows; out != end; out += stride)
        for (int k = 0; k < Count; ++k)
        {
            v[k] = _mm256_add_pd (v[k], s[k]);
            s[k] = _mm256_add_pd (s[k], c[k]);
            _mm_storeu_ps (out + at[k], _mm256_cvtpd_ps (v[k]));
        }
    for (int k = 0; k < Count; ++k)
    {
        _mm256_storeu_pd (value + at[k], v[k]);
        _mm256_storeu_pd (step + at[k], s[k]);
    }
}

void stepQuadGroup (double* value, double* step, const double* curve, const int32_t* firsts, int32_t count,
                    int32_t samples, float* rows, int32_t stride) noexcept
{
    switch (count)
    {
        case 1: stepQuads<1> (value, step, curve, firsts, samples, rows, stride); break;
        case 2: stepQuads<2> (value, step, curve, firsts, samples, rows, stride); break;
        case 3: stepQuads<3> (value, step, curve, firsts, samples, rows, stride); break;
        case 4: stepQuads<4> (value, step, curve, firsts, samples, rows, stride); break;
        case 5: stepQuads<5> (value, step, curve, firsts, samples, rows, stride); break;
        case 6: stepQuads<6> (value, step, curve, firsts, samples, rows, stride); break;
        default:
            // More fours than registers hold: six, then the rest.
            stepQuads<kMostQuadsTogether> (value, step, curve, firsts, samples, rows, stride);
            stepQuadGroup (value, step, curve, firsts + kMostQuadsTogether, count - kMostQuadsTogether, samples, rows,
                           stride);
            break;
    }
}
// A divisor of the glide's ways (a count of samples). A quotient by a power of two is the product
// with its inverse, exactly: the inverse is exact, so both round the same number. The usual update
// spans (32 samples, the middle at 16) take products, which wait far less than quotients.
struct GlideDivisor
{
    explicit GlideDivisor (int32_t d) noexcept
    {
        byInverse = (d & (d - 1)) == 0;
        // The inverse of 2^k, put together from its exponent.
        const auto inverseBits = static_cast<int64_t> (1023 - __builtin_ctz (static_cast<uint32_t> (d))) << 52;
        by = byInverse ? _mm256_castsi256_pd (_mm256_set1_epi64x (inverseBits)) : _mm256_set1_pd (static_cast<double> (d));
    }
    __m256d divide (__m256d x) const noexcept { return byInverse ? _mm256_mul_pd (x, by) : _mm256_div_pd (x, by); }

    __m256d by;
    bool byInverse;
};
} // namespace

void stepGlideRowsAvx (double* value, double* step, const double* curve, uint64_t moving, int32_t width,
                       int32_t samples, float* rows, int32_t stride) noexcept
{
    // The moving fours, up to six in one loop (their values and steps take twelve of the sixteen
    // registers); more in two loops of about half each.
    int32_t firsts[16];
    int32_t count = 0;
    for (int32_t e = 0; e < width; e += 4)
        if ((moving >> e & 0xf) != 0)
            firsts[count++] = e;
    const int32_t first = count <= kMostQuadsTogether ? count : count / 2;
    if (first > 0)
        stepQuadGroup (value, step, curve, firsts, first, samples, rows, stride);
    if (count > first)
        stepQuadGroup (value, step, curve, firsts + first, count - first, samples, rows, stride);
    _mm256_zeroupper();
}

uint64_t startGlideWaysAvx (const double* starts, const double* middles, const double* targets, uint64_t check,
                            int32_t samples, int32_t middle, double* value, double* step, double* curve, double* target) noexcept
{
    const GlideDivisor ns (samples), ms (middle), span (samples - middle);
    const __m256d middleAt = _mm256_set1_pd (middle), two = _mm256_set1_pd (2.0);
    uint64_t moves = 0;
    for (int32_t g = 0; (check >> g) != 0; g += 4)
    {
        if ((check >> g & 0xf) == 0)
            continue;
        const __m256d from = _mm256_loadu_pd (starts + g), through = _mm256_loadu_pd (middles + g);
        const __m256d to = _mm256_loadu_pd (targets + g);
        const __m256d toMiddle = _mm256_sub_pd (through, from), toTarget = _mm256_sub_pd (to, from);
        const __m256d middleSlope = ms.divide (toMiddle);
        const __m256d b = span.divide (_mm256_sub_pd (ns.divide (toTarget), middleSlope));
        const __m256d a = _mm256_sub_pd (middleSlope, _mm256_mul_pd (b, middleAt));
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
