/*
 * Defines eight sounds for one engine, all with engine set to 6, as constant parameter tables, and
 * returns them as a single group. Each table pairs a wavetable A with a wavetable B, then sets
 * filter, envelopes, modulation routes and effect slots. kWavetableSheets attaches a name,
 * description and tags to each table, and wavetableSheets() is the exit point for the finished
 * set. Everything is fixed at compile time, so calls have no side effects on this data. Choice
 * rows hold an index and not the quantity: polyVoices 3 means 16 voices, and wtUnison 3 means 7.
 */
#include "bank/SoundSheet.h"

// The sounds of the wavetable engine, in bank order.
// One table per sound: each row is a parameter and its value in the parameter's own units; an
// effect-slot row also names the effect parameter its value belongs to, in that effect
// parameter's units. Choice values are indices; the comment gives the choice.

namespace
{
// 81. Morph Sweep: wavetable pad that sweeps through the table, evolving and wide (Wavetable)
constexpr SheetRow kMorphSweep[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 1 }, // Modulation
    { "fxSlot3", 2 }, // Delay
    { "fxSlot4", 3 }, // Reverb
    { "fxSlot5", 7 }, // EQ
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 6 }, // Wavetable
    { "wtTableA", 0 }, // Analog Saw
    { "wtPosA", 0.1 },
    { "wtLevelA", 1 },
    { "wtTableB", 7 }, // Spectral
    { "wtPosB", 0.3 },
    { "wtTuneB", 0 },
    { "wtLevelB", 0.55 },
    { "wtUnison", 1 }, // 3
    { "wtDetune", 0.28 },
    { "wtSpread", 0.6 },
    { "wtMorphRate", 0.18 },
    { "wtMorphDepth", 0.7 },
    { "subLevel", 0 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 4200 },
    { "filterReso", 0.86 },
    { "filterEnvAmt", 0.25 },
    { "fEnvA", 0.4 },
    { "fEnvD", 1.2 },
    { "fEnvS", 0.6 },
    { "fEnvR", 1 },
    { "aEnvA", 0.35 },
    { "aEnvD", 1 },
    { "aEnvS", 0.85 },
    { "aEnvR", 1.2 },
    { "velCurve", 0.5 },
    { "polyVoices", 2 }, // 8
    { "lfo2Rate", 0.07 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "env3A", 2 },
    { "env3D", 3 },
    { "env3S", 0.5 },
    { "env3R", 1.5 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.3 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 7 }, // WT1 Pos
    { "mod2Amt", 0.35 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 8 }, // WT2 Pos
    { "mod3Amt", 0.35 },
    { "mod4Src", 10 }, // Env 3
    { "mod4Dst", 7 }, // WT1 Pos
    { "mod4Amt", 0.25 },
    { "mod5Src", 9 }, // LFO2
    { "mod5Dst", 2 }, // Cutoff
    { "mod5Amt", 0.2 },
    { "mod6Src", 6 }, // ModWheel
    { "mod6Dst", 2 }, // Cutoff
    { "mod6Amt", 0.3 },
    { "mod7Src", 8 }, // Random
    { "mod7Dst", 1 }, // Pitch
    { "mod7Amt", 0.002 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 0, "fxDistType" }, // Tape
    { "fxSlot1P3", 0.1, "fxDistDrive" },
    { "fxSlot1P4", 0.55, "fxDistTone" },
    { "fxSlot1P5", 0.2, "fxDistMix" },
    { "fxSlot2P1", 2, "fxModType" }, // Phaser
    { "fxSlot2P2", 0.2, "fxModRate" },
    { "fxSlot2P3", 0.45, "fxModDepth" },
    { "fxSlot2P5", 0.3, "fxModMix" },
    { "fxSlot2P6", 1, "fxModStereo" },
    { "fxSlot3P1", 4, "fxDelayTime" }, // 1/4D
    { "fxSlot3P3", 0.35, "fxDelayFb" },
    { "fxSlot3P4", 0.18, "fxDelayMix" },
    { "fxSlot3P5", 150, "fxDelayLowCut" },
    { "fxSlot3P6", 7000, "fxDelayHighCut" },
    { "fxSlot3P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P8", 0.4, "fxDelayModRate" },
    { "fxSlot3P9", 0.05, "fxDelayModDepth" },
    { "fxSlot4P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot4P2", 0.7, "fxReverbSize" },
    { "fxSlot4P3", 0.32, "fxReverbMix" },
    { "fxSlot4P4", 0.45, "fxReverbDamping" },
    { "fxSlot4P7", 20, "fxReverbPreDelay" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 70, "fxPeq1Freq" },
    { "fxSlot5P3", 0.7, "fxPeq1Q" },
    { "outputGain", -9.9 },
};

// 82. Digital Bass: hard digital wavetable bass with a fast morph, tight and modern (Wavetable)
constexpr SheetRow kDigitalBass[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 3 }, // Reverb
    { "fxSlot3", 7 }, // EQ
    { "fxSlot4", 0 }, // None
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 6 }, // Wavetable
    { "wtTableA", 19 }, // Sub Bass
    { "wtPosA", 0.2 },
    { "wtLevelA", 1 },
    { "wtTableB", 11 }, // Wavefolded
    { "wtPosB", 0.4 },
    { "wtTuneB", 0 },
    { "wtLevelB", 0.45 },
    { "wtUnison", 0 }, // 1
    { "wtDetune", 0.1 },
    { "wtWarp", 0.6 },
    { "wtMorphEnvAmt", 0.5 },
    { "subLevel", 0.35 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 1200 },
    { "filterReso", 0.3 },
    { "filterEnvAmt", 0.4 },
    { "fEnvA", 0.001 },
    { "fEnvD", 0.2 },
    { "fEnvS", 0.3 },
    { "fEnvR", 0.15 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.3 },
    { "aEnvS", 0.85 },
    { "aEnvR", 0.1 },
    { "velCurve", 0.45 },
    { "polyVoices", 0 }, // 1
    { "voiceMode", 0 }, // Mono
    { "glideTime", 10 },
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
    { "filterKeyTrk", 0.35 },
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
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.25 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 8 }, // WT2 Pos
    { "mod2Amt", 0.4 },
    { "mod3Src", 2 }, // FilterEnv
    { "mod3Dst", 7 }, // WT1 Pos
    { "mod3Amt", 0.3 },
    { "mod4Src", 5 }, // Aftertouch
    { "mod4Dst", 2 }, // Cutoff
    { "mod4Amt", 0.15 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 1, "fxDistType" }, // Tube
    { "fxSlot1P3", 0.35, "fxDistDrive" },
    { "fxSlot1P4", 0.5, "fxDistTone" },
    { "fxSlot1P5", 0.4, "fxDistMix" },
    { "fxSlot1P6", 0.1, "fxDistAsymmetry" },
    { "fxSlot2P1", 0, "fxReverbMode" }, // Room
    { "fxSlot2P2", 0.2, "fxReverbSize" },
    { "fxSlot2P3", 0.04, "fxReverbMix" },
    { "fxSlot2P4", 0.6, "fxReverbDamping" },
    { "fxSlot3P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot3P2", 35, "fxPeq1Freq" },
    { "fxSlot3P3", 0.7, "fxPeq1Q" },
    { "fxSlot3P4", 11000, "fxPeq4Freq" },
    { "outputGain", -7.4 },
};

// 83. Super Unison: huge detuned wavetable supersaw for wide trance leads (Wavetable)
constexpr SheetRow kSuperUnison[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 6 }, // Wavetable
    { "wtTableA", 10 }, // Detuned Saw
    { "wtPosA", 0.3 },
    { "wtLevelA", 1 },
    { "wtTableB", 0 }, // Analog Saw
    { "wtPosB", 0.1 },
    { "wtTuneB", 12 },
    { "wtLevelB", 0.5 },
    { "wtUnison", 3 }, // 7
    { "wtDetune", 0.55 },
    { "wtSpread", 0.8 },
    { "subLevel", 0.05 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 6000 },
    { "filterReso", 0.2 },
    { "filterEnvAmt", 0.15 },
    { "fEnvA", 0.01 },
    { "fEnvD", 0.6 },
    { "fEnvS", 0.7 },
    { "fEnvR", 0.4 },
    { "aEnvA", 0.005 },
    { "aEnvD", 0.3 },
    { "aEnvS", 0.9 },
    { "aEnvR", 0.35 },
    { "velCurve", 0.5 },
    { "polyVoices", 2 }, // 8
    { "masterWidth", 1.4 },
    { "lfoRate", 5.5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 1 }, // Pitch
    { "lfoAmount", 0 },
    { "filterKeyTrk", 0.35 },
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
    { "mod1Amt", 0.2 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 11 }, // LFO Amt
    { "mod2Amt", 0.3 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 7 }, // WT1 Pos
    { "mod3Amt", 0.2 },
    { "fxSlot2P1", 2, "fxDelayTime" }, // 1/8D
    { "fxSlot2P2", 1, "fxDelayWidth" },
    { "fxSlot2P3", 0.35, "fxDelayFb" },
    { "fxSlot2P4", 0.18, "fxDelayMix" },
    { "fxSlot2P5", 250, "fxDelayLowCut" },
    { "fxSlot2P6", 8000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.6, "fxReverbSize" },
    { "fxSlot3P3", 0.2, "fxReverbMix" },
    { "fxSlot3P4", 0.4, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot3P7", 20, "fxReverbPreDelay" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 100, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 16000, "fxPeq4Freq" },
    { "outputGain", -6.8 },
};

// 84. Vowel Formant: talking wavetable lead, vowel-like and vocal (Wavetable)
constexpr SheetRow kVowelFormant[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 6 }, // Wavetable
    { "wtTableA", 5 }, // Formant Ah
    { "wtPosA", 0 },
    { "wtLevelA", 1 },
    { "wtTableB", 9 }, // Vocal Ee
    { "wtPosB", 0.5 },
    { "wtTuneB", 0 },
    { "wtLevelB", 0.5 },
    { "wtUnison", 1 }, // 3
    { "wtDetune", 0.15 },
    { "wtFormant", 0.6 },
    { "wtMorphRate", 0.6 },
    { "wtMorphDepth", 0.6 },
    { "subLevel", 0 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 5000 },
    { "filterReso", 0.3 },
    { "filterEnvAmt", 0.1 },
    { "fEnvA", 0.05 },
    { "fEnvD", 0.5 },
    { "fEnvS", 0.7 },
    { "fEnvR", 0.3 },
    { "aEnvA", 0.02 },
    { "aEnvD", 0.3 },
    { "aEnvS", 0.9 },
    { "aEnvR", 0.3 },
    { "velCurve", 0.5 },
    { "polyVoices", 0 }, // 1
    { "voiceMode", 1 }, // Legato
    { "glideTime", 50 },
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 1 }, // Pitch
    { "lfoAmount", 0 },
    { "lfo2Rate", 0.4 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "filterKeyTrk", 0.35 },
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
    { "mod2Dst", 7 }, // WT1 Pos
    { "mod2Amt", 0.5 },
    { "mod3Src", 9 }, // LFO2
    { "mod3Dst", 8 }, // WT2 Pos
    { "mod3Amt", 0.4 },
    { "mod4Src", 5 }, // Aftertouch
    { "mod4Dst", 11 }, // LFO Amt
    { "mod4Amt", 0.3 },
    { "mod5Src", 5 }, // Aftertouch
    { "mod5Dst", 2 }, // Cutoff
    { "mod5Amt", 0.15 },
    { "mod6Src", 7 }, // KeyTrack
    { "mod6Dst", 2 }, // Cutoff
    { "mod6Amt", 0.12 },
    { "fxSlot2P1", 3, "fxDelayTime" }, // 1/4
    { "fxSlot2P2", 0.8, "fxDelayWidth" },
    { "fxSlot2P3", 0.3, "fxDelayFb" },
    { "fxSlot2P4", 0.14, "fxDelayMix" },
    { "fxSlot2P5", 300, "fxDelayLowCut" },
    { "fxSlot2P6", 6000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 2, "fxReverbMode" }, // Plate
    { "fxSlot3P2", 0.45, "fxReverbSize" },
    { "fxSlot3P3", 0.16, "fxReverbMix" },
    { "fxSlot3P4", 0.5, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 120, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 13000, "fxPeq4Freq" },
    { "fxSlot4P6", 1, "fxParaEqEn" }, // on
    { "fxSlot4P7", 700, "fxPeq2Freq" },
    { "fxSlot4P8", 2, "fxPeq2Gain" },
    { "fxSlot4P9", 1, "fxPeq2Q" },
    { "fxSlot4P10", 2500, "fxPeq3Freq" },
    { "fxSlot4P11", 2, "fxPeq3Gain" },
    { "fxSlot4P12", 1.2, "fxPeq3Q" },
    { "outputGain", -5.9 },
};

// 85. Glass Bells WT: bright wavetable bell with a slow shimmer, crystalline (Wavetable)
constexpr SheetRow kGlassBellsWT[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 6 }, // Wavetable
    { "wtTableA", 18 }, // Glass
    { "wtPosA", 0.4 },
    { "wtLevelA", 1 },
    { "wtTableB", 4 }, // Bell
    { "wtPosB", 0.6 },
    { "wtTuneB", 12 },
    { "wtLevelB", 0.5 },
    { "wtUnison", 1 }, // 3
    { "wtDetune", 0.1 },
    { "wtMorphRate", 0.15 },
    { "wtMorphDepth", 0.3 },
    { "subLevel", 0 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 10000 },
    { "filterReso", 0.15 },
    { "filterEnvAmt", 0.1 },
    { "fEnvA", 0.001 },
    { "fEnvD", 1.2 },
    { "fEnvS", 0.2 },
    { "fEnvR", 1 },
    { "aEnvA", 0.001 },
    { "aEnvD", 2.5 },
    { "aEnvS", 0 },
    { "aEnvR", 0.829 },
    { "velCurve", 0.5 },
    { "polyVoices", 3 }, // 16
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
    { "filterKeyTrk", 0.35 },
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
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.25 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 7 }, // WT1 Pos
    { "mod2Amt", 0.3 },
    { "mod3Src", 4 }, // Velocity
    { "mod3Dst", 15 }, // Vol
    { "mod3Amt", 0.15 },
    { "fxSlot2P1", 2, "fxDelayTime" }, // 1/8D
    { "fxSlot2P2", 1, "fxDelayWidth" },
    { "fxSlot2P3", 0.35, "fxDelayFb" },
    { "fxSlot2P4", 0.14, "fxDelayMix" },
    { "fxSlot2P5", 400, "fxDelayLowCut" },
    { "fxSlot2P6", 10000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 3, "fxReverbMode" }, // Shimmer
    { "fxSlot3P2", 0.7, "fxReverbSize" },
    { "fxSlot3P3", 0.26, "fxReverbMix" },
    { "fxSlot3P4", 0.35, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot3P6", 0.3, "fxReverbShimmer" },
    { "fxSlot3P7", 20, "fxReverbPreDelay" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 150, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 17000, "fxPeq4Freq" },
    { "outputGain", -3.1 },
};

// 86. Warp Pluck: short wavetable pluck with phase warp, sharp and digital (Wavetable)
constexpr SheetRow kWarpPluck[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 0 }, // None
    { "fxSlot3", 2 }, // Delay
    { "fxSlot4", 3 }, // Reverb
    { "fxSlot5", 7 }, // EQ
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 6 }, // Wavetable
    { "wtTableA", 11 }, // Wavefolded
    { "wtPosA", 0.5 },
    { "wtLevelA", 1 },
    { "wtTableB", 17 }, // Pulse Narrow
    { "wtPosB", 0.3 },
    { "wtTuneB", 12 },
    { "wtLevelB", 0.4 },
    { "wtUnison", 0 }, // 1
    { "wtDetune", 0.1 },
    { "wtWarp", 0.8 },
    { "wtMorphEnvAmt", -0.6 },
    { "subLevel", 0.05 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 1500 },
    { "filterReso", 0.35 },
    { "filterEnvAmt", 0.55 },
    { "fEnvA", 0.001 },
    { "fEnvD", 0.18 },
    { "fEnvS", 0 },
    { "fEnvR", 0.12 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.3 },
    { "aEnvS", 0 },
    { "aEnvR", 0.15 },
    { "velCurve", 0.45 },
    { "polyVoices", 3 }, // 16
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
    { "filterKeyTrk", 0.35 },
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
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.3 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 7 }, // WT1 Pos
    { "mod2Amt", 0.35 },
    { "mod3Src", 4 }, // Velocity
    { "mod3Dst", 15 }, // Vol
    { "mod3Amt", 0.1 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 3, "fxDistType" }, // Bitcrusher
    { "fxSlot1P3", 0.2, "fxDistDrive" },
    { "fxSlot1P4", 0.6, "fxDistTone" },
    { "fxSlot1P5", 0.15, "fxDistMix" },
    { "fxSlot1P6", 0, "fxDistAsymmetry" },
    { "fxSlot3P1", 0, "fxDelayTime" }, // 1/16
    { "fxSlot3P2", 0.9, "fxDelayWidth" },
    { "fxSlot3P3", 0.3, "fxDelayFb" },
    { "fxSlot3P4", 0.14, "fxDelayMix" },
    { "fxSlot3P5", 300, "fxDelayLowCut" },
    { "fxSlot3P6", 8000, "fxDelayHighCut" },
    { "fxSlot3P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot4P1", 2, "fxReverbMode" }, // Plate
    { "fxSlot4P2", 0.35, "fxReverbSize" },
    { "fxSlot4P3", 0.12, "fxReverbMix" },
    { "fxSlot4P4", 0.45, "fxReverbDamping" },
    { "fxSlot4P5", 1, "fxReverbWidth" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 120, "fxPeq1Freq" },
    { "fxSlot5P3", 0.7, "fxPeq1Q" },
    { "fxSlot5P4", 16000, "fxPeq4Freq" },
    { "outputGain", -1.3 },
};

// 87. Hollow Drone WT: slow hollow wavetable drone, dark and endless (Wavetable)
constexpr SheetRow kHollowDroneWT[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 6 }, // Wavetable
    { "wtTableA", 13 }, // Hollow
    { "wtPosA", 0.3 },
    { "wtLevelA", 1 },
    { "wtTableB", 6 }, // Formant Oo
    { "wtPosB", 0.5 },
    { "wtTuneB", -12 },
    { "wtLevelB", 0.6 },
    { "wtUnison", 1 }, // 3
    { "wtDetune", 0.2 },
    { "wtSpread", 0.5 },
    { "wtMorphRate", 0.05 },
    { "wtMorphDepth", 0.5 },
    { "subLevel", 0.2 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 900 },
    { "filterReso", 0.3 },
    { "filterEnvAmt", 0.1 },
    { "fEnvA", 2 },
    { "fEnvD", 3 },
    { "fEnvS", 0.7 },
    { "fEnvR", 3 },
    { "aEnvA", 2.5 },
    { "aEnvD", 2 },
    { "aEnvS", 1 },
    { "aEnvR", 1.672 },
    { "velCurve", 0.5 },
    { "polyVoices", 2 }, // 8
    { "lfo2Rate", 0.04 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "env3A", 4 },
    { "env3D", 4 },
    { "env3S", 0.5 },
    { "env3R", 3 },
    { "lfoRate", 0.3 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.08 },
    { "filterKeyTrk", 0.35 },
    { "pitchEnvAmt", 0 },
    { "pitchEnvDecay", 50 },
    { "voiceMode", 0 }, // Mono
    { "glideTime", 0 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.1 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 9 }, // LFO2
    { "mod3Dst", 8 }, // WT2 Pos
    { "mod3Amt", 0.3 },
    { "mod4Src", 10 }, // Env 3
    { "mod4Dst", 2 }, // Cutoff
    { "mod4Amt", 0.2 },
    { "fxSlot2P1", 5, "fxDelayTime" }, // 1/2
    { "fxSlot2P2", 1, "fxDelayWidth" },
    { "fxSlot2P3", 0.5, "fxDelayFb" },
    { "fxSlot2P4", 0.16, "fxDelayMix" },
    { "fxSlot2P5", 200, "fxDelayLowCut" },
    { "fxSlot2P6", 3500, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.9, "fxReverbSize" },
    { "fxSlot3P3", 0.36, "fxReverbMix" },
    { "fxSlot3P4", 0.6, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot3P7", 40, "fxReverbPreDelay" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 40, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 8000, "fxPeq4Freq" },
    { "outputGain", -9 },
};

// 88. Metallic Stab: metallic wavetable stab for chords, aggressive and bright (Wavetable)
constexpr SheetRow kMetallicStab[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 6 }, // Wavetable
    { "wtTableA", 14 }, // Metallic
    { "wtPosA", 0.5 },
    { "wtLevelA", 1 },
    { "wtTableB", 16 }, // Buzz
    { "wtPosB", 0.4 },
    { "wtTuneB", 7 },
    { "wtLevelB", 0.6 },
    { "wtUnison", 1 }, // 3
    { "wtDetune", 0.25 },
    { "wtWarp", 0.65 },
    { "wtMorphEnvAmt", 0.4 },
    { "subLevel", 0 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 3500 },
    { "filterReso", 0.35 },
    { "filterEnvAmt", 0.4 },
    { "fEnvA", 0.001 },
    { "fEnvD", 0.25 },
    { "fEnvS", 0.2 },
    { "fEnvR", 0.15 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.35 },
    { "aEnvS", 0.3 },
    { "aEnvR", 0.2 },
    { "velCurve", 0.45 },
    { "polyVoices", 3 }, // 16
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
    { "filterKeyTrk", 0.35 },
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
    { "mod1Amt", 0.3 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 7 }, // WT1 Pos
    { "mod2Amt", 0.35 },
    { "mod3Src", 2 }, // FilterEnv
    { "mod3Dst", 8 }, // WT2 Pos
    { "mod3Amt", 0.3 },
    { "fxSlot2P1", 1, "fxDelayTime" }, // 1/8
    { "fxSlot2P2", 1, "fxDelayWidth" },
    { "fxSlot2P3", 0.3, "fxDelayFb" },
    { "fxSlot2P4", 0.14, "fxDelayMix" },
    { "fxSlot2P5", 300, "fxDelayLowCut" },
    { "fxSlot2P6", 7000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 0, "fxReverbMode" }, // Room
    { "fxSlot3P2", 0.4, "fxReverbSize" },
    { "fxSlot3P3", 0.12, "fxReverbMix" },
    { "fxSlot3P4", 0.5, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 120, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 15000, "fxPeq4Freq" },
    { "outputGain", -2.9 },
};

// Entry i is sound 81 + i, so Warp Pluck at index 5 is number 86; keep new entries in bank order.
// All five tag places are filled, and the first tag often appears again later in the list, as
// "pad" does for Morph Sweep, so a renamed tag may need changing twice. Effect slots may have
// gaps: Warp Pluck leaves fxSlot2 at None between Distortion and Delay and has no fxSlot2P rows.
// The number after P belongs to the effect parameter and is not a running count: Morph Sweep skips
// fxSlot3P2, yet fxDelayFb stays at P3.
constexpr SoundSheet kWavetableSheets[] = {
    makeSheet ("Morph Sweep", "wavetable pad that sweeps through the table, evolving and wide",
               { "pad", "wavetable", "morph", "pad", "evolving" }, kMorphSweep),
    makeSheet ("Digital Bass", "hard digital wavetable bass with a fast morph, tight and modern",
               { "bass", "wavetable", "bass", "digital", "tight" }, kDigitalBass),
    makeSheet ("Super Unison", "huge detuned wavetable supersaw for wide trance leads",
               { "lead", "wavetable", "unison", "lead", "wide" }, kSuperUnison),
    makeSheet ("Vowel Formant", "talking wavetable lead, vowel-like and vocal",
               { "lead", "wavetable", "formant", "vocal", "lead" }, kVowelFormant),
    makeSheet ("Glass Bells WT", "bright wavetable bell with a slow shimmer, crystalline",
               { "bell", "wavetable", "bell", "bright", "crystal" }, kGlassBellsWT),
    makeSheet ("Warp Pluck", "short wavetable pluck with phase warp, sharp and digital",
               { "pluck", "wavetable", "pluck", "warp", "sharp" }, kWarpPluck),
    makeSheet ("Hollow Drone WT", "slow hollow wavetable drone, dark and endless",
               { "drone", "wavetable", "drone", "dark", "slow" }, kHollowDroneWT),
    makeSheet ("Metallic Stab", "metallic wavetable stab for chords, aggressive and bright",
               { "lead", "wavetable", "stab", "metallic", "chord" }, kMetallicStab),
};
} // namespace

// Gives other source files access to the sheets, which are private to this one through the unnamed
// namespace. Before tidying rows that look unused, check the modulation routes. Super Unison has
// lfoAmount 0, but mod2 sends ModWheel to LFO Amt at 0.3, so its lfoRate, lfoShape and lfoDest
// matter once the wheel is raised; Vowel Formant does the same with Aftertouch in mod4. The env3
// rows feed a route only in Morph Sweep and Hollow Drone WT, where mod4Src is 10. One source may
// drive several targets: in Morph Sweep, ModWheel feeds both WT1 Pos (mod2) and Cutoff (mod6).
SheetGroup wavetableSheets()
{
    // The array's length is part of its type and follows the initialiser, so a ninth sheet added
    // to kWavetableSheets needs no edit on this line. A table left out of that array would still
    // compile but would not be in the group, since this is the only thing passed on. The sheets,
    // like the tables they are made from, exist for the whole run of the program, so the caller
    // has nothing here to free.
    return makeGroup (kWavetableSheets);
}
