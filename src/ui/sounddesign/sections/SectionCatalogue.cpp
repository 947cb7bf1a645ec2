/*
 * Describes the SYNTH and MOD sections of the sound-design panel as a table of specs and turns a
 * spec into a panel record. buildSpecs composes the entries from small helpers that take a spec by
 * value, change one aspect and return it, so they can be nested. makeSectionRecord copies the
 * layout fields and derives the engine rule, leaving the control list empty. setActivityRules then
 * works on finished records and finds its sections by title, so the titles written in the table
 * double as keys.
 */
#include "ui/sounddesign/sections/SectionCatalogue.h"

#include "params/ParamCatalogue.h"
#include "ui/foundation/Fonts.h"
#include "ui/foundation/HelpTexts.h"
#include "ui/sounddesign/rules/SizeClasses.h"

namespace
{
// An engine of 0 or more ties the section to that value of the engine selector; the default -1
// gives a section that no engine rule hides.
SectionSpec synth (const char* title, std::vector<ParamControlSpec> rows, bool switches, int engine = -1)
{
    SectionSpec spec;
    spec.tab = SoundDesignTab::synth;
    spec.title = title;
    spec.rows = std::move (rows);
    spec.switches = switches;
    spec.engine = engine;
    return spec;
}

SectionSpec mod (const char* title, std::vector<ParamControlSpec> rows, bool switches)
{
    // The engine stays at its default of -1, so makeSectionRecord attaches no engine rule to a MOD
    // section.
    auto spec = synth (title, std::move (rows), switches);
    spec.tab = SoundDesignTab::mod;
    return spec;
}

// The order sets the place among the general SYNTH sections. sectionSortKey adds 2, so Pitch with
// order 0 gets key 2, right after the engine sections with key 1.
SectionSpec bottomRow (SectionSpec spec, int order)
{
    spec.bottomRowOrder = order;
    return spec;
}

SectionSpec engineColumn (SectionSpec spec, int column)
{
    spec.engineColumn = column;
    return spec;
}

// What the four ids stand for depends on the kind: A, D, S, R for an envelope (1); type, cutoff
// and resonance for a filter (2); shape and skew for an LFO (5). Their order therefore matters.
SectionSpec withGraph (SectionSpec spec, int kind, std::array<juce::String, 4> ids)
{
    spec.graphKind = kind;
    spec.graphParamIds = std::move (ids);
    return spec;
}

// n has to be 1 to 6, because n - 1 is used as an index and 0 would wrap to a huge value in the
// cast. Operator 4 reads index 3 of each family and goes to column 2.
SectionSpec operatorSection (int n)
{
    const auto family = [n] (const char* name) {
        return collectOperatorParamIds (name)[(size_t) (n - 1)].getParamID();
    };
    auto spec = synth ("", { { family ("fmOpRatio"), "Ratio" }, { family ("fmOpLevel"), "Level" },
                             { family ("fmOpA"), "A" }, { family ("fmOpD"), "D" }, { family ("fmOpS"), "S" },
                             { family ("fmOpR"), "R" }, { family ("fmOpFixed"), "Fixed" },
                             { family ("fmOpFixedHz"), "Fixed Hz" } },
                       false, 1);
    // buildRules makes the same "OP n" title for its operator rules; another spelling here would
    // leave those rules naming a title that no section has.
    spec.title = "OP " + juce::String (n);
    spec.engineColumn = n <= 3 ? 1 : 2;
    spec.singleRow = true;
    spec.operatorCaptions = true;
    return spec;
}

SectionSpec modSlot (int n)
{
    ParamIdFamily8 src, dst, amt;
    fillParamIdFamily8 (src, "modSrc");
    fillParamIdFamily8 (dst, "modDst");
    fillParamIdFamily8 (amt, "modAmt");
    // A slot's three ids sit at the same index of three families: slot 3 reads index 2 of modSrc,
    // modDst and modAmt.
    const auto k = (size_t) (n - 1);
    auto spec = mod ("", { { src[k].getParamID(), "Src" }, { dst[k].getParamID(), "Dst" }, { amt[k].getParamID(), "Amt" } },
                     true);
    // setActivityRules looks for exactly this title to attach the slot's rule.
    spec.title = "MOD " + juce::String (n);
    spec.modRole = 2;
    // The index is the slot number counted from 1, unlike the LFO, envelope and Arp sections,
    // whose modIndex starts at 0.
    spec.modIndex = n;
    spec.hideCaptions = true;
    return spec;
}

// The order of the entries is not the sort order of the general SYNTH sections, which
// sectionSortKey takes from bottomRowOrder: Filter Env is added before Filter, but its order 4
// puts it behind Filter's 2.
std::vector<SectionSpec> buildSpecs()
{
    std::vector<SectionSpec> specs;
    // SYNTH, first part.
    specs.push_back (engineColumn (synth ("OSC 1", { { "osc1Wave", "Wave" }, { "osc1Pw", "PW" }, { "osc1Unison", "Unison" },
                                                     { "osc1Spread", "Spread" }, { "mixOsc1", "Mix" },
                                                     { "oscUnisonWidth", "Uni Width" } },
                                          false, 0),
                                   1));
    specs.push_back (engineColumn (synth ("OSC 2", { { "osc2Wave", "Wave" }, { "osc2Tune", "Tune" }, { "osc2Detune", "Detune" },
                                                     { "osc2Pw", "PW" }, { "osc2Unison", "Unison" }, { "osc2Spread", "Spread" },
                                                     { "mixOsc2", "Mix" }, { "oscSync", "Sync" } },
                                          false, 0),
                                   2));
    specs.push_back (bottomRow (synth ("Pitch", { { "osc1Tune", "Tune" }, { "osc1Fine", "Fine" }, { "pitchEnvAmt", "Env Amt" },
                                                  { "pitchEnvDecay", "Env Decay" }, { "oscDrift", "Drift" },
                                                  { "oscPhaseReset", "Phase Rst" } },
                                       false),
                                0));
    specs.push_back (withGraph (bottomRow (synth ("Filter Env", { { "fEnvA", "A" }, { "fEnvD", "D" }, { "fEnvS", "S" }, { "fEnvR", "R" } }, true), 4),
                                1, { "fEnvA", "fEnvD", "fEnvS", "fEnvR" }));
    specs.push_back (withGraph (bottomRow (synth ("Amp Env", { { "aEnvA", "A" }, { "aEnvD", "D" }, { "aEnvS", "S" }, { "aEnvR", "R" } }, true), 5),
                                1, { "aEnvA", "aEnvD", "aEnvS", "aEnvR" }));

    // MOD, first part.
    auto lfo1 = withGraph (mod ("LFO 1", { { "lfoRate", "Rate" }, { "lfoAmount", "Amount" }, { "lfoSkew", "Skew" },
                                           { "lfoWheelDepth", "Wheel" }, { "lfoShape", "Shape" }, { "lfoDest", "Dest" },
                                           { "lfoSync", "Sync" }, { "lfoSyncNote", "Note" } },
                               false),
                           5, { "lfoShape", "lfoSkew", "", "" });
    // LFO 1 has four knobs and LFO 2 only three, yet both ask for at least four knob columns and
    // share an alignment group.
    lfo1.modRole = 1, lfo1.modIndex = 0, lfo1.modWeight = 5, lfo1.rowAlignGroup = 1, lfo1.minKnobColumns = 4;
    // push_back stores a copy, so the fields must be set before it; a later change to lfo1 would
    // not reach the table.
    specs.push_back (lfo1);
    auto lfo2 = withGraph (mod ("LFO 2", { { "lfo2Rate", "Rate" }, { "lfo2Amount", "Amount" }, { "lfo2Skew", "Skew" },
                                           { "lfo2Shape", "Shape" }, { "lfo2Dest", "Dest" }, { "lfo2Sync", "Sync" },
                                           { "lfo2SyncNote", "Note" } },
                               false),
                           5, { "lfo2Shape", "lfo2Skew", "", "" });
    lfo2.modRole = 1, lfo2.modIndex = 1, lfo2.modWeight = 5, lfo2.rowAlignGroup = 1, lfo2.minKnobColumns = 4;
    specs.push_back (lfo2);

    // SYNTH, second part.
    specs.push_back (bottomRow (synth ("Sub / Noise", { { "subOctave", "Sub Oct" }, { "subLevel", "Sub Lv" }, { "noiseColor", "Noise" },
                                                        { "noiseLevel", "Noise Lv" }, { "oscRingMix", "Ring" } },
                                       true),
                                1));
    specs.push_back (withGraph (bottomRow (synth ("Filter", { { "filterType", "Type" }, { "filterCutoff", "Cut" }, { "filterReso", "Reso" },
                                                              { "filterEnvAmt", "Env" }, { "filterKeyTrk", "Key" } },
                                                   true),
                                           2),
                                2, { "filterType", "filterCutoff", "filterReso", "" }));
    // filterRouting at 0 makes the second filter ineffective by the first rule in buildRules, and
    // this graph receives that id as its fourth parameter. The section title also has to match the
    // one in that rule.
    specs.push_back (withGraph (bottomRow (synth ("Filter 2", { { "filterRouting", "Route" }, { "filter2Type", "Type" },
                                                                { "filter2Cutoff", "Cut" }, { "filter2Reso", "Reso" },
                                                                { "filter2EnvAmt", "Env" }, { "filter2KeyTrk", "Key" } },
                                                   true),
                                           3),
                                2, { "filter2Type", "filter2Cutoff", "filter2Reso", "filterRouting" }));

    // MOD, second part.
    auto env3 = withGraph (mod ("Env 3", { { "env3A", "A" }, { "env3D", "D" }, { "env3S", "S" }, { "env3R", "R" } }, true),
                           1, { "env3A", "env3D", "env3S", "env3R" });
    // Env 3 follows the two LFOs as the third section of role 1, with weight 3 against their 5
    // each.
    env3.modRole = 1, env3.modIndex = 2, env3.modWeight = 3;
    specs.push_back (env3);
    std::vector<ParamControlSpec> steps;
    for (size_t i = 0; i < 8; ++i)
        steps.push_back ({ lfoStepParamIds()[i], juce::String ((int) i + 1) });
    auto stepSection = mod ("LFO Steps", steps, true);
    // A hidden section stays in the table with its step parameters, but isSectionVisible refuses
    // it on every tab.
    stepSection.hidden = true;
    specs.push_back (stepSection);

    // SYNTH, third part.
    auto engineSection = synth ("Engine", { { "engine", "Type" } }, true);
    // The flag gives sort key 0, which puts the selector ahead of the engine sections although it
    // is added late. It carries no engine rule itself; with one, choosing another engine would
    // take the selector off the screen.
    engineSection.prominent = true;
    engineSection.compact = true;
    engineSection.hideCaptions = true;
    specs.push_back (engineSection);
    specs.push_back (bottomRow (synth ("Voice", { { "polyVoices", "Voices" }, { "voiceSteal", "Steal" }, { "glideTime", "Glide" },
                                                  { "pitchBendRange", "Bend" }, { "velCurve", "Touch" } },
                                       true),
                                6));
    specs.push_back (bottomRow (synth ("Drive / Out", { { "oscFoldAmount", "Fold" }, { "driveAmount", "Drive" },
                                                        { "driveType", "Drive Type" }, { "driveTone", "Drive Tone" },
                                                        { "outputGain", "Trim" }, { "masterWidth", "Width" } },
                                       true),
                                7));

    // MOD, third part.
    auto arp = mod ("Arp", { { "arpEnabled", "On" }, { "arpMode", "Mode" }, { "arpRate", "Rate" }, { "arpGate", "Gate" },
                             { "arpOctaves", "Octaves" } },
                    true);
    // Role 3 gets its height from the arrangement, as role 1 does, and counts its modIndex from 0
    // again.
    arp.modRole = 3, arp.modIndex = 0, arp.modWeight = 3, arp.switchesPerRow = 2;
    specs.push_back (arp);
    for (int n = 1; n <= 8; ++n)
        specs.push_back (modSlot (n));

    // The engine-specific SYNTH sections.
    specs.push_back (engineColumn (synth ("OSC 1 Wavetable", { { "osc1Table", "Bank" }, { "osc1WtPos", "Pos" }, { "osc1Warp", "Warp" },
                                                               { "osc1Symmetry", "Symm" } },
                                          true, 0),
                                   3));
    specs.push_back (engineColumn (synth ("OSC 2 Wavetable", { { "osc2Table", "Bank" }, { "osc2WtPos", "Pos" }, { "osc2Warp", "Warp" },
                                                               { "osc2Symmetry", "Symm" } },
                                          true, 0),
                                   4));
    // The last argument of synth is the engine and the last one of engineColumn the column, here
    // engine 1 and column 0; the operators take columns 1 and 2. Engine numbers are compared with
    // the rounded value of the "engine" parameter, so they have to follow the order of its
    // choices.
    auto algo = engineColumn (synth ("FM Algo", { { "fmAlgo", "Algo" }, { "fmFeedback", "Fbk" } }, true, 1), 0);
    algo.widthUnits = 2;
    algo.keepControlsEnabled = true;
    algo.hasSideView = true;
    specs.push_back (algo);
    for (int n = 1; n <= 6; ++n)
        specs.push_back (operatorSection (n));
    // With the selector at 2, isSectionVisible lets Excitation and String Body through and refuses
    // the sections of the other engines.
    specs.push_back (engineColumn (synth ("Excitation", { { "ksExcite", "Type" }, { "ksHarmonics", "Harmonics" } }, true, 2), 1));
    specs.push_back (engineColumn (synth ("String Body", { { "ksDecay", "Decay" }, { "ksDamping", "Damping" }, { "ksBrightness", "Bright" },
                                                           { "ksBodyMix", "Body Mix" }, { "ksTension", "Tension" } },
                                          true, 2),
                                   2));
    specs.push_back (engineColumn (synth ("Source", { { "grSource", "Bank" }, { "grEnvShape", "Window" }, { "grReverse", "Reverse" } }, true, 3), 1));
    specs.push_back (engineColumn (synth ("Grain Scan", { { "grPosition", "Pos" }, { "grPositionJitter", "Jitter" } }, true, 3), 2));
    specs.push_back (engineColumn (synth ("Grain Cloud", { { "grSize", "Size" }, { "grDensity", "Density" }, { "grPitchSpread", "Spread" },
                                                           { "grTexture", "Texture" } },
                                          true, 3),
                                   3));
    specs.push_back (engineColumn (synth ("Spectrum", { { "addPreset", "Preset" }, { "addBrightness", "Bright" }, { "addLowCut", "LowCut" } }, true, 4), 1));
    specs.push_back (engineColumn (synth ("Harmonics", { { "addInharmonicity", "Inharm" }, { "addEvenOddMix", "Even/Odd" },
                                                         { "addDriftAmount", "Drift" }, { "addPartialSpread", "Spread" },
                                                         { "addShimmer", "Shimmer" } },
                                          true, 4),
                                   2));
    // Both parameters also appear as "Pos" in the oscillator wavetable sections of engine 0. The
    // differing engine values keep the two places from showing together, but a search through the
    // sections by parameter id can meet either one twice.
    specs.push_back (engineColumn (synth ("Position", { { "osc1WtPos", "Peak" }, { "osc2WtPos", "Shift" } }, true, 4), 3));
    specs.push_back (engineColumn (synth ("Body", { { "modalStructure", "Shape" }, { "modalMaterial", "Material" },
                                                    { "modalExciter", "Excite" }, { "modalModes", "Modes" } },
                                          true, 5),
                                   1));
    specs.push_back (engineColumn (synth ("Resonance", { { "modalDecay", "Decay" }, { "modalDamping", "Damp" }, { "modalInharmonic", "Inharm" },
                                                         { "modalBrightness", "Bright" }, { "modalExcitePos", "Pos" },
                                                         { "modalSpread", "Detune" } },
                                          true, 5),
                                   2));
    // Level decides whether the rest of the layer matters: at 0, a rule in buildRules marks the
    // layer's table, position and tune as ineffective.
    specs.push_back (engineColumn (synth ("Layer A", { { "wtTableA", "Table" }, { "wtPosA", "Pos" }, { "wtTuneA", "Tune" }, { "wtLevelA", "Level" } }, true, 6), 1));
    specs.push_back (engineColumn (synth ("Layer B", { { "wtTableB", "Table" }, { "wtPosB", "Pos" }, { "wtTuneB", "Tune" }, { "wtLevelB", "Level" } }, true, 6), 2));
    specs.push_back (engineColumn (synth ("Unison", { { "wtUnison", "Voices" }, { "wtDetune", "Detune" }, { "wtSpread", "Spread" } }, true, 6), 3));
    specs.push_back (engineColumn (synth ("Shape", { { "wtFormant", "Formant" }, { "wtWarp", "Warp" } }, true, 6), 4));
    specs.push_back (engineColumn (synth ("Morph", { { "wtMorphEnvAmt", "Env" }, { "wtMorphRate", "Rate" }, { "wtMorphDepth", "Depth" } }, true, 6), 5));
    return specs;
}
} // namespace

const std::vector<SectionSpec>& soundDesignSectionSpecs()
{
    static const auto specs = buildSpecs();
    return specs;
}

AdvancedSection makeSectionRecord (const SectionSpec& spec)
{
    // The rows, switches, hideCaptions and operatorCaptions of the spec are not carried over, so
    // whoever creates the widgets has to read them from the spec. fxType and fxSlot keep -1, so
    // preferredHeight does not treat the record as an effect slot.
    AdvancedSection s;
    s.tab = spec.tab;
    s.title = spec.title;
    s.titleWidth = captionTextWidth (spec.title.toUpperCase());
    // Engine 0 is a real choice, so the test includes it; a spec with -1 keeps SectionRule::none,
    // which isSectionActive answers with true.
    if (spec.engine >= 0)
    {
        s.ruleKind = SectionRule::equals;
        s.ruleParamId = "engine";
        s.ruleValue = spec.engine;
    }
    s.prominent = spec.prominent;
    s.compact = spec.compact;
    s.singleRow = spec.singleRow;
    s.hidden = spec.hidden;
    s.hasSideView = spec.hasSideView;
    s.bottomRowOrder = spec.bottomRowOrder;
    s.engineColumn = spec.engineColumn;
    s.widthUnits = spec.widthUnits;
    s.keepControlsEnabled = spec.keepControlsEnabled;
    s.graphKind = spec.graphKind;
    s.graphParamIds = spec.graphParamIds;
    s.modRole = spec.modRole;
    s.modIndex = spec.modIndex;
    s.modWeight = spec.modWeight;
    s.switchesPerRow = spec.switchesPerRow;
    s.rowAlignGroup = spec.rowAlignGroup;
    s.minKnobColumns = spec.minKnobColumns;
    return s;
}

const std::array<std::pair<juce::String, juce::String>, 8>& getModRoutingPairs()
{
    static const auto pairs = [] {
        ParamIdFamily8 src, dst;
        fillParamIdFamily8 (src, "modSrc");
        fillParamIdFamily8 (dst, "modDst");
        std::array<std::pair<juce::String, juce::String>, 8> built;
        // Pair k belongs to slot k + 1. isSectionActive scans all eight pairs, while
        // setActivityRules takes only the source id of a slot's own pair.
        for (size_t k = 0; k < 8; ++k)
            built[k] = { src[k].getParamID(), dst[k].getParamID() };
        return built;
    }();
    return pairs;
}

// Needs records that already have their titles; a section that matches none keeps the rule from
// makeSectionRecord, and a renamed one loses its activity rule without an error. Env 3 has no
// parameter of its own in its rule, so it is active only while a slot routes source 10 to a
// destination. A MOD slot is active as soon as its source is above 0.5, that is from index 1 on,
// whatever its destination.
void setActivityRules (std::vector<AdvancedSection>& sections)
{
    for (auto& s : sections)
    {
        // The LFO, Arp and MOD rules read a parameter that the section itself edits, so its
        // controls have to stay usable while it is inactive, or it could not be switched on again
        // from there.
        const auto rule = [&s] (int kind, int source, const juce::String& paramId) {
            s.ruleKind = kind;
            s.ruleSource = source;
            s.ruleParamId = paramId;
            s.keepControlsEnabled = true;
        };
        // Sources 1, 9 and 10 are "LFO", "LFO2" and "Env 3" of the modulation-source list.
        if (s.title == "LFO 1")
            rule (SectionRule::modSource, 1, "lfoDest");
        else if (s.title == "LFO 2")
            rule (SectionRule::modSource, 9, "lfo2Dest");
        else if (s.title == "Env 3")
            rule (SectionRule::modSource, 10, {});
        else if (s.title == "Arp")
            rule (SectionRule::switchOn, -1, "arpEnabled");
        else
            for (int n = 1; n <= 8; ++n)
                if (s.title == "MOD " + juce::String (n))
                    rule (SectionRule::switchOn, -1, getModRoutingPairs()[(size_t) (n - 1)].first);
    }
}
