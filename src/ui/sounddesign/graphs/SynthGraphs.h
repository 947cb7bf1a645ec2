#pragma once

#include "ui/sounddesign/graphs/SectionGraphModel.h"

// Models of the graphs of the voice sections (envelopes, voice filters, LFO shapes) and the
// inverse mappings that turn a dragged handle back into parameter values.

// Envelope of normalised attack, decay, sustain and release (each clamped to 0..1): five points
// and three handles (attack peak, decay end, release end).
SectionGraphModel envelopeCurve (float attack, float decay, float sustain, float release);

// Normalised values that put an envelope handle at x (0 attack; 1 decay and sustain from y;
// 2 release), given the current normalised attack and decay. Fields not moved are negative.
struct EnvelopeDragValues
{
    float attack = -1.0f, decay = -1.0f, sustain = -1.0f, release = -1.0f;
};
EnvelopeDragValues envelopeDrag (int handle, float x, float y, float attack, float decay);

// Magnitude of the drawn voice filter response at w = frequency / cutoff for a filter type
// (0 LP12, 1 LP24, 2 BP, 3 HP, 4 Notch, 5 Steiner, 6 Diode, 7 Ladder).
double filterMagnitude (int type, double w, double resonance);

// 96 points from 20 Hz to 20 kHz on a -36..+24 dB scale, a marker and a handle at the cutoff.
SectionGraphModel filterResponseCurve (int type, float cutoffHz, float resonance, bool active);

// The resonance (0..maxResonance) whose level at the cutoff reaches the handle's height y; a
// notch keeps its resonance (the result is negative then).
float filterResonanceForLevel (int type, float y, float maxResonance);

// Shape of an LFO over one cycle with the graph's own step pattern, and its label.
SectionGraphModel lfoShapeCurve (int shape, float skew);
