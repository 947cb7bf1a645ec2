/*
 * Describes eight drone sounds as constant data and hands them out as one group. Each sound is a
 * table of parameter rows; a second array joins each table to its name, description and tags, and
 * the single function with external linkage wraps that array. The slot rows at the top of a table
 * decide what its later effect rows mean: with fxSlot2 at 2 (Delay), fxSlot2P1 is fxDelayTime, but
 * in Sub Foundation fxSlot2 is 3 (Reverb), so the same row is fxReverbMode. Moving an effect to
 * another slot therefore means renaming its parameter rows too, as Machine Hum shows with its EQ
 * in slot 5.
 */
#include "bank/SoundSheet.h"

// The drones, in bank order.
// One table per sound: each row is a parameter and its value in the parameter's own units; an
// effect-slot row also names the effect parameter its value belongs to, in that effect
// parameter's units. Choice values are indices; the comment gives the choice.

namespace
{
// 97. Deep Space: deep space drone, vast and endless (Granular)
constexpr SheetRow kDeepSpace[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 3 }, // Granular
    { "grSource", 7 }, // Drone
    { "grDensity", 40 },
    { "grSize", 350 },
    { "grPositionJitter", 0.5 },
    { "grPitchSpread", 15 },
    { "grPosition", 0.5 },
    { "grTexture", 0.3 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 1200 },
    { "filterReso", 0.2 },
    { "aEnvA", 3 },
    { "aEnvD", 2 },
    { "aEnvS", 1 },
    { "aEnvR", 2.5 },
    { "velCurve", 0.5 },
    { "polyVoices", 2 }, // 8
    { "subLevel", 0.2 },
    { "subOctave", 0 }, // -1 oct
    { "lfo2Rate", 0.03 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "lfoRate", 0.3 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.08 },
    { "filterEnvAmt", 0 },
    { "filterKeyTrk", 0.35 },
    { "env3A", 0.001 },
    { "env3D", 0.5 },
    { "env3S", 0 },
    { "env3R", 0.3 },
    { "pitchEnvAmt", 0 },
    { "pitchEnvDecay", 50 },
    { "voiceMode", 0 }, // Mono
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.1 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 9 }, // LFO2
    { "mod3Dst", 2 }, // Cutoff
    { "mod3Amt", 0.2 },
    { "fxSlot2P1", 5, "fxDelayTime" }, // 1/2
    { "fxSlot2P2", 1, "fxDelayWidth" },
    { "fxSlot2P3", 0.55, "fxDelayFb" },
    { "fxSlot2P4", 0.18, "fxDelayMix" },
    { "fxSlot2P5", 200, "fxDelayLowCut" },
    { "fxSlot2P6", 4000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 3, "fxReverbMode" }, // Shimmer
    { "fxSlot3P2", 0.95, "fxReverbSize" },
    { "fxSlot3P3", 0.4, "fxReverbMix" },
    { "fxSlot3P4", 0.5, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot3P6", 0.25, "fxReverbShimmer" },
    { "fxSlot3P7", 50, "fxReverbPreDelay" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 40, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 10000, "fxPeq4Freq" },
    { "outputGain", -3.6 },
};

// 98. Singing Bowl: tibetan singing bowl drone, meditative and beating (KarplusStrong)
constexpr SheetRow kSingingBowl[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 2 }, // KarplusStrong
    { "ksExcite", 2 }, // Bow
    { "ksDamping", 0.15 },
    { "ksBrightness", 0.5 },
    { "ksDecay", 0.95 },
    { "ksTension", 1 },
    { "ksBodyMix", 0.6 },
    { "ksHarmonics", 0.6 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 5000 },
    { "filterReso", 0.2 },
    { "filterEnvAmt", 0.1 },
    { "filterKeyTrk", 0.2 },
    { "fEnvA", 1 },
    { "fEnvD", 2 },
    { "fEnvS", 0.6 },
    { "fEnvR", 2 },
    { "aEnvA", 1.5 },
    { "aEnvD", 2 },
    { "aEnvS", 0.9 },
    { "aEnvR", 2.5 },
    { "velCurve", 0.5 },
    { "polyVoices", 2 }, // 8
    { "lfoRate", 13 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 1 }, // Pitch
    { "lfoAmount", 0.08 },
    { "lfo2Rate", 0.9 },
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
    { "glideTime", 0 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.15 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.2 },
    { "mod3Src", 9 }, // LFO2
    { "mod3Dst", 15 }, // Vol
    { "mod3Amt", 0.45 },
    { "fxSlot2P1", 5, "fxDelayTime" }, // 1/2
    { "fxSlot2P2", 1, "fxDelayWidth" },
    { "fxSlot2P3", 0.4, "fxDelayFb" },
    { "fxSlot2P4", 0.12, "fxDelayMix" },
    { "fxSlot2P5", 250, "fxDelayLowCut" },
    { "fxSlot2P6", 6000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.85, "fxReverbSize" },
    { "fxSlot3P3", 0.34, "fxReverbMix" },
    { "fxSlot3P4", 0.45, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot3P7", 30, "fxReverbPreDelay" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 60, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 12000, "fxPeq4Freq" },
    { "outputGain", -16.6 },
};

// 99. Organ Drone: sustained organ drone, thick and unmoving (Additive)
constexpr SheetRow kOrganDrone[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 4 }, // Additive
    { "addPreset", 11 }, // Detuned Organ
    { "addBrightness", 0.6 },
    { "addEvenOddMix", 0.1 },
    { "addDriftAmount", 0.25 },
    { "addLowCut", 0 },
    { "addShimmer", 0.1 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 5000 },
    { "filterReso", 0.15 },
    { "aEnvA", 1.5 },
    { "aEnvD", 1 },
    { "aEnvS", 1 },
    { "aEnvR", 1.389 },
    { "velCurve", 0.5 },
    { "polyVoices", 2 }, // 8
    { "subLevel", 0.15 },
    { "subOctave", 0 }, // -1 oct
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
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 12 }, // Sub Lvl
    { "mod3Amt", 0.2 },
    { "fxSlot2P1", 5, "fxDelayTime" }, // 1/2
    { "fxSlot2P2", 1, "fxDelayWidth" },
    { "fxSlot2P3", 0.4, "fxDelayFb" },
    { "fxSlot2P4", 0.1, "fxDelayMix" },
    { "fxSlot2P5", 200, "fxDelayLowCut" },
    { "fxSlot2P6", 5000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.85, "fxReverbSize" },
    { "fxSlot3P3", 0.32, "fxReverbMix" },
    { "fxSlot3P4", 0.55, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 35, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 10000, "fxPeq4Freq" },
    { "outputGain", -5.2 },
};

// 100. Bowed Low Drone: dark bowed drone in the low register, tense and sustained (Subtractive)
constexpr SheetRow kBowedLowDrone[] = {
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
    { "osc1Unison", 1 }, // 3
    { "osc1Spread", 8 },
    { "osc2Wave", 0 }, // Saw
    { "osc2Tune", -12 },
    { "osc2Detune", 6 },
    { "subLevel", 0.3 },
    { "mixOsc1", 0.8 },
    { "mixOsc2", 0.6 },
    { "noiseColor", 2 }, // Breath
    { "noiseLevel", 0.05 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 700 },
    { "filterReso", 0.3 },
    { "filterEnvAmt", 0.15 },
    { "filterKeyTrk", 0.2 },
    { "fEnvA", 1.5 },
    { "fEnvD", 2 },
    { "fEnvS", 0.8 },
    { "fEnvR", 2 },
    { "aEnvA", 1.5 },
    { "aEnvD", 2 },
    { "aEnvS", 1 },
    { "aEnvR", 1.45 },
    { "velCurve", 0.5 },
    { "polyVoices", 2 }, // 8
    { "lfoRate", 4.5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 1 }, // Pitch
    { "lfoAmount", 0.01 },
    { "env3A", 3 },
    { "env3D", 3 },
    { "env3S", 0.6 },
    { "env3R", 2 },
    { "lfo2Rate", 0.2 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "subOctave", 0 }, // -1 oct
    { "pitchEnvAmt", 0 },
    { "pitchEnvDecay", 50 },
    { "driveType", 1 }, // Tube
    { "driveAmount", 0.04 },
    { "driveTone", 0.5 },
    { "oscDrift", 0.1 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.15 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 10 }, // Env 3
    { "mod3Dst", 2 }, // Cutoff
    { "mod3Amt", 0.2 },
    { "mod4Src", 5 }, // Aftertouch
    { "mod4Dst", 11 }, // LFO Amt
    { "mod4Amt", 0.2 },
    { "fxSlot2P1", 5, "fxDelayTime" }, // 1/2
    { "fxSlot2P2", 1, "fxDelayWidth" },
    { "fxSlot2P3", 0.4, "fxDelayFb" },
    { "fxSlot2P4", 0.1, "fxDelayMix" },
    { "fxSlot2P5", 150, "fxDelayLowCut" },
    { "fxSlot2P6", 3500, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.85, "fxReverbSize" },
    { "fxSlot3P3", 0.3, "fxReverbMix" },
    { "fxSlot3P4", 0.6, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 30, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 8000, "fxPeq4Freq" },
    { "outputGain", -5.2 },
};

// 101. Shimmer Cloud: shimmering cloud drone, bright and weightless (Granular)
constexpr SheetRow kShimmerCloud[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 3 }, // Granular
    { "grSource", 9 }, // Glass Resonator
    { "grDensity", 50 },
    { "grSize", 280 },
    { "grPositionJitter", 0.5 },
    { "grPitchSpread", 12 },
    { "grPosition", 0.6 },
    { "grTexture", 0.35 },
    { "grEnvShape", 0 }, // Hann
    { "filterType", 0 }, // LP12
    { "filterCutoff", 9000 },
    { "filterReso", 0.15 },
    { "aEnvA", 2 },
    { "aEnvD", 2 },
    { "aEnvS", 1 },
    { "aEnvR", 2.5 },
    { "velCurve", 0.5 },
    { "polyVoices", 2 }, // 8
    { "lfo2Rate", 0.05 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "lfoRate", 0.3 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.08 },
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
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.1 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 9 }, // LFO2
    { "mod3Dst", 14 }, // Pan
    { "mod3Amt", 0.3 },
    { "fxSlot2P1", 5, "fxDelayTime" }, // 1/2
    { "fxSlot2P2", 1, "fxDelayWidth" },
    { "fxSlot2P3", 0.5, "fxDelayFb" },
    { "fxSlot2P4", 0.18, "fxDelayMix" },
    { "fxSlot2P5", 400, "fxDelayLowCut" },
    { "fxSlot2P6", 10000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 3, "fxReverbMode" }, // Shimmer
    { "fxSlot3P2", 0.9, "fxReverbSize" },
    { "fxSlot3P3", 0.38, "fxReverbMix" },
    { "fxSlot3P4", 0.3, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot3P6", 0.5, "fxReverbShimmer" },
    { "fxSlot3P7", 40, "fxReverbPreDelay" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 150, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 17000, "fxPeq4Freq" },
    { "outputGain", 4.9 },
};

// 102. Machine Hum: industrial machine hum, mechanical and gritty (Subtractive)
constexpr SheetRow kMachineHum[] = {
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
    { "osc1Pw", 0.3 },
    { "osc2Wave", 0 }, // Saw
    { "osc2Tune", 7 },
    { "osc2Detune", 3 },
    { "subLevel", 0.3 },
    { "mixOsc1", 0.7 },
    { "mixOsc2", 0.5 },
    { "oscRingMix", 0.2 },
    { "noiseColor", 0 }, // White
    { "noiseLevel", 0.05 },
    { "driveType", 2 }, // Transistor
    { "driveAmount", 0.4 },
    { "driveTone", 0.4 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 800 },
    { "filterReso", 0.45 },
    { "filterEnvAmt", 0.1 },
    { "aEnvA", 0.5 },
    { "aEnvD", 1 },
    { "aEnvS", 1 },
    { "aEnvR", 0.45 },
    { "velCurve", 0.5 },
    { "polyVoices", 1 }, // 4
    { "lfoRate", 8 },
    { "lfoShape", 2 }, // Square
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.15 },
    { "lfoStep1", 1 },
    { "lfoStep2", -0.5 },
    { "lfoStep3", 0.3 },
    { "lfoStep4", -1 },
    { "lfoStep5", 0.8 },
    { "lfoStep6", -0.2 },
    { "lfoStep7", 0.5 },
    { "lfoStep8", -0.7 },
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
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 15 }, // Vol
    { "mod1Amt", 0.1 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 1 }, // LFO
    { "mod3Dst", 9 }, // Drive Amt
    { "mod3Amt", 0.2 },
    { "fxSlot2P1", 1, "fxDelayTime" }, // 1/8
    { "fxSlot2P3", 0.3, "fxDelayFb" },
    { "fxSlot2P4", 0.1, "fxDelayMix" },
    { "fxSlot2P5", 300, "fxDelayLowCut" },
    { "fxSlot2P6", 3000, "fxDelayHighCut" },
    { "fxSlot3P1", 0, "fxReverbMode" }, // Room
    { "fxSlot3P2", 0.45, "fxReverbSize" },
    { "fxSlot3P3", 0.15, "fxReverbMix" },
    { "fxSlot3P4", 0.6, "fxReverbDamping" },
    { "fxSlot3P5", 0.8, "fxReverbWidth" },
    { "fxSlot4P1", 0.5, "fxDistFocus" },
    { "fxSlot4P2", 2, "fxDistType" }, // Fuzz
    { "fxSlot4P3", 0.35, "fxDistDrive" },
    { "fxSlot4P4", 0.4, "fxDistTone" },
    { "fxSlot4P5", 0.4, "fxDistMix" },
    { "fxSlot4P6", 0.3, "fxDistAsymmetry" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 60, "fxPeq1Freq" },
    { "fxSlot5P3", 0.7, "fxPeq1Q" },
    { "fxSlot5P4", 7000, "fxPeq4Freq" },
    { "outputGain", -19.9 },
};

// 103. Wind Howl: howling wind drone, restless and cold (Granular)
constexpr SheetRow kWindHowl[] = {
    { "fxSlot1", 1 }, // Modulation
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 3 }, // Granular
    { "grSource", 6 }, // Wind
    { "grDensity", 60 },
    { "grSize", 120 },
    { "grPositionJitter", 0.9 },
    { "grPitchSpread", 400 },
    { "grPosition", 0.5 },
    { "grTexture", 0.6 },
    { "filterType", 2 }, // BP
    { "filterCutoff", 900 },
    { "filterReso", 0.6 },
    { "filterEnvAmt", 0.2 },
    { "aEnvA", 1.5 },
    { "aEnvD", 1 },
    { "aEnvS", 1 },
    { "aEnvR", 2.5 },
    { "velCurve", 0.5 },
    { "polyVoices", 2 }, // 8
    { "lfoRate", 0.2 },
    { "lfoShape", 3 }, // S&H
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.5 },
    { "lfo2Rate", 0.13 },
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
    { "mod1Dst", 15 }, // Vol
    { "mod1Amt", 0.1 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 9 }, // LFO2
    { "mod3Dst", 3 }, // Resonance
    { "mod3Amt", 0.2 },
    { "fxSlot1P1", 1, "fxModType" }, // Flanger
    { "fxSlot1P2", 0.1, "fxModRate" },
    { "fxSlot1P3", 0.6, "fxModDepth" },
    { "fxSlot1P4", 0.5, "fxModFb" },
    { "fxSlot1P5", 0.3, "fxModMix" },
    { "fxSlot1P6", 1, "fxModStereo" },
    { "fxSlot2P1", 4, "fxDelayTime" }, // 1/4D
    { "fxSlot2P2", 1, "fxDelayWidth" },
    { "fxSlot2P3", 0.4, "fxDelayFb" },
    { "fxSlot2P4", 0.14, "fxDelayMix" },
    { "fxSlot2P5", 300, "fxDelayLowCut" },
    { "fxSlot2P6", 6000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.8, "fxReverbSize" },
    { "fxSlot3P3", 0.3, "fxReverbMix" },
    { "fxSlot3P4", 0.5, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 150, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 10000, "fxPeq4Freq" },
    { "outputGain", -2.7 },
};

// 104. Sub Foundation: pure sub foundation drone, felt more than heard (Subtractive)
constexpr SheetRow kSubFoundation[] = {
    { "fxSlot1", 5 }, // Compressor
    { "fxSlot2", 3 }, // Reverb
    { "fxSlot3", 7 }, // EQ
    { "fxSlot4", 0 }, // None
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 2 }, // Triangle
    { "osc2Wave", 2 }, // Triangle
    { "osc2Tune", -12 },
    { "osc2Detune", 0 },
    { "subLevel", 0.7 },
    { "subOctave", 0 }, // -1 oct
    { "mixOsc1", 0.6 },
    { "mixOsc2", 0.5 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 200 },
    { "filterReso", 0.1 },
    { "filterEnvAmt", 0 },
    { "aEnvA", 1 },
    { "aEnvD", 1 },
    { "aEnvS", 1 },
    { "aEnvR", 0.18 },
    { "velCurve", 0.5 },
    { "polyVoices", 1 }, // 4
    { "lfoRate", 0.3 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 2 }, // Cutoff
    { "lfoAmount", 0.08 },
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
    { "driveType", 1 }, // Tube
    { "driveAmount", 0.04 },
    { "driveTone", 0.5 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 15 }, // Vol
    { "mod1Amt", 0.1 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.2 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 12 }, // Sub Lvl
    { "mod3Amt", 0.1 },
    { "fxSlot1P1", -20, "fxCompThreshold" },
    { "fxSlot1P3", 3, "fxCompRatio" },
    { "fxSlot1P4", 30, "fxCompAttack" },
    { "fxSlot1P5", 300, "fxCompRelease" },
    { "fxSlot1P6", 5, "fxCompMakeup" },
    { "fxSlot2P1", 0, "fxReverbMode" }, // Room
    { "fxSlot2P2", 0.25, "fxReverbSize" },
    { "fxSlot2P3", 0.03, "fxReverbMix" },
    { "fxSlot2P4", 0.8, "fxReverbDamping" },
    { "fxSlot3P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot3P2", 25, "fxPeq1Freq" },
    { "fxSlot3P3", 0.7, "fxPeq1Q" },
    { "fxSlot3P4", 4000, "fxPeq4Freq" },
    { "outputGain", -13.4 },
};

// Position carries the order here, since the bank numbers stand only in the comments above the
// tables: Deep Space is 97, and Sub Foundation, seven places later, is 104. The table is a
// separate argument of the same row type in each call, so pairing a name with the wrong table
// still compiles. Name and description repeat the table's comment by hand; change both together.
// Each tag list holds four words and closes with nullptr, which must stay last. Because the array
// is constexpr, makeSheet has to be evaluated at compile time, so its arguments must be constants.
constexpr SoundSheet kDroneSheets[] = {
    makeSheet ("Deep Space", "deep space drone, vast and endless",
               { "drone", "space", "deep", "vast", nullptr }, kDeepSpace),
    makeSheet ("Singing Bowl", "tibetan singing bowl drone, meditative and beating",
               { "drone", "tibetan", "bowl", "meditative", nullptr }, kSingingBowl),
    makeSheet ("Organ Drone", "sustained organ drone, thick and unmoving",
               { "drone", "organ", "thick", "sustained", nullptr }, kOrganDrone),
    makeSheet ("Bowed Low Drone", "dark bowed drone in the low register, tense and sustained",
               { "drone", "bowed", "dark", "low", nullptr }, kBowedLowDrone),
    makeSheet ("Shimmer Cloud", "shimmering cloud drone, bright and weightless",
               { "drone", "shimmer", "cloud", "bright", nullptr }, kShimmerCloud),
    makeSheet ("Machine Hum", "industrial machine hum, mechanical and gritty",
               { "drone", "industrial", "machine", "gritty", nullptr }, kMachineHum),
    makeSheet ("Wind Howl", "howling wind drone, restless and cold",
               { "drone", "wind", "howl", "cold", nullptr }, kWindHowl),
    makeSheet ("Sub Foundation", "pure sub foundation drone, felt more than heard",
               { "drone", "sub", "foundation", "low", nullptr }, kSubFoundation),
};
} // namespace

// The tables and the sheet array sit in an unnamed namespace, so other source files reach the
// drones through this function. The data is constexpr and thus in place before any dynamic
// initialization runs; a call made while another file's globals are being built finds the arrays
// already filled. Nothing here writes to them, so repeated calls start from the same rows. A
// routing can look idle in this data and still count: Deep Space has lfo2Dest at 0 (Off) and
// lfo2Amount at 0, yet its mod3 rows send LFO2 to Cutoff with 0.2, so lfo2Rate still belongs to
// the sound.
SheetGroup droneSheets()
{
    // The array goes in whole and without a count, so a sheet added to it or taken from it needs
    // no edit here. A new table that is not also listed in the array never reaches the group.
    return makeGroup (kDroneSheets);
}
