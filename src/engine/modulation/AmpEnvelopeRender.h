#pragma once

#include "engine/modulation/Envelope.h"
#include "engine/modulation/EnvelopeLanes.h"
#include "engine/modulation/Glide.h"
#include "engine/modulation/Lfo.h"

#include <cstdint>

// The per-sample control work of a voice over one span: the amp envelope is rendered sample by
// sample (times the velocity law 0.4 + 0.6 x velocity) into gainOut, and the filter envelope,
// envelope 3, both LFOs, the glide, the pitch envelope and the velocity smoothing are advanced
// over the same samples. The voice type provides the fields ampEnv, filterEnv, env3, lfo1, lfo2,
// currentFreq, targetFreq, glideCoef, pitchEnvLevel, pitchEnvDecay, velocity, velocityTarget and
// velocitySmoothing.
//
// The envelopes step in stepVoiceEnvelopes; finishVoiceControls does the rest once their m steps
// are known, with amp holding the amp envelope's m values (it may be gainOut itself).
template <typename Voice>
void finishVoiceControls (Voice& voice, int32_t m, const float* amp, float* gainOut, float* levelsOut) noexcept
{
    if (levelsOut != nullptr)
    {
        levelsOut[0] = voice.filterEnv.level;
        levelsOut[1] = voice.env3.level;
        levelsOut[2] = m > 0 ? amp[m - 1] : 0.0f;
    }

    advanceLfoPair (voice.lfo1, voice.lfo2, m);

    advanceGlide (voice.currentFreq, voice.targetFreq, voice.glideCoef, m);

    // A level that a step no longer moves (a subnormal that the rounding holds in place, or 0)
    // stays where it is for the rest of the span, so the remaining steps are skipped: without
    // flush-to-zero each of them would be a slow subnormal multiplication.
    for (int32_t i = 0; i < m; ++i)
    {
        const float next = voice.pitchEnvLevel * voice.pitchEnvDecay;
        if (next == voice.pitchEnvLevel)
            break;
        voice.pitchEnvLevel = next;
    }

    // The smoothing usually stalls a rounding step short of its target: from the first step that
    // leaves the velocity where it is, every further step would too, so the rest of the span
    // takes the steady form instead of running the one-pole chain sample by sample.
    const float target = voice.velocityTarget;
    const float smoothing = voice.velocitySmoothing;
    float v = voice.velocity;
    int32_t i = 0;
    if (v != target)
    {
        for (; i < m; ++i)
        {
            const float next = v + (target - v) * smoothing;
            if (next == v)
                break;
            v = next;
            if (gainOut != nullptr)
                gainOut[i] = (0.6f * v + 0.4f) * amp[i];
        }
    }
    if (gainOut != nullptr)
        for (; i < m; ++i)
            gainOut[i] = (0.6f * v + 0.4f) * amp[i];
    voice.velocity = v;
}

// Returns the number of samples rendered: n, or fewer when the amp envelope's release ends inside
// the span (the sample on which it ends is rendered as 0), or 0 for an idle amp envelope. gainOut
// and levelsOut may be null; levelsOut receives the filter envelope, envelope 3 and the last amp
// level. n is limited to one span of 256 samples.
template <typename Voice>
int32_t renderVoiceAmpEnvelope (Voice& voice, int32_t n, float* gainOut, float* levelsOut) noexcept
{
    float amp[kMaxSpanSamples];
    VoiceEnvelopeTrio trio { &voice.ampEnv, &voice.filterEnv, &voice.env3, gainOut != nullptr ? gainOut : amp, 0 };
    stepVoiceEnvelopes (&trio, 1, n);
    finishVoiceControls (voice, trio.rendered, trio.ampOut, gainOut, levelsOut);
    return trio.rendered;
}

// renderVoiceAmpEnvelope of count voices over the same n samples, their envelopes stepped side
// by side: voice k writes gainOuts[k] and levelsOuts[k] (neither may be null) and its rendered
// count to rendered[k].
template <typename Voice>
void renderVoiceAmpEnvelopes (Voice* const* voices, int32_t count, int32_t n, float* const* gainOuts,
                              float* const* levelsOuts, int32_t* rendered) noexcept
{
    for (int32_t first = 0; first < count; first += kEnvelopeLaneVoices)
    {
        const int32_t group = count - first < kEnvelopeLaneVoices ? count - first : kEnvelopeLaneVoices;
        VoiceEnvelopeTrio trios[kEnvelopeLaneVoices];
        for (int32_t k = 0; k < group; ++k)
        {
            Voice& voice = *voices[first + k];
            trios[k] = { &voice.ampEnv, &voice.filterEnv, &voice.env3, gainOuts[first + k], 0 };
        }
        stepVoiceEnvelopes (trios, group, n);
        for (int32_t k = 0; k < group; ++k)
        {
            const int32_t at = first + k;
            rendered[at] = trios[k].rendered;
            finishVoiceControls (*voices[at], rendered[at], gainOuts[at], gainOuts[at], levelsOuts[at]);
        }
    }
}
