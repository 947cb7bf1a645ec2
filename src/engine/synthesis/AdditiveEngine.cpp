/*
 * Defines the level of each partial for the additive presets and renders blocks of samples from a
 * bank of partials. For each block, render takes in new control values, lets the kernels write the
 * separate partial outputs of up to four samples into rows, then sums the rows, scales them and
 * soft-clips the finished block. Phases, drift states and smoothed controls live in the engine, so
 * blocks must be rendered in playing order. The SSE functions here are thin entry points to lane
 * templates, and render picks them or their AVX counterparts by a flag.
 */
#include "engine/synthesis/AdditiveEngine.h"

#include "engine/core/SseLanes.h"
#include "engine/core/TanhSpan.h"

#include <algorithm>
#include <xmmintrin.h>

namespace
{
// A formant bump over the partial frequencies 100 n: exp(-((100 n - centre) / width)^2).
float formant (float n, float centre, float width) noexcept
{
    // Partials are placed at multiples of 100 whatever note is played. For centre 700 and width
    // 300, partial 7 gives 1 and partial 4 gives 0.37.
    const float v = (100.0f * n - centre) / width;
    return std::exp (-(v * v));
}

bool isOctavePartial (int n) noexcept
{
    // Stops at 8: partial 16 and above count as ordinary partials.
    return n == 1 || n == 2 || n == 4 || n == 8;
}
} // namespace

// Level of partial n, counted from 1; n = 0 would divide by zero. An unknown preset index gives 0
// for any partial, which means silence.
float AdditiveEngine::presetLevel (int32_t presetIndex, int n) noexcept
{
    const float nf = static_cast<float> (n);
    const float inv = 1.0f / nf;
    switch (presetIndex)
    {
        case 0: // Saw
            return inv;
        case 1: // Square
            return n % 2 == 1 ? inv : 0.0f;
        case 2: // Bell
            // Falls with the square root, slower than 1/n: partial 4 still has 0.15.
            return n == 1 ? 1.0f : 0.3f / std::sqrt (nf);
        case 3: // Organ
            return isOctavePartial (n) ? inv : 0.2f / nf;
        case 4: // Formant Ah
            return formant (nf, 700.0f, 300.0f) / nf;
        case 5: // Hollow
            if (n == 1)
                return 1.0f;
            // Multiples of three stand out: partial 3 gets 0.2, partial 2 only 0.05.
            return n % 3 == 0 ? 0.6f / nf : 0.1f / nf;
        case 6: // Brass
            // The boost ends abruptly, from 0.375 at partial 4 to 0.2 at partial 5.
            return n <= 4 ? 1.5f / nf : inv;
        case 7: // Glass
            // The 0.3 does not shrink with n, so every fifth partial stays prominent: partial 5
            // gets about 0.45, partial 4 about 0.19.
            return 1.0f / (1.3f * nf) + (n % 5 == 0 ? 0.3f : 0.0f);
        case 8: // Pad Wash
            // The extra square root steepens the slope: partial 4 gets 0.175, partial 9 about
            // 0.037.
            return (n <= 5 ? 1.4f / nf : inv) / std::sqrt (nf);
        case 9: // Vox Choir
            return (0.7f * formant (nf, 1700.0f, 350.0f) + formant (nf, 600.0f, 280.0f)
                    + 0.4f * formant (nf, 2700.0f, 400.0f))
                   / nf;
        case 10: // Sine Stack
            switch (n)
            {
                case 1: return 1.0f;
                case 3: return 0.5f;
                case 5: return 0.25f;
                case 7: return 0.125f;
                default: return 0.0f;
            }
        case 11: // Detuned Organ
            if (isOctavePartial (n))
                return inv;
            return (n == 3 || n == 5) ? 0.4f / nf : 0.08f / nf;
        default:
            return 0.0f;
    }
}

// Fixes the lane type to SSE; the arithmetic is in the template. This variant returns a single
// float, whereas the next one hands back the partials through outputs.
float renderAdditivePartialsSse (float* phases, float* driftStates, const float* ratios,
                                 const float* levels, const float* shimmerWeights,
                                 const float* driftIncrements, float normFreq, float driftDepth,
                                 float shimmerOffset) noexcept
{
    return renderAdditivePartialLanes<SseLanes> (phases, driftStates, ratios, levels, shimmerWeights,
                                                 driftIncrements, normFreq, driftDepth, shimmerOffset);
}

void additivePartialOutputsSse (float* phases, float* driftStates, const float* ratios,
                                const float* levels, const float* shimmerWeights,
                                const float* driftIncrements, float normFreq, float driftDepth,
                                float shimmerOffset, float* outputs) noexcept
{
    additivePartialOutputLanes<SseLanes> (phases, driftStates, ratios, levels, shimmerWeights, driftIncrements,
                                          normFreq, driftDepth, shimmerOffset, outputs);
}

// Renders count samples into out. When a moves flag is false, just element 0 of the matching input
// arrays is read and held for the block.
void AdditiveEngine::render (int count, const float* frequencies, bool frequencyMoves, const float* peaks,
                             const float* shifts, bool morphMoves, float* out) noexcept
{
    // Rows of partial outputs, one per sample, summed four samples at a time.
    alignas (32) float outputs[4][kPartials] {};
    // Rows filled but not yet summed; they belong to the samples just before i.
    int rows = 0;
    const bool inputsHold = ! frequencyMoves && ! morphMoves;
    for (int i = 0; i < count;)
    {
        if (i == 0 || frequencyMoves)
            frequency = frequencies[i];
        if (i == 0 || morphMoves)
        {
            peakTarget = clampOrLow (peaks[i], 0.0f, 1.0f);
            shiftTarget = clampOrLow (shifts[i], 0.0f, 1.0f);
            // One-shot request to jump to the targets instead of gliding there, cleared once
            // served.
            if (snapMorph != 0)
            {
                peakSmoothed = peakTarget;
                shiftSmoothed = shiftTarget;
                snapMorph = 0;
            }
        }

        float x = 0.0f;
        // The kernel fills all four rows, so it may start only on an empty group with four samples
        // left. The test is repeated for each group, so a glide that settles midway switches to
        // the fast path at the next group. With 10 settled samples, two groups of four run here
        // and the last two go one by one.
        if (rows == 0 && i + 4 <= count && inputsHold && controlsSettled())
        {
            // Four samples whose controls hold still but for the shimmer: advanceControls
            // would move only the shimmer.
            float shimmerOffsets[4];
            // Drawn in sample order, one call per sample, so the shimmer ends where four single
            // steps would leave it.
            for (float& offset : shimmerOffsets)
                offset = nextShimmerOffset();
            // Cycles per sample: 440 Hz at 48000 gives about 0.0092.
            x = frequency / sampleRate;
            if (useAvxKernels)
                additivePartialOutputsFourAvx (phases, driftStates, ratios, finalLevels, kAdditiveShimmerWeights,
                                               kAdditiveDriftIncrements.values, x, drift * 0.002f, shimmerOffsets, outputs);
            else
                additivePartialOutputsFourSse (phases, driftStates, ratios, finalLevels, kAdditiveShimmerWeights,
                                               kAdditiveDriftIncrements.values, x, drift * 0.002f, shimmerOffsets, outputs);
            rows = 4;
            i += 4;
        }
        else
        {
            float shimmerOffset = 0.0f;
            float* const row = outputs[rows];
            // A false return marks a silent sample. Its row must be overwritten because it may
            // still hold partials of the previous group, and it is counted like the others to keep
            // later samples in place.
            if (! advanceControls (x, shimmerOffset))
                std::fill (row, row + kPartials, 0.0f);   // sums to the silent 0
            else if (useAvxKernels)
                additivePartialOutputsAvx (phases, driftStates, ratios, finalLevels, kAdditiveShimmerWeights,
                                           kAdditiveDriftIncrements.values, x, drift * 0.002f, shimmerOffset, row);
            else
                additivePartialOutputsSse (phases, driftStates, ratios, finalLevels, kAdditiveShimmerWeights,
                                           kAdditiveDriftIncrements.values, x, drift * 0.002f, shimmerOffset, row);
            ++rows;
            ++i;
        }

        // Also flushes an incomplete last group. With single steps and count = 6, the first flush
        // writes out[0] to out[3] and the second, with rows = 2, out[4] and out[5].
        if (rows == 4 || i == count)
        {
            // Four samples' partials turned to one register per partial, added in partial order.
            __m128 sums = _mm_setzero_ps();
            // Relies on kPartials being a multiple of 4: otherwise the loads would run past a row,
            // and the later rows would lose the alignment _mm_load_ps demands.
            for (int k = 0; k < kPartials; k += 4)
            {
                __m128 r0 = _mm_load_ps (outputs[0] + k), r1 = _mm_load_ps (outputs[1] + k);
                __m128 r2 = _mm_load_ps (outputs[2] + k), r3 = _mm_load_ps (outputs[3] + k);
                // Before this a register holds four partials of one sample; afterwards r0 holds
                // partial k of all four samples.
                _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
                // The nesting keeps strict partial order. Float addition depends on order, so
                // adding r0 to r3 among themselves first could change the last bits.
                sums = _mm_add_ps (_mm_add_ps (_mm_add_ps (_mm_add_ps (sums, r0), r1), r2), r3);
            }
            alignas (16) float sum[4];
            _mm_store_ps (sum, sums);
            // Rows beyond the filled ones may be stale; their lanes were summed as well but are
            // not stored.
            for (int r = 0; r < rows; ++r)
                out[i - rows + r] = sum[r] * 0.3f;
            rows = 0;
        }
    }
    // Runs once over the whole block, after the 0.3 scaling, which therefore sets how hard the
    // clipper is driven.
    softClipSpan (out, count);
}

// Four consecutive samples in one call. Each has its own shimmer offset and output row, but
// normFreq and driftDepth are shared, which is why render calls it only while the controls hold
// still. outputs must have room for four rows.
void additivePartialOutputsFourSse (float* phases, float* driftStates, const float* ratios,
                                    const float* levels, const float* shimmerWeights,
                                    const float* driftIncrements, float normFreq, float driftDepth,
                                    const float* shimmerOffsets, float (*outputs)[kAdditivePartials]) noexcept
{
    additivePartialOutputFourLanes<SseLanes> (phases, driftStates, ratios, levels, shimmerWeights, driftIncrements,
                                              normFreq, driftDepth, shimmerOffsets, outputs);
}
