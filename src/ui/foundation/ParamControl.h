#pragma once

#include "ui/foundation/ParamMenu.h"
#include "ui/foundation/PatchAttachments.h"
#include "ui/foundation/PatchSlider.h"
#include "ui/foundation/PopupSafeMouse.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>

class OrvexSynthAudioProcessor;
struct FxParamSpec;

// The real value of text typed into a slider's value box: "limit" (any case) gives the range end
// of a ratio (unit ":1"); seconds ranges read time texts; the result is clamped to the range.
// Text without a readable number (see OX4TypedText) gives nothing, and nothing is written.
std::optional<double> parseTypedSliderValue (const juce::String& text, double rangeStart, double rangeEnd,
                                             const juce::String& unit);

// The labelled control the editor places for one parameter: a caption over one widget chosen by
// the parameter's kind (an LED toggle for a switch, a combo box for a choice, a slider or knob
// for a float), bound to a per-part parameter of the edited part, a host parameter or an
// effect-slot parameter. The owner's periodic refresh pulls the model into the widget
// (refreshFromModel); a user change becomes one undoable edit; a right-click opens the
// parameter's menu.
class ParamControl : public juce::Component
{
public:
    class CaptionHit;

    // A per-part parameter when the processor's per-part definitions hold the identifier, else
    // the host parameter of that identifier.
    ParamControl (OrvexSynthAudioProcessor& processor, const juce::String& paramId, const juce::String& caption);
    // Slot parameter index (0..11) of effect slot slot (0..7), shown as that effect parameter (its catalogue entry).
    ParamControl (OrvexSynthAudioProcessor& processor, int slot, int index, const FxParamSpec& spec);
    ~ParamControl() override;

    // Value boxes: a linear slider's box on the right is this wide; a knob's or compact
    // control's box below it is as wide as the control. Every value text of every parameter
    // fits unsquashed in the value font into a linear box and into the box of a knob or compact
    // control at least rotaryFitWidth wide.
    static constexpr int linearValueBoxWidth = 52;
    static constexpr int rotaryFitWidth = 52;

    // Styling: each takes effect at once and only ever turns on.
    void setKnobStyle (int sizeClass);
    void setCompact();
    void setCentredToggle();
    void hideCaption();
    void setCaptionClickAction (std::function<void()> action, const juce::String& tooltip, ParamControl* partner);
    void restyleSlider();
    void updateCaptionTooltip();

    // Values, in the parameter's real units.
    juce::RangedAudioParameter* getParameter() const;
    double getCurrentValue (juce::RangedAudioParameter* parameter) const;
    double getCurrentValue() const { return getCurrentValue (getParameter()); }
    juce::String getValueText (juce::RangedAudioParameter* parameter) const;
    juce::String getTextForValue (float value) const;
    juce::NormalisableRange<float> getNormalisableRange() const;
    float getDefaultValue() const;
    void refreshFromModel();
    void setValueDirect (double realValue);
    void setValueAsUserEdit (double realValue);
    bool pasteValueText (juce::RangedAudioParameter* parameter, const juce::String& text);
    juce::String getHelpText() const;
    // Builds this control's parameter menu and shows it at the options' target area, attached to
    // their target component (this control when they name none).
    void showParamMenu (const juce::PopupMenu::Options& options);

    // Alpha 0.32 while either dim flag is set, 1 otherwise; the control stays editable.
    void updateDimAlpha();

    // The height the owner's section layout gives this control (36 for the compact knobs of a
    // single-row section); 0 until the owner sets one. The control only keeps it for the owner.
    int getLayoutHeight() const noexcept { return layoutHeight; }
    // Returns true, and repaints, when the height changed.
    bool setLayoutHeight (int height);
    // The width of a knob's or compact control's value box (60 until laid out).
    int getValueBoxWidth() const noexcept { return textBoxWidth; }
    bool isCompact() const noexcept { return compact; }

    PatchSlider* getSlider() const noexcept { return slider.get(); }
    juce::ComboBox* getCombo() const noexcept { return combo.get(); }
    juce::ToggleButton* getToggle() const noexcept { return toggle.get(); }
    PatchAttachmentBase* getBinding() const noexcept { return binding.get(); }
    juce::Label& getCaptionLabel() noexcept { return caption; }
    bool isKnob() const noexcept { return knob; }
    bool isPerPart() const noexcept { return perPart; }

    // When set, the parameter menu is handed to it instead of being shown.
    ParamMenuPresenter menuPresenter;
    juce::String paramId;
    // Kept for the sound-design panel: FM operator role (0 none, 1 ratio, 2 fixed frequency,
    // 3 fixed switch), the operator's fixed-switch identifier, and whether the role is known.
    int fmRole = 0;
    juce::String fmPartnerId;
    bool fmRoleResolved = false;
    bool dimmedByRule = false;
    bool dimmedBySlotOff = false;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void enablementChanged() override;
    void resized() override;

private:
    void build (juce::RangedAudioParameter* parameter, const juce::String& captionText);
    void buildToggle();
    void buildCombo (juce::RangedAudioParameter* parameter);
    void buildSlider (juce::RangedAudioParameter* parameter);
    void adoptWidget (juce::Component& widget);
    bool isVoicesCombo() const noexcept { return voicesBinding != nullptr; }
    bool hitsCaption (const juce::MouseEvent& e) const;
    void setCaptionHover (bool hover);
    void setValueKind (double realValue, bool undoable);

    OrvexSynthAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameterTree;
    bool perPart = false;
    const FxParamSpec* frameSpec = nullptr;
    bool centredToggle = false;
    bool compact = false;
    int textBoxWidth = 60;
    int layoutHeight = 0;
    bool knob = false;
    bool captionHidden = false;
    juce::String captionText;
    std::function<void()> captionClickAction;
    juce::Component::SafePointer<ParamControl> captionPartner;
    std::unique_ptr<CaptionHit> captionHit;
    bool captionClickArmed = false;
    juce::String captionClickTooltip;
    bool captionHover = false;
    juce::Label caption;
    std::unique_ptr<PatchSlider> slider;
    std::unique_ptr<juce::ComboBox> combo;
    std::unique_ptr<PopupSafeMouse<juce::ToggleButton>> toggle;
    std::unique_ptr<GestureSafeSliderAttachment> hostSliderAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> hostComboAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> hostButtonAttachment;
    std::unique_ptr<PatchAttachmentBase> binding;
    PatchVoicesAttachment* voicesBinding = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamControl)
};

// Draws the underline of a clickable caption and carries its menu keys; transparent to the mouse.
class ParamControl::CaptionHit : public juce::Component
{
public:
    explicit CaptionHit (ParamControl& owner);
    ~CaptionHit() override;
    void paint (juce::Graphics& g) override;

private:
    ParamControl& owner;
};
