#pragma once

#include <cstdint>

// The additive recipes of the twenty wavetables and the loudness rule that levels their frames.
// A recipe gives, for one frame of one table, the amplitude and the phase of each of the 1024
// harmonics; the bank builder turns them into band-limited single cycles.

constexpr int kWavetableCount = 20;
constexpr int kWavetableFrames = 4;
constexpr int kWavetableHarmonics = 1024;

// Loudness that every frame is scaled to (K-weighted rms of the frame played at middle C).
constexpr float kWavetableTargetRms = 0.46f;

// Amplitudes and phases of one frame; index 0 (DC) is never used.
struct WavetableRecipe
{
    float amplitude[kWavetableHarmonics + 1] {};
    float phase[kWavetableHarmonics + 1] {};
};

// Fills the recipe of table 0..19 at frame 0..3 (morph value frame / 3). The recipe is cleared
// first.
void fillWavetableRecipe (int table, int frame, WavetableRecipe& recipe) noexcept;

// K-weighted mean square of the frame's harmonics below 20 kHz when played at middle C
// (261.6256 Hz) at 48 kHz, limited to the harmonics of the mip level that pitch reads.
double wavetableLoudnessSum (const WavetableRecipe& recipe) noexcept;

// The gain that brings the frame to the target loudness; 1 for a frame that is (nearly) silent.
float wavetableLoudnessGain (const WavetableRecipe& recipe) noexcept;
