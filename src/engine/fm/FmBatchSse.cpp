// Four-lane FM kernel on 128-bit SSE/SSE2 (the x86-64 baseline).

#include "engine/fm/FmLaneKernel.h"
#include "engine/fm/FmSseOps.h"

void renderFmLanes4 (FmLaneBlock<4>& block, int count, int factor) noexcept
{
    fmlanes::renderLanes<fmlanes::SseOps> (block, count, factor);
}
