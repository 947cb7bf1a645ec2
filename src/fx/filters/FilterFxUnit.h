#pragma once

#include "fx/unit/FxUnit.h"
#include "fx/modulation/ModulationEffects.h"
#include "fx/filters/SvfCoefficients.h"

#include <atomic>
#include <cstdint>

// Effect kind 8: a stereo resonant state-variable filter (low-pass, high-pass or band-pass)
// whose cutoff a triangle LFO sweeps by up to two octaves either way, blended with the dry
// input. Reports the swept cutoff as the meter while the input is audible.
// Slot parameters (real values, k from 0): type, mix, cutoff (Hz), resonance, LFO rate (Hz),
// LFO depth.
class FilterFxUnit final : public FxUnit
{
public:
    static constexpr int kParamCount = 6;
    enum Type : int32_t { LowPass = 0, HighPass = 1, BandPass = 2 };

    // While a parameter ramps, the update runs every few samples and the working values glide
    // in between.
    FilterFxUnit() noexcept;

    int32_t typeId() const noexcept override { return 8; }
    void prepare (double sampleRate, int maxBlockSize) override;
    float getMeterValue() const noexcept override { return meterValue.load (std::memory_order_relaxed); }
    void resetPhase() noexcept override { lfoPhase = 0.0f; }
    void clearMeter() noexcept override;
    void reset() noexcept override;
    void updateParams (const FxParamView& view, double tempo, double sampleRate) noexcept override;
    // The parameter update on real values, k from 0.
    void setParams (const float* values, double tempo, double sampleRate) noexcept;
    FxStereoSample processSample (float left, float right) noexcept override;
    void processBlock (float* left, float* right, int n) noexcept override;
    void processGliding (float* left, float* right, int n) noexcept override;
    float processChannel (int channel, float x) noexcept;

    double preparedRate = 48000.0; // the rate of the last prepare, which the unit works with
    int32_t type = LowPass;
    float cutoff = 1000.0f;
    float resonance = 0.2f;
    float lfoRate = 0.0f;
    float depth = 0.0f;
    float mix = 1.0f;
    float tunedFrequency = 1000.0f;
    float damping = 0.81f;
    SvfCoefficients coefs;
    SvfState states[2];
    float lfoPhase = 0.0f;
    float peak = 0.0f;
    float peakDecay = 0.9998f;
    std::atomic<float> meterValue { -1e9f };
};
