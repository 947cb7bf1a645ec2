// The part output stage: the voice mix of one render step through the non-finite guard, the soft
// clip, the level follower, the effects chain, width and output gain, the peak, the preset-swap
// fade, the fade of an emptied part and the mixer gains into the part's output buffers.

#include "processor/PluginProcessor.h"
#include "processor/audio/PartWidthPass.h"

#include "engine/core/DspPrimitives.h"
#include "engine/core/FloatBits.h"
#include "engine/core/TanhSpan.h"

#include <cmath>

void OrvexSynthAudioProcessor::renderPartOutput (PartRenderJob& job) noexcept
{
    auto& engine = *job.engine;
    const int c = job.renderLength;
    float* left = job.voiceMix[0];
    float* right = job.voiceMix[1];

    engine.pool.mixVoices (c, left, right);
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
    // The level follower takes the samples before the effects; its steps run in the width pass,
    // where the lanes of width, gain and peak fill the time between them.
    float followed[PartRenderJob::kMaxStep];
    followerInputs (left, right, followed, c);

    runPartEffects (job, left, right, c);

    PartFollower follower { engine.level, engine.attackCoef, engine.releaseCoef };
    job.peak = widenAndFollow (left, right, c, { job.width, job.outputGain, job.leftGain, job.rightGain }, job.peak,
                               followed, follower);
    engine.level = follower.level;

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
