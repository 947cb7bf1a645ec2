#pragma once

#include "engine/core/DspPrimitives.h"
#include "engine/core/SafeClamp.h"

#include <cmath>
#include <cstdint>

// Wave folder: each pass reflects the part of x beyond +-threshold back inside it.
inline float foldback (float x, float threshold, int32_t count) noexcept
{
    for (int32_t i = 0; i < count; ++i)
    {
        const float a = std::fabs (x);
        if (a > threshold)
            x = std::copysign (std::fabs (2.0f * threshold - a), x);
    }
    return x;
}

enum DriveType : int32_t { DriveTape = 0, DriveTube = 1, DriveTransistor = 2, DriveFuzz = 3 };

// Saturator curves with the library tanh (one evaluation per sample at the base rate).
inline float driveShape (int32_t type, float x) noexcept
{
    switch (type)
    {
        case DriveTube:
        {
            // Read through volatile so that tanh(0.3) comes from the same run-time library call
            // as tanh(x + 0.3) rather than from a build-time constant rounded differently: Tube
            // must give exactly 0 at 0.
            static volatile const float bias = 0.3f;
            const float b = bias;
            return std::tanh (x + b) - std::tanh (b);
        }
        case DriveTransistor: return x / std::sqrt (x * x + 1.0f);
        case DriveFuzz:       return fastAtan (3.0f * x) * 0.63661975f;
        default:              return std::tanh (x);
    }
}

// The same curves with the Pade tanh, for the oversampled samples.
inline float driveShapeFast (int32_t type, float x) noexcept
{
    switch (type)
    {
        case DriveTube:       return fastTanh (x + 0.3f) - fastTanh (0.3f);
        case DriveTransistor: return x / std::sqrt (x * x + 1.0f);
        case DriveFuzz:       return fastAtan (3.0f * x) * 0.63661975f;
        default:              return fastTanh (x);
    }
}

// Gain of a level in decibels; -100 dB and below is silence.
inline float driveDecibelsToGain (float decibels) noexcept
{
    return decibels > -100.0f ? std::pow (10.0f, decibels * 0.05f) : 0.0f;
}

// Coefficient of the 700 Hz one-pole that splits the tone control's low and high bands.
inline float driveToneCoef (double sampleRate) noexcept
{
    return static_cast<float> (1.0 - std::exp (-4398.22971502571 / sampleRate));
}

// Per-voice saturation stage: optional wave folder, one of four saturator curves with a dry/wet
// blend and amount-dependent input and output gains, and a tilt tone control around 700 Hz.
// At 2x and 4x the folder and saturator run between half-band all-pass up-samplers and
// decimators that are primed to the signal's level whenever they (re)start, so switching the
// stage or the factor does not click.
struct VoiceDrive
{
    // Second up-/down-sampling stage of the 4x path: one all-pass section per branch.
    static constexpr float k4xA = 0.12701027f;
    static constexpr float k4xB = 0.5664591f;
    static constexpr float k4xPrimeA = 0.8729897f;
    static constexpr float k4xPrimeB = 0.43354088f;

    double sampleRate = 48000.0;
    float toneCoef = driveToneCoef (48000.0);
    float amount = 0.0f;
    float tone = 0.5f;
    float wet = 0.0f;
    float inputGain = 1.0f;
    float outputGain = 1.0f;
    float toneState = 0.0f;
    int32_t type = DriveTape;
    float targetAmount = 0.0f;
    float targetWet = 0.0f;
    float targetInputGain = 1.0f;
    float targetOutputGain = 1.0f;
    float stepAmount = 0.0f;
    float stepWet = 0.0f;
    float stepInputGain = 0.0f;
    float stepOutputGain = 0.0f;
    int32_t rampRemaining = 0;
    int32_t oversampling = 1;
    bool oversampledActive = false;
    bool primed = false;
    bool primed4x = false;
    float upsampler[4] = {};
    HalfbandDecimator decimator;
    float upsampler4x[2] = {};
    float decimator4x[3] = {};

    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        toneCoef = driveToneCoef (newSampleRate);
        toneState = 0.0f;
        oversampledActive = false;
        primed = false;
        primed4x = false;
    }

    // Clears the signal state (tone filter and resampler histories); the amount, its ramp and
    // the latched oversampling stay.
    void clear() noexcept
    {
        toneState = 0.0f;
        for (float& s : upsampler)
            s = 0.0f;
        decimator.clear();
        for (float& s : upsampler4x)
            s = 0.0f;
        for (float& s : decimator4x)
            s = 0.0f;
        clearPriming();
    }

    // The resamplers re-prime from the next sample instead of continuing their history.
    void clearPriming() noexcept
    {
        primed = false;
        primed4x = false;
    }

    // Factor 4 for an effective instrument factor of 4 or more, 2 for 2 or 3, else 1. Entering or
    // leaving 1x drops the latched oversampled path; 2x <-> 4x keeps the 2x stage running.
    void setOversampling (int32_t factor) noexcept
    {
        const int32_t f = factor >= 4 ? 4 : (factor >= 2 ? 2 : 1);
        if (f != oversampling && (oversampling == 1 || f == 1))
        {
            oversampledActive = false;
            clearPriming();
        }
        oversampling = f;
    }

    // New drive amount, reached linearly over rampSamples samples (at once for 1 or fewer).
    void setAmount (float newAmount, int32_t rampSamples) noexcept
    {
        const float c = clampInside (newAmount, 0.0f, 1.0f);
        if (rampRemaining <= 0 && c == amount)
            return;
        targetAmount = c;
        targetWet = c >= 0.1f ? 1.0f : c / 0.1f;
        targetInputGain = driveDecibelsToGain (24.0f * c);
        targetOutputGain = driveDecibelsToGain (-9.0f * c);
        if (rampSamples > 1)
        {
            const float r = 1.0f / static_cast<float> (rampSamples);
            stepAmount = (targetAmount - amount) * r;
            stepWet = (targetWet - wet) * r;
            stepInputGain = (targetInputGain - inputGain) * r;
            stepOutputGain = (targetOutputGain - outputGain) * r;
            rampRemaining = rampSamples;
        }
        else
        {
            amount = targetAmount;
            wet = targetWet;
            inputGain = targetInputGain;
            outputGain = targetOutputGain;
            rampRemaining = 0;
        }
    }

    void stepRamp() noexcept
    {
        if (rampRemaining <= 0)
            return;
        if (--rampRemaining == 0)
        {
            amount = targetAmount;
            wet = targetWet;
            inputGain = targetInputGain;
            outputGain = targetOutputGain;
        }
        else
        {
            amount += stepAmount;
            wet += stepWet;
            inputGain += stepInputGain;
            outputGain += stepOutputGain;
        }
    }

    // One voice sample; foldThreshold > 0 switches the folder on with foldCount passes.
    float process (float x, float foldThreshold, int32_t foldCount) noexcept
    {
        const bool fold = foldThreshold > 0.0f;
        if (oversampling != 1 && (wet > 0.0f || fold))
            oversampledActive = true;
        if (oversampling == 1 || ! oversampledActive)
            return processDirect (x, fold, foldThreshold, foldCount);
        return processOversampled (x, fold, foldThreshold, foldCount);
    }

private:
    float toneStage (float y, float o) noexcept
    {
        toneState += (y - toneState) * toneCoef;
        const float low = toneState;
        const float high = y - low;
        return (((tone - 0.5f) * 1.5f + 1.0f) * high + ((0.5f - tone) * 1.5f + 1.0f) * low) * o;
    }

    // Output gain applied after the tone stage: the drive's own only when fully wet.
    float postGain() const noexcept { return wet >= 1.0f ? outputGain : 1.0f; }

    float processDirect (float x, bool fold, float d, int32_t count) noexcept
    {
        clearPriming();
        if (amount <= 0.0f && tone == 0.5f)
            return fold ? foldback (x, d, count) : x;
        if (fold)
            x = foldback (x, d, count);
        float y = x;
        if (wet >= 1.0f)
            y = driveShape (type, x * inputGain);
        else if (wet > 0.0f)
            y = (driveShape (type, x * inputGain) * outputGain - x) * wet + x;
        return toneStage (y, postGain());
    }

    // Folder and saturator on one oversampled sample.
    float shapeOversampled (float v, bool fold, float d, int32_t count) const noexcept
    {
        const float w = fold ? foldback (v, d, count) : v;
        if (wet >= 1.0f)
            return driveShapeFast (type, inputGain * w);
        if (wet > 0.0f)
            return (driveShapeFast (type, w * inputGain) * outputGain - w) * wet + w;
        return w;
    }

    // Second-stage decimation of one 4x pair (earlier sample first) to one 2x sample.
    float decimate4x (float a, float b) noexcept
    {
        const float r = allpassSection (k4xA, a, decimator4x[0]);
        const float out = 0.5f * (r + decimator4x[2]);
        decimator4x[2] = allpassSection (k4xB, b, decimator4x[1]);
        return out;
    }

    float processOversampled (float x, bool fold, float d, int32_t count) noexcept
    {
        const bool wasPrimed = primed;
        if (! wasPrimed)
            primeHalfbandUpsampler (upsampler, x);
        float u0, u1;
        halfbandUpsample (upsampler, x, u0, u1);

        float v0, v1;
        if (oversampling == 4)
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
            const float p0 = shapeOversampled (a0, fold, d, count);
            const float q0 = shapeOversampled (b0, fold, d, count);
            const float p1 = shapeOversampled (a1, fold, d, count);
            const float q1 = shapeOversampled (b1, fold, d, count);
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
            v0 = shapeOversampled (u0, fold, d, count);
            v1 = shapeOversampled (u1, fold, d, count);
            primed4x = false;
        }

        if (! wasPrimed)
        {
            decimator.prime (v0);
            primed = true;
        }
        return toneStage (decimator.process (v0, v1), postGain());
    }
};
