/*
 * Holds eight ensemble and plucked-string sounds as compile-time tables and returns them as one
 * group. Rows flow from a sound's table into its sheet, and from the array of sheets into the
 * group. The number after P in an effect row belongs to a fixed parameter of that effect and is
 * not a running count, so gaps are normal: the Chorus sounds go from P3 (fxModDepth) to P5
 * (fxModMix) without an fxModFb row. Choice rows store an index, not the quantity: polyVoices 3
 * means 16 voices and osc1Unison 2 means 5, so writing 16 or 5 there would be a different index.
 */
#include "bank/SoundSheet.h"

// The string-machine and section sounds, in bank order.
// One table per sound: each row is a parameter and its value in the parameter's own units; an
// effect-slot row also names the effect parameter its value belongs to, in that effect
// parameter's units. Choice values are indices; the comment gives the choice.

namespace
{
// 73. Warm Ensemble: warm ensemble pad in the string machine tradition, intimate and chorused (Subtractive)
constexpr SheetRow kWarmEnsemble[] = {
    { "fxSlot1", 1 }, // Modulation
    { "fxSlot2", 4 }, // Distortion
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 0 }, // Saw
    { "osc1Unison", 2 }, // 5
    { "osc1Spread", 14 },
    { "osc2Wave", 0 }, // Saw
    { "osc2Tune", 12 },
    { "osc2Detune", 8 },
    { "subLevel", 0.1 },
    { "mixOsc1", 0.8 },
    { "mixOsc2", 0.35 },
    { "oscUnisonWidth", 0.8 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 2200 },
    { "filterReso", 0.2 },
    { "filterEnvAmt", 0.15 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.35 },
    { "fEnvD", 1 },
    { "fEnvS", 0.8 },
    { "fEnvR", 1 },
    { "aEnvA", 0.35 },
    { "aEnvD", 1 },
    { "aEnvS", 0.9 },
    { "aEnvR", 0.446 },
    { "velCurve", 0.5 },
    { "polyVoices", 3 }, // 16
    { "lfoRate", 0.3 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.05 },
    { "lfo2Rate", 0.2 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "subOctave", 0 }, // -1 oct
    { "env3A", 0.001 },
    { "env3D", 0.5 },
    { "env3S", 0 },
    { "env3R", 0.3 },
    { "pitchEnvAmt", 0 },
    { "pitchEnvDecay", 50 },
    { "driveType", 1 }, // Tube
    { "driveAmount", 0.04 },
    { "driveTone", 0.5 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.2 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 11 }, // LFO Amt
    { "mod3Amt", 0.2 },
    { "fxSlot1P1", 0, "fxModType" }, // Chorus
    { "fxSlot1P2", 0.6, "fxModRate" },
    { "fxSlot1P3", 0.7, "fxModDepth" },
    { "fxSlot1P5", 0.5, "fxModMix" },
    { "fxSlot1P6", 1, "fxModStereo" },
    { "fxSlot2P1", 0.5, "fxDistFocus" },
    { "fxSlot2P2", 0, "fxDistType" }, // Tape
    { "fxSlot2P3", 0.1, "fxDistDrive" },
    { "fxSlot2P4", 0.45, "fxDistTone" },
    { "fxSlot2P5", 0.2, "fxDistMix" },
    { "fxSlot2P6", 0, "fxDistAsymmetry" },
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.6, "fxReverbSize" },
    { "fxSlot3P3", 0.22, "fxReverbMix" },
    { "fxSlot3P4", 0.5, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot3P7", 20, "fxReverbPreDelay" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 80, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 11000, "fxPeq4Freq" },
    { "outputGain", -6.4 },
};

// 74. Wide Ensemble: wide ensemble sweep for cinematic beds, chorused and dramatic (Subtractive)
constexpr SheetRow kWideEnsemble[] = {
    { "fxSlot1", 1 }, // Modulation
    { "fxSlot2", 4 }, // Distortion
    { "fxSlot3", 2 }, // Delay
    { "fxSlot4", 3 }, // Reverb
    { "fxSlot5", 7 }, // EQ
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 0 }, // Saw
    { "osc1Unison", 2 }, // 5
    { "osc1Spread", 14 },
    { "osc2Wave", 0 }, // Saw
    { "osc2Tune", 12 },
    { "osc2Detune", -10 },
    { "subLevel", 0.1 },
    { "mixOsc1", 0.8 },
    { "mixOsc2", 0.35 },
    { "oscUnisonWidth", 0.8 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 1500 },
    { "filterReso", 0.2 },
    { "filterEnvAmt", 0.15 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.6 },
    { "fEnvD", 1 },
    { "fEnvS", 0.8 },
    { "fEnvR", 1.5 },
    { "aEnvA", 0.6 },
    { "aEnvD", 1 },
    { "aEnvS", 0.9 },
    { "aEnvR", 1.115 },
    { "velCurve", 0.5 },
    { "polyVoices", 3 }, // 16
    { "env3A", 2.5 },
    { "env3D", 2 },
    { "env3S", 0.7 },
    { "env3R", 1.5 },
    { "lfo2Rate", 0.1 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "lfoRate", 0.3 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.08 },
    { "subOctave", 0 }, // -1 oct
    { "pitchEnvAmt", 0 },
    { "pitchEnvDecay", 50 },
    { "driveType", 1 }, // Tube
    { "driveAmount", 0.04 },
    { "driveTone", 0.5 },
    { "oscDrift", 0.1 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.2 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 10 }, // Env 3
    { "mod3Dst", 2 }, // Cutoff
    { "mod3Amt", 0.3 },
    { "mod4Src", 9 }, // LFO2
    { "mod4Dst", 14 }, // Pan
    { "mod4Amt", 0.3 },
    { "fxSlot1P1", 0, "fxModType" }, // Chorus
    { "fxSlot1P2", 0.4, "fxModRate" },
    { "fxSlot1P3", 0.6, "fxModDepth" },
    { "fxSlot1P5", 0.45, "fxModMix" },
    { "fxSlot1P6", 1, "fxModStereo" },
    { "fxSlot2P1", 0.5, "fxDistFocus" },
    { "fxSlot2P2", 0, "fxDistType" }, // Tape
    { "fxSlot2P3", 0.1, "fxDistDrive" },
    { "fxSlot2P4", 0.45, "fxDistTone" },
    { "fxSlot2P5", 0.15, "fxDistMix" },
    { "fxSlot2P6", 0, "fxDistAsymmetry" },
    { "fxSlot3P1", 4, "fxDelayTime" }, // 1/4D
    { "fxSlot3P2", 1, "fxDelayWidth" },
    { "fxSlot3P3", 0.35, "fxDelayFb" },
    { "fxSlot3P4", 0.14, "fxDelayMix" },
    { "fxSlot3P5", 250, "fxDelayLowCut" },
    { "fxSlot3P6", 5000, "fxDelayHighCut" },
    { "fxSlot3P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot4P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot4P2", 0.85, "fxReverbSize" },
    { "fxSlot4P3", 0.3, "fxReverbMix" },
    { "fxSlot4P4", 0.45, "fxReverbDamping" },
    { "fxSlot4P5", 1, "fxReverbWidth" },
    { "fxSlot4P7", 35, "fxReverbPreDelay" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 70, "fxPeq1Freq" },
    { "fxSlot5P3", 0.7, "fxPeq1Q" },
    { "fxSlot5P4", 12000, "fxPeq4Freq" },
    { "outputGain", -5.9 },
};

// 75. Solo Bow Lead: expressive single-voice bowed lead, singing with vibrato (Subtractive)
constexpr SheetRow kSoloBowLead[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 0 }, // None
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 0 }, // Saw
    { "osc2Wave", 1 }, // Pulse
    { "osc2Pw", 0.35 },
    { "osc2Detune", 4 },
    { "subLevel", 0.05 },
    { "mixOsc1", 0.85 },
    { "mixOsc2", 0.3 },
    { "noiseColor", 2 }, // Breath
    { "noiseLevel", 0.05 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 2600 },
    { "filterReso", 0.25 },
    { "filterEnvAmt", 0.2 },
    { "filterKeyTrk", 0.5 },
    { "fEnvA", 0.15 },
    { "fEnvD", 0.5 },
    { "fEnvS", 0.8 },
    { "fEnvR", 0.4 },
    { "aEnvA", 0.12 },
    { "aEnvD", 0.4 },
    { "aEnvS", 0.9 },
    { "aEnvR", 0.45 },
    { "velCurve", 0.55 },
    { "polyVoices", 0 }, // 1
    { "voiceMode", 1 }, // Legato
    { "glideTime", 60 },
    { "lfoRate", 5.2 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 1 }, // Pitch
    { "lfoAmount", 0.04 },
    { "lfo2Rate", 0.2 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "subOctave", 0 }, // -1 oct
    { "env3A", 0.001 },
    { "env3D", 0.5 },
    { "env3S", 0 },
    { "env3R", 0.3 },
    { "pitchEnvAmt", 0 },
    { "pitchEnvDecay", 50 },
    { "driveType", 1 }, // Tube
    { "driveAmount", 0.04 },
    { "driveTone", 0.5 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.25 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 11 }, // LFO Amt
    { "mod2Amt", 0.35 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 11 }, // LFO Amt
    { "mod3Amt", 0.25 },
    { "mod4Src", 5 }, // Aftertouch
    { "mod4Dst", 2 }, // Cutoff
    { "mod4Amt", 0.15 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 0, "fxDistType" }, // Tape
    { "fxSlot1P3", 0.15, "fxDistDrive" },
    { "fxSlot1P4", 0.5, "fxDistTone" },
    { "fxSlot1P5", 0.2, "fxDistMix" },
    { "fxSlot1P6", 0, "fxDistAsymmetry" },
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.65, "fxReverbSize" },
    { "fxSlot3P3", 0.24, "fxReverbMix" },
    { "fxSlot3P4", 0.5, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot3P7", 20, "fxReverbPreDelay" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 150, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 11000, "fxPeq4Freq" },
    { "outputGain", -7.5 },
};

// 76. Pizz Pluck: short dry plucked string, pizzicato-style attack (KarplusStrong)
constexpr SheetRow kPizzPluck[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 4 }, // Distortion
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 2 }, // KarplusStrong
    { "ksExcite", 1 }, // Pluck
    { "ksDamping", 0.55 },
    { "ksBrightness", 0.5 },
    { "ksDecay", 0.3 },
    { "ksTension", 0.5 },
    { "ksBodyMix", 0.6 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 4000 },
    { "filterReso", 0.15 },
    { "filterEnvAmt", 0.2 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.001 },
    { "fEnvD", 0.12 },
    { "fEnvS", 0.2 },
    { "fEnvR", 0.1 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.35 },
    { "aEnvS", 0 },
    { "aEnvR", 0.15 },
    { "velCurve", 0.6 },
    { "polyVoices", 3 }, // 16
    { "lfoRate", 0.3 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.08 },
    { "lfo2Rate", 0.2 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "subLevel", 0 },
    { "subOctave", 0 }, // -1 oct
    { "env3A", 0.001 },
    { "env3D", 0.5 },
    { "env3S", 0 },
    { "env3R", 0.3 },
    { "pitchEnvAmt", 0 },
    { "pitchEnvDecay", 50 },
    { "voiceMode", 0 }, // Mono
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.35 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.2 },
    { "mod3Src", 4 }, // Velocity
    { "mod3Dst", 15 }, // Vol
    { "mod3Amt", 0.15 },
    { "fxSlot2P1", 0.5, "fxDistFocus" },
    { "fxSlot2P2", 0, "fxDistType" }, // Tape
    { "fxSlot2P3", 0.1, "fxDistDrive" },
    { "fxSlot2P4", 0.45, "fxDistTone" },
    { "fxSlot2P5", 0.15, "fxDistMix" },
    { "fxSlot2P6", 0, "fxDistAsymmetry" },
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.5, "fxReverbSize" },
    { "fxSlot3P3", 0.18, "fxReverbMix" },
    { "fxSlot3P4", 0.5, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 90, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 12000, "fxPeq4Freq" },
    { "outputGain", -12.6 },
};

// 77. Harp Pluck: open plucked string for glissandi, flowing and shimmering (KarplusStrong)
constexpr SheetRow kHarpPluck[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 4 }, // Distortion
    { "fxSlot3", 2 }, // Delay
    { "fxSlot4", 3 }, // Reverb
    { "fxSlot5", 7 }, // EQ
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 2 }, // KarplusStrong
    { "ksExcite", 1 }, // Pluck
    { "ksDamping", 0.35 },
    { "ksBrightness", 0.6 },
    { "ksDecay", 0.8 },
    { "ksTension", 0.5 },
    { "ksBodyMix", 0.4 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 6000 },
    { "filterReso", 0.15 },
    { "filterEnvAmt", 0.15 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.001 },
    { "fEnvD", 0.3 },
    { "fEnvS", 0.3 },
    { "fEnvR", 0.5 },
    { "aEnvA", 0.001 },
    { "aEnvD", 2.5 },
    { "aEnvS", 0 },
    { "aEnvR", 1.5 },
    { "velCurve", 0.55 },
    { "polyVoices", 3 }, // 16
    { "lfoRate", 0.3 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.08 },
    { "lfo2Rate", 0.2 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "subLevel", 0 },
    { "subOctave", 0 }, // -1 oct
    { "env3A", 0.001 },
    { "env3D", 0.5 },
    { "env3S", 0 },
    { "env3R", 0.3 },
    { "pitchEnvAmt", 0 },
    { "pitchEnvDecay", 50 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.3 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.2 },
    { "mod3Src", 8 }, // Random
    { "mod3Dst", 14 }, // Pan
    { "mod3Amt", 0.2 },
    { "fxSlot2P1", 0.5, "fxDistFocus" },
    { "fxSlot2P2", 0, "fxDistType" }, // Tape
    { "fxSlot2P3", 0.08, "fxDistDrive" },
    { "fxSlot2P4", 0.5, "fxDistTone" },
    { "fxSlot2P5", 0.12, "fxDistMix" },
    { "fxSlot2P6", 0, "fxDistAsymmetry" },
    { "fxSlot3P1", 2, "fxDelayTime" }, // 1/8D
    { "fxSlot3P2", 1, "fxDelayWidth" },
    { "fxSlot3P3", 0.3, "fxDelayFb" },
    { "fxSlot3P4", 0.12, "fxDelayMix" },
    { "fxSlot3P5", 300, "fxDelayLowCut" },
    { "fxSlot3P6", 7000, "fxDelayHighCut" },
    { "fxSlot3P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot4P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot4P2", 0.7, "fxReverbSize" },
    { "fxSlot4P3", 0.28, "fxReverbMix" },
    { "fxSlot4P4", 0.45, "fxReverbDamping" },
    { "fxSlot4P5", 1, "fxReverbWidth" },
    { "fxSlot4P7", 20, "fxReverbPreDelay" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 80, "fxPeq1Freq" },
    { "fxSlot5P3", 0.7, "fxPeq1Q" },
    { "fxSlot5P4", 14000, "fxPeq4Freq" },
    { "outputGain", -14.5 },
};

// 78. Tremolo Ensemble: tense ensemble with fast amplitude motion, shivering and suspenseful (Subtractive)
constexpr SheetRow kTremoloEnsemble[] = {
    { "fxSlot1", 1 }, // Modulation
    { "fxSlot2", 4 }, // Distortion
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 0 }, // Saw
    { "osc1Unison", 2 }, // 5
    { "osc1Spread", 14 },
    { "osc2Wave", 0 }, // Saw
    { "osc2Tune", 12 },
    { "osc2Detune", 8 },
    { "subLevel", 0.1 },
    { "mixOsc1", 0.8 },
    { "mixOsc2", 0.35 },
    { "oscUnisonWidth", 0.8 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 2000 },
    { "filterReso", 0.2 },
    { "filterEnvAmt", 0.15 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.15 },
    { "fEnvD", 1 },
    { "fEnvS", 0.8 },
    { "fEnvR", 0.6 },
    { "aEnvA", 0.15 },
    { "aEnvD", 1 },
    { "aEnvS", 0.9 },
    { "aEnvR", 0.427 },
    { "velCurve", 0.5 },
    { "polyVoices", 3 }, // 16
    { "lfoRate", 7 },
    { "lfoShape", 2 }, // Square
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
    { "lfoSync", 1 },
    { "lfoSyncNote", 0 }, // 1/16
    { "lfo2Rate", 0.2 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "subOctave", 0 }, // -1 oct
    { "env3A", 0.001 },
    { "env3D", 0.5 },
    { "env3S", 0 },
    { "env3R", 0.3 },
    { "pitchEnvAmt", 0 },
    { "pitchEnvDecay", 50 },
    { "driveType", 1 }, // Tube
    { "driveAmount", 0.04 },
    { "driveTone", 0.5 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.2 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 1 }, // LFO
    { "mod3Dst", 15 }, // Vol
    { "mod3Amt", 0.6 },
    { "mod4Src", 5 }, // Aftertouch
    { "mod4Dst", 2 }, // Cutoff
    { "mod4Amt", 0.15 },
    { "fxSlot1P1", 0, "fxModType" }, // Chorus
    { "fxSlot1P2", 0.8, "fxModRate" },
    { "fxSlot1P3", 0.5, "fxModDepth" },
    { "fxSlot1P5", 0.4, "fxModMix" },
    { "fxSlot1P6", 1, "fxModStereo" },
    { "fxSlot2P1", 0.5, "fxDistFocus" },
    { "fxSlot2P2", 0, "fxDistType" }, // Tape
    { "fxSlot2P3", 0.1, "fxDistDrive" },
    { "fxSlot2P4", 0.45, "fxDistTone" },
    { "fxSlot2P5", 0.15, "fxDistMix" },
    { "fxSlot2P6", 0, "fxDistAsymmetry" },
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.6, "fxReverbSize" },
    { "fxSlot3P3", 0.22, "fxReverbMix" },
    { "fxSlot3P4", 0.5, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 80, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 12000, "fxPeq4Freq" },
    { "outputGain", -7.1 },
};

// 79. Dark Ensemble: dark low ensemble, woody and singing in the low register (Subtractive)
constexpr SheetRow kDarkEnsemble[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 4 }, // Distortion
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 0 }, // Saw
    { "osc1Unison", 2 }, // 5
    { "osc1Spread", 14 },
    { "osc2Wave", 0 }, // Saw
    { "osc2Tune", -12 },
    { "osc2Detune", 6 },
    { "subLevel", 0.1 },
    { "mixOsc1", 0.8 },
    { "mixOsc2", 0.35 },
    { "oscUnisonWidth", 0.8 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 900 },
    { "filterReso", 0.2 },
    { "filterEnvAmt", 0.15 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.3 },
    { "fEnvD", 1 },
    { "fEnvS", 0.8 },
    { "fEnvR", 1.2 },
    { "aEnvA", 0.3 },
    { "aEnvD", 1 },
    { "aEnvS", 0.9 },
    { "aEnvR", 0.484 },
    { "velCurve", 0.5 },
    { "polyVoices", 3 }, // 16
    { "subOctave", 0 }, // -1 oct
    { "lfoRate", 0.3 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.08 },
    { "lfo2Rate", 0.2 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "env3A", 0.001 },
    { "env3D", 0.5 },
    { "env3S", 0 },
    { "env3R", 0.3 },
    { "pitchEnvAmt", 0 },
    { "pitchEnvDecay", 50 },
    { "driveType", 1 }, // Tube
    { "driveAmount", 0.04 },
    { "driveTone", 0.5 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.2 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 2 }, // Cutoff
    { "mod3Amt", 0.2 },
    { "fxSlot2P1", 0.5, "fxDistFocus" },
    { "fxSlot2P2", 1, "fxDistType" }, // Tube
    { "fxSlot2P3", 0.1, "fxDistDrive" },
    { "fxSlot2P4", 0.4, "fxDistTone" },
    { "fxSlot2P5", 0.2, "fxDistMix" },
    { "fxSlot2P6", 0, "fxDistAsymmetry" },
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.7, "fxReverbSize" },
    { "fxSlot3P3", 0.24, "fxReverbMix" },
    { "fxSlot3P4", 0.6, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot3P7", 25, "fxReverbPreDelay" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 40, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 8000, "fxPeq4Freq" },
    { "outputGain", -9.7 },
};

// 80. Staccato Ensemble: short ensemble stabs, tight and rhythmic (Subtractive)
constexpr SheetRow kStaccatoEnsemble[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 4 }, // Distortion
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 0 }, // Saw
    { "osc1Unison", 2 }, // 5
    { "osc1Spread", 14 },
    { "osc2Wave", 0 }, // Saw
    { "osc2Tune", 12 },
    { "osc2Detune", 8 },
    { "subLevel", 0.1 },
    { "mixOsc1", 0.8 },
    { "mixOsc2", 0.35 },
    { "oscUnisonWidth", 0.8 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 2400 },
    { "filterReso", 0.2 },
    { "filterEnvAmt", 0.15 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.008 },
    { "fEnvD", 1 },
    { "fEnvS", 0.8 },
    { "fEnvR", 0.15 },
    { "aEnvA", 0.008 },
    { "aEnvD", 0.2 },
    { "aEnvS", 0.2 },
    { "aEnvR", 0.15 },
    { "velCurve", 0.5 },
    { "polyVoices", 3 }, // 16
    { "lfoRate", 0.3 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.08 },
    { "lfo2Rate", 0.2 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "subOctave", 0 }, // -1 oct
    { "env3A", 0.001 },
    { "env3D", 0.5 },
    { "env3S", 0 },
    { "env3R", 0.3 },
    { "pitchEnvAmt", 0 },
    { "pitchEnvDecay", 50 },
    { "driveType", 1 }, // Tube
    { "driveAmount", 0.04 },
    { "driveTone", 0.5 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.3 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.25 },
    { "mod3Src", 4 }, // Velocity
    { "mod3Dst", 15 }, // Vol
    { "mod3Amt", 0.15 },
    { "fxSlot2P1", 0.5, "fxDistFocus" },
    { "fxSlot2P2", 0, "fxDistType" }, // Tape
    { "fxSlot2P3", 0.1, "fxDistDrive" },
    { "fxSlot2P4", 0.5, "fxDistTone" },
    { "fxSlot2P5", 0.15, "fxDistMix" },
    { "fxSlot2P6", 0, "fxDistAsymmetry" },
    { "fxSlot3P1", 0, "fxReverbMode" }, // Room
    { "fxSlot3P2", 0.45, "fxReverbSize" },
    { "fxSlot3P3", 0.16, "fxReverbMix" },
    { "fxSlot3P4", 0.5, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 90, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 13000, "fxPeq4Freq" },
    { "outputGain", -5.8 },
};

// The order of entries is the bank order, from Warm Ensemble at 73 to Staccato Ensemble at 80, and
// no number is passed, so an entry inserted in the middle shifts those after it. Tables of
// different lengths are accepted, so a sound may leave out rows it has no value for. Some sounds
// depend on rows that work together: Solo Bow Lead pairs polyVoices 0 (one voice) with voiceMode 1
// (Legato) and glideTime 60, and Tremolo Ensemble turns lfoDest off but routes the LFO to Vol
// through mod3 at 0.6, so clearing mod3 would remove that volume motion.
constexpr SoundSheet kEnsembleSheets[] = {
    makeSheet ("Warm Ensemble", "warm ensemble pad in the string machine tradition, intimate and chorused",
               { "ensemble", "chamber", "bowed", "warm", nullptr }, kWarmEnsemble),
    makeSheet ("Wide Ensemble", "wide ensemble sweep for cinematic beds, chorused and dramatic",
               { "ensemble", "cinematic", "section", "dramatic", nullptr }, kWideEnsemble),
    makeSheet ("Solo Bow Lead", "expressive single-voice bowed lead, singing with vibrato",
               { "ensemble", "bowed", "solo", "expressive", nullptr }, kSoloBowLead),
    makeSheet ("Pizz Pluck", "short dry plucked string, pizzicato-style attack",
               { "ensemble", "pizzicato", "plucked", "short", nullptr }, kPizzPluck),
    makeSheet ("Harp Pluck", "open plucked string for glissandi, flowing and shimmering",
               { "ensemble", "harp", "flowing", "romantic", nullptr }, kHarpPluck),
    makeSheet ("Tremolo Ensemble", "tense ensemble with fast amplitude motion, shivering and suspenseful",
               { "ensemble", "tremolo", "tense", "suspense", nullptr }, kTremoloEnsemble),
    makeSheet ("Dark Ensemble", "dark low ensemble, woody and singing in the low register",
               { "ensemble", "low", "woody", "dark", nullptr }, kDarkEnsemble),
    makeSheet ("Staccato Ensemble", "short ensemble stabs, tight and rhythmic",
               { "ensemble", "staccato", "stab", "rhythmic", nullptr }, kStaccatoEnsemble),
};
} // namespace

// This is the way in from other source files, because the tables and sheets above have internal
// linkage. It takes no arguments and changes no state, and the constexpr arrays are filled before
// any dynamic initialization, so it does not depend on being called at a certain point in
// start-up. Renaming a table affects this file alone, while renaming this function affects its
// callers as well.
SheetGroup ensembleSheets()
{
    // The array has static storage duration and lives until the program ends, so whatever the
    // group keeps of it stays valid after the return. Making it a local variable of this function
    // without static would take that guarantee away.
    return makeGroup (kEnsembleSheets);
}
