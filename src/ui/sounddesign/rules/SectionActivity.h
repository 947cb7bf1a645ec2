#pragma once

#include "ui/sounddesign/sections/AdvancedSection.h"

// Where the activity and dependency rules read parameter values from: the edited part's value of
// a per-part parameter, a host parameter's current value, else the default.
class RuleValueSource
{
public:
    virtual ~RuleValueSource() = default;
    // True when the identifier names a per-part or host parameter.
    virtual bool knows (const juce::String& paramId) = 0;
    virtual float value (const juce::String& paramId, float defaultValue) = 0;
};

// Whether what the section edits has an effect now (its activity rule).
bool isSectionActive (const AdvancedSection& section, RuleValueSource& values);

// Whether the section is shown on the current tab: never when hidden or on another tab; an engine
// section only while its engine is selected.
bool isSectionVisible (const AdvancedSection& section, int currentTab, RuleValueSource& values);

// The FM operator roles of a control: 1 the ratio control, 2 the fixed-frequency control (both
// with the operator's fixed switch as partner), 3 the fixed switch, 0 any other control.
int resolveDependencyMode (const juce::String& paramId, juce::String& partnerId);

// The visibility a control of that role takes in a section that is shown or not; -1 leaves it
// alone (role 0).
int dependentVisibility (int mode, bool sectionShown, const juce::String& partnerId, RuleValueSource& values);
