#include "bank/SoundSheet.h"

// The struck, bowed and blown bodies of the modal engine, in bank order.
// One table per sound: each row is a parameter and its value in the parameter's own units; an
// effect-slot row also names the effect parameter its value belongs to, in that effect
// parameter's units. Choice values are indices; the comment gives the choice.

namespace
{
// 57. Marimba Bar: struck wooden bar, warm and woody like a marimba (Modal)
constexpr SheetRow kMarimbaBar[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 5 }, // Modal
    { "modalStructure", 0 }, // Bar
    { "modalMaterial", 0 }, // Wood
    { "modalExciter", 0 }, // Strike
    { "modalModes", 10 },
    { "modalDecay", 0.3 },
    { "modalDamping", 0.55 },
    { "modalInharmonic", 0.55 },
    { "modalBrightness", 0.42 },
    { "modalExcitePos", 0.22 },
    { "modalSpread", 0.05 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 6500 },
    { "filterReso", 0.93 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.7 },
    { "aEnvS", 0 },
    { "aEnvR", 0.4 },
    { "velCurve", 0.6 },
    { "polyVoices", 2 }, // 8
    { "subOctave", 0 }, // -1 oct
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.28 },
    { "mod2Src", 4 }, // Velocity
    { "mod2Dst", 9 }, // Drive Amt
    { "mod2Amt", 0.1 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 9 }, // Drive Amt
    { "mod3Amt", 0.08 },
    { "mod4Src", 6 }, // ModWheel
    { "mod4Dst", 12 }, // Sub Lvl
    { "mod4Amt", 0.16 },
    { "mod5Src", 8 }, // Random
    { "mod5Dst", 1 }, // Pitch
    { "mod5Amt", 0.001 },
    { "fxSlot2P1", 1, "fxDelayTime" }, // 1/8
    { "fxSlot2P3", 0.15, "fxDelayFb" },
    { "fxSlot2P4", 0.06, "fxDelayMix" },
    { "fxSlot2P5", 250, "fxDelayLowCut" },
    { "fxSlot2P6", 5000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot2P8", 0.4, "fxDelayModRate" },
    { "fxSlot2P9", 0.04, "fxDelayModDepth" },
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.35, "fxReverbSize" },
    { "fxSlot3P3", 0.18, "fxReverbMix" },
    { "fxSlot3P4", 0.6, "fxReverbDamping" },
    { "fxSlot3P5", 0.85, "fxReverbWidth" },
    { "fxSlot3P7", 8, "fxReverbPreDelay" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 60, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "outputGain", -5.3 },
};

// 58. Glass Bowl: struck glass bowl, clear and ringing with a long shimmer (Modal)
constexpr SheetRow kGlassBowl[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 5 }, // Modal
    { "modalStructure", 3 }, // Bowl
    { "modalMaterial", 2 }, // Glass
    { "modalExciter", 0 }, // Strike
    { "modalModes", 16 },
    { "modalDecay", 0.85 },
    { "modalDamping", 0.25 },
    { "modalInharmonic", 0.9 },
    { "modalBrightness", 0.7 },
    { "modalExcitePos", 0.3 },
    { "modalSpread", 0.03 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 12000 },
    { "filterReso", 0.1 },
    { "aEnvA", 0.001 },
    { "aEnvD", 4 },
    { "aEnvS", 0 },
    { "aEnvR", 1.406 },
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
    { "env3A", 0.001 },
    { "env3D", 0.5 },
    { "env3S", 0 },
    { "env3R", 0.3 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.25 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.2 },
    { "mod3Src", 8 }, // Random
    { "mod3Dst", 1 }, // Pitch
    { "mod3Amt", 0.001 },
    { "fxSlot2P1", 4, "fxDelayTime" }, // 1/4D
    { "fxSlot2P2", 0.7, "fxDelayWidth" },
    { "fxSlot2P3", 0.3, "fxDelayFb" },
    { "fxSlot2P4", 0.1, "fxDelayMix" },
    { "fxSlot2P5", 250, "fxDelayLowCut" },
    { "fxSlot2P6", 6000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.7, "fxReverbSize" },
    { "fxSlot3P3", 0.26, "fxReverbMix" },
    { "fxSlot3P4", 0.35, "fxReverbDamping" },
    { "fxSlot3P5", 0.9, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 120, "fxPeq1Freq" },
    { "fxSlot4P4", 17000, "fxPeq4Freq" },
    { "outputGain", -10.3 },
};

// 59. Temple Bell: deep struck temple bell, heavy metal with a very long tail (Modal)
constexpr SheetRow kTempleBell[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 5 }, // Modal
    { "modalStructure", 3 }, // Bowl
    { "modalMaterial", 1 }, // Metal
    { "modalExciter", 0 }, // Strike
    { "modalModes", 24 },
    { "modalDecay", 0.95 },
    { "modalDamping", 0.3 },
    { "modalInharmonic", 1 },
    { "modalBrightness", 0.45 },
    { "modalExcitePos", 0.2 },
    { "modalSpread", 0.04 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 8000 },
    { "filterReso", 0.15 },
    { "aEnvA", 0.001 },
    { "aEnvD", 5 },
    { "aEnvS", 0 },
    { "aEnvR", 1.543 },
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
    { "mod2Dst", 12 }, // Sub Lvl
    { "mod2Amt", 0.2 },
    { "mod3Src", 4 }, // Velocity
    { "mod3Dst", 15 }, // Vol
    { "mod3Amt", 0.1 },
    { "subLevel", 0.1 },
    { "subOctave", 0 }, // -1 oct
    { "fxSlot2P1", 5, "fxDelayTime" }, // 1/2
    { "fxSlot2P2", 0.7, "fxDelayWidth" },
    { "fxSlot2P3", 0.3, "fxDelayFb" },
    { "fxSlot2P4", 0.08, "fxDelayMix" },
    { "fxSlot2P5", 250, "fxDelayLowCut" },
    { "fxSlot2P6", 6000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.85, "fxReverbSize" },
    { "fxSlot3P3", 0.3, "fxReverbMix" },
    { "fxSlot3P4", 0.45, "fxReverbDamping" },
    { "fxSlot3P5", 0.9, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 50, "fxPeq1Freq" },
    { "fxSlot4P4", 12000, "fxPeq4Freq" },
    { "outputGain", -9.8 },
};

// 60. Steel Tongue: steel tongue drum, mellow metal with a singing sustain (Modal)
constexpr SheetRow kSteelTongue[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 5 }, // Modal
    { "modalStructure", 0 }, // Bar
    { "modalMaterial", 1 }, // Metal
    { "modalExciter", 0 }, // Strike
    { "modalModes", 12 },
    { "modalDecay", 0.75 },
    { "modalDamping", 0.5 },
    { "modalInharmonic", 0.5 },
    { "modalBrightness", 0.4 },
    { "modalExcitePos", 0.35 },
    { "modalSpread", 0.02 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 7000 },
    { "filterReso", 0.1 },
    { "aEnvA", 0.001 },
    { "aEnvD", 3 },
    { "aEnvS", 0 },
    { "aEnvR", 0.968 },
    { "velCurve", 0.55 },
    { "polyVoices", 2 }, // 8
    { "lfoRate", 4 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 1 }, // Pitch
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
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.3 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 11 }, // LFO Amt
    { "mod2Amt", 0.15 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 11 }, // LFO Amt
    { "mod3Amt", 0.1 },
    { "fxSlot2P1", 3, "fxDelayTime" }, // 1/4
    { "fxSlot2P2", 0.7, "fxDelayWidth" },
    { "fxSlot2P3", 0.25, "fxDelayFb" },
    { "fxSlot2P4", 0.08, "fxDelayMix" },
    { "fxSlot2P5", 250, "fxDelayLowCut" },
    { "fxSlot2P6", 6000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.6, "fxReverbSize" },
    { "fxSlot3P3", 0.22, "fxReverbMix" },
    { "fxSlot3P4", 0.5, "fxReverbDamping" },
    { "fxSlot3P5", 0.9, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 70, "fxPeq1Freq" },
    { "fxSlot4P4", 12000, "fxPeq4Freq" },
    { "outputGain", -19.1 },
};

// 61. Tom Skin: struck drum skin, round tom with a short pitched thud (Modal)
constexpr SheetRow kTomSkin[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 5 }, // Modal
    { "modalStructure", 1 }, // Membrane
    { "modalMaterial", 4 }, // Skin
    { "modalExciter", 0 }, // Strike
    { "modalModes", 10 },
    { "modalDecay", 0.35 },
    { "modalDamping", 0.6 },
    { "modalInharmonic", 0.8 },
    { "modalBrightness", 0.35 },
    { "modalExcitePos", 0.3 },
    { "modalSpread", 0.05 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 5000 },
    { "filterReso", 0.15 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.6 },
    { "aEnvS", 0 },
    { "aEnvR", 0.3 },
    { "velCurve", 0.65 },
    { "polyVoices", 2 }, // 8
    { "pitchEnvAmt", -4 },
    { "pitchEnvDecay", 40 },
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
    { "mod2Src", 4 }, // Velocity
    { "mod2Dst", 15 }, // Vol
    { "mod2Amt", 0.2 },
    { "mod3Src", 6 }, // ModWheel
    { "mod3Dst", 1 }, // Pitch
    { "mod3Amt", 0.05 },
    { "fxSlot2P1", 1, "fxDelayTime" }, // 1/8
    { "fxSlot2P2", 0.7, "fxDelayWidth" },
    { "fxSlot2P3", 0.15, "fxDelayFb" },
    { "fxSlot2P4", 0.05, "fxDelayMix" },
    { "fxSlot2P5", 250, "fxDelayLowCut" },
    { "fxSlot2P6", 6000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 0, "fxReverbMode" }, // Room
    { "fxSlot3P2", 0.35, "fxReverbSize" },
    { "fxSlot3P3", 0.12, "fxReverbMix" },
    { "fxSlot3P4", 0.6, "fxReverbDamping" },
    { "fxSlot3P5", 0.9, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 50, "fxPeq1Freq" },
    { "fxSlot4P4", 10000, "fxPeq4Freq" },
    { "outputGain", -10.2 },
};

// 62. Bowed Metal: bowed metal bar, singing and sustained with a slow swell (Modal)
constexpr SheetRow kBowedMetal[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 5 }, // Modal
    { "modalStructure", 0 }, // Bar
    { "modalMaterial", 1 }, // Metal
    { "modalExciter", 2 }, // Bow
    { "modalModes", 20 },
    { "modalDecay", 0.8 },
    { "modalDamping", 0.4 },
    { "modalInharmonic", 1 },
    { "modalBrightness", 0.55 },
    { "modalExcitePos", 0.15 },
    { "modalSpread", 0.04 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 6000 },
    { "filterReso", 0.2 },
    { "aEnvA", 0.8 },
    { "aEnvD", 1.5 },
    { "aEnvS", 0.9 },
    { "aEnvR", 1.748 },
    { "velCurve", 0.5 },
    { "polyVoices", 2 }, // 8
    { "env3A", 2 },
    { "env3D", 3 },
    { "env3S", 0.6 },
    { "env3R", 2 },
    { "lfoRate", 0.2 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.1 },
    { "filterEnvAmt", 0 },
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
    { "mod1Amt", 0.2 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 10 }, // Env 3
    { "mod3Dst", 2 }, // Cutoff
    { "mod3Amt", 0.2 },
    { "mod4Src", 5 }, // Aftertouch
    { "mod4Dst", 3 }, // Resonance
    { "mod4Amt", 0.1 },
    { "fxSlot2P1", 5, "fxDelayTime" }, // 1/2
    { "fxSlot2P2", 0.7, "fxDelayWidth" },
    { "fxSlot2P3", 0.4, "fxDelayFb" },
    { "fxSlot2P4", 0.14, "fxDelayMix" },
    { "fxSlot2P5", 250, "fxDelayLowCut" },
    { "fxSlot2P6", 6000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.8, "fxReverbSize" },
    { "fxSlot3P3", 0.3, "fxReverbMix" },
    { "fxSlot3P4", 0.4, "fxReverbDamping" },
    { "fxSlot3P5", 0.9, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 60, "fxPeq1Freq" },
    { "fxSlot4P4", 12000, "fxPeq4Freq" },
    { "outputGain", -6.6 },
};

// 63. Wood Block: dry wooden block, tight percussive click with almost no tail (Modal)
constexpr SheetRow kWoodBlock[] = {
    { "fxSlot1", 2 }, // Delay
    { "fxSlot2", 3 }, // Reverb
    { "fxSlot3", 7 }, // EQ
    { "fxSlot4", 0 }, // None
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 5 }, // Modal
    { "modalStructure", 0 }, // Bar
    { "modalMaterial", 0 }, // Wood
    { "modalExciter", 0 }, // Strike
    { "modalModes", 6 },
    { "modalDecay", 0.1 },
    { "modalDamping", 0.7 },
    { "modalInharmonic", 0.6 },
    { "modalBrightness", 0.5 },
    { "modalExcitePos", 0.4 },
    { "modalSpread", 0.02 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 9000 },
    { "filterReso", 0.1 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.15 },
    { "aEnvS", 0 },
    { "aEnvR", 0.08 },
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
    { "mod1Dst", 15 }, // Vol
    { "mod1Amt", 0.2 },
    { "mod2Src", 4 }, // Velocity
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.25 },
    { "mod3Src", 6 }, // ModWheel
    { "mod3Dst", 2 }, // Cutoff
    { "mod3Amt", 0.2 },
    { "fxSlot1P1", 0, "fxDelayTime" }, // 1/16
    { "fxSlot1P2", 0.5, "fxDelayWidth" },
    { "fxSlot1P3", 0.1, "fxDelayFb" },
    { "fxSlot1P4", 0.04, "fxDelayMix" },
    { "fxSlot1P5", 400, "fxDelayLowCut" },
    { "fxSlot1P6", 8000, "fxDelayHighCut" },
    { "fxSlot1P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot2P1", 0, "fxReverbMode" }, // Room
    { "fxSlot2P2", 0.2, "fxReverbSize" },
    { "fxSlot2P3", 0.06, "fxReverbMix" },
    { "fxSlot2P4", 0.6, "fxReverbDamping" },
    { "fxSlot3P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot3P2", 120, "fxPeq1Freq" },
    { "fxSlot3P4", 14000, "fxPeq4Freq" },
    { "outputGain", -8.4 },
};

// 64. Glass Harp: bowed glass harp, ethereal and pure like a wet finger on crystal (Modal)
constexpr SheetRow kGlassHarp[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 5 }, // Modal
    { "modalStructure", 3 }, // Bowl
    { "modalMaterial", 2 }, // Glass
    { "modalExciter", 2 }, // Bow
    { "modalModes", 14 },
    { "modalDecay", 0.85 },
    { "modalDamping", 0.3 },
    { "modalInharmonic", 0.4 },
    { "modalBrightness", 0.6 },
    { "modalExcitePos", 0.25 },
    { "modalSpread", 0.02 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 10000 },
    { "filterReso", 0.1 },
    { "aEnvA", 0.6 },
    { "aEnvD", 1.5 },
    { "aEnvS", 0.85 },
    { "aEnvR", 1.93 },
    { "velCurve", 0.5 },
    { "polyVoices", 2 }, // 8
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 1 }, // Pitch
    { "lfoAmount", 0.01 },
    { "env3A", 1.5 },
    { "env3D", 2 },
    { "env3S", 0.7 },
    { "env3R", 2 },
    { "filterEnvAmt", 0 },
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
    { "mod1Amt", 0.2 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 11 }, // LFO Amt
    { "mod2Amt", 0.2 },
    { "mod3Src", 10 }, // Env 3
    { "mod3Dst", 2 }, // Cutoff
    { "mod3Amt", 0.15 },
    { "fxSlot2P1", 5, "fxDelayTime" }, // 1/2
    { "fxSlot2P2", 0.7, "fxDelayWidth" },
    { "fxSlot2P3", 0.4, "fxDelayFb" },
    { "fxSlot2P4", 0.14, "fxDelayMix" },
    { "fxSlot2P5", 250, "fxDelayLowCut" },
    { "fxSlot2P6", 6000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.8, "fxReverbSize" },
    { "fxSlot3P3", 0.3, "fxReverbMix" },
    { "fxSlot3P4", 0.35, "fxReverbDamping" },
    { "fxSlot3P5", 0.9, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 150, "fxPeq1Freq" },
    { "fxSlot4P4", 16000, "fxPeq4Freq" },
    { "outputGain", -1.7 },
};

constexpr SoundSheet kModalSheets[] = {
    makeSheet ("Marimba Bar", "struck wooden bar, warm and woody like a marimba",
               { "perc", "modal", "marimba", "wood", "mallet" }, kMarimbaBar),
    makeSheet ("Glass Bowl", "struck glass bowl, clear and ringing with a long shimmer",
               { "bell", "modal", "glass", "bowl", "bright" }, kGlassBowl),
    makeSheet ("Temple Bell", "deep struck temple bell, heavy metal with a very long tail",
               { "bell", "modal", "bell", "metal", "temple" }, kTempleBell),
    makeSheet ("Steel Tongue", "steel tongue drum, mellow metal with a singing sustain",
               { "perc", "modal", "steel", "tongue", "mellow" }, kSteelTongue),
    makeSheet ("Tom Skin", "struck drum skin, round tom with a short pitched thud",
               { "perc", "modal", "drum", "tom", "skin" }, kTomSkin),
    makeSheet ("Bowed Metal", "bowed metal bar, singing and sustained with a slow swell",
               { "texture", "modal", "bowed", "metal", "sustain" }, kBowedMetal),
    makeSheet ("Wood Block", "dry wooden block, tight percussive click with almost no tail",
               { "perc", "modal", "wood", "block", "percussive" }, kWoodBlock),
    makeSheet ("Glass Harp", "bowed glass harp, ethereal and pure like a wet finger on crystal",
               { "texture", "modal", "glass", "bowed", "ethereal" }, kGlassHarp),
};
} // namespace

SheetGroup modalSheets()
{
    return makeGroup (kModalSheets);
}
