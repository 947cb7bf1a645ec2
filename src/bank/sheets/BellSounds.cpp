/*
 * Supplies eight bell and struck-metal sounds as constant data, built from row tables into sheets
 * and returned as a group by bellSheets(). The engine row decides which family of rows a table
 * carries: add rows for the five Additive sounds, fmOp rows for the two FM sounds, ks rows for the
 * KarplusStrong gong. All eight share the same effect layout, with delay in slot 2, reverb in slot
 * 3 and EQ in slot 4, so their P rows line up from table to table. Every amplitude envelope has a
 * sustain of 0, so a held note dies away by its decay, from 0.9 in kCeleste to 4.5 in kChurchBell.
 */
#include "bank/SoundSheet.h"

// The bells, in bank order.
// One table per sound: each row is a parameter and its value in the parameter's own units; an
// effect-slot row also names the effect parameter its value belongs to, in that effect
// parameter's units. Choice values are indices; the comment gives the choice.

namespace
{
// 49. Tubular Bell: deep tubular bell, resonant and ceremonial (Additive)
constexpr SheetRow kTubularBell[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 4 }, // Additive
    { "addPreset", 2 }, // Bell
    { "addBrightness", 0.45 },
    { "addEvenOddMix", 0.1 },
    { "addInharmonicity", 0.3 },
    { "addLowCut", 0 },
    { "addShimmer", 0.2 },
    { "addDriftAmount", 0.05 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 6000 },
    { "filterReso", 0.15 },
    { "aEnvA", 0.001 },
    { "aEnvD", 3.5 },
    { "aEnvS", 0 },
    { "aEnvR", 0.926 },
    { "velCurve", 0.6 },
    { "polyVoices", 2 }, // 8
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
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
    { "mod2Dst", 7 }, // WT1 Pos
    { "mod2Amt", 0.2 },
    { "mod3Src", 4 }, // Velocity
    { "mod3Dst", 15 }, // Vol
    { "mod3Amt", 0.15 },
    { "fxSlot2P1", 3, "fxDelayTime" }, // 1/4
    { "fxSlot2P2", 0.7, "fxDelayWidth" },
    { "fxSlot2P3", 0.3, "fxDelayFb" },
    { "fxSlot2P4", 0.08, "fxDelayMix" },
    { "fxSlot2P5", 300, "fxDelayLowCut" },
    { "fxSlot2P6", 5000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.7, "fxReverbSize" },
    { "fxSlot3P3", 0.26, "fxReverbMix" },
    { "fxSlot3P4", 0.45, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot3P7", 20, "fxReverbPreDelay" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 60, "fxPeq1Freq" },
    { "fxSlot4P4", 12000, "fxPeq4Freq" },
    { "outputGain", -3.7 },
};

// 50. Glass Chime: delicate glass wind chime, light and tinkling (Additive)
constexpr SheetRow kGlassChime[] = {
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
    { "addBrightness", 0.85 },
    { "addEvenOddMix", 0.2 },
    { "addInharmonicity", 0.45 },
    { "addLowCut", 0.35 },
    { "addShimmer", 0.5 },
    { "filterType", 3 }, // HP
    { "filterCutoff", 400 },
    { "filterReso", 0.1 },
    { "aEnvA", 0.001 },
    { "aEnvD", 1.5 },
    { "aEnvS", 0 },
    { "aEnvR", 0.894 },
    { "velCurve", 0.5 },
    { "polyVoices", 3 }, // 16
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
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
    { "mod1Amt", 0.2 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 8 }, // WT2 Pos
    { "mod2Amt", 0.3 },
    { "mod3Src", 8 }, // Random
    { "mod3Dst", 14 }, // Pan
    { "mod3Amt", 0.4 },
    { "fxSlot2P1", 2, "fxDelayTime" }, // 1/8D
    { "fxSlot2P2", 1, "fxDelayWidth" },
    { "fxSlot2P3", 0.35, "fxDelayFb" },
    { "fxSlot2P4", 0.14, "fxDelayMix" },
    { "fxSlot2P5", 500, "fxDelayLowCut" },
    { "fxSlot2P6", 11000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.65, "fxReverbSize" },
    { "fxSlot3P3", 0.24, "fxReverbMix" },
    { "fxSlot3P4", 0.3, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 250, "fxPeq1Freq" },
    { "fxSlot4P4", 17000, "fxPeq4Freq" },
    { "outputGain", -7 },
};

// 51. Church Bell: large church bell with a long inharmonic tail (FM)
constexpr SheetRow kChurchBell[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 1 }, // FM
    { "fmAlgo", 4 }, // 5: Y Split
    { "fmFeedback", 0.1 },
    { "fmOp1Ratio", 1 },
    { "fmOp1Level", 0.9 },
    { "fmOp1A", 0.001 },
    { "fmOp1D", 4.5 },
    { "fmOp1S", 0 },
    { "fmOp1R", 3.5 },
    { "fmOp2Ratio", 3.5 },
    { "fmOp2Level", 0.45 },
    { "fmOp2A", 0.001 },
    { "fmOp2D", 3 },
    { "fmOp2S", 0 },
    { "fmOp2R", 2.5 },
    { "fmOp3Ratio", 0.56 },
    { "fmOp3Level", 0.7 },
    { "fmOp3A", 0.001 },
    { "fmOp3D", 4 },
    { "fmOp3S", 0 },
    { "fmOp3R", 3.5 },
    { "fmOp4Ratio", 2.76 },
    { "fmOp4Level", 0.5 },
    { "fmOp4A", 0.001 },
    { "fmOp4D", 3.5 },
    { "fmOp4S", 0 },
    { "fmOp4R", 3 },
    { "fmOp5Ratio", 5.4 },
    { "fmOp5Level", 0.35 },
    { "fmOp5A", 0.001 },
    { "fmOp5D", 2 },
    { "fmOp5S", 0 },
    { "fmOp5R", 2 },
    { "fmOp6Ratio", 1.41 },
    { "fmOp6Level", 0.4 },
    { "fmOp6A", 0.001 },
    { "fmOp6D", 2.5 },
    { "fmOp6S", 0 },
    { "fmOp6R", 2 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 7000 },
    { "filterReso", 0.15 },
    { "aEnvA", 0.001 },
    { "aEnvD", 4.5 },
    { "aEnvS", 0 },
    { "aEnvR", 2.5 },
    { "velCurve", 0.6 },
    { "polyVoices", 2 }, // 8
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
    { "filterEnvAmt", 0 },
    { "filterKeyTrk", 0.35 },
    { "lfo2Rate", 0.2 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "subLevel", 0 },
    { "subOctave", 0 }, // -1 oct
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 10 }, // FM Fbk
    { "mod1Amt", 0.1 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.25 },
    { "mod3Src", 4 }, // Velocity
    { "mod3Dst", 2 }, // Cutoff
    { "mod3Amt", 0.3 },
    { "fxSlot2P1", 4, "fxDelayTime" }, // 1/4D
    { "fxSlot2P2", 0.8, "fxDelayWidth" },
    { "fxSlot2P3", 0.3, "fxDelayFb" },
    { "fxSlot2P4", 0.08, "fxDelayMix" },
    { "fxSlot2P5", 250, "fxDelayLowCut" },
    { "fxSlot2P6", 5000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.85, "fxReverbSize" },
    { "fxSlot3P3", 0.3, "fxReverbMix" },
    { "fxSlot3P4", 0.45, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot3P7", 30, "fxReverbPreDelay" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 60, "fxPeq1Freq" },
    { "fxSlot4P4", 13000, "fxPeq4Freq" },
    { "outputGain", -12.6 },
};

// 52. Celeste: sparkling celeste, sweet and childlike (Additive)
constexpr SheetRow kCeleste[] = {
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
    { "addBrightness", 0.9 },
    { "addEvenOddMix", 0.4 },
    { "addInharmonicity", 0.03 },
    { "addLowCut", 0.1 },
    { "addShimmer", 0.45 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 11000 },
    { "filterReso", 0.1 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.9 },
    { "aEnvS", 0 },
    { "aEnvR", 0.8 },
    { "velCurve", 0.5 },
    { "polyVoices", 3 }, // 16
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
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
    { "mod1Amt", 0.2 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.2 },
    { "mod3Src", 4 }, // Velocity
    { "mod3Dst", 2 }, // Cutoff
    { "mod3Amt", 0.2 },
    { "fxSlot2P1", 2, "fxDelayTime" }, // 1/8D
    { "fxSlot2P2", 1, "fxDelayWidth" },
    { "fxSlot2P3", 0.3, "fxDelayFb" },
    { "fxSlot2P4", 0.12, "fxDelayMix" },
    { "fxSlot2P5", 400, "fxDelayLowCut" },
    { "fxSlot2P6", 10000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 2, "fxReverbMode" }, // Plate
    { "fxSlot3P2", 0.55, "fxReverbSize" },
    { "fxSlot3P3", 0.22, "fxReverbMix" },
    { "fxSlot3P4", 0.35, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 150, "fxPeq1Freq" },
    { "fxSlot4P4", 17000, "fxPeq4Freq" },
    { "outputGain", -9 },
};

// 53. Vibraphone: soft vibraphone with slow tremolo, jazzy and mellow (Additive)
constexpr SheetRow kVibraphone[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 4 }, // Additive
    { "addPreset", 3 }, // Organ
    { "addBrightness", 0.25 },
    { "addEvenOddMix", 0.3 },
    { "addInharmonicity", 0 },
    { "addLowCut", 0 },
    { "addShimmer", 0 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 3500 },
    { "filterReso", 0.1 },
    { "aEnvA", 0.001 },
    { "aEnvD", 3.5 },
    { "aEnvS", 0 },
    { "aEnvR", 0.671 },
    { "velCurve", 0.55 },
    { "polyVoices", 3 }, // 16
    { "lfoRate", 4 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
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
    { "mod1Amt", 0.15 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.2 },
    { "mod3Src", 1 }, // LFO
    { "mod3Dst", 15 }, // Vol
    { "mod3Amt", 0.5 },
    { "fxSlot2P1", 3, "fxDelayTime" }, // 1/4
    { "fxSlot2P2", 0.6, "fxDelayWidth" },
    { "fxSlot2P3", 0.2, "fxDelayFb" },
    { "fxSlot2P4", 0.06, "fxDelayMix" },
    { "fxSlot2P5", 300, "fxDelayLowCut" },
    { "fxSlot2P6", 6000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 0, "fxReverbMode" }, // Room
    { "fxSlot3P2", 0.5, "fxReverbSize" },
    { "fxSlot3P3", 0.2, "fxReverbMix" },
    { "fxSlot3P4", 0.5, "fxReverbDamping" },
    { "fxSlot3P5", 0.9, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 80, "fxPeq1Freq" },
    { "fxSlot4P4", 13000, "fxPeq4Freq" },
    { "outputGain", -1.9 },
};

// 54. Steel Drum: caribbean steel drum, bright and struck (FM)
constexpr SheetRow kSteelDrum[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 1 }, // FM
    { "fmAlgo", 2 }, // 3: 3x2-op
    { "fmFeedback", 0.04 },
    { "fmOp1Ratio", 1 },
    { "fmOp1Level", 0.9 },
    { "fmOp1A", 0.001 },
    { "fmOp1D", 0.9 },
    { "fmOp1S", 0 },
    { "fmOp1R", 0.4 },
    { "fmOp2Ratio", 2.32 },
    { "fmOp2Level", 0.35 },
    { "fmOp2A", 0.001 },
    { "fmOp2D", 0.25 },
    { "fmOp2S", 0 },
    { "fmOp2R", 0.2 },
    { "fmOp3Ratio", 2 },
    { "fmOp3Level", 0.35 },
    { "fmOp3A", 0.001 },
    { "fmOp3D", 0.6 },
    { "fmOp3S", 0 },
    { "fmOp3R", 0.3 },
    { "fmOp4Ratio", 3.4 },
    { "fmOp4Level", 0.3 },
    { "fmOp4A", 0.001 },
    { "fmOp4D", 0.2 },
    { "fmOp4S", 0 },
    { "fmOp4R", 0.2 },
    { "fmOp5Ratio", 3.02 },
    { "fmOp5Level", 0.2 },
    { "fmOp5A", 0.001 },
    { "fmOp5D", 0.4 },
    { "fmOp5S", 0 },
    { "fmOp5R", 0.3 },
    { "fmOp6Ratio", 1 },
    { "fmOp6Level", 0.25 },
    { "fmOp6A", 0.001 },
    { "fmOp6D", 0.15 },
    { "fmOp6S", 0 },
    { "fmOp6R", 0.1 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 8000 },
    { "filterReso", 0.15 },
    { "aEnvA", 0.001 },
    { "aEnvD", 1 },
    { "aEnvS", 0 },
    { "aEnvR", 0.4 },
    { "velCurve", 0.55 },
    { "polyVoices", 2 }, // 8
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
    { "filterEnvAmt", 0 },
    { "filterKeyTrk", 0.35 },
    { "lfo2Rate", 0.2 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "subLevel", 0 },
    { "subOctave", 0 }, // -1 oct
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.3 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 10 }, // FM Fbk
    { "mod2Amt", 0.15 },
    { "mod3Src", 4 }, // Velocity
    { "mod3Dst", 15 }, // Vol
    { "mod3Amt", 0.15 },
    { "fxSlot2P1", 2, "fxDelayTime" }, // 1/8D
    { "fxSlot2P2", 0.8, "fxDelayWidth" },
    { "fxSlot2P3", 0.25, "fxDelayFb" },
    { "fxSlot2P4", 0.1, "fxDelayMix" },
    { "fxSlot2P5", 300, "fxDelayLowCut" },
    { "fxSlot2P6", 7000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 0, "fxReverbMode" }, // Room
    { "fxSlot3P2", 0.4, "fxReverbSize" },
    { "fxSlot3P3", 0.14, "fxReverbMix" },
    { "fxSlot3P4", 0.5, "fxReverbDamping" },
    { "fxSlot3P5", 0.9, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 90, "fxPeq1Freq" },
    { "fxSlot4P4", 14000, "fxPeq4Freq" },
    { "outputGain", -9.7 },
};

// 55. Gamelan Gong: gamelan gong, shimmering and slowly beating (KarplusStrong)
constexpr SheetRow kGamelanGong[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 2 }, // KarplusStrong
    { "ksExcite", 0 }, // Noise
    { "ksDamping", 0.2 },
    { "ksBrightness", 0.55 },
    { "ksDecay", 0.92 },
    { "ksTension", 1 },
    { "ksBodyMix", 0.8 },
    { "ksHarmonics", 0.9 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 4200 },
    { "filterReso", 0.2 },
    { "filterEnvAmt", 0.1 },
    { "filterKeyTrk", 0 },
    { "fEnvA", 0.001 },
    { "fEnvD", 1 },
    { "fEnvS", 0.5 },
    { "fEnvR", 1 },
    { "aEnvA", 0.001 },
    { "aEnvD", 3.5 },
    { "aEnvS", 0 },
    { "aEnvR", 2.5 },
    { "velCurve", 0.6 },
    { "polyVoices", 2 }, // 8
    { "lfoRate", 17 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 1 }, // Pitch
    { "lfoAmount", 0.12 },
    { "lfo2Rate", 1.3 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "subLevel", 0 },
    { "subOctave", 0 }, // -1 oct
    { "env3A", 0.001 },
    { "env3D", 0.5 },
    { "env3S", 0 },
    { "env3R", 0.3 },
    { "pitchEnvAmt", 0.4 },
    { "pitchEnvDecay", 300 },
    { "voiceMode", 0 }, // Mono
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.3 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.2 },
    { "mod3Src", 9 }, // LFO2
    { "mod3Dst", 15 }, // Vol
    { "mod3Amt", 0.3 },
    { "mod4Src", 8 }, // Random
    { "mod4Dst", 1 }, // Pitch
    { "mod4Amt", 0.002 },
    { "fxSlot2P1", 4, "fxDelayTime" }, // 1/4D
    { "fxSlot2P2", 0.8, "fxDelayWidth" },
    { "fxSlot2P3", 0.3, "fxDelayFb" },
    { "fxSlot2P4", 0.1, "fxDelayMix" },
    { "fxSlot2P5", 250, "fxDelayLowCut" },
    { "fxSlot2P6", 5000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.75, "fxReverbSize" },
    { "fxSlot3P3", 0.28, "fxReverbMix" },
    { "fxSlot3P4", 0.5, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot3P7", 25, "fxReverbPreDelay" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 60, "fxPeq1Freq" },
    { "fxSlot4P4", 12000, "fxPeq4Freq" },
    { "outputGain", -14.5 },
};

// 56. Music Box: delicate music box, tiny and nostalgic (Additive)
constexpr SheetRow kMusicBox[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 4 }, // Additive
    { "addPreset", 2 }, // Bell
    { "addBrightness", 0.75 },
    { "addEvenOddMix", 0.3 },
    { "addInharmonicity", 0.12 },
    { "addLowCut", 0.3 },
    { "addShimmer", 0.2 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 10000 },
    { "filterReso", 0.1 },
    { "aEnvA", 0.001 },
    { "aEnvD", 1.4 },
    { "aEnvS", 0 },
    { "aEnvR", 0.567 },
    { "velCurve", 0.45 },
    { "polyVoices", 3 }, // 16
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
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
    { "mod1Amt", 0.2 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.2 },
    { "mod3Src", 8 }, // Random
    { "mod3Dst", 1 }, // Pitch
    { "mod3Amt", 0.002 },
    { "fxSlot2P1", 1, "fxDelayTime" }, // 1/8
    { "fxSlot2P2", 0.9, "fxDelayWidth" },
    { "fxSlot2P3", 0.25, "fxDelayFb" },
    { "fxSlot2P4", 0.1, "fxDelayMix" },
    { "fxSlot2P5", 400, "fxDelayLowCut" },
    { "fxSlot2P6", 9000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 0, "fxReverbMode" }, // Room
    { "fxSlot3P2", 0.5, "fxReverbSize" },
    { "fxSlot3P3", 0.2, "fxReverbMix" },
    { "fxSlot3P4", 0.4, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 200, "fxPeq1Freq" },
    { "fxSlot4P4", 16000, "fxPeq4Freq" },
    { "outputGain", 0.8 },
};

// Entries follow the numbering above the tables, which starts at 49 here: index 0 is sound 49,
// index 4 is 53 (Vibraphone) and index 7 is 56 (Music Box). Inserting or swapping entries shifts
// that relation for the ones after it, so renumber the table comments as well. The nullptr after
// the fourth tag ends the list and must stay last, since a tag placed behind it would lie past the
// end mark. The table argument is what ties a name to its sound; a wrong table name still
// compiles, because the tables share one element type.
constexpr SoundSheet kBellSheets[] = {
    makeSheet ("Tubular Bell", "deep tubular bell, resonant and ceremonial",
               { "bell", "tubular", "deep", "resonant", nullptr }, kTubularBell),
    makeSheet ("Glass Chime", "delicate glass wind chime, light and tinkling",
               { "bell", "chime", "glass", "light", nullptr }, kGlassChime),
    makeSheet ("Church Bell", "large church bell with a long inharmonic tail",
               { "bell", "church", "inharmonic", "large", nullptr }, kChurchBell),
    makeSheet ("Celeste", "sparkling celeste, sweet and childlike",
               { "bell", "celeste", "sparkle", "sweet", nullptr }, kCeleste),
    makeSheet ("Vibraphone", "soft vibraphone with slow tremolo, jazzy and mellow",
               { "bell", "vibraphone", "jazz", "tremolo", nullptr }, kVibraphone),
    makeSheet ("Steel Drum", "caribbean steel drum, bright and struck",
               { "bell", "steeldrum", "caribbean", "struck", nullptr }, kSteelDrum),
    makeSheet ("Gamelan Gong", "gamelan gong, shimmering and slowly beating",
               { "bell", "gamelan", "gong", "shimmer", nullptr }, kGamelanGong),
    makeSheet ("Music Box", "delicate music box, tiny and nostalgic",
               { "bell", "musicbox", "delicate", "nostalgic", nullptr }, kMusicBox),
};
} // namespace

// Gives other source files their access to the bell tables, which have internal linkage and can't
// be named elsewhere. Some traits of these sounds come from the mod rows, not from the plain LFO
// rows. In kVibraphone, lfoDest is 0 (Off), and the tremolo is the mod3 route from LFO to Vol with
// amount 0.5 at lfoRate 4. kGamelanGong uses both ways: its first LFO goes to Pitch through
// lfoDest, while LFO2 has lfo2Dest Off and reaches Vol through mod3. Before dropping an LFO row as
// idle, look for a mod row that names that LFO as its source.
SheetGroup bellSheets()
{
    // The whole array goes in, so the group takes its sounds and their order from kBellSheets
    // alone. Choice values in the tables count from 0 even where the choice's own label counts
    // from 1: fmAlgo 4 in kChurchBell is the algorithm labelled 5, and fmAlgo 2 in kSteelDrum is
    // the one labelled 3. Copying the label number into a row would select the next algorithm.
    // outputGain is set separately for each sound, from -14.5 in kGamelanGong to 0.8 in kMusicBox,
    // so a table copied as the start of a new sound brings along a level chosen for the old one.
    return makeGroup (kBellSheets);
}
