#pragma once

// A synth voice played offline from plain parameter values: a ParamPointers whose 336 fields
// point at local floats (set by identifier), a minimal segment driver that renders spans the way
// the voice pool does (without the filter and mix stages), and signal measurements.

#include "engine/voice/SynthVoice.h"
#include "params/ParamPointers.h"
#include "KeyFrequency.h"
#include "ParamValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace voicetest
{
constexpr double kRate = 48000.0;

// Parameter values in real units, bound field by field; starts from a plain sound (one saw at
// full level, short envelopes, nothing modulated) that every engine can play.
struct VoiceParams : ParamValues
{
    VoiceParams()
    {
        const char* const unitDefaults[][2] = {
            { "osc1Pw", "0.5" }, { "osc2Pw", "0.5" }, { "osc1Spread", "10" }, { "osc2Spread", "10" },
            { "osc1Warp", "0.5" }, { "osc1Symmetry", "0.5" }, { "osc2Warp", "0.5" }, { "osc2Symmetry", "0.5" },
            { "mixOsc1", "1" }, { "filterType", "1" }, { "filterCutoff", "3200" }, { "filterReso", "0.2" },
            { "filter2Type", "3" }, { "filter2Cutoff", "120" },
            { "aEnvA", "0.001" }, { "aEnvD", "0.3" }, { "aEnvS", "0.8" }, { "aEnvR", "0.05" },
            { "fEnvA", "0.001" }, { "fEnvD", "0.3" }, { "fEnvS", "0.5" }, { "fEnvR", "0.05" },
            { "env3A", "0.01" }, { "env3D", "0.3" }, { "env3S", "0.5" }, { "env3R", "0.05" },
            { "lfoRate", "0.35" }, { "lfoSkew", "0.5" }, { "lfo2Rate", "1.5" }, { "lfo2Skew", "0.5" },
            { "lfoWheelDepth", "0.5" }, { "velCurve", "0.5" }, { "driveTone", "0.5" }, { "pitchEnvDecay", "50" },
            { "fmAlgo", "6" }, { "ksExcite", "1" }, { "ksDecay", "0.85" }, { "ksDamping", "0.65" },
            { "ksBrightness", "0.5" }, { "ksBodyMix", "0.3" }, { "ksTension", "0.5" },
            { "grPositionJitter", "0.05" }, { "grSize", "80" }, { "grDensity", "25" }, { "grTexture", "0.5" },
            { "addBrightness", "0.7" }, { "addDriftAmount", "0.1" },
            { "modalModes", "12" }, { "modalDecay", "0.45" }, { "modalDamping", "0.4" }, { "modalInharmonic", "1" },
            { "modalBrightness", "0.5" }, { "modalExcitePos", "0.25" },
            { "wtTableB", "1" }, { "wtLevelA", "1" }, { "wtDetune", "0.2" }, { "wtSpread", "0.5" },
            { "wtFormant", "0.5" }, { "wtWarp", "0.5" }, { "wtMorphRate", "1" },
            { "lfoStep1", "1" }, { "lfoStep2", "0.5" }, { "lfoStep4", "-0.5" }, { "lfoStep5", "-1" },
            { "lfoStep6", "-0.5" }, { "lfoStep8", "0.5" },
        };
        for (const auto& d : unitDefaults)
            (*this)[d[0]] = std::stof (d[1]);

        const float ratios[6] = { 1.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f };
        for (int op = 0; op < 6; ++op)
        {
            const std::string prefix = "fmOp" + std::to_string (op + 1);
            (*this)[prefix + "Ratio"] = ratios[op];
            (*this)[prefix + "Level"] = op == 0 ? 0.9f : 0.0f;
            (*this)[prefix + "A"] = 0.002f;
            (*this)[prefix + "D"] = 0.2f;
            (*this)[prefix + "S"] = 0.8f;
            (*this)[prefix + "R"] = 0.05f;
            (*this)[prefix + "FixedHz"] = 440.0f;
        }
    }

    static int positionOf (const std::string& id)
    {
        const int position = findPosition (id);
        if (position >= 0)
            return position;
        ADD_FAILURE() << "no parameter " << id;
        return 0;
    }

    float& operator[] (const std::string& id) { return values[positionOf (id)]; }
    void unbind (const std::string& id) { *pointers.slotAt (positionOf (id)) = nullptr; }

    // Routes one modulation slot (0..7).
    void route (int slot, ModMatrix::Source source, ModMatrix::Destination destination, float amount)
    {
        const std::string s = "mod" + std::to_string (slot + 1);
        (*this)[s + "Src"] = static_cast<float> (source);
        (*this)[s + "Dst"] = static_cast<float> (destination);
        (*this)[s + "Amt"] = amount;
    }
};

// A voice prepared at 48 kHz as voice index 0; the record is large, so it lives on the heap.
inline std::unique_ptr<SynthVoice> makeVoice (int32_t index = 0, double rate = kRate)
{
    auto v = std::make_unique<SynthVoice>();
    v->prepare (rate, index);
    return v;
}

// The per-segment clearing the pool does before rendering a voice.
inline void beginSegment (SynthVoice& v)
{
    v.renderedCount = 0;
    v.fmJobState = kFmJobNone;
    v.fmSpanBegin = v.fmSpanEnd = 0;
    v.filter1MidEvents.count = v.filter2MidEvents.count = 0;
    v.filter1SideEvents.count = v.filter2SideEvents.count = 0;
    v.filter2MidJob = v.filter1SideJob = v.filter2SideJob = 0;
    v.filter2Used = 0;
}

// Renders one segment of count samples (at most 256) in spans as the pool does: one snapped
// sample first, then the rest at once; a pending FM span is rendered at the end. Returns the
// samples rendered.
inline int32_t renderSegment (SynthVoice& v, int32_t count)
{
    beginSegment (v);
    int32_t sum = 0;
    while (sum < count && v.ampEnv.state != Envelope::Idle)
    {
        const int32_t n = v.snap != 0 ? 1 : count - sum;
        const int32_t done = v.renderVoice (n, sum);
        if (done <= 0)
            break;
        sum += done;
    }
    if (v.fmSpanBegin < v.fmSpanEnd)
    {
        v.renderFmSpan (v.fmSpanBegin, v.fmSpanEnd);
        v.fmSpanBegin = v.fmSpanEnd = 0;
    }
    v.renderedCount = sum;
    return sum;
}

// Renders the pre-filter mid signal of a voice for a number of samples (stops early when the
// amp envelope ends), reading the parameters once per 256-sample block.
inline std::vector<float> renderMid (SynthVoice& v, const VoiceParams& p, int32_t samples)
{
    std::vector<float> out;
    out.reserve (static_cast<size_t> (samples));
    while (static_cast<int32_t> (out.size()) < samples && v.ampEnv.state != Envelope::Idle)
    {
        v.readParameters (p.pointers);
        const int32_t want = std::min<int32_t> (256, samples - static_cast<int32_t> (out.size()));
        const int32_t got = renderSegment (v, want);
        out.insert (out.end(), v.midIn, v.midIn + got);
        if (got < want)
            break;
    }
    return out;
}

inline double rms (const float* x, size_t n)
{
    double s = 0.0;
    for (size_t i = 0; i < n; ++i)
        s += static_cast<double> (x[i]) * x[i];
    return n > 0 ? std::sqrt (s / static_cast<double> (n)) : 0.0;
}

inline bool allFinite (const std::vector<float>& x)
{
    for (float v : x)
        if (! std::isfinite (v))
            return false;
    return true;
}

// Fundamental frequency by normalised autocorrelation: the shortest lag within 20..2000 Hz whose
// correlation reaches 0.9 of the best one, refined by a parabola through its neighbours.
inline double estimatePitch (const float* x, size_t n, double rate)
{
    const size_t minLag = static_cast<size_t> (rate / 2000.0);
    const size_t maxLag = std::min (static_cast<size_t> (rate / 20.0), n / 2);
    std::vector<double> r (maxLag + 2, 0.0);
    for (size_t lag = minLag; lag <= maxLag + 1 && lag < n; ++lag)
    {
        double xy = 0.0, xx = 0.0, yy = 0.0;
        for (size_t i = 0; i + lag < n; ++i)
        {
            xy += static_cast<double> (x[i]) * x[i + lag];
            xx += static_cast<double> (x[i]) * x[i];
            yy += static_cast<double> (x[i + lag]) * x[i + lag];
        }
        r[lag] = xx > 0.0 && yy > 0.0 ? xy / std::sqrt (xx * yy) : 0.0;
    }
    double best = 0.0;
    for (size_t lag = minLag; lag <= maxLag; ++lag)
        best = std::max (best, r[lag]);
    for (size_t lag = minLag + 1; lag <= maxLag; ++lag)
    {
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1])
        {
            const double a = r[lag - 1], b = r[lag], c = r[lag + 1];
            const double den = a - 2.0 * b + c;
            const double shift = den != 0.0 ? 0.5 * (a - c) / den : 0.0;
            return rate / (static_cast<double> (lag) + shift);
        }
    }
    return 0.0;
}
} // namespace voicetest
