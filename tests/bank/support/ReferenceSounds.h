/*
 * Keeps the written-out values of a few sounds as plain text fixed at compile time, for test code
 * to read and compare against. A reader picks an entry of the array, splits its text into lines
 * and each line at the spaces, and then looks the first word up as a parameter identifier. The
 * text holds just the values that were listed, so an identifier that does not occur means "not
 * stated here", not zero. The data is constant and has no setup step, so it can be read from
 * anywhere in any order.
 */
#pragma once

// The seven reference sounds pair by pair, as their sound designer lists them: position in the
// bank, name, and one line per pair ("identifier value", and for an effect-slot parameter the
// effect parameter whose real value it holds).

struct ReferenceSound
{
    // The array is not sorted by this number and the number is not the array index: the first
    // entry has 17, the second 1 and the last 81. Code that wants the matching sound of the bank
    // has to go by this field, and code that walks the array must not take its loop counter for
    // it. Moving an entry within the array therefore changes nothing, while changing this number
    // makes the entry describe another place in the bank.
    int position;
    // Points at a string literal, which lives as long as the program, so nobody frees it and
    // copying the struct copies just the pointer. Comparing two names with == would compare
    // addresses; compare the characters instead. The names contain spaces, as in "Warm Tine EP",
    // so a name has to be handled as a whole and not as a single word.
    const char* name;
    // The raw string starts with a line feed right after its opening bracket and ends with one
    // before the closing bracket, so splitting at line feeds gives an empty piece at both ends
    // that a parser has to skip. A line has two words, or three when it sets a parameter inside an
    // effect slot. "fxSlot1 4" says what slot 1 holds; "fxSlot1P3 0.14 fxDistDrive" gives the
    // third value of that slot, 0.14, in the real units of fxDistDrive. The third word is a name
    // and not part of the number.
    const char* pairs;
};

// The entries cover the engine values 0 to 6 once each, so dropping one leaves an engine without a
// reference. A slot's P numbers take their meaning from the slot's own value: in "Warm Tine EP"
// fxSlot3 is 3 and fxSlot3P2 is fxReverbSize, while in "Nylon Guitar" fxSlot3 is 7 and the same
// fxSlot3P2 is fxPeq1Freq. When a slot's value changes, its P lines have to change with it. P
// lines may have gaps and need not be in order: in "Warm Tine EP" fxSlot2P7 stands before
// fxSlot2P6 and there is no fxSlot2P4. Being inline, the array is one object however many sources
// include it.
inline constexpr ReferenceSound kReferenceSounds[] = {
    { 17, "Warm Tine EP", R"(
fxSlot1 4
fxSlot2 1
fxSlot3 3
fxSlot4 7
fxSlot5 0
fxSlot6 0
fxSlot7 0
fxSlot8 0
engine 1
fmAlgo 2
fmFeedback 0.12
fmOp1Ratio 1
fmOp1Level 0.92
fmOp1A 0.001
fmOp1D 1.6
fmOp1S 0.25
fmOp1R 0.6
fmOp2Ratio 14
fmOp2Level 0
fmOp2A 0.001
fmOp2D 0.06
fmOp2S 0
fmOp2R 0.08
fmOp3Ratio 1
fmOp3Level 0.4
fmOp3A 0.001
fmOp3D 1.2
fmOp3S 0.2
fmOp3R 0.5
fmOp4Ratio 2
fmOp4Level 0
fmOp4A 0.001
fmOp4D 0.8
fmOp4S 0.15
fmOp4R 0.4
fmOp5Ratio 1
fmOp5Level 0.45
fmOp5A 0.001
fmOp5D 1.4
fmOp5S 0.2
fmOp5R 0.5
fmOp6Fixed 1
fmOp6FixedHz 3200
fmOp6Level 0
fmOp6A 0.001
fmOp6D 0.04
fmOp6S 0
fmOp6R 0.05
filterType 0
filterCutoff 4000
filterReso 0.92
filterEnvAmt 0.2
filterKeyTrk 0.35
aEnvA 0.001
aEnvD 1.8
aEnvS 0.22
aEnvR 0.55
velCurve 0.62
polyVoices 2
lfoRate 5.2
lfoShape 0
lfoDest 0
lfoAmount 0
subLevel 0
subOctave 0
lfo2Rate 0.22
lfo2Shape 0
lfo2Dest 0
lfo2Amount 0
mod1Src 4
mod1Dst 2
mod1Amt 0.42
mod2Src 6
mod2Dst 2
mod2Amt 0.35
mod3Src 4
mod3Dst 10
mod3Amt 0.1
mod4Src 6
mod4Dst 10
mod4Amt 0.07
mod5Src 5
mod5Dst 9
mod5Amt 0.2
mod6Src 8
mod6Dst 1
mod6Amt 0.002
mod7Src 9
mod7Dst 2
mod7Amt 0.06
fxSlot1P1 0.5 fxDistFocus
fxSlot1P2 0 fxDistType
fxSlot1P3 0.14 fxDistDrive
fxSlot1P4 0.5 fxDistTone
fxSlot1P5 0.3 fxDistMix
fxSlot2P1 0 fxModType
fxSlot2P2 0.35 fxModRate
fxSlot2P3 0.3 fxModDepth
fxSlot2P5 0.26 fxModMix
fxSlot2P7 6 fxModSync
fxSlot2P6 1 fxModStereo
fxSlot3P1 2 fxReverbMode
fxSlot3P2 0.5 fxReverbSize
fxSlot3P3 0.2 fxReverbMix
fxSlot3P4 0.55 fxReverbDamping
fxSlot3P7 14 fxReverbPreDelay
fxSlot4P1 1 fxPeqHpLpEn
fxSlot4P2 60 fxPeq1Freq
fxSlot4P3 0.7 fxPeq1Q
outputGain -13.3
)" },
    { 1, "808 Sub", R"(
fxSlot1 0
fxSlot2 3
fxSlot3 5
fxSlot4 7
fxSlot5 0
fxSlot6 0
fxSlot7 0
fxSlot8 0
engine 0
osc1Wave 2
osc1Tune 0
osc2Wave 2
osc2Tune 0
osc2Detune 2
subOctave 0
subLevel 0.22
mixOsc1 1
mixOsc2 0
driveType 1
driveAmount 0.12
driveTone 0.7
filterType 1
filterCutoff 600
filterReso 0.88
filterEnvAmt 0.18
filterKeyTrk 0.5
fEnvA 0.002
fEnvD 0.3
fEnvS 0.3
fEnvR 0.25
aEnvA 0.002
aEnvD 1.6
aEnvS 0.55
aEnvR 0.35
pitchEnvAmt -5
pitchEnvDecay 60
velCurve 0.42
polyVoices 0
voiceMode 1
glideTime 30
mod1Src 4
mod1Dst 2
mod1Amt 0.3
mod2Src 6
mod2Dst 1
mod2Amt 0.15
oscDrift 0.04
env3A 0.001
env3D 0.9
env3S 0
env3R 0.3
mod3Src 5
mod3Dst 2
mod3Amt 0.2
mod4Src 10
mod4Dst 2
mod4Amt 0.25
fxSlot2P1 0 fxReverbMode
fxSlot2P2 0.3 fxReverbSize
fxSlot2P3 0.06 fxReverbMix
fxSlot2P4 0.8 fxReverbDamping
fxSlot2P5 0.5 fxReverbWidth
fxSlot2P7 12 fxReverbPreDelay
fxSlot3P1 -12 fxCompThreshold
fxSlot3P3 3 fxCompRatio
fxSlot3P4 18 fxCompAttack
fxSlot3P5 160 fxCompRelease
fxSlot3P6 7 fxCompMakeup
fxSlot4P6 1 fxParaEqEn
fxSlot4P1 1 fxPeqHpLpEn
fxSlot4P2 28 fxPeq1Freq
fxSlot4P3 0.7 fxPeq1Q
outputGain -5.1
)" },
    { 35, "Nylon Guitar", R"(
fxSlot1 0
fxSlot2 3
fxSlot3 7
fxSlot4 0
fxSlot5 0
fxSlot6 0
fxSlot7 0
fxSlot8 0
engine 2
ksExcite 0
ksDamping 0.52
ksBrightness 0.45
ksDecay 0.72
ksTension 0.3
ksBodyMix 0.45
ksHarmonics 0.18
filterType 0
filterCutoff 4200
filterReso 0.9
filterEnvAmt 0.2
filterKeyTrk 0.4
fEnvA 0.001
fEnvD 0.3
fEnvS 0.2
fEnvR 0.3
aEnvA 0.001
aEnvD 1.6
aEnvS 0.05
aEnvR 0.55
velCurve 0.5
polyVoices 2
subLevel 0
subOctave 0
lfoRate 5
lfoShape 0
lfoDest 1
lfoAmount 0
mod1Src 4
mod1Dst 2
mod1Amt 0.45
mod2Src 6
mod2Dst 2
mod2Amt 0.3
mod3Src 5
mod3Dst 11
mod3Amt 0.25
mod4Src 8
mod4Dst 1
mod4Amt 0.0015
fxSlot2P1 0 fxReverbMode
fxSlot2P2 0.4 fxReverbSize
fxSlot2P3 0.2 fxReverbMix
fxSlot2P4 0.5 fxReverbDamping
fxSlot2P7 6 fxReverbPreDelay
fxSlot3P1 1 fxPeqHpLpEn
fxSlot3P2 70 fxPeq1Freq
fxSlot3P3 0.7 fxPeq1Q
fxSlot3P7 220 fxPeq2Freq
fxSlot3P8 1.5 fxPeq2Gain
fxSlot3P9 1 fxPeq2Q
fxSlot3P10 3200 fxPeq3Freq
fxSlot3P11 1 fxPeq3Gain
fxSlot3P12 1 fxPeq3Q
fxSlot3P6 1 fxParaEqEn
outputGain -9.6
)" },
    { 28, "Choir Pad", R"(
fxSlot1 4
fxSlot2 0
fxSlot3 2
fxSlot4 3
fxSlot5 7
fxSlot6 0
fxSlot7 0
fxSlot8 0
engine 3
grSource 8
grDensity 42
grSize 180
grPositionJitter 0.28
grPitchSpread 12
grPosition 0.3
grTexture 0.45
subLevel 0
filterType 0
filterCutoff 3400
filterReso 0.84
filterEnvAmt 0.25
fEnvA 0.5
fEnvD 1.2
fEnvS 0.6
fEnvR 1.2
aEnvA 0.6
aEnvD 1
aEnvS 0.88
aEnvR 1.5
velCurve 0.75
polyVoices 1
lfoRate 0.22
lfoShape 0
lfoDest 2
lfoAmount 0.14
lfo2Rate 0.07
lfo2Shape 0
lfo2Dest 0
lfo2Amount 0
env3A 2
env3D 2.5
env3S 0.6
env3R 1.5
mod1Src 4
mod1Dst 2
mod1Amt 0.3
mod2Src 6
mod2Dst 2
mod2Amt 0.35
mod3Src 9
mod3Dst 2
mod3Amt 0.18
mod4Src 10
mod4Dst 2
mod4Amt 0.15
mod5Src 5
mod5Dst 3
mod5Amt 0.08
mod6Src 8
mod6Dst 1
mod6Amt 0.002
fxSlot1P1 0.6 fxDistFocus
fxSlot1P2 4 fxDistType
fxSlot1P3 0.2 fxDistDrive
fxSlot1P4 0.6 fxDistTone
fxSlot1P5 0.15 fxDistMix
fxSlot3P1 4 fxDelayTime
fxSlot3P3 0.35 fxDelayFb
fxSlot3P4 0.14 fxDelayMix
fxSlot3P5 150 fxDelayLowCut
fxSlot3P6 6000 fxDelayHighCut
fxSlot3P7 1 fxDelayPingPong
fxSlot3P8 0.4 fxDelayModRate
fxSlot3P9 0.05 fxDelayModDepth
fxSlot4P1 1 fxReverbMode
fxSlot4P2 0.8 fxReverbSize
fxSlot4P3 0.4 fxReverbMix
fxSlot4P4 0.4 fxReverbDamping
fxSlot4P7 40 fxReverbPreDelay
fxSlot5P1 1 fxPeqHpLpEn
fxSlot5P2 90 fxPeq1Freq
fxSlot5P3 0.7 fxPeq1Q
outputGain -6.6
)" },
    { 22, "Drawbar Organ", R"(
fxSlot1 4
fxSlot2 1
fxSlot3 3
fxSlot4 7
fxSlot5 0
fxSlot6 0
fxSlot7 0
fxSlot8 0
engine 4
addPreset 3
addBrightness 0.85
addEvenOddMix 0
addDriftAmount 0.08
addLowCut 0.05
addShimmer 0.05
filterType 0
filterCutoff 7000
filterReso 0.93
filterEnvAmt 0.05
aEnvA 0.004
aEnvD 0.05
aEnvS 1
aEnvR 0.06
velCurve 0.85
polyVoices 3
lfoRate 6
lfoShape 0
lfoDest 1
lfoAmount 0
subLevel 0
subOctave 0
env3A 0.001
env3D 0.22
env3S 0
env3R 0.05
mod1Src 10
mod1Dst 7
mod1Amt 0.16
mod2Src 6
mod2Dst 11
mod2Amt 0.5
mod3Src 4
mod3Dst 2
mod3Amt 0.2
mod4Src 8
mod4Dst 1
mod4Amt 0.0012
fxSlot1P1 0.5 fxDistFocus
fxSlot1P2 1 fxDistType
fxSlot1P3 0.22 fxDistDrive
fxSlot1P4 0.55 fxDistTone
fxSlot1P5 0.3 fxDistMix
fxSlot2P1 2 fxModType
fxSlot2P2 0.85 fxModRate
fxSlot2P3 0.55 fxModDepth
fxSlot2P5 0.45 fxModMix
fxSlot2P7 6 fxModSync
fxSlot2P6 1 fxModStereo
fxSlot3P1 1 fxReverbMode
fxSlot3P2 0.55 fxReverbSize
fxSlot3P3 0.22 fxReverbMix
fxSlot3P4 0.5 fxReverbDamping
fxSlot4P1 1 fxPeqHpLpEn
fxSlot4P2 60 fxPeq1Freq
fxSlot4P3 0.7 fxPeq1Q
outputGain -6.3
)" },
    { 57, "Marimba Bar", R"(
fxSlot1 0
fxSlot2 2
fxSlot3 3
fxSlot4 7
fxSlot5 0
fxSlot6 0
fxSlot7 0
fxSlot8 0
engine 5
modalStructure 0
modalMaterial 0
modalExciter 0
modalModes 10
modalDecay 0.3
modalDamping 0.55
modalInharmonic 0.55
modalBrightness 0.42
modalExcitePos 0.22
modalSpread 0.05
filterType 0
filterCutoff 6500
filterReso 0.93
aEnvA 0.001
aEnvD 0.7
aEnvS 0
aEnvR 0.4
velCurve 0.6
polyVoices 2
subOctave 0
mod1Src 4
mod1Dst 2
mod1Amt 0.28
mod2Src 4
mod2Dst 9
mod2Amt 0.1
mod3Src 5
mod3Dst 9
mod3Amt 0.08
mod4Src 6
mod4Dst 12
mod4Amt 0.16
mod5Src 8
mod5Dst 1
mod5Amt 0.001
fxSlot2P1 1 fxDelayTime
fxSlot2P3 0.15 fxDelayFb
fxSlot2P4 0.06 fxDelayMix
fxSlot2P5 250 fxDelayLowCut
fxSlot2P6 5000 fxDelayHighCut
fxSlot2P7 1 fxDelayPingPong
fxSlot2P8 0.4 fxDelayModRate
fxSlot2P9 0.04 fxDelayModDepth
fxSlot3P1 1 fxReverbMode
fxSlot3P2 0.35 fxReverbSize
fxSlot3P3 0.18 fxReverbMix
fxSlot3P4 0.6 fxReverbDamping
fxSlot3P5 0.85 fxReverbWidth
fxSlot3P7 8 fxReverbPreDelay
fxSlot4P1 1 fxPeqHpLpEn
fxSlot4P2 60 fxPeq1Freq
fxSlot4P3 0.7 fxPeq1Q
outputGain -5.3
)" },
    { 81, "Morph Sweep", R"(
fxSlot1 4
fxSlot2 1
fxSlot3 2
fxSlot4 3
fxSlot5 7
fxSlot6 0
fxSlot7 0
fxSlot8 0
engine 6
wtTableA 0
wtPosA 0.1
wtLevelA 1
wtTableB 7
wtPosB 0.3
wtTuneB 0
wtLevelB 0.55
wtUnison 1
wtDetune 0.28
wtSpread 0.6
wtMorphRate 0.18
wtMorphDepth 0.7
subLevel 0
filterType 1
filterCutoff 4200
filterReso 0.86
filterEnvAmt 0.25
fEnvA 0.4
fEnvD 1.2
fEnvS 0.6
fEnvR 1
aEnvA 0.35
aEnvD 1
aEnvS 0.85
aEnvR 1.2
velCurve 0.5
polyVoices 2
lfo2Rate 0.07
lfo2Shape 0
lfo2Dest 0
lfo2Amount 0
env3A 2
env3D 3
env3S 0.5
env3R 1.5
mod1Src 4
mod1Dst 2
mod1Amt 0.3
mod2Src 6
mod2Dst 7
mod2Amt 0.35
mod3Src 5
mod3Dst 8
mod3Amt 0.35
mod4Src 10
mod4Dst 7
mod4Amt 0.25
mod5Src 9
mod5Dst 2
mod5Amt 0.2
mod6Src 6
mod6Dst 2
mod6Amt 0.3
mod7Src 8
mod7Dst 1
mod7Amt 0.002
fxSlot1P1 0.5 fxDistFocus
fxSlot1P2 0 fxDistType
fxSlot1P3 0.1 fxDistDrive
fxSlot1P4 0.55 fxDistTone
fxSlot1P5 0.2 fxDistMix
fxSlot2P1 2 fxModType
fxSlot2P2 0.2 fxModRate
fxSlot2P3 0.45 fxModDepth
fxSlot2P5 0.3 fxModMix
fxSlot2P6 1 fxModStereo
fxSlot3P1 4 fxDelayTime
fxSlot3P3 0.35 fxDelayFb
fxSlot3P4 0.18 fxDelayMix
fxSlot3P5 150 fxDelayLowCut
fxSlot3P6 7000 fxDelayHighCut
fxSlot3P7 1 fxDelayPingPong
fxSlot3P8 0.4 fxDelayModRate
fxSlot3P9 0.05 fxDelayModDepth
fxSlot4P1 1 fxReverbMode
fxSlot4P2 0.7 fxReverbSize
fxSlot4P3 0.32 fxReverbMix
fxSlot4P4 0.45 fxReverbDamping
fxSlot4P7 20 fxReverbPreDelay
fxSlot5P1 1 fxPeqHpLpEn
fxSlot5P2 70 fxPeq1Freq
fxSlot5P3 0.7 fxPeq1Q
outputGain -9.9
)" },
};
