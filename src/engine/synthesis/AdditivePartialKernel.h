#pragma once

#include <cstdint>

#include "engine/core/FastSinLanes.h"

// The sixteen sine oscillators of the additive engine, advanced one sample at a time in SIMD
// lanes: four at a time with SSE (AdditiveEngine.cpp) or eight at a time with AVX
// (AdditiveEngineAvx.cpp). Both forms run the one lane-generic body below, so every partial
// sees the same single-precision operations in the same order and the two give the same
// samples bit for bit. This header includes nothing but <cstdint> and FastSinLanes.h, so that the AVX translation
// unit compiles no shared inline code with AVX encodings.

constexpr int kAdditivePartials = 16;

// Shimmer moves the phases of partials 9 to 16 only.
alignas (32) inline constexpr float kAdditiveShimmerWeights[kAdditivePartials] = {
    0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f
};

// Per-sample step of each partial's drift sawtooth: (k + 1) x 0.0001 in single precision, so
// every partial wanders at its own rate.
struct AdditiveDriftIncrements
{
    alignas (32) float values[kAdditivePartials] {};

    constexpr AdditiveDriftIncrements()
    {
        for (int k = 0; k < kAdditivePartials; ++k)
            values[k] = static_cast<float> (k + 1) * 0.0001f;
    }
};

inline constexpr AdditiveDriftIncrements kAdditiveDriftIncrements {};

// Advances the sixteen partials by one sample and returns the sum of their outputs, added in
// partial order. phases and driftStates are updated in place.
//   phase' = p - trunc(p), p = phase + normFreq x ratio x (1 + driftDepth x drift)
//   out    = fastSin2Pi(phase' + shimmerOffset x shimmerWeight) x level
//   drift' = drift + increment, minus 2 above 1
float renderAdditivePartialsSse (float* phases, float* driftStates, const float* ratios,
                                 const float* levels, const float* shimmerWeights,
                                 const float* driftIncrements, float normFreq, float driftDepth,
                                 float shimmerOffset) noexcept;

// Only to be called while useAvxKernels is set.
float renderAdditivePartialsAvx (float* phases, float* driftStates, const float* ratios,
                                 const float* levels, const float* shimmerWeights,
                                 const float* driftIncrements, float normFreq, float driftDepth,
                                 float shimmerOffset) noexcept;

// The same step, writing the sixteen partial outputs (before their sum) to outputs.
void additivePartialOutputsSse (float* phases, float* driftStates, const float* ratios,
                                const float* levels, const float* shimmerWeights,
                                const float* driftIncrements, float normFreq, float driftDepth,
                                float shimmerOffset, float* outputs) noexcept;
void additivePartialOutputsAvx (float* phases, float* driftStates, const float* ratios,
                                const float* levels, const float* shimmerWeights,
                                const float* driftIncrements, float normFreq, float driftDepth,
                                float shimmerOffset, float* outputs) noexcept;

// Four steps at once, for one frequency and one drift depth, with the shimmer's offset of each
// step in shimmerOffsets: outputs[s] takes step s's sixteen partial outputs. The same
// operations per step as four single steps, so the same floats; the four sines run side by side.
void additivePartialOutputsFourSse (float* phases, float* driftStates, const float* ratios,
                                    const float* levels, const float* shimmerWeights,
                                    const float* driftIncrements, float normFreq, float driftDepth,
                                    const float* shimmerOffsets, float (*outputs)[kAdditivePartials]) noexcept;
void additivePartialOutputsFourAvx (float* phases, float* driftStates, const float* ratios,
                                    const float* levels, const float* shimmerWeights,
                                    const float* driftIncrements, float normFreq, float driftDepth,
                                    const float* shimmerOffsets, float (*outputs)[kAdditivePartials]) noexcept;

// The lane-generic body. Lanes (SseLanes.h, AvxLanes.h) supplies the register type and the operations:
//   Reg, kWidth, load, store, splat, add, sub, mul, truncate (toward zero, via int32) and those of
//   fastSin2PiLanes.
template <typename Lanes>
inline void additivePartialOutputLanes (float* phases, float* driftStates, const float* ratios,
                                        const float* levels, const float* shimmerWeights,
                                        const float* driftIncrements, float normFreq, float driftDepth,
                                        float shimmerOffset, float* outputs) noexcept
{
    using L = Lanes;
    static_assert (kAdditivePartials % L::kWidth == 0, "lanes must divide the partial count");

    const auto x = L::splat (normFreq);
    const auto depth = L::splat (driftDepth);
    const auto shimmer = L::splat (shimmerOffset);
    const auto one = L::splat (1.0f);
    const auto two = L::splat (2.0f);

    for (int k = 0; k < kAdditivePartials; k += L::kWidth)
    {
        const auto drift = L::load (driftStates + k);
        const auto step = L::mul (L::mul (x, L::load (ratios + k)), L::add (one, L::mul (depth, drift)));
        const auto p = L::add (L::load (phases + k), step);
        const auto phase = L::sub (p, L::truncate (p));
        L::store (phases + k, phase);

        const auto shifted = L::add (phase, L::mul (shimmer, L::load (shimmerWeights + k)));
        L::store (outputs + k, L::mul (fastSin2PiLanes<L> (shifted), L::load (levels + k)));

        const auto advanced = L::add (drift, L::load (driftIncrements + k));
        const auto wrapped = L::sub (advanced, two);
        L::store (driftStates + k, L::select (L::greater (advanced, one), wrapped, advanced));
    }
}

template <typename Lanes>
inline float renderAdditivePartialLanes (float* phases, float* driftStates, const float* ratios,
                                         const float* levels, const float* shimmerWeights,
                                         const float* driftIncrements, float normFreq,
                                         float driftDepth, float shimmerOffset) noexcept
{
    alignas (32) float outputs[kAdditivePartials];
    additivePartialOutputLanes<Lanes> (phases, driftStates, ratios, levels, shimmerWeights, driftIncrements,
                                       normFreq, driftDepth, shimmerOffset, outputs);
    float sum = 0.0f;
    for (int k = 0; k < kAdditivePartials; ++k)
        sum += outputs[k];
    return sum;
}

template <typename Lanes>
inline void additivePartialOutputFourLanes (float* phases, float* driftStates, const float* ratios,
                                            const float* levels, const float* shimmerWeights,
                                            const float* driftIncrements, float normFreq, float driftDepth,
                                            const float* shimmerOffsets, float (*outputs)[kAdditivePartials]) noexcept
{
    using L = Lanes;
    static_assert (kAdditivePartials % L::kWidth == 0, "lanes must divide the partial count");

    const auto x = L::splat (normFreq);
    const auto depth = L::splat (driftDepth);
    const auto one = L::splat (1.0f);
    const auto two = L::splat (2.0f);

    for (int k = 0; k < kAdditivePartials; k += L::kWidth)
    {
        auto drift = L::load (driftStates + k);
        auto phase = L::load (phases + k);
        const auto ratio = L::load (ratios + k);
        const auto level = L::load (levels + k);
        const auto weight = L::load (shimmerWeights + k);
        const auto increment = L::load (driftIncrements + k);
        for (int s = 0; s < 4; ++s)
        {
            const auto step = L::mul (L::mul (x, ratio), L::add (one, L::mul (depth, drift)));
            const auto p = L::add (phase, step);
            phase = L::sub (p, L::truncate (p));

            const auto shifted = L::add (phase, L::mul (L::splat (shimmerOffsets[s]), weight));
            L::store (outputs[s] + k, L::mul (fastSin2PiLanes<L> (shifted), level));

            const auto advanced = L::add (drift, increment);
            drift = L::select (L::greater (advanced, one), L::sub (advanced, two), advanced);
        }
        L::store (phases + k, phase);
        L::store (driftStates + k, drift);
    }
}
