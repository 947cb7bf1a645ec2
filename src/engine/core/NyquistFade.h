#pragma once

#include "engine/core/SafeClamp.h"

// The fade that silences a tone as its frequency nears the top of what can be played: the
// additive engine's partials, the wavetable reads, the grains, the FM voice and the string all
// use it. Up to the start of the fade the gain is exactly 1, so a multiply by it leaves those
// samples bit for bit as they were.

// (3 - 2x) x^2: rises from 0 at x = 0 to 1 at x = 1 with a flat start and end.
inline float smoothRise (float x) noexcept
{
    return (3.0f - 2.0f * x) * (x * x);
}

// 1 up to start, then down along smoothRise to 0 at start + width, 0 beyond; a NaN gives 1.
inline float fadeAbove (float x, float start, float width) noexcept
{
    if (x <= start)
        return 1.0f;
    const float t = clampOrLow ((x - start) / width, 0.0f, 1.0f);
    return 1.0f - smoothRise (t);
}

// The fade of a tone at normFreq cycles per sample: 1 up to 0.4 of the rate, 0 from 0.5 (the
// Nyquist frequency) on, where the tone would fold back below it.
inline float nyquistFade (float normFreq) noexcept
{
    // 0.099999994 is 0.5f - 0.4f in single precision.
    return fadeAbove (normFreq, 0.4f, 0.099999994f);
}
