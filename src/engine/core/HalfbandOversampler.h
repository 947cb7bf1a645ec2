#pragma once

#include "engine/core/DspPrimitives.h"

#include <cstdint>

// One channel's 2x or 4x path around a nonlinearity: the base-rate sample goes up through the
// half-band all-pass pair (and, at 4x, through a second one-section-per-branch stage), every
// high-rate sample passes the shaper, and the decimators bring it back to one sample. A stage
// whose primed flag is clear starts from the steady state of its first input, so (re)starting
// mid-signal adds no step; each 2x call clears the second stage's flag, so a later switch to 4x
// primes it afresh.
struct HalfbandOversampler
{
    static constexpr float k4xA = 0.12701027f;
    static constexpr float k4xB = 0.5664591f;
    // States of the second stage's sections for a steady input of 1: (1 - k) per section.
    static constexpr float k4xPrimeA = 0.8729897f;
    static constexpr float k4xPrimeB = 0.43354088f;

    bool primed = false;
    bool primed4x = false;
    float upsampler[4] = {};
    HalfbandDecimator decimator;
    float upsampler4x[2] = {};
    float decimator4x[3] = {}; // branch A state, branch B state, delayed branch-B output

    void clearPriming() noexcept
    {
        primed = false;
        primed4x = false;
    }

    // Every history to zero, and both stages prime again on the next sample.
    void clear() noexcept
    {
        *this = HalfbandOversampler();
    }

    // One base-rate sample x at factor 4 (else 2), each high-rate sample through shape.
    template <typename Shape>
    float process (float x, int32_t factor, Shape&& shape) noexcept
    {
        const bool wasPrimed = primed;
        if (! wasPrimed)
            primeHalfbandUpsampler (upsampler, x);
        float u0, u1;
        halfbandUpsample (upsampler, x, u0, u1);

        float v0, v1;
        if (factor == 4)
        {
            if (! primed4x)
            {
                upsampler4x[0] = k4xPrimeA * u0;
                upsampler4x[1] = k4xPrimeB * u0;
            }
            const float a0 = allpassSection (k4xA, u0, upsampler4x[0]);
            const float b0 = allpassSection (k4xB, u0, upsampler4x[1]);
            const float a1 = allpassSection (k4xA, u1, upsampler4x[0]);
            const float b1 = allpassSection (k4xB, u1, upsampler4x[1]);
            const float p0 = shape (a0);
            const float q0 = shape (b0);
            const float p1 = shape (a1);
            const float q1 = shape (b1);
            if (! primed4x)
            {
                decimator4x[0] = k4xPrimeA * p0;
                decimator4x[1] = k4xPrimeB * p0;
                decimator4x[2] = p0;
            }
            v0 = decimate4x (p0, q0);
            v1 = decimate4x (p1, q1);
            primed4x = true;
        }
        else
        {
            v0 = shape (u0);
            v1 = shape (u1);
            primed4x = false;
        }

        if (! wasPrimed)
        {
            decimator.prime (v0);
            primed = true;
        }
        return decimator.process (v0, v1);
    }

private:
    // Second-stage decimation of one 4x pair (earlier sample first) to one 2x sample.
    float decimate4x (float a, float b) noexcept
    {
        const float r = allpassSection (k4xA, a, decimator4x[0]);
        const float out = 0.5f * (r + decimator4x[2]);
        decimator4x[2] = allpassSection (k4xB, b, decimator4x[1]);
        return out;
    }
};
