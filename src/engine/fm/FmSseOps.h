/*
 * Wraps SSE and SSE2 intrinsics as stateless static functions over four float lanes (F) or two
 * double lanes (D). Comparisons yield lanes of all ones or all zeros, which the bitwise
 * operations, select and moveMask take as masks. One F spans two D: widen splits it and narrow
 * joins the halves in the same lane order.
 */
#pragma once

#include <cstdint>

#include <emmintrin.h>

namespace fmlanes
{
// The vector operations of the lane kernel on 128-bit SSE/SSE2, the x86-64 baseline: four
// floats, two doubles.
struct SseOps
{
    static constexpr int kLanes = 4;
    using F = __m128;
    using D = __m128d;

    static F load (const float* p) noexcept { return _mm_loadu_ps (p); }
    // The bits are reinterpreted, not converted: 0xFFFFFFFF gives a set mask lane, 0 a clear one.
    static F loadMask (const uint32_t* p) noexcept { return _mm_castsi128_ps (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (p))); }
    static void store (float* p, F v) noexcept { _mm_storeu_ps (p, v); }
    static F set1 (float v) noexcept { return _mm_set1_ps (v); }
    static F add (F a, F b) noexcept { return _mm_add_ps (a, b); }
    static F sub (F a, F b) noexcept { return _mm_sub_ps (a, b); }
    static F mul (F a, F b) noexcept { return _mm_mul_ps (a, b); }
    static F bitAnd (F a, F b) noexcept { return _mm_and_ps (a, b); }
    // The first operand is the one inverted, (~a) & b, so a mask goes first.
    static F bitAndNot (F a, F b) noexcept { return _mm_andnot_ps (a, b); }
    static F bitOr (F a, F b) noexcept { return _mm_or_ps (a, b); }
    // Works bit by bit, so a mask lane that is neither all ones nor all zeros would mix a and b.
    static F select (F mask, F a, F b) noexcept { return bitOr (bitAnd (mask, a), bitAndNot (mask, b)); }
    static F cmpEq (F a, F b) noexcept { return _mm_cmpeq_ps (a, b); }
    static F cmpGe (F a, F b) noexcept { return _mm_cmpge_ps (a, b); }
    static F cmpGt (F a, F b) noexcept { return _mm_cmpgt_ps (a, b); }
    static F cmpLt (F a, F b) noexcept { return _mm_cmplt_ps (a, b); }
    // True where either operand is NaN, unlike the other comparisons here.
    static F cmpNeq (F a, F b) noexcept { return _mm_cmpneq_ps (a, b); }
    // Gives b where either operand is NaN, as min does, so operand order matters.
    static F max (F a, F b) noexcept { return _mm_max_ps (a, b); }
    static F min (F a, F b) noexcept { return _mm_min_ps (a, b); }
    // Bit i is lane i's sign: a mask set in lanes 0 and 2 gives 5.
    static int moveMask (F a) noexcept { return _mm_movemask_ps (a); }

    static D loadD (const double* p) noexcept { return _mm_loadu_pd (p); }
    static void storeD (double* p, D v) noexcept { _mm_storeu_pd (p, v); }
    static D set1D (double v) noexcept { return _mm_set1_pd (v); }
    static D addD (D a, D b) noexcept { return _mm_add_pd (a, b); }
    static D subD (D a, D b) noexcept { return _mm_sub_pd (a, b); }
    static D divD (D a, D b) noexcept { return _mm_div_pd (a, b); }
    static D bitAndD (D a, D b) noexcept { return _mm_and_pd (a, b); }
    static D cmpGeD (D a, D b) noexcept { return _mm_cmpge_pd (a, b); }
    // x - 1 where x >= 1, else x: a phase's single wrap.
    static D wrapOnceD (D x) noexcept
    {
        const D one = _mm_set1_pd (1.0);
        // The masked subtrahend is 1 or +0: 1.25 becomes 0.25 and 0.75 stays, but 2.5 only drops
        // to 1.5, so x must be below 2.
        return _mm_sub_pd (x, _mm_and_pd (_mm_cmpge_pd (x, one), one));
    }
    static D cmpLtD (D a, D b) noexcept { return _mm_cmplt_pd (a, b); }
    // Goes through int32, so -1.75 gives -1, but values outside that range or NaN give
    // -2147483648.
    static D truncD (D a) noexcept { return _mm_cvtepi32_pd (_mm_cvttpd_epi32 (a)); }

    static void widen (F f, D& lo, D& hi) noexcept
    {
        lo = _mm_cvtps_pd (f);
        // The conversion reads only the two low floats, so lanes 2 and 3 are moved down first.
        hi = _mm_cvtps_pd (_mm_movehl_ps (f, f));
    }
    static F narrow (D lo, D hi) noexcept { return _mm_movelh_ps (_mm_cvtpd_ps (lo), _mm_cvtpd_ps (hi)); }
};
} // namespace fmlanes
