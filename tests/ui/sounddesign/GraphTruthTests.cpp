// The graphs against the sound: the equaliser graph against the equaliser unit, and the voice
// filter graph against the voice filter, each measured with sines at 48 kHz.

#include "ui/sounddesign/graphs/EqGraph.h"
#include "engine/core/Pi.h"
#include "ui/sounddesign/graphs/SynthGraphs.h"

#include "engine/filters/VoiceFilter.h"
#include "fx/filters/EqFxUnit.h"
#include "params/FxParamCatalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

namespace
{
constexpr double kRate = 48000.0;

// Gain of a process at a frequency from the first harmonic of its settled output over one
// second (a whole number of cycles for whole frequencies).
template <typename Process>
double measureGainDb (Process&& process, double freq, double amplitude)
{
    const int settle = 24000, window = 48000;
    double re = 0.0, im = 0.0;
    for (int n = 0; n < settle + window; ++n)
    {
        const double phase = 2.0 * kPi * freq * n / kRate;
        const double y = process ((float) (amplitude * std::sin (phase)));
        if (n >= settle)
        {
            re += y * std::cos (phase);
            im += y * std::sin (phase);
        }
    }
    return 20.0 * std::log10 (std::max (2.0 * std::sqrt (re * re + im * im) / window / amplitude, 1e-9));
}

// The equaliser's real values, in slot order, and the settings the graph reads from them (both
// through the slot's stored 0..1 values).
struct EqCase
{
    float values[12];
};

EqSlotSettings settingsOf (const float* real)
{
    float r[12];
    for (int k = 0; k < 12; ++k)
    {
        const auto* spec = findFxParamSpec (7, k);
        r[k] = spec->toRealValue (spec->toNormalised (real[k]));
    }
    EqSlotSettings s;
    s.hpLpOn = r[0] > 0.5f, s.hpfHz = r[1], s.hpfQ = r[2], s.lpfHz = r[3], s.lpfQ = r[4], s.midOn = r[5] > 0.5f;
    s.mid1Hz = r[6], s.mid1Gain = r[7], s.mid1Q = r[8], s.mid2Hz = r[9], s.mid2Gain = r[10], s.mid2Q = r[11];
    return s;
}
} // namespace

TEST (EqGraphTruth, FollowsTheEqualiserUnitWithinHalfADecibel)
{
    const EqCase cases[] = {
        { { 1, 20, 0.707f, 18000, 0.707f, 1, 500, 0, 1, 3000, 0, 1 } },          // the defaults: flat
        { { 1, 120, 0.707f, 9000, 0.707f, 1, 300, 9, 0.7f, 5000, -12, 2 } },
        { { 1, 800, 4, 2000, 4, 0, 500, 18, 1, 3000, 18, 1 } },                   // resonant edges, mids off
        { { 0, 400, 2, 4000, 2, 1, 80, -18, 8, 12000, 18, 0.1f } },               // extreme mid bands
        { { 1, 60, 0.5f, 16000, 1.2f, 1, 1000, 6, 4, 1500, -6, 4 } },
        { { 0, 20, 0.707f, 18000, 0.707f, 0, 500, 0, 1, 3000, 0, 1 } },           // everything off
    };
    const double freqs[] = { 40, 90, 200, 333, 500, 1000, 1700, 3000, 5000, 8000, 12000, 17000 };
    double largest = 0.0;
    for (size_t c = 0; c < std::size (cases); ++c)
    {
        EqFxUnit unit;
        unit.prepare (kRate, 256);
        std::vector<float> values (12);
        for (int k = 0; k < 12; ++k)
            values[(size_t) k] = findFxParamSpec (7, k)->toNormalised (cases[c].values[k]);
        FxParamView view;
        view.values = values.data();
        view.specs = getFxParamCatalogue()[7].data();
        view.specCount = 12;
        unit.updateParams (view, 120.0, kRate);
        const auto settings = settingsOf (cases[c].values);
        for (const double f : freqs)
        {
            unit.reset();
            const double measured = measureGainDb ([&] (float x) { return (double) unit.processSample (x, x).l; }, f, 0.25);
            const double drawn = eqMagnitudeDb (settings, f);
            // Below the graph's floor of -24 dB only the clamped level is seen.
            const double difference = std::abs (std::max (measured, -24.0) - std::max (drawn, -24.0));
            largest = std::max (largest, difference);
            EXPECT_LT (difference, 0.5) << "case " << c << " at " << f << " Hz: unit " << measured << " dB, graph " << drawn;
        }
    }
    std::cout << "largest equaliser graph difference: " << largest << " dB\n";
}

// The voice filter graph draws its own analogue-style formula; the voice filter is a digital
// filter with its own stages. This measures how far the drawing lies from what is heard, per
// type, on the graph's -36..+24 dB scale, and holds each type to the figure measured when the
// formula was adopted, so that a change of either side shows up.
TEST (FilterGraphTruth, DistanceOfTheDrawnResponseFromTheVoiceFilter)
{
    struct TypeBound { int type; double bound; };
    const TypeBound bounds[] = { { 0, 7.0 }, { 1, 13.0 }, { 2, 7.0 }, { 3, 5.0 }, { 4, 3.0 },
                                 { 5, 17.0 }, { 6, 17.5 }, { 7, 6.0 } };
    double overall = 0.0;
    for (const auto& b : bounds)
    {
        double largest = 0.0;
        double whereCutoff = 0, whereReso = 0, whereFreq = 0;
        for (const float cutoff : { 300.0f, 2000.0f, 7000.0f })
            for (const float reso : { 0.0f, 0.5f, 0.9f })
                for (const double ratio : { 0.25, 0.5, 0.8, 1.0, 1.25, 2.0, 4.0 })
                {
                    const double freq = std::round (cutoff * ratio);
                    if (freq > 0.4 * kRate)
                        continue;
                    VoiceFilter filter;
                    filter.prepare (kRate);
                    filter.setType (b.type);
                    filter.setOversampling (1);
                    // The voice scales the resonance down as the cutoff nears the top of the band.
                    const float x = std::min (cutoff / (float) (0.45 * kRate), 1.0f);
                    filter.setParams (cutoff, reso, 1.0f - 0.5f * x * x, 1);
                    const double amplitude = isSaturatingFilterType (b.type) ? 1e-3 : 0.25;
                    const double measured = measureGainDb (
                        [&] (float in) { return (double) processVoiceFilterSample (filter, filter.live(), in); }, freq, amplitude);
                    const double drawn = 20.0 * std::log10 (std::max (filterMagnitude (b.type, freq / cutoff, reso), 1e-6));
                    const double difference = std::abs (juce::jlimit (-36.0, 24.0, measured) - juce::jlimit (-36.0, 24.0, drawn));
                    if (difference > largest)
                    {
                        largest = difference;
                        whereCutoff = cutoff, whereReso = reso, whereFreq = freq;
                    }
                }
        std::cout << "filter type " << b.type << ": largest graph difference " << largest << " dB (cutoff "
                  << whereCutoff << " Hz, resonance " << whereReso << ", at " << whereFreq << " Hz)\n";
        EXPECT_LT (largest, b.bound) << "type " << b.type;
        overall = std::max (overall, largest);
    }
    std::cout << "largest filter graph difference over all types: " << overall << " dB\n";
}
