#pragma once

#include "engine/fm/FMVoice.h"

// What stays fixed while one voice renders a block: the routing as lists, the carriers and the
// operators at level 0 (they put out +0, see fmOperatorSounds: only their phases and envelopes
// run, and they are left out of the modulation lists and the carrier sum, where +0 would add
// nothing), and the increments between pitch changes.
struct FmJobPlan
{
    int modulators[kFmOperatorCount][kFmOperatorCount];
    int modulatorCount[kFmOperatorCount];
    bool carrier[kFmOperatorCount];
    bool silent[kFmOperatorCount];
    double increment[kFmOperatorCount];
    float scale;
    int heardCount = 0;          // operators not at level 0
    bool heardIndependent = true; // no heard operator is modulated by a heard operator

    explicit FmJobPlan (const FMVoice& v) noexcept : FmJobPlan (v, RoutingOnly {}) { updateIncrements (v); }

    // The routing, carriers, silent operators and scale alone, the increments left unset: for a
    // renderer that takes the increments from the operators itself.
    struct RoutingOnly
    {
    };
    FmJobPlan (const FMVoice& v, RoutingOnly) noexcept
    {
        const uint8_t* row = kFmAlgorithms[v.algorithm];
        const unsigned heard = heardBits (v);
        int carriers = 0;
        for (int j = 0; j < kFmOperatorCount; ++j)
        {
            silent[j] = ((heard >> j) & 1u) == 0;
            unsigned from = row[j] & heard;
            modulatorCount[j] = bitCount (from);
            for (int c = 0; from != 0; ++c, from &= from - 1)
                modulators[j][c] = __builtin_ctz (from);
            const bool heardHere = row[kFmOperatorCount + j] != 0;
            carriers += heardHere ? 1 : 0;
            carrier[j] = heardHere && ! silent[j];
        }
        heardCount = bitCount (heard);
        heardIndependent = (modulatedBits (v, heard) & heard) == 0;
        scale = kFmCarrierScale[carriers];
    }

    // The set bits of an operator mask (below 256), without a library call where the target
    // lacks a population count instruction.
    static int bitCount (unsigned bits) noexcept
    {
        bits = bits - ((bits >> 1) & 0x55u);
        bits = (bits & 0x33u) + ((bits >> 2) & 0x33u);
        return static_cast<int> ((bits + (bits >> 4)) & 0x0Fu);
    }

    // The operators that are heard (not at level 0), one bit each from operator 1 up.
    static unsigned heardBits (const FMVoice& v) noexcept
    {
        unsigned bits = 0;
        for (int j = 0; j < kFmOperatorCount; ++j)
            bits |= fmOperatorSounds (v.ops[j].level) ? 1u << j : 0u;
        return bits;
    }

    // The operators that some operator of from (by bit) modulates in the voice's algorithm.
    static unsigned modulatedBits (const FMVoice& v, unsigned from) noexcept
    {
        const uint8_t* row = kFmAlgorithms[v.algorithm];
        unsigned bits = 0;
        for (int j = 0; j < kFmOperatorCount; ++j)
            bits |= (row[j] & from) != 0 ? 1u << j : 0u;
        return bits;
    }

    // heardCount and heardIndependent of the voice's plan, without building it.
    static bool heardApart (const FMVoice& v, int maxHeard) noexcept
    {
        const unsigned heard = heardBits (v);
        return bitCount (heard) <= maxHeard && (modulatedBits (v, heard) & heard) == 0;
    }

    void updateIncrements (const FMVoice& v) noexcept
    {
        for (int j = 0; j < kFmOperatorCount; ++j)
            updateIncrement (v.ops[j], j);
    }

    void updateIncrement (const FmOperator& op, int j) noexcept
    {
        increment[j] = fmPhaseIncrement (op.fixed ? op.fixedHz : op.ratio * op.noteFreq, op.sampleRate);
    }
};
