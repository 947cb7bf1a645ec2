#pragma once

#include "engine/core/HalfbandOversampler.h"

#include <cstdint>

#include <emmintrin.h>

// Four channels of HalfbandOversampler side by side, one to a lane of an SSE register: the
// distortion's wet left, wet right, dry left and dry right. Every lane does its channel's float
// operations in the order HalfbandOversampler::process does them, so the samples are the same bit
// for bit. Only primed channels run here (the priming stays with the channels' own process);
// load takes their states, store gives them back.
struct OversamplerLanes
{
    __m128 upsampler[4];     // A1, A2, B1, B2
    __m128 decimator[5];     // A1, A2, B1, B2, delayed B
    __m128 upsampler4x[2];
    __m128 decimator4x[3];   // branch A state, branch B state, delayed branch-B output

    void load (HalfbandOversampler* const (&channels)[4]) noexcept;
    // At factor 2 each channel's second stage is left unprimed, as its own 2x call leaves it.
    void store (HalfbandOversampler* const (&channels)[4], int32_t factor) const noexcept;

    // One base-rate sample per lane at factor 4 (else 2). The wet lanes' (0 and 1) high-rate
    // samples pass DistortionShaper::shapeFast of the given curve settings; the dry lanes' pass
    // unchanged.
    __m128 process (__m128 x, int32_t factor, int32_t curve, float asymmetry, float gain) noexcept;
};
