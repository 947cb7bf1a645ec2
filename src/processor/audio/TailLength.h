#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The tail of a part after its last note: the longer of the filter and amp envelope releases,
// or the tails of its switched-on delays and reverbs added up, whichever is longer, within 0.1 to
// 30 seconds. A delay rings until its echoes fall by 60 dB at the tempo; a reverb for a time
// set by its size (its damping darkens the tail but leaves the lows ringing as long).
//
// read (identifier, fallback) gives a per-part value in real units (effect-slot values as the
// slot stores them, normalised); tempo in beats per minute (120 when not above 1).
using PartValueReader = std::function<float (const juce::String& identifier, float fallback)>;
double partTailSeconds (const PartValueReader& read, double tempo);
