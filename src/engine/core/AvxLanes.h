#pragma once

#include <cstdint>

#include <immintrin.h>

// Eight lanes of AVX (no AVX2, no fused multiply-add) for the lane kernels, the counterpart of
// SseLanes.h: the same operations giving the same floats lane by lane. Include only from the
// *Avx.cpp files that are compiled with -mavx. In an unnamed namespace, so that no AVX-encoded
// copy of these functions (or of a kernel instantiated on them) is shared with the rest of the
// module.
namespace
{
struct AvxLanes
{
    using Reg = __m256;
    using RegD = __m256d;
    static constexpr int kWidth = 8;

    static Reg load (const float* p) noexcept { return _mm256_loadu_ps (p); }
    // Eight words of all-ones or zero as a lane mask.
    static Reg loadMask (const uint32_t* p) noexcept
    {
        return _mm256_castsi256_ps (_mm256_loadu_si256 (reinterpret_cast<const __m256i*> (p)));
    }
    static void store (float* p, Reg v) noexcept { _mm256_storeu_ps (p, v); }
    static Reg splat (float v) noexcept { return _mm256_set1_ps (v); }
    static Reg add (Reg a, Reg b) noexcept { return _mm256_add_ps (a, b); }
    static Reg sub (Reg a, Reg b) noexcept { return _mm256_sub_ps (a, b); }
    static Reg mul (Reg a, Reg b) noexcept { return _mm256_mul_ps (a, b); }
    static Reg div (Reg a, Reg b) noexcept { return _mm256_div_ps (a, b); }
    static Reg equal (Reg a, Reg b) noexcept { return _mm256_cmp_ps (a, b, _CMP_EQ_OQ); }
    static Reg notEqual (Reg a, Reg b) noexcept { return _mm256_cmp_ps (a, b, _CMP_NEQ_UQ); } // true for NaN
    static Reg lessEqual (Reg a, Reg b) noexcept { return _mm256_cmp_ps (a, b, _CMP_LE_OQ); }
    static Reg less (Reg a, Reg b) noexcept { return _mm256_cmp_ps (a, b, _CMP_LT_OQ); }
    static Reg greater (Reg a, Reg b) noexcept { return _mm256_cmp_ps (a, b, _CMP_GT_OQ); }
    static Reg greaterEqual (Reg a, Reg b) noexcept { return _mm256_cmp_ps (a, b, _CMP_GE_OQ); }
    static Reg bitAnd (Reg a, Reg b) noexcept { return _mm256_and_ps (a, b); }
    static Reg bitAndNot (Reg a, Reg b) noexcept { return _mm256_andnot_ps (a, b); } // ~a & b
    static Reg bitOr (Reg a, Reg b) noexcept { return _mm256_or_ps (a, b); }
    // mask ? a : b in one vblendvps (one step where the bitwise form of SseLanes takes two), by
    // the sign bit of each mask lane, which is the whole lane for masks of all-ones or zero
    // words. Written as assembly: GCC turns the intrinsic into a sign test of integer lanes,
    // which 256-bit AVX lacks, and splits it into one branch per lane.
    static Reg select (Reg mask, Reg a, Reg b) noexcept
    {
        Reg out;
        __asm__ ("vblendvps %3, %2, %1, %0" : "=x"(out) : "x"(b), "x"(a), "x"(mask));
        return out;
    }
    static Reg minOf (Reg a, Reg b) noexcept { return _mm256_min_ps (a, b); }
    static Reg maxOf (Reg a, Reg b) noexcept { return _mm256_max_ps (a, b); }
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
    static int moveMask (Reg mask) noexcept { return _mm256_movemask_ps (mask); }
    static bool allSet (Reg mask) noexcept { return _mm256_movemask_ps (mask) == 0xFF; }

    static RegD loadD (const double* p) noexcept { return _mm256_loadu_pd (p); }
    static void storeD (double* p, RegD v) noexcept { _mm256_storeu_pd (p, v); }
    static RegD splatD (double v) noexcept { return _mm256_set1_pd (v); }
    static RegD addD (RegD a, RegD b) noexcept { return _mm256_add_pd (a, b); }
    static RegD subD (RegD a, RegD b) noexcept { return _mm256_sub_pd (a, b); }
    static RegD divD (RegD a, RegD b) noexcept { return _mm256_div_pd (a, b); }
    static RegD bitAndD (RegD a, RegD b) noexcept { return _mm256_and_pd (a, b); }
    static RegD lessD (RegD a, RegD b) noexcept { return _mm256_cmp_pd (a, b, _CMP_LT_OQ); }
    static RegD greaterEqualD (RegD a, RegD b) noexcept { return _mm256_cmp_pd (a, b, _CMP_GE_OQ); }
    // mask ? a : b by the sign bit of each mask lane (all-ones words, or a value's sign) in one
    // vblendvpd, written as assembly for the reason select is.
    static RegD selectD (RegD mask, RegD a, RegD b) noexcept
    {
        RegD out;
        __asm__ ("vblendvpd %3, %2, %1, %0" : "=x"(out) : "x"(b), "x"(a), "x"(mask));
        return out;
    }
    // Toward zero; the same as the four-lane form's for values below 2^31.
    static RegD truncateD (RegD v) noexcept { return _mm256_round_pd (v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
    // x - 1 where x >= 1, else x: a phase's single wrap. x - 1 is >= +0 exactly where x >= 1
    // (1 - 1 is +0; below 1 the difference is negative, exact near 1), and where x is NaN it is
    // the same NaN, so its sign chooses: a subtraction and a blend, where the compare, mask and
    // subtraction take three steps.
    static RegD wrapOnceD (RegD x) noexcept
    {
        const RegD wrapped = subD (x, splatD (1.0));
        return selectD (wrapped, x, wrapped);
    }

    // The floats of f as doubles, the low lanes into lo; and back.
    static void widen (Reg f, RegD& lo, RegD& hi) noexcept
    {
        lo = _mm256_cvtps_pd (_mm256_castps256_ps128 (f));
        hi = _mm256_cvtps_pd (_mm256_extractf128_ps (f, 1));
    }
    static Reg narrow (RegD lo, RegD hi) noexcept
    {
        return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm256_cvtpd_ps (lo)), _mm256_cvtpd_ps (hi), 1);
    }
};
} // namespace
