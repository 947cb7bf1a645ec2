#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

class ParamControl;

// Sound-design tab ids, shared with the editor and the processor's stored tab.
namespace SoundDesignTab
{
constexpr int synth = 0;
constexpr int fx = 1;
constexpr int mod = 2;
constexpr int ai = 3;
constexpr int mix = 9;
} // namespace SoundDesignTab

// Activity rule kinds of a section.
namespace SectionRule
{
constexpr int none = 0;
constexpr int switchOn = 1;       // the rule parameter above 0.5
constexpr int equals = 2;         // nearest (rule parameter) equals ruleValue
constexpr int modSource = 3;      // own parameter on, or a modulation slot routes ruleSource somewhere
} // namespace SectionRule

// One control of a section: its parameter, the widget (absent in layout-only records), whether the
// widget is a slider, and the width of its switch button (0 without one). The layout reads only the
// identifier, the slider flag and the switch width.
struct SectionControl
{
    juce::String paramId;
    ParamControl* control = nullptr;
    bool hasSlider = false;
    int switchWidth = 0;
};

// One framed group of controls in the sound-design panel. Held by value in the panel in build
// order; moved, never copied. The layout fields at the end are written by the panel layout and
// applied to the components afterwards.
struct AdvancedSection
{
    int tab = SoundDesignTab::synth;
    int fxType = -1;
    int fxSlot = -1;
    juce::String title;
    // The upper-cased title's width in the caption font (0 without one).
    int titleWidth = 0;
    std::vector<SectionControl> controls;
    juce::Rectangle<int> nameRect;
    juce::Rectangle<int> boxRect;

    std::unique_ptr<juce::ToggleButton> enableButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> enableAttachment;
    juce::String enableParamId;

    int ruleKind = SectionRule::none;
    int ruleSource = -1;
    juce::String ruleParamId;
    int ruleValue = 0;
    bool active = true;
    bool keepControlsEnabled = false;

    bool prominent = false;
    int bottomRowOrder = -1;
    int engineColumn = 1;
    int widthUnits = 1;
    bool singleRow = false;
    bool compact = false;
    bool dimmed = false;

    // 0 none, 1 envelope, 2 filter response, 3 equaliser, 4 effect curve, 5 LFO shape. The graph
    // keeps its place in the layout from the kind alone, whether or not its view is attached.
    int graphKind = 0;
    std::array<juce::String, 4> graphParamIds;
    std::unique_ptr<juce::Component> graph;
    juce::Rectangle<int> graphBounds;

    // A view beside the controls (the FM algorithm diagram); the layout keeps its column from the
    // flag alone, whether or not the view is attached.
    bool hasSideView = false;
    std::unique_ptr<juce::Component> sideView;
    std::unique_ptr<juce::Component> overlayView;

    bool hidden = false;
    int modRole = 0;      // 1 top row, 2 slot grid, 3 top row with its own height
    int modIndex = 0;
    int modWeight = 1;
    int switchesPerRow = 1;
    juce::Rectangle<int> arrowBounds;
    int rowAlignGroup = 0;
    int minKnobColumns = 0;

    // Layout results (panel coordinates): one rectangle per control, the header switch and the
    // side view.
    std::vector<juce::Rectangle<int>> controlBounds;
    juce::Rectangle<int> enableBounds;
    juce::Rectangle<int> sideViewBounds;

    AdvancedSection() = default;
    AdvancedSection (AdvancedSection&&) noexcept = default;
    AdvancedSection& operator= (AdvancedSection&&) noexcept = default;
    AdvancedSection (const AdvancedSection&) = delete;
    AdvancedSection& operator= (const AdvancedSection&) = delete;

    // The height the section asks for at this width (the arrangement's height plus its margins and
    // graph, or the stacked rows of a compact section).
    int preferredHeight (int width) const;

    // The section width beside the title: 10 px before it, 10 px after it, and the 22 px of the
    // header switch when there is one.
    int titleInset() const noexcept { return enableButton != nullptr ? 42 : 20; }
    // The narrowest section width that shows the whole title (0 without a title).
    int titleFitWidth() const noexcept { return titleWidth > 0 ? titleWidth + titleInset() : 0; }

    bool isEngineSection() const;
    bool hasGraph() const noexcept { return graphKind != 0; }
};

// The engine selector and the sections of one engine form the engine area of the SYNTH tab.
bool isEngineGroupSection (const AdvancedSection& section);

// Order of shown sections: 0 the engine selector, 1 engine sections, bottomRowOrder + 2 for the
// general SYNTH sections, 1000 for everything else.
int sectionSortKey (const AdvancedSection& section);

// x rounded to the nearest integer, halves away from zero.
int nearestInt (double x);
