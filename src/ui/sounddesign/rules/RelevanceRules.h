#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

// When some parameters have no audible effect: each rule names a condition parameter (a level at
// or below 0.0001, or a switch above 0.5), the parameters it makes ineffective and, optionally,
// the section that then has no effect as a whole. Group 0 names parameters of the part, group 1
// effect parameters (resolved per effect slot).
struct RelevanceCondition
{
    juce::String paramName;
    bool isSwitch = false;
};

struct RelevanceRule
{
    std::vector<RelevanceCondition> conditions;
    std::vector<juce::String> affectedNames;
    juce::String sectionTitle;
    int group = 0;
};

struct RelevanceResult
{
    std::set<juce::String> affectedNames;
    std::set<juce::String> sectionTitles;
};

// The 26 rules, built once.
const std::vector<RelevanceRule>& relevanceRules();

// Evaluates the rules of one group; a condition whose name gives no value does not hold.
RelevanceResult evaluateRelevanceRules (int group, const std::function<std::optional<float> (const juce::String&)>& valueSource);

// Where a group-1 name lives in the effect catalogue: its effect kind and parameter position.
struct FxRuleParam
{
    int kind = 0;
    int position = 0;
};

// Every group-1 name (condition or affected) that the effect catalogue holds, built once.
const std::unordered_map<juce::String, FxRuleParam>& fxRuleParams();

// The positions an effect slot of this kind reads as group-1 conditions, in rule order (none for
// a kind outside 1..8).
const std::vector<int>& fxRuleConditionPositions (int kind);

// The positions of an effect slot of this kind whose parameters currently have no effect, in
// ascending order; slotValue gives the slot's real value at a position. A rule of another kind
// never fires in the slot.
std::vector<int> ineffectiveFxPositions (int kind, const std::function<float (int position)>& slotValue);
