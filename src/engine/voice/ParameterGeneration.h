#pragma once

#include "engine/core/FloatBits.h"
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
        if (generation != 0 && std::memcmp (pointers, &params, sizeof (pointers)) == 0
            && sameBits (lfo1SyncRate, rates[0]) && sameBits (lfo2SyncRate, rates[1]))
        {
            // Every value is compared, without a branch per value: the state usually holds, and
            // then every value has to be looked at anyway.
            uint32_t differs = 0;
            for (int i = 0; i < ParamPointers::kCount; ++i)
                differs |= floatBits (*sources[i]) ^ values[i];
            if (differs == 0)
                return generation;
        }

        std::memcpy (pointers, &params, sizeof (pointers));
        rates[0] = lfo1SyncRate;
        rates[1] = lfo2SyncRate;
        for (int i = 0; i < ParamPointers::kCount; ++i)
        {
            sources[i] = pointers[i] != nullptr ? pointers[i] : &kUnbound;
            values[i] = floatBits (*sources[i]);
        }
        return ++generation;
    }

private:
    static constexpr float kUnbound = 0.0f;   // what an unbound pointer's value counts as

    static bool sameBits (float a, float b) noexcept { return floatBits (a) == floatBits (b); }

    // The pointer set by position (its layout is that of kCount packed pointers).
    const float* pointers[ParamPointers::kCount] {};
    const float* sources[ParamPointers::kCount] {};   // the pointers with &kUnbound for null
    uint32_t values[ParamPointers::kCount] {};        // the bits read from sources
    float rates[2] {};
    uint64_t generation = 0;
};
