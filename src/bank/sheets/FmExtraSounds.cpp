/*
 * Holds the parameter data for four FM sounds and hands them out as one group. Each sound is built
 * in two steps: a constant table of rows gives its settings, then an entry in the array at the end
 * joins that table to a display name, a description and search words. The accessor at the bottom
 * wraps the array and is the sole name here that other source files can link to, since the rest
 * sits in an unnamed namespace. Everything is constant data, so there is no state to set up and no
 * call order to respect, but the tables must stay above the array that refers to them.
 */
#include "bank/SoundSheet.h"

// The further FM sounds, in bank order.
// One table per sound: each row is a parameter and its value in the parameter's own units; an
// effect-slot row also names the effect parameter its value belongs to, in that effect
// parameter's units. Choice values are indices; the comment gives the choice.

namespace
{
// 113. Crystal Y Bell: crystal FM bell with a bright metallic strike, glassy and ringing (FM)
constexpr SheetRow kCrystalYBell[] = {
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
    { "fmFeedback", 0.05 },
    { "fmOp1Ratio", 1 },
    { "fmOp1Level", 0.9 },
    { "fmOp1A", 0.001 },
    { "fmOp1D", 2.5 },
    { "fmOp1S", 0 },
    { "fmOp1R", 1.5 },
    { "fmOp2Ratio", 3.5 },
    { "fmOp2Level", 0.45 },
    { "fmOp2A", 0.001 },
    { "fmOp2D", 1.2 },
    { "fmOp2S", 0 },
    { "fmOp2R", 0.8 },
    { "fmOp3Ratio", 2 },
    { "fmOp3Level", 0.7 },
    { "fmOp3A", 0.001 },
    { "fmOp3D", 2 },
    { "fmOp3S", 0 },
    { "fmOp3R", 1.2 },
    { "fmOp4Ratio", 4 },
    { "fmOp4Level", 0.5 },
    { "fmOp4A", 0.001 },
    { "fmOp4D", 1.6 },
    { "fmOp4S", 0 },
    { "fmOp4R", 1 },
    { "fmOp5Ratio", 7.1 },
    { "fmOp5Level", 0.3 },
    { "fmOp5A", 0.001 },
    { "fmOp5D", 0.6 },
    { "fmOp5S", 0 },
    { "fmOp5R", 0.4 },
    { "fmOp6Ratio", 5.19 },
    { "fmOp6Level", 0.4 },
    { "fmOp6A", 0.001 },
    { "fmOp6D", 0.8 },
    { "fmOp6S", 0 },
    { "fmOp6R", 0.5 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 12000 },
    { "filterReso", 0.1 },
    { "aEnvA", 0.001 },
    { "aEnvD", 2.5 },
    { "aEnvS", 0 },
    { "aEnvR", 1.5 },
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
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 10 }, // FM Fbk
    { "mod1Amt", 0.1 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.2 },
    { "mod3Src", 4 }, // Velocity
    { "mod3Dst", 15 }, // Vol
    { "mod3Amt", 0.15 },
    { "fxSlot2P1", 2, "fxDelayTime" }, // 1/8D
    { "fxSlot2P2", 1, "fxDelayWidth" },
    { "fxSlot2P3", 0.3, "fxDelayFb" },
    { "fxSlot2P4", 0.12, "fxDelayMix" },
    { "fxSlot2P5", 400, "fxDelayLowCut" },
    { "fxSlot2P6", 10000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot3P2", 0.65, "fxReverbSize" },
    { "fxSlot3P3", 0.24, "fxReverbMix" },
    { "fxSlot3P4", 0.35, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 150, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 17000, "fxPeq4Freq" },
    { "outputGain", -13.3 },
};

// 114. Drawbar Sines: sine drawbar organ with a fixed key click, steady and soulful (FM)
constexpr SheetRow kDrawbarSines[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 0 }, // None
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 1 }, // FM
    { "fmAlgo", 6 }, // 7: All Parallel
    { "fmFeedback", 0 },
    { "fmOp1Ratio", 0.5 },
    { "fmOp1Level", 0.7 },
    { "fmOp1A", 0.002 },
    { "fmOp1D", 0.1 },
    { "fmOp1S", 1 },
    { "fmOp1R", 0.05 },
    { "fmOp2Ratio", 1 },
    { "fmOp2Level", 0.8 },
    { "fmOp2A", 0.002 },
    { "fmOp2D", 0.1 },
    { "fmOp2S", 1 },
    { "fmOp2R", 0.05 },
    { "fmOp3Ratio", 2 },
    { "fmOp3Level", 0.6 },
    { "fmOp3A", 0.002 },
    { "fmOp3D", 0.1 },
    { "fmOp3S", 1 },
    { "fmOp3R", 0.05 },
    { "fmOp4Ratio", 3 },
    { "fmOp4Level", 0.4 },
    { "fmOp4A", 0.002 },
    { "fmOp4D", 0.1 },
    { "fmOp4S", 1 },
    { "fmOp4R", 0.05 },
    { "fmOp5Ratio", 4 },
    { "fmOp5Level", 0.35 },
    { "fmOp5A", 0.002 },
    { "fmOp5D", 0.1 },
    { "fmOp5S", 1 },
    { "fmOp5R", 0.05 },
    { "fmOp6Fixed", 1 },
    { "fmOp6FixedHz", 2400 },
    { "fmOp6Level", 0.15 },
    { "fmOp6A", 0.001 },
    { "fmOp6D", 0.02 },
    { "fmOp6S", 0 },
    { "fmOp6R", 0.02 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 9000 },
    { "filterReso", 0.1 },
    { "aEnvA", 0.003 },
    { "aEnvD", 0.05 },
    { "aEnvS", 1 },
    { "aEnvR", 0.06 },
    { "velCurve", 0.85 },
    { "polyVoices", 3 }, // 16
    { "lfoRate", 6.5 },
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
    { "mod1Dst", 15 }, // Vol
    { "mod1Amt", 0.05 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 11 }, // LFO Amt
    { "mod2Amt", 0.4 },
    { "mod3Src", 5 }, // Aftertouch
    { "mod3Dst", 2 }, // Cutoff
    { "mod3Amt", 0.1 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 1, "fxDistType" }, // Tube
    { "fxSlot1P3", 0.25, "fxDistDrive" },
    { "fxSlot1P4", 0.5, "fxDistTone" },
    { "fxSlot1P5", 0.3, "fxDistMix" },
    { "fxSlot1P6", 0, "fxDistAsymmetry" },
    { "fxSlot3P1", 0, "fxReverbMode" }, // Room
    { "fxSlot3P2", 0.45, "fxReverbSize" },
    { "fxSlot3P3", 0.15, "fxReverbMix" },
    { "fxSlot3P4", 0.5, "fxReverbDamping" },
    { "fxSlot3P5", 0.9, "fxReverbWidth" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 50, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 12000, "fxPeq4Freq" },
    { "outputGain", -17.7 },
};

// 115. Twin Formant Pad: slow evolving pad from two FM stacks, vowel-like and warm (FM)
constexpr SheetRow kTwinFormantPad[] = {
    { "fxSlot1", 4 }, // Distortion
    { "fxSlot2", 0 }, // None
    { "fxSlot3", 2 }, // Delay
    { "fxSlot4", 3 }, // Reverb
    { "fxSlot5", 7 }, // EQ
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 1 }, // FM
    { "fmAlgo", 1 }, // 2: Dual Stack
    { "fmFeedback", 0.04 },
    { "fmOp1Ratio", 1 },
    { "fmOp1Level", 0.8 },
    { "fmOp1A", 0.8 },
    { "fmOp1D", 2 },
    { "fmOp1S", 0.8 },
    { "fmOp1R", 1.5 },
    { "fmOp2Ratio", 2 },
    { "fmOp2Level", 0.35 },
    { "fmOp2A", 1 },
    { "fmOp2D", 2 },
    { "fmOp2S", 0.6 },
    { "fmOp2R", 1.5 },
    { "fmOp3Ratio", 3 },
    { "fmOp3Level", 0.25 },
    { "fmOp3A", 1.5 },
    { "fmOp3D", 2 },
    { "fmOp3S", 0.5 },
    { "fmOp3R", 1.5 },
    { "fmOp4Ratio", 1 },
    { "fmOp4Level", 0.7 },
    { "fmOp4A", 0.9 },
    { "fmOp4D", 2 },
    { "fmOp4S", 0.8 },
    { "fmOp4R", 1.5 },
    { "fmOp5Ratio", 5 },
    { "fmOp5Level", 0.2 },
    { "fmOp5A", 1.2 },
    { "fmOp5D", 2 },
    { "fmOp5S", 0.6 },
    { "fmOp5R", 1.5 },
    { "fmOp6Ratio", 1.01 },
    { "fmOp6Level", 0.25 },
    { "fmOp6A", 1.5 },
    { "fmOp6D", 2 },
    { "fmOp6S", 0.5 },
    { "fmOp6R", 1.5 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 4500 },
    { "filterReso", 0.2 },
    { "filterEnvAmt", 0.1 },
    { "fEnvA", 1 },
    { "fEnvD", 2 },
    { "fEnvS", 0.7 },
    { "fEnvR", 1.5 },
    { "aEnvA", 0.9 },
    { "aEnvD", 1.5 },
    { "aEnvS", 0.9 },
    { "aEnvR", 1.6 },
    { "velCurve", 0.5 },
    { "polyVoices", 3 }, // 16
    { "lfoRate", 0.2 },
    { "lfoShape", 0 }, // Sine
    { "lfoDest", 1 }, // Pitch
    { "lfoAmount", 0.01 },
    { "lfo2Rate", 0.09 },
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
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 2 }, // Cutoff
    { "mod1Amt", 0.15 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 10 }, // FM Fbk
    { "mod2Amt", 0.15 },
    { "mod3Src", 9 }, // LFO2
    { "mod3Dst", 10 }, // FM Fbk
    { "mod3Amt", 0.05 },
    { "mod4Src", 5 }, // Aftertouch
    { "mod4Dst", 2 }, // Cutoff
    { "mod4Amt", 0.15 },
    { "fxSlot1P1", 0.5, "fxDistFocus" },
    { "fxSlot1P2", 0, "fxDistType" }, // Tape
    { "fxSlot1P3", 0.1, "fxDistDrive" },
    { "fxSlot1P4", 0.45, "fxDistTone" },
    { "fxSlot1P5", 0.15, "fxDistMix" },
    { "fxSlot1P6", 0, "fxDistAsymmetry" },
    { "fxSlot3P1", 4, "fxDelayTime" }, // 1/4D
    { "fxSlot3P2", 1, "fxDelayWidth" },
    { "fxSlot3P3", 0.35, "fxDelayFb" },
    { "fxSlot3P4", 0.14, "fxDelayMix" },
    { "fxSlot3P5", 250, "fxDelayLowCut" },
    { "fxSlot3P6", 6000, "fxDelayHighCut" },
    { "fxSlot3P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot4P1", 1, "fxReverbMode" }, // Hall
    { "fxSlot4P2", 0.75, "fxReverbSize" },
    { "fxSlot4P3", 0.28, "fxReverbMix" },
    { "fxSlot4P4", 0.45, "fxReverbDamping" },
    { "fxSlot4P5", 1, "fxReverbWidth" },
    { "fxSlot4P7", 25, "fxReverbPreDelay" },
    { "fxSlot5P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot5P2", 80, "fxPeq1Freq" },
    { "fxSlot5P3", 0.7, "fxPeq1Q" },
    { "fxSlot5P4", 12000, "fxPeq4Freq" },
    { "outputGain", -20.5 },
};

// 116. Ringing Chimes: shimmering chimes that keep ringing on fixed pitches, airy and sparkling (FM)
constexpr SheetRow kRingingChimes[] = {
    { "fxSlot1", 0 }, // None
    { "fxSlot2", 2 }, // Delay
    { "fxSlot3", 3 }, // Reverb
    { "fxSlot4", 7 }, // EQ
    { "fxSlot5", 0 }, // None
    { "fxSlot6", 0 }, // None
    { "fxSlot7", 0 }, // None
    { "fxSlot8", 0 }, // None
    { "engine", 1 }, // FM
    { "fmAlgo", 6 }, // 7: All Parallel
    { "fmFeedback", 0 },
    { "fmOp1Ratio", 1 },
    { "fmOp1Level", 0.5 },
    { "fmOp1A", 0.001 },
    { "fmOp1D", 3 },
    { "fmOp1S", 0 },
    { "fmOp1R", 2.5 },
    { "fmOp2Ratio", 2.76 },
    { "fmOp2Level", 0.35 },
    { "fmOp2A", 0.001 },
    { "fmOp2D", 2.5 },
    { "fmOp2S", 0 },
    { "fmOp2R", 2 },
    { "fmOp3Fixed", 1 },
    { "fmOp3FixedHz", 1318 },
    { "fmOp3Level", 0.3 },
    { "fmOp3A", 0.001 },
    { "fmOp3D", 3.5 },
    { "fmOp3S", 0 },
    { "fmOp3R", 3 },
    { "fmOp4Fixed", 1 },
    { "fmOp4FixedHz", 1760 },
    { "fmOp4Level", 0.3 },
    { "fmOp4A", 0.001 },
    { "fmOp4D", 3 },
    { "fmOp4S", 0 },
    { "fmOp4R", 2.5 },
    { "fmOp5Fixed", 1 },
    { "fmOp5FixedHz", 2637 },
    { "fmOp5Level", 0.25 },
    { "fmOp5A", 0.001 },
    { "fmOp5D", 2.5 },
    { "fmOp5S", 0 },
    { "fmOp5R", 2 },
    { "fmOp6Fixed", 1 },
    { "fmOp6FixedHz", 3520 },
    { "fmOp6Level", 0.2 },
    { "fmOp6A", 0.001 },
    { "fmOp6D", 2 },
    { "fmOp6S", 0 },
    { "fmOp6R", 1.8 },
    { "filterType", 0 }, // LP12
    { "filterCutoff", 12000 },
    { "filterReso", 0.1 },
    { "aEnvA", 0.001 },
    { "aEnvD", 3.5 },
    { "aEnvS", 0 },
    { "aEnvR", 1.95 },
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
    { "mod1Src", 4 }, // Velocity
    { "mod1Dst", 15 }, // Vol
    { "mod1Amt", 0.15 },
    { "mod2Src", 6 }, // ModWheel
    { "mod2Dst", 2 }, // Cutoff
    { "mod2Amt", 0.2 },
    { "mod3Src", 8 }, // Random
    { "mod3Dst", 14 }, // Pan
    { "mod3Amt", 0.4 },
    { "fxSlot2P1", 2, "fxDelayTime" }, // 1/8D
    { "fxSlot2P2", 1, "fxDelayWidth" },
    { "fxSlot2P3", 0.4, "fxDelayFb" },
    { "fxSlot2P4", 0.14, "fxDelayMix" },
    { "fxSlot2P5", 400, "fxDelayLowCut" },
    { "fxSlot2P6", 10000, "fxDelayHighCut" },
    { "fxSlot2P7", 1, "fxDelayPingPong" }, // on
    { "fxSlot3P1", 3, "fxReverbMode" }, // Shimmer
    { "fxSlot3P2", 0.75, "fxReverbSize" },
    { "fxSlot3P3", 0.28, "fxReverbMix" },
    { "fxSlot3P4", 0.35, "fxReverbDamping" },
    { "fxSlot3P5", 1, "fxReverbWidth" },
    { "fxSlot3P6", 0.3, "fxReverbShimmer" },
    { "fxSlot3P7", 20, "fxReverbPreDelay" },
    { "fxSlot4P1", 1, "fxPeqHpLpEn" }, // on
    { "fxSlot4P2", 200, "fxPeq1Freq" },
    { "fxSlot4P3", 0.7, "fxPeq1Q" },
    { "fxSlot4P4", 17000, "fxPeq4Freq" },
    { "outputGain", -7.4 },
};

// The entry order follows the numbers above the tables: index 0 is 113 and index 3 is 116, so
// inserting or swapping entries shifts the bank order. Each word list holds four words and then
// nullptr, which marks its end. The descriptions repeat the table headings without the engine
// name, so edit both together. The last argument ties the text to its settings, and a wrong table
// name of the same type may still compile. Because the array is constexpr, makeSheet has to stay
// usable in constant expressions.
constexpr SoundSheet kFmExtraSheets[] = {
    makeSheet ("Crystal Y Bell", "crystal FM bell with a bright metallic strike, glassy and ringing",
               { "bell", "fm", "crystal", "metallic", nullptr }, kCrystalYBell),
    makeSheet ("Drawbar Sines", "sine drawbar organ with a fixed key click, steady and soulful",
               { "keys", "organ", "drawbar", "soulful", nullptr }, kDrawbarSines),
    makeSheet ("Twin Formant Pad", "slow evolving pad from two FM stacks, vowel-like and warm",
               { "pad", "fm", "formant", "warm", nullptr }, kTwinFormantPad),
    makeSheet ("Ringing Chimes", "shimmering chimes that keep ringing on fixed pitches, airy and sparkling",
               { "bell", "chime", "shimmer", "sparkling", nullptr }, kRingingChimes),
};
} // namespace

// Effect rows depend on the slot choices, so keep them in step when changing a sound returned
// here. In Crystal Y Bell fxSlot2 is 2 (Delay), so the fxSlot2P rows carry delay settings; Twin
// Formant Pad has its delay in slot 3, so the same settings move to fxSlot3P1 to fxSlot3P7. A
// position keeps its meaning within an effect, which is why that pad's reverb goes from P5 to P7:
// P6 is the shimmer amount, set in Ringing Chimes alone. Moving an effect means renaming its rows,
// not just changing the slot value.
SheetGroup fmExtraSheets()
{
    // Operators take their pitch in one of two ways: a Ratio row, or a Fixed row of 1 with a
    // FixedHz row. Ringing Chimes gives operators 1 and 2 ratios of 1 and 2.76, while operators 3
    // to 6 stay at 1318, 1760, 2637 and 3520 Hz whichever note is played. Drawbar Sines does the
    // same for its click, with operator 6 at 2400 Hz, a decay of 0.02 and no sustain. The fmAlgo
    // value is one below the number in its comment, so 6 selects algorithm 7. The array has static
    // storage, so it outlives any group made from it.
    return makeGroup (kFmExtraSheets);
}
