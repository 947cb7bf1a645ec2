#pragma once

#include "engine/core/PhaseWrap.h"
#include "engine/core/Random48.h"
#include "engine/core/SafeClamp.h"

#include <cmath>
#include <cstdint>
#include <cstring>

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

// How many of the next n steps phase += inc (each sum rounded to double) move the phase by one
// fixed amount, returned in stride, with no wrap among them. While the phase and every exact sum
// stay inside one binade [2^e, 2^(e+1)) at most 1, every sum rounds on the same grid of spacing u:
// with inc = q u + r (0 <= r < u) each step adds q u when r < u/2 and (q + 1) u when r > u/2,
// wherever the phase is. So those steps sum exactly to k x stride. Returns 0 (the caller takes an
// ordinary step) at the binade's end, for a tie r = u/2 (its rounding depends on the phase), and
// for a phase or increment that is not a positive normal number below 1.
inline int32_t steadyPhaseSteps (double phase, double inc, int32_t n, double& stride) noexcept
{
    if (! (phase >= 2.2250738585072014e-308 && phase < 1.0 && inc > 0.0 && inc < 1.0))
        return 0;
    uint64_t bits;
    std::memcpy (&bits, &phase, sizeof bits);
    const int64_t exponent = static_cast<int64_t> (bits >> 52);   // biased; the sign bit is 0
    if (exponent <= 52)
        return 0;
    const uint64_t unitBits = static_cast<uint64_t> (exponent - 52) << 52;
    const uint64_t perUnitBits = static_cast<uint64_t> (2098 - exponent) << 52;   // 1 / unit
    const uint64_t endBits = static_cast<uint64_t> (exponent + 1) << 52;
    double unit, perUnit, end;
    std::memcpy (&unit, &unitBits, sizeof unit);
    std::memcpy (&perUnit, &perUnitBits, sizeof perUnit);
    std::memcpy (&end, &endBits, sizeof end);

    const double units = std::floor (inc * perUnit);   // a power-of-two scaling: exact
    const double rest = inc - units * unit;            // the bits of inc below the grid: exact
    if (rest == 0.5 * unit)
        return 0;
    stride = (rest > 0.5 * unit ? units + 1.0 : units) * unit;
    // Step j (from phase + j x stride) is steady while its exact sum stays at most end - u; the
    // bound keeps a margin for the rounding of this estimate, which is off by a few units at most.
    const double room = end - 8.0 * unit - inc - phase;
    if (! (room >= 0.0))
        return 0;
    if (static_cast<double> (n) * stride <= room)
        return n;
    const double steps = std::floor (room / stride) + 1.0;
    return steps < static_cast<double> (n) ? static_cast<int32_t> (steps) : n;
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

    void advance (int32_t n) noexcept { advance (increment(), n); }

    // n steps of inc: the runs that steadyPhaseSteps vouches for at once, the rest one by one.
    void advance (double inc, int32_t n) noexcept
    {
        while (n > 0)
        {
            double stride = 0.0;
            const int32_t steady = steadyPhaseSteps (phase, inc, n, stride);
            if (steady > 0)
            {
                phase += static_cast<double> (steady) * stride;
                n -= steady;
                continue;
            }
            step (inc);
            --n;
        }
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

// Advances two LFOs by n samples.
inline void advanceLfoPair (Lfo& a, Lfo& b, int32_t n) noexcept
{
    a.advance (n);
    b.advance (n);
}
