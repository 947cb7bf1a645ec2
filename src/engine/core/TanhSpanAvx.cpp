// Compiled with -mavx (no AVX2, no FMA). Includes only the kernel header and declarations, so no shared inline
// function is compiled here with AVX encodings.
#include "engine/core/TanhSpan.h"
#include "engine/core/TanhLanes.h"

#include <immintrin.h>

namespace
{
// Eight lanes of AVX for the tanh kernel.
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
    static Reg truncate (Reg v) noexcept { return _mm256_cvtepi32_ps (_mm256_cvttps_epi32 (v)); }
    static Reg fromBits (Reg v) noexcept { return _mm256_castsi256_ps (_mm256_cvttps_epi32 (v)); }
    static bool allSet (Reg mask) noexcept { return _mm256_movemask_ps (mask) == 0xFF; }
};
} // namespace

void tanhLanesAvx (const float* in, float* out, int count) noexcept
{
    runLanes<AvxLanes> (in, out, count, [] (AvxLanes::Reg v) { return libmTanhLanes<AvxLanes> (v); });
}

void softClipLanesAvx (float* x, int count) noexcept
{
    runLanes<AvxLanes> (x, x, count, [] (AvxLanes::Reg v) { return softClipLanes<AvxLanes> (v); });
}
