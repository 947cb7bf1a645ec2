// Compiled with -mavx (no AVX2, no FMA). Includes only the kernel header and the lane adaptor, so
// no shared inline function is compiled here with AVX encodings.
#include "engine/core/AvxLanes.h"
#include "engine/synthesis/AdditivePartialKernel.h"

// Runs the lane-generic oscillator bodies eight partials at a time, so the sixteen take two
// passes. Each entry point advances the caller's phases and drift states in place, so a given
// sample must go through just one of them.
float renderAdditivePartialsAvx (float* phases, float* driftStates, const float* ratios,
                                 const float* levels, const float* shimmerWeights,
                                 const float* driftIncrements, float normFreq, float driftDepth,
                                 float shimmerOffset) noexcept
{
    // The outputs are added one by one in partial order, since float addition rounds by order and
    // a lane-wise sum could differ from the SSE result.
    return renderAdditivePartialLanes<AvxLanes> (phases, driftStates, ratios, levels, shimmerWeights,
                                                 driftIncrements, normFreq, driftDepth, shimmerOffset);
}

void additivePartialOutputsAvx (float* phases, float* driftStates, const float* ratios,
                                const float* levels, const float* shimmerWeights,
                                const float* driftIncrements, float normFreq, float driftDepth,
                                float shimmerOffset, float* outputs) noexcept
{
    additivePartialOutputLanes<AvxLanes> (phases, driftStates, ratios, levels, shimmerWeights, driftIncrements,
                                          normFreq, driftDepth, shimmerOffset, outputs);
}

void additivePartialOutputsFourAvx (float* phases, float* driftStates, const float* ratios,
                                    const float* levels, const float* shimmerWeights,
                                    const float* driftIncrements, float normFreq, float driftDepth,
                                    const float* shimmerOffsets, float (*outputs)[kAdditivePartials]) noexcept
{
    // Phases and drifts are stored back only after the fourth step. A drift of 0.9995 with
    // increment 0.0016 wraps to -0.9989 after one step, and the next step uses that value.
    additivePartialOutputFourLanes<AvxLanes> (phases, driftStates, ratios, levels, shimmerWeights, driftIncrements,
                                              normFreq, driftDepth, shimmerOffsets, outputs);
}
