#include "processor/audio/MasterStage.h"

#include "engine/core/DspPrimitives.h"
#include "engine/core/KernelSelection.h"
#include "engine/core/SseLanes.h"
#include "processor/audio/MasterLanes.h"

#include <algorithm>
#include <cmath>

#include <emmintrin.h>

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
float limitBelowFullScale (float y) noexcept
{
    constexpr float belowFullScale = 0.99999994f;
    return y > belowFullScale ? belowFullScale : (y < -belowFullScale ? -belowFullScale : y);
}

float clipOutput (float x) noexcept { return limitBelowFullScale (softClip (x)); }

// The output peak over a run of levels: per level, peak = level > peak ? level : peak x 0.9995.
// A peak of 0 or more only falls or takes a level, so it never exceeds the largest of its start
// and the levels before; the first level that equals the run's largest value, when that is above
// the start, is above the peak at its sample and sets it whatever came before. The recurrence,
// a serial chain, starts there. (A NaN level never wins a comparison and is passed over.)
float followedPeak (float peak, const float* levels, int n) noexcept
{
    int from = 0;
    if (peak >= 0.0f)
    {
        __m128 running = _mm_set1_ps (peak);
        int i = 0;
        for (; i + 4 <= n; i += 4)
            running = _mm_max_ps (_mm_loadu_ps (levels + i), running);
        float lanes[4];
        _mm_storeu_ps (lanes, running);
        float largest = peak;
        for (const float lane : lanes)
            largest = lane > largest ? lane : largest;
        for (; i < n; ++i)
            largest = levels[i] > largest ? levels[i] : largest;
        if (largest > peak)
        {
            const __m128 target = _mm_set1_ps (largest);
            int first = 0;
            while (first + 4 <= n && _mm_movemask_ps (_mm_cmpeq_ps (_mm_loadu_ps (levels + first), target)) == 0)
                first += 4;
            while (levels[first] != largest)
                ++first;
            peak = largest;
            from = first + 1;
        }
        else if (peak == 0.0f)
            return peak;   // no level rises above 0, and 0 decays to itself
    }
    for (int i = from; i < n; ++i)
        peak = levels[i] > peak ? levels[i] : peak * 0.9995f;
    return peak;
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

void runMasterSteadySse (const MasterSteadyRun& run) noexcept
{
    runMasterSteadyLanes<SseLanes> (run);
}

void MasterStage::process (const float* mixLeft, const float* mixRight, float* gainCurve, float* const* out,
                           int outChannels, int n, double rate, float ccGain, bool bypassed) noexcept
{
    const double r = juce::jmax (rate, 1.0);
    const float masterStep = (float) (1.0 / (r * 0.02));
    const float bypassStep = (float) (1.0 / (r * 0.005));
    const float bypassTarget = bypassed ? 0.0f : 1.0f;

    // Both ramps at rest (the usual block): the gains are constants, so the samples go through in
    // runs of independent lanes; only the peak follower stays sample by sample.
    if (masterGain == masterGainTarget && bypassGain == bypassTarget)
    {
        for (int done = 0; done < n; done += kSteadyRun)
        {
            const int count = juce::jmin (kSteadyRun, n - done);
            processSteady (mixLeft + done, mixRight + done, gainCurve + done, out, done, outChannels, count, ccGain);
        }
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        float l = ccGain * (mixLeft[i] + 0.0f);
        float r2 = ccGain * (mixRight[i] + 0.0f);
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

void MasterStage::processSteady (const float* mixLeft, const float* mixRight, float* gainCurve, float* const* out,
                                 int offset, int outChannels, int n, float ccGain) noexcept
{
    alignas (32) float levels[kSteadyRun];
    MasterSteadyRun run { mixLeft, mixRight, out[0] + offset, outChannels >= 2 ? out[1] + offset : nullptr,
                          gainCurve, levels, 0, ccGain, masterGain, bypassGain };
    const bool avx = useAvxKernels;
    const auto runLanes = [avx] (const MasterSteadyRun& r) {
        if (avx)
            runMasterSteadyAvx (r);
        else
            runMasterSteadySse (r);
    };
    const int width = avx ? 8 : 4;
    run.count = n - n % width;
    runLanes (run);

    // The samples after the last whole register, through zero-padded register-sized copies.
    const int whole = run.count;
    if (whole < n)
    {
        alignas (32) float in[2][8] {};
        alignas (32) float result[3][8];
        std::copy (mixLeft + whole, mixLeft + n, in[0]);
        std::copy (mixRight + whole, mixRight + n, in[1]);
        MasterSteadyRun tail = run;
        tail.mixLeft = in[0];
        tail.mixRight = in[1];
        tail.left = result[0];
        tail.right = run.right != nullptr ? result[1] : nullptr;
        tail.gainCurve = result[2];
        tail.levels = levels + whole;
        tail.count = width;
        runLanes (tail);
        const int rest = n - whole;
        std::copy (result[0], result[0] + rest, run.left + whole);
        if (run.right != nullptr)
            std::copy (result[1], result[1] + rest, run.right + whole);
        std::copy (result[2], result[2] + rest, gainCurve + whole);
    }
    outputPeak = followedPeak (outputPeak, levels, n);
}

void MasterStage::finishPartBus (float* channel, const float* gainCurve, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        channel[i] = clipOutput (channel[i] * gainCurve[i]);
}
