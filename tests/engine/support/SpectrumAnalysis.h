#pragma once

// Power spectrum of a real signal whose length is a power of two, for band-limit and pitch checks
// in the engine tests. No window: the tests render exactly periodic signals with a whole number
// of cycles in the analysed length, so every harmonic falls on its own bin.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <utility>
#include <vector>

namespace spectrum
{
inline void fft (std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const double angle = -2.0 * M_PI / static_cast<double> (len);
        for (size_t i = 0; i < n; i += len)
            for (size_t k = 0; k < len / 2; ++k)
            {
                const std::complex<double> w = std::polar (1.0, angle * static_cast<double> (k));
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
    }
}

// Power of bins 0 .. n/2 of the signal (n a power of two).
inline std::vector<double> powerSpectrum (const float* x, size_t n)
{
    std::vector<std::complex<double>> a (n);
    for (size_t i = 0; i < n; ++i)
        a[i] = x[i];
    fft (a);
    std::vector<double> power (n / 2 + 1);
    for (size_t i = 0; i <= n / 2; ++i)
        power[i] = std::norm (a[i]);
    return power;
}

// Amplitude of the sinusoid at a bin strictly between 0 and n/2.
inline double binAmplitude (const std::vector<double>& power, size_t bin, size_t n)
{
    return 2.0 * std::sqrt (power[bin]) / static_cast<double> (n);
}

// Share of the power (DC excluded) that lies off the multiples of the fundamental's bin; 0 for
// a silent signal.
inline double offHarmonicShare (const std::vector<double>& power, size_t fundamentalBin)
{
    double on = 0.0, off = 0.0;
    for (size_t i = 1; i < power.size(); ++i)
        (i % fundamentalBin == 0 ? on : off) += power[i];
    return on + off > 0.0 ? off / (on + off) : 0.0;
}

// Power of a Hann-windowed stretch (n a power of two) in 64 equal bands from 0 to Nyquist, DC
// excluded: a spectrum that does not depend on where the stretch starts in a steady sound.
inline std::vector<double> bandPowers (const float* x, size_t n)
{
    std::vector<float> w (x, x + n);
    for (size_t i = 0; i < n; ++i)
        w[i] *= static_cast<float> (0.5 - 0.5 * std::cos (2.0 * 3.141592653589793 * static_cast<double> (i) / static_cast<double> (n)));
    const std::vector<double> power = powerSpectrum (w.data(), n);
    std::vector<double> bands (64, 0.0);
    for (size_t i = 1; i < power.size(); ++i)
        bands[std::min<size_t> (63, i * 64 / power.size())] += power[i];
    return bands;
}

// Level difference in dB between two band spectra, in total and at worst over the bands that hold
// at least 1e-3 of the first one's power.
struct BandDifference
{
    double totalDb = 0.0;
    double worstBandDb = 0.0;
};

inline BandDifference bandDifference (const std::vector<double>& a, const std::vector<double>& b)
{
    double totalA = 0.0, totalB = 0.0;
    for (size_t k = 0; k < a.size(); ++k)
    {
        totalA += a[k];
        totalB += b[k];
    }
    BandDifference d;
    d.totalDb = 10.0 * std::log10 (totalB / totalA);
    for (size_t k = 0; k < a.size(); ++k)
        if (std::max (a[k], b[k]) > 1e-3 * totalA)
        {
            const double db = 10.0 * std::log10 (b[k] / a[k]);
            if (! (std::fabs (db) <= std::fabs (d.worstBandDb)))
                d.worstBandDb = db;
        }
    return d;
}
} // namespace spectrum
