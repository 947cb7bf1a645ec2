#pragma once

#include "engine/modulation/Envelope.h"
#include "engine/modulation/Glide.h"
#include "engine/modulation/Lfo.h"

#include <cstdint>

constexpr int32_t kMaxSpanSamples = 256;

// The per-sample control work of a voice over one span: the amp envelope is rendered sample by
// sample (times the velocity law 0.4 + 0.6 x velocity) into gainOut, and the filter envelope,
// envelope 3, both LFOs, the glide, the pitch envelope and the velocity smoothing are advanced
// over the same samples. The voice type provides the fields ampEnv, filterEnv, env3, lfo1, lfo2,
// currentFreq, targetFreq, glideCoef, pitchEnvLevel, pitchEnvDecay, velocity, velocityTarget and
// velocitySmoothing.
//
// Returns the number of samples rendered: n, or fewer when the amp envelope's release ends inside
// the span (the sample on which it ends is rendered as 0), or 0 for an idle amp envelope. gainOut
// and levelsOut may be null; levelsOut receives the filter envelope, envelope 3 and the last amp
// level. n is limited to one span of 256 samples.
template <typename Voice>
int32_t renderVoiceAmpEnvelope (Voice& voice, int32_t n, float* gainOut, float* levelsOut) noexcept
{
    const int32_t count = n < 0 ? 0 : (n > kMaxSpanSamples ? kMaxSpanSamples : n);

    // The filter envelope and envelope 3 take the same steps as the amp envelope, in the same
    // loop while all three move, so that their three chains of arithmetic overlap; each steps as
    // Envelope::advance would.
    float amp[kMaxSpanSamples];
    int32_t m = 0;
    int32_t sideSteps = 0;
    bool filterMoves = true, env3Moves = true;
    while (m < count && voice.ampEnv.isActive())
    {
        if (voice.ampEnv.state == Envelope::Sustain)
        {
            // Every further step of the span holds the sustain level.
            const float s = voice.ampEnv.sustain;
            voice.ampEnv.level = s;
            while (m < count)
                amp[m++] = s;
            break;
        }
        amp[m++] = voice.ampEnv.next();
        if (filterMoves)
            filterMoves = voice.filterEnv.step();
        if (env3Moves)
            env3Moves = voice.env3.step();
        ++sideSteps;
    }

    if (filterMoves)
        voice.filterEnv.advance (m - sideSteps);
    if (env3Moves)
        voice.env3.advance (m - sideSteps);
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

    const float target = voice.velocityTarget;
    const float smoothing = voice.velocitySmoothing;
    float v = voice.velocity;
    if (v != target)
    {
        for (int32_t i = 0; i < m; ++i)
        {
            v += (target - v) * smoothing;
            if (gainOut != nullptr)
                gainOut[i] = (0.6f * v + 0.4f) * amp[i];
        }
    }
    else if (gainOut != nullptr)
    {
        for (int32_t i = 0; i < m; ++i)
            gainOut[i] = (0.6f * v + 0.4f) * amp[i];
    }
    voice.velocity = v;
    return m;
}
