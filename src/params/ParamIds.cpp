/*
 * Defines the identifier constants, the table of their addresses and the choice texts that
 * ParamIds.h declares. The identifier list is expanded twice, first into objects and then into
 * their addresses, so the table order cannot drift from the list order. The include matters for
 * linkage: a namespace-scope const with no earlier extern declaration stays private to its own
 * source file, and users elsewhere would fail to link. Objects here are initialised from top to
 * bottom, so a list built from another must come after it.
 */
#include "params/ParamIds.h"

namespace ParamIDs
{
// The # operator turns the C++ name into the identifier text, so osc1Wave gets the text "osc1Wave"
// and version 1. Renaming a list entry therefore renames the parameter itself, and
// ParamPointers.cpp spells many of the same texts by hand.
#define OX4_DEFINE_PARAM_ID(name) const juce::ParameterID name { #name, 1 };
// The address table that follows has the fixed size kNumParams. One name more than that fails to
// compile, but one name fewer compiles and leaves a null pointer in the last row.
OX4_PARAM_ID_LIST (OX4_DEFINE_PARAM_ID)
#undef OX4_DEFINE_PARAM_ID

#define OX4_PARAM_ID_ADDRESS(name) &name,
const std::array<const juce::ParameterID*, kNumParams> all { { OX4_PARAM_ID_LIST (OX4_PARAM_ID_ADDRESS) } };
#undef OX4_PARAM_ID_ADDRESS
} // namespace ParamIDs

const juce::StringArray oscWaveChoices { "Saw", "Pulse", "Triangle", "Wavetable" };

const juce::StringArray wavetableChoices { "Analog Saw", "Analog Square", "Sine Stack", "Triangle+", "Bell",
                                           "Formant Ah", "Formant Oo", "Spectral", "Vocal Eh", "Vocal Ee",
                                           "Detuned Saw", "Wavefolded", "Reed", "Hollow", "Metallic",
                                           "Organ", "Buzz", "Pulse Narrow", "Glass", "Sub Bass" };

const juce::StringArray subOctaveChoices { "-1 oct", "-2 oct" };
const juce::StringArray noiseColorChoices { "White", "Pink", "Breath" };
const juce::StringArray filterTypeChoices { "LP12", "LP24", "BP", "HP", "Notch", "Steiner", "Diode", "Ladder" };
const juce::StringArray filterRoutingChoices { "Off", "Series", "Parallel" };
const juce::StringArray lfoShapeChoices { "Sine", "Triangle", "Square", "S&H",
                                          "Ramp Up", "Ramp Down", "Exponential", "Step" };
const juce::StringArray lfoDestChoices { "Off", "Pitch", "Cutoff", "PW" };
const juce::StringArray voiceModeChoices { "Mono", "Legato" };
const juce::StringArray oversamplingChoices { "Off (1x)", "2x", "4x" };
const juce::StringArray polyVoicesChoices { "1", "4", "8", "16" };
const juce::StringArray engineChoices { "Subtractive", "FM", "KarplusStrong", "Granular",
                                        "Additive", "Modal", "Wavetable" };
const juce::StringArray modalStructureChoices { "Bar", "Membrane", "Tube", "Bowl", "String" };
const juce::StringArray modalMaterialChoices { "Wood", "Metal", "Glass", "Nylon", "Skin" };
const juce::StringArray modalExciterChoices { "Strike", "Pluck", "Bow", "Blow" };
const juce::StringArray ksExciteChoices { "Noise", "Pluck", "Bow" };
const juce::StringArray grainSourceChoices { "Pad", "Bell", "Noise Tone", "Choir", "Metallic",
                                             "Wood", "Wind", "Drone", "Vocal Pad", "Glass Resonator" };
const juce::StringArray grainEnvShapeChoices { "Hann", "Tukey", "Triangle" };
const juce::StringArray addPresetChoices { "Saw", "Square", "Bell", "Organ", "Formant Ah", "Hollow",
                                           "Brass", "Glass", "Pad Wash", "Vox Choir", "Sine Stack", "Detuned Organ" };
const juce::StringArray fmAlgoChoices { "1: Stack", "2: Dual Stack", "3: 3x2-op", "4: Heavy Mod",
                                        "5: Y Split", "6: Fork", "7: All Parallel", "8: Twin+Solo" };
const juce::StringArray modSourceChoices { "Off", "LFO", "FilterEnv", "AmpEnv", "Velocity", "Aftertouch",
                                           "ModWheel", "KeyTrack", "Random", "LFO2", "Env 3", "EnvFollow" };
const juce::StringArray modDestChoices { "Off", "Pitch", "Cutoff", "Resonance", "Osc1 Pitch", "Osc2 Pitch",
                                         "Osc Mix", "WT1 Pos", "WT2 Pos", "Drive Amt", "FM Fbk", "LFO Amt",
                                         "Sub Lvl", "Noise Lvl", "Pan", "Vol" };
const juce::StringArray voiceStealChoices { "Oldest", "LowestVel", "HighestNote" };
const juce::StringArray noteValueChoices { "1/16", "1/8", "1/8D", "1/4", "1/4D", "1/2" };

// Defined after noteValueChoices in this file, so that list is complete when this one is built.
const juce::StringArray syncNoteChoices = []
{
    juce::StringArray list { "Off" };
    // "Off" already holds index 0, so each note value lands one place later than in
    // noteValueChoices: "1/4" is 3 there and 4 here.
    list.addArray (noteValueChoices);
    return list;
}();

const juce::StringArray driveTypeChoices { "Tape", "Tube", "Transistor", "Fuzz" };
const juce::StringArray modFxTypeChoices { "Chorus", "Flanger", "Phaser" };
const juce::StringArray reverbModeChoices { "Room", "Hall", "Plate", "Shimmer" };
const juce::StringArray fxTypeChoices { "None", "Modulation", "Delay", "Reverb", "Distortion",
                                        "Compressor", "Auto-Wah", "EQ", "Filter" };
// Must keep the length and order of fxTypeChoices: index 3 is "Reverb" there and "VERB" here, and
// "-" at index 0 matches "None".
const juce::StringArray fxTypeShortNames { "-", "MOD", "DLY", "VERB", "DIST", "COMP", "WAH", "EQ", "FILT" };
const juce::StringArray filterFxTypeChoices { "LP", "HP", "BP" };
const juce::StringArray distortionTypeChoices { "Tape", "Tube", "Fuzz", "Bitcrusher", "Exciter" };
const juce::StringArray unisonChoices { "1", "3", "5", "7" };
const juce::StringArray arpModeChoices { "Up", "Down", "UpDown", "Random" };
const juce::StringArray arpOctaveChoices { "1", "2", "3", "4" };

// Returns a fresh list on each call and reads no other list in this file, so its result does not
// depend on how many of them have been initialised.
juce::StringArray buildPartOutputNames()
{
    juce::StringArray names { "Main" };
    // Counting from 1 to 16 inclusive puts "Part n" at index n, behind "Main" at 0, which makes 17
    // entries.
    for (int part = 1; part <= 16; ++part)
        names.add ("Part " + juce::String (part));
    return names;
}

const juce::StringArray partOutputChoices = buildPartOutputNames();
