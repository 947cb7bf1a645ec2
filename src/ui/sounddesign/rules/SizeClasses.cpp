/*
 * Answers lookups by parameter identifier: the size class of a control, its place in an envelope,
 * and whether it belongs to an FM operator's fixed-frequency pair. The size-class and envelope
 * tables combine hand-written id lists with generated operator ids and are built on the first call
 * of their lookup function. A new parameter stays unlisted until its id is added to one of the
 * lists here.
 */
#include "ui/sounddesign/rules/SizeClasses.h"

#include "params/ParamCatalogue.h"
#include "ui/foundation/HelpTexts.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
// One call covers a whole operator family, so its operators cannot end up with different classes.
void addFamily (std::vector<std::pair<juce::String, int>>& table, const char* family, int sizeClass)
{
    for (const auto& id : collectOperatorParamIds (family))
        table.emplace_back (id.getParamID(), sizeClass);
}

std::vector<std::pair<juce::String, int>> buildSizeClassTable()
{
    std::vector<std::pair<juce::String, int>> table;
    // Entries are appended in call order and sizeClassOf returns the first match, so an id put in
    // two lists keeps the class of the earlier one.
    const auto add = [&table] (std::initializer_list<const char*> ids, int sizeClass) {
        for (const auto* id : ids)
            table.emplace_back (id, sizeClass);
    };
    add ({ "osc1Tune", "pitchEnvAmt", "subLevel", "noiseLevel", "filterCutoff", "filterReso", "filter2Cutoff",
           "filter2Reso", "glideTime", "driveTone", "lfoRate", "lfoAmount", "lfo2Rate", "lfo2Amount", "arpGate",
           "mixOsc1", "osc2Tune", "mixOsc2", "osc1WtPos", "osc2WtPos", "ksHarmonics", "ksDecay", "grPosition",
           "grSize", "grDensity", "addBrightness", "addInharmonicity", "modalDecay", "modalBrightness", "wtPosA",
           "wtLevelA", "wtPosB", "wtLevelB", "wtDetune", "wtFormant", "wtWarp", "wtMorphRate", "wtMorphDepth",
           // The drive amount is edited beside the drive tone, as a main knob like it.
           "driveAmount" },
         SizeClass::mainKnob);
    add ({ "osc1Fine", "pitchEnvDecay", "oscRingMix", "filterEnvAmt", "filterKeyTrk", "filter2EnvAmt",
           "filter2KeyTrk", "pitchBendRange", "oscFoldAmount", "oscDrift", "outputGain", "masterWidth",
           "lfoWheelDepth", "lfoSkew", "lfo2Skew", "oscUnisonWidth", "velCurve", "osc1Pw", "osc1Spread", "osc2Pw",
           "osc2Detune", "osc2Spread", "osc1Warp", "osc1Symmetry", "osc2Warp", "osc2Symmetry", "fmFeedback",
           "ksDamping", "ksBrightness", "ksBodyMix", "ksTension", "grPositionJitter", "grPitchSpread", "grTexture",
           "addLowCut", "addEvenOddMix", "addDriftAmount", "addPartialSpread", "addShimmer", "modalModes",
           "modalDamping", "modalInharmonic", "modalExcitePos", "modalSpread", "wtTuneA", "wtTuneB", "wtSpread",
           "wtMorphEnvAmt", "fEnvA", "fEnvD", "fEnvS", "fEnvR", "aEnvA", "aEnvD", "aEnvS", "aEnvR", "env3A",
           "env3D", "env3S", "env3R" },
         SizeClass::secondaryKnob);
    // Fixed Hz is a knob like the ratio and gets the same class; the fixed switch is added as a
    // toggle further down.
    for (const auto* family : { "fmOpRatio", "fmOpLevel", "fmOpA", "fmOpD", "fmOpS", "fmOpR", "fmOpFixedHz" })
        addFamily (table, family, SizeClass::secondaryKnob);
    add ({ "subOctave", "noiseColor", "filterType", "filterRouting", "filter2Type", "polyVoices", "voiceSteal",
           "driveType", "engine", "lfoShape", "lfoDest", "lfoSyncNote", "lfo2Shape", "lfo2Dest", "lfo2SyncNote",
           "arpMode", "arpRate", "arpOctaves", "osc1Wave", "osc1Unison", "osc2Wave", "osc2Unison", "osc1Table",
           "osc2Table", "fmAlgo", "ksExcite", "grSource", "grEnvShape", "addPreset", "modalStructure",
           "modalMaterial", "modalExciter", "wtTableA", "wtTableB", "wtUnison" },
         SizeClass::choice);
    add ({ "lfoSync", "lfo2Sync", "oscSync", "oscPhaseReset", "arpEnabled", "grReverse" }, SizeClass::toggle);
    addFamily (table, "fmOpFixed", SizeClass::toggle);
    for (const auto& id : lfoStepParamIds())
        table.emplace_back (id, SizeClass::stepValue);
    return table;
}

std::unordered_map<juce::String, std::pair<int, int>> buildAdsrGroups()
{
    std::unordered_map<juce::String, std::pair<int, int>> groups;
    // The position in the list becomes the stage number, so ids have to be passed in A, D, S, R
    // order: env3S, third in its list, is stored as group 1, stage 2.
    const auto addGroup = [&groups] (int group, std::array<juce::String, 4> ids) {
        for (int stage = 0; stage < 4; ++stage)
            groups.emplace (ids[(size_t) stage], std::make_pair (group, stage));
    };
    addGroup (0, { "aEnvA", "aEnvD", "aEnvS", "aEnvR" });
    addGroup (1, { "env3A", "env3D", "env3S", "env3R" });
    addGroup (2, { "fEnvA", "fEnvD", "fEnvS", "fEnvR" });
    const auto a = collectOperatorParamIds ("fmOpA");
    const auto d = collectOperatorParamIds ("fmOpD");
    const auto s = collectOperatorParamIds ("fmOpS");
    const auto r = collectOperatorParamIds ("fmOpR");
    // Groups 0 to 2 are taken above, hence the offset of 3: the decay of operator 2 (op = 1)
    // becomes group 4, stage 1.
    for (size_t op = 0; op < 6; ++op)
        addGroup ((int) op + 3, { a[op].getParamID(), d[op].getParamID(), s[op].getParamID(), r[op].getParamID() });
    return groups;
}
} // namespace

const std::array<juce::String, 8>& lfoStepParamIds()
{
    // The lambda runs once. The array holds strings of its own, so nothing refers to the local
    // family after it returns.
    static const std::array<juce::String, 8> ids = [] {
        ParamIdFamily8 family;
        return copyParamIdStrings8 (fillParamIdFamily8 (family, "lfoStep"));
    }();
    return ids;
}

int sizeClassOf (const juce::String& paramId)
{
    static const auto table = buildSizeClassTable();
    for (const auto& [id, sizeClass] : table)
        if (id == paramId)
            return sizeClass;
    return SizeClass::unlisted;
}

bool findAdsrStage (const juce::String& paramId, int& group, int& stage)
{
    static const auto groups = buildAdsrGroups();
    // The outputs are written only on a match; when the result is false, group and stage keep the
    // caller's values.
    const auto found = groups.find (paramId);
    if (found == groups.end())
        return false;
    group = found->second.first;
    stage = found->second.second;
    return true;
}

bool isOperatorCompanion (const juce::String& paramId)
{
    // These are the same two caption lookups that resolveDependencyMode uses for its roles 2 and
    // 3.
    const auto id = toStdString (paramId);
    return findFmCaptionByFixedHzId (id) != nullptr || findFmCaptionByFixedId (id) != nullptr;
}
