#pragma once

#include "ui/sounddesign/graphs/SectionGraphModel.h"

// Curves of the effect slots' graphs, from the slots' real values. The frequency axis of the
// filter-like curves runs logarithmically from 20 Hz to 20 kHz.

float freqToNorm (float hz);
float normToFreq (float x);

SectionGraphModel makeFrequencyGrid();
// type 0 low-pass, 1 high-pass, 2 band-pass (clamped).
SectionGraphModel makeFilterCurve (int type, float cutoffHz, float resonance);
SectionGraphModel makeAutoWahCurve (float minimumHz, float rangeHz, float resonance);
SectionGraphModel makeCompressorCurve (float thresholdDb, float ratio, float makeupDb);

// Output of the distortion's transfer curve (type 0 Tape, 1 Tube, 2 Fuzz, 3 Bitcrusher,
// 4 Exciter) for an input of -1..1; 0 maps to 0 for every type.
float distortionTransfer (int type, float drive, float mix, float asymmetry, float input);
SectionGraphModel makeDistortionCurve (int type, float drive, float mix, float asymmetry);

// Two sines, the second offset by the stereo amount, at the modulation depth.
SectionGraphModel makeModulationCurve (float depth, float stereo);
// Echo stems over eight beats: note value index 0..5, feedback, mix and ping-pong.
SectionGraphModel makeDelayCurve (int noteValue, float feedback, float mix, bool pingPong);
// Low- and high-band decay lines over 7.2 s.
SectionGraphModel makeReverbCurve (int mode, float size, float damping, float preDelayMs);
