#pragma once

#include "fx/delay/DelayLineReading.h"
#include "fx/unit/FxUnit.h"
#include "fx/modulation/ModulationEffects.h"

#include <cstdint>
#include <vector>

// The state of the tempo-synced stereo delay: two 2.5 s lines read with the sinc reader at
// gliding positions, feedback through a low cut and a high cut, a ping-pong routing blended over
// 50 ms, a width control for the echoes and a tape wobble of two slow sines.
struct DelayFx
{
    double sampleRate = 48000.0;
    std::vector<float> left, right;
    int32_t writeIndex = 0;
    double delaySamples = 12000.0;
    float pingPongAmount = -1.0f;              // -1: not set, the next sample takes its target
    double leftDelay = -1.0, rightDelay = -1.0; // -1: not set
    float runningPeak = 0.0f;
    float heldPeak = 0.0f;
    int32_t peakCount = 0;
    int32_t peakWindow = 12700;
    float feedback = 0.3f;
    float mix = 0.25f;
    float lowCut = 100.0f;
    float highCut = 8000.0f;
    float lowCutGain = 0.0f, highCutGain = 0.0f;
    float lowStateLeft = 0.0f, lowStateRight = 0.0f;
    float highStateLeft = 0.0f, highStateRight = 0.0f;
    bool pingPong = false;
    float modRate = 0.0f;
    float modDepth = 0.0f;
    double wobblePhase1 = 0.0, wobblePhase2 = 0.0;
    const SincTable* table = nullptr;
    float width = 1.0f;

    // The stored sample at a whole-number position, the sinc read otherwise.
    float readDelayed (const std::vector<float>& line, int size, double position) const noexcept;
    // High-pass at the low cut, then low-pass at the high cut: one channel of the feedback path.
    float filterFeedback (float x, float& lowState, float& highState) const noexcept;
    void updateCutCoefficients() noexcept;
};

// Effect kind 2. Slot parameters (real values, k from 0): time (note value index), width,
// feedback, mix, low cut (Hz), high cut (Hz), ping-pong (0/1), wobble rate (Hz), wobble depth.
class DelayFxUnit final : public FxUnit
{
public:
    static constexpr int kParamCount = 9;

    // While a parameter ramps, the update runs every few samples and the working values glide
    // in between.
    DelayFxUnit() noexcept;

    int32_t typeId() const noexcept override { return 2; }
    void prepare (double sampleRate, int maxBlockSize) override;
    uint64_t getMemoryBytes() const noexcept override;
    void resetPhase() noexcept override;
    float getTailSeconds() const noexcept override;
    float getTailLevel() const noexcept override;
    void reset() noexcept override;
    void updateParams (const FxParamView& view, double tempo, double sampleRate) noexcept override;
    // The parameter update on real values, k from 0.
    void setParams (const float* values, double tempo, double sampleRate) noexcept;
    FxStereoSample processSample (float left, float right) noexcept override;
    void processBlock (float* left, float* right, int n) noexcept override;
    void processGliding (float* left, float* right, int n) noexcept override;

    DelayFx delay;
};
