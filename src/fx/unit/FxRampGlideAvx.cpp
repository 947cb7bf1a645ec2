// Compiled with -mavx (no AVX2, no FMA). Includes only declarations and the intrinsics, so no
// shared inline function is compiled here with AVX encodings.
#include "fx/unit/FxRampGlideAvx.h"

#include <immintrin.h>

namespace
{
constexpr int32_t kMostQuadsTogether = 6;

// Count fours of columns side by side, one sample to a turn: each four's chain waits an addition
// per sample, and with several fours in the turn the loop runs at the pace of its conversions and
// stores instead. The columns and rows are given at the first four's place; the places of the
// others follow from it, so the loop runs on the row's address alone.
template <int Count>
void stepQuads (double* value, double* step, const double* curve, const double* target, int32_t samples, int32_t n,
                float* rows, int32_t stride) noexcept
{
    // Every loop over the fours unrolled before the arrays' values are given registers of their own.
    __m256d v[Count], s[Count], c[Count];
#pragma GCC unroll 8
    for (int k = 0; k < Count; ++k)
    {
        v[k] = _mm256_loadu_pd (value + 4 * k);
        s[k] = _mm256_loadu_pd (step + 4 * k);
        c[k] = _mm256_loadu_pd (curve + 4 * k);
    }
    // One sample's steps into its row.
    const auto stepInto = [&v, &s, &c] (float* row) {
#pragma GCC unroll 8
        for (int k = 0; k < Count; ++k)
        {
            v[k] = _mm256_add_pd (v[k], s[k]);
            s[k] = _mm256_add_pd (s[k], c[k]);
            _mm_storeu_ps (row + 4 * k, _mm256_cvtpd_ps (v[k]));
        }
    };
    // Two samples to a turn, which halves the loop's own work.
    float* out = rows;
    const float* const pairsEnd = rows + static_cast<ptrdiff_t> (samples & ~1) * stride;
    for (; out != pairsEnd; out += 2 * stride)
    {
        stepInto (out);
        stepInto (out + stride);
    }
    if ((samples & 1) != 0)
    {
        stepInto (out);
        out += stride;
    }
#pragma GCC unroll 8
    for (int k = 0; k < Count; ++k)
    {
        _mm256_storeu_pd (value + 4 * k, v[k]);
        _mm256_storeu_pd (step + 4 * k, s[k]);
    }
    // Past the glide's end, the targets.
    const float* const end = rows + static_cast<ptrdiff_t> (n) * stride;
    if (out == end)
        return;
    __m128 ends[Count];
#pragma GCC unroll 8
    for (int k = 0; k < Count; ++k)
        ends[k] = _mm256_cvtpd_ps (_mm256_loadu_pd (target + 4 * k));
    for (; out != end; out += stride)
#pragma GCC unroll 8
        for (int k = 0; k < Count; ++k)
            _mm_storeu_ps (out + 4 * k, ends[k]);
}

// The loops for one to six fours, called through their addresses: none is inlined into the
// caller, which then keeps a plain frame.
using QuadStepper = void (*) (double*, double*, const double*, const double*, int32_t, int32_t, float*, int32_t) noexcept;
constexpr QuadStepper kQuadSteppers[kMostQuadsTogether] = { stepQuads<1>, stepQuads<2>, stepQuads<3>,
                                                            stepQuads<4>, stepQuads<5>, stepQuads<6> };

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

void stepGlideRowsAvx (double* value, double* step, const double* curve, const double* target, int32_t first,
                       int32_t quads, int32_t samples, int32_t n, float* rows, int32_t stride) noexcept
{
    // Up to six fours in one loop (their values and steps take twelve of the sixteen registers);
    // more, six at a time until twelve or fewer are left, then about half in each of two loops.
    while (quads > 0)
    {
        const int32_t count = quads <= kMostQuadsTogether       ? quads
                              : quads > 2 * kMostQuadsTogether ? kMostQuadsTogether
                                                               : quads / 2;
        kQuadSteppers[count - 1](value + first, step + first, curve + first, target + first, samples, n, rows + first,
                                 stride);
        first += 4 * count;
        quads -= count;
    }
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
