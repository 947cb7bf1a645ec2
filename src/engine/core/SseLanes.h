#pragma once

#include <cstdint>

#include <emmintrin.h>

// Four lanes of SSE2 for the lane kernels (TanhLanes.h, AdditivePartialKernel.h, MasterLanes.h,
// FmLaneKernel.h): the register types and the operations those kernels ask of a lane adaptor.
// Reg holds four floats, RegD half as many doubles (the D operations). In an unnamed namespace,
// so that every file that runs a kernel on it keeps its own copy and shares no symbol with
// another.
namespace
{
struct SseLanes
{
    using Reg = __m128;
    using RegD = __m128d;
    static constexpr int kWidth = 4;

    static Reg load (const float* p) noexcept { return _mm_loadu_ps (p); }
    // Four words of all-ones or zero as a lane mask.
    static Reg loadMask (const uint32_t* p) noexcept
    {
        return _mm_castsi128_ps (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (p)));
    }
    static void store (float* p, Reg v) noexcept { _mm_storeu_ps (p, v); }
    static Reg splat (float v) noexcept { return _mm_set1_ps (v); }
    static Reg add (Reg a, Reg b) noexcept { return _mm_add_ps (a, b); }
    static Reg sub (Reg a, Reg b) noexcept { return _mm_sub_ps (a, b); }
    static Reg mul (Reg a, Reg b) noexcept { return _mm_mul_ps (a, b); }
    static Reg div (Reg a, Reg b) noexcept { return _mm_div_ps (a, b); }
    static Reg equal (Reg a, Reg b) noexcept { return _mm_cmpeq_ps (a, b); }
    static Reg notEqual (Reg a, Reg b) noexcept { return _mm_cmpneq_ps (a, b); } // true for NaN
    static Reg lessEqual (Reg a, Reg b) noexcept { return _mm_cmple_ps (a, b); }
    static Reg less (Reg a, Reg b) noexcept { return _mm_cmplt_ps (a, b); }
    static Reg greater (Reg a, Reg b) noexcept { return _mm_cmpgt_ps (a, b); }
    static Reg greaterEqual (Reg a, Reg b) noexcept { return _mm_cmpge_ps (a, b); }
    static Reg bitAnd (Reg a, Reg b) noexcept { return _mm_and_ps (a, b); }
    static Reg bitAndNot (Reg a, Reg b) noexcept { return _mm_andnot_ps (a, b); } // ~a & b
    static Reg bitOr (Reg a, Reg b) noexcept { return _mm_or_ps (a, b); }
    static Reg select (Reg mask, Reg a, Reg b) noexcept
    {
        return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
    }
    static Reg minOf (Reg a, Reg b) noexcept { return _mm_min_ps (a, b); }
    static Reg maxOf (Reg a, Reg b) noexcept { return _mm_max_ps (a, b); }
    static Reg abs (Reg v) noexcept { return _mm_andnot_ps (_mm_set1_ps (-0.0f), v); }
    static Reg signOf (Reg v) noexcept { return _mm_and_ps (_mm_set1_ps (-0.0f), v); }
    static Reg flipSign (Reg a, Reg s) noexcept { return _mm_xor_ps (a, _mm_and_ps (_mm_set1_ps (-0.0f), s)); }
    static Reg halfWithSignOf (Reg v) noexcept
    {
        return _mm_or_ps (_mm_and_ps (_mm_set1_ps (-0.0f), v), _mm_set1_ps (0.5f));
    }
    static Reg truncate (Reg v) noexcept { return _mm_cvtepi32_ps (_mm_cvttps_epi32 (v)); }
    static Reg fromBits (Reg v) noexcept { return _mm_castsi128_ps (_mm_cvttps_epi32 (v)); }
    static int moveMask (Reg mask) noexcept { return _mm_movemask_ps (mask); }
    static bool allSet (Reg mask) noexcept { return _mm_movemask_ps (mask) == 0xF; }

    static RegD loadD (const double* p) noexcept { return _mm_loadu_pd (p); }
    static void storeD (double* p, RegD v) noexcept { _mm_storeu_pd (p, v); }
    static RegD splatD (double v) noexcept { return _mm_set1_pd (v); }
    static RegD addD (RegD a, RegD b) noexcept { return _mm_add_pd (a, b); }
    static RegD subD (RegD a, RegD b) noexcept { return _mm_sub_pd (a, b); }
    static RegD divD (RegD a, RegD b) noexcept { return _mm_div_pd (a, b); }
    static RegD bitAndD (RegD a, RegD b) noexcept { return _mm_and_pd (a, b); }
    static RegD lessD (RegD a, RegD b) noexcept { return _mm_cmplt_pd (a, b); }
    static RegD greaterEqualD (RegD a, RegD b) noexcept { return _mm_cmpge_pd (a, b); }
    // Toward zero, via int32: for values below 2^31.
    static RegD truncateD (RegD v) noexcept { return _mm_cvtepi32_pd (_mm_cvttpd_epi32 (v)); }
    // x - 1 where x >= 1, else x: a phase's single wrap.
    static RegD wrapOnceD (RegD x) noexcept
    {
        const RegD one = _mm_set1_pd (1.0);
        return _mm_sub_pd (x, _mm_and_pd (_mm_cmpge_pd (x, one), one));
    }

    // The floats of f as doubles, the low lanes into lo; and back.
    static void widen (Reg f, RegD& lo, RegD& hi) noexcept
    {
        lo = _mm_cvtps_pd (f);
        hi = _mm_cvtps_pd (_mm_movehl_ps (f, f));
    }
    static Reg narrow (RegD lo, RegD hi) noexcept { return _mm_movelh_ps (_mm_cvtpd_ps (lo), _mm_cvtpd_ps (hi)); }
};
} // namespace
