#pragma once

#include "ui/editor/mixer/GlideFader.h"
#include "ui/foundation/ParamMenu.h"
#include "ui/foundation/PatchAttachments.h"
#include "ui/foundation/PopupSafeMouse.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class OrvexSynthAudioProcessor;

// Fills the combo with the choices of a choice parameter ("Part 12" shown as "P12"), after the
// prefix; the item id is the choice index + 1. Nothing for another parameter.
void fillOutputBusCombo (juce::AudioProcessorValueTreeState& tree, const juce::String& paramId, juce::ComboBox& combo,
                         const juce::String& prefix);

// The MIX tab: sixteen strips of number, name, "Controls", pan, mute, solo, a gliding level
// fader with its meter, the level readout and the output bus. Refreshed by the editor's timer.
class MixerPanel : public juce::Component
{
public:
    class Strip : public juce::Component
    {
    public:
        Strip (OrvexSynthAudioProcessor& processor, int part, MixerPanel& panel);
        ~Strip() override;

        void refresh (int editedPart);
        void updateValues();
        void setMeterLevel (float peak);

        void paint (juce::Graphics&) override;
        void resized() override;

        int getPart() const noexcept { return part; }
        juce::TextButton& getNumberButton() noexcept { return number; }
        juce::TextButton& getControlsButton() noexcept { return controls; }
        juce::TextButton& getMuteButton() noexcept { return mute; }
        juce::TextButton& getSoloButton() noexcept { return solo; }
        juce::Label& getNameLabel() noexcept { return name; }
        juce::Label& getLevelLabel() noexcept { return level; }
        GlideFader& getFader() noexcept { return fader; }
        juce::Slider& getPan() noexcept { return pan; }
        juce::ComboBox& getOutput() noexcept { return output; }
        float getShownMeterDb() const noexcept { return shownDb; }

    private:
        OrvexSynthAudioProcessor& processor;
        const int part;
        MixerPanel& panel;
        bool refreshedOnce = false, lastEdited = false, lastAssigned = false;
        juce::String lastName;
        bool levelShown = false;
        uint32_t lastLevelBits = 0;
        PopupSafeMouse<juce::TextButton> number;
        PopupSafeMouse<juce::TextButton> mute { "M" };
        PopupSafeMouse<juce::TextButton> solo { "S" };
        PopupSafeMouse<juce::TextButton> controls { "Controls" };
        juce::Label name, level;
        GlideFader fader;
        PopupSafeMouse<juce::Slider> pan;
        juce::ComboBox output;
        float shownDb = -36.0f, lastSentDb = -36.0f;
        std::atomic<float>* levelValue = nullptr;
        std::unique_ptr<GestureSafeSliderAttachment> levelAttachment, panAttachment;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> muteAttachment, soloAttachment;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> outputAttachment;
        std::vector<std::unique_ptr<OX4ParamMenu::Binder>> binders;
    };

    explicit MixerPanel (OrvexSynthAudioProcessor& processor);
    ~MixerPanel() override;

    // What "Controls" of a strip does (the quick-control call-out, set by default).
    std::function<void (Strip&)> onShowQuickControls;

    // Every tick of the editor timer: the strips' texts and colours while visible, the meters always.
    void refreshStrips();
    // Every part's meter peak taken and passed to its strip (also while the editor is hidden).
    void drainMeters();
    Strip& getStrip (int part) { return *strips[(size_t) part]; }

    void visibilityChanged() override;
    void resized() override;
    void paint (juce::Graphics&) override;

private:
    OrvexSynthAudioProcessor& processor;
    std::array<std::unique_ptr<Strip>, 16> strips;
};
