#pragma once

#include "fx/unit/FxUnit.h"
#include "fx/modulation/ModulationEffects.h"

#include <atomic>
#include <cstdint>

// Effect kind 5: a stereo-linked feed-forward compressor with a hard knee. The detector follows
// the peak of both channels in dB (through an optional side-chain high-pass); its top ratio
// setting makes it a limiter with a 0.1 ms attack. Reports the detector level as the meter.
// Slot parameters (real values, k from 0): threshold (dB), side-chain high-pass (Hz), ratio
// (20.5 and above: limiter), attack (ms), release (ms), makeup (dB).
class CompressorFxUnit final : public FxUnit
{
public:
    static constexpr int kParamCount = 6;

    // While a parameter ramps, the update runs every few samples and the working values glide
    // in between.
    CompressorFxUnit() noexcept;

    int32_t typeId() const noexcept override { return 5; }
    void prepare (double sampleRate, int maxBlockSize) override;
    float getMeterValue() const noexcept override;
    bool canSleep() const noexcept override { return sideChainIdle; }
    void clearMeter() noexcept override { meterValue.store (-1e9f, std::memory_order_relaxed); }
    void reset() noexcept override;
    void updateParams (const FxParamView& view, double tempo, double sampleRate) noexcept override;
    // The parameter update on real values, k from 0.
    void setParams (const float* values, double tempo, double sampleRate) noexcept;
    FxStereoSample processSample (float left, float right) noexcept override;
    void processBlock (float* left, float* right, int n) noexcept override;
    void processGliding (float* left, float* right, int n) noexcept override;
    void updateCoefficients();

    double preparedRate = 48000.0; // the rate of the last prepare, which the unit works with
    float threshold = -12.0f;
    bool limiter = false;
    float ratio = 4.0f;
    float attack = 10.0f;
    float release = 100.0f;
    float makeup = 1.0f;
    float makeupDbApplied = 0.0f;  // the makeup in dB that makeup was computed from
    float attackCoef = 0.0f;
    float releaseCoef = 0.0f;
    float detectorLevel = -80.0f;
    // Samples left of the start after prepare or reset (the attack time, at least 20 ms), during
    // which the detector rises at once instead of at the attack rate: a unit that starts, or
    // restarts, on a running signal reduces from its first peaks instead of letting the full
    // makeup gain through for the attack time. A unit that starts in silence attacks as always.
    int32_t startSamples = 0;
    bool sideChainIdle = false;
    float sideChainFrequency = 20.0f;
    float sideChainCoef = 0.0f;
    float filterOutLeft = 0.0f, filterInLeft = 0.0f;
    float filterOutRight = 0.0f, filterInRight = 0.0f;
    std::atomic<float> meterValue { -1e9f };
};
