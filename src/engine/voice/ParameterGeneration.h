#pragma once

#include "engine/core/FloatBits.h"
#include "params/ParamPointers.h"

#include <cstdint>
#include <cstring>

// Counts the distinct parameter states a part's voices are read with. A state is the pointer set,
// the bits of every value behind it (and of the whole value column when one is given) and the
// extra inputs of a voice's parameter read (the tempo-synced LFO rates); a new generation starts whenever any of them differs from the last
// check, bit for bit. A voice that was read while idle and has not been touched since holds what
// another read of the same generation would give it, so the part can skip that read.
class ParameterGeneration
{
public:
    // The generation of the current state (never 0, so 0 can stand for "not read"). column and
    // columnCount name the part's value column, where most pointers point: the values there are
    // compared as one block of memory, the others one by one. Without a column every value is
    // compared one by one.
    uint64_t update (const ParamPointers& params, float lfo1SyncRate, float lfo2SyncRate,
                     const float* column = nullptr, int32_t columnCount = 0) noexcept
    {
        if (columnCount > ParamPointers::kCount || columnCount < 0)
        {
            column = nullptr;
            columnCount = 0;
        }
        if (generation != 0 && std::memcmp (pointers, &params, sizeof (pointers)) == 0
            && sameBits (lfo1SyncRate, rates[0]) && sameBits (lfo2SyncRate, rates[1])
            && column == watchedColumn && columnCount == watchedCount)
        {
            // Every value is compared, without a branch per value: the state usually holds, and
            // then every value has to be looked at anyway.
            uint32_t differs = 0;
            for (int i = 0; i < outsideCount; ++i)
                differs |= floatBits (*outside[i]) ^ outsideValues[i];
            if (differs == 0
                && (columnCount == 0 || std::memcmp (column, columnValues, sizeof (float) * (size_t) columnCount) == 0))
                return generation;
        }

        std::memcpy (pointers, &params, sizeof (pointers));
        rates[0] = lfo1SyncRate;
        rates[1] = lfo2SyncRate;
        watchedColumn = column;
        watchedCount = columnCount;
        if (columnCount > 0)
            std::memcpy (columnValues, column, sizeof (float) * (size_t) columnCount);
        // An unbound pointer stands for a constant: nothing to watch.
        outsideCount = 0;
        for (int i = 0; i < ParamPointers::kCount; ++i)
        {
            const float* p = pointers[i];
            if (p == nullptr || (columnCount > 0 && p >= column && p < column + columnCount))
                continue;
            outside[outsideCount] = p;
            outsideValues[outsideCount] = floatBits (*p);
            ++outsideCount;
        }
        return ++generation;
    }

private:
    static bool sameBits (float a, float b) noexcept { return floatBits (a) == floatBits (b); }

    // The pointer set by position (its layout is that of kCount packed pointers).
    const float* pointers[ParamPointers::kCount] {};
    const float* watchedColumn = nullptr;
    int32_t watchedCount = 0;
    float columnValues[ParamPointers::kCount] {};     // the column as last read
    int32_t outsideCount = 0;
    const float* outside[ParamPointers::kCount] {};   // the bound pointers outside the column
    uint32_t outsideValues[ParamPointers::kCount] {}; // the bits read from them
    float rates[2] {};
    uint64_t generation = 0;
};
