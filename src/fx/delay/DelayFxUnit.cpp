/*
 * Echoes a stereo signal through two circular lines whose delay follows the tempo. The parameter
 * update turns real values into a delay in samples, gains and filter coefficients. Each sample
 * then reads both lines, filters what it read, writes input plus feedback at the write index and
 * adds the echoes to the input. The lines, the sinc table and the sample rate come from prepare,
 * which has to run before parameters are set or sound is processed.
 */
#include "fx/delay/DelayFxUnit.h"

#include "engine/core/Pi.h"

#include "fx/unit/FxUnitHelpers.h"

#include "engine/core/DspPrimitives.h"
#include "engine/core/SafeClamp.h"
#include "fx/unit/NoteValues.h"

#include <algorithm>
#include <cmath>

float DelayFx::readDelayed (const std::vector<float>& line, int size, double position) const noexcept
{
    // Wrapping first gives readSinc the range it requires: in a line of 120000 samples, position
    // -12000 becomes 108000.
    position = wrapDelayPosition (position, size);
    const int32_t whole = static_cast<int32_t> (position);
    if (position == static_cast<double> (whole))
        return line[static_cast<size_t> (whole)];
    return readSinc (table, line.data(), size, position);
}

// Two trapezoidal one-pole stages in series: the first one's low-pass output is subtracted from x
// to leave the high-pass h, which the second smooths. The states carry over to the next sample, so
// each channel passes its own pair.
float DelayFx::filterFeedback (float x, float& lowState, float& highState) const noexcept
{
    const float v = (x - lowState) * lowCutGain;
    const float lp = v + lowState;
    lowState = lp + v;
    const float h = x - lp;
    const float u = (h - highState) * highCutGain;
    const float y = u + highState;
    highState = y + u;
    return y;
}

void DelayFx::updateCutCoefficients() noexcept
{
    // The cap at 0.45 of the rate keeps the tangent short of its pole at half the rate: 18000 Hz
    // at a rate of 32000 becomes 14400.
    const auto gain = [this] (float f) {
        const double g = std::tan (kPi * std::min (static_cast<double> (f), 0.45 * sampleRate) / sampleRate);
        return static_cast<float> (g / (1.0 + g));
    };
    lowCutGain = gain (lowCut);
    highCutGain = gain (highCut);
}

DelayFxUnit::DelayFxUnit() noexcept
{
    rampUpdateInterval = 32;
    // The delay time is not in this list: processSample moves the read positions towards it by
    // itself.
    for (float* v : { &delay.feedback, &delay.mix, &delay.width, &delay.modRate, &delay.modDepth, &delay.lowCutGain,
                      &delay.highCutGain })
        rampGlide.add (*v);
}

void DelayFxUnit::prepare (double sampleRate, int)
{
    delay.sampleRate = sampleRate;
    delay.table = getSincTable();
    const auto size = static_cast<size_t> (static_cast<int32_t> (std::ceil (2.5 * sampleRate)));
    delay.left.assign (size, 0.0f);
    delay.right.assign (size, 0.0f);
    delay.writeIndex = 0;
    delay.lowStateLeft = delay.lowStateRight = delay.highStateLeft = delay.highStateRight = 0.0f;
    delay.runningPeak = delay.heldPeak = 0.0f;
    delay.peakCount = 0;
    // Negative marks make the next sample take its targets at once instead of gliding from old
    // positions.
    delay.pingPongAmount = -1.0f;
    delay.leftDelay = delay.rightDelay = -1.0;
    delay.updateCutCoefficients();
}

uint64_t DelayFxUnit::getMemoryBytes() const noexcept
{
    return 4u * static_cast<uint64_t> (delay.left.size() + delay.right.size());
}

void DelayFxUnit::resetPhase() noexcept
{
    delay.wobblePhase1 = delay.wobblePhase2 = 0.0;
}

// One pass through the line plus a quarter second, without the feedback repeats: 12000 samples at
// 48000 Hz give 0.5 s.
float DelayFxUnit::getTailSeconds() const noexcept
{
    if (! (delay.sampleRate > 0.0))
        return 0.25f;
    return static_cast<float> (delay.delaySamples) / static_cast<float> (delay.sampleRate) + 0.25f;
}

// The held peak covers the last full window and the running peak the one in progress, so a window
// that has just begun does not hide an echo.
float DelayFxUnit::getTailLevel() const noexcept
{
    return std::max (delay.heldPeak, delay.runningPeak);
}

void DelayFxUnit::reset() noexcept
{
    std::fill (delay.left.begin(), delay.left.end(), 0.0f);
    std::fill (delay.right.begin(), delay.right.end(), 0.0f);
    delay.writeIndex = 0;
    delay.lowStateLeft = delay.lowStateRight = delay.highStateLeft = delay.highStateRight = 0.0f;
    delay.runningPeak = delay.heldPeak = 0.0f;
    delay.peakCount = 0;
    delay.wobblePhase1 = delay.wobblePhase2 = 0.0;
    delay.leftDelay = delay.rightDelay = -1.0;
    delay.pingPongAmount = -1.0f;
}

void DelayFxUnit::setParams (const float* values, double tempo, double) noexcept
{
    const int32_t n = choiceIndex (values[0], 0, kNoteValueCount - 1);
    const float t = tempo > 20.0 ? static_cast<float> (tempo) : 120.0f;
    const float seconds = std::clamp (60.0f / t * static_cast<float> (noteValueBeats[n]), 0.01f, 2.5f);
    delay.delaySamples = static_cast<double> (seconds) * delay.sampleRate;
    // Slightly longer than the delay, so that one window sees a whole pass of the line: 24000
    // samples give 25264.
    delay.peakWindow = 64 + static_cast<int32_t> (1.05 * delay.delaySamples);

    delay.feedback = clampOrLow (values[2], 0.0f, 0.95f);
    delay.mix = clampOrLow (values[3], 0.0f, 1.0f);
    const float low = clampOrLow (values[4], 20.0f, 2000.0f);
    const float high = clampOrLow (values[5], 200.0f, 18000.0f);
    if (std::fabs (low - delay.lowCut) > 0.001f || std::fabs (high - delay.highCut) > 0.001f)
    {
        delay.lowCut = low;
        delay.highCut = high;
        delay.updateCutCoefficients();
    }
    delay.pingPong = values[6] > 0.5f;
    delay.modRate = clampOrLow (values[7], 0.0f, 10.0f);
    delay.modDepth = clampOrLow (values[8], 0.0f, 1.0f);
    delay.width = clampOrLow (values[1], 0.0f, 1.0f);
}

FxStereoSample DelayFxUnit::processSample (float inL, float inR) noexcept
{
    DelayFx& d = delay;
    double offsetL = 0.0, offsetR = 0.0;
    if (d.modDepth > 1e-4f && d.modRate > 1e-4f)
    {
        d.wobblePhase1 += d.modRate / d.sampleRate;
        if (d.wobblePhase1 >= 1.0)
            d.wobblePhase1 -= 1.0;
        d.wobblePhase2 += 7.3 * d.modRate / d.sampleRate;
        if (d.wobblePhase2 >= 1.0)
            d.wobblePhase2 -= 1.0;
        const float s1 = fastSin2Pi (static_cast<float> (d.wobblePhase1));
        const float s2 = 0.35f * fastSin2Pi (static_cast<float> (d.wobblePhase2));
        // Up to 0.6 % of the delay, 144 samples for 24000 at full depth. The second sine is added
        // on one side and subtracted on the other, which moves the two echoes apart.
        const double a = d.modDepth * d.delaySamples * 0.006;
        offsetL = (s1 + s2) * a;
        offsetR = (s1 - s2) * a;
    }

    const double targetL = d.delaySamples;
    const double targetR = d.delaySamples * (d.pingPong ? 1.0 : 0.75);
    // At most a quarter sample per sample, so a new time bends the pitch of the echoes instead of
    // jumping: going from 24000 to 12000 takes 48000 samples. The last step lands exactly on the
    // target.
    const auto glide = [] (double current, double target) {
        if (std::fabs (target - current) <= 0.25)
            return target;
        return current + (target > current ? 0.25 : -0.25);
    };
    if (d.leftDelay < 0.0)
    {
        d.leftDelay = targetL;
        d.rightDelay = targetR;
    }
    else
    {
        d.leftDelay = glide (d.leftDelay, targetL);
        d.rightDelay = glide (d.rightDelay, targetR);
    }

    const int size = static_cast<int> (d.left.size());
    // The sinc read reaches 8 samples past its position, so at 9 samples of delay the newest one
    // it needs is the one written just before.
    const double lo = 9.0, hi = static_cast<double> (size - 9);
    // The upper limit wins in a line shorter than 18 samples (a rate below 7.2 Hz).
    const double dL = std::min (std::max (d.leftDelay - offsetL, lo), hi);
    const double dR = std::min (std::max (d.rightDelay - offsetR, lo), hi);
    const int32_t w = d.writeIndex;
    const float yL = d.readDelayed (d.left, size, w - dL);
    const float yR = d.readDelayed (d.right, size, w - dR);

    d.peakCount += 1;
    d.runningPeak = std::max ({ d.runningPeak, std::fabs (yL), std::fabs (yR) });
    if (d.peakCount >= d.peakWindow)
    {
        d.heldPeak = d.runningPeak;
        d.peakCount = 0;
        d.runningPeak = 0.0f;
    }

    const float fL = d.filterFeedback (yL, d.lowStateLeft, d.highStateLeft);
    const float fR = d.filterFeedback (yR, d.lowStateRight, d.highStateRight);

    const float pTarget = d.pingPong ? 1.0f : 0.0f;
    if (d.pingPongAmount < 0.0f)
        d.pingPongAmount = pTarget;
    else
    {
        const float step = static_cast<float> (1.0 / std::max (0.05 * d.sampleRate, 1.0));
        if (d.pingPongAmount < pTarget)
            d.pingPongAmount = std::min (d.pingPongAmount + step, pTarget);
        else if (d.pingPongAmount > pTarget)
            d.pingPongAmount = std::max (d.pingPongAmount - step, pTarget);
    }

    const float fb = d.feedback;
    const float p = d.pingPongAmount;
    const float m = (inL + inR) * 0.70710677f;
    // In full ping-pong the mono input enters the left line alone and each line feeds the other,
    // so the echoes change sides. Both end cases match the blend below at 1 and 0.
    if (p >= 1.0f)
    {
        d.left[static_cast<size_t> (w)] = m + fb * fR;
        d.right[static_cast<size_t> (w)] = fb * fL;
    }
    else if (p <= 0.0f)
    {
        d.left[static_cast<size_t> (w)] = inL + fb * fL;
        d.right[static_cast<size_t> (w)] = inR + fb * fR;
    }
    else
    {
        d.left[static_cast<size_t> (w)] = inL + (m - inL) * p + fb * (fL + (fR - fL) * p);
        d.right[static_cast<size_t> (w)] = fb * (fR + (fL - fR) * p) + (1.0f - p) * inR;
    }
    d.writeIndex = w + 1 < size ? w + 1 : 0;

    float wetL = yL, wetR = yR;
    // Only the side part is scaled; at width 0 both outputs carry the same echo.
    if (d.width < 0.999f)
    {
        const float mid = (yL + yR) * 0.5f;
        const float side = (yL - yR) * 0.5f * d.width;
        wetL = mid + side;
        wetR = mid - side;
    }
    return { inL + d.mix * wetL, inR + d.mix * wetR };
}

void DelayFxUnit::updateParams (const FxParamView& view, double tempo, double sampleRate) noexcept
{
    // The temporary values live until the call returns, and setParams keeps no pointer to them.
    setParams (RealParamValues<kParamCount> (view).values, tempo, sampleRate);
}

void DelayFxUnit::processBlock (float* left, float* right, int n) noexcept
{
    processEachSample (*this, left, right, n);
}

void DelayFxUnit::processGliding (float* left, float* right, int n) noexcept
{
    processEachSampleGliding (*this, left, right, n);
}
