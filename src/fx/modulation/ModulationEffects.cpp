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
    return { targetSwing(), 0.012 * sampleRate, kTwoPi * rate / sampleRate, kPi * stereo, swingCoef,
             feedback, mix, lowCoef, guardCoef, gate ? GatedDcBlocker::holdFor (guardCoef) : 0, gate };
}

ChorusFx::Running ChorusFx::begin() noexcept
{
    return { left.data(), right.data(), static_cast<int> (left.size()), writeIndex, phase, smoothedSwing, swingSet,
             feedbackLeft, feedbackRight, guardLeft, guardRight, lowLeft1, lowLeft2, lowRight1, lowRight2 };
}

void ChorusFx::end (const Running& running) noexcept
{
    writeIndex = running.writeIndex;
    phase = running.phase;
    smoothedSwing = running.smoothedSwing;
    swingSet = running.swingSet;
    feedbackLeft = running.feedbackLeft;
    feedbackRight = running.feedbackRight;
    guardLeft = running.guardLeft;
    guardRight = running.guardRight;
    lowLeft1 = running.lowLeft1;
    lowLeft2 = running.lowLeft2;
    lowRight1 = running.lowRight1;
    lowRight2 = running.lowRight2;
}

// Inlined into the block loops, so that the state and the settled values stay in registers.
[[gnu::always_inline]] inline FxStereoSample ChorusFx::step (Running& s, float inL, float inR, const Settled& settled) noexcept
{
    const uint64_t w = s.writeIndex;
    s.left[w] = inL + settled.feedback * s.guardLeft.process (s.feedbackLeft, settled.gate, settled.guardCoef, settled.hold);
    s.right[w] = inR + settled.feedback * s.guardRight.process (s.feedbackRight, settled.gate, settled.guardCoef, settled.hold);

    const double target = settled.target;
    if (! s.swingSet)
    {
        s.smoothedSwing = target;
        s.swingSet = true;
    }
    else if (s.smoothedSwing != target)
    {
        s.smoothedSwing += (target - s.smoothedSwing) * settled.swingCoef;
        if (std::fabs (target - s.smoothedSwing) < 1e-6)
            s.smoothedSwing = target;
    }

    const double position = static_cast<double> (w);
    const float yR = readLinear (s.right, s.size, position - (modulationSine (s.phase + settled.stereoOffset) * s.smoothedSwing + settled.base));
    const float yL = readLinear (s.left, s.size, position - (modulationSine (s.phase) * s.smoothedSwing + settled.base));
    // The next index without a division: it stays below the line's size.
    s.writeIndex = w + 1 < static_cast<uint64_t> (s.size) ? w + 1 : 0;

    const float c = settled.lowCoef;
    s.lowLeft1 += (yL - s.lowLeft1) * c;
    s.lowLeft2 += (s.lowLeft1 - s.lowLeft2) * c;
    s.lowRight1 += (yR - s.lowRight1) * c;
    s.lowRight2 += (s.lowRight1 - s.lowRight2) * c;
    s.phase = advancePhase (s.phase, settled.increment);
    s.feedbackLeft = s.lowLeft2;
    s.feedbackRight = s.lowRight2;
    return { inL + (s.lowLeft2 - inL) * settled.mix, inR + (s.lowRight2 - inR) * settled.mix };
}

FxStereoSample ChorusFx::process (float inL, float inR) noexcept
{
    Running running = begin();
    const FxStereoSample y = step (running, inL, inR, settle());
    end (running);
    return y;
}

template <bool Glides>
void ChorusFx::run (FxRampGlide* glide, float* inOutL, float* inOutR, int n) noexcept
{
    Running running = begin();
    const auto sample = [&running, inOutL, inOutR] (int i, const Settled& settled) {
        const FxStereoSample y = step (running, inOutL[i], inOutR[i], settled);
        inOutL[i] = y.l;
        inOutR[i] = y.r;
    };
    int i = 0;
    if constexpr (Glides)
        i = glide->run (n, [this, &sample] (int j) { sample (j, settle()); });
    const Settled settled = settle();
    for (; i < n; ++i)
        sample (i, settled);
    end (running);
}

void ChorusFx::processBlock (float* inOutL, float* inOutR, int n) noexcept
{
    run<false> (nullptr, inOutL, inOutR, n);
}

void ChorusFx::processGliding (FxRampGlide& glide, float* inOutL, float* inOutR, int n) noexcept
{
    run<true> (&glide, inOutL, inOutR, n);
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
