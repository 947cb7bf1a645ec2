#pragma once

// Plain parameter values for offline rendering: a ParamPointers whose every field points at one
// local float, addressed by identifier. Free of the test framework, so that the benchmarks use
// it too.

#include "params/ParamPointers.h"

#include <string>

struct ParamValues
{
    float values[ParamPointers::kCount] {};
    ParamPointers pointers;

    ParamValues()
    {
        for (int i = 0; i < ParamPointers::kCount; ++i)
            *pointers.slotAt (i) = &values[i];
    }

    // The fields point into this record, so it is neither copied nor moved.
    ParamValues (const ParamValues&) = delete;
    ParamValues& operator= (const ParamValues&) = delete;

    // Position of an identifier in the pointer set, or -1 when it names no field.
    static int findPosition (const std::string& id)
    {
        for (int i = 0; i < ParamPointers::kCount; ++i)
            if (ParamPointers::identifierAt (i) == id)
                return i;
        return -1;
    }
};
