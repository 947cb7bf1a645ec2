/*
 * Creates the instrument's parameter objects with their names, ranges or choices, defaults and
 * units. buildParameterList empties the caller's vector and passes it through a builder to ten
 * section functions; the order of those calls, and of the lines inside them, gives each definition
 * its position. Numbered families are written as loops that count on from a named first
 * identifier, so they depend on the declaration order in ParamIDs. The concrete parameter classes
 * are chosen in the make functions.
 */
#include "params/ParamDefinitions.h"

#include "params/FiniteValueParameter.h"
#include "params/OX4FloatParameter.h"
#include "params/ParamIds.h"
#include "params/QuickControlParameter.h"

#include <algorithm>
#include <cmath>

UnitLabel noUnit() { return {}; }
// The flag separates a unit printed inside the value text (false) from one meant for the
// parameter's label, which hosts show beside a bare number (true).
UnitLabel displayUnit (const juce::String& text) { return { text, false }; }
UnitLabel hostUnit (const juce::String& text) { return { text, true }; }

// Needs 0 < min < max. The skew puts the geometric mean at the middle of the control: a normalised
// value is the linear proportion p raised to the skew, and p^(log 0.5 / log p) is 0.5. For 20 to
// 20000 the centre is about 632.5, its proportion about 0.0307 and the skew about 0.199. With min
// at 0 the centre would fall on min and the skew would come out as 0.
juce::NormalisableRange<float> centreSkewedRange (float min, float max)
{
    const float centre = std::sqrt (min * max);
    const float skew = std::log (0.5f) / std::log ((centre - min) / (max - min));
    return { min, max, 0.0f, skew };
}

// Puts 0.2 s at the middle of the control: its proportion is about 0.04, which gives a skew of
// about 0.215. OX4FloatParameter compares against these two ends to treat an unlabelled range as
// seconds, so changing either of them changes the value text too.
juce::NormalisableRange<float> envelopeTimeRange()
{
    const float skew = std::log (0.5f) / std::log ((0.2f - 0.0001f) / (5.0f - 0.0001f));
    return { 0.0001f, 5.0f, 0.0f, skew };
}

juce::NormalisableRange<float> fmEnvelopeTimeRange()
{
    // The ends equal those of envelopeTimeRange, so this range counts as seconds too, but the
    // middle of the control lies at 0.0001 + 4.9999 * 0.5^(1 / 0.3), about 0.5 s. Swapping the two
    // ranges would give the same normalised value a different time.
    return { 0.0001f, 5.0f, 0.0f, 0.3f };
}

std::unique_ptr<juce::RangedAudioParameter> makeFloatParam (const juce::ParameterID& id, const juce::String& name,
                                                            juce::NormalisableRange<float> range, float defaultValue,
                                                            const UnitLabel& unit)
{
    const auto attributes = juce::AudioParameterFloatAttributes().withLabel (unit.hostLabel());
    return std::make_unique<OX4FloatParameter> (id, name, range, defaultValue, attributes, unit.text);
}

std::unique_ptr<juce::RangedAudioParameter> makeChoiceParam (const juce::ParameterID& id, const juce::String& name,
                                                             const juce::StringArray& choices, int defaultIndex)
{
    return std::make_unique<FiniteChoiceParameter> (id, name, choices, defaultIndex);
}

std::unique_ptr<juce::RangedAudioParameter> makeBoolParam (const juce::ParameterID& id, const juce::String& name,
                                                           bool defaultValue)
{
    return std::make_unique<FiniteBoolParameter> (id, name, defaultValue);
}

std::unique_ptr<juce::RangedAudioParameter> makeQuickControlParam (const juce::ParameterID& id, const juce::String& name,
                                                                   juce::NormalisableRange<float> range, float defaultValue)
{
    return std::make_unique<QuickControlParameter> (id, name, range, defaultValue);
}

namespace
{
using Range = juce::NormalisableRange<float>;

// The identifier `offset` places after `first` in declaration order: how the numbered
// families are walked without spelling out every member.
const juce::ParameterID& idAfter (const juce::ParameterID& first, int offset)
{
    const auto& all = ParamIDs::all;
    // The search compares addresses, not identifier text, so first must be the ParamIDs object
    // itself. A copy would not be found; position would then equal the size of the list, and at()
    // throws for an offset of 0 or more, as it does when the offset runs past the last identifier.
    const auto position = std::find (all.begin(), all.end(), &first) - all.begin();
    return *all.at ((size_t) (position + offset));
}

juce::String number (int n) { return juce::String (n); }

// Appends the definitions in declaration order; each section follows the identifier list.
class ListBuilder
{
public:
    explicit ListBuilder (std::vector<std::unique_ptr<juce::RangedAudioParameter>>& target) : list (target) {}

    void floatParam (const juce::ParameterID& id, const juce::String& name, Range range, float def, UnitLabel unit = noUnit())
    {
        list.push_back (makeFloatParam (id, name, range, def, unit));
    }
    void unitParam (const juce::ParameterID& id, const juce::String& name, float def)   // 0 to 1, no unit
    {
        floatParam (id, name, { 0.0f, 1.0f }, def);
    }
    void bipolarParam (const juce::ParameterID& id, const juce::String& name, float def)   // -1 to 1, no unit
    {
        floatParam (id, name, { -1.0f, 1.0f }, def);
    }
    void choice (const juce::ParameterID& id, const juce::String& name, const juce::StringArray& choices, int def)
    {
        list.push_back (makeChoiceParam (id, name, choices, def));
    }
    void toggle (const juce::ParameterID& id, const juce::String& name, bool def)
    {
        list.push_back (makeBoolParam (id, name, def));
    }
    void quickControl (const juce::ParameterID& id, const juce::String& name)
    {
        list.push_back (makeQuickControlParam (id, name, { 0.0f, 1.0f, 0.0001f }, 0.0f));
    }

private:
    std::vector<std::unique_ptr<juce::RangedAudioParameter>>& list;
};

// The default of a choice is a 0-based position in its list. Both oscillators share the wave,
// unison and table lists, so inserting an entry at or ahead of a default changes what it selects
// for either of them.
void addOscillators (ListBuilder& b)
{
    using namespace ParamIDs;
    b.choice (osc1Wave, "OSC1 Wave", oscWaveChoices, 0);
    b.floatParam (osc1Tune, "OSC1 Tune", { -24.0f, 24.0f, 0.01f }, 0.0f, displayUnit ("semi"));
    b.floatParam (osc1Fine, "OSC1 Fine", { -50.0f, 50.0f, 0.01f }, 0.0f, displayUnit ("ct"));
    b.unitParam (osc1Pw, "OSC1 PW", 0.5f);
    b.choice (osc1Unison, "OSC1 Unison", unisonChoices, 1);
    b.floatParam (osc1Spread, "OSC1 Spread", { 0.0f, 30.0f }, 10.0f, displayUnit ("ct"));
    b.choice (osc1Table, "OSC1 Table", wavetableChoices, 0);
    b.unitParam (osc1WtPos, "OSC1 WT Pos", 0.0f);
    b.unitParam (osc1Warp, "OSC1 Warp", 0.5f);
    b.unitParam (osc1Symmetry, "OSC1 Symmetry", 0.5f);

    b.choice (osc2Wave, "OSC2 Wave", oscWaveChoices, 0);
    b.floatParam (osc2Tune, "OSC2 Tune", { -24.0f, 24.0f, 0.01f }, 0.0f, displayUnit ("semi"));
    b.unitParam (osc2Pw, "OSC2 PW", 0.5f);
    b.floatParam (osc2Detune, "OSC2 Detune", { -50.0f, 50.0f, 0.01f }, 7.0f, displayUnit ("ct"));
    b.choice (osc2Unison, "OSC2 Unison", unisonChoices, 0);
    b.floatParam (osc2Spread, "OSC2 Spread", { 0.0f, 30.0f }, 10.0f, displayUnit ("ct"));
    b.choice (osc2Table, "OSC2 Table", wavetableChoices, 0);
    b.unitParam (osc2WtPos, "OSC2 WT Pos", 0.0f);
    b.unitParam (osc2Warp, "OSC2 Warp", 0.5f);
    b.unitParam (osc2Symmetry, "OSC2 Symmetry", 0.5f);

    b.choice (subOctave, "Sub Octave", subOctaveChoices, 0);
    b.unitParam (subLevel, "Sub Level", 0.0f);
    b.choice (noiseColor, "Noise Color", noiseColorChoices, 0);
    b.unitParam (noiseLevel, "Noise Level", 0.0f);
    b.unitParam (mixOsc1, "Mix OSC1", 1.0f);
    b.unitParam (mixOsc2, "Mix OSC2", 0.55f);
}

// Both filters share one type list and one cutoff range; the defaults of 3200 and 120 Hz sit at
// about 0.69 and 0.35 of the control's travel. Envelope 3 uses the FM time range, so its middle
// position is about 0.5 s, where the filter and amp envelopes have 0.2 s.
void addFiltersAndEnvelope3 (ListBuilder& b)
{
    using namespace ParamIDs;
    b.choice (filterType, "Filter Type", filterTypeChoices, 1);
    b.floatParam (filterCutoff, "Filter Cutoff", centreSkewedRange (20.0f, 20000.0f), 3200.0f, displayUnit ("Hz"));
    b.unitParam (filterReso, "Filter Reso", 0.2f);
    b.bipolarParam (filterEnvAmt, "Filter Env Amt", 0.2f);
    b.unitParam (filterKeyTrk, "Filter Key Trk", 0.35f);
    b.choice (filterRouting, "Filter Routing", filterRoutingChoices, 0);
    b.choice (filter2Type, "Filter 2 Type", filterTypeChoices, 3);
    b.floatParam (filter2Cutoff, "Filter 2 Cutoff", centreSkewedRange (20.0f, 20000.0f), 120.0f, displayUnit ("Hz"));
    b.unitParam (filter2Reso, "Filter 2 Reso", 0.0f);
    b.bipolarParam (filter2EnvAmt, "Filter 2 Env Amt", 0.0f);
    b.unitParam (filter2KeyTrk, "Filter 2 Key Trk", 0.0f);

    b.floatParam (env3A, "Env 3 A", fmEnvelopeTimeRange(), 0.002f);
    b.floatParam (env3D, "Env 3 D", fmEnvelopeTimeRange(), 0.3f);
    b.unitParam (env3S, "Env 3 S", 0.0f);
    b.floatParam (env3R, "Env 3 R", fmEnvelopeTimeRange(), 0.3f);
}

// The holder of slot s and parameter k, both from 0, is 12 * s + k places after fxSlot1P1: s = 2
// and k = 4 give 28, named FX Slot 3 P5. The catalogue's fxFrame table uses the same index.
void addEffectSlots (ListBuilder& b)
{
    using namespace ParamIDs;
    const int slotKindDefaults[8] = { 1, 3, 7, 0, 0, 0, 0, 0 };   // Modulation, Reverb, EQ, then empty
    // The eight kind choices are declared ahead of the 96 holders, so the loops must stay
    // separate: merging them would put the holders of slot 1 before the kind of slot 2.
    for (int s = 0; s < 8; ++s)
        b.choice (idAfter (fxSlot1, s), "FX Slot " + number (s + 1), fxTypeChoices, slotKindDefaults[s]);

    // Neutral 0..1 holders; the slot's effect kind gives them meaning.
    for (int s = 0; s < 8; ++s)
        for (int k = 0; k < 12; ++k)
            b.unitParam (idAfter (fxSlot1P1, 12 * s + k), "FX Slot " + number (s + 1) + " P" + number (k + 1), 0.0f);
}

void addSkewsAndFixedOperators (ListBuilder& b)
{
    using namespace ParamIDs;
    b.floatParam (lfoSkew, "LFO Skew", { 0.02f, 0.98f }, 0.5f);
    b.floatParam (lfo2Skew, "LFO2 Skew", { 0.02f, 0.98f }, 0.5f);
    b.unitParam (oscUnisonWidth, "Unison Width", 0.0f);

    // Switch and frequency alternate in the declaration: operator n, counted from 0, has its
    // switch at 2 * n and its frequency one place later, so OP3 takes offsets 4 and 5. The
    // frequency range has its middle near 77.5 Hz.
    for (int n = 0; n < 6; ++n)
    {
        const auto op = "FM OP" + number (n + 1);
        b.toggle (idAfter (fmOp1Fixed, 2 * n), op + " Fixed", false);
        b.floatParam (idAfter (fmOp1Fixed, 2 * n + 1), op + " Fixed Hz", centreSkewedRange (0.5f, 12000.0f), 440.0f,
                      displayUnit ("Hz"));
    }

    b.toggle (oscSync, "OSC Sync", false);
    b.toggle (oscPhaseReset, "Phase Reset", false);
    b.unitParam (velCurve, "Velocity Curve", 0.5f);

    // The defaults fall from 1 to -1 in steps of 0.5, then climb back to 0.5, one step short of
    // the first value.
    const float stepDefaults[8] = { 1.0f, 0.5f, 0.0f, -0.5f, -1.0f, -0.5f, 0.0f, 0.5f };
    for (int n = 0; n < 8; ++n)
        b.bipolarParam (idAfter (lfoStep1, n), "LFO Step " + number (n + 1), stepDefaults[n]);
}

// The filter and amp attacks default to the low end of their range, which is normalised 0.
// hostBypass is an instrument-wide parameter that sits among the sound parameters here; its line
// can move only together with its identifier's place in the declaration.
void addEnvelopesLfoDriveAndVoice (ListBuilder& b)
{
    using namespace ParamIDs;
    b.floatParam (fEnvA, "Filter Env A", envelopeTimeRange(), 0.0001f);
    b.floatParam (fEnvD, "Filter Env D", envelopeTimeRange(), 0.8f);
    b.unitParam (fEnvS, "Filter Env S", 0.6f);
    b.floatParam (fEnvR, "Filter Env R", envelopeTimeRange(), 0.8f);
    b.floatParam (aEnvA, "Amp Env A", envelopeTimeRange(), 0.0001f);
    b.floatParam (aEnvD, "Amp Env D", envelopeTimeRange(), 0.3f);
    b.unitParam (aEnvS, "Amp Env S", 0.8f);
    b.floatParam (aEnvR, "Amp Env R", envelopeTimeRange(), 0.4f);

    b.floatParam (lfoRate, "LFO Rate", centreSkewedRange (0.01f, 20.0f), 0.35f, displayUnit ("Hz"));
    b.choice (lfoShape, "LFO Shape", lfoShapeChoices, 0);
    b.choice (lfoDest, "LFO Dest", lfoDestChoices, 2);
    b.unitParam (lfoAmount, "LFO Amount", 0.22f);
    b.unitParam (lfoWheelDepth, "Wheel Depth", 0.5f);
    b.toggle (lfoSync, "LFO Sync", false);
    b.choice (lfoSyncNote, "LFO Sync Note", noteValueChoices, 3);

    b.unitParam (driveAmount, "Drive Amount", 0.0f);
    b.unitParam (driveTone, "Drive Tone", 0.5f);
    b.choice (driveType, "Drive Type", driveTypeChoices, 1);

    b.unitParam (oscDrift, "Osc Drift", 0.18f);
    b.floatParam (glideTime, "Glide Time", { 0.0f, 500.0f }, 0.0f, hostUnit ("ms"));
    b.choice (voiceMode, "Voice Mode", voiceModeChoices, 0);
    b.choice (polyVoices, "Poly Voices", polyVoicesChoices, 2);
    b.choice (voiceSteal, "Voice Steal", voiceStealChoices, 0);
    b.floatParam (outputGain, "Output Gain", { -24.0f, 24.0f, 0.1f }, 0.0f, displayUnit ("dB"));
    b.floatParam (masterVolume, "Master Volume", { -60.0f, 12.0f, 0.1f }, 0.0f, hostUnit ("dB"));
    b.choice (oversampling, "Oversampling", oversamplingChoices, 1);
    b.floatParam (pitchBendRange, "Pitch Bend Range", { 0.0f, 24.0f, 1.0f }, 2.0f, hostUnit ("semi"));
    b.toggle (hostBypass, "Bypass", false);
    b.choice (engine, "Engine", engineChoices, 0);
}

void addFm (ListBuilder& b)
{
    using namespace ParamIDs;
    b.choice (fmAlgo, "FM Algorithm", fmAlgoChoices, 6);
    b.unitParam (fmFeedback, "FM Feedback", 0.0f);

    // Operator 1 alone is heard by default: algorithm 7 makes all six carriers.
    const float ratioDefaults[6] = { 1.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f };
    for (int n = 0; n < 6; ++n)
    {
        const auto op = "FM OP" + number (n + 1);
        // This must stay a reference: idAfter searches by address, so a copied ParameterID would
        // not be found by the calls below. Operator n starts at 6 * n, for example 18 for OP4, and
        // its definitions follow the order ratio, level, attack, decay, sustain, release.
        const auto& first = idAfter (fmOp1Ratio, 6 * n);
        b.floatParam (first, op + " Ratio", { 0.01f, 32.0f, 0.01f, 0.3f }, ratioDefaults[n], displayUnit ("x"));
        b.unitParam (idAfter (first, 1), op + " Level", n == 0 ? 0.9f : 0.0f);
        b.floatParam (idAfter (first, 2), op + " Attack", fmEnvelopeTimeRange(), 0.002f);
        b.floatParam (idAfter (first, 3), op + " Decay", fmEnvelopeTimeRange(), 0.2f);
        b.unitParam (idAfter (first, 4), op + " Sustain", 0.8f);
        b.floatParam (idAfter (first, 5), op + " Release", fmEnvelopeTimeRange(), 0.3f);
    }
}

void addPhysicalGranularAdditiveModal (ListBuilder& b)
{
    using namespace ParamIDs;
    b.choice (ksExcite, "KS Excite", ksExciteChoices, 1);
    b.unitParam (ksDecay, "KS Decay", 0.85f);
    b.unitParam (ksDamping, "KS Damping", 0.65f);
    b.unitParam (ksBrightness, "KS Brightness", 0.5f);
    b.unitParam (ksBodyMix, "KS Body Mix", 0.3f);
    b.unitParam (ksTension, "KS Tension", 0.5f);
    b.unitParam (ksHarmonics, "KS Harmonics", 0.0f);

    b.choice (grSource, "GR Source", grainSourceChoices, 0);
    b.unitParam (grPosition, "GR Position", 0.0f);
    b.unitParam (grPositionJitter, "GR Pos Jitter", 0.05f);
    // With a skew written out directly, the middle of the control is start + span * 0.5^(1 /
    // skew): here 5 + 495 * 0.177, about 92.5 ms, and for the density below 1 + 79 * 0.25 = 20.75
    // Hz.
    b.floatParam (grSize, "GR Size ms", { 5.0f, 500.0f, 0.0f, 0.4f }, 80.0f, displayUnit ("ms"));
    b.floatParam (grDensity, "GR Density", { 1.0f, 80.0f, 0.0f, 0.5f }, 25.0f, displayUnit ("Hz"));
    b.floatParam (grPitchSpread, "GR Pitch Spread", { 0.0f, 1200.0f }, 0.0f, displayUnit ("ct"));
    b.choice (grEnvShape, "GR Env Shape", grainEnvShapeChoices, 0);
    b.toggle (grReverse, "GR Reverse", false);
    b.unitParam (grTexture, "GR Texture", 0.5f);

    b.choice (addPreset, "ADD Preset", addPresetChoices, 0);
    b.unitParam (addBrightness, "ADD Brightness", 0.7f);
    b.unitParam (addInharmonicity, "ADD Inharmonicity", 0.0f);
    b.bipolarParam (addEvenOddMix, "ADD Even/Odd", 0.0f);
    b.unitParam (addDriftAmount, "ADD Drift", 0.1f);
    b.unitParam (addPartialSpread, "ADD Partial Spread", 0.0f);
    b.unitParam (addLowCut, "ADD Low Cut", 0.0f);
    b.unitParam (addShimmer, "ADD Shimmer", 0.0f);

    b.choice (modalStructure, "MOD Structure", modalStructureChoices, 0);
    b.choice (modalMaterial, "MOD Material", modalMaterialChoices, 0);
    b.choice (modalExciter, "MOD Exciter", modalExciterChoices, 0);
    b.floatParam (modalModes, "MOD Modes", { 1.0f, 32.0f, 1.0f }, 12.0f, displayUnit ("#"));
    b.unitParam (modalDecay, "MOD Decay", 0.45f);
    b.unitParam (modalDamping, "MOD Damping", 0.4f);
    b.unitParam (modalInharmonic, "MOD Inharmonic", 1.0f);
    b.unitParam (modalBrightness, "MOD Brightness", 0.5f);
    b.unitParam (modalExcitePos, "MOD Strike Pos", 0.25f);
    b.unitParam (modalSpread, "MOD Spread", 0.0f);
}

void addWavetable (ListBuilder& b)
{
    using namespace ParamIDs;
    b.choice (wtTableA, "WT A Table", wavetableChoices, 0);
    b.unitParam (wtPosA, "WT A Pos", 0.0f);
    b.floatParam (wtTuneA, "WT A Tune", { -24.0f, 24.0f, 1.0f }, 0.0f, hostUnit ("semi"));
    b.unitParam (wtLevelA, "WT A Level", 1.0f);
    b.choice (wtTableB, "WT B Table", wavetableChoices, 1);
    b.unitParam (wtPosB, "WT B Pos", 0.0f);
    b.floatParam (wtTuneB, "WT B Tune", { -24.0f, 24.0f, 1.0f }, 0.0f, hostUnit ("semi"));
    b.unitParam (wtLevelB, "WT B Level", 0.0f);
    b.choice (wtUnison, "WT Unison", unisonChoices, 0);
    b.unitParam (wtDetune, "WT Detune", 0.2f);
    b.unitParam (wtSpread, "WT Spread", 0.5f);
    b.unitParam (wtFormant, "WT Formant", 0.5f);
    b.unitParam (wtWarp, "WT Warp", 0.5f);
    b.bipolarParam (wtMorphEnvAmt, "WT Morph Env", 0.0f);
    // This covers the same 0.01 to 20 Hz as the LFO rates, but the skew of 0.4 places the middle
    // near 3.54 Hz, where centreSkewedRange gives about 0.447 Hz.
    b.floatParam (wtMorphRate, "WT Morph Rate", { 0.01f, 20.0f, 0.0f, 0.4f }, 1.0f, hostUnit ("Hz"));
    b.unitParam (wtMorphDepth, "WT Morph Depth", 0.0f);
}

void addModulationArpAndLfo2 (ListBuilder& b)
{
    using namespace ParamIDs;
    b.floatParam (masterTranspose, "Transpose", { -24.0f, 24.0f, 1.0f }, 0.0f, hostUnit ("semi"));

    for (int n = 0; n < 8; ++n)
    {
        const auto slot = "Mod " + number (n + 1);
        // A modulation slot takes three places, source, destination and amount, so slot 4 (n = 3)
        // starts 9 places after mod1Src. As in addFm, idAfter needs the reference.
        const auto& first = idAfter (mod1Src, 3 * n);
        b.choice (first, slot + " Src", modSourceChoices, 0);
        b.choice (idAfter (first, 1), slot + " Dst", modDestChoices, 0);
        b.bipolarParam (idAfter (first, 2), slot + " Amt", 0.0f);
    }

    b.toggle (arpEnabled, "Arp On", false);
    b.choice (arpMode, "Arp Mode", arpModeChoices, 0);
    // The two LFO sync notes use noteValueChoices as well, with defaults 3 and 1, so reordering
    // that list changes what three parameters select.
    b.choice (arpRate, "Arp Rate", noteValueChoices, 0);
    b.floatParam (arpGate, "Arp Gate", { 0.05f, 1.0f }, 0.5f);
    b.choice (arpOctaves, "Arp Octaves", arpOctaveChoices, 0);

    b.floatParam (masterWidth, "Stereo Width", { 0.0f, 2.0f }, 1.0f, displayUnit ("%"));

    b.floatParam (lfo2Rate, "LFO2 Rate", centreSkewedRange (0.01f, 20.0f), 1.5f, displayUnit ("Hz"));
    b.choice (lfo2Shape, "LFO2 Shape", lfoShapeChoices, 0);
    b.choice (lfo2Dest, "LFO2 Dest", lfoDestChoices, 0);
    b.unitParam (lfo2Amount, "LFO2 Amount", 0.0f);
    b.toggle (lfo2Sync, "LFO2 Sync", false);
    b.choice (lfo2SyncNote, "LFO2 Sync Note", noteValueChoices, 1);

    b.toggle (mpeEnabled, "MPE Enabled", false);

    b.unitParam (oscRingMix, "OSC Ring Mix", 0.0f);
    b.unitParam (oscFoldAmount, "OSC Fold", 0.0f);
    b.floatParam (pitchEnvAmt, "Pitch Env Amt", { -12.0f, 12.0f, 0.01f }, 0.0f, hostUnit ("semi"));
    b.floatParam (pitchEnvDecay, "Pitch Env Decay", { 1.0f, 500.0f, 0.1f, 0.4f }, 50.0f, hostUnit ("ms"));
}

void addMixerQuickControlsAndSlotSwitches (ListBuilder& b)
{
    using namespace ParamIDs;
    for (int n = 0; n < 16; ++n)
    {
        const auto part = "P" + number (n + 1);
        // A part takes five places in the order level, pan, mute, solo, output, the same as kinds
        // 0 to 4 of partMixerParamId; part 4 (n = 3) starts at offset 15.
        const auto& first = idAfter (part1Level, 5 * n);
        b.floatParam (first, part + " Level", { -36.0f, 12.0f, 0.1f }, 0.0f, displayUnit ("dB"));
        b.floatParam (idAfter (first, 1), part + " Pan", { -1.0f, 1.0f, 0.01f }, 0.0f);
        b.toggle (idAfter (first, 2), part + " Mute", false);
        b.toggle (idAfter (first, 3), part + " Solo", false);
        b.choice (idAfter (first, 4), part + " Output", partOutputChoices, 0);
    }

    // The offset 8 * p + q matches the index in partQuickControlParamId: p = 2 and q = 5 give 21,
    // named P3 QC6.
    for (int p = 0; p < 16; ++p)
        for (int q = 0; q < 8; ++q)
            b.quickControl (idAfter (part1QC1, 8 * p + q), "P" + number (p + 1) + " QC" + number (q + 1));

    // The switches default to on for the five slots whose kind defaults to 0 as well, so those
    // slots start switched on but empty.
    for (int s = 0; s < 8; ++s)
        b.toggle (idAfter (fxSlot1On, s), "FX Slot " + number (s + 1) + " On", true);
}
} // namespace

void buildParameterList (std::vector<std::unique_ptr<juce::RangedAudioParameter>>& list)
{
    // Clearing destroys the definitions a previous call left in the vector, so pointers taken from
    // it earlier dangle. Reserving the full count avoids reallocation while the list grows.
    list.clear();
    list.reserve ((size_t) ParamIDs::kNumParams);

    ListBuilder builder (list);
    // The call order has to follow the identifier declaration. The sections add 26, 15, 104, 26,
    // 29, 38, 34, 16, 42 and 216 definitions, together 546, which equals kParamCatalogueSize.
    addOscillators (builder);
    addFiltersAndEnvelope3 (builder);
    addEffectSlots (builder);
    addSkewsAndFixedOperators (builder);
    addEnvelopesLfoDriveAndVoice (builder);
    addFm (builder);
    addPhysicalGranularAdditiveModal (builder);
    addWavetable (builder);
    addModulationArpAndLfo2 (builder);
    addMixerQuickControlsAndSlotSwitches (builder);
}
