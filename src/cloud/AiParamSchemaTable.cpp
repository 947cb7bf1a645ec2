// The sections and keys of the sound protocol, and the 546-row table built from them.
#include "cloud/AiParamSchema.h"

#include "params/ParamIds.h"

namespace
{
// One key of a section, tied to a parameter through the address of its identifier. Leaving out the
// list marks a plain value, so switches such as "sync" or "on" are sent as numbers and not as
// texts.
struct KeySpec
{
    juce::String key;
    const juce::ParameterID* id;
    const juce::StringArray* choices = nullptr;
};

// A named group of keys. The same key may recur in other sections, as "rate" does in "lfo", "lfo2"
// and "arp", because a value is looked up by section first and by key second.
struct SectionSpec
{
    juce::String section;
    std::vector<KeySpec> keys;
};

// Builds the vocabulary in stages: 148 keys written out by hand, 16 for the effect chain, 96 for
// the values of its slots and 50 for FM, together the 310 entries of the schema. The computed
// stages rely on the order of ParamIDs::all, so moving an identifier within those runs would tie
// keys to the wrong parameters without any error.
std::vector<SectionSpec> sectionSpecs()
{
    using namespace ParamIDs;
    // These names are written into requests and looked up in replies, so renaming one changes the
    // protocol in both directions. The order of the entries here does not reach the finished
    // table, which follows ParamIDs::all.
    std::vector<SectionSpec> sections {
        { "osc1", { { "wave", &osc1Wave, &oscWaveChoices }, { "tune", &osc1Tune }, { "fine", &osc1Fine }, { "pw", &osc1Pw },
                    { "unison", &osc1Unison, &unisonChoices }, { "spread", &osc1Spread }, { "wtTable", &osc1Table, &wavetableChoices },
                    { "wtPos", &osc1WtPos }, { "warp", &osc1Warp }, { "symmetry", &osc1Symmetry } } },
        { "osc2", { { "wave", &osc2Wave, &oscWaveChoices }, { "tune", &osc2Tune }, { "pw", &osc2Pw }, { "detune", &osc2Detune },
                    { "unison", &osc2Unison, &unisonChoices }, { "spread", &osc2Spread }, { "wtTable", &osc2Table, &wavetableChoices },
                    { "wtPos", &osc2WtPos }, { "warp", &osc2Warp }, { "symmetry", &osc2Symmetry } } },
        { "sub", { { "octave", &subOctave, &subOctaveChoices }, { "level", &subLevel } } },
        { "noise", { { "color", &noiseColor, &noiseColorChoices }, { "level", &noiseLevel } } },
        { "mix", { { "osc1", &mixOsc1 }, { "osc2", &mixOsc2 } } },
        { "filter", { { "type", &filterType, &filterTypeChoices }, { "cutoff", &filterCutoff }, { "reso", &filterReso },
                      { "envAmt", &filterEnvAmt }, { "keyTrk", &filterKeyTrk } } },
        { "filter2", { { "routing", &filterRouting, &filterRoutingChoices }, { "type", &filter2Type, &filterTypeChoices },
                       { "cutoff", &filter2Cutoff }, { "reso", &filter2Reso }, { "envAmt", &filter2EnvAmt }, { "keyTrk", &filter2KeyTrk } } },
        { "env3", { { "a", &env3A }, { "d", &env3D }, { "s", &env3S }, { "r", &env3R } } },
        { "lfo", { { "skew", &lfoSkew }, { "step1", &lfoStep1 }, { "step2", &lfoStep2 }, { "step3", &lfoStep3 }, { "step4", &lfoStep4 },
                   { "step5", &lfoStep5 }, { "step6", &lfoStep6 }, { "step7", &lfoStep7 }, { "step8", &lfoStep8 }, { "rate", &lfoRate },
                   { "shape", &lfoShape, &lfoShapeChoices }, { "dest", &lfoDest, &lfoDestChoices }, { "amount", &lfoAmount },
                   { "wheelDepth", &lfoWheelDepth }, { "sync", &lfoSync }, { "syncNote", &lfoSyncNote, &noteValueChoices } } },
        { "lfo2", { { "skew", &lfo2Skew }, { "rate", &lfo2Rate }, { "shape", &lfo2Shape, &lfoShapeChoices },
                    { "dest", &lfo2Dest, &lfoDestChoices }, { "amount", &lfo2Amount }, { "sync", &lfo2Sync },
                    { "syncNote", &lfo2SyncNote, &noteValueChoices } } },
        { "oscExtras", { { "unisonWidth", &oscUnisonWidth }, { "sync", &oscSync }, { "phaseReset", &oscPhaseReset },
                         { "ringMix", &oscRingMix }, { "fold", &oscFoldAmount } } },
        // "transpose" and "mpe" name the instrument-wide host parameters masterTranspose and
        // mpeEnabled, which are no part's sound. They stay in the vocabulary, but a reply's sound
        // is applied to per-part parameters only, so a reply never changes them (one generated
        // sound must not retune every part or switch MPE for all of them), and a refinement sends
        // them as 0. This is deliberate: keep it so.
        { "global", { { "velCurve", &velCurve }, { "glide", &glideTime }, { "voiceMode", &voiceMode, &voiceModeChoices },
                      { "outputGain", &outputGain }, { "bendRange", &pitchBendRange }, { "transpose", &masterTranspose },
                      { "mpe", &mpeEnabled } } },
        { "filterEnv", { { "a", &fEnvA }, { "d", &fEnvD }, { "s", &fEnvS }, { "r", &fEnvR } } },
        { "ampEnv", { { "a", &aEnvA }, { "d", &aEnvD }, { "s", &aEnvS }, { "r", &aEnvR } } },
        { "drive", { { "amount", &driveAmount }, { "tone", &driveTone } } },
        { "character", { { "driveType", &driveType, &driveTypeChoices }, { "drift", &oscDrift } } },
        { "poly", { { "voices", &polyVoices, &polyVoicesChoices }, { "voiceSteal", &voiceSteal, &voiceStealChoices } } },
        { "ks", { { "excite", &ksExcite, &ksExciteChoices }, { "decay", &ksDecay }, { "damping", &ksDamping },
                  { "brightness", &ksBrightness }, { "bodyMix", &ksBodyMix }, { "tension", &ksTension }, { "harmonics", &ksHarmonics } } },
        { "gr", { { "source", &grSource, &grainSourceChoices }, { "position", &grPosition }, { "jitter", &grPositionJitter },
                  { "sizeMs", &grSize }, { "density", &grDensity }, { "pitchSpread", &grPitchSpread },
                  { "envShape", &grEnvShape, &grainEnvShapeChoices }, { "reverse", &grReverse }, { "texture", &grTexture } } },
        { "add", { { "preset", &addPreset, &addPresetChoices }, { "brightness", &addBrightness }, { "inharmonicity", &addInharmonicity },
                   { "evenOddMix", &addEvenOddMix }, { "drift", &addDriftAmount }, { "partialSpread", &addPartialSpread },
                   { "lowCut", &addLowCut }, { "shimmer", &addShimmer } } },
        { "modal", { { "structure", &modalStructure, &modalStructureChoices }, { "material", &modalMaterial, &modalMaterialChoices },
                     { "exciter", &modalExciter, &modalExciterChoices }, { "modes", &modalModes }, { "decay", &modalDecay },
                     { "damping", &modalDamping }, { "inharmonic", &modalInharmonic }, { "brightness", &modalBrightness },
                     { "strikePos", &modalExcitePos }, { "spread", &modalSpread } } },
        { "wavetable", { { "tableA", &wtTableA, &wavetableChoices }, { "posA", &wtPosA }, { "tuneA", &wtTuneA }, { "levelA", &wtLevelA },
                         { "tableB", &wtTableB, &wavetableChoices }, { "posB", &wtPosB }, { "tuneB", &wtTuneB }, { "levelB", &wtLevelB },
                         { "unison", &wtUnison, &unisonChoices }, { "detune", &wtDetune }, { "spread", &wtSpread },
                         { "formant", &wtFormant }, { "warp", &wtWarp }, { "morphEnv", &wtMorphEnvAmt },
                         { "morphRate", &wtMorphRate }, { "morphDepth", &wtMorphDepth } } },
        { "arp", { { "on", &arpEnabled }, { "mode", &arpMode, &arpModeChoices }, { "rate", &arpRate, &noteValueChoices },
                   { "gate", &arpGate }, { "octaves", &arpOctaves, &arpOctaveChoices } } },
        { "master", { { "width", &masterWidth } } },
        { "pitchEnv", { { "amt", &pitchEnvAmt }, { "decay", &pitchEnvDecay } } },
    };

    // The effect chain: the kinds and switches of the eight slots, and the twelve values of each slot.
    static const std::array<const juce::ParameterID*, 8> slotKinds { &fxSlot1, &fxSlot2, &fxSlot3, &fxSlot4,
                                                                     &fxSlot5, &fxSlot6, &fxSlot7, &fxSlot8 };
    // Position s has to mean the same slot here as in slotKinds, since the loops below number the
    // keys by position alone.
    static const std::array<const juce::ParameterID*, 8> slotSwitches { &fxSlot1On, &fxSlot2On, &fxSlot3On, &fxSlot4On,
                                                                        &fxSlot5On, &fxSlot6On, &fxSlot7On, &fxSlot8On };
    SectionSpec chain { "fxChain", {} };

    // Position 0 becomes "slot1". The kind carries fxTypeChoices, so it is sent as a text.
    for (int s = 0; s < 8; ++s)
        chain.keys.push_back ({ "slot" + juce::String (s + 1), slotKinds[(size_t) s], &fxTypeChoices });
    // Without a list, the switch "slot1On" is sent as a number, and a reply may give it as a
    // number or a boolean.
    for (int s = 0; s < 8; ++s)
        chain.keys.push_back ({ "slot" + juce::String (s + 1) + "On", slotSwitches[(size_t) s] });

    sections.push_back (chain);

    // Compares addresses, not names, so it must be given the identifier object that ParamIDs::all
    // points to. A copy would not be found and would give the size of the list, one past its last
    // index.
    const auto indexOf = [] (const juce::ParameterID& id) {
        return std::find (ParamIDs::all.begin(), ParamIDs::all.end(), &id) - ParamIDs::all.begin();
    };
    // The anchor for the 96 slot values, which must follow it without gaps, slot after slot.
    const auto firstSlotValue = indexOf (fxSlot1P1);

    for (int s = 0; s < 8; ++s)
    {
        SectionSpec slot { "fxSlot" + juce::String (s + 1), {} };

        // Twelve values per slot: "p5" of "fxSlot3" has s = 2 and k = 4 and lies 28 places after
        // the anchor. None gets a choice list, so these are plain numbers whatever the slot's
        // kind.
        for (int k = 0; k < 12; ++k)
            slot.keys.push_back ({ "p" + juce::String (k + 1), ParamIDs::all[(size_t) (firstSlotValue + 12 * s + k)] });

        sections.push_back (slot);
    }

    // The FM section: the fixed-frequency pairs, the algorithm and feedback, then each operator.
    SectionSpec fm { "fm", {} };
    // Position k is both the key's ending and the offset within an operator, so this order has to
    // match the six identifiers that start at fmOp1Ratio.
    static const std::array<const char*, 6> operatorKeys { "Ratio", "Level", "A", "D", "S", "R" };

    for (size_t op = 0; op < 6; ++op)
    {
        const auto name = "op" + juce::String ((int) op + 1);
        // The fixed-frequency identifiers advance by two per operator: op = 3 gives "op4Fixed",
        // six places after fmOp1Fixed.
        fm.keys.push_back ({ name + "Fixed", ParamIDs::all[(size_t) (indexOf (fmOp1Fixed) + 2 * (long) op)] });
        // Counted from its own anchor with the same step, so it does not depend on where
        // fmOp1Fixed lies.
        fm.keys.push_back ({ name + "FixedHz", ParamIDs::all[(size_t) (indexOf (fmOp1FixedHz) + 2 * (long) op)] });
    }

    // Named directly, so these two may stand anywhere in ParamIDs::all.
    fm.keys.push_back ({ "algo", &fmAlgo, &fmAlgoChoices });
    fm.keys.push_back ({ "feedback", &fmFeedback });

    // Six consecutive identifiers per operator: op = 2 and k = 3 give "op3D", 15 places after
    // fmOp1Ratio.
    for (size_t op = 0; op < 6; ++op)
        for (size_t k = 0; k < 6; ++k)
            fm.keys.push_back ({ "op" + juce::String ((int) op + 1) + operatorKeys[k],
                                 ParamIDs::all[(size_t) (indexOf (fmOp1Ratio) + 6 * (long) op + (long) k)] });

    sections.push_back (fm);
    return sections;
}
} // namespace

// Gives one row per identifier at the same position as in ParamIDs::all, so an index into one is
// valid for the other. The specs are first gathered in a map by name and then read out in
// identifier order.
const std::vector<AiParamSchemaRow>& getAiParamSchemaTable()
{
    // Built on the first call, so the identifiers and choice lists must be constructed by then.
    // The rows keep pointers to those lists, which therefore have to live as long as the table.
    static const std::vector<AiParamSchemaRow> table = [] {
        std::map<juce::String, AiParamSchemaRow> byId;

        // An identifier listed under two names would keep only the later one, because the
        // assignment overwrites the earlier row.
        for (const auto& section : sectionSpecs())
            for (const auto& key : section.keys)
                byId[key.id->getParamID()] = { true, section.section, key.key, key.id->getParamID(), key.choices };

        std::vector<AiParamSchemaRow> rows;
        rows.reserve (ParamIDs::all.size());

        for (const auto* id : ParamIDs::all)
        {
            const auto found = byId.find (id->getParamID());
            // Identifiers outside the vocabulary still get a row, so that positions do not shift.
            // The engine and the modulation slots are among them, since readAiParameterSet and
            // buildAiParameterSet handle those by hand.
            rows.push_back (found != byId.end() ? found->second : AiParamSchemaRow { false, {}, {}, id->getParamID(), nullptr });
        }

        return rows;
    }();

    return table;
}

// Filters the table once and keeps its order, which is also the order in which parameter sets are
// read and built. An index here is not an index into ParamIDs::all, as the rows left out close up.
const std::vector<AiParamSchemaEntry>& getAiParamSchema()
{
    static const std::vector<AiParamSchemaEntry> schema = [] {
        std::vector<AiParamSchemaEntry> entries;

        for (const auto& row : getAiParamSchemaTable())
            if (row.inSchema)
                entries.push_back ({ row.section, row.key, row.parameterId, row.choices });

        return entries;
    }();

    return schema;
}
