#include "processor/audio/MasterStage.h"

#include "engine/core/DspPrimitives.h"

#include <cmath>

float MasterStage::gainOfVolume (float dB) noexcept
{
    if (dB == 0.0f)
        return 1.0f;
    if (dB <= -59.5f || std::isnan (dB))
        return 0.0f;
    return std::pow (10.0f, juce::jlimit (-60.0f, 12.0f, dB) / 20.0f);
}

namespace
{
// The soft clip of the output buses, kept below full scale: in single precision the clip's
// curve reaches exactly 1.0 for large inputs, and the output must never touch full scale.
float clipOutput (float x) noexcept
{
    constexpr float belowFullScale = 0.99999994f;
    const float y = softClip (x);
    return y > belowFullScale ? belowFullScale : (y < -belowFullScale ? -belowFullScale : y);
}

float rampToward (float value, float target, float step) noexcept
{
    if (target > value)
        return juce::jmin (value + step, target);
    if (value > target)
        return juce::jmax (value - step, target);
    return value;
}
} // namespace

void MasterStage::process (const float* mixLeft, const float* mixRight, float* gainCurve, float* const* out,
                           int outChannels, int n, double rate, float ccGain, bool bypassed) noexcept
{
    const double r = juce::jmax (rate, 1.0);
    const float masterStep = (float) (1.0 / (r * 0.02));
    const float bypassStep = (float) (1.0 / (r * 0.005));
    const float bypassTarget = bypassed ? 0.0f : 1.0f;

    for (int i = 0; i < n; ++i)
    {
        float l = ccGain * mixLeft[i];
        float r2 = ccGain * mixRight[i];
        masterGain = rampToward (masterGain, masterGainTarget, masterStep);
        if (masterGain != 1.0f)
        {
            l *= masterGain;
            r2 *= masterGain;
        }
        l = clipOutput (l);
        r2 = clipOutput (r2);
        bypassGain = rampToward (bypassGain, bypassTarget, bypassStep);
        gainCurve[i] = ccGain * masterGain * bypassGain;
        l *= bypassGain;
        r2 *= bypassGain;
        if (outChannels >= 2)
        {
            out[0][i] = l;
            out[1][i] = r2;
        }
        else
            out[0][i] = (l + r2) * 0.5f;

        const float p = juce::jmax (std::fabs (l), std::fabs (r2));
        outputPeak = p > outputPeak ? p : outputPeak * 0.9995f;
    }
}

void MasterStage::finishPartBus (float* channel, const float* gainCurve, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        channel[i] = clipOutput (channel[i] * gainCurve[i]);
}
