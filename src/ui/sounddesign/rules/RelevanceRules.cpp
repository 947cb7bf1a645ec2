/*
 * Works out which parameters currently have no audible effect, from a fixed rule table. buildRules
 * fills the table; evaluateRelevanceRules asks a caller-supplied source for the condition values
 * of one group and collects the names and section titles of the rules that fire. Effect rules take
 * one step more: their names are looked up in the effect catalogue, and ineffectiveFxPositions
 * uses the resulting map to translate between names and the positions of one slot, in both
 * directions. The tables are function-local statics, so the catalogue is not read before an effect
 * lookup needs it.
 */
#include "ui/sounddesign/rules/RelevanceRules.h"

#include "params/FxParamCatalogue.h"
#include "ui/foundation/HelpTexts.h"

#include <algorithm>
#include <array>

namespace
{
RelevanceRule rule (int group, const char* condition, bool isSwitch, std::vector<juce::String> affected, juce::String title = {})
{
    // The nested braces build a condition list with a single entry. An omitted title stays empty,
    // which evaluateRelevanceRules takes as no section to report.
    return { { { condition, isSwitch } }, std::move (affected), std::move (title), group };
}

std::vector<RelevanceRule> buildRules()
{
    constexpr bool level = false, toggle = true;
    std::vector<RelevanceRule> rules;
    rules.push_back (rule (0, "filterRouting", level, { "filter2Cutoff", "filter2Reso", "filter2EnvAmt", "filter2KeyTrk" }, "Filter 2"));
    for (size_t op = 0; op < 6; ++op)
    {
        // Ids are indexed from 0 while the title counts from 1: op = 3 takes the fourth id of each
        // family and is titled "OP 4".
        const auto id = [op] (const char* family) { return collectOperatorParamIds (family)[op].getParamID(); };
        RelevanceRule r;
        r.conditions = { { id ("fmOpLevel"), level } };
        r.affectedNames = { id ("fmOpRatio"), id ("fmOpA"), id ("fmOpD"), id ("fmOpS"), id ("fmOpR"), id ("fmOpFixed"), id ("fmOpFixedHz") };
        r.sectionTitle = "OP " + juce::String ((int) op + 1);
        rules.push_back (r);
    }
    rules.push_back (rule (0, "polyVoices", level, { "voiceSteal" }));
    rules.push_back (rule (0, "pitchEnvAmt", level, { "pitchEnvDecay" }));
    rules.push_back (rule (0, "subLevel", level, { "subOctave" }));
    rules.push_back (rule (0, "noiseLevel", level, { "noiseColor" }));
    rules.push_back (rule (0, "wtLevelA", level, { "wtTableA", "wtPosA", "wtTuneA" }));
    rules.push_back (rule (0, "wtLevelB", level, { "wtTableB", "wtPosB", "wtTuneB" }));
    // The two sync rules complement each other: at 1 the free rate has no effect, at 0 the synced
    // note has none. A value in between, such as 0.3, fires neither.
    rules.push_back (rule (0, "lfoSync", toggle, { "lfoRate" }));
    rules.push_back (rule (0, "lfoSync", level, { "lfoSyncNote" }));
    rules.push_back (rule (0, "lfo2Sync", toggle, { "lfo2Rate" }));
    rules.push_back (rule (0, "lfo2Sync", level, { "lfo2SyncNote" }));
    rules.push_back (rule (0, "arpEnabled", level, { "arpMode", "arpRate", "arpGate", "arpOctaves" }));
    rules.push_back (rule (0, "osc1Unison", level, { "osc1Spread" }));
    rules.push_back (rule (0, "osc2Unison", level, { "osc2Spread" }));
    rules.push_back (rule (0, "wtUnison", level, { "wtDetune", "wtSpread" }));
    rules.push_back (rule (1, "fxModSync", toggle, { "fxModRate" }));
    rules.push_back (rule (1, "fxPeqHpLpEn", level, { "fxPeq1Freq", "fxPeq1Q", "fxPeq4Freq", "fxPeq4Q" }));
    rules.push_back (rule (1, "fxParaEqEn", level, { "fxPeq2Freq", "fxPeq2Gain", "fxPeq2Q", "fxPeq3Freq", "fxPeq3Gain", "fxPeq3Q" }));
    rules.push_back (rule (1, "fxDelayModDepth", level, { "fxDelayModRate" }));
    rules.push_back (rule (1, "fxFilterLfoDepth", level, { "fxFilterLfoRate" }));
    return rules;
}

// The first kind and position of the effect catalogue whose identifier is the name.
std::optional<FxRuleParam> findFxRuleParam (const juce::String& name)
{
    const auto& catalogue = getFxParamCatalogue();
    for (int kind = 0; kind < kFxKindCount; ++kind)
        for (size_t position = 0; position < catalogue[(size_t) kind].size(); ++position)
            if (name == catalogue[(size_t) kind][position].id)
                return FxRuleParam { kind, (int) position };
    return std::nullopt;
}

struct FxRuleTables
{
    std::unordered_map<juce::String, FxRuleParam> params;
    std::array<std::vector<int>, kFxKindCount> conditionPositions;
};

FxRuleTables buildFxRuleTables()
{
    FxRuleTables tables;
    for (const auto& r : relevanceRules())
    {
        if (r.group != 1)
            continue;
        // Names that the catalogue lacks are skipped silently, so a misspelt effect name drops out
        // of the tables without an error.
        for (const auto& c : r.conditions)
            if (const auto found = findFxRuleParam (c.paramName))
            {
                // A parameter that is the condition of two rules would be listed twice here,
                // whereas emplace keeps one map entry per name.
                tables.conditionPositions[(size_t) found->kind].push_back (found->position);
                tables.params.emplace (c.paramName, *found);
            }
        for (const auto& name : r.affectedNames)
            if (const auto found = findFxRuleParam (name))
                tables.params.emplace (name, *found);
    }
    return tables;
}

const FxRuleTables& fxRuleTables()
{
    static const auto tables = buildFxRuleTables();
    return tables;
}
} // namespace

const std::vector<RelevanceRule>& relevanceRules()
{
    static const auto rules = buildRules();
    return rules;
}

RelevanceResult evaluateRelevanceRules (int group, const std::function<std::optional<float> (const juce::String&)>& valueSource)
{
    RelevanceResult result;
    for (const auto& r : relevanceRules())
    {
        if (r.group != group)
            continue;
        // Conditions are joined by "or": a single one that holds fires the rule, and a rule
        // without conditions cannot fire.
        bool fires = false;
        for (const auto& c : r.conditions)
        {
            // The level test tolerates values that are not exactly zero: 0.00005 counts as off,
            // 0.001 as on.
            const auto value = valueSource (c.paramName);
            if (value.has_value() && (c.isSwitch ? *value > 0.5f : *value <= 0.0001f))
                fires = true;
        }
        if (! fires)
            continue;
        result.affectedNames.insert (r.affectedNames.begin(), r.affectedNames.end());
        if (r.sectionTitle.isNotEmpty())
            result.sectionTitles.insert (r.sectionTitle);
    }
    return result;
}

const std::unordered_map<juce::String, FxRuleParam>& fxRuleParams()
{
    return fxRuleTables().params;
}

const std::vector<int>& fxRuleConditionPositions (int kind)
{
    static const std::vector<int> none;
    // The range check keeps the index inside the array; kind 0 also gets the empty list, although
    // the array has an entry for it.
    return kind >= 1 && kind < kFxKindCount ? fxRuleTables().conditionPositions[(size_t) kind] : none;
}

std::vector<int> ineffectiveFxPositions (int kind, const std::function<float (int position)>& slotValue)
{
    const auto& params = fxRuleParams();
    const auto inSlot = [&params, kind] (const juce::String& name) -> std::optional<int> {
        const auto found = params.find (name);
        if (found == params.end() || found->second.kind != kind)
            return std::nullopt;
        return found->second.position;
    };
    // Names of another effect kind give no value here, so slotValue is called only with positions
    // that belong to this kind.
    const auto result = evaluateRelevanceRules (1, [&] (const juce::String& name) -> std::optional<float> {
        const auto position = inSlot (name);
        return position.has_value() ? std::optional<float> (slotValue (*position)) : std::nullopt;
    });
    std::vector<int> positions;
    // The set is ordered by name, so the positions arrive in name order and need the sort below.
    // Names of another kind are dropped again here.
    for (const auto& name : result.affectedNames)
        if (const auto position = inSlot (name))
            positions.push_back (*position);
    std::sort (positions.begin(), positions.end());
    return positions;
}
