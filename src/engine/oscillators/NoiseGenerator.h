#pragma once

#include "engine/core/DspPrimitives.h"
#include "engine/core/Random48.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The voice's noise source: White, Pink (Voss-McCartney with seven rows) or Breath, white noise
// whose level follows the transients of the voice's own signal.
struct NoiseGenerator
{
    enum Color : int32_t
    {
        colorWhite = 0,
        colorPink = 1,
        colorBreath = 2
    };

    static constexpr int kPinkRows = 7;
    static constexpr uint64_t kResetSeed = 0x4F58340502ULL;

    uint64_t state = 1;
    float rows[kPinkRows] {};
    float rowSum = 0.0f;
    int32_t counter = 0;
    int32_t color = colorWhite;
    // Breath follower: the signal's level (15 ms attack, 250 ms release) and the smoothed ratio
    // of the instantaneous level to it (0.15 ms).
    float followerLevel = 0.0f;
    float followerRatio = 0.0f;
    float attackCoef = 0.0f;
    float releaseCoef = 0.0f;
    float ratioCoef = 0.0f;

    void prepare (double sampleRate) noexcept
    {
        attackCoef = onePoleCoef (0.015, sampleRate);
        releaseCoef = onePoleCoef (0.25, sampleRate);
        ratioCoef = onePoleCoef (0.00015, sampleRate);
    }

    // Back to the start of the sequence; the colour and the coefficients stay.
    void reset() noexcept
    {
        state = kResetSeed;
        std::fill (rows, rows + kPinkRows, 0.0f);
        rowSum = 0.0f;
        counter = 0;
        followerLevel = 0.0f;
        followerRatio = 0.0f;
    }

    float next() noexcept
    {
        if (color != colorPink)
            return random48Bipolar (state);

        // Row i is refreshed every 2^(i+1) samples (row 0 on odd counts), so the sum of the
        // rows falls off at about 3 dB per octave. The counter wraps modulo 2^32.
        const uint32_t count = static_cast<uint32_t> (counter) + 1u;
        counter = static_cast<int32_t> (count);
        const int row = count == 0 ? kPinkRows - 1 : std::min (__builtin_ctz (count), kPinkRows - 1);
        const float r = random48Bipolar (state);
        rowSum = rowSum + (r - rows[row]);
        rows[row] = r;
        const float w = random48Bipolar (state);
        return (w + rowSum) * 0.125f;
    }

    // White noise gated by how far the input rises above its own recent level, so the noise
    // pulses with the note's waveform and fades out when the input falls silent.
    float nextBreath (float x) noexcept
    {
        const float a = std::fabs (x);
        followerLevel += (a - followerLevel) * (a > followerLevel ? attackCoef : releaseCoef);
        followerRatio += (std::clamp (a / std::max (followerLevel, 1e-5f), 0.0f, 1.0f) - followerRatio) * ratioCoef;
        const float w = random48Bipolar (state);
        return w * std::clamp (2.2f * followerRatio, 0.0f, 1.0f);
    }
};
