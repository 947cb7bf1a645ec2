/*
 * Holds the settings of eight pad sounds as constant parameter tables and hands them out as one
 * group. Each table picks an engine and the effect for each of eight slots, then sets the voice,
 * the modulation routes and the effect parameters. A slot number carries no fixed meaning:
 * fxSlot3P1 is a delay time in Warm Analog Pad, where slot 3 holds Delay, but a reverb mode in
 * Glass Pad, where slot 3 holds Reverb. Moving an effect to another slot therefore means
 * renumbering its parameter rows too. The sheet list joins the tables to their names, descriptions
 * and tags, and padSheets() passes that list on.
 */
#include "bank/SoundSheet.h"

// The pads, in bank order.
// One table per sound: each row is a parameter and its value in the parameter's own units; an
// effect-slot row also names the effect parameter its value belongs to, in that effect
// parameter's units. Choice values are indices; the comment gives the choice.

namespace
{
// 25. Warm Analog Pad: warm analog string pad, lush and slowly drifting (Subtractive)
constexpr SheetRow kWarmAnalogPad[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 0 }, // None
    { "fxSlot3", 2 }, // Delay
    { "fxSlot4", 3 }, // Reverb
    { "fxSlot5", 7 }, // EQ
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "subLevel", 0.1 },
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 0 }, // Saw
    { "osc1Unison", 1 }, // 3
    { "osc1Spread", 12 },
    { "osc2Wave", 0 }, // Saw
    { "osc2Detune", -9 },
    { "mixOsc1", 0.7 },
    { "mixOsc2", 0.6 },
    { "oscDrift", 0.25 },
    { "oscUnisonWidth", 0.7 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 1800 },
    { "filterReso", 0.25 },
    { "filterEnvAmt", 0.2 },
    { "filterKeyTrk", 0.3 },
    { "fEnvA", 0.6 },
    { "fEnvD", 1.5 },
    { "fEnvS", 0.6 },
    { "fEnvR", 1.2 },
    { "aEnvA", 0.5 },
    { "aEnvD", 1.2 },
    { "aEnvS", 0.85 },
    { "aEnvR", 1.004 },
    { "velCurve", 0.5 },
    { "polyVoices", 3 }, // 16
    { "lfoRate", 0.15 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.12 },
    { "lfo2Rate", 0.08 },
    { "lfo2Shape", 1 }, // Triangle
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
    { "noiseColor", 0 }, // White
    { "noiseLevel", 0 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.2 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 9 }, // LFO2
    { "mod3Dst", 14 }, // Pan
    { "mod3Amt", 0.3 },
    { "mod4Src", 5 }, // Aftertouch
    { "mod4Dst", 11 }, // LFO Amt
    { "mod4Amt", 0.2 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 0, "fxDistType" }, // Tape
    { "fxSlot1P3", 0.15, "fxDistDrive" },
    { "fxSlot1P4", 0.45, "fxDistTone" },
    { "fxSlot1P5", 0.25, "fxDistMix" },
    { "fxSlot1P6", 0, "fxDistAsymmetry" },
    { "fxSlot3P1", 4, "fxDelayTime" }, // 1/4D
    { "fxSlot3P2", 0.9, "fxDelayWidth" },
    { "fxSlot3P3", 0.35, "fxDelayFb" },
    { "fxSlot3P4", 0.14, "fxDelayMix" },
    { "fxSlot3P5", 200, "fxDelayLowCut" },
    { "fxSlot3P6", 5000, "fxDelayHighCut" },
    { "fxSlot3P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot4P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot4P2", 0.7, "fxReverbSize" },
    { "fxSlot4P3", 0.28, "fxReverbMix" },
    { "fxSlot4P4", 0.5, "fxReverbDamping" },
    { "fxSlot4P5", 1, "fxReverbWidth" },
    { "fxSlot4P7", 25, "fxReverbPreDelay" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 80, "fxPeq1Freq" },
    { "fxSlot5P4", 12000, "fxPeq4Freq" },
    { "outputGain", -10.2 },
};

// 26. Techno Evolve Pad: evolving melodic techno pad with slow filter sweeps, hypnotic (Subtractive)
constexpr SheetRow kTechnoEvolvePad[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 1 }, // Modulation
    { "fxSlot3", 2 }, // Delay
    { "fxSlot4", 3 }, // Reverb
    { "fxSlot5", 7 }, // EQ
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 3 }, // Wavetable
    { "osc1Table", 7 }, // Spectral
    { "osc1WtPos", 0.3 },
    { "osc1Warp", 0.45 },
    { "osc2Wave", 0 }, // Saw
    { "osc2Detune", 7 },
    { "subLevel", 0.1 },
    { "mixOsc1", 0.8 },
    { "mixOsc2", 0.5 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 900 },
    { "filterReso", 0.45 },
    { "filterEnvAmt", 0.3 },
    { "filterKeyTrk", 0.3 },
    { "fEnvA", 1 },
    { "fEnvD", 2.5 },
    { "fEnvS", 0.5 },
    { "fEnvR", 1.5 },
    { "aEnvA", 0.8 },
    { "aEnvD", 1.5 },
    { "aEnvS", 0.85 },
    { "aEnvR", 1.188 },
    { "velCurve", 0.5 },
    { "polyVoices", 3 }, // 16
    { "lfoRate", 0.08 },
    { "lfoShape", 1 }, // Triangle
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.35 },
    { "lfo2Rate", 0.05 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "env3A", 2.5 },
    { "env3D", 3 },
    { "env3S", 0.4 },
    { "env3R", 2 },
    { "subOctave", 0 }, // -1 oct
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
    { "mod2Amt", 0.3 },
    { "mod3Src", 9 }, // LFO2
    { "mod3Dst", 7 }, // WT1 Pos
    { "mod3Amt", 0.3 },
    { "mod4Src", 10 }, // Env 3
    { "mod4Dst", 2 }, // Cutoff
    { "mod4Amt", 0.25 },
    { "mod5Src", 5 }, // Aftertouch
    { "mod5Dst", 3 }, // Resonance
    { "mod5Amt", 0.1 },
    { "mod6Src", 5 }, // Aftertouch
    { "mod6Dst", 2 }, // Cutoff
    { "mod6Amt", 0.15 },
    { "mod7Src", 7 }, // KeyTrack
    { "mod7Dst", 2 }, // Cutoff
    { "mod7Amt", 0.12 },
    { "mod8Src", 8 }, // Random
    { "mod8Dst", 1 }, // Pitch
    { "mod8Amt", 0.001 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 0, "fxDistType" }, // Tape
    { "fxSlot1P3", 0.2, "fxDistDrive" },
    { "fxSlot1P4", 0.45, "fxDistTone" },
    { "fxSlot1P5", 0.25, "fxDistMix" },
    { "fxSlot1P6", 0, "fxDistAsymmetry" },
    { "fxSlot2P1", 2, "fxModType" }, // Phaser
    { "fxSlot2P2", 0.1, "fxModRate" },
    { "fxSlot2P3", 0.5, "fxModDepth" },
    { "fxSlot2P4", 0.3, "fxModFb" },
    { "fxSlot2P5", 0.3, "fxModMix" },
    { "fxSlot2P6", 1, "fxModStereo" },
    { "fxSlot3P1", 4, "fxDelayTime" }, // 1/4D
    { "fxSlot3P2", 1, "fxDelayWidth" },
    { "fxSlot3P3", 0.45, "fxDelayFb" },
    { "fxSlot3P4", 0.18, "fxDelayMix" },
    { "fxSlot3P5", 250, "fxDelayLowCut" },
    { "fxSlot3P6", 4500, "fxDelayHighCut" },
    { "fxSlot3P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot4P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot4P2", 0.75, "fxReverbSize" },
    { "fxSlot4P3", 0.3, "fxReverbMix" },
    { "fxSlot4P4", 0.5, "fxReverbDamping" },
    { "fxSlot4P5", 1, "fxReverbWidth" },
    { "fxSlot4P7", 30, "fxReverbPreDelay" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 80, "fxPeq1Freq" },
    { "fxSlot5P4", 11000, "fxPeq4Freq" },
    { "outputGain", -6.7 },
};

// 27. Glass Pad: glassy transparent pad, cold and crystalline (Additive)
constexpr SheetRow kGlassPad[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 4 }, // Additive
    { "addPreset", 7 }, // Glass
    { "addBrightness", 0.75 },
    { "addEvenOddMix", 0.2 },
    { "addInharmonicity", 0.04 },
    { "addDriftAmount", 0.2 },
    { "addLowCut", 0.2 },
    { "addShimmer", 0.6 },
    { "osc1WtPos", 0.55 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 9000 },
    { "filterReso", 0.2 },
    { "filterEnvAmt", 0.1 },
    { "fEnvA", 1 },
    { "fEnvD", 2 },
    { "fEnvS", 0.7 },
    { "fEnvR", 2 },
    { "aEnvA", 0.9 },
    { "aEnvD", 1.5 },
    { "aEnvS", 0.85 },
    { "aEnvR", 1.378 },
    { "velCurve", 0.5 },
    { "polyVoices", 3 }, // 16
    { "lfoRate", 0.12 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.1 },
    { "env3A", 3 },
    { "env3D", 3 },
    { "env3S", 0.5 },
    { "env3R", 2 },
    { "filterKeyTrk", 0.35 },
    { "lfo2Rate", 0.2 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "subLevel", 0 },
    { "subOctave", 0 }, // -1 oct
    { "pitchEnvAmt", 0 },
    { "pitchEnvDecay", 50 },
    { "voiceMode", 0 }, // Mono
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.15 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 7 }, // WT1 Pos
    { "mod2Amt", 0.3 },
    { "mod3Src", 10 }, // Env 3
    { "mod3Dst", 7 }, // WT1 Pos
    { "mod3Amt", 0.2 },
    { "mod4Src", 5 }, // Aftertouch
    { "mod4Dst", 2 }, // Cutoff
    { "mod4Amt", 0.15 },
    { "fxSlot2P1", 5, "fxDelayTime" }, // 1/2
    { "fxSlot2P2", 1, "fxDelayWidth" },
    { "fxSlot2P3", 0.4, "fxDelayFb" },
    { "fxSlot2P4", 0.16, "fxDelayMix" },
    { "fxSlot2P5", 400, "fxDelayLowCut" },
    { "fxSlot2P6", 9000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 3, "fxReverbMode" }, // Shimmer
    { "fxSlot3P2", 0.8, "fxReverbSize" },
    { "fxSlot3P3", 0.32, "fxReverbMix" },
    { "fxSlot3P4", 0.3, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot3P6", 0.35, "fxReverbShimmer" },
    { "fxSlot3P7", 30, "fxReverbPreDelay" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 150, "fxPeq1Freq" },
    { "fxSlot4P4", 16000, "fxPeq4Freq" },
    { "outputGain", -11.5 },
};

// 28. Choir Pad: airy vocal choir pad, breathy and human (Granular)
constexpr SheetRow kChoirPad[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 0 }, // None
    { "fxSlot3", 2 }, // Delay
    { "fxSlot4", 3 }, // Reverb
    { "fxSlot5", 7 }, // EQ
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 3 }, // Granular
    { "grSource", 8 }, // Vocal Pad
    { "grDensity", 42 },
    { "grSize", 180 },
    { "grPositionJitter", 0.28 },
    { "grPitchSpread", 12 },
    { "grPosition", 0.3 },
    { "grTexture", 0.45 },
    { "subLevel", 0 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 3400 },
    { "filterReso", 0.84 },
    { "filterEnvAmt", 0.25 },
    { "fEnvA", 0.5 },
    { "fEnvD", 1.2 },
    { "fEnvS", 0.6 },
    { "fEnvR", 1.2 },
    { "aEnvA", 0.6 },
    { "aEnvD", 1 },
    { "aEnvS", 0.88 },
    { "aEnvR", 1.5 },
    { "velCurve", 0.75 },
    { "polyVoices", 1 }, // 4
    { "lfoRate", 0.22 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.14 },
    { "lfo2Rate", 0.07 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "env3A", 2 },
    { "env3D", 2.5 },
    { "env3S", 0.6 },
    { "env3R", 1.5 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.3 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.35 },
    { "mod3Src", 9 }, // LFO2
    { "mod3Dst", 2 }, // Cutoff
    { "mod3Amt", 0.18 },
    { "mod4Src", 10 }, // Env 3
    { "mod4Dst", 2 }, // Cutoff
    { "mod4Amt", 0.15 },
    { "mod5Src", 5 }, // Aftertouch
    { "mod5Dst", 3 }, // Resonance
    { "mod5Amt", 0.08 },
    { "mod6Src", 8 }, // Random
    { "mod6Dst", 1 }, // Pitch
    { "mod6Amt", 0.002 },
    { "fxSlot1P1", 0.6, "fxDistFocus" },
    { "fxSlot1P2", 4, "fxDistType" }, // Exciter
    { "fxSlot1P3", 0.2, "fxDistDrive" },
    { "fxSlot1P4", 0.6, "fxDistTone" },
    { "fxSlot1P5", 0.15, "fxDistMix" },
    { "fxSlot3P1", 4, "fxDelayTime" }, // 1/4D
    { "fxSlot3P3", 0.35, "fxDelayFb" },
    { "fxSlot3P4", 0.14, "fxDelayMix" },
    { "fxSlot3P5", 150, "fxDelayLowCut" },
    { "fxSlot3P6", 6000, "fxDelayHighCut" },
    { "fxSlot3P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P8", 0.4, "fxDelayModRate" },
    { "fxSlot3P9", 0.05, "fxDelayModDepth" },
    { "fxSlot4P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot4P2", 0.8, "fxReverbSize" },
    { "fxSlot4P3", 0.4, "fxReverbMix" },
    { "fxSlot4P4", 0.4, "fxReverbDamping" },
    { "fxSlot4P7", 40, "fxReverbPreDelay" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 90, "fxPeq1Freq" },
    { "fxSlot5P3", 0.7, "fxPeq1Q" },
    { "outputGain", -6.6 },
};

// 29. Dark Cinema Pad: dark cinematic pad, ominous and wide (Subtractive)
constexpr SheetRow kDarkCinemaPad[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 0 }, // None
    { "fxSlot3", 2 }, // Delay
    { "fxSlot4", 3 }, // Reverb
    { "fxSlot5", 7 }, // EQ
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 0 }, // Saw
    { "osc2Wave", 0 }, // Saw
    { "osc2Tune", -12 },
    { "osc2Detune", -12 },
    { "subLevel", 0.3 },
    { "subOctave", 1 }, // -2 oct
    { "noiseColor", 1 }, // Pink
    { "noiseLevel", 0.06 },
    { "mixOsc1", 0.7 },
    { "mixOsc2", 0.7 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 600 },
    { "filterReso", 0.35 },
    { "filterEnvAmt", 0.25 },
    { "filterKeyTrk", 0.2 },
    { "filterRouting", 1 }, // Series
    { "filter2Type", 4 }, // Notch
    { "filter2Cutoff", 900 },
    { "filter2Reso", 0.3 },
    { "filter2EnvAmt", 0.1 },
    { "filter2KeyTrk", 0.3 },
    { "fEnvA", 1.5 },
    { "fEnvD", 3 },
    { "fEnvS", 0.5 },
    { "fEnvR", 2 },
    { "aEnvA", 1.2 },
    { "aEnvD", 2 },
    { "aEnvS", 0.9 },
    { "aEnvR", 1.454 },
    { "velCurve", 0.5 },
    { "polyVoices", 3 }, // 16
    { "lfoRate", 0.07 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.2 },
    { "lfo2Rate", 0.11 },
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
    { "voiceMode", 0 }, // Mono
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.15 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 9 }, // LFO2
    { "mod3Dst", 14 }, // Pan
    { "mod3Amt", 0.4 },
    { "mod4Src", 5 }, // Aftertouch
    { "mod4Dst", 13 }, // Noise Lvl
    { "mod4Amt", 0.1 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 0, "fxDistType" }, // Tape
    { "fxSlot1P3", 0.2, "fxDistDrive" },
    { "fxSlot1P4", 0.35, "fxDistTone" },
    { "fxSlot1P5", 0.3, "fxDistMix" },
    { "fxSlot1P6", 0, "fxDistAsymmetry" },
    { "fxSlot3P1", 5, "fxDelayTime" }, // 1/2
    { "fxSlot3P2", 1, "fxDelayWidth" },
    { "fxSlot3P3", 0.45, "fxDelayFb" },
    { "fxSlot3P4", 0.15, "fxDelayMix" },
    { "fxSlot3P5", 200, "fxDelayLowCut" },
    { "fxSlot3P6", 3500, "fxDelayHighCut" },
    { "fxSlot3P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot4P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot4P2", 0.85, "fxReverbSize" },
    { "fxSlot4P3", 0.35, "fxReverbMix" },
    { "fxSlot4P4", 0.6, "fxReverbDamping" },
    { "fxSlot4P5", 1, "fxReverbWidth" },
    { "fxSlot4P7", 35, "fxReverbPreDelay" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 50, "fxPeq1Freq" },
    { "fxSlot5P4", 9000, "fxPeq4Freq" },
    { "outputGain", -12.9 },
};

// 30. Lo-Fi Tape Pad: dusty tape-warped pad, nostalgic and gently wobbling (Subtractive)
constexpr SheetRow kLoFiTapePad[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 1 }, // Modulation
    { "fxSlot3", 2 }, // Delay
    { "fxSlot4", 3 }, // Reverb
    { "fxSlot5", 7 }, // EQ
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 2 }, // Triangle
    { "osc1Fine", -8 },
    { "osc2Wave", 0 }, // Saw
    { "osc2Detune", 6 },
    { "subLevel", 0.15 },
    { "noiseColor", 1 }, // Pink
    { "noiseLevel", 0.04 },
    { "mixOsc1", 0.8 },
    { "mixOsc2", 0.45 },
    { "oscDrift", 0.4 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 1800 },
    { "filterReso", 0.2 },
    { "filterEnvAmt", 0.1 },
    { "fEnvA", 0.3 },
    { "fEnvD", 1 },
    { "fEnvS", 0.6 },
    { "fEnvR", 1 },
    { "aEnvA", 0.4 },
    { "aEnvD", 1 },
    { "aEnvS", 0.85 },
    { "aEnvR", 0.727 },
    { "velCurve", 0.5 },
    { "polyVoices", 3 }, // 16
    { "lfoRate", 0.6 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 1 }, // Pitch
    { "lfoAmount", 0.05 },
    { "lfo2Rate", 4 },
    { "lfo2Shape", 3 }, // S&H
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
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.2 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 11 }, // LFO Amt
    { "mod2Amt", 0.3 },
    { "mod3Src", 9 }, // LFO2
    { "mod3Dst", 13 }, // Noise Lvl
    { "mod3Amt", 0.02 },
    { "mod4Src", 8 }, // Random
    { "mod4Dst", 1 }, // Pitch
    { "mod4Amt", 0.002 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 0, "fxDistType" }, // Tape
    { "fxSlot1P3", 0.35, "fxDistDrive" },
    { "fxSlot1P4", 0.3, "fxDistTone" },
    { "fxSlot1P5", 0.45, "fxDistMix" },
    { "fxSlot1P6", 0, "fxDistAsymmetry" },
    { "fxSlot2P1", 0, "fxModType" }, // Chorus
    { "fxSlot2P2", 0.4, "fxModRate" },
    { "fxSlot2P3", 0.5, "fxModDepth" },
    { "fxSlot2P5", 0.35, "fxModMix" },
    { "fxSlot2P6", 1, "fxModStereo" },
    { "fxSlot3P1", 3, "fxDelayTime" }, // 1/4
    { "fxSlot3P3", 0.35, "fxDelayFb" },
    { "fxSlot3P4", 0.15, "fxDelayMix" },
    { "fxSlot3P5", 300, "fxDelayLowCut" },
    { "fxSlot3P6", 2500, "fxDelayHighCut" },
    { "fxSlot3P8", 1.2, "fxDelayModRate" },
    { "fxSlot3P9", 0.3, "fxDelayModDepth" },
    { "fxSlot4P1", 0, "fxReverbMode" }, // Room
    { "fxSlot4P2", 0.55, "fxReverbSize" },
    { "fxSlot4P3", 0.25, "fxReverbMix" },
    { "fxSlot4P4", 0.7, "fxReverbDamping" },
    { "fxSlot4P5", 0.8, "fxReverbWidth" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 100, "fxPeq1Freq" },
    { "fxSlot5P4", 6000, "fxPeq4Freq" },
    { "outputGain", -9.6 },
};

// 31. Synthwave Pad: wide 80s synthwave pad, neon and shimmering (Subtractive)
constexpr SheetRow kSynthwavePad[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 1 }, // Modulation
    { "fxSlot3", 2 }, // Delay
    { "fxSlot4", 3 }, // Reverb
    { "fxSlot5", 7 }, // EQ
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 0 }, // Saw
    { "osc1Unison", 2 }, // 5
    { "osc1Spread", 16 },
    { "osc2Wave", 1 }, // Pulse
    { "osc2Pw", 0.4 },
    { "osc2Tune", 12 },
    { "osc2Detune", 5 },
    { "subLevel", 0.1 },
    { "mixOsc1", 0.75 },
    { "mixOsc2", 0.4 },
    { "oscUnisonWidth", 1 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 2600 },
    { "filterReso", 0.3 },
    { "filterEnvAmt", 0.25 },
    { "filterKeyTrk", 0.3 },
    { "fEnvA", 0.4 },
    { "fEnvD", 1.2 },
    { "fEnvS", 0.6 },
    { "fEnvR", 1 },
    { "aEnvA", 0.35 },
    { "aEnvD", 1 },
    { "aEnvS", 0.85 },
    { "aEnvR", 1.023 },
    { "velCurve", 0.5 },
    { "polyVoices", 3 }, // 16
    { "lfoRate", 0.2 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.1 },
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
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 4, "fxDistType" }, // Exciter
    { "fxSlot1P3", 0.15, "fxDistDrive" },
    { "fxSlot1P4", 0.6, "fxDistTone" },
    { "fxSlot1P5", 0.15, "fxDistMix" },
    { "fxSlot1P6", 0, "fxDistAsymmetry" },
    { "fxSlot2P1", 0, "fxModType" }, // Chorus
    { "fxSlot2P2", 0.5, "fxModRate" },
    { "fxSlot2P3", 0.6, "fxModDepth" },
    { "fxSlot2P5", 0.45, "fxModMix" },
    { "fxSlot2P6", 1, "fxModStereo" },
    { "fxSlot3P1", 4, "fxDelayTime" }, // 1/4D
    { "fxSlot3P2", 1, "fxDelayWidth" },
    { "fxSlot3P3", 0.35, "fxDelayFb" },
    { "fxSlot3P4", 0.16, "fxDelayMix" },
    { "fxSlot3P5", 250, "fxDelayLowCut" },
    { "fxSlot3P6", 6000, "fxDelayHighCut" },
    { "fxSlot3P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot4P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot4P2", 0.75, "fxReverbSize" },
    { "fxSlot4P3", 0.3, "fxReverbMix" },
    { "fxSlot4P4", 0.45, "fxReverbDamping" },
    { "fxSlot4P5", 1, "fxReverbWidth" },
    { "fxSlot4P6", 0.1, "fxReverbShimmer" },
    { "fxSlot4P7", 25, "fxReverbPreDelay" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 90, "fxPeq1Freq" },
    { "fxSlot5P4", 14000, "fxPeq4Freq" },
    { "outputGain", -9.1 },
};

// 32. Frozen Pad: frozen distant pad, still and weightless (Granular)
constexpr SheetRow kFrozenPad[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 3 }, // Granular
    { "grSource", 0 }, // Pad
    { "grDensity", 50 },
    { "grSize", 260 },
    { "grPositionJitter", 0.4 },
    { "grPitchSpread", 8 },
    { "grPosition", 0.6 },
    { "grTexture", 0.35 },
    { "grEnvShape", 0 }, // Hann
    { "filterType", 0 }, // LP12
    { "filterCutoff", 3000 },
    { "filterReso", 0.2 },
    { "filterEnvAmt", 0.15 },
    { "fEnvA", 1.5 },
    { "fEnvD", 2 },
    { "fEnvS", 0.7 },
    { "fEnvR", 2 },
    { "aEnvA", 1.5 },
    { "aEnvD", 2 },
    { "aEnvS", 0.9 },
    { "aEnvR", 2.5 },
    { "velCurve", 0.5 },
    { "polyVoices", 2 }, // 8
    { "lfoRate", 0.05 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.1 },
    { "lfo2Rate", 0.03 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "env3A", 3 },
    { "env3D", 4 },
    { "env3S", 0.5 },
    { "env3R", 3 },
    { "filterKeyTrk", 0.35 },
    { "subLevel", 0 },
    { "subOctave", 0 }, // -1 oct
    { "pitchEnvAmt", 0 },
    { "pitchEnvDecay", 50 },
    { "voiceMode", 0 }, // Mono
    { "glideTime", 0 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.15 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 9 }, // LFO2
    { "mod3Dst", 14 }, // Pan
    { "mod3Amt", 0.3 },
    { "mod4Src", 10 }, // Env 3
    { "mod4Dst", 2 }, // Cutoff
    { "mod4Amt", 0.2 },
    { "fxSlot2P1", 5, "fxDelayTime" }, // 1/2
    { "fxSlot2P2", 1, "fxDelayWidth" },
    { "fxSlot2P3", 0.5, "fxDelayFb" },
    { "fxSlot2P4", 0.2, "fxDelayMix" },
    { "fxSlot2P5", 300, "fxDelayLowCut" },
    { "fxSlot2P6", 5000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot2P8", 0.15, "fxDelayModRate" },
    { "fxSlot2P9", 0.05, "fxDelayModDepth" },
    { "fxSlot3P1", 3, "fxReverbMode" }, // Shimmer
    { "fxSlot3P2", 0.9, "fxReverbSize" },
    { "fxSlot3P3", 0.4, "fxReverbMix" },
    { "fxSlot3P4", 0.5, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot3P6", 0.3, "fxReverbShimmer" },
    { "fxSlot3P7", 40, "fxReverbPreDelay" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 100, "fxPeq1Freq" },
    { "fxSlot4P4", 12000, "fxPeq4Freq" },
    { "outputGain", -10.2 },
};

// Entries must keep the order of the tables above, which are numbered 25 to 32: index 0 is 25, so
// Dark Cinema Pad, number 29, sits at index 4. The name, description and table are paired by hand,
// and since the tables share one row type, a swapped table still compiles and gives a sound the
// wrong name. The description repeats the text in the comment over its table, so change both
// together. Pads have four tags, starting with "pad", and nullptr fills the fifth place. Being
// constexpr, the list is built at compile time, so makeSheet must stay usable in constant
// expressions.
constexpr SoundSheet kPadSheets[] = {
    makeSheet ("Warm Analog Pad", "warm analog string pad, lush and slowly drifting",
               { "pad", "analog", "warm", "lush", nullptr }, kWarmAnalogPad),
    makeSheet ("Techno Evolve Pad", "evolving melodic techno pad with slow filter sweeps, hypnotic",
               { "pad", "techno", "evolving", "hypnotic", nullptr }, kTechnoEvolvePad),
    makeSheet ("Glass Pad", "glassy transparent pad, cold and crystalline",
               { "pad", "glass", "cold", "crystalline", nullptr }, kGlassPad),
    makeSheet ("Choir Pad", "airy vocal choir pad, breathy and human",
               { "pad", "choir", "vocal", "airy", nullptr }, kChoirPad),
    makeSheet ("Dark Cinema Pad", "dark cinematic pad, ominous and wide",
               { "pad", "cinematic", "dark", "wide", nullptr }, kDarkCinemaPad),
    makeSheet ("Lo-Fi Tape Pad", "dusty tape-warped pad, nostalgic and gently wobbling",
               { "pad", "lofi", "tape", "nostalgic", nullptr }, kLoFiTapePad),
    makeSheet ("Synthwave Pad", "wide 80s synthwave pad, neon and shimmering",
               { "pad", "synthwave", "80s", "wide", nullptr }, kSynthwavePad),
    makeSheet ("Frozen Pad", "frozen distant pad, still and weightless",
               { "pad", "frozen", "distant", "ambient", nullptr }, kFrozenPad),
};
} // namespace

// The tables and the sheet list sit in an unnamed namespace, so other source files cannot name
// them and reach the pads through this function. It takes no arguments and changes no state here,
// so calls may come in any order and any number of times, and they start from the same constant
// list. A new pad needs both a table and an entry in kPadSheets; a table without an entry compiles
// but does not reach the group.
SheetGroup padSheets()
{
    // kPadSheets has static storage duration, so references or pointers to it stay valid after
    // this function returns and until the program ends. Making it a local, non-static array would
    // break that for a group that refers to its entries. The array is passed whole with no count
    // written beside it, so adding or removing a sheet needs no second edit on this line.
    return makeGroup (kPadSheets);
}
