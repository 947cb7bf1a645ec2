/*
 * Distorts a stereo signal with a saturation curve, a bit crusher or an exciter, chosen by the
 * type, and follows the input's peak for a meter. Saturation runs focus, drive, curve, tone, DC
 * removal and mix, then a closing tanh that the helpers leave to their caller. The block versions
 * split these steps into loops over stretches, so that the tanh can work on whole arrays. They
 * share the filter memories with the per-sample versions, so either can take over from the other.
 */
#include "fx/distortion/DistortionFxUnit.h"

#include "engine/core/Pi.h"

#include "fx/unit/FxUnitHelpers.h"

#include "engine/core/KernelSelection.h"
#include "engine/core/SafeClamp.h"
#include "engine/core/TanhSpan.h"
#include "fx/distortion/OversamplerLanes.h"
#include "fx/distortion/ShaperLanes.h"
#include "fx/distortion/ShaperLanesAvx.h"

#include <algorithm>
#include <cmath>

namespace
{
// Coefficient c for s += (x - s) * c, a low-pass at the given frequency: 2000 Hz at a rate of
// 48000 gives about 0.23.
float onePoleToward (double frequency, double sampleRate)
{
    return static_cast<float> (1.0 - std::exp (-kTwoPi * frequency / sampleRate));
}

float clamp01 (float v)
{
    return clampOrLow (v, 0.0f, 1.0f);
}
} // namespace

DistortionFxUnit::DistortionFxUnit() noexcept
{
    // While a parameter ramps the design is updated every 32 samples and these glide in between.
    rampUpdateInterval = 32;
    for (float* v : { &focusAmount, &shaper.drive, &shaper.tone, &shaper.mix, &shaper.asymmetry, &levels, &holdRate,
                      &crushMix, &exciterCoef, &exciterDrive, &exciterMix })
        rampGlide.add (*v);
}

void DistortionFxUnit::clearOversamplers() noexcept
{
    wetLeft.clearPriming();
    wetRight.clearPriming();
    dryLeft.clearPriming();
    dryRight.clearPriming();
    oversamplingActive = false;
}

// Empties the signal memories and the meter but keeps settings and coefficients, so prepare and
// reset can share it.
void DistortionFxUnit::clearStates() noexcept
{
    // The focus memories too: a non-finite sample left in them would keep the unit's output
    // non-finite through every reset the chain asks for.
    focusLeft = focusRight = 0.0f;
    shaper.toneLeft = shaper.toneRight = 0.0f;
    shaper.dcLeft = shaper.dcRight = 0.0;
    heldLeft = heldRight = 0.0f;
    holdPhase = 0.0f;
    crushEnvelope = 0.0f;
    exciterLeft = exciterRight = 0.0f;
    meterEnvelope = 0.0f;
    clearOversamplers();
    meterValue.store (-1e9f, std::memory_order_relaxed);
}

void DistortionFxUnit::prepare (double sampleRate, int)
{
    shaper.sampleRate = sampleRate;
    exciterSampleRate = sampleRate;
    clearStates();
    shaper.toneCoef = onePoleToward (2000.0, sampleRate);
    shaper.dcCoef = 1.0 - std::exp (-kTwoPi * 7.0 / sampleRate);
    exciterCoef = onePoleToward (exciterFrequency, sampleRate);
    // Applied once per sample, this factor falls to 1/e in 0.1 s, 4800 samples at 48000 Hz.
    meterDecay = static_cast<float> (std::exp (-1.0 / (std::max (sampleRate, 1.0) * 0.1)));
}

// Factors round down to 1, 2 or 4, so 3 gives 2. Only a change between the base rate and
// oversampling drops the priming; from 2 to 4 it is kept, and oversamplersInStep checks the 4x
// flag separately.
void DistortionFxUnit::setOversampling (int factor) noexcept
{
    const int32_t f = factor >= 4 ? 4 : (factor >= 2 ? 2 : 1);
    if (f != oversampling && (f == 1) != (oversampling == 1))
        clearOversamplers();
    oversampling = f;
}

void DistortionFxUnit::clearMeter() noexcept
{
    meterEnvelope = 0.0f;
    meterValue.store (-1e9f, std::memory_order_relaxed);
}

void DistortionFxUnit::reset() noexcept
{
    clearStates();
}

void DistortionFxUnit::setParams (const float* values, double, double sampleRate) noexcept
{
    type = choiceIndex (values[1], Tape, Exciter);

    focus = clamp01 (values[0]);
    // The centre means no focus. 0.25 gives half strength towards the 200 Hz low-pass, 0.75 half
    // strength towards the 2000 Hz high-pass.
    focusAmount = std::fabs (focus - 0.5f) * 2.0f;
    const double frequency = focus < 0.5f ? 200.0 : 2000.0;
    focusHighPass = focus >= 0.5f;
    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    // The pole only when its frequency or the rate moved: while a ramp runs this update comes
    // every sample.
    if (frequency != focusPoleFrequency || rate != focusPoleRate)
    {
        focusPoleFrequency = frequency;
        focusPoleRate = rate;
        focusPole = static_cast<float> (std::exp (-kTwoPi * frequency / rate));
    }

    const float drive = values[2], tone = values[3], mix = values[4];
    if (type == Bitcrusher)
    {
        // The oversamplers do not run for this type, so their old history must not be taken up
        // when a curve is chosen again.
        clearOversamplers();
        // Drive 0 keeps 16 bits and drive 1 leaves 1. Drive 0.6 gives 7 bits and so 64 levels on
        // each side of zero.
        const float bits = std::clamp (16.0f - 15.0f * clamp01 (drive), 1.0f, 16.0f);
        levels = std::pow (2.0f, bits - 1.0f);
        // The share of a hold period that passes per sample: tone 1 takes a new value every
        // sample, tone 0 one in 50.
        holdRate = std::clamp (1.0f - 0.98f * clamp01 (1.0f - tone), 0.02f, 1.0f);
        crushMix = clamp01 (mix);
    }
    else if (type == Exciter)
    {
        clearOversamplers();
        const float f = clampOrLow (500.0f + 15500.0f * tone, 500.0f, 16000.0f);
        if (std::fabs (f - exciterFrequency) > 0.01f)
        {
            exciterFrequency = f;
            exciterCoef = onePoleToward (f, exciterSampleRate);
        }
        exciterDrive = clamp01 (drive);
        exciterMix = clamp01 (mix);
    }
    else
    {
        // The remaining types double as the shaper's curve number.
        shaper.curve = type;
        shaper.drive = clamp01 (drive);
        shaper.tone = clamp01 (tone);
        shaper.mix = clamp01 (mix);
        shaper.asymmetry = clampOrLow (values[5], -1.0f, 1.0f);
        // The tone coefficient depends on the rate alone: prepare computes it.
    }
}

bool DistortionFxUnit::followInputPeak (float& envelope, float left, float right, float decay) noexcept
{
    // One envelope serves both channels, led by the louder. It is passed in so that
    // saturateLanesAt can keep it in a local.
    return followMeterPeak (envelope, std::max (std::fabs (left), std::fabs (right)), decay);
}

void DistortionFxUnit::publishMeter (bool audible) noexcept
{
    meterValue.store (audible ? meterEnvelope : -1e9f, std::memory_order_relaxed);
}

void DistortionFxUnit::followMeter (float left, float right) noexcept
{
    publishMeter (followInputPeak (meterEnvelope, left, right, meterDecay));
}

FxStereoSample DistortionFxUnit::processSample (float left, float right) noexcept
{
    followMeter (left, right);
    switch (type)
    {
        case Bitcrusher: return crush (left, right);
        case Exciter: return excite (left, right);
        default:
        {
            const FxStereoSample u = saturateToClip (left, right);
            // toClip multiplied by kClipScale, so dividing here leaves quiet signals at about
            // their level and holds the output within 1 / kClipScale either way.
            return { std::tanh (u.l) / kClipScale, std::tanh (u.r) / kClipScale };
        }
    }
}

// Blends each channel towards its low-pass, or towards what the low-pass leaves out when focus is
// at or above the centre. At an amount near zero it returns without touching the memories.
void DistortionFxUnit::applyFocus (float& left, float& right) noexcept
{
    if (focusAmount <= 0.0001f)
        return;
    const auto focused = [this] (float x, float& s) {
        s = (1.0f - focusPole) * x + focusPole * s;
        const float t = focusHighPass ? x - s : s;
        return x + (t - x) * focusAmount;
    };
    left = focused (left, focusLeft);
    right = focused (right, focusRight);
}

// Tone and DC removal act on the wet signal alone, before the dry is mixed in. The result is the
// argument of the closing tanh, not an output sample.
float DistortionFxUnit::toClip (float wet, float dry, float& toneState, double& dc) noexcept
{
    wet = shaper.applyTone (wet, toneState);
    dc = dc + (wet - dc) * shaper.dcCoef;
    wet = static_cast<float> (wet - dc);
    return kClipScale * (dry + (wet - dry) * shaper.mix);
}

FxStereoSample DistortionFxUnit::saturateToClip (float left, float right) noexcept
{
    applyFocus (left, right);

    // A gain of 1 to 12, partly made up after the curve by its inverse square root: drive 1 gives
    // 12 and about 0.289.
    const float g = 1.0f + 11.0f * shaper.drive;
    const float m = 1.0f / std::sqrt (g);
    const float mix = shaper.mix;
    float wetL, wetR, dryL = left, dryR = right;
    // Once active, the path stays active when the mix falls to 0, so a mix gliding through 0 does
    // not switch paths.
    if (oversampling > 1 && mix > 0.0f)
        oversamplingActive = true;
    if (oversampling > 1 && oversamplingActive)
    {
        const auto shaped = [this, g] (float u) { return shaper.shapeFast (u, g); };
        const auto unshaped = [] (float u) { return u; };
        wetL = m * wetLeft.process (left, oversampling, shaped);
        wetR = m * wetRight.process (right, oversampling, shaped);
        if (mix < 1.0f)
        {
            // The dry signal takes the same up- and down-sampling without a curve, so that both
            // sides of the mix have been through equal filtering and stay aligned.
            dryL = dryLeft.process (left, oversampling, unshaped);
            dryR = dryRight.process (right, oversampling, unshaped);
        }
        else
        {
            // At full mix the dry term cancels out and its pair stands still; without this it
            // would later resume with stale history.
            dryLeft.clearPriming();
            dryRight.clearPriming();
        }
    }
    else
    {
        clearOversamplers();
        wetL = m * shaper.shape (g * left);
        wetR = m * shaper.shape (g * right);
    }
    return { toClip (wetL, dryL, shaper.toneLeft, shaper.dcLeft), toClip (wetR, dryR, shaper.toneRight, shaper.dcRight) };
}

// Tells whether saturateLanes may take over. At full mix the answer is no, since the dry pair is
// idle and the lanes run all four together; at factor 4 the 4x flag must be set too.
bool DistortionFxUnit::oversamplersInStep() const noexcept
{
    // Primed oversamplers were run, so the oversampled path is active; below mix 1 the dry pair
    // runs beside the wet pair.
    if (oversampling == 1 || shaper.mix >= 1.0f)
        return false;
    for (const HalfbandOversampler* o : { &wetLeft, &wetRight, &dryLeft, &dryRight })
        if (! o->primed || (oversampling == 4 && ! o->primed4x))
            return false;
    return true;
}

// Turns the run-time factor and curve into template arguments, so the loops inside carry no branch
// on them. Meant for factors 2 and 4 only, which oversamplersInStep ensures by refusing 1.
void DistortionFxUnit::saturateLanes (float* left, float* right, int n) noexcept
{
    const bool fourTimes = oversampling == 4;
    switch (shaper.curve)
    {
        case DistortionShaper::Tape: fourTimes ? saturateLanesAt<4, DistortionShaper::Tape> (left, right, n)
                                               : saturateLanesAt<2, DistortionShaper::Tape> (left, right, n); break;
        case DistortionShaper::Tube: fourTimes ? saturateLanesAt<4, DistortionShaper::Tube> (left, right, n)
                                               : saturateLanesAt<2, DistortionShaper::Tube> (left, right, n); break;
        default: fourTimes ? saturateLanesAt<4, DistortionShaper::Fuzz> (left, right, n)
                           : saturateLanesAt<2, DistortionShaper::Fuzz> (left, right, n); break;
    }
}

template <int32_t factor, int32_t curve>
void DistortionFxUnit::saturateLanesAt (float* left, float* right, int n) noexcept
{
    // The four oversamplers, the tone stages and DC trackers in registers through the block; the
    // settings copied, so that the writes to left and right cannot be taken to change them. Over
    // stretches of samples: meter, focus and up-sampling, then the curve on every high-rate
    // sample, then down-sampling, tone, DC tracker and mix.
    HalfbandOversampler* const channels[4] = { &wetLeft, &wetRight, &dryLeft, &dryRight };
    OversamplerLanes lanes;
    // From here to the store calls the oversampler, tone and DC memories live in the lanes, so
    // nothing in between may use the members that hold them. applyFocus may run, as it changes the
    // focus memories only.
    lanes.load (channels);
    ShaperLanes clip;
    clip.load (shaper, kClipScale);
    const float decay = meterDecay;
    const float g = 1.0f + 11.0f * shaper.drive;
    const OversamplerLanes::Shaping shaping (shaper.asymmetry, g);
    const __m128 m = _mm_set1_ps (1.0f / std::sqrt (g));
    float envelope = meterEnvelope;
    // The focus's test for the block (the writes to the samples could be taken to change it).
    const bool focusing = ! (focusAmount <= 0.0001f);
    constexpr int kStretch = 64;
    __m128 high[kStretch * factor];   // wet left, wet right, dry left, dry right
    for (int done = 0; done < n; done += kStretch)
    {
        const int count = std::min (kStretch, n - done);
        float* const l = left + done;
        float* const r = right + done;
        for (int i = 0; i < count; ++i)
        {
            float x = l[i], y = r[i];
            followInputPeak (envelope, x, y, decay);
            if (focusing)
                applyFocus (x, y);
            lanes.upsample<factor> (_mm_setr_ps (x, y, x, y), high + i * factor);
        }
        // The plain loop takes vectors in pairs. The count is even since the factor is 2 or 4, so
        // no pair reaches past what was filled: 5 samples at factor 2 give 10 vectors.
        if (useAvxKernels)
            shapeWetLanesAvx (reinterpret_cast<float*> (high), count * factor, curve, shaping.gainValue, shaping.scaleValue,
                              shaping.side);
        else
            for (int j = 0; j < count * factor; j += 2)
                OversamplerLanes::shapeWetPair<curve> (high[j], high[j + 1], shaping);
        for (int i = 0; i < count; ++i)
        {
            const __m128 out = lanes.downsample<factor> (high + i * factor);
            // The make-up gain is meant for the low two lanes, the wet pair; the high half of the
            // unscaled vector supplies the dry pair.
            const __m128 y = clip.toClip (_mm_mul_ps (m, out), _mm_movehl_ps (out, out));
            l[i] = _mm_cvtss_f32 (y);
            r[i] = _mm_cvtss_f32 (_mm_shuffle_ps (y, y, 1));
        }
    }
    // Puts the advanced state back, so that the next call, per sample or in lanes, goes on from
    // here.
    lanes.store (channels, factor);
    clip.store (shaper);
    meterEnvelope = envelope;
    // Only the last sample's reading is published; the envelope it left tells it (a peak that
    // fell below the floor was set to 0).
    if (n > 0)
        publishMeter (envelope >= 0.001f);
}

void DistortionFxUnit::saturateBaseRateBlock (float* left, float* right, int n) noexcept
{
    // The curves' tanh over stretches of samples: their arguments first, then the rest.
    clearOversamplers();
    const float g = 1.0f + 11.0f * shaper.drive;
    const float m = 1.0f / std::sqrt (g);
    constexpr int kStretch = 256;
    float wetL[kStretch], wetR[kStretch];
    for (int done = 0; done < n; done += kStretch)
    {
        const int count = std::min (kStretch, n - done);
        float* const l = left + done;
        float* const r = right + done;
        // Focus is applied in place, so l and r hold the dry signal that the second loop mixes in.
        // Splitting the curve into argument, tanh and remainder lets one tanhSpan call per channel
        // serve the whole stretch.
        for (int i = 0; i < count; ++i)
        {
            followMeter (l[i], r[i]);
            applyFocus (l[i], r[i]);
            wetL[i] = shaper.curveArgument (g * l[i]);
            wetR[i] = shaper.curveArgument (g * r[i]);
        }
        tanhSpan (wetL, wetL, count);
        tanhSpan (wetR, wetR, count);
        for (int i = 0; i < count; ++i)
        {
            l[i] = toClip (m * shaper.curveOfTanh (wetL[i]), l[i], shaper.toneLeft, shaper.dcLeft);
            r[i] = toClip (m * shaper.curveOfTanh (wetR[i]), r[i], shaper.toneRight, shaper.dcRight);
        }
    }
}

void DistortionFxUnit::saturateBlock (float* left, float* right, int n) noexcept
{
    // Up to the output soft clip: at the base rate over spans, oversampled sample by sample (the
    // four oversamplers side by side once they run in step). Then the clip's tanh over the block.
    const bool oversampled = oversampling > 1 && (oversamplingActive || shaper.mix > 0.0f);
    if (! oversampled)
        saturateBaseRateBlock (left, right, n);
    for (int i = 0; oversampled && i < n; ++i)
    {
        // Single samples run until all four oversamplers are primed, then the lanes take the rest
        // of the block. At full mix that never happens and the loop covers the whole block.
        if (oversamplersInStep())
        {
            saturateLanes (left + i, right + i, n - i);
            break;
        }
        followMeter (left[i], right[i]);
        const FxStereoSample u = saturateToClip (left[i], right[i]);
        left[i] = u.l;
        right[i] = u.r;
    }
    softClipBlock (left, right, n);
}

// Finishes what toClip prepared and must run once per sample: a second pass would clip the signal
// again.
void DistortionFxUnit::softClipBlock (float* left, float* right, int n) noexcept
{
    tanhSpan (left, left, n);
    tanhSpan (right, right, n);
    for (int i = 0; i < n; ++i)
    {
        left[i] = left[i] / kClipScale;
        right[i] = right[i] / kClipScale;
    }
}

void DistortionFxUnit::saturateGlidingBaseRate (float* left, float* right, int n) noexcept
{
    // As saturateBaseRateBlock, with each sample's own gliding drive, tone and mix.
    clearOversamplers();
    constexpr int kStretch = 64;
    float wetL[kStretch], wetR[kStretch], makeUp[kStretch], tones[kStretch], mixes[kStretch];
    for (int done = 0; done < n; done += kStretch)
    {
        const int count = std::min (kStretch, n - done);
        float* const l = left + done;
        float* const r = right + done;
        for (int i = 0; i < count; ++i)
        {
            if (rampGlide.isRunning())
                rampGlide.step();
            followMeter (l[i], r[i]);
            applyFocus (l[i], r[i]);
            const float g = 1.0f + 11.0f * shaper.drive;
            // The second loop runs after the glide has moved on by up to 64 samples, so what it
            // needs is noted per sample here.
            makeUp[i] = 1.0f / std::sqrt (g);
            tones[i] = shaper.tone;
            mixes[i] = shaper.mix;
            wetL[i] = shaper.curveArgument (g * l[i]);
            wetR[i] = shaper.curveArgument (g * r[i]);
        }
        tanhSpan (wetL, wetL, count);
        tanhSpan (wetR, wetR, count);
        const float lastTone = shaper.tone, lastMix = shaper.mix;
        for (int i = 0; i < count; ++i)
        {
            // toClip reads the settings from the shaper, so each sample's values are put back for
            // its call. After the loop they stand where the glide left them, ready for its next
            // step.
            shaper.tone = tones[i];
            shaper.mix = mixes[i];
            l[i] = toClip (makeUp[i] * shaper.curveOfTanh (wetL[i]), l[i], shaper.toneLeft, shaper.dcLeft);
            r[i] = toClip (makeUp[i] * shaper.curveOfTanh (wetR[i]), r[i], shaper.toneRight, shaper.dcRight);
        }
        shaper.tone = lastTone;
        shaper.mix = lastMix;
    }
}

FxStereoSample DistortionFxUnit::crush (float left, float right) noexcept
{
    const float p = std::max (std::fabs (left), std::fabs (right));
    // The envelope jumps up to a new peak and otherwise falls by 0.04 % per sample. Quantising
    // relative to it makes the step size follow the loudness.
    crushEnvelope = p > crushEnvelope ? p : crushEnvelope * 0.9996f;
    holdPhase += holdRate;
    if (holdPhase >= 1.0f)
    {
        // The rate is at most 1, so one subtraction brings the phase back below 1: at 0.25 every
        // fourth sample is taken.
        holdPhase -= 1.0f;
        // The floor keeps the division finite on silence. With an envelope of 0.5 and 4 levels, an
        // input of 0.3 scales to 2.4, rounds to 2 and comes out as 0.25.
        const float e = std::max (0.001f, crushEnvelope);
        const float q = 1.0f / e;
        heldLeft = std::round (q * left * levels) / levels * e;
        heldRight = std::round (q * right * levels) / levels * e;
    }
    return { left + (heldLeft - left) * crushMix, right + (heldRight - right) * crushMix };
}

FxStereoSample DistortionFxUnit::excite (float left, float right) noexcept
{
    if (exciterMix < 0.0001f || exciterDrive < 0.0001f)
        return { left, right };
    const float gain = 1.0f + 6.0f * exciterDrive;
    // The memory follows the part below the exciter frequency; what is left above it is driven
    // through tanh and added to the input, by at most 0.4 at full mix.
    const auto band = [this, gain] (float x, float& s) {
        s += (x - s) * exciterCoef;
        return x + std::tanh ((x - s) * gain) * exciterMix * 0.4f;
    };
    return { band (left, exciterLeft), band (right, exciterRight) };
}

void DistortionFxUnit::updateParams (const FxParamView& view, double tempo, double sampleRate) noexcept
{
    setParams (RealParamValues<kParamCount> (view).values, tempo, sampleRate);
}

void DistortionFxUnit::exciteBlock (float* left, float* right, int n) noexcept
{
    // Metering comes first because it needs the unprocessed input and must also happen when the
    // exciter has nothing to add.
    for (int i = 0; i < n; ++i)
        followMeter (left[i], right[i]);
    if (exciterMix < 0.0001f || exciterDrive < 0.0001f)
        return;
    // The band's tanh over stretches of samples.
    const float gain = 1.0f + 6.0f * exciterDrive;
    constexpr int kStretch = 256;
    float bandL[kStretch], bandR[kStretch];
    for (int done = 0; done < n; done += kStretch)
    {
        const int m = std::min (kStretch, n - done);
        float* const l = left + done;
        float* const r = right + done;
        for (int i = 0; i < m; ++i)
        {
            exciterLeft += (l[i] - exciterLeft) * exciterCoef;
            exciterRight += (r[i] - exciterRight) * exciterCoef;
            bandL[i] = (l[i] - exciterLeft) * gain;
            bandR[i] = (r[i] - exciterRight) * gain;
        }
        tanhSpan (bandL, bandL, m);
        tanhSpan (bandR, bandR, m);
        for (int i = 0; i < m; ++i)
        {
            l[i] = l[i] + bandL[i] * exciterMix * 0.4f;
            r[i] = r[i] + bandR[i] * exciterMix * 0.4f;
        }
    }
}

void DistortionFxUnit::processBlock (float* left, float* right, int n) noexcept
{
    // The crusher's sample loop is left to follow the meter in processSample; the other two paths
    // do so themselves.
    switch (type)
    {
        case Bitcrusher: processEachSample (*this, left, right, n); break;
        case Exciter: exciteBlock (left, right, n); break;
        default: saturateBlock (left, right, n); break;
    }
}

void DistortionFxUnit::processGliding (float* left, float* right, int n) noexcept
{
    if (type == Bitcrusher || type == Exciter)
    {
        processEachSampleGliding (*this, left, right, n);
        return;
    }
    if (oversampling == 1)
        saturateGlidingBaseRate (left, right, n);
    else
    {
        // Sample by sample even when the oversamplers are in step: the lanes work out the drive
        // gain once per call and could not follow the glide.
        for (int i = 0; i < n; ++i)
        {
            if (rampGlide.isRunning())
                rampGlide.step();
            followMeter (left[i], right[i]);
            const FxStereoSample u = saturateToClip (left[i], right[i]);
            left[i] = u.l;
            right[i] = u.r;
        }
    }
    // Both branches stop at the argument of the tanh, so the clip is applied here for either.
    softClipBlock (left, right, n);
}
