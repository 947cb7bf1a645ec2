/*
 * Runs a span in two parts: the largest whole multiple of the register width goes straight from
 * array to array, and the shorter remainder goes through a zero-padded copy of one register.
 * useAvxKernels sets the width and the kernel together, once per call, so each kernel gets only
 * the multiples of its width that runLanes needs.
 */
#include "engine/core/TanhSpan.h"

#include "engine/core/KernelSelection.h"
#include "engine/core/SseLanes.h"
#include "engine/core/TanhLanes.h"

namespace
{
// The lanes of a tail shorter than the register, through a zeroed register-sized copy.
template <typename Run>
void runTail (float* x, const float* in, int count, int width, Run run) noexcept
{
    // Eight floats hold a register of either width. The tail is read in full before anything is
    // written back, so x and in may be the same array; results of the padding lanes are dropped.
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
    // For count 13 this is 8 with AVX, leaving a tail of 5, and 12 with SSE, leaving 1.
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
