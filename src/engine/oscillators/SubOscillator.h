#pragma once

#include "engine/core/DspPrimitives.h"
#include "engine/core/PhaseWrap.h"

#include <cstdint>

// Sine one or two octaves below the voice's first oscillator. The voice writes the frequency of
// that oscillator per sample; the sub divides it by 2^octaveShift.
struct SubOscillator
{
    double sampleRate = 48000.0;
    double phase = 0.0;
    float frequency = 110.0f;
    // 1: one octave down ("-1 oct"), 2: two octaves down ("-2 oct").
    int32_t octaveShift = 1;

    void prepare (double rate) noexcept
    {
        sampleRate = rate;
        phase = 0.0;
    }

    double next() noexcept
    {
        const float shifted = frequency / (octaveShift == 2 ? 4.0f : 2.0f);
        phase = wrapUnitPhase (phase + static_cast<double> (shifted) / sampleRate);
        return sin2Pi (phase);
    }
};
