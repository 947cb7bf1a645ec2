#pragma once

#include "engine/core/DspPrimitives.h"

#include <cstdint>

// The saturation path of the distortion unit's Tape, Tube and Fuzz types: the curves, the tone
// stage and the DC tracker.
struct DistortionShaper
{
    enum Curve : int32_t { Tape = 0, Tube = 1, Fuzz = 2 };

    double sampleRate = 48000.0;
    double dcCoef = 0.00092;
    double dcLeft = 0.0, dcRight = 0.0;
    int32_t curve = Tape;
    float drive = 0.0f;
    float tone = 0.5f;
    float mix = 0.0f;
    float asymmetry = 0.0f;
    float toneCoef = 0.5f;
    float toneLeft = 0.0f, toneRight = 0.0f;

    // The curve at the base rate, with the standard tanh.
    float shape (float u) const noexcept;
    // The curve for oversampled samples: u times the gain, through the rational tanh.
    float shapeFast (float u, float gain) const noexcept;
    // Below tone 0.5 a blend toward the 2 kHz low-pass, above it a lift of the band above 2 kHz.
    float applyTone (float x, float& state) const noexcept
    {
        state += (x - state) * toneCoef;
        const float h = x - state;
        if (tone < 0.5f)
            return state + 2.0f * (tone * h);
        const float b = x + 0.6f * h;
        return x + 2.0f * ((b - x) * (tone - 0.5f));
    }

    // The curve's tanh argument for u: the asymmetry, then the curve's scaling.
    float curveArgument (float u) const noexcept
    {
        if (asymmetry > 0.0f && u < 0.0f)
            u *= 1.0f - 0.7f * asymmetry;
        else if (asymmetry < 0.0f && u >= 0.0f)
            u *= 1.0f + 0.7f * asymmetry;
        switch (curve)
        {
            case Tape: return u;
            case Tube: return u >= 0.0f ? u : 0.7f * u;
            default: return 3.5f * u;
        }
    }

    // The curve from the tanh t of its argument.
    float curveOfTanh (float t) const noexcept
    {
        switch (curve)
        {
            case Tape: return 0.08f * t * t * t + 0.92f * t;
            case Tube: return t;
            default: return 0.85f * t;
        }
    }

    template <typename Tanh>
    float curveOf (float u, Tanh tanhOf) const noexcept
    {
        return curveOfTanh (tanhOf (curveArgument (u)));
    }
};
