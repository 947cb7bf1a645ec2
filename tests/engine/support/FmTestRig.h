#pragma once

// Helpers shared by the FM voice and FM batch tests: parameter values bound through a
// ParamPointers set, note gating, recorded job buffers and a strict end-state comparison.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/fm/FMVoice.h"
#include "params/ParamPointers.h"
#include "BitCompare.h"

namespace fmtest
{
// Every FM parameter of a part, in real units, and the pointer set that reads them.
struct FmParams
{
    float algo = 6.0f;
    float feedback = 0.0f;
    float fixed[6] {};
    float fixedHz[6] = { 440.0f, 440.0f, 440.0f, 440.0f, 440.0f, 440.0f };
    float ratio[6] = { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    float level[6] = { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    float attack[6] = { 0.001f, 0.001f, 0.001f, 0.001f, 0.001f, 0.001f };
    float decay[6] = { 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f };
    float sustain[6] = { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    float release[6] = { 0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f };

    // Pointers into this object: keep it alive and unmoved while the set is used.
    ParamPointers pointers() const
    {
        ParamPointers p;
        p.fmAlgo = &algo;
        p.fmFeedback = &feedback;
        for (int n = 0; n < 6; ++n)
        {
            p.fmOpFixed[n] = &fixed[n];
            p.fmOpFixedHz[n] = &fixedHz[n];
            p.fmOpRatio[n] = &ratio[n];
            p.fmOpLevel[n] = &level[n];
            p.fmOpA[n] = &attack[n];
            p.fmOpD[n] = &decay[n];
            p.fmOpS[n] = &sustain[n];
            p.fmOpR[n] = &release[n];
        }
        return p;
    }

    void apply (FMVoice& v) const { v.readParameters (pointers()); }
};

// Note-on as the voice does it: pitch to every operator, every operator envelope to attack.
inline void noteOn (FMVoice& v, float hz)
{
    for (FmOperator& op : v.ops)
    {
        op.noteFreq = hz;
        op.env.gateOn();
    }
}

inline void noteOff (FMVoice& v)
{
    for (FmOperator& op : v.ops)
        op.env.gateOff();
}

// The per-sample inputs a voice records for one deferred block, and its output.
struct JobBuffers
{
    static constexpr int kSize = 256;
    float frequency[kSize] {};
    float feedbackMod[kSize] {};
    uint8_t changed[kSize] {};
    float out[kSize] {};

    FmJob job (FMVoice* voice, int count, int offset = 0)
    {
        FmJob j;
        j.voice = voice;
        j.frequency = frequency + offset;
        j.feedbackModBuffer = feedbackMod + offset;
        j.frequencyChanged = changed + offset;
        j.out = out + offset;
        j.count = count;
        return j;
    }
};

// Renders n samples of a held pitch and feedback offset through renderJob, in blocks, and
// hands every output sample to sink.
template <class Out>
void renderHeld (FMVoice& v, int n, Out&& sink)
{
    JobBuffers buf;
    for (int done = 0; done < n;)
    {
        const int count = std::min (n - done, JobBuffers::kSize);
        for (int i = 0; i < count; ++i)
            buf.feedbackMod[i] = v.feedbackMod;
        v.renderJob (buf.job (&v, count));
        for (int i = 0; i < count; ++i)
            sink (buf.out[i]);
        done += count;
    }
}

// Bit-exact comparison of everything a render changes. Histories are compared relative to the
// write position, which is where the feedback taps read them.
inline ::testing::AssertionResult sameRenderState (const FMVoice& a, const FMVoice& b)
{
    auto differs = [] (const std::string& what) { return ::testing::AssertionFailure() << what << " differs"; };
    for (int j = 0; j < 6; ++j)
    {
        const FmOperator& x = a.ops[j];
        const FmOperator& y = b.ops[j];
        const std::string op = "operator " + std::to_string (j + 1) + " ";
        if (bitsOf (x.phase) != bitsOf (y.phase))
            return differs (op + "phase");
        for (int k = 1; k <= 8; ++k)
            if (bitsOf (x.history[(x.writePos - k) & 7]) != bitsOf (y.history[(y.writePos - k) & 7]))
                return differs (op + "history " + std::to_string (k) + " back");
        if (bitsOf (x.noteFreq) != bitsOf (y.noteFreq))
            return differs (op + "noteFreq");
        if (bitsOf (x.feedbackAmount) != bitsOf (y.feedbackAmount))
            return differs (op + "feedbackAmount");
        if (bitsOf (x.env.level) != bitsOf (y.env.level))
            return differs (op + "envelope level");
        if (x.env.state != y.env.state)
            return differs (op + "envelope stage");
        if (bitsOf (a.lastOut[j]) != bitsOf (b.lastOut[j]))
            return differs (op + "lastOut");
    }
    const float sa[] = { a.secondStage.stateA1, a.secondStage.stateA2, a.secondStage.stateB1,
                         a.secondStage.stateB2, a.secondStage.delayedB, a.firstStageA,
                         a.firstStageB, a.firstStageDelay, a.lastOutput, a.feedbackMod };
    const float sb[] = { b.secondStage.stateA1, b.secondStage.stateA2, b.secondStage.stateB1,
                         b.secondStage.stateB2, b.secondStage.delayedB, b.firstStageA,
                         b.firstStageB, b.firstStageDelay, b.lastOutput, b.feedbackMod };
    for (size_t k = 0; k < sizeof sa / sizeof sa[0]; ++k)
        if (bitsOf (sa[k]) != bitsOf (sb[k]))
            return differs ("voice state field " + std::to_string (k));
    if (a.secondStagePrimed != b.secondStagePrimed || a.firstStagePrimed != b.firstStagePrimed)
        return differs ("primed flags");
    return ::testing::AssertionSuccess();
}
} // namespace fmtest
