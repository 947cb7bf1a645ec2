/*
 * Defines eight subtractive brass sounds as constant data and hands them to the rest of the
 * program as one group. Data flows one way: each parameter table is wrapped with a name, a
 * description and tags into a sheet, the sheets sit in one array, and a single accessor turns that
 * array into a group. Within a table, the leading slot rows pick an effect by index, and later
 * slot-parameter rows set that effect's values, so the two sets must agree. Nothing here changes
 * at run time, and everything but the accessor is private to this translation unit.
 */
#include "bank/SoundSheet.h"

// The brass sounds, in bank order.
// One table per sound: each row is a parameter and its value in the parameter's own units; an
// effect-slot row also names the effect parameter its value belongs to, in that effect
// parameter's units. Choice values are indices; the comment gives the choice.

namespace
{
// 65. Synth Brass: classic synth brass section, bold and punchy (Subtractive)
constexpr SheetRow kSynthBrass[] = {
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
    { "osc2Wave", 0 }, // Saw
    { "osc2Tune", 0 },
    { "osc2Detune", 9 },
    { "subLevel", 0.1 },
    { "mixOsc1", 0.85 },
    { "mixOsc2", 0.5 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 1000 },
    { "filterReso", 0.2 },
    { "filterEnvAmt", 0.45 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.05 },
    { "fEnvD", 0.4 },
    { "fEnvS", 0.6 },
    { "fEnvR", 0.3 },
    { "aEnvA", 0.03 },
    { "aEnvD", 0.3 },
    { "aEnvS", 0.85 },
    { "aEnvR", 0.25 },
    { "velCurve", 0.55 },
    { "polyVoices", 3 }, // 16
    { "oscUnisonWidth", 0.5 },
    { "osc1Unison", 1 }, // 3
    { "osc1Spread", 10 },
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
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
    { "mod2Amt", 0.3 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 2 }, // Cutoff
    { "mod3Amt", 0.2 },
    { "fxSlot2P1", 0.5, "fxDistFocus" },
    { "fxSlot2P2", 1, "fxDistType" }, // Tube
    { "fxSlot2P3", 0.2, "fxDistDrive" },
    { "fxSlot2P4", 0.5, "fxDistTone" },
    { "fxSlot2P5", 0.25, "fxDistMix" },
    { "fxSlot2P6", 0, "fxDistAsymmetry" },
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.5, "fxReverbSize" },
    { "fxSlot3P3", 0.16, "fxReverbMix" },
    { "fxSlot3P4", 0.5, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 80, "fxPeq1Freq" },
    { "fxSlot4P4", 13000, "fxPeq4Freq" },
    { "outputGain", -11 },
};

// 66. Trumpet: bright solo trumpet, brassy and direct (Subtractive)
constexpr SheetRow kTrumpet[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 3 }, // Reverb
    { "fxSlot3", 7 }, // EQ
    { "fxSlot4", 0 }, // None
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 0 }, // Saw
    { "osc2Wave", 1 }, // Pulse
    { "osc2Tune", 0 },
    { "osc2Detune", 3 },
    { "subLevel", 0 },
    { "mixOsc1", 0.85 },
    { "mixOsc2", 0.3 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 1500 },
    { "filterReso", 0.25 },
    { "filterEnvAmt", 0.5 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.04 },
    { "fEnvD", 0.3 },
    { "fEnvS", 0.55 },
    { "fEnvR", 0.3 },
    { "aEnvA", 0.03 },
    { "aEnvD", 0.3 },
    { "aEnvS", 0.85 },
    { "aEnvR", 0.25 },
    { "velCurve", 0.55 },
    { "polyVoices", 0 }, // 1
    { "voiceMode", 1 }, // Legato
    { "glideTime", 20 },
    { "osc2Pw", 0.4 },
    { "lfoRate", 5.5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 1 }, // Pitch
    { "lfoAmount", 0 },
    { "pitchEnvAmt", -0.8 },
    { "pitchEnvDecay", 60 },
    { "lfo2Rate", 0.2 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "subOctave", 0 }, // -1 oct
    { "env3A", 0.001 },
    { "env3D", 0.5 },
    { "env3S", 0 },
    { "env3R", 0.3 },
    { "driveType", 1 }, // Tube
    { "driveAmount", 0.04 },
    { "driveTone", 0.5 },
    { "oscDrift", 0.1 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.35 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 11 }, // LFO Amt
    { "mod2Amt", 0.3 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 11 }, // LFO Amt
    { "mod3Amt", 0.2 },
    { "mod4Src", 5 }, // Aftertouch
    { "mod4Dst", 2 }, // Cutoff
    { "mod4Amt", 0.15 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 4, "fxDistType" }, // Exciter
    { "fxSlot1P3", 0.2, "fxDistDrive" },
    { "fxSlot1P4", 0.65, "fxDistTone" },
    { "fxSlot1P5", 0.2, "fxDistMix" },
    { "fxSlot1P6", 0, "fxDistAsymmetry" },
    { "fxSlot2P1", 0, "fxReverbMode" }, // Room
    { "fxSlot2P2", 0.45, "fxReverbSize" },
    { "fxSlot2P3", 0.14, "fxReverbMix" },
    { "fxSlot2P4", 0.5, "fxReverbDamping" },
    { "fxSlot2P5", 0.8, "fxReverbWidth" },
    { "fxSlot3P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot3P2", 120, "fxPeq1Freq" },
    { "fxSlot3P4", 14000, "fxPeq4Freq" },
    { "fxSlot3P6", 1, "fxParaEqEn" }, // on
    { "fxSlot3P7", 900, "fxPeq2Freq" },
    { "fxSlot3P8", 2, "fxPeq2Gain" },
    { "fxSlot3P9", 0.8, "fxPeq2Q" },
    { "fxSlot3P10", 3000, "fxPeq3Freq" },
    { "fxSlot3P11", 1.5, "fxPeq3Gain" },
    { "fxSlot3P12", 1, "fxPeq3Q" },
    { "outputGain", -5.2 },
};

// 67. French Horn: mellow french horn, round and distant (Subtractive)
constexpr SheetRow kFrenchHorn[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 3 }, // Reverb
    { "fxSlot3", 7 }, // EQ
    { "fxSlot4", 0 }, // None
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 0 }, // Saw
    { "osc2Wave", 2 }, // Triangle
    { "osc2Tune", 0 },
    { "osc2Detune", 4 },
    { "subLevel", 0.15 },
    { "mixOsc1", 0.85 },
    { "mixOsc2", 0.4 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 700 },
    { "filterReso", 0.15 },
    { "filterEnvAmt", 0.3 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.08 },
    { "fEnvD", 0.5 },
    { "fEnvS", 0.5 },
    { "fEnvR", 0.3 },
    { "aEnvA", 0.06 },
    { "aEnvD", 0.3 },
    { "aEnvS", 0.85 },
    { "aEnvR", 0.35 },
    { "velCurve", 0.55 },
    { "polyVoices", 2 }, // 8
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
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
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 2 }, // Cutoff
    { "mod3Amt", 0.15 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 0, "fxDistType" }, // Tape
    { "fxSlot1P3", 0.1, "fxDistDrive" },
    { "fxSlot1P4", 0.35, "fxDistTone" },
    { "fxSlot1P5", 0.2, "fxDistMix" },
    { "fxSlot1P6", 0, "fxDistAsymmetry" },
    { "fxSlot2P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot2P2", 0.7, "fxReverbSize" },
    { "fxSlot2P3", 0.26, "fxReverbMix" },
    { "fxSlot2P4", 0.6, "fxReverbDamping" },
    { "fxSlot2P5", 1, "fxReverbWidth" },
    { "fxSlot2P7", 30, "fxReverbPreDelay" },
    { "fxSlot3P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot3P2", 60, "fxPeq1Freq" },
    { "fxSlot3P4", 8000, "fxPeq4Freq" },
    { "outputGain", -9.3 },
};

// 68. Trombone: trombone with a heavy low slide, fat and gutsy (Subtractive)
constexpr SheetRow kTrombone[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 3 }, // Reverb
    { "fxSlot3", 7 }, // EQ
    { "fxSlot4", 0 }, // None
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 0 }, // Saw
    { "osc2Wave", 0 }, // Saw
    { "osc2Tune", 0 },
    { "osc2Detune", 5 },
    { "subLevel", 0.25 },
    { "mixOsc1", 0.85 },
    { "mixOsc2", 0.5 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 900 },
    { "filterReso", 0.2 },
    { "filterEnvAmt", 0.4 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.05 },
    { "fEnvD", 0.4 },
    { "fEnvS", 0.6 },
    { "fEnvR", 0.3 },
    { "aEnvA", 0.04 },
    { "aEnvD", 0.3 },
    { "aEnvS", 0.85 },
    { "aEnvR", 0.25 },
    { "velCurve", 0.55 },
    { "polyVoices", 0 }, // 1
    { "voiceMode", 1 }, // Legato
    { "glideTime", 140 },
    { "pitchEnvAmt", -1.5 },
    { "pitchEnvDecay", 80 },
    { "driveType", 1 }, // Tube
    { "driveAmount", 0.15 },
    { "driveTone", 0.45 },
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
    { "lfo2Rate", 0.2 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "subOctave", 0 }, // -1 oct
    { "env3A", 0.001 },
    { "env3D", 0.5 },
    { "env3S", 0 },
    { "env3R", 0.3 },
    { "oscDrift", 0.1 },
    { "noiseColor", 0 }, // White
    { "noiseLevel", 0 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.35 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.25 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 9 }, // Drive Amt
    { "mod3Amt", 0.2 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 1, "fxDistType" }, // Tube
    { "fxSlot1P3", 0.25, "fxDistDrive" },
    { "fxSlot1P4", 0.45, "fxDistTone" },
    { "fxSlot1P5", 0.3, "fxDistMix" },
    { "fxSlot1P6", 0, "fxDistAsymmetry" },
    { "fxSlot2P1", 0, "fxReverbMode" }, // Room
    { "fxSlot2P2", 0.5, "fxReverbSize" },
    { "fxSlot2P3", 0.16, "fxReverbMix" },
    { "fxSlot2P4", 0.55, "fxReverbDamping" },
    { "fxSlot2P5", 0.8, "fxReverbWidth" },
    { "fxSlot3P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot3P2", 50, "fxPeq1Freq" },
    { "fxSlot3P4", 11000, "fxPeq4Freq" },
    { "outputGain", -8.8 },
};

// 69. Muted Brass: muted brass stab, nasal and tight (Subtractive)
constexpr SheetRow kMutedBrass[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 3 }, // Reverb
    { "fxSlot3", 7 }, // EQ
    { "fxSlot4", 0 }, // None
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 0 }, // Saw
    { "osc2Wave", 1 }, // Pulse
    { "osc2Tune", 0 },
    { "osc2Detune", 2 },
    { "subLevel", 0 },
    { "mixOsc1", 0.85 },
    { "mixOsc2", 0.4 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 1100 },
    { "filterReso", 0.45 },
    { "filterEnvAmt", 0.3 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.05 },
    { "fEnvD", 0.2 },
    { "fEnvS", 0.3 },
    { "fEnvR", 0.3 },
    { "aEnvA", 0.01 },
    { "aEnvD", 0.25 },
    { "aEnvS", 0.6 },
    { "aEnvR", 0.12 },
    { "velCurve", 0.55 },
    { "polyVoices", 2 }, // 8
    { "osc2Pw", 0.25 },
    { "filterRouting", 1 }, // Series
    { "filter2Type", 2 }, // BP
    { "filter2Cutoff", 1400 },
    { "filter2Reso", 0.4 },
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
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
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 3 }, // Resonance
    { "mod3Amt", 0.1 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 1, "fxDistType" }, // Tube
    { "fxSlot1P3", 0.2, "fxDistDrive" },
    { "fxSlot1P4", 0.5, "fxDistTone" },
    { "fxSlot1P5", 0.3, "fxDistMix" },
    { "fxSlot1P6", 0, "fxDistAsymmetry" },
    { "fxSlot2P1", 0, "fxReverbMode" }, // Room
    { "fxSlot2P2", 0.35, "fxReverbSize" },
    { "fxSlot2P3", 0.12, "fxReverbMix" },
    { "fxSlot2P4", 0.55, "fxReverbDamping" },
    { "fxSlot2P5", 0.8, "fxReverbWidth" },
    { "fxSlot3P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot3P2", 150, "fxPeq1Freq" },
    { "fxSlot3P3", 0.7, "fxPeq1Q" },
    { "fxSlot3P4", 10000, "fxPeq4Freq" },
    { "outputGain", -7.2 },
};

// 70. Big Band Stab: big band brass stab, explosive and short (Subtractive)
constexpr SheetRow kBigBandStab[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 3 }, // Reverb
    { "fxSlot3", 5 }, // Compressor
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 0 }, // Saw
    { "osc2Wave", 0 }, // Saw
    { "osc2Tune", 0 },
    { "osc2Detune", 8 },
    { "subLevel", 0.1 },
    { "mixOsc1", 0.85 },
    { "mixOsc2", 0.6 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 1600 },
    { "filterReso", 0.2 },
    { "filterEnvAmt", 0.55 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.01 },
    { "fEnvD", 0.2 },
    { "fEnvS", 0.35 },
    { "fEnvR", 0.3 },
    { "aEnvA", 0.005 },
    { "aEnvD", 0.3 },
    { "aEnvS", 0.4 },
    { "aEnvR", 0.15 },
    { "velCurve", 0.55 },
    { "polyVoices", 3 }, // 16
    { "osc1Unison", 1 }, // 3
    { "osc1Spread", 8 },
    { "pitchEnvAmt", -1 },
    { "pitchEnvDecay", 40 },
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
    { "lfo2Rate", 0.2 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "subOctave", 0 }, // -1 oct
    { "env3A", 0.001 },
    { "env3D", 0.5 },
    { "env3S", 0 },
    { "env3R", 0.3 },
    { "driveType", 1 }, // Tube
    { "driveAmount", 0.04 },
    { "driveTone", 0.5 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.35 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.25 },
    { "mod3Src", 4 }, // Velocity
    { "mod3Dst", 15 }, // Vol
    { "mod3Amt", 0.15 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 1, "fxDistType" }, // Tube
    { "fxSlot1P3", 0.3, "fxDistDrive" },
    { "fxSlot1P4", 0.55, "fxDistTone" },
    { "fxSlot1P5", 0.3, "fxDistMix" },
    { "fxSlot1P6", 0, "fxDistAsymmetry" },
    { "fxSlot2P1", 0, "fxReverbMode" }, // Room
    { "fxSlot2P2", 0.45, "fxReverbSize" },
    { "fxSlot2P3", 0.14, "fxReverbMix" },
    { "fxSlot2P4", 0.5, "fxReverbDamping" },
    { "fxSlot2P5", 1, "fxReverbWidth" },
    { "fxSlot3P1", -18, "fxCompThreshold" },
    { "fxSlot3P3", 4, "fxCompRatio" },
    { "fxSlot3P4", 5, "fxCompAttack" },
    { "fxSlot3P5", 120, "fxCompRelease" },
    { "fxSlot3P6", 5, "fxCompMakeup" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 100, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 14000, "fxPeq4Freq" },
    { "outputGain", -15.8 },
};

// 71. Flugelhorn: soft flugelhorn, breathy and warm-toned (Subtractive)
constexpr SheetRow kFlugelhorn[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 3 }, // Reverb
    { "fxSlot3", 7 }, // EQ
    { "fxSlot4", 0 }, // None
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 0 }, // Saw
    { "osc2Wave", 2 }, // Triangle
    { "osc2Tune", 0 },
    { "osc2Detune", 3 },
    { "subLevel", 0.05 },
    { "mixOsc1", 0.85 },
    { "mixOsc2", 0.5 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 800 },
    { "filterReso", 0.1 },
    { "filterEnvAmt", 0.3 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.08 },
    { "fEnvD", 0.4 },
    { "fEnvS", 0.6 },
    { "fEnvR", 0.3 },
    { "aEnvA", 0.07 },
    { "aEnvD", 0.3 },
    { "aEnvS", 0.85 },
    { "aEnvR", 0.35 },
    { "velCurve", 0.55 },
    { "polyVoices", 0 }, // 1
    { "voiceMode", 1 }, // Legato
    { "glideTime", 40 },
    { "noiseColor", 2 }, // Breath
    { "noiseLevel", 0.08 },
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 1 }, // Pitch
    { "lfoAmount", 0 },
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
    { "mod2Dst", 11 }, // LFO Amt
    { "mod2Amt", 0.25 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 13 }, // Noise Lvl
    { "mod3Amt", 0.1 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 0, "fxDistType" }, // Tape
    { "fxSlot1P3", 0.1, "fxDistDrive" },
    { "fxSlot1P4", 0.4, "fxDistTone" },
    { "fxSlot1P5", 0.2, "fxDistMix" },
    { "fxSlot1P6", 0, "fxDistAsymmetry" },
    { "fxSlot2P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot2P2", 0.6, "fxReverbSize" },
    { "fxSlot2P3", 0.22, "fxReverbMix" },
    { "fxSlot2P4", 0.6, "fxReverbDamping" },
    { "fxSlot2P5", 1, "fxReverbWidth" },
    { "fxSlot2P7", 20, "fxReverbPreDelay" },
    { "fxSlot3P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot3P2", 80, "fxPeq1Freq" },
    { "fxSlot3P3", 0.7, "fxPeq1Q" },
    { "fxSlot3P4", 9000, "fxPeq4Freq" },
    { "outputGain", -6.4 },
};

// 72. Brass Swell: slowly swelling brass pad, epic and building (Subtractive)
constexpr SheetRow kBrassSwell[] = {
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
    { "osc2Wave", 0 }, // Saw
    { "osc2Tune", 0 },
    { "osc2Detune", 10 },
    { "subLevel", 0.15 },
    { "mixOsc1", 0.85 },
    { "mixOsc2", 0.6 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 500 },
    { "filterReso", 0.25 },
    { "filterEnvAmt", 0.5 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 2 },
    { "fEnvD", 2 },
    { "fEnvS", 0.8 },
    { "fEnvR", 1.2 },
    { "aEnvA", 1.2 },
    { "aEnvD", 1 },
    { "aEnvS", 0.9 },
    { "aEnvR", 0.606 },
    { "velCurve", 0.55 },
    { "polyVoices", 3 }, // 16
    { "osc1Unison", 1 }, // 3
    { "osc1Spread", 12 },
    { "oscUnisonWidth", 0.8 },
    { "env3A", 3 },
    { "env3D", 2 },
    { "env3S", 0.8 },
    { "env3R", 1.5 },
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
    { "lfo2Rate", 0.2 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "subOctave", 0 }, // -1 oct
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
    { "mod3Src", 10 }, // Env 3
    { "mod3Dst", 2 }, // Cutoff
    { "mod3Amt", 0.25 },
    { "mod4Src", 5 }, // Aftertouch
    { "mod4Dst", 9 }, // Drive Amt
    { "mod4Amt", 0.2 },
    { "fxSlot2P1", 0.5, "fxDistFocus" },
    { "fxSlot2P2", 1, "fxDistType" }, // Tube
    { "fxSlot2P3", 0.2, "fxDistDrive" },
    { "fxSlot2P4", 0.5, "fxDistTone" },
    { "fxSlot2P5", 0.25, "fxDistMix" },
    { "fxSlot2P6", 0, "fxDistAsymmetry" },
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.75, "fxReverbSize" },
    { "fxSlot3P3", 0.28, "fxReverbMix" },
    { "fxSlot3P4", 0.5, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot3P7", 30, "fxReverbPreDelay" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 60, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 12000, "fxPeq4Freq" },
    { "outputGain", -14.2 },
};

// Array position carries the bank order, running from 65 for Synth Brass to 72 for Brass Swell, so
// inserting or swapping an entry shifts the sounds after it and puts the numbers above the tables
// out of step. Each entry repeats the name and description written above its table, and both
// should change together. The tags end with nullptr after four words, "brass" first; keep that
// terminator last when editing them. Since the array is constexpr, makeSheet has to be usable at
// compile time with these arguments, and each table must be declared above this point.
constexpr SoundSheet kBrassSheets[] = {
    makeSheet ("Synth Brass", "classic synth brass section, bold and punchy",
               { "brass", "synth", "bold", "section", nullptr }, kSynthBrass),
    makeSheet ("Trumpet", "bright solo trumpet, brassy and direct",
               { "brass", "trumpet", "solo", "bright", nullptr }, kTrumpet),
    makeSheet ("French Horn", "mellow french horn, round and distant",
               { "brass", "horn", "mellow", "round", nullptr }, kFrenchHorn),
    makeSheet ("Trombone", "trombone with a heavy low slide, fat and gutsy",
               { "brass", "trombone", "slide", "fat", nullptr }, kTrombone),
    makeSheet ("Muted Brass", "muted brass stab, nasal and tight",
               { "brass", "muted", "stab", "nasal", nullptr }, kMutedBrass),
    makeSheet ("Big Band Stab", "big band brass stab, explosive and short",
               { "brass", "bigband", "stab", "explosive", nullptr }, kBigBandStab),
    makeSheet ("Flugelhorn", "soft flugelhorn, breathy and warm-toned",
               { "brass", "flugelhorn", "soft", "breathy", nullptr }, kFlugelhorn),
    makeSheet ("Brass Swell", "slowly swelling brass pad, epic and building",
               { "brass", "swell", "epic", "building", nullptr }, kBrassSwell),
};
} // namespace

// The one name here with external linkage: the tables and the sheet array lie in an unnamed
// namespace, so other code reaches the brass sounds through this call. It takes no arguments and
// keeps no state, so repeated calls start from the same constant array. That array is
// constant-initialized, which means it is already filled in even if this is called while another
// file's static objects are still being constructed.
SheetGroup brassSheets()
{
    // The whole array is passed rather than a separate count, so a sound added to kBrassSheets
    // needs no edit here, while a table left out of that array never reaches the group. The array
    // has static storage duration and outlives this call, so its elements stay at the same
    // addresses until the program ends; moving it into this function as an ordinary local would
    // lose that.
    return makeGroup (kBrassSheets);
}
