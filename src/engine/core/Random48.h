#pragma once

#include <algorithm>
#include <cstdint>

// The engine's random numbers: the 48-bit linear congruential generator of drand48 for every
// stream of draws, and the SplitMix64 finaliser for turning keys and indices into seeds.
// Generator states are plain uint64 fields of their owners; only the low 48 bits matter.

constexpr uint64_t kRandom48Multiplier = 0x5DEECE66DULL;
constexpr uint64_t kRandom48Increment = 11;
constexpr uint64_t kRandom48Mask = (uint64_t (1) << 48) - 1;

// One generator step: state := (state * 0x5DEECE66D + 11) mod 2^48.
inline uint64_t random48Step (uint64_t state) noexcept
{
    return (state * kRandom48Multiplier + kRandom48Increment) & kRandom48Mask;
}

// The uniform value of a state: bits 16..47 scaled to 0..1 in single precision, kept below 1.
inline float random48Value (uint64_t state) noexcept
{
    const float u = static_cast<float> (static_cast<uint32_t> (state >> 16)) * 2.3283064365386963e-10f;
    return std::min (u, 0.9999999f);
}

// Advances the state and returns the uniform draw u, 0 <= u < 1.
inline float random48Uniform (uint64_t& state) noexcept
{
    state = random48Step (state);
    return random48Value (state);
}

// Advances the state and returns the bipolar draw 2u - 1.
inline float random48Bipolar (uint64_t& state) noexcept
{
    return 2.0f * random48Uniform (state) - 1.0f;
}

// SplitMix64 output function (modulo 2^64).
inline uint64_t mix64 (uint64_t z) noexcept
{
    z ^= z >> 30;
    z *= 0xBF58476D1CE4E5B9ULL;
    z ^= z >> 27;
    z *= 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return z;
}
