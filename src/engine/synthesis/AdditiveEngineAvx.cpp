// Compiled with -mavx (no AVX2, no FMA). Includes only the kernel header, so no shared inline
// function is compiled here with AVX encodings.
#include "engine/synthesis/AdditivePartialKernel.h"

#include <immintrin.h>

namespace
{
// Eight lanes of AVX for the partial kernel.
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
    // Through int32, exactly as the four-lane form truncates.
    static Reg truncate (Reg v) noexcept { return _mm256_cvtepi32_ps (_mm256_cvttps_epi32 (v)); }
    static Reg greater (Reg a, Reg b) noexcept { return _mm256_cmp_ps (a, b, _CMP_GT_OQ); }
    static Reg select (Reg mask, Reg a, Reg b) noexcept
    {
        return _mm256_or_ps (_mm256_and_ps (mask, a), _mm256_andnot_ps (mask, b));
    }
    static Reg abs (Reg v) noexcept { return _mm256_andnot_ps (_mm256_set1_ps (-0.0f), v); }
    static Reg halfWithSignOf (Reg v) noexcept
    {
        return _mm256_or_ps (_mm256_and_ps (_mm256_set1_ps (-0.0f), v), _mm256_set1_ps (0.5f));
    }
};
} // namespace

float renderAdditivePartialsAvx (float* phases, float* driftStates, const float* ratios,
                                 const float* levels, const float* shimmerWeights,
                                 const float* driftIncrements, float normFreq, float driftDepth,
                                 float shimmerOffset) noexcept
{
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
    additivePartialOutputFourLanes<AvxLanes> (phases, driftStates, ratios, levels, shimmerWeights, driftIncrements,
                                              normFreq, driftDepth, shimmerOffsets, outputs);
}
