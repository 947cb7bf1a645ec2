/*
 * Defines eight bass sounds as compile-time tables and hands them out as one group through
 * bassSheets(). Data flows one way: a row table is named in a makeSheet() call, which pairs it
 * with a display name, a description and tags, and the resulting array goes to makeGroup(). Tables
 * and array sit in an unnamed namespace, so other source files reach them only through that
 * function. Nothing here changes at run time. A fxSlotN row picks the effect for a slot, and the
 * fxSlotNP rows that follow later in the table belong to that choice, so the two must be edited
 * together.
 */
#include "bank/SoundSheet.h"

// The bass sounds, in bank order.
// One table per sound: each row is a parameter and its value in the parameter's own units; an
// effect-slot row also names the effect parameter its value belongs to, in that effect
// parameter's units. Choice values are indices; the comment gives the choice.

namespace
{
// 1. 808 Sub: deep 808 sub bass for trap and hip hop, clean and round (Subtractive)
constexpr SheetRow kSound808Sub[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 3 }, // Reverb
    { "fxSlot3", 5 }, // Compressor
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 2 }, // Triangle
    { "osc1Tune", 0 },
    { "osc2Wave", 2 }, // Triangle
    { "osc2Tune", 0 },
    { "osc2Detune", 2 },
    { "subOctave", 0 }, // -1 oct
    { "subLevel", 0.22 },
    { "mixOsc1", 1 },
    { "mixOsc2", 0 },
    { "driveType", 1 }, // Tube
    { "driveAmount", 0.12 },
    { "driveTone", 0.7 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 600 },
    { "filterReso", 0.88 },
    { "filterEnvAmt", 0.18 },
    { "filterKeyTrk", 0.5 },
    { "fEnvA", 0.002 },
    { "fEnvD", 0.3 },
    { "fEnvS", 0.3 },
    { "fEnvR", 0.25 },
    { "aEnvA", 0.002 },
    { "aEnvD", 1.6 },
    { "aEnvS", 0.55 },
    { "aEnvR", 0.35 },
    { "pitchEnvAmt", -5 },
    { "pitchEnvDecay", 60 },
    { "velCurve", 0.42 },
    { "polyVoices", 0 }, // 1
    { "voiceMode", 1 }, // Legato
    { "glideTime", 30 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.3 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 1 }, // Pitch
    { "mod2Amt", 0.15 },
    { "oscDrift", 0.04 },
    { "env3A", 0.001 },
    { "env3D", 0.9 },
    { "env3S", 0 },
    { "env3R", 0.3 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 2 }, // Cutoff
    { "mod3Amt", 0.2 },
    { "mod4Src", 10 }, // Env 3
    { "mod4Dst", 2 }, // Cutoff
    { "mod4Amt", 0.25 },
    { "fxSlot2P1", 0, "fxReverbMode" }, // Room
    { "fxSlot2P2", 0.3, "fxReverbSize" },
    { "fxSlot2P3", 0.06, "fxReverbMix" },
    { "fxSlot2P4", 0.8, "fxReverbDamping" },
    { "fxSlot2P5", 0.5, "fxReverbWidth" },
    { "fxSlot2P7", 12, "fxReverbPreDelay" },
    { "fxSlot3P1", -12, "fxCompThreshold" },
    { "fxSlot3P3", 3, "fxCompRatio" },
    { "fxSlot3P4", 18, "fxCompAttack" },
    { "fxSlot3P5", 160, "fxCompRelease" },
    { "fxSlot3P6", 7, "fxCompMakeup" },
    { "fxSlot4P6", 1, "fxParaEqEn" }, // on
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 28, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "outputGain", -5.1 },
};

// 2. House Bass: punchy filtered house bass, tight and danceable (Subtractive)
constexpr SheetRow kHouseBass[] = {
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
    { "osc1Tune", 0 },
    { "osc2Wave", 1 }, // Pulse
    { "osc2Tune", -12 },
    { "osc2Pw", 0.4 },
    { "osc2Detune", 3 },
    { "subOctave", 0 }, // -1 oct
    { "subLevel", 0.45 },
    { "mixOsc1", 0.85 },
    { "mixOsc2", 0.5 },
    { "driveType", 1 }, // Tube
    { "driveAmount", 0.18 },
    { "driveTone", 0.55 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 380 },
    { "filterReso", 0.55 },
    { "filterEnvAmt", 0.45 },
    { "filterKeyTrk", 0.3 },
    { "fEnvA", 0.001 },
    { "fEnvD", 0.18 },
    { "fEnvS", 0.1 },
    { "fEnvR", 0.12 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.35 },
    { "aEnvS", 0.7 },
    { "aEnvR", 0.08 },
    { "velCurve", 0.45 },
    { "polyVoices", 0 }, // 1
    { "voiceMode", 0 }, // Mono
    { "glideTime", 12 },
    { "oscDrift", 0.05 },
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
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
    { "noiseColor", 0 }, // White
    { "noiseLevel", 0 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.3 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.35 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 3 }, // Resonance
    { "mod3Amt", 0.15 },
    { "mod4Src", 2 }, // FilterEnv
    { "mod4Dst", 9 }, // Drive Amt
    { "mod4Amt", 0.1 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 1, "fxDistType" }, // Tube
    { "fxSlot1P3", 0.25, "fxDistDrive" },
    { "fxSlot1P4", 0.5, "fxDistTone" },
    { "fxSlot1P5", 0.35, "fxDistMix" },
    { "fxSlot1P6", 0.1, "fxDistAsymmetry" },
    { "fxSlot2P1", 0, "fxReverbMode" }, // Room
    { "fxSlot2P2", 0.25, "fxReverbSize" },
    { "fxSlot2P3", 0.05, "fxReverbMix" },
    { "fxSlot2P4", 0.7, "fxReverbDamping" },
    { "fxSlot3P1", -16, "fxCompThreshold" },
    { "fxSlot3P2", 60, "fxCompSidechainHpf" },
    { "fxSlot3P3", 4, "fxCompRatio" },
    { "fxSlot3P4", 8, "fxCompAttack" },
    { "fxSlot3P5", 90, "fxCompRelease" },
    { "fxSlot3P6", 5, "fxCompMakeup" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 35, "fxPeq1Freq" },
    { "fxSlot4P4", 12000, "fxPeq4Freq" },
    { "outputGain", -10.7 },
};

// 3. Reese Bass: wide detuned reese bass for drum and bass, growling and moving (Subtractive)
constexpr SheetRow kReeseBass[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 3 }, // Reverb
    { "fxSlot3", 4 }, // Distortion
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 0 }, // Saw
    { "osc1Unison", 1 }, // 3
    { "osc1Spread", 14 },
    { "osc2Wave", 0 }, // Saw
    { "osc2Tune", 0 },
    { "osc2Detune", -18 },
    { "subOctave", 0 }, // -1 oct
    { "subLevel", 0.5 },
    { "mixOsc1", 0.8 },
    { "mixOsc2", 0.8 },
    { "oscUnisonWidth", 0.6 },
    { "filterType", 7 }, // Ladder
    { "filterCutoff", 900 },
    { "filterReso", 0.35 },
    { "filterEnvAmt", 0.15 },
    { "filterKeyTrk", 0.2 },
    { "fEnvA", 0.01 },
    { "fEnvD", 0.6 },
    { "fEnvS", 0.5 },
    { "fEnvR", 0.3 },
    { "aEnvA", 0.005 },
    { "aEnvD", 0.5 },
    { "aEnvS", 0.9 },
    { "aEnvR", 0.2 },
    { "velCurve", 0.5 },
    { "polyVoices", 0 }, // 1
    { "voiceMode", 1 }, // Legato
    { "glideTime", 40 },
    { "lfoRate", 0.3 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.25 },
    { "lfo2Rate", 0.12 },
    { "lfo2Shape", 1 }, // Triangle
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
    { "oscDrift", 0.1 },
    { "noiseColor", 0 }, // White
    { "noiseLevel", 0 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.2 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.4 },
    { "mod3Src", 9 }, // LFO2
    { "mod3Dst", 5 }, // Osc2 Pitch
    { "mod3Amt", 0.03 },
    { "mod4Src", 5 }, // Aftertouch
    { "mod4Dst", 11 }, // LFO Amt
    { "mod4Amt", 0.3 },
    { "mod5Src", 1 }, // LFO
    { "mod5Dst", 14 }, // Pan
    { "mod5Amt", 0.2 },
    { "fxSlot2P1", 0, "fxReverbMode" }, // Room
    { "fxSlot2P2", 0.3, "fxReverbSize" },
    { "fxSlot2P3", 0.06, "fxReverbMix" },
    { "fxSlot2P4", 0.6, "fxReverbDamping" },
    { "fxSlot3P1", 0.5, "fxDistFocus" },
    { "fxSlot3P2", 1, "fxDistType" }, // Tube
    { "fxSlot3P3", 0.35, "fxDistDrive" },
    { "fxSlot3P4", 0.45, "fxDistTone" },
    { "fxSlot3P5", 0.4, "fxDistMix" },
    { "fxSlot3P6", 0, "fxDistAsymmetry" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 30, "fxPeq1Freq" },
    { "fxSlot4P4", 9000, "fxPeq4Freq" },
    { "outputGain", -6.4 },
};

// 4. Acid Line: squelchy 303-style acid bass, resonant and hypnotic (Subtractive)
constexpr SheetRow kAcidLine[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 4 }, // Distortion
    { "fxSlot5", 7 }, // EQ
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 0 }, // Saw
    { "osc1Tune", 0 },
    { "subLevel", 0.15 },
    { "mixOsc1", 1 },
    { "mixOsc2", 0 },
    { "driveType", 2 }, // Transistor
    { "driveAmount", 0.3 },
    { "driveTone", 0.6 },
    { "filterType", 6 }, // Diode
    { "filterCutoff", 420 },
    { "filterReso", 0.88 },
    { "filterEnvAmt", 0.55 },
    { "filterKeyTrk", 0.35 },
    { "fEnvA", 0.001 },
    { "fEnvD", 0.22 },
    { "fEnvS", 0.05 },
    { "fEnvR", 0.1 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.3 },
    { "aEnvS", 0.8 },
    { "aEnvR", 0.06 },
    { "velCurve", 0.3 },
    { "polyVoices", 0 }, // 1
    { "voiceMode", 1 }, // Legato
    { "glideTime", 55 },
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
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.35 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 3 }, // Resonance
    { "mod2Amt", 0.2 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 2 }, // Cutoff
    { "mod3Amt", 0.3 },
    { "mod4Src", 2 }, // FilterEnv
    { "mod4Dst", 9 }, // Drive Amt
    { "mod4Amt", 0.15 },
    { "fxSlot2P1", 2, "fxDelayTime" }, // 1/8D
    { "fxSlot2P3", 0.35, "fxDelayFb" },
    { "fxSlot2P4", 0.16, "fxDelayMix" },
    { "fxSlot2P5", 200, "fxDelayLowCut" },
    { "fxSlot2P6", 4000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 0, "fxReverbMode" }, // Room
    { "fxSlot3P2", 0.25, "fxReverbSize" },
    { "fxSlot3P3", 0.08, "fxReverbMix" },
    { "fxSlot3P4", 0.6, "fxReverbDamping" },
    { "fxSlot4P1", 0.5, "fxDistFocus" },
    { "fxSlot4P2", 1, "fxDistType" }, // Tube
    { "fxSlot4P3", 0.4, "fxDistDrive" },
    { "fxSlot4P4", 0.55, "fxDistTone" },
    { "fxSlot4P5", 0.4, "fxDistMix" },
    { "fxSlot4P6", 0.2, "fxDistAsymmetry" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 40, "fxPeq1Freq" },
    { "fxSlot5P4", 14000, "fxPeq4Freq" },
    { "outputGain", -1.3 },
};

// 5. Synthwave Bass: driving synthwave bass, retro and steady (Subtractive)
constexpr SheetRow kSynthwaveBass[] = {
    { "fxSlot1", 0 }, // None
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
    { "osc2Tune", -12 },
    { "osc2Detune", 5 },
    { "subLevel", 0.3 },
    { "subOctave", 0 }, // -1 oct
    { "mixOsc1", 0.9 },
    { "mixOsc2", 0.55 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 700 },
    { "filterReso", 0.4 },
    { "filterEnvAmt", 0.35 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.002 },
    { "fEnvD", 0.25 },
    { "fEnvS", 0.3 },
    { "fEnvR", 0.2 },
    { "aEnvA", 0.002 },
    { "aEnvD", 0.4 },
    { "aEnvS", 0.75 },
    { "aEnvR", 0.12 },
    { "velCurve", 0.5 },
    { "polyVoices", 0 }, // 1
    { "voiceMode", 0 }, // Mono
    { "glideTime", 0 },
    { "oscDrift", 0.08 },
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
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
    { "mod1Amt", 0.25 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 9 }, // Drive Amt
    { "mod3Amt", 0.2 },
    { "mod4Src", 8 }, // Random
    { "mod4Dst", 1 }, // Pitch
    { "mod4Amt", 0.001 },
    { "fxSlot2P1", 2, "fxReverbMode" }, // Plate
    { "fxSlot2P2", 0.3, "fxReverbSize" },
    { "fxSlot2P3", 0.08, "fxReverbMix" },
    { "fxSlot2P4", 0.5, "fxReverbDamping" },
    { "fxSlot2P5", 0.7, "fxReverbWidth" },
    { "fxSlot3P1", -14, "fxCompThreshold" },
    { "fxSlot3P3", 3, "fxCompRatio" },
    { "fxSlot3P4", 12, "fxCompAttack" },
    { "fxSlot3P5", 120, "fxCompRelease" },
    { "fxSlot3P6", 4, "fxCompMakeup" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 35, "fxPeq1Freq" },
    { "fxSlot4P4", 11000, "fxPeq4Freq" },
    { "fxSlot4P6", 1, "fxParaEqEn" }, // on
    { "fxSlot4P7", 120, "fxPeq2Freq" },
    { "fxSlot4P8", 2, "fxPeq2Gain" },
    { "fxSlot4P9", 1, "fxPeq2Q" },
    { "fxSlot4P10", 2500, "fxPeq3Freq" },
    { "fxSlot4P11", -2, "fxPeq3Gain" },
    { "fxSlot4P12", 1, "fxPeq3Q" },
    { "outputGain", -8.7 },
};

// 6. Funk Slap: snappy slap bass for funk, percussive and bright (KarplusStrong)
constexpr SheetRow kFunkSlap[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 3 }, // Reverb
    { "fxSlot3", 5 }, // Compressor
    { "fxSlot4", 6 }, // Auto-Wah
    { "fxSlot5", 7 }, // EQ
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 2 }, // KarplusStrong
    { "ksExcite", 1 }, // Pluck
    { "ksDamping", 0.35 },
    { "ksBrightness", 0.75 },
    { "ksDecay", 0.55 },
    { "ksTension", 0.55 },
    { "ksBodyMix", 0.25 },
    { "ksHarmonics", 0.1 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 2800 },
    { "filterReso", 0.4 },
    { "filterEnvAmt", 0.45 },
    { "filterKeyTrk", 0.3 },
    { "fEnvA", 0.001 },
    { "fEnvD", 0.12 },
    { "fEnvS", 0.2 },
    { "fEnvR", 0.1 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.6 },
    { "aEnvS", 0.3 },
    { "aEnvR", 0.12 },
    { "velCurve", 0.7 },
    { "polyVoices", 1 }, // 4
    { "subLevel", 0.35 },
    { "subOctave", 0 }, // -1 oct
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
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
    { "voiceMode", 0 }, // Mono
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.45 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.25 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 12 }, // Sub Lvl
    { "mod3Amt", 0.2 },
    { "mod4Src", 4 }, // Velocity
    { "mod4Dst", 15 }, // Vol
    { "mod4Amt", 0.15 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 1, "fxDistType" }, // Tube
    { "fxSlot1P3", 0.15, "fxDistDrive" },
    { "fxSlot1P4", 0.6, "fxDistTone" },
    { "fxSlot1P5", 0.25, "fxDistMix" },
    { "fxSlot1P6", 0, "fxDistAsymmetry" },
    { "fxSlot2P1", 0, "fxReverbMode" }, // Room
    { "fxSlot2P2", 0.2, "fxReverbSize" },
    { "fxSlot2P3", 0.05, "fxReverbMix" },
    { "fxSlot2P4", 0.6, "fxReverbDamping" },
    { "fxSlot3P1", -20, "fxCompThreshold" },
    { "fxSlot3P3", 5, "fxCompRatio" },
    { "fxSlot3P4", 3, "fxCompAttack" },
    { "fxSlot3P5", 80, "fxCompRelease" },
    { "fxSlot3P6", 6, "fxCompMakeup" },
    { "fxSlot4P1", 0.7, "fxWahSens" },
    { "fxSlot4P2", 0.6, "fxWahMix" },
    { "fxSlot4P3", 250, "fxWahMin" },
    { "fxSlot4P4", 2200, "fxWahRange" },
    { "fxSlot4P5", 0.55, "fxWahReso" },
    { "fxSlot4P6", 4, "fxWahAttack" },
    { "fxSlot4P7", 90, "fxWahRelease" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 40, "fxPeq1Freq" },
    { "fxSlot5P4", 12000, "fxPeq4Freq" },
    { "outputGain", -8.6 },
};

// 7. Dub Bass: deep dub reggae bass, slow and heavy with delay (Subtractive)
constexpr SheetRow kDubBass[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 5 }, // Compressor
    { "fxSlot5", 7 }, // EQ
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 2 }, // Triangle
    { "osc2Wave", 0 }, // Saw
    { "osc2Tune", -12 },
    { "osc2Detune", 0 },
    { "subLevel", 0.6 },
    { "subOctave", 0 }, // -1 oct
    { "mixOsc1", 1 },
    { "mixOsc2", 0.2 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 320 },
    { "filterReso", 0.3 },
    { "filterEnvAmt", 0.2 },
    { "filterKeyTrk", 0.2 },
    { "fEnvA", 0.005 },
    { "fEnvD", 0.4 },
    { "fEnvS", 0.3 },
    { "fEnvR", 0.3 },
    { "aEnvA", 0.004 },
    { "aEnvD", 0.8 },
    { "aEnvS", 0.8 },
    { "aEnvR", 0.25 },
    { "velCurve", 0.55 },
    { "polyVoices", 0 }, // 1
    { "voiceMode", 1 }, // Legato
    { "glideTime", 25 },
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
    { "env3A", 0.001 },
    { "env3D", 0.5 },
    { "env3S", 0 },
    { "env3R", 0.3 },
    { "pitchEnvAmt", 0 },
    { "pitchEnvDecay", 50 },
    { "driveType", 1 }, // Tube
    { "driveAmount", 0.04 },
    { "driveTone", 0.5 },
    { "oscDrift", 0.1 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.25 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 12 }, // Sub Lvl
    { "mod3Amt", 0.2 },
    { "mod4Src", 9 }, // LFO2
    { "mod4Dst", 2 }, // Cutoff
    { "mod4Amt", 0.1 },
    { "lfo2Rate", 0.25 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 0, "fxDistType" }, // Tape
    { "fxSlot1P3", 0.2, "fxDistDrive" },
    { "fxSlot1P4", 0.4, "fxDistTone" },
    { "fxSlot1P5", 0.3, "fxDistMix" },
    { "fxSlot1P6", 0, "fxDistAsymmetry" },
    { "fxSlot2P1", 4, "fxDelayTime" }, // 1/4D
    { "fxSlot2P3", 0.45, "fxDelayFb" },
    { "fxSlot2P4", 0.18, "fxDelayMix" },
    { "fxSlot2P5", 180, "fxDelayLowCut" },
    { "fxSlot2P6", 2200, "fxDelayHighCut" },
    { "fxSlot2P7", 0.35, "fxDelayPingPong" },
    { "fxSlot2P8", 0.6, "fxDelayModRate" },
    { "fxSlot2P9", 0.1, "fxDelayModDepth" },
    { "fxSlot3P1", 0, "fxReverbMode" }, // Room
    { "fxSlot3P2", 0.35, "fxReverbSize" },
    { "fxSlot3P3", 0.07, "fxReverbMix" },
    { "fxSlot3P4", 0.7, "fxReverbDamping" },
    { "fxSlot4P1", -18, "fxCompThreshold" },
    { "fxSlot4P3", 4, "fxCompRatio" },
    { "fxSlot4P4", 15, "fxCompAttack" },
    { "fxSlot4P5", 150, "fxCompRelease" },
    { "fxSlot4P6", 5, "fxCompMakeup" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 30, "fxPeq1Freq" },
    { "fxSlot5P4", 8000, "fxPeq4Freq" },
    { "outputGain", -13.3 },
};

// 8. Growl Bass: aggressive growling bass with movement, modern and dirty (Subtractive)
constexpr SheetRow kGrowlBass[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 3 }, // Reverb
    { "fxSlot3", 4 }, // Distortion
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 0 }, // Saw
    { "osc2Wave", 1 }, // Pulse
    { "osc2Tune", 0 },
    { "osc2Pw", 0.3 },
    { "osc2Detune", 9 },
    { "subLevel", 0.4 },
    { "mixOsc1", 0.8 },
    { "mixOsc2", 0.7 },
    { "oscFoldAmount", 0.25 },
    { "driveType", 3 }, // Fuzz
    { "driveAmount", 0.35 },
    { "driveTone", 0.5 },
    { "filterType", 5 }, // Steiner
    { "filterCutoff", 650 },
    { "filterReso", 0.6 },
    { "filterEnvAmt", 0.3 },
    { "filterKeyTrk", 0.3 },
    { "fEnvA", 0.002 },
    { "fEnvD", 0.3 },
    { "fEnvS", 0.4 },
    { "fEnvR", 0.2 },
    { "aEnvA", 0.002 },
    { "aEnvD", 0.4 },
    { "aEnvS", 0.85 },
    { "aEnvR", 0.1 },
    { "velCurve", 0.5 },
    { "polyVoices", 0 }, // 1
    { "voiceMode", 1 }, // Legato
    { "glideTime", 30 },
    { "lfoRate", 2 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.45 },
    { "lfoSync", 1 },
    { "lfoSyncNote", 1 }, // 1/8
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
    { "oscDrift", 0.1 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.25 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 11 }, // LFO Amt
    { "mod2Amt", 0.5 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 9 }, // Drive Amt
    { "mod3Amt", 0.3 },
    { "mod4Src", 1 }, // LFO
    { "mod4Dst", 3 }, // Resonance
    { "mod4Amt", 0.15 },
    { "fxSlot2P1", 0, "fxReverbMode" }, // Room
    { "fxSlot2P2", 0.2, "fxReverbSize" },
    { "fxSlot2P3", 0.05, "fxReverbMix" },
    { "fxSlot2P4", 0.6, "fxReverbDamping" },
    { "fxSlot3P1", 0.5, "fxDistFocus" },
    { "fxSlot3P2", 2, "fxDistType" }, // Fuzz
    { "fxSlot3P3", 0.45, "fxDistDrive" },
    { "fxSlot3P4", 0.5, "fxDistTone" },
    { "fxSlot3P5", 0.45, "fxDistMix" },
    { "fxSlot3P6", 0.3, "fxDistAsymmetry" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 35, "fxPeq1Freq" },
    { "fxSlot4P4", 10000, "fxPeq4Freq" },
    { "outputGain", -20.1 },
};

// Position here sets the order of the group, so it has to agree with the numbers above the tables:
// kSound808Sub is 1 and sits at index 0, kGrowlBass is 8 and sits at index 7. Each tag list holds
// four tags and a closing nullptr, which takes the fifth place. The tables must stay declared
// above this array because the entries name them. Being constexpr, the array needs every
// makeSheet() call to be a constant expression, so a call that cannot be evaluated at compile time
// stops the build. Descriptions also stand in the comments above the tables; change both.
constexpr SoundSheet kBassSheets[] = {
    makeSheet ("808 Sub", "deep 808 sub bass for trap and hip hop, clean and round",
               { "bass", "808", "sub", "trap", nullptr }, kSound808Sub),
    makeSheet ("House Bass", "punchy filtered house bass, tight and danceable",
               { "bass", "house", "filtered", "dance", nullptr }, kHouseBass),
    makeSheet ("Reese Bass", "wide detuned reese bass for drum and bass, growling and moving",
               { "bass", "reese", "dnb", "wide", nullptr }, kReeseBass),
    makeSheet ("Acid Line", "squelchy 303-style acid bass, resonant and hypnotic",
               { "bass", "acid", "303", "resonant", nullptr }, kAcidLine),
    makeSheet ("Synthwave Bass", "driving synthwave bass, retro and steady",
               { "bass", "synthwave", "retro", "driving", nullptr }, kSynthwaveBass),
    makeSheet ("Funk Slap", "snappy slap bass for funk, percussive and bright",
               { "bass", "funk", "slap", "percussive", nullptr }, kFunkSlap),
    makeSheet ("Dub Bass", "deep dub reggae bass, slow and heavy with delay",
               { "bass", "dub", "reggae", "deep", nullptr }, kDubBass),
    makeSheet ("Growl Bass", "aggressive growling bass with movement, modern and dirty",
               { "bass", "growl", "aggressive", "modern", nullptr }, kGrowlBass),
};
} // namespace

// The one function in this source file with external linkage, and so the link between the private
// tables and the rest of the program. It takes no arguments, keeps no state and reads only
// constants, so it doesn't depend on an earlier call. When changing a table behind it, note that a
// P number has no fixed meaning: fxSlot3P1 is fxCompThreshold in kSound808Sub, where slot 3 is a
// compressor, but fxDistFocus in kReeseBass, where slot 3 is a distortion. Moving an effect to
// another slot therefore means renaming its P rows, and swapping the effect means replacing them.
SheetGroup bassSheets()
{
    // The array is passed by name with no count beside it, so a ninth sound needs a table and an
    // entry in kBassSheets but no edit here. The array, the row tables and the string literals
    // have static storage duration, so pointers to them stay valid after this call returns. Choice
    // indices belong to one parameter's list and can't be carried to another: Fuzz is 3 for
    // driveType but 2 for fxDistType in kGrowlBass. An index isn't a quantity either: polyVoices 0
    // gives 1 voice, and polyVoices 1 in kFunkSlap gives 4.
    return makeGroup (kBassSheets);
}
