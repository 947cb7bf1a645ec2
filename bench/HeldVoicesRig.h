#pragma once

// A part at 48 kHz holding notes through one engine, past their attacks, rendered block by
// block the way the processor drives it (block set-up, segment render, output stage).

#include "RateCounters.h"

#include "engine/support/PartRig.h"

// Holds `voices` notes on the engine with a sustain of 1; the string and modal engines are bowed
// so that their voices keep sounding (a plucked voice that has died away is skipped by the
// silence test and would flatter the figure).
inline void startHeldVoices (parttest::PartRig& rig, int engine, int voices)
{
    rig.set ("engine", static_cast<float> (engine));
    rig.set ("polyVoices", 3.0f);
    rig.set ("aEnvS", 1.0f);
    rig.set ("ksExcite", 2.0f);
    rig.set ("modalExciter", 2.0f);
    rig.beginBlock();
    for (int i = 0; i < voices; ++i)
        rig.pool().noteOn (36 + 3 * i, 0.8f);

    float left[kBenchBlock], right[kBenchBlock];
    for (int i = 0; i < 40; ++i)   // past the attacks
    {
        rig.beginBlock();
        rig.segment (kBenchBlock, left, right);
    }
}

inline void renderHeldBlock (parttest::PartRig& rig, float* left, float* right)
{
    rig.beginBlock();
    rig.segment (kBenchBlock, left, right);
    benchmark::DoNotOptimize (left[0]);
    benchmark::DoNotOptimize (right[kBenchBlock - 1]);
}
