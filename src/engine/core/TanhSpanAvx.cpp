// Compiled with -mavx (no AVX2, no FMA). Includes only the kernel header, the lane adaptor and
// declarations, so no shared inline function is compiled here with AVX encodings.
#include "engine/core/AvxLanes.h"
#include "engine/core/TanhLanes.h"
#include "engine/core/TanhSpan.h"

void tanhLanesAvx (const float* in, float* out, int count) noexcept
{
    runLanes<AvxLanes> (in, out, count, [] (AvxLanes::Reg v) { return libmTanhLanes<AvxLanes> (v); });
}

void softClipLanesAvx (float* x, int count) noexcept
{
    runLanes<AvxLanes> (x, x, count, [] (AvxLanes::Reg v) { return softClipLanes<AvxLanes> (v); });
}
