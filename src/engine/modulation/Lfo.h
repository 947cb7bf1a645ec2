#pragma once

#include "engine/core/PhaseWrap.h"
#include "engine/core/Random48.h"
#include "engine/core/SafeClamp.h"

#include <cmath>
#include <cstdint>

// Beats of a quarter note per LFO cycle for the note values "1/16", "1/8", "1/8D", "1/4",
// "1/4D", "1/2".
constexpr double kLfoSyncBeats[6] = { 0.25, 0.5, 0.75, 1.0, 1.5, 2.0 };

constexpr float kLfoMinRate = 0.01f;
constexpr float kLfoMaxRate = 40.0f;

// Rate in Hz of an LFO synced to the tempo with note value noteIndex (clamped to the table).
inline float lfoSyncRate (double beatsPerMinute, int32_t noteIndex) noexcept
{
    const int32_t i = noteIndex < 0 ? 0 : (noteIndex > 5 ? 5 : noteIndex);
    const float rate = static_cast<float> (beatsPerMinute / 60.0 / kLfoSyncBeats[i]);
    return clampInside (rate, kLfoMinRate, kLfoMaxRate);
}

// The voice LFO: eight shapes with a movable mid-point, sample-and-hold and an eight-step
// sequence. It is advanced in bulk over a span and read once per span.
struct Lfo
{
    enum Shape : int32_t { Sine, Triangle, Square, SampleAndHold, RampUp, RampDown, Exponential, Step };

    double sampleRate = 48000.0;
    double phase = 0.0;
    float rate = 4.0f;
    float heldValue = 0.0f;
    int32_t shape = Sine;
    float skew = 0.5f;
    float steps[8] = { 1.0f, 0.5f, 0.0f, -0.5f, -1.0f, -0.5f, 0.0f, 0.5f };
    uint64_t rng = 1;

    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        phase = 0.0;
        heldValue = 0.0f;
        rng = 0x4F58340503ULL;
    }

    // Rate in Hz, kept within 0.01..40 (a NaN rate gives the slowest).
    void setRate (float hz) noexcept
    {
        rate = clampInside (hz, kLfoMinRate, kLfoMaxRate);
    }

    // The tempo-synced rate when there is one (above 0), otherwise the free rate.
    void setRate (float syncedHz, float freeHz) noexcept { setRate (syncedHz > 0.0f ? syncedHz : freeHz); }

    double increment() const noexcept { return static_cast<double> (rate) / sampleRate; }

    // One sample: the phase grows by inc and wraps; a sample-and-hold draws at every wrap.
    void step (double inc) noexcept
    {
        phase += inc;
        if (phase >= 1.0)
        {
            phase = wrapUnitPhase (phase);
            if (shape == SampleAndHold)
                heldValue = random48Bipolar (rng);
        }
    }

    void advance (int32_t n) noexcept
    {
        const double inc = increment();
        for (int32_t i = 0; i < n; ++i)
            step (inc);
    }

    float shapeValue() const noexcept
    {
        if (shape == Step)
        {
            int32_t i = static_cast<int32_t> (phase * 8.0);
            i = i < 0 ? 0 : (i > 7 ? 7 : i);
            return steps[i];
        }
        if (shape == SampleAndHold)
            return heldValue;

        const float p = static_cast<float> (phase);
        const float c = p < skew ? p * 0.5f / skew : 0.5f + (p - skew) * 0.5f / (1.0f - skew);
        switch (shape)
        {
            case Sine:        return std::sin (c * 6.2831855f);
            case Triangle:    return c < 0.5f ? 4.0f * c - 1.0f : 3.0f - 4.0f * c;
            case Square:      return c < 0.5f ? 1.0f : -1.0f;
            case RampUp:      return 2.0f * c - 1.0f;
            case RampDown:    return 1.0f - 2.0f * c;
            case Exponential: return 2.0f * c * c - 1.0f;
            default:          return 0.0f;
        }
    }
};

// Advances two LFOs by n samples in one loop: their phase chains are independent, so the
// processor overlaps them.
inline void advanceLfoPair (Lfo& a, Lfo& b, int32_t n) noexcept
{
    const double incA = a.increment();
    const double incB = b.increment();
    for (int32_t i = 0; i < n; ++i)
    {
        a.step (incA);
        b.step (incB);
    }
}
