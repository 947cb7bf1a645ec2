/*
 * Turns effect settings into plain graph models: curves, reference curves, stems, grid lines and
 * markers, with positions given as fractions from 0 to 1. The builders keep no state, so a changed
 * setting means building a new model. Filter and auto-wah graphs share one frequency grid and one
 * response function, while the distortion graph samples a separate transfer function. Settings are
 * limited to their working ranges before the maths, which keeps the divisions and logarithms
 * finite.
 */
#include "ui/sounddesign/graphs/EffectCurves.h"

#include "fx/reverb/ReverbNetwork.h"

#include <cmath>

namespace
{
// The axis runs from 20 Hz to 20 kHz, a ratio of 1000. Both conversions use this constant, so they
// stay inverses of each other.
const double kLn1000 = std::log (1000.0);

float clamp01 (float v) { return juce::jlimit (0.0f, 1.0f, v); }

// The slot filters' response on the graph's axis (type 0 low-pass, 1 high-pass, 2 band-pass).
std::vector<juce::Point<float>> filterResponse (int type, float cutoffHz, float resonance)
{
    // The upper limit stays below 24000 Hz, where the tangent on the next lines would run off to
    // infinity.
    const double cutoff = juce::jlimit (20.0, 21600.0, (double) cutoffHz);
    // Stopping at 0.95 leaves some damping at full resonance. At the cutoff l is 1 and b is 0, so
    // the peak is 1 / 0.05 = 20, about 26 dB.
    const double d = 0.95 * juce::jlimit (0.0, 1.0, (double) resonance);
    const double tanCutoff = std::tan (juce::MathConstants<double>::pi * cutoff / 48000.0);
    std::vector<juce::Point<float>> points;
    points.reserve (96);
    for (int i = 0; i < 96; ++i)
    {
        const float x = (float) i / 95.0f;
        const double f = std::min ((double) normToFreq (x), 23952.0);
        const double l = std::tan (juce::MathConstants<double>::pi * f / 48000.0) / tanCutoff;
        const double a = (1.0 - d) * l, b = 1.0 - l * l;
        const double denominator = std::sqrt (a * a + b * b);
        const double numerator = type == 1 ? l * l : type == 2 ? l : 1.0;
        const double magnitude = numerator / std::max (denominator, 1.0e-6);
        // Maps -36 to +24 dB onto 0 to 1, so 0 dB lands at 36 / 60 = 0.6, the grid's horizontal
        // line. Changing one means changing the other.
        points.push_back ({ x, clamp01 ((float) ((20.0 * std::log10 (std::max (magnitude, 1.0e-6)) + 36.0) / 60.0)) });
    }
    return points;
}
} // namespace

// Anything at or below 20 Hz gives 0 and anything at or above 20 kHz gives 1; 1000 Hz gives about
// 0.566.
float freqToNorm (float hz)
{
    return clamp01 ((float) (std::log (std::max ((double) hz, 20.0) / 20.0) / kLn1000));
}

float normToFreq (float x)
{
    return (float) (20.0 * std::exp (kLn1000 * clamp01 (x)));
}

SectionGraphModel makeFrequencyGrid()
{
    SectionGraphModel model;
    model.verticalLines = { freqToNorm (100.0f), freqToNorm (1000.0f), freqToNorm (10000.0f) };
    model.horizontalLines = { 0.6f };
    return model;
}

SectionGraphModel makeFilterCurve (int type, float cutoffHz, float resonance)
{
    auto model = makeFrequencyGrid();
    model.markerX = freqToNorm (cutoffHz);
    model.curve = filterResponse (juce::jlimit (0, 2, type), cutoffHz, resonance);
    return model;
}

SectionGraphModel makeAutoWahCurve (float minimumHz, float rangeHz, float resonance)
{
    auto model = makeFrequencyGrid();
    model.markerX = freqToNorm (minimumHz);
    model.curve = filterResponse (2, minimumHz, resonance);
    // The reference curve shows the top of the sweep. A negative range counts as zero, so both
    // curves then coincide.
    model.referenceCurve = filterResponse (2, minimumHz + std::max (rangeHz, 0.0f), resonance);
    return model;
}

SectionGraphModel makeCompressorCurve (float thresholdDb, float ratio, float makeupDb)
{
    const float t = juce::jlimit (-60.0f, 0.0f, thresholdDb);
    const float makeup = juce::jlimit (-12.0f, 24.0f, makeupDb);
    // Ratios from 20.5 up remove all the excess; those between 20 and 20.5 still act as 20:1.
    const bool limiter = ratio >= 20.5f;
    const float r = juce::jlimit (1.0f, 20.0f, ratio);
    SectionGraphModel model;
    for (int i = 0; i <= 60; ++i)
    {
        const float x = (float) i / 60.0f;
        const float input = 60.0f * x - 60.0f;
        const float excess = input > t ? input - t : 0.0f;
        // With a threshold of -20 dB, ratio 4 and input 0 dB, the excess is 20, the reduction 15
        // and the output -15 dB before makeup.
        const float reduction = limiter ? excess : excess - excess / r;
        const float output = input - reduction + makeup;
        // The vertical span is 84 dB, from -60 to +24, to leave room for the largest makeup. Input
        // spans only 60 dB, so the unity line ends at 60 / 84.
        model.curve.push_back ({ x, clamp01 ((output + 60.0f) / 84.0f) });
        model.referenceCurve.push_back ({ x, clamp01 ((input + 60.0f) / 84.0f) });
    }
    model.markerX = clamp01 ((t + 60.0f) / 60.0f);
    model.horizontalLines = { 60.0f / 84.0f };
    return model;
}

float distortionTransfer (int type, float drive, float mix, float asymmetry, float x)
{
    const float e = clamp01 (drive), m = clamp01 (mix);
    if (type == 3)
    {
        // More drive means fewer steps: levels falls from 32768 at drive 0 to 1 at full drive,
        // where only -1, 0 and 1 remain.
        const float g = juce::jlimit (1.0f, 16.0f, 16.0f - 15.0f * e);
        const float levels = std::pow (2.0f, g - 1.0f);
        const float q = std::round (levels * x) / levels;
        return (q - x) * m + x;
    }
    // Here mix scales a saturated layer added to the full dry signal, so the result can pass 1;
    // the curve builder clamps it.
    if (type == 4)
        return std::tanh ((6.0f * e + 1.0f) * x) * m * 0.4f + x;
    const float gain = 11.0f * e + 1.0f;
    float v = gain * x;
    const float a = juce::jlimit (-1.0f, 1.0f, asymmetry);
    // The sign picks which half is reduced, to as little as 0.3 of its gain.
    if (a > 0.0f && v < 0.0f)
        v *= 1.0f - 0.7f * a;
    else if (a < 0.0f && v > 0.0f)
        v *= 1.0f + 0.7f * a;
    float s;
    if (type == 1)
        s = v >= 0.0f ? std::tanh (v) : std::tanh (0.7f * v);
    else if (type == 2)
        s = 0.85f * std::tanh (3.5f * v);
    else
    {
        const float t = std::tanh (v);
        s = 0.92f * t + 0.08f * t * t * t;
    }
    // Dividing by the root of the gain offsets the level added by drive. The final tanh applies
    // even at mix 0, so full-scale input then gives about 0.78, not 1.
    return std::tanh (0.95f * ((s / std::sqrt (gain) - x) * m + x)) / 0.95f;
}

SectionGraphModel makeDistortionCurve (int type, float drive, float mix, float asymmetry)
{
    const int t = juce::jlimit (0, 4, type);
    SectionGraphModel model;
    model.baselineY = 0.5f;
    model.verticalLines = model.horizontalLines = { 0.25f, 0.5f, 0.75f };
    for (int i = 0; i <= 240; ++i)
    {
        const float x = (float) i / 240.0f;
        const float input = 2.0f * x - 1.0f;
        model.curve.push_back ({ x, clamp01 (0.5f + 0.5f * distortionTransfer (t, drive, mix, asymmetry, input)) });
        model.referenceCurve.push_back ({ x, clamp01 (0.5f * input + 0.5f) });
    }
    return model;
}

SectionGraphModel makeModulationCurve (float depth, float stereo)
{
    const float c = clamp01 (depth), o = clamp01 (stereo);
    SectionGraphModel model;
    model.baselineY = 0.5f;
    model.verticalLines = { 0.5f };
    model.horizontalLines = { 0.5f };
    const float pi = juce::MathConstants<float>::pi;
    for (int i = 0; i < 96; ++i)
    {
        const float x = (float) i / 95.0f;
        // Two full cycles cross the graph. Stereo shifts the reference by up to half a cycle,
        // which mirrors it at 1.
        const float theta = 4.0f * pi * x;
        model.curve.push_back ({ x, 0.5f + 0.45f * c * std::sin (theta) });
        model.referenceCurve.push_back ({ x, 0.5f + 0.45f * c * std::sin (theta + pi * o) });
    }
    return model;
}

SectionGraphModel makeDelayCurve (int noteValue, float feedback, float mix, bool pingPong)
{
    static constexpr float kBeats[6] = { 0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f };
    const float beats = kBeats[juce::jlimit (0, 5, noteValue)];
    const float q = juce::jlimit (0.0f, 0.95f, feedback);
    float level = clamp01 (mix);
    SectionGraphModel model;
    for (int k = 1; k <= 7; ++k)
        model.verticalLines.push_back (0.125f * (float) k);
    model.stems.push_back ({ 0.0f, 1.0f, false });
    // The width is eight beats. Echoes end at the right edge or once the level drops below 0.02:
    // mix 0.5 and feedback 0.5 on one-beat spacing give five.
    for (int i = 1; i <= 64 && level >= 0.02f; ++i)
    {
        const float x = 0.125f * beats * (float) i;
        if (x > 1.0f)
            break;
        if (pingPong)
            model.stems.push_back ({ x, clamp01 (2.0f * 0.70710677f * level), i % 2 == 0 });
        else
        {
            model.stems.push_back ({ x, level, false });
            // Without ping-pong, each echo gets a second, flagged stem at three quarters of its
            // time; with it, single stems alternate the flag.
            model.stems.push_back ({ 0.75f * x, level, true });
        }
        level *= q;
    }
    return model;
}

SectionGraphModel makeReverbCurve (int mode, float size, float damping, float preDelayMs)
{
    const auto shape = reverbModeShape (juce::jlimit (0, 3, mode));
    const double z = clamp01 (size), u = clamp01 (damping);
    const double p = juce::jlimit (0.0, 200.0, (double) preDelayMs) * 0.001;
    const double decay = juce::jlimit (0.05, 20.0, 0.35 + 5.65 * z * z);
    const double low = std::max (0.05, decay * shape.decayScale);
    // The factor never exceeds 1, so the high band decays no slower than the low one. The floors
    // keep both divisors above zero.
    const double high = std::max (0.02, low * juce::jlimit (0.05, 1.0, shape.hfDecayScale * juce::jlimit (0.05, 1.0, 1.0 - 0.75 * u)));
    SectionGraphModel model;
    for (int k = 1; k <= 6; ++k)
        model.verticalLines.push_back ((float) k / 7.2f);
    model.horizontalLines = { 1.0f / 3.0f, 2.0f / 3.0f };
    for (int i = 0; i <= 48; ++i)
    {
        // Sampling starts at the pre-delay and ends at 7.2 seconds, so the curve begins to the
        // right of the edge by that delay.
        const double t = p + i * (7.2 - p) / 48.0;
        const float x = (float) (t / 7.2);
        model.curve.push_back ({ x, (float) juce::jlimit (0.0, 1.0, 1.0 - (t - p) / low) });
        model.referenceCurve.push_back ({ x, (float) juce::jlimit (0.0, 1.0, 1.0 - (t - p) / high) });
    }
    return model;
}
