/*
 * Follows the mean absolute level of both channels and lets it sweep the centre of a band-pass
 * shared by left and right. In processSample the envelope sets the centre, the coefficients are
 * retuned when it has moved far enough, and the filtered signal is crossfaded with the input.
 * setParams refreshes the envelope coefficients when their times change, while prepare recomputes
 * everything that depends on the rate.
 */
#include "fx/filters/AutoWahFxUnit.h"

#include "fx/unit/FxUnitHelpers.h"

#include "engine/core/SafeClamp.h"

#include <algorithm>
#include <cmath>

AutoWahFxUnit::AutoWahFxUnit() noexcept
{
    rampUpdateInterval = 32;
    for (float* v : { &sensitivity, &minimumFrequency, &range, &damping, &mix, &attackCoef, &releaseCoef })
        rampGlide.add (*v);
}

void AutoWahFxUnit::prepare (double rate, int)
{
    preparedRate = rate;
    reset();
    updateEnvelopeCoefficients();
    // Retuned here because the coefficients depend on the rate, and processSample would keep the
    // old ones while the centre stays within 1 Hz of tunedFrequency.
    tuneAt (tunedFrequency);
}

void AutoWahFxUnit::reset() noexcept
{
    envelope = 0.0f;
    meterValue.store (-1e9f, std::memory_order_relaxed);
    stateLeft = SvfState();
    stateRight = SvfState();
}

void AutoWahFxUnit::updateEnvelopeCoefficients()
{
    attackCoef = static_cast<float> (1.0 - std::exp (-1.0 / (attack * preparedRate * 0.001)));
    releaseCoef = static_cast<float> (1.0 - std::exp (-1.0 / (release * preparedRate * 0.001)));
}

void AutoWahFxUnit::tuneAt (float frequency) noexcept
{
    // The cap matters when prepare lowers the rate: tunedFrequency may lie above the new limit,
    // which is 3600 Hz at 8 kHz.
    coefs.tune (std::min (frequency, highestCentre()), preparedRate, damping);
}

void AutoWahFxUnit::setParams (const float* values, double, double) noexcept
{
    sensitivity = clampOrLow (values[0], 0.0f, 1.0f);
    minimumFrequency = clampOrLow (values[2], 80.0f, 2000.0f);
    range = clampOrLow (values[3], 0.0f, 8000.0f);
    resonance = clampOrLow (values[4], 0.0f, 1.0f);
    mix = clampOrLow (values[1], 0.0f, 1.0f);
    // Runs from 1 at no resonance down to 0.05 at full, so it never reaches zero.
    damping = 1.0f - 0.95f * resonance;
    const float a = clampOrLow (values[5], 0.5f, 200.0f);
    const float r = clampOrLow (values[6], 5.0f, 1000.0f);
    // Compared with the times last applied, so small changes add up until they pass 0.001 ms.
    if (std::fabs (a - attack) > 0.001f || std::fabs (r - release) > 0.001f)
    {
        attack = a;
        release = r;
        updateEnvelopeCoefficients();
    }
}

FxStereoSample AutoWahFxUnit::processSample (float left, float right) noexcept
{
    // With practically no wet signal the input passes unchanged, and the envelope and filter
    // states stand still.
    if (mix < 0.0001f)
    {
        meterValue.store (-1e9f, std::memory_order_relaxed);
        return { left, right };
    }
    const float d = (std::fabs (left) + std::fabs (right)) * 0.5f;
    envelope += (d - envelope) * (d > envelope ? attackCoef : releaseCoef);
    // At sensitivity 0.5 the factor is 2.5: an envelope of 0.2 gives a sweep of 0.5, and with
    // minimum 200 and range 2000 a centre of 1200 Hz.
    const float sweep = clampOrLow ((4.0f * sensitivity + 0.5f) * envelope, 0.0f, 1.0f);
    const float centre = std::min (minimumFrequency + range * sweep, highestCentre());
    meterValue.store (envelope >= 0.001f ? centre : -1e9f, std::memory_order_relaxed);
    // Saves a retune for moves of up to 1 Hz; measured from the last tuned centre, a slow drift
    // still gets through.
    if (std::fabs (centre - tunedFrequency) > 1.0f)
    {
        tunedFrequency = centre;
        tuneAt (centre);
    }
    float low;
    const float bandL = stateLeft.process (coefs, left, low);
    const float bandR = stateRight.process (coefs, right, low);
    return { left + (bandL - left) * mix, right + (bandR - right) * mix };
}

// setParams reads seven values, so the direct path requires a view with at least that many.
void AutoWahFxUnit::updateParams (const FxParamView& view, double tempo, double sampleRate) noexcept
{
    // Along a ramp the base hands over the converted values: read them in place rather than
    // copying each through the view.
    if (view.reals != nullptr && view.specCount >= kParamCount)
        setParams (view.reals, tempo, sampleRate);
    else
        setParams (RealParamValues<kParamCount> (view).values, tempo, sampleRate);
}

void AutoWahFxUnit::processBlock (float* left, float* right, int n) noexcept
{
    processEachSample (*this, left, right, n);
}

// Flattened so that the glide's step and the per-sample work compile into one tight loop; the
// steady path keeps its own form.
[[gnu::flatten]] void AutoWahFxUnit::processGliding (float* left, float* right, int n) noexcept
{
    processEachSampleGliding (*this, left, right, n);
}
