#pragma once

#include "ui/editor/refresh/RefreshedPanel.h"
#include "ui/foundation/PopupSafeMouse.h"
#include "ui/sounddesign/AdvancedTabStrip.h"
#include "ui/sounddesign/graphs/SectionGraph.h"
#include "ui/sounddesign/layout/PanelLayout.h"
#include "ui/sounddesign/rules/SectionActivity.h"
#include "ui/sounddesign/sections/SectionCatalogue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class MixerPanel;
class OrvexSynthAudioProcessor;
class ParamControl;
class FxTabView;
struct StepBarsSource;

// One tab of the sound-design panel.
struct AdvancedTabEntry
{
    juce::String label;
    int tabId = 0;
    juce::Button* button = nullptr;
    bool wideTab = false;
};

// The sound-design area of the editor: the tabs AI, SYNTH, FX, MOD and MIX, and the sections of
// the current tab, each a framed group of controls bound to the edited part. Every SYNTH and MOD
// section is built once; switching the edited part needs no rebuild because every control reads
// the edited part when it refreshes. The editor's timer drives every refresh by polling.
class AdvancedPanel : public juce::Component,
                      public RefreshedPanel,
                      private juce::AudioProcessorValueTreeState::Listener,
                      private RuleValueSource
{
public:
    explicit AdvancedPanel (OrvexSynthAudioProcessor& processor);
    ~AdvancedPanel() override;

    // Set by the editor; an empty callback is skipped.
    std::function<void()> onPromptTabChanged;
    std::function<void()> onWideTabChanged;
    std::function<void()> onContentChanged;

    // Selects a tab (an id that no tab has selects SYNTH). Only a click on a tab stores it in the
    // processor.
    void setCurrentTab (int tabId);
    int getCurrentTab() const noexcept { return currentTab; }
    bool isPromptTabActive() const noexcept { return promptTabActive; }
    bool isWideTabActive() const noexcept { return wideTabActive; }

    // What the editor's refresh tick asks (RefreshedPanel). The full refresh: every control
    // re-reads its value, then activity, engine visibility, relevance dimming and the operator
    // controls are brought up to date.
    bool takeParamsDirty() override { return paramsDirty.exchange (false); }
    void onParamsChanged() override;
    // A hash of everything that changes the panel's layout.
    std::uint64_t layoutSignature() override;
    void refreshFromProcessor() override;
    // The light tick: the live markers of the effect graphs and the mixer strips (their meters
    // even while the MIX tab is hidden).
    void refreshLight() override;
    void drainMeters() override;

    // Activity, visibility and dimming rules, re-evaluated on every full refresh.
    void updateSectionActivity();
    void refreshEngineVisibility();
    void updateRelevanceDimming();
    void applyControlDependencies();
    bool isSectionVisible (int index);
    std::vector<int> visibleSectionIndices();
    // The sections that the tab would show now, in shown order.
    std::vector<int> visibleSectionIndices (int tabId);
    // The edited part's value of a per-part parameter, a host parameter's value, else the default.
    float ruleParamValue (const juce::String& paramId, float defaultValue);

    // Graphs: every shown section graph, the FM diagram and the step bars recomputed from the
    // edited part (repainting only what changed), then the live markers. The step bars replace
    // LFO 1's shape curve while its shape is "Step".
    void updateGraphs();
    void updateStepBarsVisibility();
    void updateFxLiveOverlays();
    // A parameter as a 0..1 position of its control's range (0 without a control), and the
    // inverse write, without an undo bracket of its own.
    float paramNormValue (const juce::String& paramId) const;
    void setParamNormValue (const juce::String& paramId, float normalised);
    ParamControl* findControl (const juce::String& paramId) const;
    // Every control of the panel: the SYNTH and MOD sections' ones, then the FX tab's.
    void forEachControl (const std::function<void (ParamControl&)>& visit);

    FxTabView& getFxView() noexcept { return *fxView; }

    // The height the panel's content needs at this panel width (for the drawer).
    int contentHeightFor (int panelWidth);

    AdvancedTabStrip& getTabStrip() noexcept { return tabStrip; }
    // The MIX tab's content, shown only on that tab.
    MixerPanel& getMixerPanel() noexcept { return *mixerPanel; }
    const std::vector<AdvancedSection>& getSections() const noexcept { return sections; }
    const std::vector<AdvancedTabEntry>& getTabEntries() const noexcept { return tabEntries; }
    const PanelLayoutResult& getModGrid() const noexcept { return modGrid; }
    // The section with this title, or null.
    const AdvancedSection* findSection (const juce::String& title) const;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Makes, ahead of its first visit, what the tab's first paint at this scale would make: its
    // sections and controls (SYNTH, MOD) or its view (FX) are laid out while hidden, for a panel at
    // least minimumHeight high, and painted into a warm-up canvas. Nothing for the tab on show.
    void warmUpTab (int tabId, float scale, int minimumHeight);

private:
    // One entry of the parameter lookup cache.
    struct ParamRef
    {
        bool perPart = false;
        std::atomic<float>* hostValue = nullptr;
        int column = -2;
    };

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    bool knows (const juce::String& paramId) override;
    float value (const juce::String& paramId, float defaultValue) override { return ruleParamValue (paramId, defaultValue); }

    void addSection (const SectionSpec& spec);
    void applySizeClasses();
    void attachGraphs();
    void attachGraph (AdvancedSection& section);
    void bindStepBars (const juce::String& hostTitle, const juce::String& stepsTitle);
    StepBarsSource makeStepBarsSource (std::vector<ParamControl*> steps);
    OX4Graph::SectionGraphCallbacks makeGraphCallbacks (int kind, std::array<juce::String, 4> ids);
    juce::String graphHandleLabel (const juce::String& paramId, const juce::String& name) const;
    void bindOperatorCaptionClicks (AdvancedSection& section);
    void onOperatorCaptionClicked (ParamControl& fixedSwitch);
    void applySectionVisibility();
    ParamRef& lookupParam (const juce::String& paramId);
    float readPartValue (ParamRef& ref, const juce::String& paramId, float defaultValue);
    void paintSection (juce::Graphics& g, const AdvancedSection& s, bool gridCell) const;
    // The plates, grid and titles of the shown sections of a SYNTH or MOD layout.
    void paintSections (juce::Graphics& g, const std::vector<int>& shown, int tabId, const PanelLayoutResult& grid) const;
    // The section's controls, switch, graph and views at the rectangles of its last layout.
    void placeSectionViews (AdvancedSection& s);

    OrvexSynthAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameterTree;
    PopupSafeMouse<juce::TextButton> aiTab, synthTab, fxTab, modTab, mixTab;
    std::vector<AdvancedTabEntry> tabEntries;
    AdvancedTabStrip tabStrip;
    int currentTab = SoundDesignTab::synth;
    bool promptTabActive = false;
    bool wideTabActive = false;
    PanelLayoutResult modGrid;
    std::unique_ptr<FxTabView> fxView;   // the FX tab's content, shown only on that tab
    std::vector<int> laidOutSections;   // the sections shown at the last layout, in shown order
    std::vector<AdvancedSection> sections;
    std::vector<std::unique_ptr<ParamControl>> controls;
    std::unique_ptr<MixerPanel> mixerPanel;
    juce::StringArray listenedParamIds;
    int lastEngine = -1;
    unsigned sectionChangeCount = 0;
    // Set by a listened host parameter (from any thread), taken by the refresh tick.
    std::atomic<bool> paramsDirty { false };

    // Relevance-rule state: the group-0 condition names and the inputs last evaluated (those
    // values, then the condition values of every effect slot shown on the FX tab).
    std::vector<juce::String> watchedRuleNames;
    std::vector<float> relevanceInputs, lastRelevanceInputs;
    bool relevanceInputsValid = false;
    int lastRelevanceControlCount = 0;

    std::unordered_map<juce::String, ParamRef> paramCache;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedPanel)
};
