#pragma once

#include <emmintrin.h>

// Four lanes of SSE2 for the lane kernels (TanhLanes.h, AdditivePartialKernel.h): the register
// type and the operations those kernels ask of a lane adaptor. In an unnamed namespace, so that
// every file that runs a kernel on it keeps its own copy and shares no symbol with another.
namespace
{
struct SseLanes
{
    using Reg = __m128;
    static constexpr int kWidth = 4;

    static Reg load (const float* p) noexcept { return _mm_loadu_ps (p); }
    static void store (float* p, Reg v) noexcept { _mm_storeu_ps (p, v); }
    static Reg splat (float v) noexcept { return _mm_set1_ps (v); }
    static Reg add (Reg a, Reg b) noexcept { return _mm_add_ps (a, b); }
    static Reg sub (Reg a, Reg b) noexcept { return _mm_sub_ps (a, b); }
    static Reg mul (Reg a, Reg b) noexcept { return _mm_mul_ps (a, b); }
    static Reg div (Reg a, Reg b) noexcept { return _mm_div_ps (a, b); }
    static Reg lessEqual (Reg a, Reg b) noexcept { return _mm_cmple_ps (a, b); }
    static Reg less (Reg a, Reg b) noexcept { return _mm_cmplt_ps (a, b); }
    static Reg greater (Reg a, Reg b) noexcept { return _mm_cmpgt_ps (a, b); }
    static Reg both (Reg a, Reg b) noexcept { return _mm_and_ps (a, b); }
    static Reg select (Reg mask, Reg a, Reg b) noexcept
    {
        return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
    }
    static Reg abs (Reg v) noexcept { return _mm_andnot_ps (_mm_set1_ps (-0.0f), v); }
    static Reg signOf (Reg v) noexcept { return _mm_and_ps (_mm_set1_ps (-0.0f), v); }
    static Reg flipSign (Reg a, Reg s) noexcept { return _mm_xor_ps (a, _mm_and_ps (_mm_set1_ps (-0.0f), s)); }
    static Reg halfWithSignOf (Reg v) noexcept
    {
        return _mm_or_ps (_mm_and_ps (_mm_set1_ps (-0.0f), v), _mm_set1_ps (0.5f));
    }
    static Reg truncate (Reg v) noexcept { return _mm_cvtepi32_ps (_mm_cvttps_epi32 (v)); }
    static Reg fromBits (Reg v) noexcept { return _mm_castsi128_ps (_mm_cvttps_epi32 (v)); }
    static bool allSet (Reg mask) noexcept { return _mm_movemask_ps (mask) == 0xF; }
};
} // namespace
