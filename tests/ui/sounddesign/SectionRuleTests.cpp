// The panel's rules over parameter values: section activity, engine visibility, the FM operator
// controls and the relevance rules that dim controls without effect.
#include "ui/sounddesign/rules/RelevanceRules.h"
#include "ui/sounddesign/rules/SectionActivity.h"

#include "ui/sounddesign/SectionRecords.h"

#include "params/FxParamCatalogue.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using namespace SectionRecords;

// Values by identifier; every listed or per-part identifier is known.
struct FakeValues : RuleValueSource
{
    std::map<juce::String, float> values;
    // An identifier counts as known when a test has set it or when the parameter list defines it,
    // so rules can ask about parameters the test leaves unset.
    bool knows (const juce::String& id) override { return values.count (id) > 0 || definition (id) != nullptr; }
    float value (const juce::String& id, float fallback) override
    {
        // An unset parameter returns the caller's fallback, not the parameter's own default, so an
        // empty set of values exercises the fallbacks of the rules.
        const auto found = values.find (id);
        return found != values.end() ? found->second : fallback;
    }
};

// Runs one rule group over a plain map. Names that are not in the map are reported as having no
// value, which is different from the value 0: a rule that fires at 0 stays quiet for a missing
// name.
RelevanceResult evaluate (int group, const std::map<juce::String, float>& values)
{
    return evaluateRelevanceRules (group, [&values] (const juce::String& name) -> std::optional<float> {
        const auto found = values.find (name);
        if (found == values.end())
            return std::nullopt;
        return found->second;
    });
}
} // namespace

TEST (SectionActivity, ModulationSourcesSwitchesAndEngines)
{
    const auto list = all();
    const auto& lfo1 = list[(size_t) indexOf (list, "LFO 1")];
    const auto& lfo2 = list[(size_t) indexOf (list, "LFO 2")];
    const auto& env3 = list[(size_t) indexOf (list, "Env 3")];
    const auto& arp = list[(size_t) indexOf (list, "Arp")];
    const auto& slot4 = list[(size_t) indexOf (list, "MOD 4")];
    const auto& osc1 = list[(size_t) indexOf (list, "OSC 1")];
    const auto& layerA = list[(size_t) indexOf (list, "Layer A")];

    const struct
    {
        std::map<juce::String, float> values;
        // The expected activity of each section, in the order in which the loop below checks them.
        bool lfo1, lfo2, env3, arp, slot4;
    } rows[] = {
        { {}, false, false, false, false, false },
        { { { "lfoDest", 1.0f } }, true, false, false, false, false },
        { { { "lfo2Dest", 0.0f } }, false, false, false, false, false },
        // Source 10 (Env 3) routed anywhere activates Env 3, even with amount 0.
        { { { "mod2Src", 10.0f }, { "mod2Dst", 3.0f }, { "mod2Amt", 0.0f } }, false, false, true, false, false },
        // Source 1 (LFO) with destination 0 does not activate LFO 1.
        { { { "mod3Src", 1.0f }, { "mod3Dst", 0.0f } }, false, false, false, false, false },
        { { { "mod4Src", 9.4f }, { "mod4Dst", 1.0f } }, false, true, false, false, true },
        { { { "arpEnabled", 1.0f } }, false, false, false, true, false },
    };
    for (const auto& row : rows)
    {
        // Each row starts from a fresh source, so a route set in one row cannot keep a section
        // active in the next. The row with source 9.4 shows that sources are rounded: it counts as
        // 9 and activates LFO 2. Its destination of 1 also makes slot 4 active, whereas routes in
        // slots 2 and 3 leave slot 4 inactive.
        FakeValues v;
        v.values = row.values;
        EXPECT_EQ (isSectionActive (lfo1, v), row.lfo1);
        EXPECT_EQ (isSectionActive (lfo2, v), row.lfo2);
        EXPECT_EQ (isSectionActive (env3, v), row.env3);
        EXPECT_EQ (isSectionActive (arp, v), row.arp);
        EXPECT_EQ (isSectionActive (slot4, v), row.slot4);
        // Inactive MOD sections keep their controls editable.
        EXPECT_TRUE (lfo2.keepControlsEnabled && env3.keepControlsEnabled && arp.keepControlsEnabled);
    }

    FakeValues v;
    EXPECT_TRUE (isSectionVisible (osc1, SoundDesignTab::synth, v));   // engine reads 0 by default
    EXPECT_FALSE (isSectionVisible (layerA, SoundDesignTab::synth, v));
    v.values["engine"] = 6.0f;
    EXPECT_FALSE (isSectionVisible (osc1, SoundDesignTab::synth, v));
    EXPECT_TRUE (isSectionVisible (layerA, SoundDesignTab::synth, v));
    // The matching engine is not enough: a section is visible only on its own tab.
    EXPECT_FALSE (isSectionVisible (layerA, SoundDesignTab::mod, v));
    // 5.5 counts as 6, the engine of Layer A, so the engine value is rounded and not cut off.
    v.values["engine"] = 5.5f;   // halves round away from zero
    EXPECT_TRUE (isSectionVisible (layerA, SoundDesignTab::synth, v));
    EXPECT_FALSE (isSectionVisible (list[(size_t) indexOf (list, "LFO Steps")], SoundDesignTab::mod, v));
}

TEST (SectionActivity, OperatorRatioAndFixedHzTakeTurns)
{
    juce::String partner;
    // The result tells how a control depends on the fixed switch: 1 for the ratio, 2 for the fixed
    // frequency, 3 for the switch itself and 0 for no dependency. For 1 and 2 the partner receives
    // the name of the switch to read.
    EXPECT_EQ (resolveDependencyMode ("fmOp3Ratio", partner), 1);
    EXPECT_EQ (partner, "fmOp3Fixed");
    EXPECT_EQ (resolveDependencyMode ("fmOp3FixedHz", partner), 2);
    EXPECT_EQ (partner, "fmOp3Fixed");
    EXPECT_EQ (resolveDependencyMode ("fmOp3Fixed", partner), 3);
    // The partner still held the switch's name from the call before, so this shows that the call
    // clears it.
    EXPECT_TRUE (partner.isEmpty());
    EXPECT_EQ (resolveDependencyMode ("fmOp3Level", partner), 0);

    FakeValues v;
    // With the switch unset the ratio is shown and the frequency hidden, and turning it on swaps
    // them. The two must stay opposite, because the layout gives both the same rectangle.
    EXPECT_EQ (dependentVisibility (1, true, "fmOp3Fixed", v), 1);
    EXPECT_EQ (dependentVisibility (2, true, "fmOp3Fixed", v), 0);
    v.values["fmOp3Fixed"] = 1.0f;
    EXPECT_EQ (dependentVisibility (1, true, "fmOp3Fixed", v), 0);
    EXPECT_EQ (dependentVisibility (2, true, "fmOp3Fixed", v), 1);
    // With the second argument false the frequency stays hidden even though the switch is on.
    EXPECT_EQ (dependentVisibility (2, false, "fmOp3Fixed", v), 0);
    EXPECT_EQ (dependentVisibility (3, true, "", v), 0);
    // -1 means that the rule has no say in the control's visibility, which differs from 0, hidden.
    EXPECT_EQ (dependentVisibility (0, true, "", v), -1);
}

TEST (RelevanceRules, TableHasTwentySixRulesOverExistingParameters)
{
    const auto& rules = relevanceRules();
    ASSERT_EQ (rules.size(), 26u);
    for (size_t i = 0; i < rules.size(); ++i)
    {
        // Rules 0 to 20 belong to group 0 and rules 21 to 25 to group 1, so the groups must stay
        // contiguous in the table.
        EXPECT_EQ (rules[i].group, i < 21 ? 0 : 1) << i;
        ASSERT_EQ (rules[i].conditions.size(), 1u);
        if (rules[i].group == 0)
        {
            // Rules refer to parameters by name only, so a misspelt name would never fire and
            // nobody would notice. This lookup catches it.
            EXPECT_NE (definition (rules[i].conditions[0].paramName), nullptr) << rules[i].conditions[0].paramName;
            for (const auto& name : rules[i].affectedNames)
                EXPECT_NE (definition (name), nullptr) << name;
        }
        else
        {
            // Effect names resolve in the effect catalogue, all of one rule in one effect kind.
            const auto& params = fxRuleParams();
            const auto condition = params.find (rules[i].conditions[0].paramName);
            // Stops the test before the end iterator is dereferenced for the kind comparison
            // below.
            ASSERT_NE (condition, params.end()) << rules[i].conditions[0].paramName;
            for (const auto& name : rules[i].affectedNames)
            {
                ASSERT_EQ (params.count (name), 1u) << name;
                // A slot holds one effect kind, so a rule whose condition and affected parameters
                // came from different kinds could not be applied within it.
                EXPECT_EQ (params.at (name).kind, condition->second.kind) << name;
            }
        }
    }
    EXPECT_EQ (rules[3].sectionTitle, "OP 3");
    // The seven are the ratio, the four envelope controls and the two fixed-frequency controls.
    // The level itself is not among them, so it can still be raised from 0.
    EXPECT_EQ (rules[3].affectedNames.size(), 7u);
}

TEST (RelevanceRules, ConditionsDimTheirParametersAndMarkSections)
{
    const struct
    {
        std::map<juce::String, float> values;
        std::set<juce::String> dimmed;
        std::set<juce::String> sections;
    } rows[] = {
        { { { "filterRouting", 0.0f } }, { "filter2Cutoff", "filter2Reso", "filter2EnvAmt", "filter2KeyTrk" }, { "Filter 2" } },
        { { { "filterRouting", 1.0f } }, {}, {} },
        { { { "fmOp3Level", 0.0f } }, { "fmOp3Ratio", "fmOp3A", "fmOp3D", "fmOp3S", "fmOp3R", "fmOp3Fixed", "fmOp3FixedHz" }, { "OP 3" } },
        { { { "fmOp3Level", 0.00011f } }, {}, {} },
        { { { "lfoSync", 1.0f } }, { "lfoRate" }, {} },
        { { { "lfoSync", 0.0f } }, { "lfoSyncNote" }, {} },
        { { { "polyVoices", 0.0f }, { "wtUnison", 0.0f } }, { "voiceSteal", "wtDetune", "wtSpread" }, {} },
        { { { "arpEnabled", 0.0f } }, { "arpMode", "arpRate", "arpGate", "arpOctaves" }, {} },
        // Group-1 names never fire in group 0.
        { { { "fxDelayModDepth", 0.0f } }, {}, {} },
    };
    // Each row sets only the values it is about. The conditions of all other rules have no value
    // and do not hold, so the comparison of whole sets also catches a rule that dims too much. The
    // row with polyVoices and wtUnison shows that the names from several rules are merged into one
    // set.
    for (const auto& row : rows)
    {
        const auto result = evaluate (0, row.values);
        EXPECT_EQ (result.affectedNames, row.dimmed);
        EXPECT_EQ (result.sectionTitles, row.sections);
    }

    // Group 1: a condition without a value does not hold.
    EXPECT_TRUE (evaluate (1, {}).affectedNames.empty());
    EXPECT_EQ (evaluate (1, { { "fxDelayModDepth", 0.0f } }).affectedNames, (std::set<juce::String> { "fxDelayModRate" }));
    EXPECT_EQ (evaluate (1, { { "fxModSync", 1.0f } }).affectedNames, (std::set<juce::String> { "fxModRate" }));
}

namespace
{
// The catalogue position of an effect parameter within its kind, -1 when the kind lacks it.
int fxPositionOf (int kind, const juce::String& id)
{
    // The kind is used directly as an index into the catalogue without a range check, so it must
    // be a valid kind.
    const auto& specs = getFxParamCatalogue()[(size_t) kind];
    for (size_t position = 0; position < specs.size(); ++position)
        if (id == specs[position].id)
            return (int) position;
    return -1;
}
} // namespace

TEST (RelevanceRules, EffectSlotRulesDimOnlyParametersOfTheSlotsOwnKind)
{
    // Slot values by effect identifier; every other position of the slot holds 1.
    const struct
    {
        FxKind kind;
        std::map<juce::String, float> values;
        std::set<juce::String> dimmed;
    } rows[] = {
        { FxKind::Modulation, { { "fxModSync", 1.0f } }, { "fxModRate" } },
        { FxKind::Modulation, { { "fxModSync", 0.0f } }, {} },
        { FxKind::Modulation, { { "fxModSync", 0.5f } }, {} },
        { FxKind::Delay, { { "fxDelayModDepth", 0.0f } }, { "fxDelayModRate" } },
        { FxKind::Delay, { { "fxDelayModDepth", 0.0001f } }, { "fxDelayModRate" } },
        { FxKind::Delay, { { "fxDelayModDepth", 0.00011f } }, {} },
        { FxKind::Eq, { { "fxPeqHpLpEn", 0.0f } }, { "fxPeq1Freq", "fxPeq1Q", "fxPeq4Freq", "fxPeq4Q" } },
        { FxKind::Eq, { { "fxParaEqEn", 0.0f } }, { "fxPeq2Freq", "fxPeq2Gain", "fxPeq2Q", "fxPeq3Freq", "fxPeq3Gain", "fxPeq3Q" } },
        { FxKind::Eq,
          { { "fxPeqHpLpEn", 0.0f }, { "fxParaEqEn", 0.0f } },
          { "fxPeq1Freq", "fxPeq1Q", "fxPeq4Freq", "fxPeq4Q", "fxPeq2Freq", "fxPeq2Gain", "fxPeq2Q", "fxPeq3Freq", "fxPeq3Gain", "fxPeq3Q" } },
        { FxKind::Eq, {}, {} },
        { FxKind::Filter, { { "fxFilterLfoDepth", 0.0f } }, { "fxFilterLfoRate" } },
        { FxKind::Filter, {}, {} },
    };
    for (const auto& row : rows)
    {
        const int kind = (int) row.kind;
        std::map<int, float> byPosition;
        juce::String what (kind);
        for (const auto& [id, v] : row.values)
        {
            // An identifier missing from this kind would be stored under position -1, which no
            // rule reads, and the row would then test nothing.
            ASSERT_GE (fxPositionOf (kind, id), 0) << id;
            byPosition[fxPositionOf (kind, id)] = v;
            what << " " << id << "=" << v;
        }
        std::vector<int> expected;
        for (const auto& id : row.dimmed)
            expected.push_back (fxPositionOf (kind, id));
        // The expected identifiers come from a set in alphabetical order, while the function
        // returns positions in ascending order, so they are sorted before the vectors are
        // compared.
        std::sort (expected.begin(), expected.end());
        // The default of 1 keeps rules that fire at 0 quiet, so only the values named in the row
        // can set them off. For the sync switch 1 is the firing value, which is why each
        // Modulation row sets it explicitly. The Delay rows mark the limit: a depth of 0.0001
        // still counts as zero, 0.00011 does not.
        const auto dimmed = ineffectiveFxPositions (kind, [&byPosition] (int position) {
            const auto found = byPosition.find (position);
            return found != byPosition.end() ? found->second : 1.0f;
        });
        EXPECT_EQ (dimmed, expected) << what;
    }

    // A slot of a kind without rules, or all of whose values are 0, has nothing dimmed: the
    // conditions of other kinds sit at the same positions but never fire in it.
    for (const auto kind : { FxKind::Reverb, FxKind::Distortion, FxKind::Compressor, FxKind::AutoWah })
    {
        // Zero at each position would satisfy the depth and enable conditions of other kinds, so
        // an empty result shows that rules are chosen by kind and not by position alone.
        EXPECT_TRUE (ineffectiveFxPositions ((int) kind, [] (int) { return 0.0f; }).empty()) << (int) kind;
        EXPECT_TRUE (fxRuleConditionPositions ((int) kind).empty()) << (int) kind;
    }

    // The positions read as conditions, per kind.
    EXPECT_EQ (fxRuleConditionPositions ((int) FxKind::Modulation), (std::vector<int> { fxPositionOf (1, "fxModSync") }));
    // The result is a vector, so the order is checked as well: the HpLp switch comes before the
    // ParaEq switch.
    EXPECT_EQ (fxRuleConditionPositions ((int) FxKind::Eq),
               (std::vector<int> { fxPositionOf (7, "fxPeqHpLpEn"), fxPositionOf (7, "fxParaEqEn") }));
    // Kind 0, a kind of 9 and a negative kind give an empty list, so these calls need no check by
    // the caller.
    EXPECT_TRUE (fxRuleConditionPositions (0).empty());
    EXPECT_TRUE (fxRuleConditionPositions (9).empty());
    EXPECT_TRUE (fxRuleConditionPositions (-1).empty());
}
