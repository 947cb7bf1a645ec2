/*
 * Holds eight texture sounds as compile-time data and hands them to the rest of the program as one
 * group. Each sound is a table of named parameter values, kTextureSheets joins each table to its
 * name, description and tags, and textureSheets() wraps that array for callers. Nothing here is
 * computed or changed at run time, so there is no shared mutable state and no order of calls to
 * respect. The tables do not list their rows in one common order, nor do they all hold the same
 * parameters (Tape Wash has no grEnvShape row), so a row is identified by its name and not by its
 * position.
 */
#include "bank/SoundSheet.h"

// The textures, in bank order.
// One table per sound: each row is a parameter and its value in the parameter's own units; an
// effect-slot row also names the effect parameter its value belongs to, in that effect
// parameter's units. Choice values are indices; the comment gives the choice.

namespace
{
// 89. Vinyl Air: warm vinyl crackle bed, dusty and continuous (Granular)
constexpr SheetRow kVinylAir[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 4 }, // Distortion
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 3 }, // Granular
    { "grSource", 2 }, // Noise Tone
    { "grDensity", 60 },
    { "grSize", 20 },
    { "grPositionJitter", 0.9 },
    { "grPitchSpread", 300 },
    { "grPosition", 0.5 },
    { "grTexture", 0.7 },
    { "grEnvShape", 2 }, // Triangle
    { "filterType", 2 }, // BP
    { "filterCutoff", 2500 },
    { "filterReso", 0.2 },
    { "aEnvA", 0.2 },
    { "aEnvD", 1 },
    { "aEnvS", 1 },
    { "aEnvR", 0.8 },
    { "velCurve", 0.5 },
    { "polyVoices", 1 }, // 4
    { "lfoRate", 6 },
    { "lfoShape", 3 }, // S&H
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.3 },
    { "filterEnvAmt", 0 },
    { "filterKeyTrk", 0.35 },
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
    { "mod1Dst", 15 }, // Vol
    { "mod1Amt", 0.1 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 8 }, // Random
    { "mod3Dst", 2 }, // Cutoff
    { "mod3Amt", 0.2 },
    { "fxSlot2P1", 0.5, "fxDistFocus" },
    { "fxSlot2P2", 3, "fxDistType" }, // Bitcrusher
    { "fxSlot2P3", 0.3, "fxDistDrive" },
    { "fxSlot2P4", 0.4, "fxDistTone" },
    { "fxSlot2P5", 0.4, "fxDistMix" },
    { "fxSlot2P6", 0, "fxDistAsymmetry" },
    { "fxSlot3P1", 0, "fxReverbMode" }, // Room
    { "fxSlot3P2", 0.3, "fxReverbSize" },
    { "fxSlot3P3", 0.12, "fxReverbMix" },
    { "fxSlot3P4", 0.7, "fxReverbDamping" },
    { "fxSlot3P5", 0.8, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 300, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 7000, "fxPeq4Freq" },
    { "outputGain", 7.8 },
};

// 90. Vocal Cloud: breathy vocal cloud, human and floating (Granular)
constexpr SheetRow kVocalCloud[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 3 }, // Granular
    { "grSource", 8 }, // Vocal Pad
    { "grDensity", 35 },
    { "grSize", 220 },
    { "grPositionJitter", 0.45 },
    { "grPitchSpread", 20 },
    { "grPosition", 0.4 },
    { "grTexture", 0.4 },
    { "grEnvShape", 0 }, // Hann
    { "filterType", 0 }, // LP12
    { "filterCutoff", 4000 },
    { "filterReso", 0.2 },
    { "filterEnvAmt", 0.1 },
    { "fEnvA", 0.8 },
    { "fEnvD", 1.5 },
    { "fEnvS", 0.7 },
    { "fEnvR", 1.5 },
    { "aEnvA", 0.8 },
    { "aEnvD", 1.2 },
    { "aEnvS", 0.9 },
    { "aEnvR", 1.8 },
    { "velCurve", 0.5 },
    { "polyVoices", 2 }, // 8
    { "lfoRate", 0.15 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.1 },
    { "lfo2Rate", 0.06 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "filterKeyTrk", 0.35 },
    { "subLevel", 0 },
    { "subOctave", 0 }, // -1 oct
    { "env3A", 0.001 },
    { "env3D", 0.5 },
    { "env3S", 0 },
    { "env3R", 0.3 },
    { "pitchEnvAmt", 0 },
    { "pitchEnvDecay", 50 },
    { "voiceMode", 0 }, // Mono
    { "glideTime", 0 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.2 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 9 }, // LFO2
    { "mod3Dst", 14 }, // Pan
    { "mod3Amt", 0.3 },
    { "fxSlot2P1", 4, "fxDelayTime" }, // 1/4D
    { "fxSlot2P2", 1, "fxDelayWidth" },
    { "fxSlot2P3", 0.4, "fxDelayFb" },
    { "fxSlot2P4", 0.16, "fxDelayMix" },
    { "fxSlot2P5", 250, "fxDelayLowCut" },
    { "fxSlot2P6", 6000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.8, "fxReverbSize" },
    { "fxSlot3P3", 0.32, "fxReverbMix" },
    { "fxSlot3P4", 0.45, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot3P7", 30, "fxReverbPreDelay" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 120, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 13000, "fxPeq4Freq" },
    { "outputGain", -0.3 },
};

// 91. Metal Sheet: resonant metal sheet, cold and ringing (KarplusStrong)
constexpr SheetRow kMetalSheet[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 4 }, // Distortion
    { "fxSlot3", 2 }, // Delay
    { "fxSlot4", 3 }, // Reverb
    { "fxSlot5", 7 }, // EQ
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 2 }, // KarplusStrong
    { "ksExcite", 2 }, // Bow
    { "ksDamping", 0.15 },
    { "ksBrightness", 0.7 },
    { "ksDecay", 0.9 },
    { "ksTension", 1 },
    { "ksHarmonics", 0.9 },
    { "filterType", 2 }, // BP
    { "filterCutoff", 2500 },
    { "filterReso", 0.4 },
    { "filterEnvAmt", 0.2 },
    { "filterKeyTrk", 0.3 },
    { "fEnvA", 0.5 },
    { "fEnvD", 1 },
    { "fEnvS", 0.6 },
    { "fEnvR", 1 },
    { "aEnvA", 0.3 },
    { "aEnvD", 1 },
    { "aEnvS", 0.8 },
    { "aEnvR", 1.5 },
    { "velCurve", 0.5 },
    { "polyVoices", 2 }, // 8
    { "lfoRate", 19 },
    { "lfoShape", 1 }, // Triangle
    { "lfoDest", 1 }, // Pitch
    { "lfoAmount", 0.2 },
    { "lfo2Rate", 7.3 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 1 }, // Pitch
    { "lfo2Amount", 0.1 },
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
    { "mod1Amt", 0.2 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 3 }, // Resonance
    { "mod3Amt", 0.15 },
    { "fxSlot2P1", 0.5, "fxDistFocus" },
    { "fxSlot2P2", 2, "fxDistType" }, // Fuzz
    { "fxSlot2P3", 0.15, "fxDistDrive" },
    { "fxSlot2P4", 0.6, "fxDistTone" },
    { "fxSlot2P5", 0.15, "fxDistMix" },
    { "fxSlot2P6", 0, "fxDistAsymmetry" },
    { "fxSlot3P1", 4, "fxDelayTime" }, // 1/4D
    { "fxSlot3P2", 1, "fxDelayWidth" },
    { "fxSlot3P3", 0.4, "fxDelayFb" },
    { "fxSlot3P4", 0.14, "fxDelayMix" },
    { "fxSlot3P5", 300, "fxDelayLowCut" },
    { "fxSlot3P6", 7000, "fxDelayHighCut" },
    { "fxSlot3P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot4P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot4P2", 0.75, "fxReverbSize" },
    { "fxSlot4P3", 0.3, "fxReverbMix" },
    { "fxSlot4P4", 0.35, "fxReverbDamping" },
    { "fxSlot4P5", 1, "fxReverbWidth" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 120, "fxPeq1Freq" },
    { "fxSlot5P3", 0.7, "fxPeq1Q" },
    { "fxSlot5P4", 12000, "fxPeq4Freq" },
    { "outputGain", 5.2 },
};

// 92. Tape Wash: warm tape-saturated wash, blurred and nostalgic (Granular)
constexpr SheetRow kTapeWash[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 4 }, // Distortion
    { "fxSlot5", 7 }, // EQ
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 3 }, // Granular
    { "grSource", 0 }, // Pad
    { "grDensity", 45 },
    { "grSize", 300 },
    { "grPositionJitter", 0.6 },
    { "grPitchSpread", 25 },
    { "grPosition", 0.5 },
    { "grTexture", 0.3 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 2200 },
    { "filterReso", 0.15 },
    { "filterEnvAmt", 0.1 },
    { "fEnvA", 1 },
    { "fEnvD", 2 },
    { "fEnvS", 0.7 },
    { "fEnvR", 2 },
    { "aEnvA", 1 },
    { "aEnvD", 1.5 },
    { "aEnvS", 0.9 },
    { "aEnvR", 2 },
    { "velCurve", 0.5 },
    { "polyVoices", 2 }, // 8
    { "lfoRate", 0.4 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 1 }, // Pitch
    { "lfoAmount", 0.05 },
    { "filterKeyTrk", 0.35 },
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
    { "mod1Amt", 0.15 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 11 }, // LFO Amt
    { "mod2Amt", 0.3 },
    { "mod3Src", 8 }, // Random
    { "mod3Dst", 1 }, // Pitch
    { "mod3Amt", 0.002 },
    { "fxSlot2P1", 3, "fxDelayTime" }, // 1/4
    { "fxSlot2P3", 0.45, "fxDelayFb" },
    { "fxSlot2P4", 0.18, "fxDelayMix" },
    { "fxSlot2P5", 300, "fxDelayLowCut" },
    { "fxSlot2P6", 3000, "fxDelayHighCut" },
    { "fxSlot2P8", 1, "fxDelayModRate" },
    { "fxSlot2P9", 0.25, "fxDelayModDepth" },
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.7, "fxReverbSize" },
    { "fxSlot3P3", 0.3, "fxReverbMix" },
    { "fxSlot3P4", 0.65, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot4P1", 0.5, "fxDistFocus" },
    { "fxSlot4P2", 0, "fxDistType" }, // Tape
    { "fxSlot4P3", 0.35, "fxDistDrive" },
    { "fxSlot4P4", 0.35, "fxDistTone" },
    { "fxSlot4P5", 0.45, "fxDistMix" },
    { "fxSlot4P6", 0, "fxDistAsymmetry" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 100, "fxPeq1Freq" },
    { "fxSlot5P3", 0.7, "fxPeq1Q" },
    { "fxSlot5P4", 7500, "fxPeq4Freq" },
    { "outputGain", 0.1 },
};

// 93. Radio Static: broken radio static, crushed and intermittent (Subtractive)
constexpr SheetRow kRadioStatic[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 3 }, // Reverb
    { "fxSlot3", 4 }, // Distortion
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 1 }, // Pulse
    { "osc1Pw", 0.1 },
    { "subLevel", 0 },
    { "noiseColor", 0 }, // White
    { "noiseLevel", 0.6 },
    { "mixOsc1", 0.2 },
    { "mixOsc2", 0 },
    { "oscRingMix", 0.3 },
    { "filterType", 2 }, // BP
    { "filterCutoff", 1800 },
    { "filterReso", 0.5 },
    { "filterEnvAmt", 0.1 },
    { "aEnvA", 0.01 },
    { "aEnvD", 0.5 },
    { "aEnvS", 0.9 },
    { "aEnvR", 0.23 },
    { "velCurve", 0.5 },
    { "polyVoices", 1 }, // 4
    { "lfoRate", 9 },
    { "lfoShape", 3 }, // S&H
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.6 },
    { "lfo2Rate", 0.7 },
    { "lfo2Shape", 2 }, // Square
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "filterKeyTrk", 0.35 },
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
    { "oscDrift", 0.1 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 15 }, // Vol
    { "mod1Amt", 0.1 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 9 }, // LFO2
    { "mod3Dst", 15 }, // Vol
    { "mod3Amt", 0.5 },
    { "mod4Src", 1 }, // LFO
    { "mod4Dst", 13 }, // Noise Lvl
    { "mod4Amt", 0.2 },
    { "fxSlot2P1", 0, "fxReverbMode" }, // Room
    { "fxSlot2P2", 0.3, "fxReverbSize" },
    { "fxSlot2P3", 0.1, "fxReverbMix" },
    { "fxSlot2P4", 0.6, "fxReverbDamping" },
    { "fxSlot3P1", 0.5, "fxDistFocus" },
    { "fxSlot3P2", 3, "fxDistType" }, // Bitcrusher
    { "fxSlot3P3", 0.6, "fxDistDrive" },
    { "fxSlot3P4", 0.45, "fxDistTone" },
    { "fxSlot3P5", 0.6, "fxDistMix" },
    { "fxSlot3P6", 0, "fxDistAsymmetry" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 300, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 5000, "fxPeq4Freq" },
    { "outputGain", -3.8 },
};

// 94. Underwater: muffled underwater hum, deep and enveloping (Subtractive)
constexpr SheetRow kUnderwater[] = {
    { "fxSlot1", 1 }, // Modulation
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 2 }, // Triangle
    { "osc2Wave", 2 }, // Triangle
    { "osc2Tune", -12 },
    { "osc2Detune", 10 },
    { "subLevel", 0.4 },
    { "noiseColor", 1 }, // Pink
    { "noiseLevel", 0.05 },
    { "mixOsc1", 0.8 },
    { "mixOsc2", 0.6 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 350 },
    { "filterReso", 0.4 },
    { "filterEnvAmt", 0.1 },
    { "aEnvA", 0.8 },
    { "aEnvD", 1.5 },
    { "aEnvS", 0.9 },
    { "aEnvR", 1.133 },
    { "velCurve", 0.5 },
    { "polyVoices", 2 }, // 8
    { "lfoRate", 0.2 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.3 },
    { "filterKeyTrk", 0.35 },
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
    { "mod1Amt", 0.1 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 1 }, // LFO
    { "mod3Dst", 1 }, // Pitch
    { "mod3Amt", 0.004 },
    { "fxSlot1P1", 2, "fxModType" }, // Phaser
    { "fxSlot1P2", 0.15, "fxModRate" },
    { "fxSlot1P3", 0.7, "fxModDepth" },
    { "fxSlot1P4", 0.4, "fxModFb" },
    { "fxSlot1P5", 0.5, "fxModMix" },
    { "fxSlot1P6", 1, "fxModStereo" },
    { "fxSlot2P1", 4, "fxDelayTime" }, // 1/4D
    { "fxSlot2P2", 1, "fxDelayWidth" },
    { "fxSlot2P3", 0.45, "fxDelayFb" },
    { "fxSlot2P4", 0.15, "fxDelayMix" },
    { "fxSlot2P5", 150, "fxDelayLowCut" },
    { "fxSlot2P6", 1500, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.8, "fxReverbSize" },
    { "fxSlot3P3", 0.3, "fxReverbMix" },
    { "fxSlot3P4", 0.85, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 30, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 3000, "fxPeq4Freq" },
    { "outputGain", -10.6 },
};

// 95. Dust Particles: sparse dust particles, fragile and scattered (Granular)
constexpr SheetRow kDustParticles[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 3 }, // Granular
    { "grSource", 1 }, // Bell
    { "grDensity", 4 },
    { "grSize", 30 },
    { "grPositionJitter", 1 },
    { "grPitchSpread", 700 },
    { "grPosition", 0.7 },
    { "grTexture", 0.8 },
    { "grEnvShape", 2 }, // Triangle
    { "filterType", 3 }, // HP
    { "filterCutoff", 600 },
    { "filterReso", 0.2 },
    { "aEnvA", 0.1 },
    { "aEnvD", 1 },
    { "aEnvS", 1 },
    { "aEnvR", 1 },
    { "velCurve", 0.5 },
    { "polyVoices", 2 }, // 8
    { "lfoRate", 0.3 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.08 },
    { "filterEnvAmt", 0 },
    { "filterKeyTrk", 0.35 },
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
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 15 }, // Vol
    { "mod1Amt", 0.1 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 8 }, // Random
    { "mod3Dst", 14 }, // Pan
    { "mod3Amt", 0.6 },
    { "fxSlot2P1", 2, "fxDelayTime" }, // 1/8D
    { "fxSlot2P2", 1, "fxDelayWidth" },
    { "fxSlot2P3", 0.45, "fxDelayFb" },
    { "fxSlot2P4", 0.2, "fxDelayMix" },
    { "fxSlot2P5", 400, "fxDelayLowCut" },
    { "fxSlot2P6", 9000, "fxDelayHighCut" },
    { "fxSlot2P7", 0.75, "fxDelayPingPong" },
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.75, "fxReverbSize" },
    { "fxSlot3P3", 0.3, "fxReverbMix" },
    { "fxSlot3P4", 0.4, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 300, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 14000, "fxPeq4Freq" },
    { "outputGain", 11.4 },
};

// 96. Forest Air: airy forest ambience, organic and shifting (Granular)
constexpr SheetRow kForestAir[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 4 }, // Distortion
    { "fxSlot4", 3 }, // Reverb
    { "fxSlot5", 7 }, // EQ
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 3 }, // Granular
    { "grSource", 6 }, // Wind
    { "grDensity", 30 },
    { "grSize", 150 },
    { "grPositionJitter", 0.7 },
    { "grPitchSpread", 200 },
    { "grPosition", 0.3 },
    { "grTexture", 0.5 },
    { "grEnvShape", 1 }, // Tukey
    { "filterType", 0 }, // LP12
    { "filterCutoff", 5000 },
    { "filterReso", 0.2 },
    { "aEnvA", 1 },
    { "aEnvD", 1 },
    { "aEnvS", 1 },
    { "aEnvR", 2 },
    { "velCurve", 0.5 },
    { "polyVoices", 2 }, // 8
    { "lfoRate", 0.2 },
    { "lfoShape", 3 }, // S&H
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.3 },
    { "lfo2Rate", 0.07 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "filterEnvAmt", 0 },
    { "filterKeyTrk", 0.35 },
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
    { "mod1Dst", 15 }, // Vol
    { "mod1Amt", 0.1 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 9 }, // LFO2
    { "mod3Dst", 14 }, // Pan
    { "mod3Amt", 0.4 },
    { "fxSlot2P1", 4, "fxDelayTime" }, // 1/4D
    { "fxSlot2P2", 1, "fxDelayWidth" },
    { "fxSlot2P3", 0.35, "fxDelayFb" },
    { "fxSlot2P4", 0.14, "fxDelayMix" },
    { "fxSlot2P5", 300, "fxDelayLowCut" },
    { "fxSlot2P6", 8000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 0.5, "fxDistFocus" },
    { "fxSlot3P2", 4, "fxDistType" }, // Exciter
    { "fxSlot3P3", 0.15, "fxDistDrive" },
    { "fxSlot3P4", 0.6, "fxDistTone" },
    { "fxSlot3P5", 0.15, "fxDistMix" },
    { "fxSlot3P6", 0, "fxDistAsymmetry" },
    { "fxSlot4P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot4P2", 0.7, "fxReverbSize" },
    { "fxSlot4P3", 0.28, "fxReverbMix" },
    { "fxSlot4P4", 0.45, "fxReverbDamping" },
    { "fxSlot4P5", 1, "fxReverbWidth" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 150, "fxPeq1Freq" },
    { "fxSlot5P3", 0.7, "fxPeq1Q" },
    { "fxSlot5P4", 14000, "fxPeq4Freq" },
    { "outputGain", 2.6 },
};

// Order matters: entry i is sound 89 + i, so Radio Static at index 4 is number 93, and inserting
// or moving an entry renumbers those after it. Each tag list has five places; four are used here
// and nullptr fills the last. Name and description repeat the comment above each table, so change
// both together. When moving an effect in a table, move its rows too: Vinyl Air has Distortion in
// fxSlot2 with its settings in fxSlot2P1 to P6, while Radio Static has it in fxSlot3, so the same
// settings are fxSlot3P1 to P6.
constexpr SoundSheet kTextureSheets[] = {
    makeSheet ("Vinyl Air", "warm vinyl crackle bed, dusty and continuous",
               { "texture", "vinyl", "crackle", "lofi", nullptr }, kVinylAir),
    makeSheet ("Vocal Cloud", "breathy vocal cloud, human and floating",
               { "texture", "vocal", "breathy", "floating", nullptr }, kVocalCloud),
    makeSheet ("Metal Sheet", "resonant metal sheet, cold and ringing",
               { "texture", "metal", "resonant", "cold", nullptr }, kMetalSheet),
    makeSheet ("Tape Wash", "warm tape-saturated wash, blurred and nostalgic",
               { "texture", "tape", "warm", "wash", nullptr }, kTapeWash),
    makeSheet ("Radio Static", "broken radio static, crushed and intermittent",
               { "texture", "radio", "crushed", "broken", nullptr }, kRadioStatic),
    makeSheet ("Underwater", "muffled underwater hum, deep and enveloping",
               { "texture", "underwater", "muffled", "deep", nullptr }, kUnderwater),
    makeSheet ("Dust Particles", "sparse dust particles, fragile and scattered",
               { "texture", "sparse", "fragile", "scattered", nullptr }, kDustParticles),
    makeSheet ("Forest Air", "airy forest ambience, organic and shifting",
               { "texture", "forest", "organic", "ambience", nullptr }, kForestAir),
};
} // namespace

// The one way to reach these sounds from outside: the tables and the sheet array sit in an unnamed
// namespace and cannot be named in another source file. It takes no input and reads only
// constants, so repeated calls start from the same data. A new texture needs a row table and an
// entry in kTextureSheets, with no change here. When editing a table, note that lfo2Dest set to
// Off does not mean LFO2 is idle: Vocal Cloud, Radio Static and Forest Air pick it as a modulation
// source with mod3Src 9, so their lfo2Rate and lfo2Shape still count.
SheetGroup textureSheets()
{
    // Names the whole array, whose length the compiler counts from its initialiser (eight entries
    // now), so no separate count has to be kept in step. The array and the row tables have static
    // storage and last for the whole run, so a group that refers to them does not outlive its
    // data.
    return makeGroup (kTextureSheets);
}
