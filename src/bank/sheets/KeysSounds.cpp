/*
 * Defines eight keyboard sounds as compile-time parameter tables and hands them to the rest of the
 * program as one group. Each table is wrapped with a name, a description and tags into a sheet,
 * the sheets sit in one array, and a single function turns that array into the group. Rows depend
 * on each other: the value of an fxSlotN row picks the effect, and that decides what the slot's P
 * rows mean. For example, slot 3 holds 3 (Reverb) in Warm Tine EP, so fxSlot3P1 is fxReverbMode,
 * but 2 (Delay) in Lo-Fi Keys, where fxSlot3P1 is fxDelayTime. Changing a slot's effect therefore
 * means rewriting its P rows too.
 */
#include "bank/SoundSheet.h"

// The keyboard sounds, with the default sound "Warm Tine EP", in bank order.
// One table per sound: each row is a parameter and its value in the parameter's own units; an
// effect-slot row also names the effect parameter its value belongs to, in that effect
// parameter's units. Choice values are indices; the comment gives the choice.

namespace
{
// 17. Warm Tine EP: warm tine electric piano, soulful and mellow (FM)
constexpr SheetRow kWarmTineEP[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 1 }, // Modulation
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 1 }, // FM
    { "fmAlgo", 2 }, // 3: 3x2-op
    { "fmFeedback", 0.12 },
    { "fmOp1Ratio", 1 },
    { "fmOp1Level", 0.92 },
    { "fmOp1A", 0.001 },
    { "fmOp1D", 1.6 },
    { "fmOp1S", 0.25 },
    { "fmOp1R", 0.6 },
    { "fmOp2Ratio", 14 },
    { "fmOp2Level", 0 },
    { "fmOp2A", 0.001 },
    { "fmOp2D", 0.06 },
    { "fmOp2S", 0 },
    { "fmOp2R", 0.08 },
    { "fmOp3Ratio", 1 },
    { "fmOp3Level", 0.4 },
    { "fmOp3A", 0.001 },
    { "fmOp3D", 1.2 },
    { "fmOp3S", 0.2 },
    { "fmOp3R", 0.5 },
    { "fmOp4Ratio", 2 },
    { "fmOp4Level", 0 },
    { "fmOp4A", 0.001 },
    { "fmOp4D", 0.8 },
    { "fmOp4S", 0.15 },
    { "fmOp4R", 0.4 },
    { "fmOp5Ratio", 1 },
    { "fmOp5Level", 0.45 },
    { "fmOp5A", 0.001 },
    { "fmOp5D", 1.4 },
    { "fmOp5S", 0.2 },
    { "fmOp5R", 0.5 },
    { "fmOp6Fixed", 1 },
    { "fmOp6FixedHz", 3200 },
    { "fmOp6Level", 0 },
    { "fmOp6A", 0.001 },
    { "fmOp6D", 0.04 },
    { "fmOp6S", 0 },
    { "fmOp6R", 0.05 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 4000 },
    { "filterReso", 0.92 },
    { "filterEnvAmt", 0.2 },
    { "filterKeyTrk", 0.35 },
    { "aEnvA", 0.001 },
    { "aEnvD", 1.8 },
    { "aEnvS", 0.22 },
    { "aEnvR", 0.55 },
    { "velCurve", 0.62 },
    { "polyVoices", 2 }, // 8
    { "lfoRate", 5.2 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
    { "subLevel", 0 },
    { "subOctave", 0 }, // -1 oct
    { "lfo2Rate", 0.22 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.42 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.35 },
    { "mod3Src", 4 }, // Velocity
    { "mod3Dst", 10 }, // FM Fbk
    { "mod3Amt", 0.1 },
    { "mod4Src", 6 }, // ModWheel
    { "mod4Dst", 10 }, // FM Fbk
    { "mod4Amt", 0.07 },
    { "mod5Src", 5 }, // Aftertouch
    { "mod5Dst", 9 }, // Drive Amt
    { "mod5Amt", 0.2 },
    { "mod6Src", 8 }, // Random
    { "mod6Dst", 1 }, // Pitch
    { "mod6Amt", 0.002 },
    { "mod7Src", 9 }, // LFO2
    { "mod7Dst", 2 }, // Cutoff
    { "mod7Amt", 0.06 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 0, "fxDistType" }, // Tape
    { "fxSlot1P3", 0.14, "fxDistDrive" },
    { "fxSlot1P4", 0.5, "fxDistTone" },
    { "fxSlot1P5", 0.3, "fxDistMix" },
    { "fxSlot2P1", 0, "fxModType" }, // Chorus
    { "fxSlot2P2", 0.35, "fxModRate" },
    { "fxSlot2P3", 0.3, "fxModDepth" },
    { "fxSlot2P5", 0.26, "fxModMix" },
    { "fxSlot2P7", 6, "fxModSync" }, // 1/2
    { "fxSlot2P6", 1, "fxModStereo" },
    { "fxSlot3P1", 2, "fxReverbMode" }, // Plate
    { "fxSlot3P2", 0.5, "fxReverbSize" },
    { "fxSlot3P3", 0.2, "fxReverbMix" },
    { "fxSlot3P4", 0.55, "fxReverbDamping" },
    { "fxSlot3P7", 14, "fxReverbPreDelay" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 60, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "outputGain", -13.3 },
};

// 18. Reed Bark: gritty reed electric piano, barking and vintage (FM)
constexpr SheetRow kReedBark[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 0 }, // None
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 1 }, // FM
    { "fmAlgo", 2 }, // 3: 3x2-op
    { "fmFeedback", 0.18 },
    { "fmOp1Ratio", 1 },
    { "fmOp1Level", 0.9 },
    { "fmOp1A", 0.001 },
    { "fmOp1D", 1.4 },
    { "fmOp1S", 0.35 },
    { "fmOp1R", 0.4 },
    { "fmOp2Ratio", 1 },
    { "fmOp2Level", 0.45 },
    { "fmOp2A", 0.001 },
    { "fmOp2D", 0.5 },
    { "fmOp2S", 0.25 },
    { "fmOp2R", 0.3 },
    { "fmOp3Ratio", 1 },
    { "fmOp3Level", 0.45 },
    { "fmOp3A", 0.001 },
    { "fmOp3D", 1.1 },
    { "fmOp3S", 0.3 },
    { "fmOp3R", 0.35 },
    { "fmOp4Ratio", 3 },
    { "fmOp4Level", 0.25 },
    { "fmOp4A", 0.001 },
    { "fmOp4D", 0.3 },
    { "fmOp4S", 0.1 },
    { "fmOp4R", 0.2 },
    { "fmOp5Ratio", 2 },
    { "fmOp5Level", 0.2 },
    { "fmOp5A", 0.001 },
    { "fmOp5D", 0.9 },
    { "fmOp5S", 0.3 },
    { "fmOp5R", 0.3 },
    { "fmOp6Ratio", 1 },
    { "fmOp6Level", 0.3 },
    { "fmOp6A", 0.001 },
    { "fmOp6D", 0.3 },
    { "fmOp6S", 0.2 },
    { "fmOp6R", 0.2 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 5000 },
    { "filterReso", 0.2 },
    { "filterEnvAmt", 0.15 },
    { "filterKeyTrk", 0.3 },
    { "fEnvA", 0.001 },
    { "fEnvD", 0.4 },
    { "fEnvS", 0.3 },
    { "fEnvR", 0.3 },
    { "aEnvA", 0.001 },
    { "aEnvD", 1.5 },
    { "aEnvS", 0.4 },
    { "aEnvR", 0.35 },
    { "velCurve", 0.6 },
    { "polyVoices", 2 }, // 8
    { "lfoRate", 4.5 },
    { "lfoShape", 1 }, // Triangle
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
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
    { "mod1Dst", 10 }, // FM Fbk
    { "mod1Amt", 0.2 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 11 }, // LFO Amt
    { "mod2Amt", 0.3 },
    { "mod3Src", 4 }, // Velocity
    { "mod3Dst", 2 }, // Cutoff
    { "mod3Amt", 0.35 },
    { "mod4Src", 5 }, // Aftertouch
    { "mod4Dst", 9 }, // Drive Amt
    { "mod4Amt", 0.2 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 1, "fxDistType" }, // Tube
    { "fxSlot1P3", 0.35, "fxDistDrive" },
    { "fxSlot1P4", 0.5, "fxDistTone" },
    { "fxSlot1P5", 0.4, "fxDistMix" },
    { "fxSlot1P6", 0.15, "fxDistAsymmetry" },
    { "fxSlot3P1", 0, "fxReverbMode" }, // Room
    { "fxSlot3P2", 0.35, "fxReverbSize" },
    { "fxSlot3P3", 0.12, "fxReverbMix" },
    { "fxSlot3P4", 0.55, "fxReverbDamping" },
    { "fxSlot3P5", 0.7, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 60, "fxPeq1Freq" },
    { "fxSlot4P4", 12000, "fxPeq4Freq" },
    { "outputGain", -15.9 },
};

// 19. House Piano Stab: bright house piano stab, punchy and classic (FM)
constexpr SheetRow kHousePianoStab[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 1 }, // FM
    { "fmAlgo", 1 }, // 2: Dual Stack
    { "fmFeedback", 0.08 },
    { "fmOp1Ratio", 1 },
    { "fmOp1Level", 0.9 },
    { "fmOp1A", 0.001 },
    { "fmOp1D", 0.9 },
    { "fmOp1S", 0.2 },
    { "fmOp1R", 0.3 },
    { "fmOp2Ratio", 1 },
    { "fmOp2Level", 0.5 },
    { "fmOp2A", 0.001 },
    { "fmOp2D", 0.6 },
    { "fmOp2S", 0.2 },
    { "fmOp2R", 0.3 },
    { "fmOp3Ratio", 3 },
    { "fmOp3Level", 0.35 },
    { "fmOp3A", 0.001 },
    { "fmOp3D", 0.3 },
    { "fmOp3S", 0.1 },
    { "fmOp3R", 0.2 },
    { "fmOp4Ratio", 2 },
    { "fmOp4Level", 0.7 },
    { "fmOp4A", 0.001 },
    { "fmOp4D", 0.7 },
    { "fmOp4S", 0.15 },
    { "fmOp4R", 0.3 },
    { "fmOp5Ratio", 5 },
    { "fmOp5Level", 0.3 },
    { "fmOp5A", 0.001 },
    { "fmOp5D", 0.25 },
    { "fmOp5S", 0.05 },
    { "fmOp5R", 0.2 },
    { "fmOp6Ratio", 1 },
    { "fmOp6Level", 0.2 },
    { "fmOp6A", 0.001 },
    { "fmOp6D", 0.2 },
    { "fmOp6S", 0.1 },
    { "fmOp6R", 0.2 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 6500 },
    { "filterReso", 0.2 },
    { "filterEnvAmt", 0.2 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.001 },
    { "fEnvD", 0.3 },
    { "fEnvS", 0.3 },
    { "fEnvR", 0.2 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.9 },
    { "aEnvS", 0.25 },
    { "aEnvR", 0.25 },
    { "velCurve", 0.45 },
    { "polyVoices", 3 }, // 16
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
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
    { "mod1Amt", 0.35 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.2 },
    { "mod3Src", 4 }, // Velocity
    { "mod3Dst", 10 }, // FM Fbk
    { "mod3Amt", 0.1 },
    { "fxSlot2P1", 2, "fxDelayTime" }, // 1/8D
    { "fxSlot2P2", 0.8, "fxDelayWidth" },
    { "fxSlot2P3", 0.25, "fxDelayFb" },
    { "fxSlot2P4", 0.12, "fxDelayMix" },
    { "fxSlot2P5", 300, "fxDelayLowCut" },
    { "fxSlot2P6", 6000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 0, "fxReverbMode" }, // Room
    { "fxSlot3P2", 0.4, "fxReverbSize" },
    { "fxSlot3P3", 0.14, "fxReverbMix" },
    { "fxSlot3P4", 0.5, "fxReverbDamping" },
    { "fxSlot3P5", 0.9, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 90, "fxPeq1Freq" },
    { "fxSlot4P4", 15000, "fxPeq4Freq" },
    { "fxSlot4P6", 1, "fxParaEqEn" }, // on
    { "fxSlot4P7", 250, "fxPeq2Freq" },
    { "fxSlot4P8", -2, "fxPeq2Gain" },
    { "fxSlot4P9", 1, "fxPeq2Q" },
    { "fxSlot4P10", 2800, "fxPeq3Freq" },
    { "fxSlot4P11", 2.5, "fxPeq3Gain" },
    { "fxSlot4P12", 0.9, "fxPeq3Q" },
    { "outputGain", -16.4 },
};

// 20. Lo-Fi Keys: dusty lo-fi keys, warm and slightly out of tune (FM)
constexpr SheetRow kLoFiKeys[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 0 }, // None
    { "fxSlot3", 2 }, // Delay
    { "fxSlot4", 3 }, // Reverb
    { "fxSlot5", 7 }, // EQ
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 1 }, // FM
    { "fmAlgo", 2 }, // 3: 3x2-op
    { "fmFeedback", 0.05 },
    { "fmOp1Ratio", 1 },
    { "fmOp1Level", 0.9 },
    { "fmOp1A", 0.002 },
    { "fmOp1D", 1.5 },
    { "fmOp1S", 0.3 },
    { "fmOp1R", 0.5 },
    { "fmOp2Ratio", 1 },
    { "fmOp2Level", 0.3 },
    { "fmOp2A", 0.001 },
    { "fmOp2D", 0.5 },
    { "fmOp2S", 0.1 },
    { "fmOp2R", 0.2 },
    { "fmOp3Ratio", 1 },
    { "fmOp3Level", 0.4 },
    { "fmOp3A", 0.002 },
    { "fmOp3D", 1.2 },
    { "fmOp3S", 0.25 },
    { "fmOp3R", 0.45 },
    { "fmOp4Ratio", 2 },
    { "fmOp4Level", 0.2 },
    { "fmOp4A", 0.001 },
    { "fmOp4D", 0.6 },
    { "fmOp4S", 0.1 },
    { "fmOp4R", 0.2 },
    { "oscDrift", 0.35 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 2600 },
    { "filterReso", 0.2 },
    { "filterEnvAmt", 0.1 },
    { "filterKeyTrk", 0.2 },
    { "aEnvA", 0.002 },
    { "aEnvD", 1.6 },
    { "aEnvS", 0.3 },
    { "aEnvR", 0.45 },
    { "velCurve", 0.55 },
    { "polyVoices", 2 }, // 8
    { "lfoRate", 0.5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 1 }, // Pitch
    { "lfoAmount", 0.04 },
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
    { "mod1Amt", 0.3 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 11 }, // LFO Amt
    { "mod2Amt", 0.3 },
    { "mod3Src", 8 }, // Random
    { "mod3Dst", 1 }, // Pitch
    { "mod3Amt", 0.003 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 0, "fxDistType" }, // Tape
    { "fxSlot1P3", 0.3, "fxDistDrive" },
    { "fxSlot1P4", 0.35, "fxDistTone" },
    { "fxSlot1P5", 0.4, "fxDistMix" },
    { "fxSlot1P6", 0, "fxDistAsymmetry" },
    { "fxSlot3P1", 3, "fxDelayTime" }, // 1/4
    { "fxSlot3P3", 0.25, "fxDelayFb" },
    { "fxSlot3P4", 0.12, "fxDelayMix" },
    { "fxSlot3P5", 250, "fxDelayLowCut" },
    { "fxSlot3P6", 3000, "fxDelayHighCut" },
    { "fxSlot3P8", 0.8, "fxDelayModRate" },
    { "fxSlot3P9", 0.2, "fxDelayModDepth" },
    { "fxSlot4P1", 0, "fxReverbMode" }, // Room
    { "fxSlot4P2", 0.35, "fxReverbSize" },
    { "fxSlot4P3", 0.14, "fxReverbMix" },
    { "fxSlot4P4", 0.7, "fxReverbDamping" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 90, "fxPeq1Freq" },
    { "fxSlot5P4", 7000, "fxPeq4Freq" },
    { "outputGain", -17.4 },
};

// 21. Plucked Funk: funky plucked keys, tight and percussive (KarplusStrong)
constexpr SheetRow kPluckedFunk[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 6 }, // Auto-Wah
    { "fxSlot3", 0 }, // None
    { "fxSlot4", 2 }, // Delay
    { "fxSlot5", 3 }, // Reverb
    { "fxSlot6", 7 }, // EQ
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 2 }, // KarplusStrong
    { "ksExcite", 1 }, // Pluck
    { "ksDamping", 0.45 },
    { "ksBrightness", 0.7 },
    { "ksDecay", 0.4 },
    { "ksTension", 0.5 },
    { "ksBodyMix", 0.35 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 3500 },
    { "filterReso", 0.3 },
    { "filterEnvAmt", 0.35 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.001 },
    { "fEnvD", 0.15 },
    { "fEnvS", 0.2 },
    { "fEnvR", 0.1 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.5 },
    { "aEnvS", 0.2 },
    { "aEnvR", 0.12 },
    { "velCurve", 0.6 },
    { "polyVoices", 2 }, // 8
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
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
    { "mod1Amt", 0.4 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.25 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 3 }, // Resonance
    { "mod3Amt", 0.1 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 1, "fxDistType" }, // Tube
    { "fxSlot1P3", 0.2, "fxDistDrive" },
    { "fxSlot1P4", 0.55, "fxDistTone" },
    { "fxSlot1P5", 0.3, "fxDistMix" },
    { "fxSlot1P6", 0, "fxDistAsymmetry" },
    { "fxSlot2P1", 0.75, "fxWahSens" },
    { "fxSlot2P2", 0.7, "fxWahMix" },
    { "fxSlot2P3", 300, "fxWahMin" },
    { "fxSlot2P4", 2500, "fxWahRange" },
    { "fxSlot2P5", 0.6, "fxWahReso" },
    { "fxSlot2P6", 3, "fxWahAttack" },
    { "fxSlot2P7", 70, "fxWahRelease" },
    { "fxSlot4P1", 0, "fxDelayTime" }, // 1/16
    { "fxSlot4P2", 0.6, "fxDelayWidth" },
    { "fxSlot4P3", 0.2, "fxDelayFb" },
    { "fxSlot4P4", 0.1, "fxDelayMix" },
    { "fxSlot4P5", 300, "fxDelayLowCut" },
    { "fxSlot4P6", 6000, "fxDelayHighCut" },
    { "fxSlot4P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot5P1", 0, "fxReverbMode" }, // Room
    { "fxSlot5P2", 0.25, "fxReverbSize" },
    { "fxSlot5P3", 0.08, "fxReverbMix" },
    { "fxSlot5P4", 0.6, "fxReverbDamping" },
    { "fxSlot5P5", 0.6, "fxReverbWidth" },
    { "fxSlot6P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot6P2", 70, "fxPeq1Freq" },
    { "fxSlot6P3", 0.7, "fxPeq1Q" },
    { "fxSlot6P4", 18000, "fxPeq4Freq" },
    { "fxSlot6P5", 0.7, "fxPeq4Q" },
    { "fxSlot6P6", 1, "fxParaEqEn" }, // on
    { "fxSlot6P7", 180, "fxPeq2Freq" },
    { "fxSlot6P8", -2, "fxPeq2Gain" },
    { "fxSlot6P9", 1.2, "fxPeq2Q" },
    { "fxSlot6P10", 2200, "fxPeq3Freq" },
    { "fxSlot6P11", 3, "fxPeq3Gain" },
    { "fxSlot6P12", 1, "fxPeq3Q" },
    { "outputGain", -7 },
};

// 22. Drawbar Organ: classic drawbar organ with rotary, full and churchy (Additive)
constexpr SheetRow kDrawbarOrgan[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 1 }, // Modulation
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 4 }, // Additive
    { "addPreset", 3 }, // Organ
    { "addBrightness", 0.85 },
    { "addEvenOddMix", 0 },
    { "addDriftAmount", 0.08 },
    { "addLowCut", 0.05 },
    { "addShimmer", 0.05 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 7000 },
    { "filterReso", 0.93 },
    { "filterEnvAmt", 0.05 },
    { "aEnvA", 0.004 },
    { "aEnvD", 0.05 },
    { "aEnvS", 1 },
    { "aEnvR", 0.06 },
    { "velCurve", 0.85 },
    { "polyVoices", 3 }, // 16
    { "lfoRate", 6 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 1 }, // Pitch
    { "lfoAmount", 0 },
    { "subLevel", 0 },
    { "subOctave", 0 }, // -1 oct
    { "env3A", 0.001 },
    { "env3D", 0.22 },
    { "env3S", 0 },
    { "env3R", 0.05 },
    { "mod1Src", 10 }, // Env 3
    { "mod1Dst", 7 }, // WT1 Pos
    { "mod1Amt", 0.16 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 11 }, // LFO Amt
    { "mod2Amt", 0.5 },
    { "mod3Src", 4 }, // Velocity
    { "mod3Dst", 2 }, // Cutoff
    { "mod3Amt", 0.2 },
    { "mod4Src", 8 }, // Random
    { "mod4Dst", 1 }, // Pitch
    { "mod4Amt", 0.0012 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 1, "fxDistType" }, // Tube
    { "fxSlot1P3", 0.22, "fxDistDrive" },
    { "fxSlot1P4", 0.55, "fxDistTone" },
    { "fxSlot1P5", 0.3, "fxDistMix" },
    { "fxSlot2P1", 2, "fxModType" }, // Phaser
    { "fxSlot2P2", 0.85, "fxModRate" },
    { "fxSlot2P3", 0.55, "fxModDepth" },
    { "fxSlot2P5", 0.45, "fxModMix" },
    { "fxSlot2P7", 6, "fxModSync" }, // 1/2
    { "fxSlot2P6", 1, "fxModStereo" },
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.55, "fxReverbSize" },
    { "fxSlot3P3", 0.22, "fxReverbMix" },
    { "fxSlot3P4", 0.5, "fxReverbDamping" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 60, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "outputGain", -6.3 },
};

// 23. DX Bell Keys: glassy DX-style bell keys, bright and 80s (FM)
constexpr SheetRow kDXBellKeys[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 1 }, // FM
    { "fmAlgo", 1 }, // 2: Dual Stack
    { "fmFeedback", 0.06 },
    { "fmOp1Ratio", 1 },
    { "fmOp1Level", 0.9 },
    { "fmOp1A", 0.001 },
    { "fmOp1D", 1.8 },
    { "fmOp1S", 0.2 },
    { "fmOp1R", 0.6 },
    { "fmOp2Ratio", 14 },
    { "fmOp2Level", 0.35 },
    { "fmOp2A", 0.001 },
    { "fmOp2D", 0.4 },
    { "fmOp2S", 0 },
    { "fmOp2R", 0.2 },
    { "fmOp3Ratio", 1 },
    { "fmOp3Level", 0.25 },
    { "fmOp3A", 0.001 },
    { "fmOp3D", 1.2 },
    { "fmOp3S", 0.2 },
    { "fmOp3R", 0.4 },
    { "fmOp4Ratio", 1 },
    { "fmOp4Level", 0.7 },
    { "fmOp4A", 0.001 },
    { "fmOp4D", 2.2 },
    { "fmOp4S", 0.15 },
    { "fmOp4R", 0.7 },
    { "fmOp5Ratio", 3.5 },
    { "fmOp5Level", 0.4 },
    { "fmOp5A", 0.001 },
    { "fmOp5D", 1 },
    { "fmOp5S", 0.1 },
    { "fmOp5R", 0.5 },
    { "fmOp6Ratio", 1 },
    { "fmOp6Level", 0.2 },
    { "fmOp6A", 0.001 },
    { "fmOp6D", 0.5 },
    { "fmOp6S", 0.1 },
    { "fmOp6R", 0.3 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 9000 },
    { "filterReso", 0.15 },
    { "aEnvA", 0.001 },
    { "aEnvD", 2.2 },
    { "aEnvS", 0.2 },
    { "aEnvR", 0.7 },
    { "velCurve", 0.55 },
    { "polyVoices", 3 }, // 16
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
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.3 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 11 }, // LFO Amt
    { "mod2Amt", 0.3 },
    { "mod3Src", 4 }, // Velocity
    { "mod3Dst", 15 }, // Vol
    { "mod3Amt", 0.2 },
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 1 }, // Pitch
    { "lfoAmount", 0 },
    { "fxSlot2P1", 2, "fxDelayTime" }, // 1/8D
    { "fxSlot2P2", 0.8, "fxDelayWidth" },
    { "fxSlot2P3", 0.3, "fxDelayFb" },
    { "fxSlot2P4", 0.14, "fxDelayMix" },
    { "fxSlot2P5", 300, "fxDelayLowCut" },
    { "fxSlot2P6", 8000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.5, "fxReverbSize" },
    { "fxSlot3P3", 0.18, "fxReverbMix" },
    { "fxSlot3P4", 0.45, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot3P7", 18, "fxReverbPreDelay" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 100, "fxPeq1Freq" },
    { "fxSlot4P4", 16000, "fxPeq4Freq" },
    { "outputGain", -19.5 },
};

// 24. Ambient Keys: soft ambient keys with long tails, dreamy and spacious (Additive)
constexpr SheetRow kAmbientKeys[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 4 }, // Additive
    { "addPreset", 8 }, // Pad Wash
    { "addBrightness", 0.45 },
    { "addEvenOddMix", 0.1 },
    { "addDriftAmount", 0.2 },
    { "addLowCut", 0.05 },
    { "addShimmer", 0.35 },
    { "addPartialSpread", 0.2 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 4200 },
    { "filterReso", 0.2 },
    { "filterEnvAmt", 0.2 },
    { "fEnvA", 0.01 },
    { "fEnvD", 1.5 },
    { "fEnvS", 0.4 },
    { "fEnvR", 1.5 },
    { "aEnvA", 0.005 },
    { "aEnvD", 2.5 },
    { "aEnvS", 0.35 },
    { "aEnvR", 1.352 },
    { "velCurve", 0.55 },
    { "polyVoices", 3 }, // 16
    { "lfoRate", 0.25 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.1 },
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
    { "mod1Amt", 0.3 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.25 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 11 }, // LFO Amt
    { "mod3Amt", 0.2 },
    { "mod4Src", 4 }, // Velocity
    { "mod4Dst", 15 }, // Vol
    { "mod4Amt", 0.15 },
    { "fxSlot2P1", 4, "fxDelayTime" }, // 1/4D
    { "fxSlot2P2", 0.9, "fxDelayWidth" },
    { "fxSlot2P3", 0.45, "fxDelayFb" },
    { "fxSlot2P4", 0.22, "fxDelayMix" },
    { "fxSlot2P5", 250, "fxDelayLowCut" },
    { "fxSlot2P6", 5000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot2P8", 0.2, "fxDelayModRate" },
    { "fxSlot2P9", 0.05, "fxDelayModDepth" },
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.8, "fxReverbSize" },
    { "fxSlot3P3", 0.32, "fxReverbMix" },
    { "fxSlot3P4", 0.4, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot3P7", 30, "fxReverbPreDelay" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 90, "fxPeq1Freq" },
    { "fxSlot4P4", 12000, "fxPeq4Freq" },
    { "outputGain", -12.3 },
};

// Array position carries the bank order: index 0 is sound 17 and index 7 is sound 24, so House
// Piano Stab at index 2 is 17 + 2 = 19. Inserting or moving an entry shifts those after it, and
// the numbers above the tables must follow. Names and tables are paired by hand; the tables share
// one row type, so a swapped table still has the right type but gives a sound the wrong name. Each
// tag list is four tags closed by nullptr, with "keys" first. Being constexpr, the array is built
// at compile time, so every argument must be a constant expression.
constexpr SoundSheet kKeysSheets[] = {
    makeSheet ("Warm Tine EP", "warm tine electric piano, soulful and mellow",
               { "keys", "tine", "warm", "soulful", nullptr }, kWarmTineEP),
    makeSheet ("Reed Bark", "gritty reed electric piano, barking and vintage",
               { "keys", "reed", "vintage", "gritty", nullptr }, kReedBark),
    makeSheet ("House Piano Stab", "bright house piano stab, punchy and classic",
               { "keys", "house", "stab", "piano", nullptr }, kHousePianoStab),
    makeSheet ("Lo-Fi Keys", "dusty lo-fi keys, warm and slightly out of tune",
               { "keys", "lofi", "dusty", "warm", nullptr }, kLoFiKeys),
    makeSheet ("Plucked Funk", "funky plucked keys, tight and percussive",
               { "keys", "plucked", "funk", "percussive", nullptr }, kPluckedFunk),
    makeSheet ("Drawbar Organ", "classic drawbar organ with rotary, full and churchy",
               { "keys", "organ", "drawbar", "rotary", nullptr }, kDrawbarOrgan),
    makeSheet ("DX Bell Keys", "glassy DX-style bell keys, bright and 80s",
               { "keys", "dx", "bell", "80s", nullptr }, kDXBellKeys),
    makeSheet ("Ambient Keys", "soft ambient keys with long tails, dreamy and spacious",
               { "keys", "ambient", "dreamy", "spacious", nullptr }, kAmbientKeys),
};
} // namespace

// The one way to reach these sounds from other source files, since the tables and the sheet array
// have internal linkage inside the unnamed namespace. It takes no arguments, reads only constant
// data and returns the group by value, so a call depends on no earlier setup in this code and
// changes nothing here. A new sound needs its own table and an entry in kKeysSheets; the signature
// stays as it is.
SheetGroup keysSheets()
{
    // The array is passed whole with no count written beside it, so there is no separate number to
    // keep in step when entries are added or removed. kKeysSheets and the row tables have static
    // storage duration, so they outlive this call and anything that refers to them stays valid
    // after the return; moving them into the function as ordinary locals would lose that.
    return makeGroup (kKeysSheets);
}
