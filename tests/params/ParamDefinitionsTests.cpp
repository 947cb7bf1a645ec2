/*
 * Pins down the complete parameter list that buildParameterList produces, so that a changed name,
 * range, default, unit or position makes a test fail. Expected rows state the wanted values:
 * singleParameters lists the individual parameters and familyParameters generates the numbered
 * ones. The fixture builds a fresh list for each test, indexes it by identifier, and its check
 * method compares one row with the real parameter. Further tests cover what the rows don't state:
 * order, counts per kind, the middle of skewed ranges, snapping to steps and the displayed default
 * texts. Adding or removing a parameter means changing a row, the expected totals and the count of
 * its kind together.
 */
#include "params/OX4FloatParameter.h"
#include "params/ParamDefinitions.h"
#include "params/ParamIds.h"
#include "params/QuickControlParameter.h"
#include "support/ParamTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>

namespace
{
// One definition as the instrument specifies it.
struct Expected
{
    // The row doesn't own its text. Literals live long enough by themselves, but generated strings
    // must be stored somewhere that outlives the row.
    const char* id;
    const char* name;
    ParamKind kind;
    // A step of 0 means a continuous range and a skew of 1 a linear one. The range values are in
    // real units, not normalised to 0..1, and so is def.
    float min = 0, max = 1, step = 0, skew = 1, def = 0;   // floats
    const char* unit = "";
    // True when the parameter also reports its unit as the host label; otherwise the label must be
    // empty even though the unit is set.
    bool hostLabel = false;
    // Points at the shared choice list without owning it. It stays null for rows of other kinds,
    // so it may be dereferenced only when kind is Choice.
    const juce::StringArray* choices = nullptr;            // choices
    int index = 0;
    // The text expected at index. Checking both catches a reordered choice list, where the index
    // would still match but select a different entry.
    const char* entry = "";
    bool on = false;                                       // switches
};

// Five floats follow each other here, so two swapped arguments still compile. The order is min,
// max, step, skew, default: for filterCutoff, 20 to 20000, step 0, skew 0.198894, default 3200.
Expected F (const char* id, const char* name, float min, float max, float step, float skew, float def,
            const char* unit, bool hostLabel)
{
    // The remaining members keep their in-class defaults, so each helper sets only the fields that
    // its kind uses.
    Expected e { id, name, ParamKind::Float };
    e.min = min; e.max = max; e.step = step; e.skew = skew; e.def = def; e.unit = unit; e.hostLabel = hostLabel;
    return e;
}

// Stores the address of choices, so pass a list that outlives the row. A temporary would bind to
// the reference, compile, and leave a dangling pointer.
Expected C (const char* id, const char* name, const juce::StringArray& choices, int index, const char* entry)
{
    Expected e { id, name, ParamKind::Choice };
    e.choices = &choices; e.index = index; e.entry = entry;
    return e;
}

// A switch needs only its default state; the range fields keep their defaults, and check doesn't
// compare them for this kind.
Expected S (const char* id, const char* name, bool on)
{
    Expected e { id, name, ParamKind::Switch };
    e.on = on;
    return e;
}

// Every parameter outside the numbered families.
const std::vector<Expected>& singleParameters()
{
    // Built on the first call and then shared, so callers can hold the returned reference. Row
    // order doesn't matter, because check looks each parameter up by identifier; the declaration
    // order has its own test.
    static const std::vector<Expected> rows {
    C ("osc1Wave", "OSC1 Wave", oscWaveChoices, 0, "Saw"),
    F ("osc1Tune", "OSC1 Tune", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f, "semi", false),
    F ("osc1Fine", "OSC1 Fine", -50.0f, 50.0f, 0.01f, 1.0f, 0.0f, "ct", false),
    F ("osc1Pw", "OSC1 PW", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "", false),
    C ("osc1Unison", "OSC1 Unison", unisonChoices, 1, "3"),
    F ("osc1Spread", "OSC1 Spread", 0.0f, 30.0f, 0.0f, 1.0f, 10.0f, "ct", false),
    C ("osc1Table", "OSC1 Table", wavetableChoices, 0, "Analog Saw"),
    F ("osc1WtPos", "OSC1 WT Pos", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", false),
    F ("osc1Warp", "OSC1 Warp", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "", false),
    F ("osc1Symmetry", "OSC1 Symmetry", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "", false),
    C ("osc2Wave", "OSC2 Wave", oscWaveChoices, 0, "Saw"),
    F ("osc2Tune", "OSC2 Tune", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f, "semi", false),
    F ("osc2Pw", "OSC2 PW", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "", false),
    F ("osc2Detune", "OSC2 Detune", -50.0f, 50.0f, 0.01f, 1.0f, 7.0f, "ct", false),
    C ("osc2Unison", "OSC2 Unison", unisonChoices, 0, "1"),
    F ("osc2Spread", "OSC2 Spread", 0.0f, 30.0f, 0.0f, 1.0f, 10.0f, "ct", false),
    C ("osc2Table", "OSC2 Table", wavetableChoices, 0, "Analog Saw"),
    F ("osc2WtPos", "OSC2 WT Pos", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", false),
    F ("osc2Warp", "OSC2 Warp", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "", false),
    F ("osc2Symmetry", "OSC2 Symmetry", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "", false),
    C ("subOctave", "Sub Octave", subOctaveChoices, 0, "-1 oct"),
    F ("subLevel", "Sub Level", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", false),
    C ("noiseColor", "Noise Color", noiseColorChoices, 0, "White"),
    F ("noiseLevel", "Noise Level", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", false),
    F ("mixOsc1", "Mix OSC1", 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "", false),
    F ("mixOsc2", "Mix OSC2", 0.0f, 1.0f, 0.0f, 1.0f, 0.55f, "", false),
    F ("oscUnisonWidth", "Unison Width", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", false),
    S ("oscSync", "OSC Sync", false),
    S ("oscPhaseReset", "Phase Reset", false),
    F ("oscDrift", "Osc Drift", 0.0f, 1.0f, 0.0f, 1.0f, 0.18f, "", false),
    F ("oscRingMix", "OSC Ring Mix", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", false),
    F ("oscFoldAmount", "OSC Fold", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", false),
    C ("filterType", "Filter Type", filterTypeChoices, 1, "LP24"),
    F ("filterCutoff", "Filter Cutoff", 20.0f, 20000.0f, 0.0f, 0.198894f, 3200.0f, "Hz", false),
    F ("filterReso", "Filter Reso", 0.0f, 1.0f, 0.0f, 1.0f, 0.2f, "", false),
    F ("filterEnvAmt", "Filter Env Amt", -1.0f, 1.0f, 0.0f, 1.0f, 0.2f, "", false),
    F ("filterKeyTrk", "Filter Key Trk", 0.0f, 1.0f, 0.0f, 1.0f, 0.35f, "", false),
    C ("filterRouting", "Filter Routing", filterRoutingChoices, 0, "Off"),
    C ("filter2Type", "Filter 2 Type", filterTypeChoices, 3, "HP"),
    F ("filter2Cutoff", "Filter 2 Cutoff", 20.0f, 20000.0f, 0.0f, 0.198894f, 120.0f, "Hz", false),
    F ("filter2Reso", "Filter 2 Reso", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", false),
    F ("filter2EnvAmt", "Filter 2 Env Amt", -1.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", false),
    F ("filter2KeyTrk", "Filter 2 Key Trk", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", false),
    F ("driveAmount", "Drive Amount", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", false),
    F ("driveTone", "Drive Tone", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "", false),
    C ("driveType", "Drive Type", driveTypeChoices, 1, "Tube"),
    F ("env3A", "Env 3 A", 0.0001f, 5.0f, 0.0f, 0.3f, 0.002f, "", false),
    F ("env3D", "Env 3 D", 0.0001f, 5.0f, 0.0f, 0.3f, 0.3f, "", false),
    F ("env3S", "Env 3 S", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", false),
    F ("env3R", "Env 3 R", 0.0001f, 5.0f, 0.0f, 0.3f, 0.3f, "", false),
    F ("fEnvA", "Filter Env A", 0.0001f, 5.0f, 0.0f, 0.215306f, 0.0001f, "", false),
    F ("fEnvD", "Filter Env D", 0.0001f, 5.0f, 0.0f, 0.215306f, 0.8f, "", false),
    F ("fEnvS", "Filter Env S", 0.0f, 1.0f, 0.0f, 1.0f, 0.6f, "", false),
    F ("fEnvR", "Filter Env R", 0.0001f, 5.0f, 0.0f, 0.215306f, 0.8f, "", false),
    F ("aEnvA", "Amp Env A", 0.0001f, 5.0f, 0.0f, 0.215306f, 0.0001f, "", false),
    F ("aEnvD", "Amp Env D", 0.0001f, 5.0f, 0.0f, 0.215306f, 0.3f, "", false),
    F ("aEnvS", "Amp Env S", 0.0f, 1.0f, 0.0f, 1.0f, 0.8f, "", false),
    F ("aEnvR", "Amp Env R", 0.0001f, 5.0f, 0.0f, 0.215306f, 0.4f, "", false),
    F ("pitchEnvAmt", "Pitch Env Amt", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f, "semi", true),
    F ("pitchEnvDecay", "Pitch Env Decay", 1.0f, 500.0f, 0.1f, 0.4f, 50.0f, "ms", true),
    F ("velCurve", "Velocity Curve", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "", false),
    F ("lfoRate", "LFO Rate", 0.01f, 20.0f, 0.0f, 0.181330f, 0.35f, "Hz", false),
    C ("lfoShape", "LFO Shape", lfoShapeChoices, 0, "Sine"),
    C ("lfoDest", "LFO Dest", lfoDestChoices, 2, "Cutoff"),
    F ("lfoAmount", "LFO Amount", 0.0f, 1.0f, 0.0f, 1.0f, 0.22f, "", false),
    F ("lfoWheelDepth", "Wheel Depth", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "", false),
    S ("lfoSync", "LFO Sync", false),
    C ("lfoSyncNote", "LFO Sync Note", noteValueChoices, 3, "1/4"),
    F ("lfoSkew", "LFO Skew", 0.02f, 0.98f, 0.0f, 1.0f, 0.5f, "", false),
    F ("lfo2Rate", "LFO2 Rate", 0.01f, 20.0f, 0.0f, 0.181330f, 1.5f, "Hz", false),
    C ("lfo2Shape", "LFO2 Shape", lfoShapeChoices, 0, "Sine"),
    C ("lfo2Dest", "LFO2 Dest", lfoDestChoices, 0, "Off"),
    F ("lfo2Amount", "LFO2 Amount", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", false),
    S ("lfo2Sync", "LFO2 Sync", false),
    C ("lfo2SyncNote", "LFO2 Sync Note", noteValueChoices, 1, "1/8"),
    F ("lfo2Skew", "LFO2 Skew", 0.02f, 0.98f, 0.0f, 1.0f, 0.5f, "", false),
    C ("engine", "Engine", engineChoices, 0, "Subtractive"),
    F ("glideTime", "Glide Time", 0.0f, 500.0f, 0.0f, 1.0f, 0.0f, "ms", true),
    C ("voiceMode", "Voice Mode", voiceModeChoices, 0, "Mono"),
    C ("polyVoices", "Poly Voices", polyVoicesChoices, 2, "8"),
    C ("voiceSteal", "Voice Steal", voiceStealChoices, 0, "Oldest"),
    F ("outputGain", "Output Gain", -24.0f, 24.0f, 0.1f, 1.0f, 0.0f, "dB", false),
    F ("masterWidth", "Stereo Width", 0.0f, 2.0f, 0.0f, 1.0f, 1.0f, "%", false),
    F ("pitchBendRange", "Pitch Bend Range", 0.0f, 24.0f, 1.0f, 1.0f, 2.0f, "semi", true),
    S ("arpEnabled", "Arp On", false),
    C ("arpMode", "Arp Mode", arpModeChoices, 0, "Up"),
    C ("arpRate", "Arp Rate", noteValueChoices, 0, "1/16"),
    F ("arpGate", "Arp Gate", 0.05f, 1.0f, 0.0f, 1.0f, 0.5f, "", false),
    C ("arpOctaves", "Arp Octaves", arpOctaveChoices, 0, "1"),
    F ("masterVolume", "Master Volume", -60.0f, 12.0f, 0.1f, 1.0f, 0.0f, "dB", true),
    C ("oversampling", "Oversampling", oversamplingChoices, 1, "2x"),
    S ("hostBypass", "Bypass", false),
    F ("masterTranspose", "Transpose", -24.0f, 24.0f, 1.0f, 1.0f, 0.0f, "semi", true),
    S ("mpeEnabled", "MPE Enabled", false),
    C ("fmAlgo", "FM Algorithm", fmAlgoChoices, 6, "7: All Parallel"),
    F ("fmFeedback", "FM Feedback", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", false),
    C ("ksExcite", "KS Excite", ksExciteChoices, 1, "Pluck"),
    F ("ksDecay", "KS Decay", 0.0f, 1.0f, 0.0f, 1.0f, 0.85f, "", false),
    F ("ksDamping", "KS Damping", 0.0f, 1.0f, 0.0f, 1.0f, 0.65f, "", false),
    F ("ksBrightness", "KS Brightness", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "", false),
    F ("ksBodyMix", "KS Body Mix", 0.0f, 1.0f, 0.0f, 1.0f, 0.3f, "", false),
    F ("ksTension", "KS Tension", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "", false),
    F ("ksHarmonics", "KS Harmonics", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", false),
    C ("grSource", "GR Source", grainSourceChoices, 0, "Pad"),
    F ("grPosition", "GR Position", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", false),
    F ("grPositionJitter", "GR Pos Jitter", 0.0f, 1.0f, 0.0f, 1.0f, 0.05f, "", false),
    F ("grSize", "GR Size ms", 5.0f, 500.0f, 0.0f, 0.4f, 80.0f, "ms", false),
    F ("grDensity", "GR Density", 1.0f, 80.0f, 0.0f, 0.5f, 25.0f, "Hz", false),
    F ("grPitchSpread", "GR Pitch Spread", 0.0f, 1200.0f, 0.0f, 1.0f, 0.0f, "ct", false),
    C ("grEnvShape", "GR Env Shape", grainEnvShapeChoices, 0, "Hann"),
    S ("grReverse", "GR Reverse", false),
    F ("grTexture", "GR Texture", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "", false),
    C ("addPreset", "ADD Preset", addPresetChoices, 0, "Saw"),
    F ("addBrightness", "ADD Brightness", 0.0f, 1.0f, 0.0f, 1.0f, 0.7f, "", false),
    F ("addInharmonicity", "ADD Inharmonicity", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", false),
    F ("addEvenOddMix", "ADD Even/Odd", -1.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", false),
    F ("addDriftAmount", "ADD Drift", 0.0f, 1.0f, 0.0f, 1.0f, 0.1f, "", false),
    F ("addPartialSpread", "ADD Partial Spread", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", false),
    F ("addLowCut", "ADD Low Cut", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", false),
    F ("addShimmer", "ADD Shimmer", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", false),
    C ("modalStructure", "MOD Structure", modalStructureChoices, 0, "Bar"),
    C ("modalMaterial", "MOD Material", modalMaterialChoices, 0, "Wood"),
    C ("modalExciter", "MOD Exciter", modalExciterChoices, 0, "Strike"),
    F ("modalModes", "MOD Modes", 1.0f, 32.0f, 1.0f, 1.0f, 12.0f, "#", false),
    F ("modalDecay", "MOD Decay", 0.0f, 1.0f, 0.0f, 1.0f, 0.45f, "", false),
    F ("modalDamping", "MOD Damping", 0.0f, 1.0f, 0.0f, 1.0f, 0.4f, "", false),
    F ("modalInharmonic", "MOD Inharmonic", 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "", false),
    F ("modalBrightness", "MOD Brightness", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "", false),
    F ("modalExcitePos", "MOD Strike Pos", 0.0f, 1.0f, 0.0f, 1.0f, 0.25f, "", false),
    F ("modalSpread", "MOD Spread", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", false),
    C ("wtTableA", "WT A Table", wavetableChoices, 0, "Analog Saw"),
    F ("wtPosA", "WT A Pos", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", false),
    F ("wtTuneA", "WT A Tune", -24.0f, 24.0f, 1.0f, 1.0f, 0.0f, "semi", true),
    F ("wtLevelA", "WT A Level", 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "", false),
    C ("wtTableB", "WT B Table", wavetableChoices, 1, "Analog Square"),
    F ("wtPosB", "WT B Pos", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", false),
    F ("wtTuneB", "WT B Tune", -24.0f, 24.0f, 1.0f, 1.0f, 0.0f, "semi", true),
    F ("wtLevelB", "WT B Level", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", false),
    C ("wtUnison", "WT Unison", unisonChoices, 0, "1"),
    F ("wtDetune", "WT Detune", 0.0f, 1.0f, 0.0f, 1.0f, 0.2f, "", false),
    F ("wtSpread", "WT Spread", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "", false),
    F ("wtFormant", "WT Formant", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "", false),
    F ("wtWarp", "WT Warp", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "", false),
    F ("wtMorphEnvAmt", "WT Morph Env", -1.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", false),
    F ("wtMorphRate", "WT Morph Rate", 0.01f, 20.0f, 0.0f, 0.4f, 1.0f, "Hz", true),
    F ("wtMorphDepth", "WT Morph Depth", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", false),
    };
    return rows;
}

// The numbered families, spelled out member by member.
std::vector<Expected> familyParameters()
{
    // The loops below give 8 x 14 effect slot rows, 8 x 4 step and modulation rows, 6 x 8 operator
    // rows and 16 x 13 part rows: 112 + 32 + 48 + 208 = 400. With the 146 single rows that makes
    // the 546 the tests expect.
    std::vector<Expected> rows;
    auto n = [] (int i) { return juce::String (i); };
    // It must be a deque: push_back leaves existing elements where they are, whereas a growing
    // vector would move the strings and could invalidate pointers already handed out. Being
    // static, it also outlives the returned rows. Each call of this function appends its texts
    // again.
    static std::deque<std::string> texts;   // keeps the generated texts alive for the rows
    // Copies a temporary string into texts and returns a pointer to the stored copy. Without it,
    // the pointer would refer to a juce::String destroyed at the end of the statement.
    auto keep = [] (const juce::String& s) { texts.push_back (s.toStdString()); return texts.back().c_str(); };

    // Default index into fxTypeChoices for slots 1 to 8: slot 1 starts at entry 1, slot 2 at entry
    // 3, slot 3 at entry 7 and the rest at entry 0.
    const int slotKinds[8] = { 1, 3, 7, 0, 0, 0, 0, 0 };
    for (int s = 1; s <= 8; ++s)
    {
        // The expected entry text is read from fxTypeChoices itself, so unlike the literal texts
        // of the single rows it doesn't detect a reordered list. The pointer belongs to the string
        // in that list and needs no keep.
        rows.push_back (C (keep ("fxSlot" + n (s)), keep ("FX Slot " + n (s)), fxTypeChoices, slotKinds[s - 1],
                           fxTypeChoices[slotKinds[s - 1]].toRawUTF8()));
        rows.push_back (S (keep ("fxSlot" + n (s) + "On"), keep ("FX Slot " + n (s) + " On"), true));
        // All twelve slot parameters share one plain definition: 0 to 1, continuous, linear,
        // default 0, no unit.
        for (int k = 1; k <= 12; ++k)
            rows.push_back (F (keep ("fxSlot" + n (s) + "P" + n (k)), keep ("FX Slot " + n (s) + " P" + n (k)),
                               0, 1, 0, 1, 0, "", false));
    }

    // Defaults for steps 1 to 8, falling from 1 to -1 at step 5 and rising again to 0.5 at step 8.
    const float stepDefaults[8] = { 1, 0.5f, 0, -0.5f, -1, -0.5f, 0, 0.5f };
    // The LFO steps and the modulation slots are separate families that share this loop because
    // both have eight members.
    for (int i = 1; i <= 8; ++i)
    {
        rows.push_back (F (keep ("lfoStep" + n (i)), keep ("LFO Step " + n (i)), -1, 1, 0, 1, stepDefaults[i - 1], "", false));
        rows.push_back (C (keep ("mod" + n (i) + "Src"), keep ("Mod " + n (i) + " Src"), modSourceChoices, 0, "Off"));
        rows.push_back (C (keep ("mod" + n (i) + "Dst"), keep ("Mod " + n (i) + " Dst"), modDestChoices, 0, "Off"));
        rows.push_back (F (keep ("mod" + n (i) + "Amt"), keep ("Mod " + n (i) + " Amt"), -1, 1, 0, 1, 0, "", false));
    }

    // Default ratios of operators 1 to 6. Operators 1 and 2 both start at 1, so the value isn't
    // simply the operator number; operator 3 gets 2, which the default text test sees as "2.00 x".
    const float ratios[6] = { 1, 1, 2, 3, 4, 5 };
    for (int i = 1; i <= 6; ++i)
    {
        const auto id = "fmOp" + n (i);
        const auto name = "FM OP" + n (i);
        rows.push_back (S (keep (id + "Fixed"), keep (name + " Fixed"), false));
        rows.push_back (F (keep (id + "FixedHz"), keep (name + " Fixed Hz"), 0.5f, 12000, 0, 0.137275f, 440, "Hz", false));
        rows.push_back (F (keep (id + "Ratio"), keep (name + " Ratio"), 0.01f, 32, 0.01f, 0.3f, ratios[i - 1], "x", false));
        // Only operator 1 starts with a level above zero.
        rows.push_back (F (keep (id + "Level"), keep (name + " Level"), 0, 1, 0, 1, i == 1 ? 0.9f : 0.0f, "", false));
        rows.push_back (F (keep (id + "A"), keep (name + " Attack"), 0.0001f, 5, 0, 0.3f, 0.002f, "", false));
        rows.push_back (F (keep (id + "D"), keep (name + " Decay"), 0.0001f, 5, 0, 0.3f, 0.2f, "", false));
        rows.push_back (F (keep (id + "S"), keep (name + " Sustain"), 0, 1, 0, 1, 0.8f, "", false));
        rows.push_back (F (keep (id + "R"), keep (name + " Release"), 0.0001f, 5, 0, 0.3f, 0.3f, "", false));
    }

    for (int p = 1; p <= 16; ++p)
    {
        const auto id = "part" + n (p);
        const auto name = "P" + n (p);
        rows.push_back (F (keep (id + "Level"), keep (name + " Level"), -36, 12, 0.1f, 1, 0, "dB", false));
        rows.push_back (F (keep (id + "Pan"), keep (name + " Pan"), -1, 1, 0.01f, 1, 0, "", false));
        rows.push_back (S (keep (id + "Mute"), keep (name + " Mute"), false));
        rows.push_back (S (keep (id + "Solo"), keep (name + " Solo"), false));
        rows.push_back (C (keep (id + "Output"), keep (name + " Output"), partOutputChoices, 0, "Main"));
        for (int q = 1; q <= 8; ++q)
        {
            // Quick controls have no helper of their own. The in-class defaults already give 0 to
            // 1, linear, default 0, which leaves only the step to set.
            Expected e { keep (id + "QC" + n (q)), keep (name + " QC" + n (q)), ParamKind::QuickControl };
            e.step = 0.0001f;
            rows.push_back (e);
        }
    }
    return rows;
}

// Googletest creates a new fixture object per test, so a test may change the list without
// affecting the others.
struct DefinitionsFixture : ::testing::Test
{
    // Owns the parameters; the pointers in byId are valid only as long as these objects exist.
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> list;
    std::map<juce::String, juce::RangedAudioParameter*> byId;

    void SetUp() override
    {
        // Must run before the loop below, which takes its pointers from the finished list.
        buildParameterList (list);
        for (auto& p : list)
            byId[p->getParameterID()] = p.get();
    }

    // Finds a parameter or throws. It returns a reference, so a fatal googletest assertion, which
    // needs a void function, can't be used here; the exception ends the test as a failure that
    // names the identifier.
    juce::RangedAudioParameter& at (const juce::String& id)
    {
        // For an unknown identifier operator[] inserts a null entry, which the next line catches.
        // A second lookup of the same identifier finds that null and throws again.
        auto* p = byId[id];
        if (p == nullptr)
            throw std::runtime_error (("no definition " + id).toStdString());
        return *p;
    }

    // getDefaultValue returns the normalised 0..1 value, so it's mapped back through the range to
    // compare in real units, such as 3200 for filterCutoff.
    float realDefault (const juce::String& id)
    {
        auto& p = at (id);
        return p.convertFrom0to1 (p.getDefaultValue());
    }

    juce::String defaultText (const juce::String& id)
    {
        // Goes through the base class, the interface a host uses. getText expects the normalised
        // value, so the default is passed on without conversion; the length of 1024 leaves ample
        // room for these short texts.
        const juce::AudioProcessorParameter& p = at (id);
        return p.getText (p.getDefaultValue(), 1024);
    }

    // Compares one row with the parameter of the same identifier. The name and kind are checked
    // for every row, the rest depends on the kind.
    void check (const Expected& e)
    {
        // Adds the identifier to each failure message below, since otherwise all rows would report
        // the same source lines.
        SCOPED_TRACE (e.id);
        auto& p = at (e.id);
        EXPECT_EQ (p.getName (1024), juce::String (e.name));
        // Fatal on purpose: the casts further down rely on the kind being right. It leaves only
        // this call of check, so the caller's loop goes on with the next row.
        ASSERT_EQ (kindOf (p), e.kind);

        if (e.kind == ParamKind::Float || e.kind == ParamKind::QuickControl)
        {
            const auto& r = p.getNormalisableRange();
            EXPECT_FLOAT_EQ (r.start, e.min);
            EXPECT_FLOAT_EQ (r.end, e.max);
            EXPECT_FLOAT_EQ (r.interval, e.step);
            // The rows write skews with at most six decimals, so an exact float comparison would
            // be too strict for a value such as 0.198894.
            EXPECT_NEAR (r.skew, e.skew, 2.0e-6f);
            // A symmetric skew would bend the range outwards from its centre instead of from its
            // start, giving different values for the same skew factor.
            EXPECT_FALSE (r.symmetricSkew);
            // The default has gone through normalising and back, which costs some precision. The
            // tolerance grows with the value: about 0.000001 near zero, about 0.0032 for a default
            // of 3200.
            EXPECT_NEAR (realDefault (e.id), e.def, 1.0e-6f + 1.0e-6f * std::abs (e.def));
        }
        // Quick controls share the range checks above but are left out here, so their unit and
        // label aren't compared.
        if (e.kind == ParamKind::Float)
        {
            // Casts sideways to the interface that supplies the display unit. Being a reference
            // cast, it throws std::bad_cast if a Float parameter doesn't implement it.
            EXPECT_EQ (dynamic_cast<OX4ParamText::HasDisplayUnit&> (p).getDisplayUnit(), juce::String (e.unit));
            // The display unit and the host label are separate. masterWidth has the unit "%" but
            // must give an empty label, while glideTime must give "ms" for both.
            EXPECT_EQ (p.getLabel(), e.hostLabel ? juce::String (e.unit) : juce::String());
        }
        if (e.kind == ParamKind::Choice)
        {
            auto& c = dynamic_cast<juce::AudioParameterChoice&> (p);
            // Compares the whole list, entry by entry, so an added, removed or renamed choice
            // shows up even if the default is unaffected.
            EXPECT_EQ (c.choices, *e.choices);
            EXPECT_EQ (c.getIndex(), e.index);
            EXPECT_EQ (c.getCurrentChoiceName(), juce::String (e.entry));
        }
        if (e.kind == ParamKind::Switch)
            EXPECT_EQ (dynamic_cast<juce::AudioParameterBool&> (p).get(), e.on);
    }
};
} // namespace

TEST_F (DefinitionsFixture, OneDefinitionPerIdentifierInDeclarationOrder)
{
    // Fatal, because the loop uses the same index for ParamIDs::all and a longer list could run
    // past its end.
    ASSERT_EQ (list.size(), 546u);
    for (size_t i = 0; i < list.size(); ++i)
    {
        ASSERT_NE (list[i], nullptr) << i;
        // Position matters here, not just presence: entry i must carry the identifier at position
        // i of ParamIDs::all.
        EXPECT_EQ (list[i]->getParameterID(), ParamIDs::all[i]->getParamID()) << i;
        EXPECT_EQ (list[i]->getVersionHint(), 1) << i;
    }
    // The loop only proves that both lists agree. These literals fix the two ends independently,
    // so an identical change to both lists at either end is still noticed.
    EXPECT_EQ (list.front()->getParameterID(), "osc1Wave");
    EXPECT_EQ (list.back()->getParameterID(), "fxSlot8On");
}

TEST_F (DefinitionsFixture, KindsAreCountedAsTheInstrumentHasThem)
{
    // operator[] starts a missing kind at 0, so a kind that never occurs fails with a count of 0.
    std::map<ParamKind, int> counts;
    for (auto& p : list)
        ++counts[kindOf (*p)];
    // Floats are 101 single rows plus 96 slot, 16 step and modulation, 42 operator and 32 part
    // rows. Choices are 37 + 8 + 16 + 16 = 77, switches 8 + 8 + 6 + 32 = 54 and quick controls 16
    // x 8 = 128. The four counts add up to 546.
    EXPECT_EQ (counts[ParamKind::Float], 287);
    EXPECT_EQ (counts[ParamKind::Choice], 77);
    EXPECT_EQ (counts[ParamKind::Switch], 54);
    EXPECT_EQ (counts[ParamKind::QuickControl], 128);
}

TEST_F (DefinitionsFixture, SingleParametersHaveTheirNamesRangesDefaultsAndUnits)
{
    for (const auto& e : singleParameters())
        check (e);
}

TEST_F (DefinitionsFixture, FamilyMembersHaveTheirNamesRangesAndDefaults)
{
    const auto rows = familyParameters();
    // Guards the tables themselves: a parameter without a row would otherwise go unchecked,
    // because check only visits identifiers that have one. A row listed twice could hide a missing
    // one from this sum.
    EXPECT_EQ (rows.size() + singleParameters().size(), 546u);
    for (const auto& e : rows)
        check (e);
}

TEST_F (DefinitionsFixture, SkewedRangesPutTheirMiddleWhereIntended)
{
    struct Case { const char* id; float middle; float tolerance; };
    // The midpoint of a skewed range is start + length x 0.5^(1/skew). With skew 0.3 the power is
    // about 0.0992, so 0.0001 + 4.9999 x 0.0992 gives about 0.496, well below the linear middle of
    // 2.5.
    const float fmMiddle = 0.0001f + 4.9999f * std::pow (0.5f, 1.0f / 0.3f);
    // For the frequency and rate rows the middle is the geometric mean of the limits: the square
    // root of 20 x 20000 is 632.456, of 0.01 x 20 is 0.447214 and of 0.5 x 12000 is 77.4597.
    // Tolerances are wider for the larger values.
    const Case cases[] = {
        { "filterCutoff", 632.456f, 0.01f }, { "filter2Cutoff", 632.456f, 0.01f },
        { "lfoRate", 0.447214f, 1.0e-5f },   { "lfo2Rate", 0.447214f, 1.0e-5f },
        { "fmOp1FixedHz", 77.4597f, 1.0e-3f },
        { "fEnvA", 0.2f, 1.0e-5f },          { "aEnvR", 0.2f, 1.0e-5f },
        { "env3A", fmMiddle, 1.0e-5f },      { "fmOp1A", fmMiddle, 1.0e-5f },
    };
    EXPECT_NEAR (fmMiddle, 0.496f, 1.0e-3f);
    for (const auto& c : cases)
        EXPECT_NEAR (at (c.id).convertFrom0to1 (0.5f), c.middle, c.tolerance) << c.id;
}

// Sends a real value to the normalised form and back; the conversions clamp it to the range and
// snap it to the nearest step.
TEST_F (DefinitionsFixture, SteppedFloatsHoldOnlyWholeSteps)
{
    struct Case { const char* id; float typed; float held; };
    // Steps are counted from the start of the range, so masterTranspose at -3.3 lies 20.7 steps
    // above -24, rounds to 21 and gives -3. A tie goes up, as with 11.5 becoming 12, and 40 is
    // clamped to the upper limit of 32.
    const Case cases[] = {
        { "modalModes", 7.4f, 7.0f },     { "modalModes", 40.0f, 32.0f },   { "pitchBendRange", 2.6f, 3.0f },
        { "masterTranspose", -3.3f, -3.0f }, { "wtTuneA", 11.5f, 12.0f },  { "part1Level", -6.04f, -6.0f },
    };
    for (const auto& c : cases)
    {
        auto& p = at (c.id);
        EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.convertTo0to1 (c.typed)), c.held) << c.id;
    }
}

// Fixes unit scaling and decimals as well as the value.
TEST_F (DefinitionsFixture, DefaultTextsAsTheHostAndEditorShowThem)
{
    struct Case { const char* id; const char* text; };
    // Parameters that report a host label show a bare number, such as "0.0" for masterVolume, so
    // the unit doesn't appear twice. Others may scale the value: 3200 becomes "3.20 kHz" but 120
    // stays "120 Hz", an envelope time of 0.4 reads "400 ms", and a width of 1.0 reads "100%".
    const Case cases[] = {
        { "filterCutoff", "3.20 kHz" }, { "filter2Cutoff", "120 Hz" },  { "fmOp1FixedHz", "440 Hz" },
        { "aEnvR", "400 ms" },          { "fEnvA", "0.1 ms" },          { "env3D", "300 ms" },
        { "osc1Tune", "0.00 semi" },    { "osc2Detune", "7.00 ct" },    { "outputGain", "0.0 dB" },
        { "masterVolume", "0.0" },      { "pitchBendRange", "2" },      { "glideTime", "0.0" },
        { "pitchEnvDecay", "50" },      { "wtMorphRate", "1.00" },      { "masterWidth", "100%" },
        { "modalModes", "12" },         { "grSize", "80 ms" },          { "grDensity", "25.0 Hz" },
        { "fmOp3Ratio", "2.00 x" },     { "part1Level", "0.0 dB" },     { "part1Pan", "0.00" },
        { "filterReso", "0.2000000" },  { "lfoRate", "0.35 Hz" },       { "part1QC1", "0.0000" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (defaultText (c.id), juce::String (c.text)) << c.id;
}

TEST_F (DefinitionsFixture, RebuildingReplacesTheListContents)
{
    // SetUp has already filled the list, so appending instead of replacing would give 1092
    // entries. byId isn't refreshed by this second build and still refers to the first set of
    // parameters, so at and the helpers that use it mustn't be called afterwards.
    buildParameterList (list);
    EXPECT_EQ (list.size(), 546u);
}
