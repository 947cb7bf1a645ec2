/*
 * Turns synth settings into normalised graph models and turns dragged positions back into
 * settings. envelopeDrag inverts the layout of envelopeCurve, and filterResonanceForLevel searches
 * for the resonance behind a handle height that filterResponseCurve gets from filterMagnitude, so
 * a change on one side of such a pair needs its counterpart on the other. The LFO curve is sampled
 * from an Lfo object over one cycle.
 */
#include "ui/sounddesign/graphs/SynthGraphs.h"

#include "engine/modulation/Lfo.h"
#include "params/ParamIds.h"

#include <cmath>
#include <complex>

namespace
{
float clamp01 (float v) { return juce::jlimit (0.0f, 1.0f, v); }

float levelToY (double magnitude)
{
    // The floor keeps the logarithm finite for a magnitude of 0. The view spans -36 to 24 dB, so 0
    // dB lies at 0.6.
    const double db = 20.0 * std::log10 (std::max (magnitude, 1.0e-6));
    return clamp01 ((float) ((db + 36.0) / 60.0));
}

double levelDb (int type, double w, double resonance)
{
    return 20.0 * std::log10 (std::max (filterMagnitude (type, w, resonance), 1.0e-6));
}
} // namespace

SectionGraphModel envelopeCurve (float a, float d, float s, float r)
{
    a = clamp01 (a), d = clamp01 (d), s = clamp01 (s), r = clamp01 (r);
    // Each timed segment keeps a tenth of its width at 0, so the handles never coincide: xa runs
    // from 0.026 to 0.26. With everything at 1 the widths 0.26, 0.26, 0.18 and 0.3 add up to the
    // full width.
    const float xa = (0.9f * a + 0.1f) * 0.26f;
    const float xd = xa + (0.9f * d + 0.1f) * 0.26f;
    const float xs = xd + 0.18f;
    const float xr = xs + (0.9f * r + 0.1f) * 0.3f;
    SectionGraphModel model;
    model.curve = { { 0.0f, 0.0f }, { xa, 1.0f }, { xd, s }, { xs, s }, { xr, 0.0f } };
    model.handles = { { xa, 1.0f }, { xd, s }, { xr, 0.0f } };
    return model;
}

// Solves the positions of envelopeCurve for the dragged handle and fills only the values it
// controls. Decay and release are measured from where the earlier segments end, hence the current
// attack and decay as inputs.
EnvelopeDragValues envelopeDrag (int handle, float px, float py, float attack, float decay)
{
    const float a = clamp01 (attack), d = clamp01 (decay), x = clamp01 (px);
    const float xa = (0.9f * a + 0.1f) * 0.26f;
    EnvelopeDragValues values;
    if (handle == 0)
        values.attack = clamp01 ((x / 0.26f - 0.1f) / 0.9f);
    else if (handle == 1)
    {
        values.decay = clamp01 (((x - xa) / 0.26f - 0.1f) / 0.9f);
        values.sustain = clamp01 (py);
    }
    else if (handle == 2)
        values.release = clamp01 (((x - ((0.9f * d + 0.1f) * 0.26f + xa + 0.18f)) / 0.3f - 0.1f) / 0.9f);
    return values;
}

double filterMagnitude (int type, double w, double resonance)
{
    const double r = juce::jlimit (0.0, 0.98, resonance);
    // The lower limit keeps d above 0 at w = 1, where one vanishes and d is just 2k.
    const double k = std::max (0.98 - r, 0.02);
    const double one = 1.0 - w * w;
    const double d = std::sqrt (one * one + (2.0 * k * w) * (2.0 * k * w));
    if (type < 0)
        return 1.0 / d;
    switch (type)
    {
        case 0: return 1.0 / d;
        case 1: return 1.0 / (d * d);
        case 2: return w / d;
        case 3: return w * w / d;
        case 4: return std::abs (one) / d;
        case 5:
        {
            const double damping = 2.0 * w * std::max (0.5 - 0.45 * r, 0.015);
            return 1.0 / std::sqrt (one * one + damping * damping);
        }
        default:
        {
            // This is (1 + jw)^4 + 4.2r written out in real and imaginary parts. At w = 1 it
            // shrinks to -4 + 4.2r, which gets close to 0 near r = 0.952, hence the floor below.
            const std::complex<double> z (1.0 - 6.0 * w * w + w * w * w * w + 4.2 * r, 4.0 * w - 4.0 * w * w * w);
            return 1.0 / std::max (std::abs (z), 1.0e-6);
        }
    }
}

SectionGraphModel filterResponseCurve (int type, float cutoffHz, float resonance, bool active)
{
    const double fc = juce::jlimit (20.0, 21600.0, (double) cutoffHz);
    SectionGraphModel model;
    model.active = active;
    // The same logarithmic scale as the curve, 20 to 20000 Hz: about 632 Hz lies at 0.5, and a
    // cutoff above 20000 stays at the right edge.
    model.markerX = clamp01 ((float) (std::log (fc / 20.0) / std::log (1000.0)));
    model.curve.reserve (96);
    for (int i = 0; i < 96; ++i)
    {
        const double x = i / 95.0;
        const double f = 20.0 * std::pow (1000.0, x);
        model.curve.push_back ({ (float) x, levelToY (filterMagnitude (type, f / fc, resonance)) });
    }
    model.handles = { { model.markerX, levelToY (filterMagnitude (type, 1.0, resonance)) } };
    return model;
}

// The level at the cutoff grows with the resonance; it is sampled in 256 steps and the step that
// first reaches the wanted level is interpolated.
float filterResonanceForLevel (int type, float py, float maxResonance)
{
    // This type has magnitude 0 at the cutoff whatever the resonance, so no level can be solved
    // for and -1 reports that.
    if (type == 4)
        return -1.0f;
    const double big = maxResonance;
    if (big <= 0.0)
        return 0.0f;
    if (py >= 0.999f)
        return maxResonance;
    const double u = clamp01 (py) * 60.0 - 36.0;
    double previousLevel = levelDb (type, 1.0, 0.0);
    if (u <= previousLevel)
        return 0.0f;
    double previousR = 0.0;
    for (int i = 1; i <= 256; ++i)
    {
        const double ri = i * big / 256.0;
        // Capped at 24 dB, the top of the graph, as a handle cannot be dragged to a higher level.
        const double level = std::min (levelDb (type, 1.0, ri), 24.0);
        if (u <= level)
        {
            // For type 0 a height of 0.6 means 0 dB, which is reached at a resonance of about
            // 0.48. The check avoids dividing by a difference close to 0.
            const double g = level - previousLevel > 1.0e-9 ? (u - previousLevel) / (level - previousLevel) : 1.0;
            return (float) juce::jlimit (0.0, big, previousR + (ri - previousR) * g);
        }
        previousLevel = level;
        previousR = ri;
    }
    return maxResonance;
}

SectionGraphModel lfoShapeCurve (int shape, float skew)
{
    const int c = shape < 0 ? 0 : std::min (shape, lfoShapeChoices.size() - 1);
    const float k = juce::jlimit (0.02f, 0.98f, skew);
    SectionGraphModel model;
    model.baselineY = 0.5f;
    model.verticalLines = { 0.25f, 0.5f, 0.75f };
    model.horizontalLines = { 0.5f };
    Lfo lfo;
    lfo.shape = c;
    lfo.skew = k;
    lfo.phase = 0.0;
    lfo.heldValue = 0.0f;
    // The Step shape is drawn from this fixed pattern, as the function receives no step values.
    const float steps[8] = { 1.0f, 0.5f, 0.0f, -0.5f, -1.0f, -0.5f, 0.0f, 0.5f };
    std::copy (std::begin (steps), std::end (steps), lfo.steps);
    const auto y = [] (float v) { return 0.5f + 0.45f * juce::jlimit (-1.0f, 1.0f, v); };
    float samples[129] {};
    for (int i = 1; i <= 128; ++i)
    {
        // The phase advances before each sample, so sample 128 is the one at phase 0 after the
        // wrap; it serves as both ends of the curve and closes the cycle.
        lfo.phase += 1.0 / 128.0;
        if (lfo.phase >= 1.0)
            lfo.phase -= 1.0;
        // Sample and hold is drawn as a flat line at a fixed level.
        samples[i] = c == Lfo::SampleAndHold ? 0.45f : lfo.shapeValue();
    }
    model.curve.push_back ({ 0.0f, y (samples[128]) });
    for (int i = 1; i <= 127; ++i)
        model.curve.push_back ({ (float) i / 128.0f, y (samples[i]) });
    model.curve.push_back ({ 1.0f, y (samples[128]) });
    model.label = lfoShapeChoices[c];
    // The skew is named only for the other shapes and when it is off centre: 0.3 adds "skew 30%",
    // 0.5 adds nothing.
    if (c != Lfo::SampleAndHold && c != Lfo::Step && std::abs (k - 0.5f) > 0.005f)
        model.label << "  skew " << juce::roundToInt (k * 100.0f) << "%";
    return model;
}
