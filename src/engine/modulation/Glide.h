#pragma once

#include "engine/modulation/Envelope.h"

#include <cstdint>

// Per-sample glide coefficient for a glide time in milliseconds; below 0.5 ms (or negative)
// there is no glide and the coefficient is 1, a jump to the target.
inline float glideCoefficient (float glideTimeMs, double sampleRate) noexcept
{
    const float t = glideTimeMs > 0.0f ? glideTimeMs : 0.0f;
    if (t < 0.5f)
        return 1.0f;
    return envelopeCoef (static_cast<double> (t) * 0.001, sampleRate);
}

// Slides a frequency toward its target for a number of samples (a one-pole approach). In
// single precision the last steps of a slow glide round to nothing and the pitch would stay a
// few cents short of the key for as long as the note lasts; once a step no longer moves the
// frequency, it lands on the target.
inline void advanceGlide (float& currentFreq, float targetFreq, float glideCoef, int32_t samples) noexcept
{
    for (int32_t i = 0; i < samples && currentFreq != targetFreq; ++i)
    {
        const float next = currentFreq + (targetFreq - currentFreq) * glideCoef;
        currentFreq = next == currentFreq ? targetFreq : next;
    }
}
