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
    float applyTone (float x, float& state) const noexcept;

    template <typename Tanh>
    float curveOf (float u, Tanh tanhOf) const noexcept
    {
        if (asymmetry > 0.0f && u < 0.0f)
            u *= 1.0f - 0.7f * asymmetry;
        else if (asymmetry < 0.0f && u >= 0.0f)
            u *= 1.0f + 0.7f * asymmetry;
        switch (curve)
        {
            case Tape:
            {
                const float t = tanhOf (u);
                return 0.08f * t * t * t + 0.92f * t;
            }
            case Tube: return u >= 0.0f ? tanhOf (u) : tanhOf (0.7f * u);
            default: return 0.85f * tanhOf (3.5f * u);
        }
    }
};

// One channel's 2x or 4x up- and down-sampling around the shaper: polyphase all-pass half-band
// stages (stage 1 between the base rate and 2x, stage 2 between 2x and 4x). A stage whose primed
// flag is clear starts from the steady state of its first input, so it adds no start-up step.
struct DistortionOversampler
{
    bool primed = false;
    bool primed4x = false;
    float stage1Up[4] = {};
    HalfbandDecimator stage1Down;
    float stage2Up[2] = {};
    float stage2Down[3] = {}; // branch A state, branch B state, delayed branch-B output

    void clearPrimed() noexcept { primed = primed4x = false; }

    // One base-rate sample up to the factor (2 or 4), shaped at the high rate, and back.
    float processShaped (float x, int32_t factor, float gain, const DistortionShaper& shaper) noexcept
    {
        return run (x, factor, [&shaper, gain] (float u) { return shaper.shapeFast (u, gain); });
    }

    // The same filters without shaping: the dry signal delayed exactly as the wet one.
    float processDry (float x, int32_t factor) noexcept
    {
        return run (x, factor, [] (float u) { return u; });
    }

private:
    static constexpr float kStage2A = 0.12701027f;
    static constexpr float kStage2B = 0.5664591f;
    static constexpr float kStage2PrimeA = 0.8729897f;
    static constexpr float kStage2PrimeB = 0.43354088f;

    template <typename Shape>
    float run (float x, int32_t factor, Shape shape) noexcept
    {
        const bool prime1 = ! primed;
        if (prime1)
            primeHalfbandUpsampler (stage1Up, x);
        float u0, u1;
        halfbandUpsample (stage1Up, x, u0, u1);
        float y0, y1;
        if (factor != 4)
        {
            y0 = shape (u0);
            y1 = shape (u1);
            primed4x = false;
        }
        else
        {
            const bool prime2 = ! primed4x;
            if (prime2)
            {
                stage2Up[0] = kStage2PrimeA * u0;
                stage2Up[1] = kStage2PrimeB * u0;
            }
            const float a0 = shape (allpassSection (kStage2A, u0, stage2Up[0]));
            const float a1 = shape (allpassSection (kStage2A, u1, stage2Up[0]));
            const float b0 = shape (allpassSection (kStage2B, u0, stage2Up[1]));
            const float b1 = shape (allpassSection (kStage2B, u1, stage2Up[1]));
            if (prime2)
            {
                stage2Down[0] = kStage2PrimeA * a0;
                stage2Down[1] = kStage2PrimeB * a0;
                stage2Down[2] = a0;
            }
            y0 = decimateStage2 (a0, b0);
            y1 = decimateStage2 (a1, b1);
            primed4x = true;
        }
        if (prime1)
            stage1Down.prime (y0);
        primed = true;
        return stage1Down.process (y0, y1);
    }

    float decimateStage2 (float a, float b) noexcept
    {
        const float out = 0.5f * (allpassSection (kStage2A, a, stage2Down[0]) + stage2Down[2]);
        stage2Down[2] = allpassSection (kStage2B, b, stage2Down[1]);
        return out;
    }
};
