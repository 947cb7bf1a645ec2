/*
 * Runs a stereo state-variable filter whose cutoff follows a triangle LFO. Parameter updates clamp
 * the real values and redesign the coefficients when the damping changes; each sample then works
 * out the swept cutoff, redesigns when that has moved far enough, filters both channels with the
 * shared coefficients and blends the result with the dry input. The audio code works from
 * preparedRate, so prepare has to run before a new sample rate takes effect.
 */
#include "fx/filters/FilterFxUnit.h"

#include "fx/unit/FxUnitHelpers.h"

#include "engine/core/SafeClamp.h"

#include <algorithm>
#include <cmath>

FilterFxUnit::FilterFxUnit() noexcept
{
    rampUpdateInterval = 64;
    // The glide moves what the per-sample code reads directly. Resonance stays out because it
    // reaches the sound only through damping and a1 to a3.
    for (float* v : { &cutoff, &lfoRate, &depth, &mix, &damping, &coefs.a1, &coefs.a2, &coefs.a3 })
        rampGlide.add (*v);
}

void FilterFxUnit::prepare (double rate, int)
{
    preparedRate = std::max (rate, 1.0);
    peakDecay = static_cast<float> (std::exp (-1.0 / (preparedRate * 0.1)));
    reset();
    // A new rate alone would not trigger the redesign in processSample, which looks only at the
    // frequency.
    coefs.tune (tunedFrequency, preparedRate, damping);
}

void FilterFxUnit::clearMeter() noexcept
{
    peak = 0.0f;
    meterValue.store (-1e9f, std::memory_order_relaxed);
}

void FilterFxUnit::reset() noexcept
{
    states[0] = SvfState();
    states[1] = SvfState();
    lfoPhase = 0.0f;
    clearMeter();
}

void FilterFxUnit::setParams (const float* values, double, double) noexcept
{
    type = choiceIndex (values[0], LowPass, BandPass);
    cutoff = clampOrLow (values[2], 20.0f, 20000.0f);
    resonance = clampOrLow (values[3], 0.0f, 1.0f);
    lfoRate = clampOrLow (values[4], 0.0f, 20.0f);
    depth = clampOrLow (values[5], 0.0f, 1.0f);
    mix = clampOrLow (values[1], 0.0f, 1.0f);
    // Resonance 0 gives damping 1, 0.2 gives 0.81 and 1 gives 0.05, so the damping never reaches
    // zero.
    const float d = 1.0f - 0.95f * resonance;
    if (d != damping)
    {
        damping = d;
        coefs.tune (tunedFrequency, preparedRate, damping);
    }
}

float FilterFxUnit::processChannel (int channel, float x) noexcept
{
    float low;
    const float band = states[channel].process (coefs, x, low);
    switch (type)
    {
        case LowPass: return low;
        case HighPass: return x - damping * band - low;
        default: return band;
    }
}

FxStereoSample FilterFxUnit::processSample (float left, float right) noexcept
{
    // Fully dry: the LFO phase and the filter states stand still until the mix rises again.
    if (mix < 0.0001f)
    {
        meterValue.store (-1e9f, std::memory_order_relaxed);
        return { left, right };
    }
    float octaves = 0.0f;
    if (lfoRate > 0.0001f && depth > 0.0001f)
    {
        lfoPhase += static_cast<float> (lfoRate / preparedRate);
        if (lfoPhase >= 1.0f)
            lfoPhase -= 1.0f;
        // Phase 0 gives -1 and phase 0.5 gives +1. With depth 1 and a cutoff of 1000 Hz the sweep
        // runs from 250 to 4000 Hz.
        octaves = (std::fabs (2.0f * (lfoPhase - std::floor (lfoPhase + 0.5f))) * 2.0f - 1.0f) * depth * 2.0f;
    }
    // At least 20 Hz, and at most 0.45 of the rate, which wins at rates below 44.4 Hz so that
    // the design stays stable there too.
    const float f = std::min (static_cast<float> (0.45 * preparedRate), std::max (cutoff * std::exp2 (octaves), 20.0f));

    const bool audible = followMeterPeak (peak, std::max (std::fabs (left), std::fabs (right)), peakDecay);
    meterValue.store (audible ? f : -1e9f, std::memory_order_relaxed);

    // The tangent is computed again only after a move of more than 1 %: tuned to 1000 Hz, 1005 Hz
    // keeps the design and 1011 Hz replaces it.
    if (std::fabs (f - tunedFrequency) > 0.01f * tunedFrequency)
    {
        tunedFrequency = f;
        coefs.tune (f, preparedRate, damping);
    }
    const float yL = processChannel (0, left);
    const float yR = processChannel (1, right);
    return { left + (yL - left) * mix, right + (yR - right) * mix };
}

void FilterFxUnit::updateParams (const FxParamView& view, double tempo, double sampleRate) noexcept
{
    setParams (RealParamValues<kParamCount> (view).values, tempo, sampleRate);
}

void FilterFxUnit::processBlock (float* left, float* right, int n) noexcept
{
    processEachSample (*this, left, right, n);
}

// Flattened so that the glide's step and the per-sample work compile into one tight loop; the
// steady path keeps its own form.
[[gnu::flatten]] void FilterFxUnit::processGliding (float* left, float* right, int n) noexcept
{
    processEachSampleGliding (*this, left, right, n);
}
