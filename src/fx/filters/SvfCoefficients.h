#pragma once

#include <cmath>

// Coefficients of the trapezoidal (topology-preserving) state-variable filter with prewarped
// cutoff f and damping k = 1/Q, designed in double and stored as float. The band-pass output
// is not normalised: its gain at f is 1/k.
struct SvfCoefficients
{
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;

    void tune (double frequency, double sampleRate, float damping) noexcept
    {
        const double g = std::tan (3.141592653589793 * frequency / sampleRate);
        const double d = (damping + g) * g + 1.0;
        a1 = static_cast<float> (1.0 / d);
        a2 = static_cast<float> (g / d);
        a3 = static_cast<float> (g * g / d);
    }
};

// One channel's two integrator states.
struct SvfState
{
    float band = 0.0f; // ic1
    float low = 0.0f;  // ic2

    // Advances by one sample x; gives the band-pass output and sets lowOut to the low-pass one.
    float process (const SvfCoefficients& c, float x, float& lowOut) noexcept
    {
        const float u = x - low;
        const float bp = c.a1 * band + c.a2 * u;
        const float lp = low + c.a2 * band + c.a3 * u;
        band = 2.0f * bp - band;
        low = 2.0f * lp - low;
        lowOut = lp;
        return bp;
    }
};
