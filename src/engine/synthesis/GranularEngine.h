#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/oscillators/GranularSourceBank.h"
#include "engine/core/Random48.h"
#include "engine/core/SafeClamp.h"
#include "params/ParamPointers.h"

// One grain: a window over a single-cycle waveform of the source bank, read at its own rate.
struct Grain
{
    uint8_t active = 0;
    int32_t source = 0;
    float phase = 0.0f;            // 0..2048, one cycle of the waveform
    float increment = 0.0f;        // phase step per sample, negative when reversed
    float positionIndex = 0.0f;    // 0..63 in the source texture
    float windowPhase = 0.0f;      // 0..1 through the grain
    float windowIncrement = 0.0f;
    const float* tableA = nullptr; // mip table at trunc(positionIndex)
    const float* tableB = nullptr; // and at the next position
    float tableLength = 2048.0f;
    int32_t tableMask = 2047;
    float positionFrac = 0.0f;
    float gain = 1.0f;             // fade of the grain's pitch near the Nyquist frequency
};

// Engine 3 of a voice: a pitched grain cloud. Up to 64 grains play single-cycle waveforms of the
// shared source bank at the note frequency, each from its own random position in the texture
// and with its own random detune, under a Hann, Tukey or Triangle window. Grains are spawned at
// a whole fraction of the note frequency and start at the phase of a master oscillator running
// at the note frequency, so overlapping grains stay phase-coherent. The sum of the grains is
// divided by the sum of their windows whenever that exceeds 1, then soft-clipped.
struct GranularEngine
{
    static constexpr int32_t kMaxGrains = 64;
    static constexpr int32_t kMaxBlock = 256;
    static constexpr int32_t kLastSource = GranularSourceBank::kSources - 1;
    static constexpr uint64_t kSeed = 0x4F58342D4752ULL;

    enum WindowShape : int32_t { Hann = 0, Tukey = 1, Triangle = 2 };

    // Inputs and result of the last spawnRate call.
    struct RateMemo
    {
        float frequency = -1.0f;
        float density = -1.0f;
        float texture = -1.0f;
        float rate = 1.0f;
    };

    float outputGain = 1.0f;
    const GranularSourceBank* bank = nullptr;
    float sampleRate = 48000.0f;
    int32_t source = 0;
    float position = 0.0f;
    float jitter = 0.05f;
    float sizeMs = 80.0f;
    float density = 25.0f;
    float pitchSpread = 0.0f;
    int32_t windowShape = Hann;
    uint8_t reverse = 0;
    float texture = 0.5f;
    uint8_t gate = 0;
    float frequency = 220.0f;
    // The note frequency as asked, also above the 20 kHz limit: the pitch the grains' fade follows.
    float requestedFrequency = 220.0f;
    float spawnAccumulator = 0.0f;
    float masterPhase = 0.0f;
    int32_t noteKey = -1;
    Grain grains[kMaxGrains];
    uint64_t activeMask = 0;
    RateMemo rateMemo;
    uint64_t randomState = 1;

    // Binds the shared source bank (building it on first use) and clears the grains.
    void prepare (double newSampleRate)
    {
        bank = &getGranularSourceBank();
        outputGain = 1.0f / std::max (bank->peak, 1.0f);
        randomState = kSeed;
        reset();
        sampleRate = static_cast<float> (newSampleRate);
    }

    void reset() noexcept
    {
        for (Grain& g : grains)
            g.active = 0;
        activeMask = 0;
        spawnAccumulator = 0.0f;
        masterPhase = 0.0f;
    }

    // Reads the nine gr* values, each only when bound.
    void setParameters (const ParamPointers& p) noexcept
    {
        if (p.grSource != nullptr)
            source = choiceIndex (*p.grSource, 0, kLastSource);
        if (p.grPosition != nullptr)
            position = clampOrLow (*p.grPosition, 0.0f, 1.0f);
        if (p.grPositionJitter != nullptr)
            jitter = clampOrLow (*p.grPositionJitter, 0.0f, 1.0f);
        if (p.grSize != nullptr)
            sizeMs = clampOrLow (*p.grSize, 5.0f, 500.0f);
        if (p.grDensity != nullptr)
            density = clampOrLow (*p.grDensity, 1.0f, 80.0f);
        if (p.grPitchSpread != nullptr)
            pitchSpread = clampOrLow (*p.grPitchSpread, 0.0f, 1200.0f);
        if (p.grEnvShape != nullptr)
            windowShape = choiceIndex (*p.grEnvShape, 0, Triangle);
        if (p.grReverse != nullptr)
            reverse = *p.grReverse > 0.5f ? 1 : 0;
        if (p.grTexture != nullptr)
            texture = clampOrLow (*p.grTexture, 0.0f, 1.0f);
    }

    // Note-on set-up. key is the newest held key or -1. Grains already playing continue; the
    // spawn rhythm restarts only when no grain is left.
    void noteStart (int32_t key) noexcept
    {
        noteKey = key;
        gate = 1;
        if (activeMask == 0)
        {
            spawnAccumulator = 0.0f;
            masterPhase = 0.0f;
        }
        if (key >= 0)
            randomState = mix64 (static_cast<uint64_t> (key) * 0x9E3779B97F4A7C15ULL - 0x255A9044045C333BULL);
    }

    void stopSpawning() noexcept { gate = 0; }

    bool isQuiet() const noexcept { return gate == 0 && activeMask == 0; }

    // Grains per second: the smallest rate of at least the (texture-scaled) density that divides
    // the note frequency into a whole number of periods, at most the frequency itself.
    float spawnRate() noexcept
    {
        if (rateMemo.frequency == frequency && rateMemo.density == density && rateMemo.texture == texture)
            return rateMemo.rate;
        const float f = std::max (frequency, 20.0f);
        float d = density;
        if (std::fabs (texture - 0.5f) >= 0.001f)
            d = clampOrLow (std::exp2 (2.0f * (texture - 0.5f) * 1.2f) * density, 1.0f, 80.0f);
        const float periods = std::floor (f / clampOrLow (d, 1.0f, 80.0f));
        const float rate = f / std::max (periods, 1.0f);
        rateMemo = { frequency, density, texture, rate };
        return rate;
    }

    // Starts one grain in the lowest free slot, or in place of the grain closest to its end.
    void spawnGrain() noexcept;

    // Renders count samples (a span holds at most 256). frequencies holds one frequency per
    // sample; only frequencies[0] is read when frequencyMoves is false.
    void render (int count, const float* frequencies, bool frequencyMoves, float* out) noexcept;

private:
    void renderBlock (int count, const float* frequencies, bool frequencyMoves, float* out) noexcept;
    // Adds the active grains' samples begin..end-1 to sum and their windows to weight.
    void renderGrains (int begin, int end, float* sum, float* weight) noexcept;
    void renderGrain (Grain& g, int slot, int begin, int end, float* sum, float* weight) noexcept;
};
