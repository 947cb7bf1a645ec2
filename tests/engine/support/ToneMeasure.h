#pragma once

// Phase and frequency of one partial of a rendered tone, for pitch checks to a small fraction of
// a cent: the partial's phase is read from Hann-windowed stretches and its frequency from how
// fast that phase advances.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// Complex amplitude at frequency f of a Hann-windowed stretch, referred to the stretch's centre,
// so that its phase is the phase of a steady sinusoid at that centre.
struct Tone
{
    double amplitude;
    double phase;
};

inline Tone toneAt (const std::vector<float>& x, size_t start, size_t length, double f, double sampleRate)
{
    double re = 0.0, im = 0.0, windowSum = 0.0;
    const double centre = (length - 1) / 2.0;
    for (size_t m = 0; m < length; ++m)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * m / (length - 1));
        const double theta = 2.0 * M_PI * f * (m - centre) / sampleRate;
        re += w * x[start + m] * std::cos (theta);
        im -= w * x[start + m] * std::sin (theta);
        windowSum += w;
    }
    return { 2.0 * std::hypot (re, im) / windowSum, std::atan2 (im, re) };
}

// Frequency of the partial near guess, from how fast its phase advances: first over 4 periods,
// then over up to 64 periods from the refined estimate.
inline double measureFrequency (const std::vector<float>& x, double guess, double sampleRate, size_t start)
{
    double f = guess;
    for (double periods : { 4.0, 64.0 })
    {
        const size_t length = static_cast<size_t> (8.0 * sampleRate / f);
        size_t lag = static_cast<size_t> (periods * sampleRate / f);
        lag = std::min (lag, x.size() - start - length);
        const double advance = toneAt (x, start + lag, length, f, sampleRate).phase
                               - toneAt (x, start, length, f, sampleRate).phase;
        const double expected = 2.0 * M_PI * f * lag / sampleRate;
        f += std::remainder (advance - expected, 2.0 * M_PI) * sampleRate / (2.0 * M_PI * lag);
    }
    return f;
}

