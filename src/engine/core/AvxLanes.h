#pragma once

#include <immintrin.h>

// Eight lanes of AVX for the lane kernels, the counterpart of SseLanes.h: the same operations
// giving the same floats lane by lane. Include only from the *Avx.cpp files that are compiled
// with -mavx. In an unnamed namespace, so that no AVX-encoded copy of these functions (or of a
// kernel instantiated on them) is shared with the rest of the module.
namespace
{
struct AvxLanes
{
    using Reg = __m256;
    static constexpr int kWidth = 8;

    static Reg load (const float* p) noexcept { return _mm256_loadu_ps (p); }
    static void store (float* p, Reg v) noexcept { _mm256_storeu_ps (p, v); }
    static Reg splat (float v) noexcept { return _mm256_set1_ps (v); }
    static Reg add (Reg a, Reg b) noexcept { return _mm256_add_ps (a, b); }
    static Reg sub (Reg a, Reg b) noexcept { return _mm256_sub_ps (a, b); }
    static Reg mul (Reg a, Reg b) noexcept { return _mm256_mul_ps (a, b); }
    static Reg div (Reg a, Reg b) noexcept { return _mm256_div_ps (a, b); }
    static Reg lessEqual (Reg a, Reg b) noexcept { return _mm256_cmp_ps (a, b, _CMP_LE_OQ); }
    static Reg less (Reg a, Reg b) noexcept { return _mm256_cmp_ps (a, b, _CMP_LT_OQ); }
    static Reg greater (Reg a, Reg b) noexcept { return _mm256_cmp_ps (a, b, _CMP_GT_OQ); }
    static Reg both (Reg a, Reg b) noexcept { return _mm256_and_ps (a, b); }
    static Reg select (Reg mask, Reg a, Reg b) noexcept
    {
        return _mm256_or_ps (_mm256_and_ps (mask, a), _mm256_andnot_ps (mask, b));
    }
    static Reg abs (Reg v) noexcept { return _mm256_andnot_ps (_mm256_set1_ps (-0.0f), v); }
    static Reg signOf (Reg v) noexcept { return _mm256_and_ps (_mm256_set1_ps (-0.0f), v); }
    static Reg flipSign (Reg a, Reg s) noexcept
    {
        return _mm256_xor_ps (a, _mm256_and_ps (_mm256_set1_ps (-0.0f), s));
    }
    static Reg halfWithSignOf (Reg v) noexcept
    {
        return _mm256_or_ps (_mm256_and_ps (_mm256_set1_ps (-0.0f), v), _mm256_set1_ps (0.5f));
    }
    // Through int32, exactly as the four-lane form truncates.
    static Reg truncate (Reg v) noexcept { return _mm256_cvtepi32_ps (_mm256_cvttps_epi32 (v)); }
    static Reg fromBits (Reg v) noexcept { return _mm256_castsi256_ps (_mm256_cvttps_epi32 (v)); }
    static bool allSet (Reg mask) noexcept { return _mm256_movemask_ps (mask) == 0xFF; }
};
} // namespace
