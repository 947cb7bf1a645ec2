#include "fx/modulation/ModulationEffects.h"

#include "engine/core/Pi.h"

#include <algorithm>
#include <cmath>

namespace
{
std::vector<float> zeroLine (double seconds, double sampleRate)
{
    return std::vector<float> (static_cast<size_t> (std::ceil (seconds * sampleRate)), 0.0f);
}

// The phase advanced by one sample's increment (2 pi rate / sample rate), kept in 0..2 pi.
double advancePhase (double phase, double increment) noexcept
{
    phase += increment;
    if (phase > kTwoPi)
        phase -= kTwoPi;
    return phase;
}
} // namespace

void ChorusFx::prepare (double newRate)
{
    sampleRate = newRate;
    guardCoef = dcBlockerCoef (newRate);
    swingCoef = 1.0 - std::exp (-1.0 / (0.05 * newRate));
    left = zeroLine (0.04, newRate);
    right = zeroLine (0.04, newRate);
    lowCoef = static_cast<float> (1.0 - std::exp (-kTwoPi * 6000.0 / newRate));
    const float keepLeft = feedbackLeft, keepRight = feedbackRight;
    reset();
    feedbackLeft = keepLeft;
    feedbackRight = keepRight;
}

void ChorusFx::reset() noexcept
{
    std::fill (left.begin(), left.end(), 0.0f);
    std::fill (right.begin(), right.end(), 0.0f);
    writeIndex = 0;
    phase = 0.0;
    lowLeft1 = lowLeft2 = lowRight1 = lowRight2 = 0.0f;
    feedbackLeft = feedbackRight = 0.0f;
    swingSet = false;
    guardLeft.reset();
    guardRight.reset();
}

double ChorusFx::targetSwing() const noexcept
{
    return std::min (0.0204 / (kTwoPi * rate), 0.006) * sampleRate * depth;
}

ChorusFx::Settled ChorusFx::settle() const noexcept
{
    const bool gate = feedback > 0.0f;
    return { targetSwing(), 0.012 * sampleRate, kTwoPi * rate / sampleRate, kPi * stereo,
             gate ? GatedDcBlocker::holdFor (guardCoef) : 0, gate };
}

// Inlined into the block loop, so that the settled values stay in registers.
[[gnu::always_inline]] inline FxStereoSample ChorusFx::step (float inL, float inR, const Settled& settled) noexcept
{
    const int size = static_cast<int> (left.size());
    const uint64_t w = writeIndex;
    left[w] = inL + feedback * guardLeft.process (feedbackLeft, settled.gate, guardCoef, settled.hold);
    right[w] = inR + feedback * guardRight.process (feedbackRight, settled.gate, guardCoef, settled.hold);

    const double target = settled.target;
    if (! swingSet)
    {
        smoothedSwing = target;
        swingSet = true;
    }
    else if (smoothedSwing != target)
    {
        smoothedSwing += (target - smoothedSwing) * swingCoef;
        if (std::fabs (target - smoothedSwing) < 1e-6)
            smoothedSwing = target;
    }

    const double position = static_cast<double> (w);
    const float yR = readLinear (right.data(), size, position - (modulationSine (phase + settled.stereoOffset) * smoothedSwing + settled.base));
    const float yL = readLinear (left.data(), size, position - (modulationSine (phase) * smoothedSwing + settled.base));
    // The next index without a division: it stays below the line's size.
    writeIndex = w + 1 < static_cast<uint64_t> (size) ? w + 1 : 0;

    lowLeft1 += (yL - lowLeft1) * lowCoef;
    lowLeft2 += (lowLeft1 - lowLeft2) * lowCoef;
    lowRight1 += (yR - lowRight1) * lowCoef;
    lowRight2 += (lowRight1 - lowRight2) * lowCoef;
    phase = advancePhase (phase, settled.increment);
    feedbackLeft = lowLeft2;
    feedbackRight = lowRight2;
    return { inL + (lowLeft2 - inL) * mix, inR + (lowRight2 - inR) * mix };
}

FxStereoSample ChorusFx::process (float inL, float inR) noexcept
{
    return step (inL, inR, settle());
}

void ChorusFx::processBlock (float* inOutL, float* inOutR, int n) noexcept
{
    const Settled settled = settle();
    for (int i = 0; i < n; ++i)
    {
        const FxStereoSample y = step (inOutL[i], inOutR[i], settled);
        inOutL[i] = y.l;
        inOutR[i] = y.r;
    }
}

void FlangerFx::prepare (double newRate)
{
    sampleRate = newRate;
    guardCoef = dcBlockerCoef (newRate);
    table = getSincTable();
    left = zeroLine (0.02, newRate);
    right = zeroLine (0.02, newRate);
    peakRelease = static_cast<float> (std::exp (-1.0 / (0.01 * newRate)));
    reset();
}

void FlangerFx::reset() noexcept
{
    std::fill (left.begin(), left.end(), 0.0f);
    std::fill (right.begin(), right.end(), 0.0f);
    writeIndex = 0;
    phase = 0.0;
    peak = 0.0f;
    guardLeft.reset();
    guardRight.reset();
}

float FlangerFx::readDelayed (const std::vector<float>& line, double position) const noexcept
{
    const int size = static_cast<int> (line.size());
    position = wrapDelayPosition (position, size);
    return table != nullptr ? readSinc (table, line.data(), size, position)
                            : readLinear (line.data(), size, position);
}

FxStereoSample FlangerFx::process (float inL, float inR) noexcept
{
    const size_t size = left.size();
    if (size < 2)
        return { inL, inR };
    const double swing = depth * 0.002 * sampleRate;
    const double base = 0.003 * sampleRate;
    const double dL = std::max (modulationSine (phase) * swing + base, 9.0);
    const double dR = std::max (modulationSine (phase + kPi * stereo) * swing + base, 9.0);
    const double position = static_cast<double> (writeIndex);
    const float yL = readDelayed (left, position - dL);
    const float yR = readDelayed (right, position - dR);

    const bool gate = feedback > 0.0f;
    left[writeIndex] = inL + feedback * guardLeft.process (yL, gate, guardCoef);
    right[writeIndex] = inR + feedback * guardRight.process (yR, gate, guardCoef);
    writeIndex = (writeIndex + 1) % size;
    phase = advancePhase (phase, kTwoPi * rate / sampleRate);
    peak = std::max ({ peak * peakRelease, std::fabs (yL), std::fabs (yR) });
    return { inL + (yL - inL) * mix, inR + (yR - inR) * mix };
}

void PhaserFx::prepare (double newRate)
{
    sampleRate = static_cast<float> (newRate);
    rateRatio = static_cast<float> (48000.0 / newRate);
    guardCoef = dcBlockerCoef (newRate);
    reset();
}

void PhaserFx::reset() noexcept
{
    for (int i = 0; i < 4; ++i)
    {
        leftStages[i].state = 0.0f;
        rightStages[i].state = 0.0f;
    }
    lastLeft = lastRight = 0.0f;
    phase = 0.0;
    guardLeft.reset();
    guardRight.reset();
}

float PhaserFx::atRunningRate (float a) const noexcept
{
    const float u = std::min (std::atan ((1.0f - a) / (1.0f + a)) * rateRatio, 1.5393804f);
    const float t = std::tan (u);
    return std::clamp ((1.0f - t) / (1.0f + t), -0.999f, 0.999f);
}

FxStereoSample PhaserFx::process (float inL, float inR) noexcept
{
    phase += phaseIncrement;
    if (phase >= kTwoPi)
        phase -= kTwoPi;
    float aL = std::clamp (0.55f + 0.4f * depth * modulationSine (phase), 0.05f, 0.97f);
    float aR = std::clamp (0.55f + 0.4f * depth * modulationSine (phase + kPi * stereo), 0.05f, 0.97f);
    if (rateRatio != 1.0f)
    {
        aL = atRunningRate (aL);
        aR = atRunningRate (aR);
    }

    const bool gate = feedback > 0.0f;
    float yL = inL + feedback * guardLeft.process (lastLeft, gate, guardCoef);
    float yR = inR + feedback * guardRight.process (lastRight, gate, guardCoef);
    for (int i = 0; i < 4; ++i)
    {
        // The first-order all-pass (z^-1 - a) / (1 - a z^-1).
        Stage& l = leftStages[i];
        l.coef = aL;
        const float outL = l.state - aL * yL;
        l.state = yL + aL * outL;
        yL = outL;
        Stage& r = rightStages[i];
        r.coef = aR;
        const float outR = r.state - aR * yR;
        r.state = yR + aR * outR;
        yR = outR;
    }
    lastLeft = yL;
    lastRight = yR;
    return { inL + (yL - inL) * mix, inR + (yR - inR) * mix };
}
