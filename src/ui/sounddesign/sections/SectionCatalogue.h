#pragma once

#include "ui/sounddesign/sections/AdvancedSection.h"

#include <vector>

// One control row of a section: parameter identifier and caption.
struct ParamControlSpec
{
    juce::String paramId;
    juce::String caption;
};

// Everything the builders know about one SYNTH or MOD section before its controls exist: the
// rows, whether header switches are allowed, the engine it belongs to (-1 none) and the settings
// written into the record right after it is added.
struct SectionSpec
{
    int tab = SoundDesignTab::synth;
    juce::String title;
    std::vector<ParamControlSpec> rows;
    bool switches = true;
    int engine = -1;
    bool prominent = false;
    bool compact = false;
    bool singleRow = false;
    bool hidden = false;
    bool hasSideView = false;
    bool hideCaptions = false;
    bool operatorCaptions = false;   // bind the ratio / fixed-Hz caption clicks
    int bottomRowOrder = -1;
    int engineColumn = 1;
    int widthUnits = 1;
    bool keepControlsEnabled = false;
    int graphKind = 0;
    std::array<juce::String, 4> graphParamIds;
    int modRole = 0;
    int modIndex = 0;
    int modWeight = 1;
    int switchesPerRow = 1;
    int rowAlignGroup = 0;
    int minKnobColumns = 0;
};

// The SYNTH and MOD sections in build order (the order of the panel's sections), built once.
const std::vector<SectionSpec>& soundDesignSectionSpecs();

// A section record from its spec, without controls.
AdvancedSection makeSectionRecord (const SectionSpec& spec);

// The activity rules of the MOD-tab sections ("LFO 1", "LFO 2", "Env 3", "Arp", "MOD 1".."MOD 8"),
// set once all sections exist.
void setActivityRules (std::vector<AdvancedSection>& sections);

// The modulation slots' (source, destination) identifiers, slot 1 first; built once.
const std::array<std::pair<juce::String, juce::String>, 8>& getModRoutingPairs();
