#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/TanhLanes.h"

// Numeric primitives shared by every sound source of the voice engine and by the effects.
// All of them are allocation-free and lock-free. Their constants are part of the sound:
// change one and every preset changes.

// Soft clipper: identity up to |x| = 0.95, then a tanh knee that reaches exactly +-1.0 (the
// knee and its width are in TanhLanes.h, whose lanes give the same floats over a span).
inline float softClip (float x) noexcept
{
    const float a = std::fabs (x);
    if (a <= kSoftClipKnee)
        return x;
    const float y = kSoftClipKnee + kSoftClipWidth * std::tanh ((a - kSoftClipKnee) / kSoftClipWidth);
    return x >= 0.0f ? y : -y;
}

// One-pole DC tracker that is only engaged while a gate says the signal may carry DC. After the
// gate drops it holds full strength for 8/c samples, fades out over 1/(2.25 c) samples and is
// then bypassed at no cost.
struct GatedDcBlocker
{
    float dcEstimate = 0.0f;
    float weight = 1.0f;
    int32_t holdSamples = 0;

    void reset() noexcept
    {
        dcEstimate = 0.0f;
        weight = 1.0f;
        holdSamples = 0;
    }

    // The samples held at full strength after the gate drops: 8/c, where a tiny coefficient
    // would ask for more than an int32 holds.
    static int32_t holdFor (float c) noexcept
    {
        const float hold = 8.0f / std::max (c, 1e-9f);
        return hold < 2147483648.0f ? static_cast<int32_t> (hold) : std::numeric_limits<int32_t>::max();
    }

    float process (float x, bool gate, float c) noexcept
    {
        return process (x, gate, c, gate ? holdFor (c) : 0);
    }

    // process with hold = holdFor (c) from the caller, which loops over one coefficient.
    float process (float x, bool gate, float c, int32_t hold) noexcept
    {
        const float d = 2.25f * c;
        if (gate)
        {
            holdSamples = hold;
            weight = std::min (weight + d, 1.0f);
            dcEstimate += (x - dcEstimate) * c;
            return x - dcEstimate * weight;
        }
        if (dcEstimate == 0.0f)
            return x;
        if (holdSamples <= 0)
            weight = std::max (weight - d, 0.0f);
        else
            holdSamples -= 1;
        dcEstimate += (x - dcEstimate) * c;
        const float y = x - dcEstimate * weight;
        if (weight == 0.0f)
            dcEstimate = 0.0f;
        return y;
    }
};

// Pole of a one-pole smoother whose time constant is `seconds`: e^(-1 / (seconds x rate)), in
// double.
inline double onePolePole (double seconds, double sampleRate) noexcept
{
    return std::exp (-1.0 / (seconds * sampleRate));
}

// Step coefficient c of that smoother, y += (x - y) c: 1 - pole in double, rounded once to single
// precision.
inline float onePoleCoef (double seconds, double sampleRate) noexcept
{
    return static_cast<float> (1.0 - onePolePole (seconds, sampleRate));
}

// Coefficient of the 7 Hz DC tracker at a sample rate: 1 - exp(-2 pi 7 / rate), in double.
inline float dcBlockerCoef (double sampleRate) noexcept
{
    return static_cast<float> (1.0 - std::exp (-43.982297150257104 / std::max (sampleRate, 1.0)));
}

// |H(e^jw)| of (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2); 0 where the denominator
// vanishes. Used while tables are built, not per sample.
inline double biquadMagnitude (double w, const double* b, const double* a) noexcept
{
    const double c1 = std::cos (w), s1 = std::sin (w);
    const double c2 = std::cos (2.0 * w), s2 = std::sin (2.0 * w);
    const double nRe = b[0] + b[1] * c1 + b[2] * c2;
    const double nIm = -(b[1] * s1 + b[2] * s2);
    const double dRe = a[0] + a[1] * c1 + a[2] * c2;
    const double dIm = -(a[1] * s1 + a[2] * s2);
    const double den = dRe * dRe + dIm * dIm;
    if (den <= 0.0)
        return 0.0;
    return std::sqrt ((nRe * nRe + nIm * nIm) / den);
}

// sin(2 pi x) for a phase in cycles, to double precision: reduce to the nearest quarter cycle,
// then the odd Taylor series through y^19.
inline double sin2Pi (double x) noexcept
{
    const double n = (x + 6755399441055744.0) - 6755399441055744.0;
    double r = x - n;
    if (std::fabs (r) > 0.25)
        r = (r >= 0.0 ? 0.5 : -0.5) - r;
    const double y = r * 6.283185307179586;
    const double s = y * y;
    double p = -8.22063524662433e-18;
    p = p * s + 2.8114572543455206e-15;
    p = p * s - 7.647163731819816e-13;
    p = p * s + 1.6059043836821613e-10;
    p = p * s - 2.505210838544172e-8;
    p = p * s + 2.7557319223985893e-6;
    p = p * s - 0.0001984126984126984;
    p = p * s + 0.008333333333333333;
    p = p * s - 0.16666666666666666;
    p = p * s + 1.0;
    return y * p;
}

// sin(2 pi x) for a phase in cycles, single precision, with a fitted odd polynomial.
inline float fastSin2Pi (float x) noexcept
{
    const float n = (x + 12582912.0f) - 12582912.0f;
    float r = x - n;
    if (std::fabs (r) > 0.25f)
        r = (r >= 0.0f ? 0.5f : -0.5f) - r;
    const float s = r * r;
    return r * (6.283185f + s * (-41.341656f + s * (81.601006f + s * (-76.54978f + s * 39.536694f))));
}

// Arctangent: range reduction at tan(pi/8) and tan(3 pi/8), then an odd polynomial.
inline float fastAtan (float x) noexcept
{
    const float a = std::fabs (x);
    float t, offset;
    if (a > 2.4142137f)
    {
        t = -1.0f / a;
        offset = 1.5707964f;
    }
    else if (a > 0.41421357f)
    {
        t = (a - 1.0f) / (a + 1.0f);
        offset = 0.7853982f;
    }
    else
    {
        t = a;
        offset = 0.0f;
    }
    const float e = t * t;
    const float r = t * ((0.19580974f - 0.107797116f * e) * (e * e) + (0.9999976f - 0.33314168f * e)) + offset;
    return std::copysign (r, x);
}

// tanh by the [7/6] Pade approximant, clamped so that it never leaves -1..1.
inline float fastTanh (float x) noexcept
{
    const float a = std::min (std::max (x, -4.97f), 4.97f);
    const float b = a * a;
    const float y = a * (((b + 378.0f) * b + 17325.0f) * b + 135135.0f)
                    / (((28.0f * b + 3150.0f) * b + 62370.0f) * b + 135135.0f);
    return std::min (std::max (y, -1.0f), 1.0f);
}

// tanh by the cheaper [5/4] Pade approximant, clamped to -1..1.
inline float fastTanhShort (float x) noexcept
{
    const float a = std::min (std::max (x, -3.6f), 3.6f);
    const float b = a * a;
    const float y = a * ((b + 105.0f) * b + 945.0f) / ((15.0f * b + 420.0f) * b + 945.0f);
    return std::min (std::max (y, -1.0f), 1.0f);
}

// First-order all-pass section y = k u + s, s = u - k y.
inline float allpassSection (float k, float u, float& s) noexcept
{
    const float y = k * u + s;
    s = u - k * y;
    return y;
}

// Coefficients of the polyphase half-band pair: branch A carries the earlier high-rate sample,
// branch B the later one.
constexpr float kHalfbandA1 = 0.08992202f;
constexpr float kHalfbandA2 = 0.57804966f;
constexpr float kHalfbandB1 = 0.31152523f;
constexpr float kHalfbandB2 = 0.85101664f;

// All-pass states of the pair for a steady input of 1: (1 - k) per section.
constexpr float kHalfbandPrimeA1 = 0.910078f;
constexpr float kHalfbandPrimeA2 = 0.42195034f;
constexpr float kHalfbandPrimeB1 = 0.6884748f;
constexpr float kHalfbandPrimeB2 = 0.14898336f;

// Two-to-one decimator: two high-rate samples in (earlier first), one sample out.
struct HalfbandDecimator
{
    float stateA1 = 0.0f;
    float stateA2 = 0.0f;
    float stateB1 = 0.0f;
    float stateB2 = 0.0f;
    float delayedB = 0.0f;

    void clear() noexcept { *this = HalfbandDecimator(); }

    // The state that a steady input v leaves behind, so that starting mid-signal gives no step.
    void prime (float v) noexcept
    {
        stateA1 = kHalfbandPrimeA1 * v;
        stateA2 = kHalfbandPrimeA2 * v;
        stateB1 = kHalfbandPrimeB1 * v;
        stateB2 = kHalfbandPrimeB2 * v;
        delayedB = v;
    }

    float process (float first, float second) noexcept
    {
        const float yA = allpassSection (kHalfbandA2, allpassSection (kHalfbandA1, first, stateA1), stateA2);
        const float yB = allpassSection (kHalfbandB2, allpassSection (kHalfbandB1, second, stateB1), stateB2);
        const float out = 0.5f * (yA + delayedB);
        delayedB = yB;
        return out;
    }
};

// The matching one-to-two up-sampler: both branches run on the same input sample; branch A
// gives the earlier high-rate sample, branch B the later one. State order: A1, A2, B1, B2.
inline void halfbandUpsample (float* state, float x, float& first, float& second) noexcept
{
    first = allpassSection (kHalfbandA2, allpassSection (kHalfbandA1, x, state[0]), state[1]);
    second = allpassSection (kHalfbandB2, allpassSection (kHalfbandB1, x, state[2]), state[3]);
}

inline void primeHalfbandUpsampler (float* state, float v) noexcept
{
    state[0] = kHalfbandPrimeA1 * v;
    state[1] = kHalfbandPrimeA2 * v;
    state[2] = kHalfbandPrimeB1 * v;
    state[3] = kHalfbandPrimeB2 * v;
}

// The oversampling factor that can run at a sample rate: the request (1, 2 or 4) halved while
// the oversampled rate would exceed 192 kHz.
inline int32_t oversamplingFactor (int32_t requested, double sampleRate) noexcept
{
    if (requested < 2)
        return 1;
    int32_t f = requested >= 4 ? 4 : 2;
    while (f > 1 && static_cast<double> (f) * sampleRate > 192001.0)
        f /= 2;
    return f;
}
