#pragma once

#include "ui/foundation/PatchSlider.h"
#include "ui/foundation/SliderEditGate.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class OrvexSynthAudioProcessor;
struct FxParamSpec;

// Reads one per-part parameter of a part; the parameter's column is looked up once.
struct ParamValueReader
{
    OrvexSynthAudioProcessor& processor;
    juce::String paramId;
    int column = -2;   // -2 not looked up yet, -1 not a per-part parameter

    // The edited part's value, or fallback.
    float read (float fallback);
    // The value in the given part, or fallback.
    float readPart (int part, float fallback);
};

ParamValueReader makeParamValueReader (OrvexSynthAudioProcessor& processor, juce::String paramId);

// Binds one widget to one per-part parameter of the edited part. Polled: refresh pushes the
// model's value into the widget without notification and only when it shows something else;
// a user change of the widget is written through the processor as one undoable edit.
class PatchAttachmentBase
{
public:
    virtual ~PatchAttachmentBase() = default;
    virtual void refresh() = 0;

protected:
    // Sets the widget without its change handler acting on it.
    template <typename Fn>
    void setQuietly (Fn&& set)
    {
        const bool saved = updating;
        updating = true;
        set();
        updating = saved;
    }

    bool updating = false;
};

class PatchSliderAttachment : public PatchAttachmentBase
{
public:
    PatchSliderAttachment (OrvexSynthAudioProcessor& processor, juce::String paramId, PatchSlider& slider);
    ~PatchSliderAttachment() override;
    void refresh() override;
    const SliderEditGate& getGate() const noexcept { return gate; }

private:
    OrvexSynthAudioProcessor& processor;
    juce::String paramId;
    PatchSlider& slider;
    ParamValueReader reader;
    SliderEditGate gate;
};

class PatchComboAttachment : public PatchAttachmentBase
{
public:
    PatchComboAttachment (OrvexSynthAudioProcessor& processor, juce::String paramId, juce::ComboBox& combo);
    ~PatchComboAttachment() override;
    void refresh() override;

private:
    OrvexSynthAudioProcessor& processor;
    juce::String paramId;
    juce::ComboBox& combo;
    ParamValueReader reader;
};

class PatchButtonAttachment : public PatchAttachmentBase
{
public:
    PatchButtonAttachment (OrvexSynthAudioProcessor& processor, juce::String paramId, juce::Button& button);
    ~PatchButtonAttachment() override;
    void refresh() override;

private:
    OrvexSynthAudioProcessor& processor;
    juce::String paramId;
    juce::Button& button;
    ParamValueReader reader;
};

// One combo box for the two voice parameters: "Mono", "Legato" (voiceMode) and then the
// polyphonic counts of polyVoices from its second choice on.
class PatchVoicesAttachment : public PatchAttachmentBase
{
public:
    PatchVoicesAttachment (OrvexSynthAudioProcessor& processor, juce::ComboBox& combo);
    ~PatchVoicesAttachment() override;
    void refresh() override;

    // Writes both voice parameters for a combo item, as one undoable edit.
    void writeSelection (int itemId);
    // The item that the stored values select.
    int modelItemId();

private:
    OrvexSynthAudioProcessor& processor;
    juce::ComboBox& combo;
    ParamValueReader polyReader;
    ParamValueReader modeReader;
};

// The effect-slot parameters fxSlot<N>P<k> hold normalised values; these attachments show and
// write them in the real units of the effect parameter the slot's kind gives them.
class FrameSliderAttachment : public PatchAttachmentBase
{
public:
    FrameSliderAttachment (OrvexSynthAudioProcessor& processor, juce::String paramId, const FxParamSpec& spec,
                           PatchSlider& slider);
    ~FrameSliderAttachment() override;
    void refresh() override;

private:
    OrvexSynthAudioProcessor& processor;
    juce::String paramId;
    const FxParamSpec& spec;
    PatchSlider& slider;
    ParamValueReader reader;
    SliderEditGate gate;
};

class FrameComboAttachment : public PatchAttachmentBase
{
public:
    FrameComboAttachment (OrvexSynthAudioProcessor& processor, juce::String paramId, const FxParamSpec& spec,
                          juce::ComboBox& combo);
    ~FrameComboAttachment() override;
    void refresh() override;

private:
    OrvexSynthAudioProcessor& processor;
    juce::String paramId;
    const FxParamSpec& spec;
    juce::ComboBox& combo;
    ParamValueReader reader;
};

class FrameButtonAttachment : public PatchAttachmentBase
{
public:
    FrameButtonAttachment (OrvexSynthAudioProcessor& processor, juce::String paramId, const FxParamSpec& spec,
                           juce::Button& button);
    ~FrameButtonAttachment() override;
    void refresh() override;

private:
    OrvexSynthAudioProcessor& processor;
    juce::String paramId;
    const FxParamSpec& spec;
    juce::Button& button;
    ParamValueReader reader;
};

// A host-parameter slider binding (the framework's attachment inside) that closes a change
// gesture still open when it is destroyed mid-drag. Binds nothing for an unknown identifier.
class GestureSafeSliderAttachment : private juce::Slider::Listener
{
public:
    GestureSafeSliderAttachment (juce::AudioProcessorValueTreeState& tree, const juce::String& paramId,
                                 juce::Slider& slider);
    ~GestureSafeSliderAttachment() override;

private:
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override { dragging = true; }
    void sliderDragEnded (juce::Slider*) override { dragging = false; }

    juce::RangedAudioParameter* parameter = nullptr;
    juce::Slider& slider;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
    bool dragging = false;
};

// The unit a parameter's value is shown in: its display unit when it has one, else its label.
juce::String getParamDisplayUnit (juce::AudioProcessorParameter& parameter);

// The real value of a normalised value through the parameter's range, snapped.
float realFromNormalisedValue (const juce::RangedAudioParameter& parameter, float normalised);
