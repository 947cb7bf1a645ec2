#include "processor/audio/MasterStage.h"

#include "engine/core/DspPrimitives.h"
#include "engine/core/TanhSpan.h"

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

void MasterStage::processSteady (const float* mixLeft, const float* mixRight, float* gainCurve, float* const* out,
                                 int offset, int outChannels, int n, float ccGain) noexcept
{
    // The per-sample loop's operations in its order, with masterGain and bypassGain fixed.
    alignas (16) float left[kSteadyRun];
    alignas (16) float right[kSteadyRun];
    for (int i = 0; i < n; ++i)
    {
        left[i] = ccGain * mixLeft[i];
        right[i] = ccGain * mixRight[i];
    }
    if (masterGain != 1.0f)
        for (int i = 0; i < n; ++i)
        {
            left[i] *= masterGain;
            right[i] *= masterGain;
        }
    softClipSpan (left, n);
    softClipSpan (right, n);
    // The gains in locals: a member read inside the loops could change through the output
    // pointers as far as the compiler knows, which keeps the loops from running as vectors.
    const float bypass = bypassGain;
    const float curve = ccGain * masterGain * bypass;
    alignas (16) float levels[kSteadyRun];
    int i = 0;
    {
        // limitBelowFullScale as min then max: each returns its second operand (the sample) when
        // that is NaN, as the selects do.
        const __m128 upper = _mm_set1_ps (0.99999994f);
        const __m128 lower = _mm_set1_ps (-0.99999994f);
        const __m128 gain = _mm_set1_ps (bypass);
        const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        for (; i + 4 <= n; i += 4)
        {
            const __m128 l = _mm_mul_ps (_mm_max_ps (lower, _mm_min_ps (upper, _mm_load_ps (left + i))), gain);
            const __m128 r = _mm_mul_ps (_mm_max_ps (lower, _mm_min_ps (upper, _mm_load_ps (right + i))), gain);
            _mm_store_ps (left + i, l);
            _mm_store_ps (right + i, r);
            _mm_storeu_ps (gainCurve + i, _mm_set1_ps (curve));
            // juce::jmax (a, b) is a < b ? b : a, which is maxps (b, a).
            _mm_store_ps (levels + i, _mm_max_ps (_mm_and_ps (r, magnitude), _mm_and_ps (l, magnitude)));
        }
    }
    for (; i < n; ++i)
    {
        left[i] = limitBelowFullScale (left[i]) * bypass;
        right[i] = limitBelowFullScale (right[i]) * bypass;
        gainCurve[i] = curve;
        levels[i] = juce::jmax (std::fabs (left[i]), std::fabs (right[i]));
    }
    if (outChannels >= 2)
    {
        std::copy (left, left + n, out[0] + offset);
        std::copy (right, right + n, out[1] + offset);
    }
    else
        for (int i = 0; i < n; ++i)
            out[0][offset + i] = (left[i] + right[i]) * 0.5f;

    outputPeak = followedPeak (outputPeak, levels, n);
}

void MasterStage::finishPartBus (float* channel, const float* gainCurve, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        channel[i] = clipOutput (channel[i] * gainCurve[i]);
}
