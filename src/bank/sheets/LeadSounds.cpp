/*
 * Holds eight synthesizer lead sounds as compile-time tables of parameter rows and hands them out
 * as one group. Each table picks an effect per slot with an fxSlotN row, then sets that effect
 * through fxSlotNPx rows, so the two must agree: the delay sits in slot 3 for Supersaw Lead and
 * uses fxSlot3P1 for fxDelayTime, but sits in slot 2 for House Lead and uses fxSlot2P1. Moving an
 * effect to another slot therefore means renaming its parameter rows as well. makeSheet joins each
 * table to a name, a description and tags in kLeadSheets, and leadSheets passes that array to
 * makeGroup.
 */
#include "bank/SoundSheet.h"

// The lead sounds, in bank order.
// One table per sound: each row is a parameter and its value in the parameter's own units; an
// effect-slot row also names the effect parameter its value belongs to, in that effect
// parameter's units. Choice values are indices; the comment gives the choice.

namespace
{
// 9. Supersaw Lead: wide supersaw lead for trance and edm, euphoric and huge (Subtractive)
constexpr SheetRow kSupersawLead[] = {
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
    { "osc1Unison", 3 }, // 7
    { "osc1Spread", 22 },
    { "osc2Wave", 0 }, // Saw
    { "osc2Unison", 2 }, // 5
    { "osc2Spread", 18 },
    { "osc2Tune", 12 },
    { "osc2Detune", -6 },
    { "subLevel", 0.1 },
    { "mixOsc1", 0.8 },
    { "mixOsc2", 0.5 },
    { "oscUnisonWidth", 0.9 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 5200 },
    { "filterReso", 0.25 },
    { "filterEnvAmt", 0.2 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.005 },
    { "fEnvD", 0.6 },
    { "fEnvS", 0.6 },
    { "fEnvR", 0.4 },
    { "aEnvA", 0.005 },
    { "aEnvD", 0.3 },
    { "aEnvS", 0.9 },
    { "aEnvR", 0.35 },
    { "velCurve", 0.5 },
    { "polyVoices", 2 }, // 8
    { "masterWidth", 1.3 },
    { "glideTime", 0 },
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
    { "mod3Amt", 0.3 },
    { "lfoRate", 5.5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 1 }, // Pitch
    { "lfoAmount", 0.02 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 4, "fxDistType" }, // Exciter
    { "fxSlot1P3", 0.25, "fxDistDrive" },
    { "fxSlot1P4", 0.6, "fxDistTone" },
    { "fxSlot1P5", 0.2, "fxDistMix" },
    { "fxSlot1P6", 0, "fxDistAsymmetry" },
    { "fxSlot3P1", 2, "fxDelayTime" }, // 1/8D
    { "fxSlot3P2", 0.8, "fxDelayWidth" },
    { "fxSlot3P3", 0.3, "fxDelayFb" },
    { "fxSlot3P4", 0.18, "fxDelayMix" },
    { "fxSlot3P5", 200, "fxDelayLowCut" },
    { "fxSlot3P6", 7000, "fxDelayHighCut" },
    { "fxSlot3P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot4P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot4P2", 0.6, "fxReverbSize" },
    { "fxSlot4P3", 0.18, "fxReverbMix" },
    { "fxSlot4P4", 0.4, "fxReverbDamping" },
    { "fxSlot4P5", 1, "fxReverbWidth" },
    { "fxSlot4P7", 20, "fxReverbPreDelay" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 90, "fxPeq1Freq" },
    { "fxSlot5P4", 16000, "fxPeq4Freq" },
    { "fxSlot5P5", 0.7, "fxPeq4Q" },
    { "outputGain", -4.7 },
};

// 10. House Lead: bright plucky house lead, catchy and rhythmic (Subtractive)
constexpr SheetRow kHouseLead[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 1 }, // Pulse
    { "osc1Pw", 0.35 },
    { "osc2Wave", 0 }, // Saw
    { "osc2Tune", 12 },
    { "osc2Detune", 6 },
    { "subLevel", 0 },
    { "mixOsc1", 0.9 },
    { "mixOsc2", 0.4 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 2400 },
    { "filterReso", 0.45 },
    { "filterEnvAmt", 0.5 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.001 },
    { "fEnvD", 0.2 },
    { "fEnvS", 0.2 },
    { "fEnvR", 0.15 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.35 },
    { "aEnvS", 0.4 },
    { "aEnvR", 0.15 },
    { "velCurve", 0.45 },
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
    { "mod2Amt", 0.3 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 3 }, // Resonance
    { "mod3Amt", 0.15 },
    { "fxSlot2P1", 1, "fxDelayTime" }, // 1/8
    { "fxSlot2P2", 0.7, "fxDelayWidth" },
    { "fxSlot2P3", 0.3, "fxDelayFb" },
    { "fxSlot2P4", 0.18, "fxDelayMix" },
    { "fxSlot2P5", 250, "fxDelayLowCut" },
    { "fxSlot2P6", 6000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 0, "fxReverbMode" }, // Room
    { "fxSlot3P2", 0.35, "fxReverbSize" },
    { "fxSlot3P3", 0.12, "fxReverbMix" },
    { "fxSlot3P4", 0.5, "fxReverbDamping" },
    { "fxSlot3P5", 0.8, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 80, "fxPeq1Freq" },
    { "fxSlot4P4", 15000, "fxPeq4Freq" },
    { "outputGain", -4.8 },
};

// 11. Synthwave Lead: nostalgic 80s synthwave lead, warm and singing (Subtractive)
constexpr SheetRow kSynthwaveLead[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 0 }, // Saw
    { "osc2Wave", 1 }, // Pulse
    { "osc2Pw", 0.45 },
    { "osc2Tune", 0 },
    { "osc2Detune", 8 },
    { "subLevel", 0 },
    { "mixOsc1", 0.8 },
    { "mixOsc2", 0.6 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 3000 },
    { "filterReso", 0.3 },
    { "filterEnvAmt", 0.25 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.02 },
    { "fEnvD", 0.5 },
    { "fEnvS", 0.6 },
    { "fEnvR", 0.4 },
    { "aEnvA", 0.01 },
    { "aEnvD", 0.4 },
    { "aEnvS", 0.85 },
    { "aEnvR", 0.4 },
    { "velCurve", 0.5 },
    { "polyVoices", 0 }, // 1
    { "voiceMode", 1 }, // Legato
    { "glideTime", 60 },
    { "lfoRate", 5.2 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 1 }, // Pitch
    { "lfoAmount", 0 },
    { "oscDrift", 0.12 },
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
    { "mod2Amt", 0.35 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 11 }, // LFO Amt
    { "mod3Amt", 0.25 },
    { "mod4Src", 8 }, // Random
    { "mod4Dst", 1 }, // Pitch
    { "mod4Amt", 0.001 },
    { "fxSlot2P1", 3, "fxDelayTime" }, // 1/4
    { "fxSlot2P2", 0.8, "fxDelayWidth" },
    { "fxSlot2P3", 0.35, "fxDelayFb" },
    { "fxSlot2P4", 0.2, "fxDelayMix" },
    { "fxSlot2P5", 200, "fxDelayLowCut" },
    { "fxSlot2P6", 5000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot2P8", 0.3, "fxDelayModRate" },
    { "fxSlot2P9", 0.05, "fxDelayModDepth" },
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.55, "fxReverbSize" },
    { "fxSlot3P3", 0.18, "fxReverbMix" },
    { "fxSlot3P4", 0.45, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot3P7", 25, "fxReverbPreDelay" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 80, "fxPeq1Freq" },
    { "fxSlot4P4", 14000, "fxPeq4Freq" },
    { "outputGain", -7.5 },
};

// 12. Hard Lead: hard distorted lead for hardstyle and rock, screaming and forward (Subtractive)
constexpr SheetRow kHardLead[] = {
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
    { "osc1Unison", 1 }, // 3
    { "osc1Spread", 12 },
    { "osc2Wave", 0 }, // Saw
    { "osc2Tune", -12 },
    { "osc2Detune", 4 },
    { "subLevel", 0.1 },
    { "mixOsc1", 0.9 },
    { "mixOsc2", 0.6 },
    { "driveType", 3 }, // Fuzz
    { "driveAmount", 0.45 },
    { "driveTone", 0.6 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 4200 },
    { "filterReso", 0.35 },
    { "filterEnvAmt", 0.2 },
    { "filterKeyTrk", 0.4 },
    { "fEnvA", 0.002 },
    { "fEnvD", 0.3 },
    { "fEnvS", 0.7 },
    { "fEnvR", 0.2 },
    { "aEnvA", 0.002 },
    { "aEnvD", 0.2 },
    { "aEnvS", 0.95 },
    { "aEnvR", 0.2 },
    { "velCurve", 0.4 },
    { "polyVoices", 0 }, // 1
    { "voiceMode", 1 }, // Legato
    { "glideTime", 20 },
    { "pitchEnvAmt", 2 },
    { "pitchEnvDecay", 20 },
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
    { "mod1Amt", 0.2 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 9 }, // Drive Amt
    { "mod2Amt", 0.3 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 11 }, // LFO Amt
    { "mod3Amt", 0.3 },
    { "mod4Src", 2 }, // FilterEnv
    { "mod4Dst", 9 }, // Drive Amt
    { "mod4Amt", 0.1 },
    { "lfoRate", 5.5 },
    { "lfoShape", 1 }, // Triangle
    { "lfoDest", 1 }, // Pitch
    { "lfoAmount", 0 },
    { "fxSlot2P1", 1, "fxDelayTime" }, // 1/8
    { "fxSlot2P3", 0.25, "fxDelayFb" },
    { "fxSlot2P4", 0.12, "fxDelayMix" },
    { "fxSlot2P5", 300, "fxDelayLowCut" },
    { "fxSlot2P6", 6000, "fxDelayHighCut" },
    { "fxSlot3P1", 2, "fxReverbMode" }, // Plate
    { "fxSlot3P2", 0.4, "fxReverbSize" },
    { "fxSlot3P3", 0.12, "fxReverbMix" },
    { "fxSlot3P4", 0.5, "fxReverbDamping" },
    { "fxSlot3P5", 0.8, "fxReverbWidth" },
    { "fxSlot4P1", 0.5, "fxDistFocus" },
    { "fxSlot4P2", 2, "fxDistType" }, // Fuzz
    { "fxSlot4P3", 0.55, "fxDistDrive" },
    { "fxSlot4P4", 0.55, "fxDistTone" },
    { "fxSlot4P5", 0.55, "fxDistMix" },
    { "fxSlot4P6", 0.2, "fxDistAsymmetry" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 100, "fxPeq1Freq" },
    { "fxSlot5P4", 13000, "fxPeq4Freq" },
    { "outputGain", -20.9 },
};

// 13. Breath Flute: soft breathy flute lead, gentle and airy (Additive)
constexpr SheetRow kBreathFlute[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 4 }, // Additive
    { "addPreset", 0 }, // Saw
    { "addBrightness", 0.1 },
    { "addEvenOddMix", 0.15 },
    { "addDriftAmount", 0.15 },
    { "addLowCut", 0 },
    { "addShimmer", 0.1 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 2800 },
    { "filterReso", 0.2 },
    { "filterEnvAmt", 0.15 },
    { "fEnvA", 0.08 },
    { "fEnvD", 0.4 },
    { "fEnvS", 0.7 },
    { "fEnvR", 0.3 },
    { "aEnvA", 0.08 },
    { "aEnvD", 0.3 },
    { "aEnvS", 0.85 },
    { "aEnvR", 0.3 },
    { "velCurve", 0.55 },
    { "polyVoices", 0 }, // 1
    { "voiceMode", 1 }, // Legato
    { "glideTime", 45 },
    { "lfoRate", 4.8 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 1 }, // Pitch
    { "lfoAmount", 0.03 },
    { "filterKeyTrk", 0.35 },
    { "lfo2Rate", 0.2 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "noiseLevel", 0.04 },
    { "noiseColor", 2 }, // Breath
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
    { "mod2Dst", 11 }, // LFO Amt
    { "mod2Amt", 0.35 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 11 }, // LFO Amt
    { "mod3Amt", 0.3 },
    { "mod4Src", 3 }, // AmpEnv
    { "mod4Dst", 2 }, // Cutoff
    { "mod4Amt", 0.1 },
    { "mod5Src", 5 }, // Aftertouch
    { "mod5Dst", 2 }, // Cutoff
    { "mod5Amt", 0.15 },
    { "fxSlot2P1", 3, "fxDelayTime" }, // 1/4
    { "fxSlot2P2", 0.6, "fxDelayWidth" },
    { "fxSlot2P3", 0.25, "fxDelayFb" },
    { "fxSlot2P4", 0.12, "fxDelayMix" },
    { "fxSlot2P5", 250, "fxDelayLowCut" },
    { "fxSlot2P6", 6000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.5, "fxReverbSize" },
    { "fxSlot3P3", 0.2, "fxReverbMix" },
    { "fxSlot3P4", 0.5, "fxReverbDamping" },
    { "fxSlot3P5", 0.9, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 120, "fxPeq1Freq" },
    { "fxSlot4P4", 12000, "fxPeq4Freq" },
    { "outputGain", -2 },
};

// 14. Whistle Top: pure whistle top line, clean and simple (Additive)
constexpr SheetRow kWhistleTop[] = {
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
    { "addBrightness", 0.1 },
    { "addEvenOddMix", 0 },
    { "addLowCut", 0 },
    { "addShimmer", 0 },
    { "addDriftAmount", 0.05 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 6000 },
    { "filterReso", 0.1 },
    { "aEnvA", 0.03 },
    { "aEnvD", 0.2 },
    { "aEnvS", 0.9 },
    { "aEnvR", 0.25 },
    { "velCurve", 0.5 },
    { "polyVoices", 0 }, // 1
    { "voiceMode", 1 }, // Legato
    { "glideTime", 70 },
    { "lfoRate", 5.6 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 1 }, // Pitch
    { "lfoAmount", 0.025 },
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
    { "mod2Dst", 11 }, // LFO Amt
    { "mod2Amt", 0.4 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 11 }, // LFO Amt
    { "mod3Amt", 0.2 },
    { "fxSlot2P1", 2, "fxDelayTime" }, // 1/8D
    { "fxSlot2P2", 0.7, "fxDelayWidth" },
    { "fxSlot2P3", 0.3, "fxDelayFb" },
    { "fxSlot2P4", 0.15, "fxDelayMix" },
    { "fxSlot2P5", 300, "fxDelayLowCut" },
    { "fxSlot2P6", 7000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 2, "fxReverbMode" }, // Plate
    { "fxSlot3P2", 0.45, "fxReverbSize" },
    { "fxSlot3P3", 0.16, "fxReverbMix" },
    { "fxSlot3P4", 0.45, "fxReverbDamping" },
    { "fxSlot3P5", 0.9, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 150, "fxPeq1Freq" },
    { "fxSlot4P4", 14000, "fxPeq4Freq" },
    { "outputGain", 0.4 },
};

// 15. FM Bite Lead: metallic FM lead with bite, cutting and digital (FM)
constexpr SheetRow kFMBiteLead[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 0 }, // None
    { "fxSlot3", 2 }, // Delay
    { "fxSlot4", 3 }, // Reverb
    { "fxSlot5", 7 }, // EQ
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 1 }, // FM
    { "fmAlgo", 0 }, // 1: Stack
    { "fmFeedback", 0.22 },
    { "fmOp1Ratio", 1 },
    { "fmOp1Level", 0.9 },
    { "fmOp1A", 0.002 },
    { "fmOp1D", 0.4 },
    { "fmOp1S", 0.85 },
    { "fmOp1R", 0.25 },
    { "fmOp2Ratio", 2 },
    { "fmOp2Level", 0.55 },
    { "fmOp2A", 0.001 },
    { "fmOp2D", 0.3 },
    { "fmOp2S", 0.5 },
    { "fmOp2R", 0.2 },
    { "fmOp3Ratio", 3 },
    { "fmOp3Level", 0.35 },
    { "fmOp3A", 0.001 },
    { "fmOp3D", 0.2 },
    { "fmOp3S", 0.3 },
    { "fmOp3R", 0.2 },
    { "fmOp4Ratio", 7.01 },
    { "fmOp4Level", 0.2 },
    { "fmOp4A", 0.001 },
    { "fmOp4D", 0.12 },
    { "fmOp4S", 0.1 },
    { "fmOp4R", 0.1 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 7000 },
    { "filterReso", 0.2 },
    { "aEnvA", 0.002 },
    { "aEnvD", 0.3 },
    { "aEnvS", 0.9 },
    { "aEnvR", 0.2 },
    { "velCurve", 0.45 },
    { "polyVoices", 0 }, // 1
    { "voiceMode", 1 }, // Legato
    { "glideTime", 25 },
    { "lfoRate", 5.5 },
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
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 10 }, // FM Fbk
    { "mod1Amt", 0.15 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 10 }, // FM Fbk
    { "mod2Amt", 0.2 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 11 }, // LFO Amt
    { "mod3Amt", 0.3 },
    { "mod4Src", 4 }, // Velocity
    { "mod4Dst", 2 }, // Cutoff
    { "mod4Amt", 0.2 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 3, "fxDistType" }, // Bitcrusher
    { "fxSlot1P3", 0.2, "fxDistDrive" },
    { "fxSlot1P4", 0.7, "fxDistTone" },
    { "fxSlot1P5", 0.15, "fxDistMix" },
    { "fxSlot1P6", 0, "fxDistAsymmetry" },
    { "fxSlot3P1", 1, "fxDelayTime" }, // 1/8
    { "fxSlot3P2", 0.7, "fxDelayWidth" },
    { "fxSlot3P3", 0.28, "fxDelayFb" },
    { "fxSlot3P4", 0.14, "fxDelayMix" },
    { "fxSlot3P5", 300, "fxDelayLowCut" },
    { "fxSlot3P6", 7000, "fxDelayHighCut" },
    { "fxSlot3P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot4P1", 2, "fxReverbMode" }, // Plate
    { "fxSlot4P2", 0.4, "fxReverbSize" },
    { "fxSlot4P3", 0.12, "fxReverbMix" },
    { "fxSlot4P4", 0.55, "fxReverbDamping" },
    { "fxSlot4P5", 0.8, "fxReverbWidth" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 120, "fxPeq1Freq" },
    { "fxSlot5P4", 15000, "fxPeq4Freq" },
    { "outputGain", -12.8 },
};

// 16. Pop Topline: clean pop topline lead, present and radio-ready (Subtractive)
constexpr SheetRow kPopTopline[] = {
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
    { "osc2Wave", 2 }, // Triangle
    { "osc2Tune", 12 },
    { "osc2Detune", 3 },
    { "subLevel", 0 },
    { "mixOsc1", 0.7 },
    { "mixOsc2", 0.45 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 3800 },
    { "filterReso", 0.2 },
    { "filterEnvAmt", 0.2 },
    { "filterKeyTrk", 0.45 },
    { "fEnvA", 0.01 },
    { "fEnvD", 0.4 },
    { "fEnvS", 0.6 },
    { "fEnvR", 0.3 },
    { "aEnvA", 0.008 },
    { "aEnvD", 0.3 },
    { "aEnvS", 0.85 },
    { "aEnvR", 0.25 },
    { "velCurve", 0.5 },
    { "polyVoices", 0 }, // 1
    { "voiceMode", 1 }, // Legato
    { "glideTime", 35 },
    { "lfoRate", 5.4 },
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
    { "mod1Amt", 0.2 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 11 }, // LFO Amt
    { "mod2Amt", 0.3 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 11 }, // LFO Amt
    { "mod3Amt", 0.2 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 4, "fxDistType" }, // Exciter
    { "fxSlot1P3", 0.2, "fxDistDrive" },
    { "fxSlot1P4", 0.6, "fxDistTone" },
    { "fxSlot1P5", 0.15, "fxDistMix" },
    { "fxSlot1P6", 0, "fxDistAsymmetry" },
    { "fxSlot3P1", 2, "fxDelayTime" }, // 1/8D
    { "fxSlot3P2", 0.8, "fxDelayWidth" },
    { "fxSlot3P3", 0.25, "fxDelayFb" },
    { "fxSlot3P4", 0.14, "fxDelayMix" },
    { "fxSlot3P5", 250, "fxDelayLowCut" },
    { "fxSlot3P6", 7000, "fxDelayHighCut" },
    { "fxSlot3P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot4P1", 2, "fxReverbMode" }, // Plate
    { "fxSlot4P2", 0.4, "fxReverbSize" },
    { "fxSlot4P3", 0.14, "fxReverbMix" },
    { "fxSlot4P4", 0.5, "fxReverbDamping" },
    { "fxSlot4P5", 0.9, "fxReverbWidth" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 120, "fxPeq1Freq" },
    { "fxSlot5P4", 16000, "fxPeq4Freq" },
    { "fxSlot5P6", 1, "fxParaEqEn" }, // on
    { "fxSlot5P7", 300, "fxPeq2Freq" },
    { "fxSlot5P8", -1.5, "fxPeq2Gain" },
    { "fxSlot5P9", 1, "fxPeq2Q" },
    { "fxSlot5P10", 3200, "fxPeq3Freq" },
    { "fxSlot5P11", 2, "fxPeq3Gain" },
    { "fxSlot5P12", 0.8, "fxPeq3Q" },
    { "outputGain", -2 },
};

// Entries stand in bank order, so an entry's index is its sound number minus 9: Hard Lead is sound
// 12 and sits at index 3. Inserting or reordering entries shifts the position of those after it,
// and the numbers in the comments over the tables must follow. Each tag list ends in nullptr,
// which marks where the tags stop, so a new tag goes before it. The name and description are typed
// again here, apart from the comment over the table, so a change to one needs the same change in
// the other. Because the array is constexpr, each makeSheet call has to be a constant expression,
// and a table must be defined above this point to be named here.
constexpr SoundSheet kLeadSheets[] = {
    makeSheet ("Supersaw Lead", "wide supersaw lead for trance and edm, euphoric and huge",
               { "lead", "supersaw", "trance", "wide", nullptr }, kSupersawLead),
    makeSheet ("House Lead", "bright plucky house lead, catchy and rhythmic",
               { "lead", "house", "plucky", "bright", nullptr }, kHouseLead),
    makeSheet ("Synthwave Lead", "nostalgic 80s synthwave lead, warm and singing",
               { "lead", "synthwave", "80s", "warm", nullptr }, kSynthwaveLead),
    makeSheet ("Hard Lead", "hard distorted lead for hardstyle and rock, screaming and forward",
               { "lead", "hard", "distorted", "aggressive", nullptr }, kHardLead),
    makeSheet ("Breath Flute", "soft breathy flute lead, gentle and airy",
               { "lead", "flute", "soft", "airy", nullptr }, kBreathFlute),
    makeSheet ("Whistle Top", "pure whistle top line, clean and simple",
               { "lead", "whistle", "pure", "topline", nullptr }, kWhistleTop),
    makeSheet ("FM Bite Lead", "metallic FM lead with bite, cutting and digital",
               { "lead", "fm", "metallic", "cutting", nullptr }, kFMBiteLead),
    makeSheet ("Pop Topline", "clean pop topline lead, present and radio-ready",
               { "lead", "pop", "clean", "present", nullptr }, kPopTopline),
};
} // namespace

// The tables and the sheet array have internal linkage through the unnamed namespace, so this
// function is the way other source files reach the lead sounds. It takes no arguments and changes
// no state, so each call describes the same eight sheets in the same order.
SheetGroup leadSheets()
{
    // The array goes in without a count and has no end marker of its own, unlike the tag lists, so
    // adding a sound means adding its table and its makeSheet entry, with no number to update
    // here. kLeadSheets has static storage duration, so it outlives this call and a pointer into
    // it stays valid after the return; a local array in its place would not give that guarantee.
    return makeGroup (kLeadSheets);
}
