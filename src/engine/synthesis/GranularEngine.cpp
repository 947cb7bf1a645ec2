#include "engine/synthesis/GranularEngine.h"

#include <emmintrin.h>

#include "engine/core/DspPrimitives.h"
#include "engine/core/FastSinLanes.h"
#include "engine/core/NyquistFade.h"
#include "engine/core/SseLanes.h"

namespace
{
inline float windowValue (int32_t shape, float phase) noexcept
{
    const float c = std::min (std::max (phase, 0.0f), 1.0f);
    if (shape == GranularEngine::Hann)
    {
        const float s = fastSin2Pi (c / 2.0f);
        return s * s;
    }
    if (shape == GranularEngine::Tukey)
    {
        if (c < 0.25f || c > 0.75f)
        {
            const float s = fastSin2Pi (c);
            return s * s;
        }
        return 1.0f;
    }
    return 1.0f - std::fabs (2.0f * c - 1.0f);
}

inline __m128 windowValue4 (int32_t shape, __m128 phase) noexcept
{
    const __m128 one = _mm_set1_ps (1.0f);
    const __m128 c = _mm_min_ps (_mm_max_ps (phase, _mm_setzero_ps()), one);
    if (shape == GranularEngine::Hann)
    {
        const __m128 s = fastSin2PiLanes<SseLanes> (_mm_mul_ps (c, _mm_set1_ps (0.5f)));
        return _mm_mul_ps (s, s);
    }
    if (shape == GranularEngine::Tukey)
    {
        const __m128 s = fastSin2PiLanes<SseLanes> (c);
        const __m128 edge = _mm_or_ps (_mm_cmplt_ps (c, _mm_set1_ps (0.25f)), _mm_cmpgt_ps (c, _mm_set1_ps (0.75f)));
        return _mm_or_ps (_mm_and_ps (edge, _mm_mul_ps (s, s)), _mm_andnot_ps (edge, one));
    }
    const __m128 d = _mm_sub_ps (_mm_mul_ps (_mm_set1_ps (2.0f), c), one);
    return _mm_sub_ps (one, _mm_andnot_ps (_mm_set1_ps (-0.0f), d));
}

// Turns window phases into window values in place, four at a time.
void computeWindows (int32_t shape, float* w, int n) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps (w + i, windowValue4 (shape, _mm_loadu_ps (w + i)));
    for (; i < n; ++i)
        w[i] = windowValue (shape, w[i]);
}

inline int lowestSetBit (uint64_t mask) noexcept
{
    return __builtin_ctzll (mask);
}
} // namespace

void GranularEngine::spawnGrain() noexcept
{
    if (bank == nullptr)
        return;

    int slot = 0;
    if (activeMask != ~uint64_t (0))
    {
        slot = lowestSetBit (~activeMask);
    }
    else
    {
        for (int i = 1; i < kMaxGrains; ++i)
            if (grains[i].windowPhase > grains[slot].windowPhase)
                slot = i;
    }

    Grain& g = grains[slot];
    g.active = 1;
    activeMask |= uint64_t (1) << slot;
    g.source = source;

    const float u1 = random48Uniform (randomState);
    const float u2 = random48Uniform (randomState);
    g.positionIndex = clampOrLow ((2.0f * u1 - 1.0f) * jitter * 63.0f + position * 63.0f, 0.0f, 63.0f);

    const float ratio = std::exp2 ((2.0f * u2 - 1.0f) * pitchSpread / 1200.0f);
    // At most 0.49 of the sample rate.
    const float step = clampOrLow (ratio * std::max (frequency, 20.0f) * 2048.0f / std::max (sampleRate, 1.0f),
                                   0.01f, 1003.52f);
    g.increment = reverse != 0 ? -step : step;
    g.phase = masterPhase;
    // The grain fades out as its pitch nears the Nyquist frequency: above it the read would fold
    // back into tones below it (the increment's limit of 0.49 of the rate only holds it there).
    g.gain = nyquistFade (ratio * requestedFrequency / std::max (sampleRate, 1.0f));

    // Texture shortens grains as it raises the density.
    float lengthMs = sizeMs;
    if (std::fabs (texture - 0.5f) >= 0.001f)
        lengthMs = clampOrLow (std::exp2 (-2.0f * (texture - 0.5f) * 1.2f) * sizeMs, 5.0f, 500.0f);
    g.windowPhase = 0.0f;
    g.windowIncrement = 1.0f / std::max (lengthMs * 0.001f * sampleRate, 4.0f);

    // The mip level whose read step stays at or below one sample, so no partial passes Nyquist.
    const int32_t level = static_cast<int32_t> (clampOrLow (std::ceil (std::log2 (std::max (step, 1.0f))), 0.0f, 7.0f));
    const int32_t length = GranularSourceBank::kCycleLength >> level;
    g.tableLength = static_cast<float> (length);
    g.tableMask = length - 1;

    const int32_t p = static_cast<int32_t> (g.positionIndex);
    g.positionFrac = g.positionIndex - static_cast<float> (p);
    g.tableA = bank->table (source, p, level);
    g.tableB = bank->table (source, std::min (p + 1, GranularSourceBank::kPositions - 1), level);
}

void GranularEngine::renderGrain (Grain& g, int slot, int begin, int end, float* sum, float* weight) noexcept
{
    // Window phases of the run, up to the grain's last sample.
    alignas (16) float window[kMaxBlock];
    int n = 0;
    bool ends = false;
    float wp = g.windowPhase;
    for (int k = begin; k < end; ++k)
    {
        window[n++] = wp;
        wp += g.windowIncrement;
        if (wp >= 1.0f)
        {
            ends = true;
            break;
        }
    }
    g.windowPhase = wp;
    computeWindows (windowShape, window, n);

    const float* const a = g.tableA;
    const float* const b = g.tableB;
    const int32_t mask = g.tableMask;
    const float gain = g.gain;
    float phase = g.phase;
    for (int i = 0; i < n; ++i)
    {
        // The phase stays within 0..2048, so truncation is the floor.
        const float A = phase * g.tableLength * 0.00048828125f;
        const int32_t whole = static_cast<int32_t> (A);
        const int32_t i0 = whole & mask;
        const int32_t i1 = (i0 + 1) & mask;
        const float t = A - static_cast<float> (whole);
        const float sA = a[i0] + (a[i1] - a[i0]) * t;
        const float sB = b[i0] + (b[i1] - b[i0]) * t;
        // The fade scales the grain's sample but not its window weight, so a faded grain does
        // not make the others louder.
        const float s = (sA + (sB - sA) * g.positionFrac) * gain;
        const float w = window[i];
        sum[begin + i] += s * w;
        weight[begin + i] += w;

        phase += g.increment;
        if (phase >= 2048.0f)
            phase -= 2048.0f;
        else if (phase < 0.0f)
            phase += 2048.0f;
    }
    g.phase = phase;

    if (ends)
    {
        g.active = 0;
        activeMask &= ~(uint64_t (1) << slot);
    }
}

void GranularEngine::renderGrains (int begin, int end, float* sum, float* weight) noexcept
{
    if (begin >= end)
        return;
    for (uint64_t pending = activeMask; pending != 0; pending &= pending - 1)
    {
        const int slot = lowestSetBit (pending);
        renderGrain (grains[slot], slot, begin, end, sum, weight);
    }
}

void GranularEngine::render (int count, const float* frequencies, bool frequencyMoves, float* out) noexcept
{
    // The run buffers hold one block; a longer call is rendered block by block.
    for (int offset = 0; offset < count; offset += kMaxBlock)
        renderBlock (std::min (kMaxBlock, count - offset), frequencyMoves ? frequencies + offset : frequencies,
                     frequencyMoves, out + offset);
}

void GranularEngine::renderBlock (int count, const float* frequencies, bool frequencyMoves, float* out) noexcept
{
    if (bank == nullptr)
    {
        for (int k = 0; k < count; ++k)
        {
            if (k == 0 || frequencyMoves)
                frequency = clampOrLow (frequencies[k], 20.0f, 20000.0f);
            out[k] = 0.0f;
        }
        return;
    }

    alignas (16) float sum[kMaxBlock];
    alignas (16) float weight[kMaxBlock];
    std::fill (sum, sum + count, 0.0f);
    std::fill (weight, weight + count, 0.0f);

    // Grains do not depend on the note frequency once spawned, so the active grains render in
    // runs between spawns; each sample still adds its grains in ascending slot order.
    int runStart = 0;
    for (int k = 0; k < count; ++k)
    {
        if (k == 0 || frequencyMoves)
        {
            frequency = clampOrLow (frequencies[k], 20.0f, 20000.0f);
            requestedFrequency = frequencies[k] > frequency ? frequencies[k] : frequency;
        }

        // One wrap per sample suffices at every audio rate; below 20480 Hz a 20 kHz note could
        // step further, and fmod keeps the phase in its cycle.
        masterPhase += frequency * 2048.0f / std::max (sampleRate, 1.0f);
        if (masterPhase >= 2048.0f)
            masterPhase = masterPhase - 2048.0f < 2048.0f ? masterPhase - 2048.0f : std::fmod (masterPhase, 2048.0f);

        if (gate != 0)
        {
            // The sample rate is floored at 1 so that an unset rate cannot make the accumulator
            // infinite and the spawn loop endless.
            spawnAccumulator += spawnRate() / std::max (sampleRate, 1.0f);
            if (spawnAccumulator >= 1.0f)
            {
                renderGrains (runStart, k, sum, weight);
                runStart = k;
                while (spawnAccumulator >= 1.0f)
                {
                    spawnGrain();
                    spawnAccumulator -= 1.0f;
                }
            }
        }
    }
    renderGrains (runStart, count, sum, weight);

    for (int k = 0; k < count; ++k)
        out[k] = softClip (sum[k] * outputGain / std::max (weight[k], 1.0f));
}
