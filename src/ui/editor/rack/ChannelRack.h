#pragma once

#include "ui/foundation/ParamMenu.h"
#include "ui/foundation/PatchAttachments.h"
#include "ui/foundation/PopupSafeMouse.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

class OrvexSynthAudioProcessor;

// Where a rack row puts its controls, left to right: number, name, level knob, M, S.
struct RackRowLayout
{
    juce::Rectangle<int> number, name, knob, mute, solo;
};
RackRowLayout layoutRackRow (juce::Rectangle<int> bounds);

// What a rack row shows of its part.
struct RackRowLook
{
    juce::Colour numberBackground, numberText, nameColour;
    juce::String name;
};
RackRowLook rackRowLook (bool selected, bool assigned, const juce::String& presetName);

// The sixteen parts at the left of the editor: number, preset name or "(empty)", level knob,
// mute and solo per row. A click selects the part; a right-click offers "Load Preset..." and
// "Set to Empty" (above the parameter menu of the control under the mouse).
class ChannelRack : public juce::Component
{
public:
    class Row : public juce::Component
    {
    public:
        Row (OrvexSynthAudioProcessor& processor, int part, ChannelRack& rack);
        ~Row() override;

        std::function<void (int)> onLoadPreset;

        void refresh (int editedPart);
        void addRowMenuItems (juce::PopupMenu& menu);
        void requestLoadPreset();
        void emptyPart();

        void resized() override;
        void mouseDown (const juce::MouseEvent&) override;

        juce::TextButton& getNumberButton() noexcept { return number; }
        juce::TextButton& getMuteButton() noexcept { return mute; }
        juce::TextButton& getSoloButton() noexcept { return solo; }
        juce::Slider& getKnob() noexcept { return knob; }
        juce::Label& getNameLabel() noexcept { return name; }
        OX4ParamMenu::Binder* getBinder (int index) const { return binders[(size_t) index].get(); }

    private:
        OrvexSynthAudioProcessor& processor;
        const int part;
        ChannelRack& rack;
        PopupSafeMouse<juce::TextButton> number;
        PopupSafeMouse<juce::TextButton> mute { "M" };
        PopupSafeMouse<juce::TextButton> solo { "S" };
        juce::Label name;
        PopupSafeMouse<juce::Slider> knob;
        std::unique_ptr<GestureSafeSliderAttachment> levelAttachment;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> muteAttachment, soloAttachment;
        std::array<std::unique_ptr<OX4ParamMenu::Binder>, 3> binders;

        JUCE_DECLARE_WEAK_REFERENCEABLE (Row)
    };

    explicit ChannelRack (OrvexSynthAudioProcessor& processor);
    ~ChannelRack() override;

    std::function<void (int)> onLoadPresetRequest;
    // Shows a row's own menu (tests replace it; by default the menu opens beside the row).
    std::function<void (const juce::PopupMenu&, juce::Component& target)> presentMenu;

    void refreshRows();
    Row& getRow (int part) { return *rows[(size_t) part]; }
    void resized() override;

private:
    OrvexSynthAudioProcessor& processor;
    std::array<std::unique_ptr<Row>, 16> rows;
};
