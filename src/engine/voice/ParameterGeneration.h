#pragma once

#include "params/ParamPointers.h"

#include <cstdint>
#include <cstring>

// Counts the distinct parameter states a part's voices are read with. A state is the pointer set,
// the bits of every value behind it and the extra inputs of a voice's parameter read (the
// tempo-synced LFO rates); a new generation starts whenever any of them differs from the last
// check, bit for bit. A voice that was read while idle and has not been touched since holds what
// another read of the same generation would give it, so the part can skip that read.
class ParameterGeneration
{
public:
    // The generation of the current state (never 0, so 0 can stand for "not read").
    uint64_t update (const ParamPointers& params, float lfo1SyncRate, float lfo2SyncRate) noexcept
    {
        bool same = generation != 0 && std::memcmp (pointers, &params, sizeof (pointers)) == 0
                    && sameBits (lfo1SyncRate, rates[0]) && sameBits (lfo2SyncRate, rates[1]);
        for (int i = 0; i < ParamPointers::kCount && same; ++i)
            same = pointers[i] == nullptr || sameBits (*pointers[i], values[i]);
        if (same)
            return generation;

        std::memcpy (pointers, &params, sizeof (pointers));
        rates[0] = lfo1SyncRate;
        rates[1] = lfo2SyncRate;
        for (int i = 0; i < ParamPointers::kCount; ++i)
            values[i] = pointers[i] != nullptr ? *pointers[i] : 0.0f;
        return ++generation;
    }

private:
    static bool sameBits (float a, float b) noexcept { return std::memcmp (&a, &b, sizeof (float)) == 0; }

    // The pointer set by position (its layout is that of kCount packed pointers).
    const float* pointers[ParamPointers::kCount] {};
    float values[ParamPointers::kCount] {};
    float rates[2] {};
    uint64_t generation = 0;
};
