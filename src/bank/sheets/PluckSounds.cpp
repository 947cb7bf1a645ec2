/*
 * Defines eight plucked sounds as compile-time data and hands them out as one group. Each sound
 * has a parameter table, and a list of sheets then pairs that table with a display name, a
 * description and search-style tags; pluckSheets() turns the list into a SheetGroup. The engine
 * row decides which family of source rows a table carries: osc and mix rows with Subtractive, ks
 * rows with KarplusStrong, add rows with Additive. Choice rows hold an index, not the quantity
 * itself, so polyVoices 3 means 16 voices and 2 means 8. Everything but pluckSheets() is private
 * to this translation unit.
 */
#include "bank/SoundSheet.h"

// The plucked sounds, in bank order.
// One table per sound: each row is a parameter and its value in the parameter's own units; an
// effect-slot row also names the effect parameter its value belongs to, in that effect
// parameter's units. Choice values are indices; the comment gives the choice.

namespace
{
// 33. House Pluck: short filtered house pluck, bouncy and danceable (Subtractive)
constexpr SheetRow kHousePluck[] = {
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
    { "osc2Tune", 12 },
    { "osc2Detune", 8 },
    { "subLevel", 0 },
    { "mixOsc1", 0.8 },
    { "mixOsc2", 0.45 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 900 },
    { "filterReso", 0.45 },
    { "filterEnvAmt", 0.55 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.001 },
    { "fEnvD", 0.22 },
    { "fEnvS", 0 },
    { "fEnvR", 0.15 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.35 },
    { "aEnvS", 0 },
    { "aEnvR", 0.2 },
    { "velCurve", 0.5 },
    { "polyVoices", 3 }, // 16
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
    { "mod1Amt", 0.3 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 3 }, // Resonance
    { "mod3Amt", 0.1 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 1, "fxDistType" }, // Tube
    { "fxSlot1P3", 0.15, "fxDistDrive" },
    { "fxSlot1P4", 0.55, "fxDistTone" },
    { "fxSlot1P5", 0.2, "fxDistMix" },
    { "fxSlot1P6", 0, "fxDistAsymmetry" },
    { "fxSlot3P1", 2, "fxDelayTime" }, // 1/8D
    { "fxSlot3P2", 0.8, "fxDelayWidth" },
    { "fxSlot3P3", 0.3, "fxDelayFb" },
    { "fxSlot3P4", 0.16, "fxDelayMix" },
    { "fxSlot3P5", 300, "fxDelayLowCut" },
    { "fxSlot3P6", 6000, "fxDelayHighCut" },
    { "fxSlot3P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot4P1", 0, "fxReverbMode" }, // Room
    { "fxSlot4P2", 0.4, "fxReverbSize" },
    { "fxSlot4P3", 0.14, "fxReverbMix" },
    { "fxSlot4P4", 0.5, "fxReverbDamping" },
    { "fxSlot4P5", 0.9, "fxReverbWidth" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 120, "fxPeq1Freq" },
    { "fxSlot5P4", 15000, "fxPeq4Freq" },
    { "outputGain", -0.2 },
};

// 34. Trap Pluck: bright trap pluck with wide delay, sharp and modern (Subtractive)
constexpr SheetRow kTrapPluck[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 0 }, // None
    { "fxSlot3", 2 }, // Delay
    { "fxSlot4", 3 }, // Reverb
    { "fxSlot5", 7 }, // EQ
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 1 }, // Pulse
    { "osc1Pw", 0.25 },
    { "osc2Wave", 2 }, // Triangle
    { "osc2Tune", 12 },
    { "subLevel", 0 },
    { "mixOsc1", 0.8 },
    { "mixOsc2", 0.5 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 2500 },
    { "filterReso", 0.3 },
    { "filterEnvAmt", 0.45 },
    { "filterKeyTrk", 0.5 },
    { "fEnvA", 0.001 },
    { "fEnvD", 0.15 },
    { "fEnvS", 0 },
    { "fEnvR", 0.1 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.4 },
    { "aEnvS", 0 },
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
    { "mod3Src", 4 }, // Velocity
    { "mod3Dst", 15 }, // Vol
    { "mod3Amt", 0.1 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 4, "fxDistType" }, // Exciter
    { "fxSlot1P3", 0.3, "fxDistDrive" },
    { "fxSlot1P4", 0.7, "fxDistTone" },
    { "fxSlot1P5", 0.2, "fxDistMix" },
    { "fxSlot1P6", 0, "fxDistAsymmetry" },
    { "fxSlot3P1", 1, "fxDelayTime" }, // 1/8
    { "fxSlot3P2", 1, "fxDelayWidth" },
    { "fxSlot3P3", 0.35, "fxDelayFb" },
    { "fxSlot3P4", 0.22, "fxDelayMix" },
    { "fxSlot3P5", 350, "fxDelayLowCut" },
    { "fxSlot3P6", 8000, "fxDelayHighCut" },
    { "fxSlot3P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot4P1", 2, "fxReverbMode" }, // Plate
    { "fxSlot4P2", 0.35, "fxReverbSize" },
    { "fxSlot4P3", 0.14, "fxReverbMix" },
    { "fxSlot4P4", 0.4, "fxReverbDamping" },
    { "fxSlot4P5", 1, "fxReverbWidth" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 150, "fxPeq1Freq" },
    { "fxSlot5P4", 17000, "fxPeq4Freq" },
    { "outputGain", -3.9 },
};

// 35. Nylon Guitar: soft nylon string guitar, warm and fingerpicked (KarplusStrong)
constexpr SheetRow kNylonGuitar[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 3 }, // Reverb
    { "fxSlot3", 7 }, // EQ
    { "fxSlot4", 0 }, // None
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 2 }, // KarplusStrong
    { "ksExcite", 0 }, // Noise
    { "ksDamping", 0.52 },
    { "ksBrightness", 0.45 },
    { "ksDecay", 0.72 },
    { "ksTension", 0.3 },
    { "ksBodyMix", 0.45 },
    { "ksHarmonics", 0.18 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 4200 },
    { "filterReso", 0.9 },
    { "filterEnvAmt", 0.2 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.001 },
    { "fEnvD", 0.3 },
    { "fEnvS", 0.2 },
    { "fEnvR", 0.3 },
    { "aEnvA", 0.001 },
    { "aEnvD", 1.6 },
    { "aEnvS", 0.05 },
    { "aEnvR", 0.55 },
    { "velCurve", 0.5 },
    { "polyVoices", 2 }, // 8
    { "subLevel", 0 },
    { "subOctave", 0 }, // -1 oct
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 1 }, // Pitch
    { "lfoAmount", 0 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.45 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 11 }, // LFO Amt
    { "mod3Amt", 0.25 },
    { "mod4Src", 8 }, // Random
    { "mod4Dst", 1 }, // Pitch
    { "mod4Amt", 0.0015 },
    { "fxSlot2P1", 0, "fxReverbMode" }, // Room
    { "fxSlot2P2", 0.4, "fxReverbSize" },
    { "fxSlot2P3", 0.2, "fxReverbMix" },
    { "fxSlot2P4", 0.5, "fxReverbDamping" },
    { "fxSlot2P7", 6, "fxReverbPreDelay" },
    { "fxSlot3P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot3P2", 70, "fxPeq1Freq" },
    { "fxSlot3P3", 0.7, "fxPeq1Q" },
    { "fxSlot3P7", 220, "fxPeq2Freq" },
    { "fxSlot3P8", 1.5, "fxPeq2Gain" },
    { "fxSlot3P9", 1, "fxPeq2Q" },
    { "fxSlot3P10", 3200, "fxPeq3Freq" },
    { "fxSlot3P11", 1, "fxPeq3Gain" },
    { "fxSlot3P12", 1, "fxPeq3Q" },
    { "fxSlot3P6", 1, "fxParaEqEn" }, // on
    { "outputGain", -9.6 },
};

// 36. Kalimba: gentle kalimba thumb piano, round and wooden (KarplusStrong)
constexpr SheetRow kKalimba[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 2 }, // KarplusStrong
    { "ksExcite", 1 }, // Pluck
    { "ksDamping", 0.75 },
    { "ksBrightness", 0.3 },
    { "ksDecay", 0.45 },
    { "ksTension", 0.5 },
    { "ksBodyMix", 0.8 },
    { "ksHarmonics", 0 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 2500 },
    { "filterReso", 0.2 },
    { "filterEnvAmt", 0.15 },
    { "filterKeyTrk", 0.3 },
    { "fEnvA", 0.001 },
    { "fEnvD", 0.2 },
    { "fEnvS", 0.3 },
    { "fEnvR", 0.2 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.9 },
    { "aEnvS", 0 },
    { "aEnvR", 0.5 },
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
    { "subLevel", 0 },
    { "subOctave", 0 }, // -1 oct
    { "env3A", 0.001 },
    { "env3D", 0.5 },
    { "env3S", 0 },
    { "env3R", 0.3 },
    { "pitchEnvAmt", 0.3 },
    { "pitchEnvDecay", 15 },
    { "voiceMode", 0 }, // Mono
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.35 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.2 },
    { "mod3Src", 8 }, // Random
    { "mod3Dst", 1 }, // Pitch
    { "mod3Amt", 0.001 },
    { "fxSlot2P1", 2, "fxDelayTime" }, // 1/8D
    { "fxSlot2P2", 0.7, "fxDelayWidth" },
    { "fxSlot2P3", 0.25, "fxDelayFb" },
    { "fxSlot2P4", 0.1, "fxDelayMix" },
    { "fxSlot2P5", 300, "fxDelayLowCut" },
    { "fxSlot2P6", 5000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 0, "fxReverbMode" }, // Room
    { "fxSlot3P2", 0.4, "fxReverbSize" },
    { "fxSlot3P3", 0.15, "fxReverbMix" },
    { "fxSlot3P4", 0.5, "fxReverbDamping" },
    { "fxSlot3P5", 0.8, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 80, "fxPeq1Freq" },
    { "fxSlot4P4", 13000, "fxPeq4Freq" },
    { "outputGain", -8.7 },
};

// 37. Koto: japanese koto, delicate and traditional (KarplusStrong)
constexpr SheetRow kKoto[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 3 }, // Reverb
    { "fxSlot3", 2 }, // Delay
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 2 }, // KarplusStrong
    { "ksExcite", 1 }, // Pluck
    { "ksDamping", 0.25 },
    { "ksBrightness", 0.85 },
    { "ksDecay", 0.75 },
    { "ksTension", 0.65 },
    { "ksBodyMix", 0.25 },
    { "ksHarmonics", 0.45 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 7000 },
    { "filterReso", 0.35 },
    { "filterEnvAmt", 0.2 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.001 },
    { "fEnvD", 0.15 },
    { "fEnvS", 0.3 },
    { "fEnvR", 0.2 },
    { "aEnvA", 0.001 },
    { "aEnvD", 1.4 },
    { "aEnvS", 0 },
    { "aEnvR", 0.6 },
    { "velCurve", 0.6 },
    { "polyVoices", 2 }, // 8
    { "lfoRate", 5.5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 1 }, // Pitch
    { "lfoAmount", 0.01 },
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
    { "pitchEnvAmt", -0.6 },
    { "pitchEnvDecay", 120 },
    { "voiceMode", 0 }, // Mono
    { "glideTime", 0 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.35 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 11 }, // LFO Amt
    { "mod2Amt", 0.2 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 1 }, // Pitch
    { "mod3Amt", 0.02 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 0, "fxDistType" }, // Tape
    { "fxSlot1P3", 0.1, "fxDistDrive" },
    { "fxSlot1P4", 0.6, "fxDistTone" },
    { "fxSlot1P5", 0.15, "fxDistMix" },
    { "fxSlot1P6", 0, "fxDistAsymmetry" },
    { "fxSlot2P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot2P2", 0.45, "fxReverbSize" },
    { "fxSlot2P3", 0.16, "fxReverbMix" },
    { "fxSlot2P4", 0.5, "fxReverbDamping" },
    { "fxSlot2P5", 0.8, "fxReverbWidth" },
    { "fxSlot3P1", 3, "fxDelayTime" }, // 1/4
    { "fxSlot3P3", 0.2, "fxDelayFb" },
    { "fxSlot3P4", 0.08, "fxDelayMix" },
    { "fxSlot3P5", 400, "fxDelayLowCut" },
    { "fxSlot3P6", 6000, "fxDelayHighCut" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 100, "fxPeq1Freq" },
    { "fxSlot4P4", 14000, "fxPeq4Freq" },
    { "outputGain", -8.1 },
};

// 38. Marimba: wooden marimba mallet, round and percussive (Additive)
constexpr SheetRow kMarimba[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 4 }, // Additive
    { "addPreset", 10 }, // Sine Stack
    { "addBrightness", 0.3 },
    { "addEvenOddMix", -0.3 },
    { "addInharmonicity", 0.15 },
    { "addLowCut", 0 },
    { "addShimmer", 0 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 5000 },
    { "filterReso", 0.15 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.6 },
    { "aEnvS", 0 },
    { "aEnvR", 0.3 },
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
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.2 },
    { "mod3Src", 4 }, // Velocity
    { "mod3Dst", 15 }, // Vol
    { "mod3Amt", 0.15 },
    { "fxSlot2P1", 1, "fxDelayTime" }, // 1/8
    { "fxSlot2P2", 0.5, "fxDelayWidth" },
    { "fxSlot2P3", 0.15, "fxDelayFb" },
    { "fxSlot2P4", 0.06, "fxDelayMix" },
    { "fxSlot2P5", 300, "fxDelayLowCut" },
    { "fxSlot2P6", 5000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 0, "fxReverbMode" }, // Room
    { "fxSlot3P2", 0.35, "fxReverbSize" },
    { "fxSlot3P3", 0.14, "fxReverbMix" },
    { "fxSlot3P4", 0.6, "fxReverbDamping" },
    { "fxSlot3P5", 0.8, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 70, "fxPeq1Freq" },
    { "fxSlot4P4", 12000, "fxPeq4Freq" },
    { "outputGain", -1.4 },
};

// 39. Glass Drop: tiny glass drop pluck, icy and short (Additive)
constexpr SheetRow kGlassDrop[] = {
    { "fxSlot1", 2 }, // Delay
    { "fxSlot2", 3 }, // Reverb
    { "fxSlot3", 0 }, // None
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 4 }, // Additive
    { "addPreset", 7 }, // Glass
    { "addBrightness", 0.9 },
    { "addEvenOddMix", 0.3 },
    { "addInharmonicity", 0.3 },
    { "addLowCut", 0.4 },
    { "addShimmer", 0.2 },
    { "filterType", 3 }, // HP
    { "filterCutoff", 300 },
    { "filterReso", 0.1 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.25 },
    { "aEnvS", 0 },
    { "aEnvR", 0.15 },
    { "velCurve", 0.55 },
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
    { "mod2Dst", 7 }, // WT1 Pos
    { "mod2Amt", 0.3 },
    { "mod3Src", 7 }, // KeyTrack
    { "mod3Dst", 2 }, // Cutoff
    { "mod3Amt", 0.2 },
    { "fxSlot1P1", 0, "fxDelayTime" }, // 1/16
    { "fxSlot1P2", 1, "fxDelayWidth" },
    { "fxSlot1P3", 0.3, "fxDelayFb" },
    { "fxSlot1P4", 0.16, "fxDelayMix" },
    { "fxSlot1P5", 500, "fxDelayLowCut" },
    { "fxSlot1P6", 10000, "fxDelayHighCut" },
    { "fxSlot1P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot2P1", 2, "fxReverbMode" }, // Plate
    { "fxSlot2P2", 0.45, "fxReverbSize" },
    { "fxSlot2P3", 0.18, "fxReverbMix" },
    { "fxSlot2P4", 0.35, "fxReverbDamping" },
    { "fxSlot2P5", 1, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 200, "fxPeq1Freq" },
    { "fxSlot4P4", 17000, "fxPeq4Freq" },
    { "outputGain", -3.4 },
};

// 40. Synth Pluck: tight synthetic pluck, modern and punchy (Subtractive)
constexpr SheetRow kSynthPluck[] = {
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
    { "osc2Wave", 1 }, // Pulse
    { "osc2Pw", 0.3 },
    { "osc2Tune", 0 },
    { "osc2Detune", 10 },
    { "subLevel", 0.1 },
    { "mixOsc1", 0.8 },
    { "mixOsc2", 0.5 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 700 },
    { "filterReso", 0.4 },
    { "filterEnvAmt", 0.6 },
    { "filterKeyTrk", 0.45 },
    { "fEnvA", 0.001 },
    { "fEnvD", 0.14 },
    { "fEnvS", 0 },
    { "fEnvR", 0.1 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.25 },
    { "aEnvS", 0 },
    { "aEnvR", 0.12 },
    { "velCurve", 0.45 },
    { "polyVoices", 3 }, // 16
    { "pitchEnvAmt", 3 },
    { "pitchEnvDecay", 8 },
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
    { "mod1Amt", 0.3 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 4 }, // Velocity
    { "mod3Dst", 15 }, // Vol
    { "mod3Amt", 0.1 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 1, "fxDistType" }, // Tube
    { "fxSlot1P3", 0.25, "fxDistDrive" },
    { "fxSlot1P4", 0.55, "fxDistTone" },
    { "fxSlot1P5", 0.3, "fxDistMix" },
    { "fxSlot1P6", 0, "fxDistAsymmetry" },
    { "fxSlot3P1", 0, "fxDelayTime" }, // 1/16
    { "fxSlot3P2", 0.8, "fxDelayWidth" },
    { "fxSlot3P3", 0.25, "fxDelayFb" },
    { "fxSlot3P4", 0.12, "fxDelayMix" },
    { "fxSlot3P5", 300, "fxDelayLowCut" },
    { "fxSlot3P6", 7000, "fxDelayHighCut" },
    { "fxSlot3P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot4P1", 0, "fxReverbMode" }, // Room
    { "fxSlot4P2", 0.3, "fxReverbSize" },
    { "fxSlot4P3", 0.1, "fxReverbMix" },
    { "fxSlot4P4", 0.5, "fxReverbDamping" },
    { "fxSlot4P5", 0.8, "fxReverbWidth" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 100, "fxPeq1Freq" },
    { "fxSlot5P4", 16000, "fxPeq4Freq" },
    { "outputGain", -0.4 },
};

// The entries stand in the same order as the tables above, 33 House Pluck to 40 Synth Pluck, so
// reordering them changes the bank order. Each tag list ends in nullptr after its four tags; keep
// that terminator last when editing tags. Effect rows are tied to their slot number: House Pluck
// has its delay in fxSlot3, so its mix is fxSlot3P4, while Kalimba has it in fxSlot2 and uses
// fxSlot2P4. Moving an effect therefore means renumbering its rows too. Because the array is
// constexpr, each makeSheet call must be a constant expression, and a table must be declared
// before the entry that names it.
constexpr SoundSheet kPluckSheets[] = {
    makeSheet ("House Pluck", "short filtered house pluck, bouncy and danceable",
               { "pluck", "house", "filtered", "bouncy", nullptr }, kHousePluck),
    makeSheet ("Trap Pluck", "bright trap pluck with wide delay, sharp and modern",
               { "pluck", "trap", "bright", "modern", nullptr }, kTrapPluck),
    makeSheet ("Nylon Guitar", "soft nylon string guitar, warm and fingerpicked",
               { "pluck", "guitar", "nylon", "warm", nullptr }, kNylonGuitar),
    makeSheet ("Kalimba", "gentle kalimba thumb piano, round and wooden",
               { "pluck", "kalimba", "wooden", "gentle", nullptr }, kKalimba),
    makeSheet ("Koto", "japanese koto, delicate and traditional",
               { "pluck", "koto", "japanese", "delicate", nullptr }, kKoto),
    makeSheet ("Marimba", "wooden marimba mallet, round and percussive",
               { "pluck", "marimba", "wooden", "mallet", nullptr }, kMarimba),
    makeSheet ("Glass Drop", "tiny glass drop pluck, icy and short",
               { "pluck", "glass", "icy", "short", nullptr }, kGlassDrop),
    makeSheet ("Synth Pluck", "tight synthetic pluck, modern and punchy",
               { "pluck", "synth", "tight", "punchy", nullptr }, kSynthPluck),
};
} // namespace

// This is the one name here with external linkage, and so the way for other code to reach the
// tables in the unnamed namespace. It takes no input and changes no state here, so each call
// starts from the same constant list. A new sound needs both its own table and an entry in
// kPluckSheets; a table without an entry never becomes part of the group.
SheetGroup pluckSheets()
{
    // The array is passed whole with no count written beside it, so adding or removing an entry
    // needs no edit here. The sheets and their row tables have static storage duration, so they
    // outlive this call and stay valid for the rest of the program.
    return makeGroup (kPluckSheets);
}
