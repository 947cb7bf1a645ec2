#pragma once

#include "fx/unit/FxUnit.h"
#include "fx/modulation/ModulationEffects.h"
#include "fx/filters/SvfCoefficients.h"

#include <atomic>
#include <cstdint>

// Effect kind 6: an envelope-controlled stereo band-pass. The followed input level, scaled by a
// sensitivity, moves the centre frequency between a minimum and the minimum plus a range; the
// band-pass is blended with the dry input. Reports the centre frequency as the meter.
// Slot parameters (real values, k from 0): sensitivity, mix, minimum (Hz), range (Hz),
// resonance, attack (ms), release (ms).
class AutoWahFxUnit final : public FxUnit
{
public:
    static constexpr int kParamCount = 7;

    // While a parameter ramps, the update runs every few samples and the working values glide
    // in between.
    AutoWahFxUnit() noexcept;

    int32_t typeId() const noexcept override { return 6; }
    void prepare (double sampleRate, int maxBlockSize) override;
    float getMeterValue() const noexcept override { return meterValue.load (std::memory_order_relaxed); }
    bool canSleep() const noexcept override { return mix < 0.0001f || envelope < 0.00001f; }
    void clearMeter() noexcept override { meterValue.store (-1e9f, std::memory_order_relaxed); }
    void reset() noexcept override;
    void updateParams (const FxParamView& view, double tempo, double sampleRate) noexcept override;
    // The parameter update on real values, k from 0.
    void setParams (const float* values, double tempo, double sampleRate) noexcept;
    FxStereoSample processSample (float left, float right) noexcept override;
    void processBlock (float* left, float* right, int n) noexcept override;
    void processGliding (float* left, float* right, int n) noexcept override;
    void updateEnvelopeCoefficients();

    // The highest centre frequency the filter is tuned at: 0.45 of the sample rate, so that the
    // design stays a valid band-pass at low sample rates.
    float highestCentre() const noexcept { return static_cast<float> (0.45 * preparedRate); }

    double preparedRate = 48000.0; // the rate of the last prepare, which the unit works with
    float envelope = 0.0f;
    float attackCoef = 0.0f;
    float releaseCoef = 0.0f;
    float attack = 5.0f;
    float release = 80.0f;
    float sensitivity = 0.5f;
    float minimumFrequency = 200.0f;
    float range = 2000.0f;
    float resonance = 0.5f;
    float mix = 0.5f;
    float tunedFrequency = 500.0f;
    float damping = 0.5f;
    SvfCoefficients coefs;
    SvfState stateLeft, stateRight;
    std::atomic<float> meterValue { -1e9f };

private:
    void tuneAt (float frequency) noexcept;
};
