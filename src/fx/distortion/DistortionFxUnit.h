#pragma once

#include "engine/core/HalfbandOversampler.h"
#include "fx/distortion/DistortionStages.h"
#include "fx/unit/FxUnit.h"
#include "fx/modulation/ModulationEffects.h"

#include <atomic>
#include <cstdint>

// Effect kind 4: Tape, Tube and Fuzz saturation (focus pre-filter, drive, curve at 1x, 2x or 4x,
// tone, DC blocker, mix, soft clip), a Bitcrusher relative to a peak envelope and an Exciter of
// the band above an adjustable frequency. Reports its input peak as the meter value.
// Slot parameters (real values, k from 0): focus, type, drive, tone, mix, asymmetry.
class DistortionFxUnit final : public FxUnit
{
public:
    static constexpr int kParamCount = 6;
    enum Type : int32_t { Tape = 0, Tube = 1, Fuzz = 2, Bitcrusher = 3, Exciter = 4 };

    DistortionFxUnit() noexcept;

    int32_t typeId() const noexcept override { return 4; }
    void prepare (double sampleRate, int maxBlockSize) override;
    void setOversampling (int factor) noexcept override;
    float getMeterValue() const noexcept override { return meterValue.load (std::memory_order_relaxed); }
    void resetPhase() noexcept override { holdPhase = 0.0f; }
    bool canSleep() const noexcept override { return ! (type == Bitcrusher && crushEnvelope > 0.001f); }
    void clearMeter() noexcept override;
    void reset() noexcept override;
    void updateParams (const FxParamView& view, double tempo, double sampleRate) noexcept override;
    // The parameter update on real values, k from 0.
    void setParams (const float* values, double tempo, double sampleRate) noexcept;
    FxStereoSample processSample (float left, float right) noexcept override;
    void processBlock (float* left, float* right, int n) noexcept override;
    void processGliding (float* left, float* right, int n) noexcept override;

    DistortionShaper shaper;

    float focus = 0.5f;
    float focusAmount = 0.0f;
    float focusPole = 0.0f;
    double focusPoleFrequency = 0.0, focusPoleRate = 0.0;   // what focusPole was computed from
    bool focusHighPass = false;
    float focusLeft = 0.0f, focusRight = 0.0f;

    int32_t oversampling = 1;
    bool oversamplingActive = false;
    // The wet pair carries the shaped signal; the dry pair delays the dry signal by the same filters.
    HalfbandOversampler wetLeft, wetRight, dryLeft, dryRight;

    float levels = 32768.0f;
    float holdRate = 1.0f;
    float holdPhase = 0.0f;
    float crushMix = 1.0f;
    float heldLeft = 0.0f, heldRight = 0.0f;
    float crushEnvelope = 0.0f;

    double exciterSampleRate = 48000.0;
    float exciterFrequency = 5000.0f;
    float exciterCoef = 0.0f;
    float exciterLeft = 0.0f, exciterRight = 0.0f;
    float exciterDrive = 0.0f;
    float exciterMix = 0.0f;

    int32_t type = Tape;
    float meterEnvelope = 0.0f;
    float meterDecay = 0.9998f;
    std::atomic<float> meterValue { -1e9f };

private:
    void clearOversamplers() noexcept;
    void clearStates() noexcept;
    // The output soft clip is tanh (0.95 v) / 0.95 of the mixed value v.
    static constexpr float kClipScale = 0.95f;

    void followMeter (float left, float right) noexcept;
    // The meter's peak follower on one stereo sample; true while the peak is audible.
    static bool followInputPeak (float& envelope, float left, float right, float decay) noexcept;
    // The meter reading of the present envelope, as the last followed sample left it audible.
    void publishMeter (bool audible) noexcept;
    void applyFocus (float& left, float& right) noexcept;
    // Tone and DC tracker on one wet channel, then the mix with the dry: the soft clip's argument.
    float toClip (float wet, float dry, float& toneState, double& dc) noexcept;
    // Tape, Tube and Fuzz up to the soft clip: its arguments.
    FxStereoSample saturateToClip (float left, float right) noexcept;
    // True when all four oversamplers run primed at the present factor, so that they can run
    // side by side.
    bool oversamplersInStep() const noexcept;
    void saturateLanes (float* left, float* right, int n) noexcept;
    template <int32_t factor, int32_t curve>
    void saturateLanesAt (float* left, float* right, int n) noexcept;
    // Tape, Tube and Fuzz at the base rate up to the soft clip, over a block.
    void saturateBaseRateBlock (float* left, float* right, int n) noexcept;
    void saturateBlock (float* left, float* right, int n) noexcept;
    // Tape, Tube and Fuzz at the base rate up to the soft clip while the ramp glide runs: the
    // samples processSample gives after each glide step, with the curves' tanh over the run.
    void saturateGlidingBaseRate (float* left, float* right, int n) noexcept;
    // The output soft clip over a block of its arguments.
    static void softClipBlock (float* left, float* right, int n) noexcept;
    void exciteBlock (float* left, float* right, int n) noexcept;
    FxStereoSample crush (float left, float right) noexcept;
    FxStereoSample excite (float left, float right) noexcept;
};
