/*
 * Turns each stereo sample into one level in dB, smooths it with separate attack and release rates
 * and derives a single gain for both channels. setParams clamps the parameters and refreshes the
 * makeup and coefficients that processSample reads beside the detector state of the previous
 * sample. The high-passed signal steers only the gain; the output is the unfiltered input, scaled.
 * prepare supplies the rate that the coefficients and the start window are computed from.
 */
#include "fx/dynamics/CompressorFxUnit.h"

#include "fx/unit/FxUnitHelpers.h"

#include "engine/core/SafeClamp.h"

#include <algorithm>
#include <cmath>

CompressorFxUnit::CompressorFxUnit() noexcept
{
    rampUpdateInterval = 32;
    for (float* v : { &threshold, &ratio, &makeup, &attackCoef, &releaseCoef, &sideChainCoef })
        rampGlide.add (*v);
}

void CompressorFxUnit::prepare (double rate, int)
{
    // Stored first, because reset and updateCoefficients both read it.
    preparedRate = rate;
    reset();
    updateCoefficients();
}

float CompressorFxUnit::getMeterValue() const noexcept
{
    const float v = meterValue.load (std::memory_order_relaxed);
    return v > -60.0f ? v : -1e9f;
}

void CompressorFxUnit::reset() noexcept
{
    detectorLevel = -80.0f;
    const double startMs = std::max (20.0, limiter ? 0.1 : static_cast<double> (attack));
    startSamples = static_cast<int32_t> (std::ceil (startMs * 0.001 * preparedRate));
    sideChainIdle = false;
    meterValue.store (-1e9f, std::memory_order_relaxed);
    filterOutLeft = filterInLeft = filterOutRight = filterInRight = 0.0f;
}

void CompressorFxUnit::setParams (const float* values, double, double) noexcept
{
    threshold = clampOrLow (values[0], -60.0f, 0.0f);
    ratio = clampOrLow (values[2], 1.0f, 20.0f);
    // The makeup gain and the coefficients only when what they depend on moved: while a ramp
    // runs this update comes every sample.
    const float makeupDb = clampOrLow (values[5], -12.0f, 24.0f);
    if (! (makeupDb == makeupDbApplied))
    {
        makeupDbApplied = makeupDb;
        makeup = std::pow (10.0f, makeupDb * 0.05f);
    }
    const float newSideChain = clampOrLow (values[1], 20.0f, 500.0f);
    // Tested on the raw value: the clamped ratio ends at 20 and could not reach 20.5.
    const bool newLimiter = values[2] >= 20.5f;
    const float newAttack = clampOrLow (values[3], 0.1f, 200.0f);
    const float newRelease = clampOrLow (values[4], 5.0f, 1000.0f);
    if (newSideChain != sideChainFrequency || newLimiter != limiter || newAttack != attack || newRelease != release)
    {
        sideChainFrequency = newSideChain;
        limiter = newLimiter;
        attack = newAttack;
        release = newRelease;
        updateCoefficients();
    }
}

void CompressorFxUnit::updateCoefficients()
{
    constexpr double twoPi = 6.283185307179586;
    const double ta = limiter ? 0.1 : static_cast<double> (attack);
    // The share of the remaining distance covered per sample: 10 ms at 48 kHz is 480 samples, so 1
    // - exp(-1/480), about 0.0021.
    attackCoef = static_cast<float> (1.0 - std::exp (-1.0 / (ta * preparedRate * 0.001)));
    releaseCoef = static_cast<float> (1.0 - std::exp (-1.0 / (static_cast<double> (release) * preparedRate * 0.001)));
    const double rc = 1.0 / (twoPi * sideChainFrequency);
    // First-order high-pass factor, closer to 1 for lower corners: 100 Hz at 48 kHz gives about
    // 0.987.
    sideChainCoef = static_cast<float> (rc / (rc + 1.0 / preparedRate));
}

FxStereoSample CompressorFxUnit::processSample (float l, float r) noexcept
{
    float sl = l, sr = r;
    if (sideChainFrequency > 20.5f)
    {
        sl = (l + filterOutLeft - filterInLeft) * sideChainCoef;
        filterInLeft = l;
        filterOutLeft = sl;
        sr = (r + filterOutRight - filterInRight) * sideChainCoef;
        filterInRight = r;
        filterOutRight = sr;
    }
    const float p = std::max (std::fabs (sl), std::fabs (sr));
    // The floor of 0.0001 is -80 dB, the level reset starts from, and keeps zero out of the
    // logarithm.
    const float level = 20.0f * std::log10 (std::max (p, 0.0001f));
    const float d = detectorLevel;
    float coef = level > d ? attackCoef : releaseCoef;
    if (startSamples > 0)
    {
        // The window runs down in silence too, so a first peak after it has passed meets the
        // normal attack.
        --startSamples;
        if (level > d)
            coef = 1.0f;
    }
    const float next = d + (level - d) * coef;
    // Idle needs an input at the floor and a detector that has stopped moving. Exact equality
    // works because the release steps finally round away, possibly just above -80 dB.
    sideChainIdle = next == d && p <= 0.0001f;
    detectorLevel = next;
    meterValue.store (next, std::memory_order_relaxed);

    const float over = next > threshold ? next - threshold : 0.0f;
    // With threshold -12, ratio 4 and a level of 0 dB, over is 12 and the reduction 12 - 3 = 9 dB,
    // a gain of about 0.355; the limiter takes off all 12.
    const float reduction = limiter ? over : over - over / ratio;
    const float g = -reduction > -100.0f ? std::pow (10.0f, -reduction * 0.05f) : 0.0f;
    return { l * g * makeup, r * g * makeup };
}

void CompressorFxUnit::updateParams (const FxParamView& view, double tempo, double sampleRate) noexcept
{
    setParams (RealParamValues<kParamCount> (view).values, tempo, sampleRate);
}

void CompressorFxUnit::processBlock (float* left, float* right, int n) noexcept
{
    processEachSample (*this, left, right, n);
}

void CompressorFxUnit::processGliding (float* left, float* right, int n) noexcept
{
    processEachSampleGliding (*this, left, right, n);
}
