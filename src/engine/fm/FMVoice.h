#pragma once

#include <cstdint>

#include "engine/core/DspPrimitives.h"
#include "engine/modulation/Envelope.h"
#include "engine/fm/FmAlgorithms.h"
#include "engine/fm/FmConstants.h"
#include "engine/core/SafeClamp.h"

struct ParamPointers;

// Output stage of the FM signal: drive into the soft clipper and the make-up gain after it.
constexpr float kFmOutputDrive = 0.75f;
constexpr float kFmOutputGain = 2.9416f;

// The factor the FM engine runs at for the instrument's effective oversampling factor: off
// stays 1x; 2x and 4x both run the operators at 4x, halved while the operator rate would
// exceed 192 kHz.
inline int fmOversamplingFactor (int effectiveFactor, double sampleRate) noexcept
{
    return effectiveFactor < 2 ? 1 : oversamplingFactor (4, sampleRate);
}

// One sine operator with its own frequency, level, envelope and feedback history.
struct FmOperator
{
    double sampleRate = 48000.0; // oversampling factor x base rate
    double phase = 0.0;          // cycles, 0..1 (the increment carries no whole cycles)
    float noteFreq = 110.0f;
    float ratio = 1.0f;
    float fixedHz = 440.0f;
    bool fixed = false;
    float level = 1.0f;
    float feedbackAmount = 0.0f; // nonzero only on operators 1 and 2
    float history[8] {};         // last eight outputs at the operator rate
    int writePos = 0;
    int feedbackDelay = 1;       // slots per base-rate sample: the factor the history was written at
    bool averageTwo = true;      // feedback input = mean of the taps one and two base samples back
    Envelope env;                // runs at the operator rate
};

struct FmJob;

// Six-operator FM engine of one voice. Runs at 1x, 2x or 4x and returns base-rate samples.
struct FMVoice
{
    double baseSampleRate = 48000.0;
    FmOperator ops[kFmOperatorCount];
    float lastOut[kFmOperatorCount] {}; // each operator's latest output, read as modulation
    int algorithm = 6;                  // row of kFmAlgorithms
    float feedback = 0.0f;              // fmFeedback
    float feedbackMod = 0.0f;           // per-sample feedback offset from the voice's modulation
    GatedDcBlocker dcBlocker;
    float dcCoef = 0.0009f;
    int oversampling = 1;
    float lastOutput = 0.0f;
    bool secondStagePrimed = false;
    bool firstStagePrimed = false;
    HalfbandDecimator secondStage;
    float firstStageA = 0.0f;
    float firstStageB = 0.0f;
    float firstStageDelay = 0.0f;

    // Rate and the voice's oversampling setting (the instrument's effective factor).
    void prepare (double sampleRate, int oversamplingSetting) noexcept;
    // Clears the running state (phases, histories, envelopes, outputs, filters); keeps the
    // parameters, the pitch and the factor.
    void reset() noexcept;
    // Switches the operator rate to 1x, 2x or 4x, carrying envelopes, feedback history and the
    // decimators across the change.
    void setOversampling (int factor) noexcept;
    // Once per block: algorithm, feedback and the six operators' settings.
    void readParameters (const ParamPointers& params) noexcept;
    // Operator 1 feeds back at feedback + offset, operator 2 at half of it.
    void updateFeedback() noexcept
    {
        const float f = clampInside (feedback + feedbackMod, 0.0f, 1.0f);
        ops[0].feedbackAmount = f;
        ops[1].feedbackAmount = clampInside (0.5f * f, 0.0f, 1.0f);
    }
    // Seeds the decimator stages not yet primed with the steady state of lastOutput.
    void primeDecimators() noexcept;
    // One base-rate sample from the current state.
    float nextSample() noexcept;
    // Renders a recorded block: applies each sample's pitch and feedback offset, then steps.
    void renderJob (const FmJob& job) noexcept;
    // DC blocker (engaged while feedback is in use), soft clip and make-up gain of one output
    // sample; feedbackOffset is that sample's feedback offset.
    float applyOutputStage (float v, float feedbackOffset) noexcept
    {
        return fmOutputStage (dcBlocker, feedback, dcCoef, GatedDcBlocker::holdFor (dcCoef), v, feedbackOffset);
    }
    // The output stage's arithmetic on a blocker with the voice's feedback, DC coefficient c and
    // hold = GatedDcBlocker::holdFor (c), for loops that keep those in locals.
    static float fmOutputStage (GatedDcBlocker& dc, float feedback, float c, int32_t hold, float v,
                                float feedbackOffset) noexcept
    {
        const bool feedbackInUse = clampInside (feedback + feedbackOffset, 0.0f, 1.0f) > 0.0f;
        return fmOutputStageGated (dc, feedbackInUse, c, hold, v);
    }
    // The same where the caller knows whether the feedback is in use (the blocker's gate).
    static float fmOutputStageGated (GatedDcBlocker& dc, bool feedbackInUse, float c, int32_t hold, float v) noexcept
    {
        const float w = dc.process (v, feedbackInUse, c, hold);
        return softClip (w * kFmOutputDrive) * kFmOutputGain;
    }
};

// One block of a voice's deferred FM inputs and the place for its output. The buffers belong
// to the voice; the job only points into them.
struct FmJob
{
    FMVoice* voice = nullptr;
    const float* frequency = nullptr;         // note frequency, read where frequencyChanged is set
    const float* feedbackModBuffer = nullptr; // per-sample feedback offset
    const uint8_t* frequencyChanged = nullptr;
    float* out = nullptr;                     // base-rate output before the output stage
    int count = 0;
};

// Phase increment of an operator at frequency f: f / rate in cycles, less its whole cycles when
// it is one or more (a ratio-scaled pitch at or above the operator rate), so that the single
// wrap per step keeps the phase below 1 and a held note keeps its timbre. Below one cycle the
// increment is f / rate unchanged.
inline double fmPhaseIncrement (float f, double rate) noexcept
{
    const double increment = static_cast<double> (f) / rate;
    if (increment >= 1.0 && increment < kFmWholeCycleLimit)
        return increment - static_cast<double> (static_cast<int32_t> (increment));
    return increment;
}

// Whether an operator at this level is heard. At level 0 its product (s x level) x e is a zero of
// one sign or the other; every sum it enters (a modulation, the carrier sum) starts at +0, and
// adding a zero of either sign to a sum that starts at +0 never changes it, so its own feedback
// and its sine cannot reach the output. Such an operator still advances its phase and envelope,
// and puts out +0. A NaN level counts as heard.
inline bool fmOperatorSounds (float level) noexcept
{
    return level != 0.0f;
}

// One operator-rate step: operators 6 down to 1, each reading the outputs its modulators
// produced in this same step; returns the scaled carrier sum.
inline float renderFmSample (FMVoice& v) noexcept
{
    const uint8_t* row = kFmAlgorithms[v.algorithm];
    float sum = 0.0f;
    int carriers = 0;
    for (int j = kFmOperatorCount - 1; j >= 0; --j)
    {
        FmOperator& op = v.ops[j];
        const float f = op.fixed ? op.fixedHz : op.ratio * op.noteFreq;
        const double increment = fmPhaseIncrement (f, op.sampleRate);

        // An operator at level 0 puts out exactly +0 and needs no sine (see fmOperatorSounds).
        const bool sounding = fmOperatorSounds (op.level);
        float s = 0.0f;
        if (sounding)
        {
            float m = 0.0f;
            for (int k = 0; k < kFmOperatorCount; ++k)
                if ((row[j] >> k) & 1u)
                    m += v.lastOut[k];

            float g = op.history[(op.writePos - op.feedbackDelay) & 7];
            if (op.averageTwo)
                g = (g + op.history[(op.writePos - 2 * op.feedbackDelay) & 7]) * 0.5f;

            const float arg = ((g * op.feedbackAmount) * kFmTwoPi + m * kFmTwoPi) * kFmInvTwoPi
                              + static_cast<float> (op.phase);
            s = fastSin2Pi (arg);
        }

        op.phase += increment;
        if (op.phase >= 1.0)
            op.phase -= 1.0;

        const float e = op.env.next();
        const float y = sounding ? (s * op.level) * e : 0.0f;
        op.history[op.writePos] = y;
        op.writePos = (op.writePos + 1) & 7;
        v.lastOut[j] = y;

        if (row[kFmOperatorCount + j] != 0)
        {
            sum += y;
            ++carriers;
        }
    }
    return sum * kFmCarrierScale[carriers];
}

// The 4x -> 2x stage on one pair of operator-rate samples (the earlier one first).
inline float fmFirstStage (float s0, float s1, float& stateA, float& stateB, float& delay) noexcept
{
    const float a = s0 * kFmFirstStageA + stateA;
    stateA = s0 - a * kFmFirstStageA;
    const float b = s1 * kFmFirstStageB + stateB;
    stateB = s1 - b * kFmFirstStageB;
    const float y = (a + delay) * 0.5f;
    delay = b;
    return y;
}

// One base-rate sample from the P (1, 2 or 4) operator-step sums of a primed voice: the first
// stage on each pair at 4x, then the second stage; at 1x the single step itself. Stages is the
// voice or a copy of its decimator fields (secondStage, firstStageA, firstStageB,
// firstStageDelay) that a block loop keeps in registers.
template <int P, class Stages>
inline float fmDecimate (Stages& v, const float* steps) noexcept
{
    if constexpr (P == 1)
        return steps[0];
    else if constexpr (P == 2)
        return v.secondStage.process (steps[0], steps[1]);
    else
    {
        const float y0 = fmFirstStage (steps[0], steps[1], v.firstStageA, v.firstStageB, v.firstStageDelay);
        const float y1 = fmFirstStage (steps[2], steps[3], v.firstStageA, v.firstStageB, v.firstStageDelay);
        return v.secondStage.process (y0, y1);
    }
}

inline void FMVoice::primeDecimators() noexcept
{
    if (oversampling == 1)
        return;
    if (! secondStagePrimed)
    {
        secondStage.prime (lastOutput);
        secondStagePrimed = true;
    }
    if (oversampling == 4 && ! firstStagePrimed)
    {
        firstStageA = lastOutput * kFmFirstStagePrimeA;
        firstStageB = lastOutput * kFmFirstStagePrimeB;
        firstStageDelay = lastOutput;
        firstStagePrimed = true;
    }
}

inline float FMVoice::nextSample() noexcept
{
    float out;
    if (oversampling == 1)
    {
        out = renderFmSample (*this);
    }
    else if (oversampling == 2)
    {
        primeDecimators();
        const float s0 = renderFmSample (*this);
        const float s1 = renderFmSample (*this);
        out = secondStage.process (s0, s1);
    }
    else
    {
        primeDecimators();
        const float s0 = renderFmSample (*this);
        const float s1 = renderFmSample (*this);
        const float y0 = fmFirstStage (s0, s1, firstStageA, firstStageB, firstStageDelay);
        const float s2 = renderFmSample (*this);
        const float s3 = renderFmSample (*this);
        const float y1 = fmFirstStage (s2, s3, firstStageA, firstStageB, firstStageDelay);
        out = secondStage.process (y0, y1);
    }
    lastOutput = out;
    return out;
}
