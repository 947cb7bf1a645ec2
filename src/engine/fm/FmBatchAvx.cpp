// Eight-lane FM kernel on 256-bit AVX (no AVX2, no fused multiply-add). This file alone is
// compiled with AVX enabled; it is only called when useAvxKernels is set.

#include "engine/core/AvxLanes.h"
#include "engine/fm/FmLaneKernel.h"

void renderFmLanes8 (FmLaneBlock<8>& block, int count, int factor) noexcept
{
    fmlanes::renderLanes<AvxLanes> (block, count, factor);
}
