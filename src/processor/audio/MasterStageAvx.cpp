// Compiled with -mavx (no AVX2, no FMA). Includes only the lane adaptor and the kernel header, so
// no shared inline function is compiled here with AVX encodings.
#include "engine/core/AvxLanes.h"
#include "processor/audio/MasterLanes.h"

void runMasterSteadyAvx (const MasterSteadyRun& run) noexcept
{
    runMasterSteadyLanes<AvxLanes> (run);
}
