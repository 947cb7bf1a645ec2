#pragma once

// Values of the wavetable engine's parameters, with a pointer set bound to them; the fields the
// record leaves out stay unbound (their defaults). Free of the test framework, so that the
// benchmarks use it too.

#include "params/ParamPointers.h"

struct WavetableParams
{
    float tableA = 0, posA = 0, tuneA = 0, levelA = 1, tableB = 1, posB = 0, tuneB = 0, levelB = 0;
    float unison = 0, detune = 0.2f, spread = 0.5f, formant = 0.5f, warp = 0.5f;
    float morphEnvAmt = 0, morphRate = 1, morphDepth = 0;

    ParamPointers bind() const
    {
        ParamPointers p;
        p.wtTableA = &tableA;
        p.wtPosA = &posA;
        p.wtTuneA = &tuneA;
        p.wtLevelA = &levelA;
        p.wtTableB = &tableB;
        p.wtPosB = &posB;
        p.wtTuneB = &tuneB;
        p.wtLevelB = &levelB;
        p.wtUnison = &unison;
        p.wtDetune = &detune;
        p.wtSpread = &spread;
        p.wtFormant = &formant;
        p.wtWarp = &warp;
        p.wtMorphEnvAmt = &morphEnvAmt;
        p.wtMorphRate = &morphRate;
        p.wtMorphDepth = &morphDepth;
        return p;
    }
};
