#pragma once

#include "engine/core/DspPrimitives.h"
#include "engine/core/HalfbandOversampler.h"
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
    HalfbandOversampler resampler;

    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        toneCoef = driveToneCoef (newSampleRate);
        toneState = 0.0f;
        oversampledActive = false;
        resampler.clearPriming();
    }

    // Clears the signal state (tone filter and resampler histories); the amount, its ramp and
    // the latched oversampling stay.
    void clear() noexcept
    {
        toneState = 0.0f;
        resampler.clear();
    }

    // The resamplers re-prime from the next sample instead of continuing their history.
    void clearPriming() noexcept { resampler.clearPriming(); }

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

    // Whether setAmount (newAmount, any length) would leave the drive as it is: no ramp runs
    // and the amount is already newAmount.
    bool amountHolds (float newAmount) const noexcept
    {
        return rampRemaining <= 0 && clampInside (newAmount, 0.0f, 1.0f) == amount;
    }

    // New drive amount, reached linearly over rampSamples samples (at once for 1 or fewer).
    void setAmount (float newAmount, int32_t rampSamples) noexcept
    {
        if (amountHolds (newAmount))
            return;
        const float c = clampInside (newAmount, 0.0f, 1.0f);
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

    float processOversampled (float x, bool fold, float d, int32_t count) noexcept
    {
        const float y = resampler.process (x, oversampling, [&] (float v) { return shapeOversampled (v, fold, d, count); });
        return toneStage (y, postGain());
    }
};
