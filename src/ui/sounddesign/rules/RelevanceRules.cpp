#include "ui/sounddesign/rules/RelevanceRules.h"

#include "ui/foundation/HelpTexts.h"

namespace
{
RelevanceRule rule (int group, const char* condition, bool isSwitch, std::vector<juce::String> affected, juce::String title = {})
{
    return { { { condition, isSwitch } }, std::move (affected), std::move (title), group };
}

std::vector<RelevanceRule> buildRules()
{
    constexpr bool level = false, toggle = true;
    std::vector<RelevanceRule> rules;
    rules.push_back (rule (0, "filterRouting", level, { "filter2Cutoff", "filter2Reso", "filter2EnvAmt", "filter2KeyTrk" }, "Filter 2"));
    for (size_t op = 0; op < 6; ++op)
    {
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
        bool fires = false;
        for (const auto& c : r.conditions)
        {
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
