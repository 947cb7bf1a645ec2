/*
 * Holds the settings for eight effect sounds, two granular and six subtractive, and returns them
 * as one group. Constant row tables come first, and the array after them pairs each table with its
 * name, description and search words. The accessor at the end passes that array on and is the sole
 * entry point, as the tables and the array are private to this source file. Much of the movement
 * in these sounds comes from slow envelopes, pitch envelopes, LFOs and modulation routes working
 * together, so changing one time or amount often calls for a look at the rows that share the
 * movement. Nothing here changes at run time.
 */
#include "bank/SoundSheet.h"

// The effect sounds (risers, sweeps, hits), in bank order.
// One table per sound: each row is a parameter and its value in the parameter's own units; an
// effect-slot row also names the effect parameter its value belongs to, in that effect
// parameter's units. Choice values are indices; the comment gives the choice.

namespace
{
// 105. Riser: rising tension riser for build ups, cinematic and wide (Granular)
constexpr SheetRow kRiser[] = {
    { "fxSlot1", 1 }, // Modulation
    { "fxSlot2", 3 }, // Reverb
    { "fxSlot3", 7 }, // EQ
    { "fxSlot4", 0 }, // None
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 3 }, // Granular
    { "grSource", 2 }, // Noise Tone
    { "grDensity", 50 },
    { "grSize", 80 },
    { "grPositionJitter", 0.6 },
    { "grPitchSpread", 100 },
    { "grPosition", 0.2 },
    { "grTexture", 0.6 },
    { "filterType", 3 }, // HP
    { "filterCutoff", 200 },
    { "filterReso", 0.3 },
    { "filterEnvAmt", 0.6 },
    { "fEnvA", 5 },
    { "fEnvD", 1 },
    { "fEnvS", 1 },
    { "fEnvR", 1 },
    { "aEnvA", 3 },
    { "aEnvD", 1 },
    { "aEnvS", 1 },
    { "aEnvR", 1.5 },
    { "velCurve", 0.5 },
    { "polyVoices", 1 }, // 4
    { "env3A", 5 },
    { "env3D", 1 },
    { "env3S", 1 },
    { "env3R", 1 },
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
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
    { "mod1Src", 10 }, // Env 3
    { "mod1Dst", 1 }, // Pitch
    { "mod1Amt", 0.5 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 10 }, // Env 3
    { "mod3Dst", 2 }, // Cutoff
    { "mod3Amt", 0.4 },
    { "fxSlot1P1", 1, "fxModType" }, // Flanger
    { "fxSlot1P2", 0.3, "fxModRate" },
    { "fxSlot1P3", 0.7, "fxModDepth" },
    { "fxSlot1P4", 0.6, "fxModFb" },
    { "fxSlot1P5", 0.4, "fxModMix" },
    { "fxSlot1P6", 1, "fxModStereo" },
    { "fxSlot2P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot2P2", 0.8, "fxReverbSize" },
    { "fxSlot2P3", 0.3, "fxReverbMix" },
    { "fxSlot2P4", 0.4, "fxReverbDamping" },
    { "fxSlot2P5", 1, "fxReverbWidth" },
    { "fxSlot3P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot3P2", 150, "fxPeq1Freq" },
    { "fxSlot3P3", 0.7, "fxPeq1Q" },
    { "fxSlot3P4", 16000, "fxPeq4Freq" },
    { "outputGain", 12.8 },
};

// 106. Downlifter: falling downlifter for transitions, dizzying and long (Subtractive)
constexpr SheetRow kDownlifter[] = {
    { "fxSlot1", 1 }, // Modulation
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 0 }, // Saw
    { "osc2Wave", 0 }, // Saw
    { "osc2Detune", 15 },
    { "subLevel", 0 },
    { "noiseColor", 0 }, // White
    { "noiseLevel", 0.3 },
    { "mixOsc1", 0.6 },
    { "mixOsc2", 0.5 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 8000 },
    { "filterReso", 0.3 },
    { "filterEnvAmt", -0.5 },
    { "fEnvA", 0.01 },
    { "fEnvD", 3 },
    { "fEnvS", 0 },
    { "fEnvR", 1 },
    { "aEnvA", 0.01 },
    { "aEnvD", 3 },
    { "aEnvS", 0 },
    { "aEnvR", 1.103 },
    { "velCurve", 0.5 },
    { "polyVoices", 1 }, // 4
    { "pitchEnvAmt", 12 },
    { "pitchEnvDecay", 500 },
    { "env3A", 0.01 },
    { "env3D", 3 },
    { "env3S", 0 },
    { "env3R", 1 },
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
    { "filterKeyTrk", 0.35 },
    { "lfo2Rate", 0.2 },
    { "lfo2Shape", 0 }, // Sine
    { "lfo2Dest", 0 }, // Off
    { "lfo2Amount", 0 },
    { "subOctave", 0 }, // -1 oct
    { "driveType", 1 }, // Tube
    { "driveAmount", 0.04 },
    { "driveTone", 0.5 },
    { "mod1Src", 10 }, // Env 3
    { "mod1Dst", 1 }, // Pitch
    { "mod1Amt", 0.4 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 4 }, // Velocity
    { "mod3Dst", 15 }, // Vol
    { "mod3Amt", 0.1 },
    { "fxSlot1P1", 1, "fxModType" }, // Flanger
    { "fxSlot1P2", 0.25, "fxModRate" },
    { "fxSlot1P3", 0.6, "fxModDepth" },
    { "fxSlot1P4", 0.5, "fxModFb" },
    { "fxSlot1P5", 0.4, "fxModMix" },
    { "fxSlot1P6", 1, "fxModStereo" },
    { "fxSlot2P1", 3, "fxDelayTime" }, // 1/4
    { "fxSlot2P2", 1, "fxDelayWidth" },
    { "fxSlot2P3", 0.4, "fxDelayFb" },
    { "fxSlot2P4", 0.16, "fxDelayMix" },
    { "fxSlot2P5", 300, "fxDelayLowCut" },
    { "fxSlot2P6", 6000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.8, "fxReverbSize" },
    { "fxSlot3P3", 0.28, "fxReverbMix" },
    { "fxSlot3P4", 0.4, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 80, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 15000, "fxPeq4Freq" },
    { "outputGain", -3 },
};

// 107. Impact: heavy cinematic impact, sudden and deep (Subtractive)
constexpr SheetRow kImpact[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 3 }, // Reverb
    { "fxSlot3", 4 }, // Distortion
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 0 }, // Saw
    { "osc2Wave", 1 }, // Pulse
    { "osc2Tune", -12 },
    { "subLevel", 0.8 },
    { "subOctave", 1 }, // -2 oct
    { "noiseColor", 1 }, // Pink
    { "noiseLevel", 0.5 },
    { "mixOsc1", 0.5 },
    { "mixOsc2", 0.5 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 300 },
    { "filterReso", 0.3 },
    { "filterEnvAmt", 0.6 },
    { "fEnvA", 0.001 },
    { "fEnvD", 0.3 },
    { "fEnvS", 0 },
    { "fEnvR", 0.5 },
    { "aEnvA", 0.001 },
    { "aEnvD", 2 },
    { "aEnvS", 0 },
    { "aEnvR", 0.63 },
    { "velCurve", 0.6 },
    { "polyVoices", 1 }, // 4
    { "pitchEnvAmt", 12 },
    { "pitchEnvDecay", 350 },
    { "driveType", 2 }, // Transistor
    { "driveAmount", 0.4 },
    { "driveTone", 0.4 },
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
    { "oscDrift", 0.1 },
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 15 }, // Vol
    { "mod1Amt", 0.2 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 2 }, // FilterEnv
    { "mod3Dst", 13 }, // Noise Lvl
    { "mod3Amt", 0.3 },
    { "fxSlot2P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot2P2", 0.85, "fxReverbSize" },
    { "fxSlot2P3", 0.3, "fxReverbMix" },
    { "fxSlot2P4", 0.6, "fxReverbDamping" },
    { "fxSlot2P5", 1, "fxReverbWidth" },
    { "fxSlot2P7", 20, "fxReverbPreDelay" },
    { "fxSlot3P1", 0.5, "fxDistFocus" },
    { "fxSlot3P2", 1, "fxDistType" }, // Tube
    { "fxSlot3P3", 0.4, "fxDistDrive" },
    { "fxSlot3P4", 0.4, "fxDistTone" },
    { "fxSlot3P5", 0.5, "fxDistMix" },
    { "fxSlot3P6", 0, "fxDistAsymmetry" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 25, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 10000, "fxPeq4Freq" },
    { "outputGain", -16.2 },
};

// 108. Noise Sweep: filtered white noise sweep, airy and building (Subtractive)
constexpr SheetRow kNoiseSweep[] = {
    { "fxSlot1", 1 }, // Modulation
    { "fxSlot2", 3 }, // Reverb
    { "fxSlot3", 7 }, // EQ
    { "fxSlot4", 0 }, // None
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 0 }, // Saw
    { "subLevel", 0 },
    { "noiseColor", 0 }, // White
    { "noiseLevel", 0.8 },
    { "mixOsc1", 0 },
    { "mixOsc2", 0 },
    { "filterType", 2 }, // BP
    { "filterCutoff", 300 },
    { "filterReso", 0.5 },
    { "filterEnvAmt", 0 },
    { "aEnvA", 0.5 },
    { "aEnvD", 1 },
    { "aEnvS", 1 },
    { "aEnvR", 0.638 },
    { "velCurve", 0.5 },
    { "polyVoices", 1 }, // 4
    { "env3A", 4 },
    { "env3D", 1 },
    { "env3S", 1 },
    { "env3R", 1 },
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
    { "filterKeyTrk", 0.35 },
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
    { "mod1Src", 10 }, // Env 3
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.6 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 3 }, // Resonance
    { "mod2Amt", 0.3 },
    { "mod3Src", 4 }, // Velocity
    { "mod3Dst", 15 }, // Vol
    { "mod3Amt", 0.1 },
    { "fxSlot1P1", 1, "fxModType" }, // Flanger
    { "fxSlot1P2", 0.2, "fxModRate" },
    { "fxSlot1P3", 0.6, "fxModDepth" },
    { "fxSlot1P4", 0.5, "fxModFb" },
    { "fxSlot1P5", 0.4, "fxModMix" },
    { "fxSlot1P6", 1, "fxModStereo" },
    { "fxSlot2P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot2P2", 0.75, "fxReverbSize" },
    { "fxSlot2P3", 0.28, "fxReverbMix" },
    { "fxSlot2P4", 0.4, "fxReverbDamping" },
    { "fxSlot2P5", 1, "fxReverbWidth" },
    { "fxSlot3P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot3P2", 100, "fxPeq1Freq" },
    { "fxSlot3P3", 0.7, "fxPeq1Q" },
    { "fxSlot3P4", 16000, "fxPeq4Freq" },
    { "outputGain", 10.9 },
};

// 109. Laser Zap: sharp descending laser zap, fast and electric (Subtractive)
constexpr SheetRow kLaserZap[] = {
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
    { "osc2Tune", 12 },
    { "osc2Pw", 0.3 },
    { "subLevel", 0 },
    { "mixOsc1", 0.7 },
    { "mixOsc2", 0.5 },
    { "oscSync", 1 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 6000 },
    { "filterReso", 0.5 },
    { "filterEnvAmt", 0.3 },
    { "fEnvA", 0.001 },
    { "fEnvD", 0.3 },
    { "fEnvS", 0 },
    { "fEnvR", 0.2 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.4 },
    { "aEnvS", 0 },
    { "aEnvR", 0.2 },
    { "velCurve", 0.5 },
    { "polyVoices", 1 }, // 4
    { "pitchEnvAmt", 12 },
    { "pitchEnvDecay", 120 },
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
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
    { "driveType", 1 }, // Tube
    { "driveAmount", 0.04 },
    { "driveTone", 0.5 },
    { "mod1Src", 2 }, // FilterEnv
    { "mod1Dst", 5 }, // Osc2 Pitch
    { "mod1Amt", 0.6 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 4 }, // Velocity
    { "mod3Dst", 15 }, // Vol
    { "mod3Amt", 0.1 },
    { "fxSlot2P1", 0, "fxDelayTime" }, // 1/16
    { "fxSlot2P2", 1, "fxDelayWidth" },
    { "fxSlot2P3", 0.4, "fxDelayFb" },
    { "fxSlot2P4", 0.2, "fxDelayMix" },
    { "fxSlot2P5", 400, "fxDelayLowCut" },
    { "fxSlot2P6", 9000, "fxDelayHighCut" },
    { "fxSlot2P7", 0.8, "fxDelayPingPong" },
    { "fxSlot3P1", 2, "fxReverbMode" }, // Plate
    { "fxSlot3P2", 0.4, "fxReverbSize" },
    { "fxSlot3P3", 0.14, "fxReverbMix" },
    { "fxSlot3P4", 0.4, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 150, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 16000, "fxPeq4Freq" },
    { "outputGain", -2.1 },
};

// 110. Glitch Bleep: glitchy digital bleep, crushed and erratic (Subtractive)
constexpr SheetRow kGlitchBleep[] = {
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
    { "osc2Tune", 19 },
    { "subLevel", 0 },
    { "mixOsc1", 0.7 },
    { "mixOsc2", 0.3 },
    { "oscPhaseReset", 1 },
    { "filterType", 2 }, // BP
    { "filterCutoff", 2000 },
    { "filterReso", 0.5 },
    { "filterEnvAmt", 0.3 },
    { "fEnvA", 0.001 },
    { "fEnvD", 0.08 },
    { "fEnvS", 0 },
    { "fEnvR", 0.05 },
    { "aEnvA", 0.001 },
    { "aEnvD", 0.12 },
    { "aEnvS", 0.5 },
    { "aEnvR", 0.05 },
    { "velCurve", 0.5 },
    { "polyVoices", 1 }, // 4
    { "lfoRate", 12 },
    { "lfoShape", 3 }, // S&H
    { "lfoDest", 1 }, // Pitch
    { "lfoAmount", 0.6 },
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
    { "mod1Src", 1 }, // LFO
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.4 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 11 }, // LFO Amt
    { "mod2Amt", 0.3 },
    { "mod3Src", 8 }, // Random
    { "mod3Dst", 1 }, // Pitch
    { "mod3Amt", 0.2 },
    { "fxSlot2P1", 0, "fxDelayTime" }, // 1/16
    { "fxSlot2P2", 1, "fxDelayWidth" },
    { "fxSlot2P3", 0.45, "fxDelayFb" },
    { "fxSlot2P4", 0.22, "fxDelayMix" },
    { "fxSlot2P5", 400, "fxDelayLowCut" },
    { "fxSlot2P6", 9000, "fxDelayHighCut" },
    { "fxSlot2P7", 0.85, "fxDelayPingPong" },
    { "fxSlot3P1", 0, "fxReverbMode" }, // Room
    { "fxSlot3P2", 0.3, "fxReverbSize" },
    { "fxSlot3P3", 0.1, "fxReverbMix" },
    { "fxSlot3P4", 0.4, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot4P1", 0.5, "fxDistFocus" },
    { "fxSlot4P2", 3, "fxDistType" }, // Bitcrusher
    { "fxSlot4P3", 0.6, "fxDistDrive" },
    { "fxSlot4P4", 0.6, "fxDistTone" },
    { "fxSlot4P5", 0.5, "fxDistMix" },
    { "fxSlot4P6", 0, "fxDistAsymmetry" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 200, "fxPeq1Freq" },
    { "fxSlot5P3", 0.7, "fxPeq1Q" },
    { "fxSlot5P4", 14000, "fxPeq4Freq" },
    { "outputGain", 0.5 },
};

// 111. Reverse Swell: reversed swell into a hit, sucking and cinematic (Granular)
constexpr SheetRow kReverseSwell[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 3 }, // Reverb
    { "fxSlot3", 7 }, // EQ
    { "fxSlot4", 0 }, // None
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 3 }, // Granular
    { "grSource", 0 }, // Pad
    { "grDensity", 50 },
    { "grSize", 200 },
    { "grPositionJitter", 0.4 },
    { "grPitchSpread", 30 },
    { "grPosition", 0.5 },
    { "grTexture", 0.4 },
    { "filterType", 1 }, // LP24
    { "filterCutoff", 800 },
    { "filterReso", 0.3 },
    { "filterEnvAmt", 0.6 },
    { "fEnvA", 2.5 },
    { "fEnvD", 0.2 },
    { "fEnvS", 1 },
    { "fEnvR", 0.1 },
    { "aEnvA", 2.5 },
    { "aEnvD", 0.3 },
    { "aEnvS", 1 },
    { "aEnvR", 0.15 },
    { "velCurve", 0.5 },
    { "polyVoices", 2 }, // 8
    { "env3A", 2.5 },
    { "env3D", 0.2 },
    { "env3S", 1 },
    { "env3R", 0.1 },
    { "lfoRate", 5 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 0 }, // Off
    { "lfoAmount", 0 },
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
    { "mod1Src", 10 }, // Env 3
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.3 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.3 },
    { "mod3Src", 10 }, // Env 3
    { "mod3Dst", 15 }, // Vol
    { "mod3Amt", 0.2 },
    { "fxSlot2P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot2P2", 0.8, "fxReverbSize" },
    { "fxSlot2P3", 0.35, "fxReverbMix" },
    { "fxSlot2P4", 0.45, "fxReverbDamping" },
    { "fxSlot2P5", 1, "fxReverbWidth" },
    { "fxSlot3P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot3P2", 60, "fxPeq1Freq" },
    { "fxSlot3P3", 0.7, "fxPeq1Q" },
    { "fxSlot3P4", 14000, "fxPeq4Freq" },
    { "outputGain", -2.7 },
};

// 112. Siren: wailing siren sweep, alarming and continuous (Subtractive)
constexpr SheetRow kSiren[] = {
    { "fxSlot1", 2 }, // Delay
    { "fxSlot2", 3 }, // Reverb
    { "fxSlot3", 7 }, // EQ
    { "fxSlot4", 0 }, // None
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 0 }, // Subtractive
    { "osc1Wave", 2 }, // Triangle
    { "osc2Wave", 0 }, // Saw
    { "osc2Detune", 3 },
    { "subLevel", 0 },
    { "mixOsc1", 0.8 },
    { "mixOsc2", 0.3 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 5000 },
    { "filterReso", 0.2 },
    { "aEnvA", 0.05 },
    { "aEnvD", 0.5 },
    { "aEnvS", 1 },
    { "aEnvR", 0.4 },
    { "velCurve", 0.5 },
    { "polyVoices", 1 }, // 4
    { "lfoRate", 0.5 },
    { "lfoShape", 1 }, // Triangle
    { "lfoDest", 1 }, // Pitch
    { "lfoAmount", 1 },
    { "filterEnvAmt", 0 },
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
    { "mod1Src", 1 }, // LFO
    { "mod1Dst", 1 }, // Pitch
    { "mod1Amt", 0.25 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 11 }, // LFO Amt
    { "mod2Amt", 0.3 },
    { "mod3Src", 4 }, // Velocity
    { "mod3Dst", 15 }, // Vol
    { "mod3Amt", 0.1 },
    { "fxSlot1P1", 2, "fxDelayTime" }, // 1/8D
    { "fxSlot1P2", 1, "fxDelayWidth" },
    { "fxSlot1P3", 0.35, "fxDelayFb" },
    { "fxSlot1P4", 0.16, "fxDelayMix" },
    { "fxSlot1P5", 400, "fxDelayLowCut" },
    { "fxSlot1P6", 7000, "fxDelayHighCut" },
    { "fxSlot1P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot1P8", 0.3, "fxDelayModRate" },
    { "fxSlot1P9", 0.05, "fxDelayModDepth" },
    { "fxSlot2P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot2P2", 0.7, "fxReverbSize" },
    { "fxSlot2P3", 0.22, "fxReverbMix" },
    { "fxSlot2P4", 0.4, "fxReverbDamping" },
    { "fxSlot2P5", 1, "fxReverbWidth" },
    { "fxSlot3P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot3P2", 150, "fxPeq1Freq" },
    { "fxSlot3P3", 0.7, "fxPeq1Q" },
    { "fxSlot3P4", 12000, "fxPeq4Freq" },
    { "outputGain", -5.8 },
};

// The entries run in bank order from 105 at index 0 to 112 at index 7, the number just before the
// first of the further FM sounds, so a new entry in the middle would shift those after it. Each
// word list starts with "fx", adds three more words and closes with nullptr, which must remain
// last. Name, description and table are matched by hand, so check that the table at the end of an
// entry belongs to its text. The tables are constexpr and declared above, as the constant
// initialiser needs them.
constexpr SoundSheet kFxSheets[] = {
    makeSheet ("Riser", "rising tension riser for build ups, cinematic and wide",
               { "fx", "riser", "buildup", "tension", nullptr }, kRiser),
    makeSheet ("Downlifter", "falling downlifter for transitions, dizzying and long",
               { "fx", "downlifter", "transition", "falling", nullptr }, kDownlifter),
    makeSheet ("Impact", "heavy cinematic impact, sudden and deep",
               { "fx", "impact", "hit", "cinematic", nullptr }, kImpact),
    makeSheet ("Noise Sweep", "filtered white noise sweep, airy and building",
               { "fx", "noise", "sweep", "transition", nullptr }, kNoiseSweep),
    makeSheet ("Laser Zap", "sharp descending laser zap, fast and electric",
               { "fx", "laser", "zap", "electric", nullptr }, kLaserZap),
    makeSheet ("Glitch Bleep", "glitchy digital bleep, crushed and erratic",
               { "fx", "glitch", "bleep", "digital", nullptr }, kGlitchBleep),
    makeSheet ("Reverse Swell", "reversed swell into a hit, sucking and cinematic",
               { "fx", "reverse", "swell", "cinematic", nullptr }, kReverseSwell),
    makeSheet ("Siren", "wailing siren sweep, alarming and continuous",
               { "fx", "siren", "alarm", "sweep", nullptr }, kSiren),
};
} // namespace

// Some movements are spread over several rows. In Riser, Env 3 has an attack of 5 and feeds both
// Pitch (0.5) and Cutoff (0.4), while the filter envelope also has an attack of 5; shorten one and
// the climbs no longer peak together. Noise Sweep silences both oscillators with mix levels of 0
// and leaves filterEnvAmt at 0, so its sweep comes from Env 3, with an attack of 4, routed to
// Cutoff at 0.6. Reverse Swell uses an attack of 2.5 on all three envelopes, so its level, filter
// and modulation arrive at the same moment.
SheetGroup fxSheets()
{
    // Choice rows hold an index, not the quantity in the comment: polyVoices 1 means 4 voices and
    // 2 means 8, so writing 4 there would not ask for four voices. Not every row that looks like a
    // switch is one: fxDelayPingPong is 1 in Downlifter and Siren but 0.8 in Laser Zap and 0.85 in
    // Glitch Bleep, so keep it fractional. outputGain is set per sound and differs widely, from
    // 12.8 in Riser to -16.2 in Impact, so copying a table as a start for a new sound also copies
    // a level that fits the old one. The call gives no count, so the array alone states how many
    // sounds there are.
    return makeGroup (kFxSheets);
}
