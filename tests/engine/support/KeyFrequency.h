#pragma once

// Frequency of a MIDI key in equal temperament, A4 (key 69) at 440 Hz.

#include <cmath>

inline double keyFrequency (int key)
{
    return 440.0 * std::pow (2.0, (key - 69) / 12.0);
}

inline float noteHz (int key)
{
    return static_cast<float> (keyFrequency (key));
}
