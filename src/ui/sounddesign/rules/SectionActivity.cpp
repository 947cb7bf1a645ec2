/*
 * Decides from current parameter values whether a section has an effect, whether it is shown, and
 * which of an FM operator's alternative controls appears. Visibility consults activity for engine
 * sections only. The role and partner id found by resolveDependencyMode are the input of
 * dependentVisibility.
 */
#include "ui/sounddesign/rules/SectionActivity.h"

#include "ui/foundation/HelpTexts.h"
#include "ui/sounddesign/sections/SectionCatalogue.h"

bool isSectionActive (const AdvancedSection& s, RuleValueSource& values)
{
    if (s.ruleKind == SectionRule::modSource)
    {
        if (s.ruleParamId.isNotEmpty() && values.value (s.ruleParamId, 0.0f) > 0.5f)
            return true;
        // A slot counts only with both the section's source and a destination other than 0: source
        // 1 with destination 0 leaves LFO 1 inactive.
        for (const auto& [source, destination] : getModRoutingPairs())
            if (nearestInt (values.value (source, 0.0f)) == s.ruleSource && nearestInt (values.value (destination, 0.0f)) != 0)
                return true;
        return false;
    }
    if ((s.ruleKind == SectionRule::switchOn || s.ruleKind == SectionRule::equals) && s.ruleParamId.isNotEmpty())
    {
        // An identifier the value source does not know must not switch a section off, so the
        // section counts as active.
        if (! values.knows (s.ruleParamId))
            return true;
        const float v = values.value (s.ruleParamId, 0.0f);
        return s.ruleKind == SectionRule::switchOn ? v > 0.5f : nearestInt (v) == s.ruleValue;
    }
    return true;
}

bool isSectionVisible (const AdvancedSection& s, int currentTab, RuleValueSource& values)
{
    if (s.hidden || s.tab != currentTab)
        return false;
    return s.isEngineSection() ? isSectionActive (s, values) : true;
}

int resolveDependencyMode (const juce::String& paramId, juce::String& partnerId)
{
    const auto id = toStdString (paramId);
    partnerId = {};
    for (const auto& caption : getFmOperatorCaptions())
        if (caption.ratioId == id)
        {
            partnerId = juce::String::fromUTF8 (caption.fixedId.c_str());
            return 1;
        }
    if (const auto* caption = findFmCaptionByFixedHzId (id))
    {
        partnerId = juce::String::fromUTF8 (caption->fixedId.c_str());
        return 2;
    }
    if (findFmCaptionByFixedId (id) != nullptr)
        return 3;
    return 0;
}

int dependentVisibility (int mode, bool shown, const juce::String& partnerId, RuleValueSource& values)
{
    switch (mode)
    {
        // With the partner at 0 only the ratio shows, at 1 only the fixed frequency; exactly 0.5
        // goes to the latter. Without a partner id the ratio stays.
        case 1: return shown && (partnerId.isEmpty() || values.value (partnerId, 0.0f) < 0.5f) ? 1 : 0;
        case 2: return shown && partnerId.isNotEmpty() && values.value (partnerId, 0.0f) >= 0.5f ? 1 : 0;
        case 3: return 0;
        default: return -1;
    }
}
