// AdvancedPanel: the parameter lookup cache, section activity, engine visibility, the FM
// operator controls and the relevance dimming.
#include "ui/sounddesign/AdvancedPanel.h"

#include "processor/PluginProcessor.h"
#include "ui/foundation/ParamControl.h"
#include "ui/sounddesign/fx/FxTabView.h"
#include "ui/sounddesign/rules/RelevanceRules.h"
#include "ui/sounddesign/rules/SizeClasses.h"

#include <cmath>

// Classifies an id on first use and keeps the answer: a patch parameter is read per part, any
// other id is looked up once among the host parameters. An id that neither side knows is cached as
// well, with a null hostValue, so repeated rule checks do not search for it again.
AdvancedPanel::ParamRef& AdvancedPanel::lookupParam (const juce::String& paramId)
{
    const auto found = paramCache.find (paramId);
    if (found != paramCache.end())
        return found->second;
    ParamRef ref;
    ref.perPart = processor.findPatchParam (paramId) != nullptr;
    if (! ref.perPart)
        ref.hostValue = parameterTree.getRawParameterValue (paramId);
    return paramCache.emplace (paramId, ref).first->second;
}

// The column is looked up in the index of whichever part is edited first and then reused for the
// others, so a parameter has to sit in the same column in each part. A negative column gives the
// default.
float AdvancedPanel::readPartValue (ParamRef& ref, const juce::String& paramId, float defaultValue)
{
    const int part = processor.getEditedPart();
    if (part < 0 || part >= OrvexSynthAudioProcessor::kNumParts)
        return defaultValue;
    // -2 means not looked up yet; another negative result is kept and not searched for again.
    if (ref.column == -2)
        ref.column = processor.getPartEngine (part)->paramIndex.columnOf (paramId.toStdString());
    return ref.column >= 0 ? processor.getPartParam (part, ref.column, defaultValue) : defaultValue;
}

// Reads the current value for the section and relevance rules. The empty id is answered before the
// lookup, so it gets no cache entry from here.
float AdvancedPanel::ruleParamValue (const juce::String& paramId, float defaultValue)
{
    if (paramId.isEmpty())
        return defaultValue;
    auto& ref = lookupParam (paramId);
    if (ref.perPart)
        return readPartValue (ref, paramId, defaultValue);
    return ref.hostValue != nullptr ? ref.hostValue->load() : defaultValue;
}

bool AdvancedPanel::knows (const juce::String& paramId)
{
    const auto& ref = lookupParam (paramId);
    return ref.perPart || ref.hostValue != nullptr;
}

// Acts on transitions: controls and buttons are touched when the activity of their section flips,
// so an enabled state set elsewhere survives a call that finds no change.
void AdvancedPanel::updateSectionActivity()
{
    bool changed = false;
    for (auto& s : sections)
    {
        const bool active = isSectionActive (s, *this);
        if (active == s.active)
            continue;
        s.active = active;
        changed = true;
        if (! s.keepControlsEnabled)
            for (auto& c : s.controls)
                c.control->setEnabled (active);
        // Outside engine sections the button stays clickable while the section is inactive.
        if (s.enableButton != nullptr)
            s.enableButton->setEnabled (s.isEngineSection() ? active : true);
    }
    if (changed)
        repaint();
}

bool AdvancedPanel::isSectionVisible (int index)
{
    return ::isSectionVisible (sections[(size_t) index], currentTab, *this);
}

std::vector<int> AdvancedPanel::visibleSectionIndices()
{
    return visibleSectionIndices (currentTab);
}

std::vector<int> AdvancedPanel::visibleSectionIndices (int tabId)
{
    std::vector<int> shown;
    for (int i = 0; i < (int) sections.size(); ++i)
        if (::isSectionVisible (sections[(size_t) i], tabId, *this))
            shown.push_back (i);
    return sortShownSections (sections, std::move (shown));
}

void AdvancedPanel::refreshEngineVisibility()
{
    const int engine = nearestInt (ruleParamValue ("engine", 0.0f));
    if (engine == lastEngine)
        return;
    // Stored before the tab is applied again, so a nested call would see no change and return.
    lastEngine = engine;
    setCurrentTab (currentTab);
}

void AdvancedPanel::applyControlDependencies()
{
    for (int i = 0; i < (int) sections.size(); ++i)
    {
        auto& s = sections[(size_t) i];
        // Effect and compact sections of the synth tab are left out, as are mod sections with a
        // modRole other than 1 or 3.
        const bool synth = s.tab == SoundDesignTab::synth && s.fxSlot < 0 && ! s.compact;
        const bool mod = s.tab == SoundDesignTab::mod && (s.modRole == 1 || s.modRole == 3);
        if (! synth && ! mod)
            continue;
        const bool shown = isSectionVisible (i);
        for (auto& c : s.controls)
        {
            auto& control = *c.control;
            // The role and the partner id are worked out from the parameter id once and stay with
            // the control.
            if (! control.fmRoleResolved)
            {
                control.fmRole = resolveDependencyMode (c.paramId, control.fmPartnerId);
                control.fmRoleResolved = true;
            }
            // A negative answer leaves the visibility to others, 1 shows the control and 0 hides
            // it.
            const int visible = dependentVisibility (control.fmRole, shown, control.fmPartnerId, *this);
            if (visible >= 0)
                control.setVisible (visible == 1);
        }
    }
}

// Takes a snapshot of the values the rules depend on and evaluates the rules again when that
// snapshot differs from the last one.
void AdvancedPanel::updateRelevanceDimming()
{
    if (watchedRuleNames.empty())
        for (const auto& rule : relevanceRules())
            if (rule.group == 0)
                for (const auto& condition : rule.conditions)
                    watchedRuleNames.push_back (condition.paramName);

    relevanceInputs.clear();
    for (const auto& name : watchedRuleNames)
        relevanceInputs.push_back (ruleParamValue (name, 1.0f));
    const auto& fxSections = fxView->getSections();
    for (const auto& section : fxSections)
        for (const int position : fxRuleConditionPositions (section->type))
            relevanceInputs.push_back (fxView->slotValue (section->slot, section->type, position, 0.0f));
    int controlCount = 0;
    forEachControl ([&controlCount] (ParamControl&) { ++controlCount; });
    // NaN is unequal to itself, so a snapshot holding one is evaluated on each call. A changed
    // control count forces a pass too, because new controls have not received their dim state yet.
    if (relevanceInputsValid && controlCount == lastRelevanceControlCount && relevanceInputs == lastRelevanceInputs
        && std::none_of (relevanceInputs.begin(), relevanceInputs.end(), [] (float v) { return std::isnan (v); }))
        return;
    lastRelevanceInputs = relevanceInputs;
    lastRelevanceControlCount = controlCount;
    relevanceInputsValid = true;

    // The default of 1 matches the snapshot above, so the rules see the values that were compared.
    const auto result = evaluateRelevanceRules (0, [this] (const juce::String& name) -> std::optional<float> {
        return ruleParamValue (name, 1.0f);
    });
    // The part's own parameters by identifier; an effect slot's by the identifier of the slot
    // parameter its control edits.
    auto dimmedIds = result.affectedNames;
    for (const auto& section : fxSections)
    {
        const auto slotValue = [this, &section] (int position) {
            return fxView->slotValue (section->slot, section->type, position, 0.0f);
        };
        for (const int position : ineffectiveFxPositions (section->type, slotValue))
            if (position < (int) section->controls.size())
                dimmedIds.insert (section->controls[(size_t) position]->paramId);
    }
    forEachControl ([&dimmedIds] (ParamControl& control) {
        const bool dim = dimmedIds.count (control.paramId) > 0;
        if (dim != control.dimmedByRule)
        {
            control.dimmedByRule = dim;
            control.updateDimAlpha();
        }
    });
    bool changed = false;
    for (auto& s : sections)
    {
        // Matched by title, so sections sharing a title are dimmed together.
        const bool dimmed = result.sectionTitles.count (s.title) > 0;
        changed = changed || dimmed != s.dimmed;
        s.dimmed = dimmed;
    }
    if (changed)
        repaint();
}
