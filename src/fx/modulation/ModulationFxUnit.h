#pragma once

#include "fx/unit/FxUnit.h"
#include "fx/modulation/ModulationEffects.h"

#include <cstdint>

// Effect kind 1: chorus, flanger or phaser, one of them running at a time, with tempo sync.
// Slot parameters (real values, k from 0): type, rate (Hz), depth, feedback, mix, stereo, sync
// (0 off, else a note value).
class ModulationFxUnit final : public FxUnit
{
public:
    static constexpr int kParamCount = 7;
    enum Type : int32_t { Chorus = 0, Flanger = 1, Phaser = 2 };

    // While a parameter ramps, the update runs every few samples and the working values glide
    // in between.
    ModulationFxUnit() noexcept;

    int32_t typeId() const noexcept override { return 1; }
    void prepare (double sampleRate, int maxBlockSize) override;
    uint64_t getMemoryBytes() const noexcept override;
    void resetPhase() noexcept override;
    float getTailLevel() const noexcept override;
    void reset() noexcept override;
    // Takes the real values of the slot parameters; the tempo (beats per minute) sets a synced rate.
    void updateParams (const FxParamView& view, double tempo, double sampleRate) noexcept override;
    // The parameter update on real values, k from 0.
    void setParams (const float* values, double tempo, double sampleRate) noexcept;
    FxStereoSample processSample (float left, float right) noexcept override;
    void processBlock (float* left, float* right, int n) noexcept override;
    void processGliding (float* left, float* right, int n) noexcept override;
    bool processRampingBlock (float* left, float* right, int n) noexcept override;

    // The rate of a synced note value (1 = 1/16 .. 6 = 1/2) at a tempo, halved until it is no
    // faster than limit; a tempo of 1 bpm or less counts as 120.
    static float syncedRate (int32_t sync, double tempo, double limit);

    ChorusFx chorus;
    FlangerFx flanger;
    PhaserFx phaser;
    int32_t type = Chorus;
    int32_t previousType = Chorus;
};
