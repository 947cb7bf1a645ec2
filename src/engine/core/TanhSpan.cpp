#include "engine/core/TanhSpan.h"

#include "engine/core/KernelSelection.h"
#include "engine/core/TanhLanes.h"

#include <emmintrin.h>

namespace
{
// Four lanes of SSE2 for the tanh kernel.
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
    static Reg both (Reg a, Reg b) noexcept { return _mm_and_ps (a, b); }
    static Reg select (Reg mask, Reg a, Reg b) noexcept
    {
        return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
    }
    static Reg abs (Reg v) noexcept { return _mm_andnot_ps (_mm_set1_ps (-0.0f), v); }
    static Reg signOf (Reg v) noexcept { return _mm_and_ps (_mm_set1_ps (-0.0f), v); }
    static Reg flipSign (Reg a, Reg s) noexcept { return _mm_xor_ps (a, _mm_and_ps (_mm_set1_ps (-0.0f), s)); }
    static Reg truncate (Reg v) noexcept { return _mm_cvtepi32_ps (_mm_cvttps_epi32 (v)); }
    static Reg fromBits (Reg v) noexcept { return _mm_castsi128_ps (_mm_cvttps_epi32 (v)); }
    static bool allSet (Reg mask) noexcept { return _mm_movemask_ps (mask) == 0xF; }
};

// The lanes of a tail shorter than the register, through a zeroed register-sized copy.
template <typename Run>
void runTail (float* x, const float* in, int count, int width, Run run) noexcept
{
    alignas (32) float padded[8] {};
    for (int i = 0; i < count; ++i)
        padded[i] = in[i];
    run (padded, width);
    for (int i = 0; i < count; ++i)
        x[i] = padded[i];
}
} // namespace

void tanhLanesSse (const float* in, float* out, int count) noexcept
{
    runLanes<SseLanes> (in, out, count, [] (SseLanes::Reg v) { return libmTanhLanes<SseLanes> (v); });
}

void softClipLanesSse (float* x, int count) noexcept
{
    runLanes<SseLanes> (x, x, count, [] (SseLanes::Reg v) { return softClipLanes<SseLanes> (v); });
}

void tanhSpan (const float* in, float* out, int count) noexcept
{
    const bool avx = useAvxKernels;
    const int width = avx ? 8 : 4;
    const int whole = count - count % width;
    const auto run = [avx] (const float* from, float* to, int n) {
        if (avx)
            tanhLanesAvx (from, to, n);
        else
            tanhLanesSse (from, to, n);
    };
    run (in, out, whole);
    if (whole < count)
        runTail (out + whole, in + whole, count - whole, width, [&] (float* p, int n) { run (p, p, n); });
}

void softClipSpan (float* x, int count) noexcept
{
    const bool avx = useAvxKernels;
    const int width = avx ? 8 : 4;
    const int whole = count - count % width;
    const auto run = [avx] (float* p, int n) {
        if (avx)
            softClipLanesAvx (p, n);
        else
            softClipLanesSse (p, n);
    };
    run (x, whole);
    if (whole < count)
        runTail (x + whole, x + whole, count - whole, width, run);
}
