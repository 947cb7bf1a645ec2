#include "engine/fm/FMVoice.h"

#include <cmath>

#include "params/ParamPointers.h"

namespace
{
// Re-spaces an operator's feedback history for a new factor: the newest output, the output one
// base-rate sample back and the one two base-rate samples back are kept, and the slots between
// them are filled by linear interpolation, so the feedback taps read the same signal after the
// switch. The ring is re-based so that the next write goes to slot 0.
void resampleHistory (FmOperator& op, int factor) noexcept
{
    const int d = op.feedbackDelay;
    const float o = op.history[(op.writePos - 1) & 7];
    const float r = op.history[(op.writePos - d) & 7];
    const float t = op.history[(op.writePos - 2 * d) & 7];
    for (int k = 1; k <= 8; ++k)
    {
        const float u = static_cast<float> (k) / static_cast<float> (factor);
        float v;
        if (u <= 1.0f)
            v = o + (r - o) * u;
        else if (u <= 2.0f)
            v = r + (t - r) * (u - 1.0f);
        else
            v = t;
        op.history[8 - k] = v;
    }
    op.writePos = 0;
    op.feedbackDelay = factor;
}

// fmAlgo is a choice index; anything outside 0..7 (NaN included) lands on the nearest row.
int algorithmIndex (float value) noexcept
{
    if (value >= static_cast<float> (kFmAlgorithmCount - 1))
        return kFmAlgorithmCount - 1;
    if (value >= 1.0f)
        return static_cast<int> (value);
    return 0;
}
} // namespace

void FMVoice::prepare (double sampleRate, int oversamplingSetting) noexcept
{
    // A host that reports no usable rate gets the default rather than infinite increments.
    const double rate = (std::isfinite (sampleRate) && sampleRate > 0.0) ? sampleRate : 48000.0;
    setOversampling (fmOversamplingFactor (oversamplingSetting, rate));
    baseSampleRate = rate;
    dcCoef = dcBlockerCoef (rate);
    for (FmOperator& op : ops)
    {
        op.sampleRate = static_cast<double> (oversampling) * rate;
        op.env.prepare (op.sampleRate);
        op.env.level = 0.0f;
        op.phase = 0.0;
        for (float& h : op.history)
            h = 0.0f;
        op.writePos = 0;
    }
    reset();
}

void FMVoice::reset() noexcept
{
    for (FmOperator& op : ops)
    {
        op.phase = 0.0;
        for (float& h : op.history)
            h = 0.0f;
        op.writePos = 0;
        op.env.state = Envelope::Idle;
        op.env.level = 0.0f;
        op.env.killed = false;
    }
    for (float& o : lastOut)
        o = 0.0f;
    dcBlocker.reset();
    secondStage.clear();
    firstStageA = 0.0f;
    firstStageB = 0.0f;
    firstStageDelay = 0.0f;
    secondStagePrimed = false;
    firstStagePrimed = false;
    lastOutput = 0.0f;
}

void FMVoice::setOversampling (int requested) noexcept
{
    const int factor = requested >= 4 ? 4 : (requested >= 2 ? 2 : 1);
    if (factor == oversampling)
        return;

    const double rate = static_cast<double> (factor) * baseSampleRate;
    for (FmOperator& op : ops)
    {
        op.sampleRate = rate;
        Envelope& env = op.env;
        env.sampleRate = rate;
        if (env.attackSet)
            env.attackCoef = envelopeCoef (env.attackTime, rate);
        if (env.decaySet)
            env.decayCoef = envelopeCoef (env.decayTime, rate);
        if (env.killed)
            env.releaseCoef = envelopeCoef (env.killReleaseTime, rate);
        else if (env.releaseSet)
            env.releaseCoef = envelopeCoef (env.releaseTime, rate);
        if (op.feedbackDelay != factor)
            resampleHistory (op, factor);
    }

    // The 4x stage only exists at 4x; the 2x stage runs on the same base-rate stream at 2x and
    // 4x and needs new seeding only when oversampling starts.
    firstStagePrimed = false;
    if (oversampling == 1 || factor == 1)
        secondStagePrimed = false;
    oversampling = factor;
}

void FMVoice::readParameters (const ParamPointers& p) noexcept
{
    if (p.fmAlgo != nullptr)
        algorithm = algorithmIndex (*p.fmAlgo);

    for (int n = 0; n < kFmOperatorCount; ++n)
    {
        FmOperator& op = ops[n];
        if (p.fmOpFixed[n] != nullptr && *p.fmOpFixed[n] > 0.5f && p.fmOpFixedHz[n] != nullptr)
        {
            op.fixed = true;
            op.fixedHz = clampInside (*p.fmOpFixedHz[n], 0.5f, 12000.0f);
        }
        else if (p.fmOpRatio[n] != nullptr)
        {
            op.ratio = clampInside (*p.fmOpRatio[n], 0.01f, 32.0f);
            op.fixed = false;
        }
        if (p.fmOpLevel[n] != nullptr)
            op.level = clampInside (*p.fmOpLevel[n], 0.0f, 1.0f);
        if (p.fmOpA[n] != nullptr && p.fmOpD[n] != nullptr && p.fmOpS[n] != nullptr && p.fmOpR[n] != nullptr)
            op.env.setTimes (*p.fmOpA[n], *p.fmOpD[n], *p.fmOpS[n], *p.fmOpR[n]);
    }

    if (p.fmFeedback != nullptr)
    {
        feedback = *p.fmFeedback;
        updateFeedback();
    }
}
