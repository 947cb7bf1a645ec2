#pragma once

#include "engine/voice/SynthVoice.h"

#include <cmath>

// The last steps of a voice's mix into the part, shared by the pool's mix passes and the lone
// FM voice's one-loop render (which inlines them into an AVX loop, hence always_inline).

constexpr float kMixTrim = 0.31622776f; // -10 dB per voice

// Trim, volume and pan (when pan is set) of a voice's driven sample i, mid o and side s: adds it
// to mid and side and returns its level for the peak follower.
__attribute__ ((always_inline)) inline float placeVoiceSample (const SynthVoice& v, int32_t i, bool pan, float o, float s,
                                                              float* __restrict mid, float* __restrict side) noexcept
{
    float sideOut = v.volumeRamp[i] * kMixTrim * s;
    float midOut = v.volumeRamp[i] * kMixTrim * o;
    if (pan)
    {
        const float l = (midOut + sideOut) * v.panLeftRamp[i];
        const float r = (midOut - sideOut) * v.panRightRamp[i];
        sideOut = (l - r) / 2.0f;
        midOut = (l + r) / 2.0f;
    }
    mid[i] += midOut;
    side[i] += sideOut;
    return std::fabs (sideOut) + std::fabs (midOut);
}

// One sample of a voice's peak follower: the peak decays and takes the sample's level where that
// is higher.
__attribute__ ((always_inline)) inline float followPeak (float peak, float decay, float level) noexcept
{
    const float decayed = peak * decay;
    return decayed > level ? decayed : level;
}
