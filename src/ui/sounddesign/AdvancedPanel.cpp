// AdvancedPanel: construction, sections, tabs and refresh. The rules live in
// AdvancedPanelRules.cpp, layout and painting in AdvancedPanelPaint.cpp.
#include "ui/sounddesign/AdvancedPanel.h"

#include "processor/PluginProcessor.h"
#include "ui/editor/mixer/MixerPanel.h"
#include "ui/foundation/ComponentKeys.h"
#include "ui/foundation/Fonts.h"
#include "ui/foundation/HelpTexts.h"
#include "ui/foundation/OX4LookAndFeel.h"
#include "ui/foundation/ParamControl.h"
#include "ui/sounddesign/fx/FxTabView.h"
#include "ui/sounddesign/rules/SizeClasses.h"

// The order matters: the sections must exist before the rules, size classes and graphs are applied
// to them, and mixerPanel and fxView must exist before setCurrentTab, which uses both without a
// null check.
AdvancedPanel::AdvancedPanel (OrvexSynthAudioProcessor& p)
    : processor (p), parameterTree (p.getParameterTree())
{
    aiTab.setColour (OX4LookAndFeel::accentTextColourId, juce::Colour (0xffd9c9a3));
    const struct
    {
        juce::Button* button;
        const char* label;
        int id;
        bool wide;
    } tabs[] = { { &aiTab, "AI", SoundDesignTab::ai, false },
                 { &synthTab, "SYNTH", SoundDesignTab::synth, false },
                 { &fxTab, "FX", SoundDesignTab::fx, false },
                 { &modTab, "MOD", SoundDesignTab::mod, false },
                 { &mixTab, "MIX", SoundDesignTab::mix, true } };
    for (const auto& tab : tabs)
    {
        tabStrip.addTab (*tab.button, tab.label, tab.id);
        tabEntries.push_back ({ tab.label, tab.id, tab.button, tab.wide });
    }
    // Stores currentTab and not the clicked id, because setCurrentTab replaces an id it does not
    // know with the synth tab.
    tabStrip.onTabClicked = [this] (int tabId) {
        setCurrentTab (tabId);
        processor.soundDesignTab.exchange (currentTab);
    };
    mixerPanel = std::make_unique<MixerPanel> (processor);
    // Added hidden, as fxView is below; setCurrentTab shows whichever of the two belongs to the
    // tab.
    addChildComponent (*mixerPanel);
    synthTab.setToggleState (true, juce::dontSendNotification);

    for (const auto& spec : soundDesignSectionSpecs())
        addSection (spec);
    setActivityRules (sections);
    applySizeClasses();
    attachGraphs();

    // The FX tab's content: its chain changes change the panel's height.
    fxView = std::make_unique<FxTabView> (processor);
    fxView->onChainChanged = [this] {
        relevanceInputsValid = false;   // the new slot controls take their dimming at once
        updateRelevanceDimming();
        if (onContentChanged)
            onContentChanged();
        resized();
        repaint();
    };
    addChildComponent (*fxView);

    // Sections may share a rule parameter, so listenedParamIds keeps the panel from registering
    // twice for one. An id without a parameter is recorded too, which is why the destructor checks
    // for the parameter again.
    for (const auto& s : sections)
        if (s.ruleParamId.isNotEmpty() && ! listenedParamIds.contains (s.ruleParamId))
        {
            if (parameterTree.getParameter (s.ruleParamId) != nullptr)
                parameterTree.addParameterListener (s.ruleParamId, this);
            listenedParamIds.add (s.ruleParamId);
        }

    updateSectionActivity();
    refreshEngineVisibility();
    setCurrentTab (processor.soundDesignTab.load());
}

AdvancedPanel::~AdvancedPanel()
{
    for (const auto& id : listenedParamIds)
        if (parameterTree.getParameter (id) != nullptr)
            parameterTree.removeParameterListener (id, this);
    // An attachment refers to its button, so the attachments go first, while every button still
    // exists.
    for (auto& s : sections)
        s.enableAttachment.reset();
}

// Builds a section's widgets from its spec. In a spec with switches, the first bool parameter
// becomes the section's enable button and its activity rule, unless the record already names an
// enable parameter; the other rows become ParamControls. With rows bool A, float B, bool C, A is
// the button and B and C are controls.
void AdvancedPanel::addSection (const SectionSpec& spec)
{
    auto s = makeSectionRecord (spec);
    for (const auto& row : spec.rows)
    {
        auto* hostParameter = parameterTree.getParameter (row.paramId);
        if (spec.switches && s.enableParamId.isEmpty() && dynamic_cast<juce::AudioParameterBool*> (hostParameter) != nullptr)
        {
            auto button = std::make_unique<PopupSafeMouse<juce::ToggleButton>>();
            button->setColour (juce::ToggleButton::tickColourId, juce::Colour (0xff9ccbf0));
            button->setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (0x66aeb6c1));
            s.enableAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (parameterTree, row.paramId, *button);
            s.enableParamId = row.paramId;
            s.ruleKind = SectionRule::switchOn;
            s.ruleParamId = row.paramId;
            addAndMakeVisible (*button);
            // Moving the unique_ptr leaves the button at its address, so the attachment made above
            // still refers to it.
            s.enableButton = std::move (button);
            continue;
        }
        auto control = std::make_unique<ParamControl> (processor, row.paramId, row.caption);
        SectionControl entry;
        entry.paramId = row.paramId;
        // The entry only borrows the control; the panel's controls vector owns it. Growing that
        // vector moves the owning pointers and not the widgets, so this pointer stays good.
        entry.control = control.get();
        entry.hasSlider = control->getSlider() != nullptr;
        if (auto* toggle = control->getToggle())
            entry.switchWidth = captionButtonWidth (toggle->getButtonText());
        addAndMakeVisible (*control);
        s.controls.push_back (entry);
        controls.push_back (std::move (control));
    }
    if (spec.prominent)
        for (auto& c : s.controls)
            if (auto* combo = c.control->getCombo())
                combo->getProperties().set (OX4Keys::prominent, true);
    if (spec.hideCaptions)
        for (auto& c : s.controls)
            c.control->hideCaption();
    sections.push_back (std::move (s));
    // Feeds layoutSignature, so that an added section counts as a layout change.
    ++sectionChangeCount;
    // Must come after all rows are added, because a caption can be tied to a switch from any row
    // of the section.
    if (spec.operatorCaptions)
        bindOperatorCaptionClicks (sections.back());
}

void AdvancedPanel::applySizeClasses()
{
    for (auto& s : sections)
    {
        // Sections of an FX slot and compact ones keep the style they have, as do those on the
        // other tabs.
        const bool synth = s.tab == SoundDesignTab::synth && s.fxSlot < 0 && ! s.compact;
        const bool mod = s.tab == SoundDesignTab::mod && (s.modRole == 1 || s.modRole == 3);
        if (! synth && ! mod)
            continue;
        for (auto& c : s.controls)
        {
            const int cls = sizeClassOf (c.paramId);
            c.control->setKnobStyle (cls);
            // In a single-row section, whatever is neither a main nor a secondary knob is made
            // compact with a layout height of 36. The isCompact test leaves alone a control that
            // already is.
            if (s.singleRow && cls != SizeClass::mainKnob && cls != SizeClass::secondaryKnob && ! c.control->isCompact())
            {
                c.control->setCompact();
                c.control->setLayoutHeight (36);
            }
        }
    }
}

// Makes the captions of an operator's ratio and fixed-frequency controls clickable. Either control
// leads to the same caption record, whose fixedId names the switch to flip; without that switch in
// the same section the caption gets no action.
void AdvancedPanel::bindOperatorCaptionClicks (AdvancedSection& s)
{
    for (auto& c : s.controls)
    {
        const auto id = toStdString (c.paramId);
        const FmOperatorCaption* record = nullptr;
        bool isRatio = false;
        for (const auto& caption : getFmOperatorCaptions())
            if (caption.ratioId == id)
            {
                record = &caption;
                isRatio = true;
            }
        if (record == nullptr)
            record = findFmCaptionByFixedHzId (id);
        if (record == nullptr)
            continue;
        ParamControl* fixedSwitch = nullptr;
        for (auto& other : s.controls)
            if (toStdString (other.paramId) == record->fixedId)
                fixedSwitch = other.control;
        if (fixedSwitch == nullptr)
            continue;
        // Each caption takes the tooltip of the opposite mode: a ratio control gets fixedTooltip,
        // a fixed-frequency one ratioTooltip.
        const auto tooltip = juce::String::fromUTF8 ((isRatio ? record->fixedTooltip : record->ratioTooltip).c_str());
        c.control->setCaptionClickAction ([this, fixedSwitch] { onOperatorCaptionClicked (*fixedSwitch); }, tooltip, fixedSwitch);
    }
}

void AdvancedPanel::onOperatorCaptionClicked (ParamControl& fixedSwitch)
{
    if (auto* parameter = fixedSwitch.getParameter())
    {
        const auto& range = parameter->getNormalisableRange();
        const double v = fixedSwitch.getCurrentValue (parameter);
        // Flips the switch around the middle of its range: with 0 to 1, a value of 1 is at or
        // above 0.5 and goes to 0, and 0 goes to 1.
        fixedSwitch.setValueAsUserEdit (v >= (range.start + range.end) / 2.0 ? range.start : range.end);
    }
    // Runs even when the switch has no parameter, so that the dependent controls match its state
    // after each click.
    applyControlDependencies();
}

// Returns the first section with this title, or null. The pointer leads into the sections vector,
// so adding a section can invalidate it.
const AdvancedSection* AdvancedPanel::findSection (const juce::String& title) const
{
    for (const auto& s : sections)
        if (s.title == title)
            return &s;
    return nullptr;
}

// Switches to a tab, falling back to synth for an unknown id, and brings visibility, layout,
// dimming and graphs in line with it. It does the full work even when the tab stays the same; only
// the prompt and wide callbacks wait for a change.
void AdvancedPanel::setCurrentTab (int tabId)
{
    currentTab = SoundDesignTab::synth;
    const AdvancedTabEntry* current = nullptr;
    for (const auto& entry : tabEntries)
        if (entry.tabId == tabId)
        {
            currentTab = tabId;
            current = &entry;
        }
    if (current == nullptr)
        for (const auto& entry : tabEntries)
            if (entry.tabId == currentTab)
                current = &entry;
    // No notification is sent, since the buttons here follow the tab and must not act as if they
    // were clicked.
    for (const auto& entry : tabEntries)
        entry.button->setToggleState (entry.tabId == currentTab, juce::dontSendNotification);

    mixerPanel->setVisible (currentTab == SoundDesignTab::mix);
    applySectionVisibility();
    fxView->setVisible (currentTab == SoundDesignTab::fx);
    // The owner hears of the new content before the panel lays itself out, so a size it sets in
    // the callback is already in place for resized.
    if (onContentChanged)
        onContentChanged();
    resized();
    repaint();
    updateRelevanceDimming();
    updateGraphs();

    const bool prompt = currentTab == SoundDesignTab::ai;
    // Fires on entering and on leaving the AI tab, not on moves between other tabs. The flag is
    // set before the callback, so code called from there sees the new state.
    if (prompt != promptTabActive)
    {
        promptTabActive = prompt;
        if (onPromptTabChanged)
            onPromptTabChanged();
    }
    const bool wide = current != nullptr && current->wideTab;
    if (wide != wideTabActive)
    {
        wideTabActive = wide;
        if (onWideTabChanged)
            onWideTabChanged();
    }
}

void AdvancedPanel::applySectionVisibility()
{
    for (int i = 0; i < (int) sections.size(); ++i)
    {
        auto& s = sections[(size_t) i];
        const bool shown = isSectionVisible (i);
        for (auto& c : s.controls)
            c.control->setVisible (shown);
        // The cast gives the list one element type. A section need not have all four views, hence
        // the null check.
        for (auto* view : { static_cast<juce::Component*> (s.enableButton.get()), s.graph.get(), s.sideView.get(), s.overlayView.get() })
            if (view != nullptr)
                view->setVisible (shown);
    }
}

// The full refresh: the controls take the model's values first, then activity, visibility,
// dimming, dependencies and graphs are brought up to date.
void AdvancedPanel::refreshFromProcessor()
{
    forEachControl ([] (ParamControl& control) { control.refreshFromModel(); });
    mixerPanel->refreshStrips();
    updateSectionActivity();
    refreshEngineVisibility();
    updateRelevanceDimming();
    applyControlDependencies();
    updateGraphs();
}

void AdvancedPanel::forEachControl (const std::function<void (ParamControl&)>& visit)
{
    for (auto& control : controls)
        visit (*control);
    // The FX view's sections own their controls, which are not in the panel's own vector and would
    // be missed without this loop.
    for (const auto& section : fxView->getSections())
        for (const auto& control : section->controls)
            visit (*control);
}

// The cheap counterpart of refreshFromProcessor: it leaves the controls, section rules and layout
// alone.
void AdvancedPanel::refreshLight()
{
    updateFxLiveOverlays();
    mixerPanel->refreshStrips();
}

void AdvancedPanel::drainMeters()
{
    mixerPanel->drainMeters();
}

// Redoes only what decides which sections are active or shown; control values and graphs are not
// read again.
void AdvancedPanel::onParamsChanged()
{
    updateSectionActivity();
    refreshEngineVisibility();
}

std::uint64_t AdvancedPanel::layoutSignature()
{
    // The inputs are what can change the arrangement: sections and controls added, the tab, and
    // the FX view's selected slot, its type and its page. A new input to the layout has to be
    // added here too, or a change in it goes unnoticed by whoever compares signatures.
    const auto& fx = fxView->getModel();
    const int selectedFxSlot = fx.getSelectedSlot();
    return layoutSignatureOf ({ (std::int64_t) sectionChangeCount, currentTab, selectedFxSlot, fx.slotType (selectedFxSlot),
                                fxView->getPage(), (std::int64_t) controls.size(), (std::int64_t) sections.size(),
                                selectedFxSlot });
}

void AdvancedPanel::parameterChanged (const juce::String&, float)
{
    // The parameter tree can call this from a thread other than the message thread, the audio
    // thread included, so it only raises a flag and touches no component.
    paramsDirty.store (true);
}
