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

    // The routing, carriers, silent operators and scale alone, without the increments (left
    // unset): for a caller that only asks how the voice's operators are heard.
    struct RoutingOnly
    {
    };
    FmJobPlan (const FMVoice& v, RoutingOnly) noexcept
    {
        const uint8_t* row = kFmAlgorithms[v.algorithm];
        int carriers = 0;
        for (int j = 0; j < kFmOperatorCount; ++j)
            silent[j] = ! fmOperatorSounds (v.ops[j].level);
        for (int j = 0; j < kFmOperatorCount; ++j)
        {
            modulatorCount[j] = 0;
            for (int k = 0; k < kFmOperatorCount; ++k)
                if (((row[j] >> k) & 1u) != 0 && ! silent[k])
                    modulators[j][modulatorCount[j]++] = k;
            const bool heard = row[kFmOperatorCount + j] != 0;
            carriers += heard ? 1 : 0;
            carrier[j] = heard && ! silent[j];
            heardCount += silent[j] ? 0 : 1;
            heardIndependent = heardIndependent && (silent[j] || modulatorCount[j] == 0);
        }
        scale = kFmCarrierScale[carriers];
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
