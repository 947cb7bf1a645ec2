// Compiled with -mavx (no AVX2, no FMA). Includes only the lane adaptor and the kernel header, so
// no shared inline function is compiled here with AVX encodings.
#include "engine/core/AvxLanes.h"
#include "processor/audio/MasterLanes.h"

namespace
{
struct MasterAvxLanes : AvxLanes
{
    static Reg minOf (Reg a, Reg b) noexcept { return _mm256_min_ps (a, b); }
    static Reg maxOf (Reg a, Reg b) noexcept { return _mm256_max_ps (a, b); }
};
} // namespace

void runMasterSteadyAvx (const MasterSteadyRun& run) noexcept
{
    runMasterSteadyLanes<MasterAvxLanes> (run);
}
