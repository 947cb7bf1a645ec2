/*
 * Turns one macro list into 546 declared identifiers, and declares the text lists that give choice
 * indices their meaning. A user of OX4_PARAM_ID_LIST passes the name of a one-argument macro,
 * which is applied to each entry in turn: here it yields extern declarations, in ParamIds.cpp the
 * definitions and the address table. A name appended to the list thus gets all three together, but
 * kNumParams is a separate number that must be raised with it. The constants hold strings built
 * during static initialisation, so static initialisers in other source files cannot rely on them
 * being ready.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// Every parameter identifier of the instrument, in declaration order. The position in this
// list is the parameter's catalogue row, and the parameter list, the host layout and the
// per-part value columns all follow it, so entries are only ever appended, never reordered.
// Numbered families count from 1 in the identifier text (part1Level ... part16Level).
#define OX4_PARAM_ID_LIST(X) \
    X(osc1Wave) X(osc1Tune) X(osc1Fine) X(osc1Pw) X(osc1Unison) X(osc1Spread) X(osc1Table) X(osc1WtPos) X(osc1Warp) X(osc1Symmetry) \
    X(osc2Wave) X(osc2Tune) X(osc2Pw) X(osc2Detune) X(osc2Unison) X(osc2Spread) X(osc2Table) X(osc2WtPos) X(osc2Warp) X(osc2Symmetry) \
    X(subOctave) X(subLevel) X(noiseColor) X(noiseLevel) X(mixOsc1) X(mixOsc2) \
    X(filterType) X(filterCutoff) X(filterReso) X(filterEnvAmt) X(filterKeyTrk) X(filterRouting) \
    X(filter2Type) X(filter2Cutoff) X(filter2Reso) X(filter2EnvAmt) X(filter2KeyTrk) \
    X(env3A) X(env3D) X(env3S) X(env3R) \
    X(fxSlot1) X(fxSlot2) X(fxSlot3) X(fxSlot4) X(fxSlot5) X(fxSlot6) X(fxSlot7) X(fxSlot8) \
    X(fxSlot1P1) X(fxSlot1P2) X(fxSlot1P3) X(fxSlot1P4) X(fxSlot1P5) X(fxSlot1P6) \
    X(fxSlot1P7) X(fxSlot1P8) X(fxSlot1P9) X(fxSlot1P10) X(fxSlot1P11) X(fxSlot1P12) \
    X(fxSlot2P1) X(fxSlot2P2) X(fxSlot2P3) X(fxSlot2P4) X(fxSlot2P5) X(fxSlot2P6) \
    X(fxSlot2P7) X(fxSlot2P8) X(fxSlot2P9) X(fxSlot2P10) X(fxSlot2P11) X(fxSlot2P12) \
    X(fxSlot3P1) X(fxSlot3P2) X(fxSlot3P3) X(fxSlot3P4) X(fxSlot3P5) X(fxSlot3P6) \
    X(fxSlot3P7) X(fxSlot3P8) X(fxSlot3P9) X(fxSlot3P10) X(fxSlot3P11) X(fxSlot3P12) \
    X(fxSlot4P1) X(fxSlot4P2) X(fxSlot4P3) X(fxSlot4P4) X(fxSlot4P5) X(fxSlot4P6) \
    X(fxSlot4P7) X(fxSlot4P8) X(fxSlot4P9) X(fxSlot4P10) X(fxSlot4P11) X(fxSlot4P12) \
    X(fxSlot5P1) X(fxSlot5P2) X(fxSlot5P3) X(fxSlot5P4) X(fxSlot5P5) X(fxSlot5P6) \
    X(fxSlot5P7) X(fxSlot5P8) X(fxSlot5P9) X(fxSlot5P10) X(fxSlot5P11) X(fxSlot5P12) \
    X(fxSlot6P1) X(fxSlot6P2) X(fxSlot6P3) X(fxSlot6P4) X(fxSlot6P5) X(fxSlot6P6) \
    X(fxSlot6P7) X(fxSlot6P8) X(fxSlot6P9) X(fxSlot6P10) X(fxSlot6P11) X(fxSlot6P12) \
    X(fxSlot7P1) X(fxSlot7P2) X(fxSlot7P3) X(fxSlot7P4) X(fxSlot7P5) X(fxSlot7P6) \
    X(fxSlot7P7) X(fxSlot7P8) X(fxSlot7P9) X(fxSlot7P10) X(fxSlot7P11) X(fxSlot7P12) \
    X(fxSlot8P1) X(fxSlot8P2) X(fxSlot8P3) X(fxSlot8P4) X(fxSlot8P5) X(fxSlot8P6) \
    X(fxSlot8P7) X(fxSlot8P8) X(fxSlot8P9) X(fxSlot8P10) X(fxSlot8P11) X(fxSlot8P12) \
    X(lfoSkew) X(lfo2Skew) X(oscUnisonWidth) \
    X(fmOp1Fixed) X(fmOp1FixedHz) \
    X(fmOp2Fixed) X(fmOp2FixedHz) \
    X(fmOp3Fixed) X(fmOp3FixedHz) \
    X(fmOp4Fixed) X(fmOp4FixedHz) \
    X(fmOp5Fixed) X(fmOp5FixedHz) \
    X(fmOp6Fixed) X(fmOp6FixedHz) \
    X(oscSync) X(oscPhaseReset) X(velCurve) \
    X(lfoStep1) X(lfoStep2) X(lfoStep3) X(lfoStep4) X(lfoStep5) X(lfoStep6) X(lfoStep7) X(lfoStep8) \
    X(fEnvA) X(fEnvD) X(fEnvS) X(fEnvR) X(aEnvA) X(aEnvD) X(aEnvS) X(aEnvR) \
    X(lfoRate) X(lfoShape) X(lfoDest) X(lfoAmount) X(lfoWheelDepth) X(lfoSync) X(lfoSyncNote) \
    X(driveAmount) X(driveTone) X(driveType) \
    X(oscDrift) X(glideTime) X(voiceMode) X(polyVoices) X(voiceSteal) X(outputGain) \
    X(masterVolume) X(oversampling) X(pitchBendRange) X(hostBypass) X(engine) \
    X(fmAlgo) X(fmFeedback) \
    X(fmOp1Ratio) X(fmOp1Level) X(fmOp1A) X(fmOp1D) X(fmOp1S) X(fmOp1R) \
    X(fmOp2Ratio) X(fmOp2Level) X(fmOp2A) X(fmOp2D) X(fmOp2S) X(fmOp2R) \
    X(fmOp3Ratio) X(fmOp3Level) X(fmOp3A) X(fmOp3D) X(fmOp3S) X(fmOp3R) \
    X(fmOp4Ratio) X(fmOp4Level) X(fmOp4A) X(fmOp4D) X(fmOp4S) X(fmOp4R) \
    X(fmOp5Ratio) X(fmOp5Level) X(fmOp5A) X(fmOp5D) X(fmOp5S) X(fmOp5R) \
    X(fmOp6Ratio) X(fmOp6Level) X(fmOp6A) X(fmOp6D) X(fmOp6S) X(fmOp6R) \
    X(ksExcite) X(ksDecay) X(ksDamping) X(ksBrightness) X(ksBodyMix) X(ksTension) X(ksHarmonics) \
    X(grSource) X(grPosition) X(grPositionJitter) X(grSize) X(grDensity) X(grPitchSpread) X(grEnvShape) X(grReverse) X(grTexture) \
    X(addPreset) X(addBrightness) X(addInharmonicity) X(addEvenOddMix) X(addDriftAmount) X(addPartialSpread) X(addLowCut) X(addShimmer) \
    X(modalStructure) X(modalMaterial) X(modalExciter) X(modalModes) X(modalDecay) X(modalDamping) X(modalInharmonic) X(modalBrightness) X(modalExcitePos) X(modalSpread) \
    X(wtTableA) X(wtPosA) X(wtTuneA) X(wtLevelA) X(wtTableB) X(wtPosB) X(wtTuneB) X(wtLevelB) \
    X(wtUnison) X(wtDetune) X(wtSpread) X(wtFormant) X(wtWarp) X(wtMorphEnvAmt) X(wtMorphRate) X(wtMorphDepth) \
    X(masterTranspose) \
    X(mod1Src) X(mod1Dst) X(mod1Amt) \
    X(mod2Src) X(mod2Dst) X(mod2Amt) \
    X(mod3Src) X(mod3Dst) X(mod3Amt) \
    X(mod4Src) X(mod4Dst) X(mod4Amt) \
    X(mod5Src) X(mod5Dst) X(mod5Amt) \
    X(mod6Src) X(mod6Dst) X(mod6Amt) \
    X(mod7Src) X(mod7Dst) X(mod7Amt) \
    X(mod8Src) X(mod8Dst) X(mod8Amt) \
    X(arpEnabled) X(arpMode) X(arpRate) X(arpGate) X(arpOctaves) \
    X(masterWidth) \
    X(lfo2Rate) X(lfo2Shape) X(lfo2Dest) X(lfo2Amount) X(lfo2Sync) X(lfo2SyncNote) \
    X(mpeEnabled) \
    X(oscRingMix) X(oscFoldAmount) X(pitchEnvAmt) X(pitchEnvDecay) \
    X(part1Level) X(part1Pan) X(part1Mute) X(part1Solo) X(part1Output) \
    X(part2Level) X(part2Pan) X(part2Mute) X(part2Solo) X(part2Output) \
    X(part3Level) X(part3Pan) X(part3Mute) X(part3Solo) X(part3Output) \
    X(part4Level) X(part4Pan) X(part4Mute) X(part4Solo) X(part4Output) \
    X(part5Level) X(part5Pan) X(part5Mute) X(part5Solo) X(part5Output) \
    X(part6Level) X(part6Pan) X(part6Mute) X(part6Solo) X(part6Output) \
    X(part7Level) X(part7Pan) X(part7Mute) X(part7Solo) X(part7Output) \
    X(part8Level) X(part8Pan) X(part8Mute) X(part8Solo) X(part8Output) \
    X(part9Level) X(part9Pan) X(part9Mute) X(part9Solo) X(part9Output) \
    X(part10Level) X(part10Pan) X(part10Mute) X(part10Solo) X(part10Output) \
    X(part11Level) X(part11Pan) X(part11Mute) X(part11Solo) X(part11Output) \
    X(part12Level) X(part12Pan) X(part12Mute) X(part12Solo) X(part12Output) \
    X(part13Level) X(part13Pan) X(part13Mute) X(part13Solo) X(part13Output) \
    X(part14Level) X(part14Pan) X(part14Mute) X(part14Solo) X(part14Output) \
    X(part15Level) X(part15Pan) X(part15Mute) X(part15Solo) X(part15Output) \
    X(part16Level) X(part16Pan) X(part16Mute) X(part16Solo) X(part16Output) \
    X(part1QC1) X(part1QC2) X(part1QC3) X(part1QC4) X(part1QC5) X(part1QC6) X(part1QC7) X(part1QC8) \
    X(part2QC1) X(part2QC2) X(part2QC3) X(part2QC4) X(part2QC5) X(part2QC6) X(part2QC7) X(part2QC8) \
    X(part3QC1) X(part3QC2) X(part3QC3) X(part3QC4) X(part3QC5) X(part3QC6) X(part3QC7) X(part3QC8) \
    X(part4QC1) X(part4QC2) X(part4QC3) X(part4QC4) X(part4QC5) X(part4QC6) X(part4QC7) X(part4QC8) \
    X(part5QC1) X(part5QC2) X(part5QC3) X(part5QC4) X(part5QC5) X(part5QC6) X(part5QC7) X(part5QC8) \
    X(part6QC1) X(part6QC2) X(part6QC3) X(part6QC4) X(part6QC5) X(part6QC6) X(part6QC7) X(part6QC8) \
    X(part7QC1) X(part7QC2) X(part7QC3) X(part7QC4) X(part7QC5) X(part7QC6) X(part7QC7) X(part7QC8) \
    X(part8QC1) X(part8QC2) X(part8QC3) X(part8QC4) X(part8QC5) X(part8QC6) X(part8QC7) X(part8QC8) \
    X(part9QC1) X(part9QC2) X(part9QC3) X(part9QC4) X(part9QC5) X(part9QC6) X(part9QC7) X(part9QC8) \
    X(part10QC1) X(part10QC2) X(part10QC3) X(part10QC4) X(part10QC5) X(part10QC6) X(part10QC7) X(part10QC8) \
    X(part11QC1) X(part11QC2) X(part11QC3) X(part11QC4) X(part11QC5) X(part11QC6) X(part11QC7) X(part11QC8) \
    X(part12QC1) X(part12QC2) X(part12QC3) X(part12QC4) X(part12QC5) X(part12QC6) X(part12QC7) X(part12QC8) \
    X(part13QC1) X(part13QC2) X(part13QC3) X(part13QC4) X(part13QC5) X(part13QC6) X(part13QC7) X(part13QC8) \
    X(part14QC1) X(part14QC2) X(part14QC3) X(part14QC4) X(part14QC5) X(part14QC6) X(part14QC7) X(part14QC8) \
    X(part15QC1) X(part15QC2) X(part15QC3) X(part15QC4) X(part15QC5) X(part15QC6) X(part15QC7) X(part15QC8) \
    X(part16QC1) X(part16QC2) X(part16QC3) X(part16QC4) X(part16QC5) X(part16QC6) X(part16QC7) X(part16QC8) \
    X(fxSlot1On) X(fxSlot2On) X(fxSlot3On) X(fxSlot4On) X(fxSlot5On) X(fxSlot6On) X(fxSlot7On) X(fxSlot8On)

// One program-wide constant per identifier (version 1), built when the module loads.
namespace ParamIDs
{
// The semicolon belongs inside this macro because the list puts nothing between its entries. The
// extern declaration also gives the const object external linkage, so that all source files share
// the one object defined in ParamIds.cpp and its address in the table is the same everywhere.
#define OX4_DECLARE_PARAM_ID(name) extern const juce::ParameterID name;
// Rows run from osc1Wave at 0 to fxSlot8On at 545. Related entries need not be adjacent: fxSlot1
// is row 41, fxSlot1P1 is row 49 and fxSlot1On is row 538. These rows are also not the positions
// used by ParamPointers, where fxSlot1On is at 328 and the part entries do not appear at all, so
// the two kinds of index must not be mixed.
OX4_PARAM_ID_LIST (OX4_DECLARE_PARAM_ID)
#undef OX4_DECLARE_PARAM_ID

constexpr int kNumParams = 546;

// The identifiers in declaration order: all[r] is catalogue row r.
extern const std::array<const juce::ParameterID*, kNumParams> all;
} // namespace ParamIDs

// The entry texts of the choice parameters; a choice value is an index into its list.
// Readers bound an index by the list's size, so the sizes are part of the behaviour.
extern const juce::StringArray oscWaveChoices;
// Twenty entries, so valid indices are 0 to 19.
extern const juce::StringArray wavetableChoices;
// The index is one less than the number of octaves down: 0 is "-1 oct" and 1 is "-2 oct".
extern const juce::StringArray subOctaveChoices;
extern const juce::StringArray noiseColorChoices;
// Not in the order of filterFxTypeChoices: "HP" is index 3 here but 1 there, so an index from one
// list must not be used with the other.
extern const juce::StringArray filterTypeChoices;
// "Off" is index 0, so a zero value selects no routing; "Series" is 1 and "Parallel" is 2.
extern const juce::StringArray filterRoutingChoices;
// Eight shapes, with "Step" last at index 7.
extern const juce::StringArray lfoShapeChoices;
extern const juce::StringArray lfoDestChoices;
extern const juce::StringArray voiceModeChoices;
// The index is the power of two of the factor shown: 0, 1 and 2 stand for 1x, 2x and 4x.
extern const juce::StringArray oversamplingChoices;
// The value is an index and not a voice count: index 2 reads "8". The texts 1, 4, 8, 16 skip 2, so
// a plain shift by the index would give the wrong count at index 1.
extern const juce::StringArray polyVoicesChoices;
// "Wavetable" is index 6 here, while the same text in oscWaveChoices is index 3.
extern const juce::StringArray engineChoices;
extern const juce::StringArray modalStructureChoices;
extern const juce::StringArray modalMaterialChoices;
extern const juce::StringArray modalExciterChoices;
// "Pluck" and "Bow" are 1 and 2 both here and in modalExciterChoices, but index 0 differs ("Noise"
// against "Strike") and that list has a fourth entry, so each needs its own bound.
extern const juce::StringArray ksExciteChoices;
extern const juce::StringArray grainSourceChoices;
extern const juce::StringArray grainEnvShapeChoices;
// Some texts also occur in other lists at other places: "Bell" is 2 here, 4 in wavetableChoices
// and 1 in grainSourceChoices.
extern const juce::StringArray addPresetChoices;
// The number in the text runs one ahead of the index: "1: Stack" is index 0 and "8: Twin+Solo" is
// index 7.
extern const juce::StringArray fmAlgoChoices;
// "Off" is index 0. "LFO" is 1 but "LFO2" is 9, so the two are not neighbours. Inserting an entry
// in the middle would change what the later indices mean.
extern const juce::StringArray modSourceChoices;
// Sixteen entries, from "Off" at 0 to "Vol" at 15.
extern const juce::StringArray modDestChoices;
extern const juce::StringArray voiceStealChoices;
// syncNoteChoices is built from this list, so an entry added, removed or moved here changes the
// indices or size of both.
extern const juce::StringArray noteValueChoices;
extern const juce::StringArray syncNoteChoices;      // "Off", then every note value
// Shares "Tape" and "Tube" at 0 and 1 with distortionTypeChoices, but "Fuzz" is 3 here and 2
// there.
extern const juce::StringArray driveTypeChoices;
extern const juce::StringArray modFxTypeChoices;
extern const juce::StringArray reverbModeChoices;
extern const juce::StringArray fxTypeChoices;        // index = effect kind; size bounds the kinds
extern const juce::StringArray fxTypeShortNames;     // index-aligned with fxTypeChoices
extern const juce::StringArray filterFxTypeChoices;
extern const juce::StringArray distortionTypeChoices;
// The number shown is twice the index plus one: index 3 reads "7".
extern const juce::StringArray unisonChoices;
extern const juce::StringArray arpModeChoices;
// The number shown is the index plus one, so index 0 reads "1" and index 3 reads "4".
extern const juce::StringArray arpOctaveChoices;
// Seventeen entries, where the index equals the part number and 0 is "Main".
extern const juce::StringArray partOutputChoices;    // "Main", "Part 1" ... "Part 16"

// "Main" followed by "Part 1" to "Part 16": the output buses a part can be routed to.
juce::StringArray buildPartOutputNames();
