#pragma once

// The vector operations of the FM lane kernels on 256-bit AVX (no AVX2, no fused multiply-add):
// eight floats, four doubles. Include from *Avx.cpp files alone: everything here has internal
// linkage, so each of those files keeps its own AVX copy and no other code can pick one up.

#include <cstdint>

#include <immintrin.h>

namespace fmlanes
{
namespace
{
struct AvxOps
{
    static constexpr int kLanes = 8;
    using F = __m256;
    using D = __m256d;

    static F load (const float* p) noexcept { return _mm256_loadu_ps (p); }
    static F loadMask (const uint32_t* p) noexcept { return _mm256_castsi256_ps (_mm256_loadu_si256 (reinterpret_cast<const __m256i*> (p))); }
    static void store (float* p, F v) noexcept { _mm256_storeu_ps (p, v); }
    static F set1 (float v) noexcept { return _mm256_set1_ps (v); }
    static F add (F a, F b) noexcept { return _mm256_add_ps (a, b); }
    static F sub (F a, F b) noexcept { return _mm256_sub_ps (a, b); }
    static F mul (F a, F b) noexcept { return _mm256_mul_ps (a, b); }
    static F bitAnd (F a, F b) noexcept { return _mm256_and_ps (a, b); }
    static F bitAndNot (F a, F b) noexcept { return _mm256_andnot_ps (a, b); }
    static F bitOr (F a, F b) noexcept { return _mm256_or_ps (a, b); }
    // mask ? a : b in one vblendvps (one step where the bitwise form takes two), written as
    // assembly: GCC turns the intrinsic into a sign test of integer lanes, which 256-bit AVX
    // lacks, and splits it into one branch per lane.
    static F select (F mask, F a, F b) noexcept
    {
        F out;
        __asm__ ("vblendvps %3, %2, %1, %0" : "=x"(out) : "x"(b), "x"(a), "x"(mask));
        return out;
    }
    static F cmpEq (F a, F b) noexcept { return _mm256_cmp_ps (a, b, _CMP_EQ_OQ); }
    static F cmpGe (F a, F b) noexcept { return _mm256_cmp_ps (a, b, _CMP_GE_OQ); }
    static F cmpGt (F a, F b) noexcept { return _mm256_cmp_ps (a, b, _CMP_GT_OQ); }
    static F cmpLt (F a, F b) noexcept { return _mm256_cmp_ps (a, b, _CMP_LT_OQ); }
    static F cmpNeq (F a, F b) noexcept { return _mm256_cmp_ps (a, b, _CMP_NEQ_UQ); }
    static F max (F a, F b) noexcept { return _mm256_max_ps (a, b); }
    static F min (F a, F b) noexcept { return _mm256_min_ps (a, b); }
    static int moveMask (F a) noexcept { return _mm256_movemask_ps (a); }

    static D loadD (const double* p) noexcept { return _mm256_loadu_pd (p); }
    static void storeD (double* p, D v) noexcept { _mm256_storeu_pd (p, v); }
    static D set1D (double v) noexcept { return _mm256_set1_pd (v); }
    static D addD (D a, D b) noexcept { return _mm256_add_pd (a, b); }
    static D subD (D a, D b) noexcept { return _mm256_sub_pd (a, b); }
    static D divD (D a, D b) noexcept { return _mm256_div_pd (a, b); }
    static D bitAndD (D a, D b) noexcept { return _mm256_and_pd (a, b); }
    // mask ? a : b by the sign bit of each mask lane (all-ones words, or a value's sign) in one
    // vblendvpd, written as assembly for the reason select is.
    static D selectD (D mask, D a, D b) noexcept
    {
        D out;
        __asm__ ("vblendvpd %3, %2, %1, %0" : "=x"(out) : "x"(b), "x"(a), "x"(mask));
        return out;
    }
    // x - 1 where x >= 1, else x: a phase's single wrap. x - 1 is >= +0 exactly where x >= 1
    // (1 - 1 is +0; below 1 the difference is negative, exact near 1), and where x is NaN it is
    // the same NaN, so its sign chooses: a subtraction and a blend, where the compare, mask and
    // subtraction take three steps.
    static D wrapOnceD (D x) noexcept
    {
        const D wrapped = subD (x, set1D (1.0));
        return selectD (wrapped, x, wrapped);
    }
    static D cmpGeD (D a, D b) noexcept { return _mm256_cmp_pd (a, b, _CMP_GE_OQ); }
    static D cmpLtD (D a, D b) noexcept { return _mm256_cmp_pd (a, b, _CMP_LT_OQ); }
    static D truncD (D a) noexcept { return _mm256_round_pd (a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }

    static void widen (F f, D& lo, D& hi) noexcept
    {
        lo = _mm256_cvtps_pd (_mm256_castps256_ps128 (f));
        hi = _mm256_cvtps_pd (_mm256_extractf128_ps (f, 1));
    }
    static F narrow (D lo, D hi) noexcept
    {
        return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm256_cvtpd_ps (lo)), _mm256_cvtpd_ps (hi), 1);
    }
};
} // namespace
} // namespace fmlanes
