#pragma once

#include "ui/foundation/ParamMenu.h"
#include "ui/foundation/PatchAttachments.h"
#include "ui/foundation/PopupSafeMouse.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class OrvexSynthAudioProcessor;

// Where a quick-control row puts its caption, target, slider and "CLEAR".
struct QuickControlRowLayout
{
    juce::Rectangle<int> caption, target, slider, clear;
};
QuickControlRowLayout layoutQuickControlRow (int width, int height, bool assigned);

// The value text of quick control (part, index) at the slider value: empty without a target;
// through the effect now in the slot for an effect-slot target; choices, "On"/"Off", value with
// unit; a percentage for an unknown target.
juce::String formatQuickControlValue (OrvexSynthAudioProcessor& processor, int part, int index, double value);

// The eight quick controls of the edited part in a call-out: what each drives, its value and a
// "CLEAR" button. Follows the edited part on its own 33 ms timer.
class QuickControlPanel : public juce::Component, private juce::Timer
{
public:
    class Row : public juce::Component
    {
    public:
        Row (OrvexSynthAudioProcessor& processor, int index);
        ~Row() override;

        void rebind (int part);
        void refresh();
        juce::String formatValue (double value);
        void resized() override;

        juce::Label& getCaption() noexcept { return caption; }
        juce::Label& getTarget() noexcept { return target; }
        juce::Slider& getSlider() noexcept { return slider; }
        juce::TextButton& getClearButton() noexcept { return clear; }
        const juce::String& getBoundParamId() const noexcept { return boundId; }
        OX4ParamMenu::Binder& getBinder() noexcept { return binder; }

    private:
        OrvexSynthAudioProcessor& processor;
        const int index;
        juce::String boundId, lastTargetText, lastValueText;
        bool assigned = false;
        juce::Label caption, target;
        PopupSafeMouse<juce::Slider> slider;
        PopupSafeMouse<juce::TextButton> clear { "CLEAR" };
        std::unique_ptr<GestureSafeSliderAttachment> attachment;
        OX4ParamMenu::Binder binder;
    };

    explicit QuickControlPanel (OrvexSynthAudioProcessor& processor);
    ~QuickControlPanel() override;

    void rebuild();
    void tick() { timerCallback(); }
    void resized() override;

    juce::Label& getTitle() noexcept { return title; }
    juce::Label& getHeader() noexcept { return header; }
    Row& getRow (int index) { return *rows[(size_t) index]; }

private:
    void timerCallback() override;

    OrvexSynthAudioProcessor& processor;
    juce::Label title, header;
    std::array<std::unique_ptr<Row>, 8> rows;
    int builtPart = -1;
};

// The "Controls" click of a mixer strip: makes the part the edited part and opens the call-out
// pointing at the button, inside the plug-in's editor (or the top-level component).
void showQuickControlsCallOut (OrvexSynthAudioProcessor& processor, int part, juce::Component& controlsButton);
