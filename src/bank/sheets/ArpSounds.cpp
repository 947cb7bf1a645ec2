/*
 * Holds eight arpeggiator sounds as compile-time tables and hands them to the bank builder as one
 * group. Every table opens with the effect kinds of the eight slots, goes on with the engine and
 * the sound parameters, and ends with the effect settings and the output gain. The opening rows
 * govern the later ones: House Arp puts distortion in slot 2, so its fxSlot2P<k> rows name fxDist
 * parameters, while Trance Arp has a delay there and names fxDelay ones. Moving an effect to
 * another slot therefore means changing its kind row and the slot number in all its setting rows.
 */
#include "bank/SoundSheet.h"

// The arpeggio sounds (each runs the arpeggiator), in bank order.
// One table per sound: each row is a parameter and its value in the parameter's own units; an
// effect-slot row also names the effect parameter its value belongs to, in that effect
// parameter's units. Choice values are indices; the comment gives the choice.

namespace
{
// 41. House Arp: classic house chord arpeggio, warm and danceable (Subtractive)
constexpr SheetRow kHouseArp[] = {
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
    { "osc2Tune", 7 },
    { "osc2Detune", 4 },
    { "subLevel", 0 },
    { "mixOsc1", 0.8 },
    { "mixOsc2", 0.5 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 1400 },
    { "filterReso", 0.35 },
    { "filterEnvAmt", 0.35 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.001 },
    { "fEnvD", 0.2 },
    { "fEnvS", 0.2 },
    { "fEnvR", 0.15 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.25 },
    { "aEnvS", 0.4 },
    { "aEnvR", 0.15 },
    { "velCurve", 0.5 },
    { "polyVoices", 3 }, // 16
    { "arpEnabled", 1 },
    { "arpMode", 0 }, // Up
    { "arpRate", 1 }, // 1/8
    { "arpGate", 0.5 },
    { "arpOctaves", 1 }, // 2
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
    { "mod1Amt", 0.25 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 3 }, // Resonance
    { "mod3Amt", 0.1 },
    { "fxSlot2P1", 0.5, "fxDistFocus" },
    { "fxSlot2P2", 1, "fxDistType" }, // Tube
    { "fxSlot2P3", 0.15, "fxDistDrive" },
    { "fxSlot2P4", 0.5, "fxDistTone" },
    { "fxSlot2P5", 0.25, "fxDistMix" },
    { "fxSlot2P6", 0, "fxDistAsymmetry" },
    { "fxSlot3P1", 0, "fxReverbMode" }, // Room
    { "fxSlot3P2", 0.4, "fxReverbSize" },
    { "fxSlot3P3", 0.14, "fxReverbMix" },
    { "fxSlot3P4", 0.5, "fxReverbDamping" },
    { "fxSlot3P5", 0.9, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 90, "fxPeq1Freq" },
    { "fxSlot4P4", 14000, "fxPeq4Freq" },
    { "outputGain", -3.8 },
};

// 42. Trance Arp: driving trance arpeggio, uplifting and relentless (Subtractive)
constexpr SheetRow kTranceArp[] = {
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
    { "osc1Unison", 2 }, // 5
    { "osc1Spread", 14 },
    { "osc2Wave", 0 }, // Saw
    { "osc2Tune", 12 },
    { "osc2Detune", -5 },
    { "subLevel", 0 },
    { "mixOsc1", 0.8 },
    { "mixOsc2", 0.4 },
    { "oscUnisonWidth", 0.8 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 3200 },
    { "filterReso", 0.35 },
    { "filterEnvAmt", 0.4 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.001 },
    { "fEnvD", 0.16 },
    { "fEnvS", 0.15 },
    { "fEnvR", 0.1 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.2 },
    { "aEnvS", 0.3 },
    { "aEnvR", 0.1 },
    { "velCurve", 0.5 },
    { "polyVoices", 3 }, // 16
    { "arpEnabled", 1 },
    { "arpMode", 2 }, // UpDown
    { "arpRate", 0 }, // 1/16
    { "arpGate", 0.35 },
    { "arpOctaves", 2 }, // 3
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
    { "mod1Amt", 0.25 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.35 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 3 }, // Resonance
    { "mod3Amt", 0.15 },
    { "fxSlot2P1", 2, "fxDelayTime" }, // 1/8D
    { "fxSlot2P2", 1, "fxDelayWidth" },
    { "fxSlot2P3", 0.4, "fxDelayFb" },
    { "fxSlot2P4", 0.2, "fxDelayMix" },
    { "fxSlot2P5", 300, "fxDelayLowCut" },
    { "fxSlot2P6", 7000, "fxDelayHighCut" },
    { "fxSlot2P7", 0.7, "fxDelayPingPong" },
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.55, "fxReverbSize" },
    { "fxSlot3P3", 0.18, "fxReverbMix" },
    { "fxSlot3P4", 0.45, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot4P1", 0.5, "fxDistFocus" },
    { "fxSlot4P2", 4, "fxDistType" }, // Exciter
    { "fxSlot4P3", 0.2, "fxDistDrive" },
    { "fxSlot4P4", 0.6, "fxDistTone" },
    { "fxSlot4P5", 0.15, "fxDistMix" },
    { "fxSlot4P6", 0, "fxDistAsymmetry" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 100, "fxPeq1Freq" },
    { "fxSlot5P4", 16000, "fxPeq4Freq" },
    { "outputGain", -3.2 },
};

// 43. Techno Arp: dark techno arpeggio, hypnotic and driving (Subtractive)
constexpr SheetRow kTechnoArp[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 4 }, // Distortion
    { "fxSlot5", 7 }, // EQ
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 1 }, // Pulse
    { "osc1Pw", 0.2 },
    { "osc2Wave", 0 }, // Saw
    { "osc2Tune", -12 },
    { "osc2Detune", 3 },
    { "subLevel", 0.2 },
    { "mixOsc1", 0.7 },
    { "mixOsc2", 0.6 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 650 },
    { "filterReso", 0.55 },
    { "filterEnvAmt", 0.45 },
    { "filterKeyTrk", 0.3 },
    { "fEnvA", 0.001 },
    { "fEnvD", 0.15 },
    { "fEnvS", 0.1 },
    { "fEnvR", 0.1 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.18 },
    { "aEnvS", 0.3 },
    { "aEnvR", 0.1 },
    { "velCurve", 0.5 },
    { "polyVoices", 3 }, // 16
    { "arpEnabled", 1 },
    { "arpMode", 0 }, // Up
    { "arpRate", 0 }, // 1/16
    { "arpGate", 0.4 },
    { "arpOctaves", 1 }, // 2
    { "lfoRate", 0.1 },
    { "lfoShape", 1 }, // Triangle
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.3 },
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
    { "mod2Amt", 0.35 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 3 }, // Resonance
    { "mod3Amt", 0.2 },
    { "fxSlot2P1", 2, "fxDelayTime" }, // 1/8D
    { "fxSlot2P2", 0.8, "fxDelayWidth" },
    { "fxSlot2P3", 0.4, "fxDelayFb" },
    { "fxSlot2P4", 0.16, "fxDelayMix" },
    { "fxSlot2P5", 250, "fxDelayLowCut" },
    { "fxSlot2P6", 4000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 0, "fxReverbMode" }, // Room
    { "fxSlot3P2", 0.5, "fxReverbSize" },
    { "fxSlot3P3", 0.12, "fxReverbMix" },
    { "fxSlot3P4", 0.6, "fxReverbDamping" },
    { "fxSlot3P5", 0.8, "fxReverbWidth" },
    { "fxSlot4P1", 0.5, "fxDistFocus" },
    { "fxSlot4P2", 1, "fxDistType" }, // Tube
    { "fxSlot4P3", 0.35, "fxDistDrive" },
    { "fxSlot4P4", 0.4, "fxDistTone" },
    { "fxSlot4P5", 0.35, "fxDistMix" },
    { "fxSlot4P6", 0.15, "fxDistAsymmetry" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 70, "fxPeq1Freq" },
    { "fxSlot5P4", 10000, "fxPeq4Freq" },
    { "outputGain", -7.7 },
};

// 44. Chiptune Arp: eight-bit chiptune arpeggio, bouncy and retro (Subtractive)
constexpr SheetRow kChiptuneArp[] = {
    { "fxSlot1", 2 }, // Delay
    { "fxSlot2", 4 }, // Distortion
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 1 }, // Pulse
    { "osc1Pw", 0.5 },
    { "osc2Wave", 1 }, // Pulse
    { "osc2Pw", 0.25 },
    { "osc2Tune", 12 },
    { "osc2Detune", 0 },
    { "subLevel", 0 },
    { "mixOsc1", 0.7 },
    { "mixOsc2", 0.3 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 12000 },
    { "filterReso", 0.05 },
    { "filterEnvAmt", 0 },
    { "filterKeyTrk", 0 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.1 },
    { "aEnvS", 0.7 },
    { "aEnvR", 0.05 },
    { "velCurve", 0.3 },
    { "polyVoices", 3 }, // 16
    { "arpEnabled", 1 },
    { "arpMode", 2 }, // UpDown
    { "arpRate", 0 }, // 1/16
    { "arpGate", 0.6 },
    { "arpOctaves", 2 }, // 3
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
    { "mod1Dst", 15 }, // Vol
    { "mod1Amt", 0.1 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 11 }, // LFO Amt
    { "mod2Amt", 0.3 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 1 }, // Pitch
    { "mod3Amt", 0.02 },
    { "fxSlot1P1", 2, "fxDelayTime" }, // 1/8D
    { "fxSlot1P2", 1, "fxDelayWidth" },
    { "fxSlot1P3", 0.3, "fxDelayFb" },
    { "fxSlot1P4", 0.16, "fxDelayMix" },
    { "fxSlot1P5", 300, "fxDelayLowCut" },
    { "fxSlot1P6", 8000, "fxDelayHighCut" },
    { "fxSlot1P7", 0.6, "fxDelayPingPong" },
    { "fxSlot2P1", 0.5, "fxDistFocus" },
    { "fxSlot2P2", 3, "fxDistType" }, // Bitcrusher
    { "fxSlot2P3", 0.4, "fxDistDrive" },
    { "fxSlot2P4", 0.6, "fxDistTone" },
    { "fxSlot2P5", 0.35, "fxDistMix" },
    { "fxSlot2P6", 0, "fxDistAsymmetry" },
    { "fxSlot3P1", 0, "fxReverbMode" }, // Room
    { "fxSlot3P2", 0.3, "fxReverbSize" },
    { "fxSlot3P3", 0.1, "fxReverbMix" },
    { "fxSlot3P4", 0.4, "fxReverbDamping" },
    { "fxSlot3P5", 0.8, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 120, "fxPeq1Freq" },
    { "fxSlot4P4", 15000, "fxPeq4Freq" },
    { "outputGain", -7 },
};

// 45. Bell Arp: sparkling bell arpeggio, weightless and shimmering (Additive)
constexpr SheetRow kBellArp[] = {
    { "fxSlot1", 2 }, // Delay
    { "fxSlot2", 3 }, // Reverb
    { "fxSlot3", 0 }, // None
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 4 }, // Additive
    { "addPreset", 2 }, // Bell
    { "addBrightness", 0.7 },
    { "addEvenOddMix", 0 },
    { "addInharmonicity", 0.1 },
    { "addLowCut", 0.1 },
    { "addShimmer", 0.4 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 9000 },
    { "filterReso", 0.15 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.8 },
    { "aEnvS", 0 },
    { "aEnvR", 0.6 },
    { "velCurve", 0.5 },
    { "polyVoices", 3 }, // 16
    { "arpEnabled", 1 },
    { "arpMode", 1 }, // Down
    { "arpRate", 1 }, // 1/8
    { "arpGate", 0.5 },
    { "arpOctaves", 2 }, // 3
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
    { "mod3Src", 4 }, // Velocity
    { "mod3Dst", 2 }, // Cutoff
    { "mod3Amt", 0.2 },
    { "fxSlot1P1", 2, "fxDelayTime" }, // 1/8D
    { "fxSlot1P2", 1, "fxDelayWidth" },
    { "fxSlot1P3", 0.4, "fxDelayFb" },
    { "fxSlot1P4", 0.2, "fxDelayMix" },
    { "fxSlot1P5", 400, "fxDelayLowCut" },
    { "fxSlot1P6", 9000, "fxDelayHighCut" },
    { "fxSlot1P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot2P1", 3, "fxReverbMode" }, // Shimmer
    { "fxSlot2P2", 0.7, "fxReverbSize" },
    { "fxSlot2P3", 0.25, "fxReverbMix" },
    { "fxSlot2P4", 0.35, "fxReverbDamping" },
    { "fxSlot2P5", 1, "fxReverbWidth" },
    { "fxSlot2P6", 0.3, "fxReverbShimmer" },
    { "fxSlot2P7", 20, "fxReverbPreDelay" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 150, "fxPeq1Freq" },
    { "fxSlot4P4", 17000, "fxPeq4Freq" },
    { "outputGain", -6.5 },
};

// 46. Acid Arp: squelchy acid arpeggio, resonant and hypnotic (Subtractive)
constexpr SheetRow kAcidArp[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 0 }, // Saw
    { "subLevel", 0.1 },
    { "mixOsc1", 1 },
    { "mixOsc2", 0 },
    { "driveType", 2 }, // Transistor
    { "driveAmount", 0.3 },
    { "driveTone", 0.6 },
    { "filterType", 6 }, // Diode
    { "filterCutoff", 500 },
    { "filterReso", 0.85 },
    { "filterEnvAmt", 0.55 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.001 },
    { "fEnvD", 0.18 },
    { "fEnvS", 0.05 },
    { "fEnvR", 0.08 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.2 },
    { "aEnvS", 0.6 },
    { "aEnvR", 0.06 },
    { "velCurve", 0.35 },
    { "polyVoices", 3 }, // 16
    { "arpEnabled", 1 },
    { "arpMode", 3 }, // Random
    { "arpRate", 0 }, // 1/16
    { "arpGate", 0.55 },
    { "arpOctaves", 1 }, // 2
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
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
    { "mod1Amt", 0.3 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.4 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 3 }, // Resonance
    { "mod3Amt", 0.15 },
    { "mod4Src", 9 }, // LFO2
    { "mod4Dst", 2 }, // Cutoff
    { "mod4Amt", 0.2 },
    { "lfo2Rate", 0.15 },
    { "lfo2Shape", 1 }, // Triangle
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 1, "fxDistType" }, // Tube
    { "fxSlot1P3", 0.35, "fxDistDrive" },
    { "fxSlot1P4", 0.55, "fxDistTone" },
    { "fxSlot1P5", 0.35, "fxDistMix" },
    { "fxSlot1P6", 0.2, "fxDistAsymmetry" },
    { "fxSlot2P1", 2, "fxDelayTime" }, // 1/8D
    { "fxSlot2P2", 0.7, "fxDelayWidth" },
    { "fxSlot2P3", 0.35, "fxDelayFb" },
    { "fxSlot2P4", 0.14, "fxDelayMix" },
    { "fxSlot2P5", 300, "fxDelayLowCut" },
    { "fxSlot2P6", 4500, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 0, "fxReverbMode" }, // Room
    { "fxSlot3P2", 0.3, "fxReverbSize" },
    { "fxSlot3P3", 0.08, "fxReverbMix" },
    { "fxSlot3P4", 0.6, "fxReverbDamping" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 60, "fxPeq1Freq" },
    { "fxSlot4P4", 12000, "fxPeq4Freq" },
    { "outputGain", -3 },
};

// 47. Lo-Fi Arp: dusty lo-fi arpeggio, warm and slightly unstable (Subtractive)
constexpr SheetRow kLoFiArp[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 4 }, // Distortion
    { "fxSlot3", 2 }, // Delay
    { "fxSlot4", 3 }, // Reverb
    { "fxSlot5", 7 }, // EQ
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 2 }, // Triangle
    { "osc2Wave", 1 }, // Pulse
    { "osc2Pw", 0.45 },
    { "osc2Tune", 12 },
    { "osc2Detune", 8 },
    { "subLevel", 0.1 },
    { "mixOsc1", 0.8 },
    { "mixOsc2", 0.3 },
    { "oscDrift", 0.35 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 2200 },
    { "filterReso", 0.2 },
    { "filterEnvAmt", 0.2 },
    { "filterKeyTrk", 0.3 },
    { "fEnvA", 0.002 },
    { "fEnvD", 0.3 },
    { "fEnvS", 0.3 },
    { "fEnvR", 0.2 },
    { "aEnvA", 0.003 },
    { "aEnvD", 0.35 },
    { "aEnvS", 0.4 },
    { "aEnvR", 0.25 },
    { "velCurve", 0.5 },
    { "polyVoices", 3 }, // 16
    { "arpEnabled", 1 },
    { "arpMode", 2 }, // UpDown
    { "arpRate", 1 }, // 1/8
    { "arpGate", 0.6 },
    { "arpOctaves", 1 }, // 2
    { "lfoRate", 0.7 },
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
    { "mod2Amt", 0.3 },
    { "mod3Src", 8 }, // Random
    { "mod3Dst", 1 }, // Pitch
    { "mod3Amt", 0.003 },
    { "fxSlot2P1", 0.5, "fxDistFocus" },
    { "fxSlot2P2", 0, "fxDistType" }, // Tape
    { "fxSlot2P3", 0.35, "fxDistDrive" },
    { "fxSlot2P4", 0.35, "fxDistTone" },
    { "fxSlot2P5", 0.4, "fxDistMix" },
    { "fxSlot2P6", 0, "fxDistAsymmetry" },
    { "fxSlot3P1", 3, "fxDelayTime" }, // 1/4
    { "fxSlot3P3", 0.3, "fxDelayFb" },
    { "fxSlot3P4", 0.15, "fxDelayMix" },
    { "fxSlot3P5", 300, "fxDelayLowCut" },
    { "fxSlot3P6", 3000, "fxDelayHighCut" },
    { "fxSlot3P8", 0.9, "fxDelayModRate" },
    { "fxSlot3P9", 0.25, "fxDelayModDepth" },
    { "fxSlot4P1", 0, "fxReverbMode" }, // Room
    { "fxSlot4P2", 0.45, "fxReverbSize" },
    { "fxSlot4P3", 0.18, "fxReverbMix" },
    { "fxSlot4P4", 0.7, "fxReverbDamping" },
    { "fxSlot4P5", 0.7, "fxReverbWidth" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 100, "fxPeq1Freq" },
    { "fxSlot5P4", 7000, "fxPeq4Freq" },
    { "outputGain", -7 },
};

// 48. Motion Arp: shifting wavetable arpeggio, modern and restless (Subtractive)
constexpr SheetRow kMotionArp[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 4 }, // Distortion
    { "fxSlot5", 7 }, // EQ
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 3 }, // Wavetable
    { "osc1Table", 10 }, // Detuned Saw
    { "osc1WtPos", 0.2 },
    { "osc1Warp", 0.6 },
    { "osc2Wave", 1 }, // Pulse
    { "osc2Tune", 7 },
    { "osc2Detune", 5 },
    { "subLevel", 0 },
    { "mixOsc1", 0.85 },
    { "mixOsc2", 0.35 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 2600 },
    { "filterReso", 0.45 },
    { "filterEnvAmt", 0.35 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.001 },
    { "fEnvD", 0.2 },
    { "fEnvS", 0.3 },
    { "fEnvR", 0.15 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.25 },
    { "aEnvS", 0.4 },
    { "aEnvR", 0.15 },
    { "velCurve", 0.5 },
    { "polyVoices", 3 }, // 16
    { "arpEnabled", 1 },
    { "arpMode", 0 }, // Up
    { "arpRate", 2 }, // 1/8D
    { "arpGate", 0.7 },
    { "arpOctaves", 1 }, // 2
    { "lfo2Rate", 0.5 },
    { "lfo2Shape", 1 }, // Triangle
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "lfoRate", 0.25 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.3 },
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
    { "mod2Dst", 7 }, // WT1 Pos
    { "mod2Amt", 0.35 },
    { "mod3Src", 9 }, // LFO2
    { "mod3Dst", 7 }, // WT1 Pos
    { "mod3Amt", 0.7 },
    { "mod4Src", 5 }, // Aftertouch
    { "mod4Dst", 2 }, // Cutoff
    { "mod4Amt", 0.2 },
    { "fxSlot2P1", 2, "fxDelayTime" }, // 1/8D
    { "fxSlot2P2", 1, "fxDelayWidth" },
    { "fxSlot2P3", 0.35, "fxDelayFb" },
    { "fxSlot2P4", 0.16, "fxDelayMix" },
    { "fxSlot2P5", 300, "fxDelayLowCut" },
    { "fxSlot2P6", 7000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.5, "fxReverbSize" },
    { "fxSlot3P3", 0.16, "fxReverbMix" },
    { "fxSlot3P4", 0.5, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot4P1", 0.5, "fxDistFocus" },
    { "fxSlot4P2", 4, "fxDistType" }, // Exciter
    { "fxSlot4P3", 0.2, "fxDistDrive" },
    { "fxSlot4P4", 0.6, "fxDistTone" },
    { "fxSlot4P5", 0.15, "fxDistMix" },
    { "fxSlot4P6", 0, "fxDistAsymmetry" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 100, "fxPeq1Freq" },
    { "fxSlot5P4", 16000, "fxPeq4Freq" },
    { "outputGain", -2.7 },
};

// Entry i is the sound numbered 41 + i in the headings above, so kArpSheets[0] is House Arp and
// kArpSheets[7] is Motion Arp, 48. The order here is the one the bank takes, whatever the order of
// the tables. makeSheet deduces the row count from the array, so a table can grow or shrink with
// no count to update, but the sheet keeps only a pointer to the rows, which is why they need
// static storage. Names and descriptions are repeated by hand in the headings. "arp" stays first
// among the tags because the first one is the library category, and a sixth tag would not compile.
constexpr SoundSheet kArpSheets[] = {
    makeSheet ("House Arp", "classic house chord arpeggio, warm and danceable",
               { "arp", "house", "chord", "dance", nullptr }, kHouseArp),
    makeSheet ("Trance Arp", "driving trance arpeggio, uplifting and relentless",
               { "arp", "trance", "driving", "uplifting", nullptr }, kTranceArp),
    makeSheet ("Techno Arp", "dark techno arpeggio, hypnotic and driving",
               { "arp", "techno", "dark", "hypnotic", nullptr }, kTechnoArp),
    makeSheet ("Chiptune Arp", "eight-bit chiptune arpeggio, bouncy and retro",
               { "arp", "chiptune", "8bit", "retro", nullptr }, kChiptuneArp),
    makeSheet ("Bell Arp", "sparkling bell arpeggio, weightless and shimmering",
               { "arp", "bell", "sparkle", "shimmer", nullptr }, kBellArp),
    makeSheet ("Acid Arp", "squelchy acid arpeggio, resonant and hypnotic",
               { "arp", "acid", "squelchy", "303", nullptr }, kAcidArp),
    makeSheet ("Lo-Fi Arp", "dusty lo-fi arpeggio, warm and slightly unstable",
               { "arp", "lofi", "dusty", "warm", nullptr }, kLoFiArp),
    makeSheet ("Motion Arp", "shifting wavetable arpeggio, modern and restless",
               { "arp", "wavetable", "motion", "modern", nullptr }, kMotionArp),
};
} // namespace

// The one name here that other files can link to; the tables stay private in the unnamed
// namespace. buildFactoryPresetBank takes this group after the plucks and before the bells, so
// adding or removing a sound here shifts the bells and everything behind them. The group is a
// small value holding a pointer and a count: the caller owns nothing and frees nothing, and the
// pointer stays good after the call because the table has static storage. As the table is a
// compile-time constant, a call made while other files' globals are still being initialised also
// finds it complete.
SheetGroup arpSheets()
{
    // makeGroup takes the array by reference and deduces its length, here 8, so the bank's loop
    // runs i from 0 to 7. A new entry in kArpSheets is picked up with no other edit, whereas a
    // table that is not listed there does not reach the bank. The argument must remain the array
    // itself, since a plain pointer has no length to deduce and would not compile.
    return makeGroup (kArpSheets);
}
