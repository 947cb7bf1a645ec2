#pragma once

#include "ui/sounddesign/graphs/SectionGraphModel.h"

#include <array>

// The equaliser slot's settings in real units, as its twelve values read them.
struct EqSlotSettings
{
    bool hpLpOn = true;
    float hpfHz = 20.0f, hpfQ = 0.707f;
    float lpfHz = 18000.0f, lpfQ = 0.707f;
    bool midOn = true;
    float mid1Hz = 500.0f, mid1Gain = 0.0f, mid1Q = 1.0f;
    float mid2Hz = 3000.0f, mid2Gain = 0.0f, mid2Q = 1.0f;
};

// Magnitude of a second-order section {b0, b1, b2, a0, a1, a2} (a0 normalised to 1) at a
// frequency.
double biquadMagnitude (const std::array<double, 6>& coefficients, double hz, double sampleRate);

// The equaliser's response in dB at a frequency, with the framework's second-order high-pass,
// low-pass and peak designs at 48 kHz, the bands limited as the unit limits them.
double eqMagnitudeDb (const EqSlotSettings& settings, double hz);

// 128 points from 20 Hz to 20 kHz on a -24..+24 dB scale and four handles (HPF, M1, M2, LPF).
SectionGraphModel eqResponseCurve (const EqSlotSettings& settings);
