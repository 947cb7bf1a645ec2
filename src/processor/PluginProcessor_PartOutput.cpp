// The part output stage: the voice mix of one render step through the non-finite guard, the soft
// clip, the level follower, the effects chain, width and output gain, the peak, the preset-swap
// fade, the fade of an emptied part and the mixer gains into the part's output buffers.

#include "processor/PluginProcessor.h"
#include "processor/audio/KneeScan.h"

#include "engine/core/DspPrimitives.h"
#include "engine/core/FloatBits.h"
#include "engine/core/TanhSpan.h"

#include <cmath>
#include <cstring>

#include <emmintrin.h>

namespace
{
// The largest of peak and every |left[i] x leftGain| and |right[i] x rightGain|. Every value is
// positive or +0, and a NaN never wins (as with juce::jmax over peak and the two levels, which a
// NaN does not replace), so the order of the comparisons does not change the result: four lanes
// of running maxima, folded at the end. maxps (a, m) is a > m ? a : m, the scalar step's select.
float raisedPeak (float peak, const float* left, const float* right, float leftGain, float rightGain, int n) noexcept
{
    const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const __m128 gainL = _mm_set1_ps (leftGain);
    const __m128 gainR = _mm_set1_ps (rightGain);
    __m128 running = _mm_set1_ps (peak);
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128 a = _mm_and_ps (_mm_mul_ps (_mm_loadu_ps (left + i), gainL), magnitude);
        const __m128 b = _mm_and_ps (_mm_mul_ps (_mm_loadu_ps (right + i), gainR), magnitude);
        running = _mm_max_ps (b, _mm_max_ps (a, running));
    }
    float lanes[4];
    _mm_storeu_ps (lanes, running);
    for (; i < n; ++i)
    {
        const float a = std::fabs (left[i] * leftGain);
        const float b = std::fabs (right[i] * rightGain);
        lanes[0] = a > lanes[0] ? a : lanes[0];
        lanes[0] = b > lanes[0] ? b : lanes[0];
    }
    for (int k = 1; k < 4; ++k)
        lanes[0] = lanes[k] > lanes[0] ? lanes[k] : lanes[0];
    return lanes[0];
}
} // namespace

void OrvexSynthAudioProcessor::renderPartOutput (PartRenderJob& job) noexcept
{
    auto& engine = *job.engine;
    const int c = job.renderLength;
    float* left = job.voiceMix[0];
    float* right = job.voiceMix[1];

    engine.pool.mixVoices (c, left, right);
    // The usual step lies within the clip's knee: finite, and left as it is by the clip.
    if (! withinSoftClipKnee (left, right, c))
    {
        if (! allFinite (left, right, c))
        {
            for (int i = 0; i < c; ++i)
            {
                left[i] = isFiniteSample (left[i]) ? left[i] : 0.0f;
                right[i] = isFiniteSample (right[i]) ? right[i] : 0.0f;
            }
            engine.requests |= kPartRequestResetVoices;
        }
        softClipSpan (left, c);
        softClipSpan (right, c);
    }
    engine.followLevel (left, right, c);

    runPartEffects (job, left, right, c);

    const float width = job.width;
    const float gain = job.outputGain;
    for (int i = 0; i < c; ++i)
    {
        const float side = (left[i] - right[i]) * 0.5f * width;
        const float mid = (left[i] + right[i]) * 0.5f;
        left[i] = (mid + side) * gain;
        right[i] = (mid - side) * gain;
    }
    job.peak = raisedPeak (job.peak, left, right, job.leftGain, job.rightGain, c);

    auto& fade = engine.fade;
    for (int i = 0; i < c && fade.phase != 0; ++i)
    {
        if (fade.phase == 1)
        {
            fade.gain -= fade.fadeOutStep;
            if (fade.gain <= 0.0f)
            {
                fade.gain = 0.0f;
                fade.phase = 2;
            }
        }
        else if (fade.phase == 3)
        {
            fade.gainRoot += fade.fadeInStep;
            if (fade.gainRoot >= 1.0f)
            {
                fade.gainRoot = fade.gain = 1.0f;
                fade.phase = 0;
            }
            else
                fade.gain = fade.gainRoot * fade.gainRoot;
        }
        left[i] *= fade.gain;
        right[i] *= fade.gain;
    }

    if (engine.emptying)
        for (int i = 0; i < c; ++i)
        {
            engine.emptyGain = juce::jmax (0.0f, engine.emptyGain - fade.fadeOutStep);
            left[i] *= engine.emptyGain;
            right[i] *= engine.emptyGain;
        }

    float* outL = job.outLeft + job.written;
    float* outR = job.outRight + job.written;
    for (int i = 0; i < c; ++i)
    {
        outL[i] = job.leftGain * left[i];
        outR[i] = job.rightGain * right[i];
    }
    job.written += c;

    if (job.written >= job.numSamples)
    {
        job.scheduled = false;
        soundedLastBlock[(size_t) job.partIndex].store (job.peak > 1.0e-4f, std::memory_order_relaxed);
        if (job.peak > 0.0f)
            raisePartPeak (job.partIndex, job.peak);
    }
}

void OrvexSynthAudioProcessor::raisePartPeak (int part, float peak) noexcept
{
    auto& shared = partPeaks[(size_t) part];
    float seen = shared.load (std::memory_order_relaxed);
    while (peak > seen && ! shared.compare_exchange_weak (seen, peak, std::memory_order_relaxed))
    {
    }
}
