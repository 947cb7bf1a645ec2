// Four-lane FM kernel on 128-bit SSE/SSE2 (the x86-64 baseline).

#include "engine/core/SseLanes.h"
#include "engine/fm/FmLaneKernel.h"

void renderFmLanes4 (FmLaneBlock<4>& block, int count, int factor) noexcept
{
    fmlanes::renderLanes<SseLanes> (block, count, factor);
}
