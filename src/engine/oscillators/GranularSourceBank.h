#pragma once

#include <cstdint>
#include <vector>

// The amplitudes and start phases of one source position while it is being built: harmonics
// 1..63 (index 0 is unused), phases in 2048ths of a cycle, and the highest harmonic used.
struct GranularSpectrum
{
    static constexpr int32_t kMaxHarmonic = 63;

    float amplitude[kMaxHarmonic + 1] {};
    int32_t phase[kMaxHarmonic + 1] {};
    int32_t top = 0;
};

// Adds a Gaussian bump of harmonics around a centre; every harmonic it touches starts at phase 0.
void addPartialBump (GranularSpectrum& spectrum, float centre, float width, float gain) noexcept;

// The spectrum of one position of one source: the source's recipe, tilted and rippled along the
// position axis. source 0..9, position 0..63.
GranularSpectrum granularPositionSpectrum (int32_t source, int32_t position) noexcept;

// Square root of the K-weighted power of a spectrum played at middle C at 48 kHz.
float granularLoudness (const GranularSpectrum& spectrum) noexcept;

// The material of the granular engine: ten textures ("Pad", "Bell", "Noise Tone", "Choir",
// "Metallic", "Wood", "Wind", "Drone", "Vocal Pad", "Glass Resonator") of 64 positions each,
// every position a band-limited single-cycle waveform stored as eight mip levels of 2048 >> m
// samples. Level m holds only the harmonics that fit below its own Nyquist frequency. Every
// position has the same K-weighted loudness.
//
// One bank per process, built on first use and read-only afterwards.
struct GranularSourceBank
{
    static constexpr int32_t kSources = 10;
    static constexpr int32_t kPositions = 64;
    static constexpr int32_t kLevels = 8;
    static constexpr int32_t kCycleLength = 2048;
    static constexpr int32_t kBlockLength = 4080;                       // the eight levels of one position
    static constexpr int32_t kSourceLength = kPositions * kBlockLength; // 261120
    static constexpr int32_t kTotalLength = kSources * kSourceLength;   // 2,611,200

    float sineTable[kCycleLength] {};
    std::vector<float> samples;
    float peak = 0.0f;

    // Offset of a table in samples; source, position and level are clamped into the bank.
    static int32_t tableOffset (int32_t source, int32_t position, int32_t level) noexcept;

    const float* table (int32_t source, int32_t position, int32_t level) const noexcept
    {
        return samples.data() + tableOffset (source, position, level);
    }
};

// Fills a bank with the ten textures.
void buildGranularSourceBank (GranularSourceBank& bank);

// The process-wide bank, built on the first call (concurrent first callers wait for it).
const GranularSourceBank& getGranularSourceBank();
