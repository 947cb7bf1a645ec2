/*
 * Turns equaliser settings into a drawable response curve. Each enabled band pair is designed as
 * second-order sections, the linear gains of those sections at one frequency are multiplied, and
 * the product becomes decibels and finally a plot height. The filters are designed again for every
 * point, so no state is shared or cached.
 */
#include "ui/sounddesign/graphs/EqGraph.h"

#include "ui/sounddesign/graphs/EffectCurves.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <complex>

namespace
{
constexpr double kEqRate = 48000.0;
using Design = juce::dsp::IIR::ArrayCoefficients<double>;

// Divides the section by a0, c[3], because biquadMagnitude takes a0 as 1 and never reads that
// entry.
std::array<double, 6> normalise (const std::array<double, 6>& c)
{
    return { c[0] / c[3], c[1] / c[3], c[2] / c[3], 1.0, c[4] / c[3], c[5] / c[3] };
}

// Maps -24..+24 dB to 0..1 and clips beyond it: -12 dB gives (-12 + 24) / 48 = 0.25.
float toY (double db) { return juce::jlimit (0.0f, 1.0f, (float) ((db + 24.0) / 48.0)); }
} // namespace

double biquadMagnitude (const std::array<double, 6>& c, double hz, double sampleRate)
{
    // Evaluates the section on the unit circle at angle w; z1 and z2 are its one- and two-sample
    // delays.
    const double w = juce::MathConstants<double>::twoPi * hz / sampleRate;
    const std::complex<double> z1 = std::polar (1.0, -w), z2 = std::polar (1.0, -2.0 * w);
    const double numerator = std::abs (c[0] + c[1] * z1 + c[2] * z2);
    const double denominator = std::abs (1.0 + c[4] * z1 + c[5] * z2);
    return numerator / std::max (denominator, 1.0e-12);
}

double eqMagnitudeDb (const EqSlotSettings& s, double hz)
{
    double g = 1.0;
    if (s.hpLpOn)
    {
        g *= biquadMagnitude (normalise (Design::makeHighPass (kEqRate, juce::jlimit (20.0, 800.0, (double) s.hpfHz),
                                                               juce::jlimit (0.5, 4.0, (double) s.hpfQ))),
                              hz, kEqRate);
        g *= biquadMagnitude (normalise (Design::makeLowPass (kEqRate, juce::jlimit (2000.0, 18000.0, (double) s.lpfHz),
                                                              juce::jlimit (0.5, 4.0, (double) s.lpfQ))),
                              hz, kEqRate);
    }
    if (s.midOn)
    {
        const auto peak = [&] (float f, float lo, float hi, float q, float gain) {
            return biquadMagnitude (normalise (Design::makePeakFilter (kEqRate, juce::jlimit ((double) lo, (double) hi, (double) f),
                                                                       juce::jlimit (0.1, 8.0, (double) q),
                                                                       std::pow (10.0, juce::jlimit (-18.0, 18.0, (double) gain) / 20.0))),
                                    hz, kEqRate);
        };
        g *= peak (s.mid1Hz, 80.0f, 4000.0f, s.mid1Q, s.mid1Gain);
        g *= peak (s.mid2Hz, 500.0f, 12000.0f, s.mid2Q, s.mid2Gain);
    }
    // The gain floor of 1e-6 limits the result to -120 dB, so a complete null does not reach the
    // logarithm as zero.
    return 20.0 * std::log10 (std::max (g, 1.0e-6));
}

SectionGraphModel eqResponseCurve (const EqSlotSettings& s)
{
    SectionGraphModel model;
    model.active = s.hpLpOn || s.midOn;
    model.baselineY = 0.5f;
    model.curve.reserve (128);
    for (int i = 0; i < 128; ++i)
    {
        const double x = i / 127.0;
        model.curve.push_back ({ (float) x, toY (eqMagnitudeDb (s, 20.0 * std::pow (1000.0, x))) });
    }
    // The pass-filter handles ride on the combined curve, while the two peak handles sit at their
    // own gain, which can differ from the curve where bands overlap.
    model.handles = { { freqToNorm (s.hpfHz), toY (eqMagnitudeDb (s, s.hpfHz)) },
                      { freqToNorm (s.mid1Hz), toY (s.mid1Gain) },
                      { freqToNorm (s.mid2Hz), toY (s.mid2Gain) },
                      { freqToNorm (s.lpfHz), toY (eqMagnitudeDb (s, s.lpfHz)) } };
    return model;
}
