// Compiled with -mavx (no AVX2, no FMA). Includes only declarations and the intrinsics, so no
// shared inline function is compiled here with AVX encodings; the helpers below are internal.
#include "fx/distortion/ShaperLanesAvx.h"

#include <immintrin.h>

namespace
{
// std::min (std::max (x, low), high) of every lane, NaN passing as the four-lane form passes it.
__m256 clampLanes (__m256 x, float low, float high) noexcept
{
    return _mm256_min_ps (_mm256_set1_ps (high), _mm256_max_ps (_mm256_set1_ps (low), x));
}

// mask ? a : b, lane by lane.
__m256 selectLanes (__m256 mask, __m256 a, __m256 b) noexcept
{
    return _mm256_or_ps (_mm256_and_ps (mask, a), _mm256_andnot_ps (mask, b));
}

// fastTanh of every lane.
__m256 fastTanhLanes (__m256 x) noexcept
{
    const __m256 a = clampLanes (x, -4.97f, 4.97f);
    const __m256 b = _mm256_mul_ps (a, a);
    const auto term = [b] (__m256 inner, float c) { return _mm256_add_ps (_mm256_mul_ps (inner, b), _mm256_set1_ps (c)); };
    const __m256 numerator = term (term (_mm256_add_ps (b, _mm256_set1_ps (378.0f)), 17325.0f), 135135.0f);
    const __m256 denominator
        = term (term (_mm256_add_ps (_mm256_mul_ps (_mm256_set1_ps (28.0f), b), _mm256_set1_ps (3150.0f)), 62370.0f), 135135.0f);
    return clampLanes (_mm256_div_ps (_mm256_mul_ps (a, numerator), denominator), -1.0f, 1.0f);
}

// Curve indices as DistortionShaper numbers them.
constexpr int32_t kTape = 0, kTube = 1;

template <int32_t curve>
__m256 shapeFastLanes (__m256 u, __m256 gain, __m256 scale, int32_t side) noexcept
{
    u = _mm256_mul_ps (u, gain);
    const __m256 zero = _mm256_setzero_ps();
    if (side > 0)
        u = selectLanes (_mm256_cmp_ps (u, zero, _CMP_LT_OS), _mm256_mul_ps (u, scale), u);
    else if (side < 0)
        u = selectLanes (_mm256_cmp_ps (u, zero, _CMP_GE_OS), _mm256_mul_ps (u, scale), u);
    if constexpr (curve == kTape)
    {
        const __m256 t = fastTanhLanes (u);
        const __m256 cubic = _mm256_mul_ps (_mm256_mul_ps (_mm256_mul_ps (_mm256_set1_ps (0.08f), t), t), t);
        return _mm256_add_ps (cubic, _mm256_mul_ps (_mm256_set1_ps (0.92f), t));
    }
    else if constexpr (curve == kTube)
        return fastTanhLanes (selectLanes (_mm256_cmp_ps (u, zero, _CMP_GE_OS), u, _mm256_mul_ps (_mm256_set1_ps (0.7f), u)));
    else
        return _mm256_mul_ps (_mm256_set1_ps (0.85f), fastTanhLanes (_mm256_mul_ps (_mm256_set1_ps (3.5f), u)));
}

// Four high-rate samples from at: the wet lanes of all four gathered into one register
// (samples 0 and 2 in the lower half, 1 and 3 in the upper), shaped, and put back.
template <int32_t curve>
__attribute__ ((always_inline)) inline void shapeFour (float* at, __m256 gain, __m256 scale, int32_t side) noexcept
{
    const __m256 first = _mm256_loadu_ps (at), second = _mm256_loadu_ps (at + 8);
    const __m256 shaped = shapeFastLanes<curve> (_mm256_shuffle_ps (first, second, _MM_SHUFFLE (1, 0, 1, 0)), gain, scale, side);
    _mm256_storeu_ps (at, _mm256_shuffle_ps (shaped, first, _MM_SHUFFLE (3, 2, 1, 0)));
    _mm256_storeu_ps (at + 8, _mm256_shuffle_ps (shaped, second, _MM_SHUFFLE (3, 2, 3, 2)));
}

template <int32_t curve>
void shapeAll (float* high, int32_t count, float gain, float asymmetryScale, int32_t side) noexcept
{
    const __m256 g = _mm256_set1_ps (gain), scale = _mm256_set1_ps (asymmetryScale);
    int32_t j = 0;
    for (; j + 4 <= count; j += 4)
        shapeFour<curve> (high + 4 * j, g, scale, side);
    if (j < count)
    {
        // The last two samples beside two of zeros.
        alignas (32) float rest[16] {};
        for (int32_t k = 0; k < 8; ++k)
            rest[k] = high[4 * j + k];
        shapeFour<curve> (rest, g, scale, side);
        for (int32_t k = 0; k < 8; ++k)
            high[4 * j + k] = rest[k];
    }
}
} // namespace

void shapeWetLanesAvx (float* high, int32_t count, int32_t curve, float gain, float asymmetryScale,
                       int32_t asymmetrySide) noexcept
{
    switch (curve)
    {
        case kTape: shapeAll<kTape> (high, count, gain, asymmetryScale, asymmetrySide); break;
        case kTube: shapeAll<kTube> (high, count, gain, asymmetryScale, asymmetrySide); break;
        default: shapeAll<2> (high, count, gain, asymmetryScale, asymmetrySide); break;
    }
    _mm256_zeroupper();
}
