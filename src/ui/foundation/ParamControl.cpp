// ParamControl: construction, widget bindings, values and the parameter menu. Styling, layout and
// mouse handling are in ParamControlLayout.cpp.
#include "ui/foundation/ParamControl.h"

#include "params/FxParamCatalogue.h"
#include "params/ParamCatalogue.h"
#include "params/ParamIds.h"
#include "params/ParamText.h"
#include "processor/PluginProcessor.h"
#include "ui/foundation/ComponentKeys.h"
#include "ui/foundation/Fonts.h"
#include "ui/foundation/HelpTexts.h"
#include "ui/foundation/LookColours.h"
#include "ui/foundation/ParamMenu.h"
#include "ui/foundation/TypedValueText.h"
#include "ui/foundation/UndoableEdit.h"

namespace
{

// Carries over the start, end, interval and skew. A symmetric skew or custom conversion functions
// are not part of the copy.
juce::NormalisableRange<double> toDoubleRange (const juce::NormalisableRange<float>& range)
{
    return juce::NormalisableRange<double> (range.start, range.end, range.interval, range.skew);
}

// An LED toggle's text: the caption in upper case, without a trailing " ON" (but "ON" stays).
juce::String ledText (const juce::String& captionText)
{
    // Trimming and upper case come first, so "Sync on " becomes "SYNC ON" and then "SYNC". The
    // space in the tested ending protects words such as "TENSION".
    auto text = captionText.trim().toUpperCase();
    if (text != "ON" && text.endsWith (" ON"))
        text = text.dropLastCharacters (3).trimEnd();
    return text;
}
} // namespace

std::optional<double> parseTypedSliderValue (const juce::String& text, double rangeStart, double rangeEnd,
                                             const juce::String& unit)
{
    // Tested before the number check, because the word holds no number and would be refused there.
    if (unit == ":1" && text.trim().startsWithIgnoreCase ("limit"))
        return rangeEnd;
    if (! OX4TypedText::read (text).has_value())
        return std::nullopt;
    const bool seconds = unit.isNotEmpty() ? unit == "s" : (rangeStart == 0.0001 && rangeEnd == 5.0);
    const double v = OX4ParamText::parseValue (OX4TypedText::normalise (text), seconds);
    // Out-of-range input is moved to the nearest end and not refused: -5 in a range of 0 to 1
    // gives 0.
    return v < rangeStart ? rangeStart : std::min (rangeEnd, v);
}

// perPart has to be settled before build, since the builders choose their binding by it. An
// identifier found in neither place passes a null parameter on, which ends up as a slider without
// a range or text functions.
ParamControl::ParamControl (OrvexSynthAudioProcessor& p, const juce::String& id, const juce::String& captionText)
    : paramId (id), processor (p), parameterTree (p.getParameterTree())
{
    auto* definition = processor.findPatchParam (paramId);
    perPart = definition != nullptr;
    build (perPart ? definition : parameterTree.getParameter (paramId), captionText);
}

// Slots take 12 consecutive identifiers each, so slot 2, index 5 reads entry 29; the indices are
// not checked. The address of spec is kept, so the spec must outlive the control.
ParamControl::ParamControl (OrvexSynthAudioProcessor& p, int slot, int index, const FxParamSpec& spec)
    : paramId (fxFrameParamIds()[static_cast<size_t> (slot * 12 + index)]), processor (p),
      parameterTree (p.getParameterTree()), perPart (true), frameSpec (&spec)
{
    build (spec.definition, spec.toggleLabel != nullptr ? spec.toggleLabel : spec.shortLabel);
}

// Attachments go before the widgets they were given by reference, so none of them is left
// referring to a destroyed widget. voicesBinding points into binding and must not be used after
// the first reset.
ParamControl::~ParamControl()
{
    binding.reset();
    hostButtonAttachment.reset();
    hostComboAttachment.reset();
    hostSliderAttachment.reset();
    toggle.reset();
    combo.reset();
    slider.reset();
    captionHit.reset();
}

// The parameter's dynamic type picks the widget. A null parameter fails both casts and gets a
// slider.
void ParamControl::build (juce::RangedAudioParameter* parameter, const juce::String& text)
{
    captionText = text;
    caption.setText (text, juce::dontSendNotification);
    caption.setFont (makeRegularFont (10.0f));
    caption.setColour (juce::Label::textColourId, LookColours::kCaptionGrey);
    caption.setJustificationType (juce::Justification::centredLeft);
    // The caption would otherwise keep its mouse events to itself; as a listener, this control
    // receives them in its own handlers.
    caption.addMouseListener (this, false);
    addAndMakeVisible (caption);
    const auto help = getHelpText();
    if (help.isNotEmpty())
        caption.setTooltip (help);

    if (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
        buildToggle();
    else if (dynamic_cast<juce::AudioParameterChoice*> (parameter) != nullptr)
        buildCombo (parameter);
    else
        buildSlider (parameter);
}

// The last step of the three builders, after the widget has its items or range and its first
// value. Listening with true includes nested children, so clicks on a slider's value box arrive
// here too.
void ParamControl::adoptWidget (juce::Component& widget)
{
    widget.addMouseListener (this, true);
    setMenuParamId (widget, paramId);
    addAndMakeVisible (widget);
}

void ParamControl::buildToggle()
{
    toggle = std::make_unique<PopupSafeMouse<juce::ToggleButton>>();
    toggle->setButtonText (ledText (captionText));
    toggle->getProperties().set (OX4Keys::ledButton, true);
    // The button carries the caption's text itself, so the label is hidden, and the help text that
    // build put on the label has to be set on the button as well.
    captionHidden = true;
    caption.setVisible (false);
    const auto help = getHelpText();
    if (help.isNotEmpty())
        toggle->setTooltip (help);

    // frameSpec is tested first because slot controls also have perPart set; the other order would
    // bind them as ordinary patch parameters.
    if (frameSpec != nullptr)
        binding = std::make_unique<FrameButtonAttachment> (processor, paramId, *frameSpec, *toggle);
    else if (perPart)
        binding = std::make_unique<PatchButtonAttachment> (processor, paramId, *toggle);
    else
        hostButtonAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (parameterTree, paramId, *toggle);
    // JUCE's own attachments send the first value when they are made; the bindings of this program
    // are asked for it here.
    if (binding != nullptr)
        binding->refresh();
    adoptWidget (*toggle);
}

void ParamControl::buildCombo (juce::RangedAudioParameter* parameter)
{
    combo = std::make_unique<juce::ComboBox>();
    // This box covers two parameters, the voice mode and the voice count, in a single list.
    if (frameSpec == nullptr && perPart && paramId == ParamIDs::polyVoices.getParamID())
    {
        // Item identifiers start at 1 because a ComboBox uses 0 for no selection.
        int itemId = 1;
        for (const auto& choice : voiceModeChoices)
            combo->addItem (choice, itemId++);
        // The first voice count entry is left out and the numbering runs on: after two modes with
        // 1 and 2, polyVoicesChoices[1] gets 3.
        for (int i = 1; i < polyVoicesChoices.size(); ++i)
            combo->addItem (polyVoicesChoices[i], itemId++);
        caption.setTooltip (getCatalogueHelpText (ParamIDs::voiceMode.getParamID()) + "\n"
                            + getCatalogueHelpText (ParamIDs::polyVoices.getParamID()));
        // The plain pointer is taken before ownership moves to binding and stays valid as long as
        // binding holds the object. Being non-null is also what isVoicesCombo tests.
        auto voices = std::make_unique<PatchVoicesAttachment> (processor, *combo);
        voicesBinding = voices.get();
        binding = std::move (voices);
    }
    else
    {
        // The cast needs no check because build comes here only after a dynamic_cast to the same
        // type. The items have to exist before an attachment can select one.
        combo->addItemList (static_cast<juce::AudioParameterChoice*> (parameter)->choices, 1);
        if (frameSpec != nullptr)
            binding = std::make_unique<FrameComboAttachment> (processor, paramId, *frameSpec, *combo);
        else if (perPart)
            binding = std::make_unique<PatchComboAttachment> (processor, paramId, *combo);
        else
            hostComboAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (parameterTree, paramId, *combo);
    }
    if (binding != nullptr)
        binding->refresh();
    adoptWidget (*combo);
}

void ParamControl::buildSlider (juce::RangedAudioParameter* parameter)
{
    slider = std::make_unique<PatchSlider> (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    slider->setTextBoxStyle (juce::Slider::TextBoxRight, false, linearValueBoxWidth, 16);
    // Capturing this is sound because the control owns the slider and destroys it in its own
    // destructor.
    slider->restyle = [this] { restyleSlider(); };
    restyleSlider();
    slider->setScrollWheelEnabled (true);

    if (frameSpec != nullptr)
    {
        binding = std::make_unique<FrameSliderAttachment> (processor, paramId, *frameSpec, *slider);
        // Set before the refresh below: a new JUCE slider runs from 0 to 10 and would clip a value
        // outside that.
        slider->setNormalisableRange (toDoubleRange (frameSpec->definition->getNormalisableRange()));
    }
    else if (perPart)
    {
        binding = std::make_unique<PatchSliderAttachment> (processor, paramId, *slider);
        if (parameter != nullptr)
            slider->setNormalisableRange (toDoubleRange (parameter->getNormalisableRange()));
    }
    else if (parameter != nullptr)
    {
        hostSliderAttachment = std::make_unique<GestureSafeSliderAttachment> (parameterTree, paramId, *slider);
    }
    if (binding != nullptr)
        binding->refresh();

    // The text functions are set after the attachments so that these are the ones in force. They
    // capture copies of the range ends and the unit, not the parameter.
    if (parameter != nullptr)
    {
        const auto& range = parameter->getNormalisableRange();
        const float start = range.start;
        const float end = range.end;
        const auto unit = getParamDisplayUnit (*parameter);
        slider->textFromValueFunction = [start, end, unit] (double value) {
            return OX4ParamText::formatWithUnit (value, start, end, unit);
        };
        // Unreadable text leaves the value as it is, so no edit is made.
        slider->valueFromTextFunction = [s = slider.get(), start, end, unit] (const juce::String& text) {
            return parseTypedSliderValue (text, start, end, unit).value_or (s->getValue());
        };
        // The box was filled before the text functions existed, so its text is formed again.
        slider->updateText();
    }
    adoptWidget (*slider);
}

// Looked up on each call and not cached; the result is null when the identifier is unknown, and
// callers have to allow for that.
juce::RangedAudioParameter* ParamControl::getParameter() const
{
    if (frameSpec != nullptr)
        return frameSpec->definition;
    if (perPart)
        return processor.findPatchParam (paramId);
    return parameterTree.getParameter (paramId);
}

// The three kinds are stored differently: slot values normalised and converted by their spec,
// per-part values already in real units, host values as 0..1 and converted by the range.
double ParamControl::getCurrentValue (juce::RangedAudioParameter* parameter) const
{
    if (parameter == nullptr)
        return 0.0;
    const int part = processor.getEditedPart();
    if (frameSpec != nullptr)
        return frameSpec->toRealValue (processor.getPartParamById (part, paramId, 0.0f));
    if (perPart)
        return processor.getPartParamById (part, paramId, realFromNormalisedValue (*parameter, parameter->getDefaultValue()));
    return parameter->getNormalisableRange().convertFrom0to1 (parameter->getValue());
}

juce::String ParamControl::getValueText (juce::RangedAudioParameter* parameter) const
{
    // The list mixes two parameters, so the text of one of them would not describe the selection.
    if (isVoicesCombo())
        return combo->getText();
    if (parameter == nullptr)
        return {};
    if (! perPart)
        return parameter->getCurrentValueAsText();
    const auto& range = parameter->getNormalisableRange();
    // getText expects 0..1, so the real value is first snapped to a legal step and then
    // normalised: 3.4 in a linear 0 to 10 range with interval 1 becomes 3, then 0.3. The 64 is the
    // maximum text length.
    return parameter->getText (range.convertTo0to1 (range.snapToLegalValue (static_cast<float> (getCurrentValue (parameter)))), 64);
}

// The slider's formatting includes the unit; a toggle or combo gives the bare number.
juce::String ParamControl::getTextForValue (float value) const
{
    return slider != nullptr ? slider->getTextFromValue (value) : juce::String (value);
}

juce::NormalisableRange<float> ParamControl::getNormalisableRange() const
{
    if (const auto* parameter = getParameter())
        return parameter->getNormalisableRange();
    return juce::NormalisableRange<float> (0.0f, 1.0f);
}

float ParamControl::getDefaultValue() const
{
    const auto* parameter = getParameter();
    return parameter != nullptr ? realFromNormalisedValue (*parameter, parameter->getDefaultValue()) : 0.0f;
}

// Does nothing for host parameters, which have no binding here and are kept up to date by their
// attachments.
void ParamControl::refreshFromModel()
{
    if (binding != nullptr)
        binding->refresh();
}

// Writes the value of the edited part (an effect-slot value normalised through its spec), as one
// undoable edit when asked, and refreshes the binding; host parameters carry their own gesture.
void ParamControl::setValueKind (double realValue, bool undoable)
{
    const int part = processor.getEditedPart();
    // The undoable flag has no effect on this path, and there is no binding to refresh afterwards.
    if (! perPart)
    {
        processor.setParam (part, paramId, static_cast<float> (realValue), false);
        return;
    }
    const float stored = frameSpec != nullptr ? frameSpec->toNormalised (static_cast<float> (realValue))
                                              : static_cast<float> (realValue);
    if (undoable)
    {
        // The inner block ends the edit right after the write, before the widget is refreshed.
        const ScopedUndoableEdit edit (processor);
        processor.setPartParam (part, paramId, stored);
    }
    else
    {
        processor.setPartParam (part, paramId, stored);
    }
    refreshFromModel();
}

void ParamControl::setValueDirect (double realValue)
{
    setValueKind (realValue, false);
}

void ParamControl::setValueAsUserEdit (double realValue)
{
    setValueKind (realValue, true);
}

// Returns false, with nothing written, for empty text, for an unknown voice entry and for text
// that cannot be converted. Both the paste item and the value dialog of the menu end up here.
bool ParamControl::pasteValueText (juce::RangedAudioParameter* parameter, const juce::String& text)
{
    const auto t = text.trim();
    if (t.isEmpty())
        return false;
    if (isVoicesCombo())
    {
        // The whole text must match an item, ignoring case. The selection is then written through
        // the binding, because setValueAsUserEdit would reach just the one parameter named by
        // paramId.
        for (int i = 0; i < combo->getNumItems(); ++i)
            if (combo->getItemText (i).equalsIgnoreCase (t))
            {
                voicesBinding->writeSelection (combo->getItemId (i));
                refreshFromModel();
                return true;
            }
        return false;
    }
    float value = 0.0f;
    if (! pasteParamValueText (parameter, t, value))
        return false;
    setValueAsUserEdit (value);
    return true;
}

// A slot parameter looks for the help of the effect it currently represents, and falls back to the
// text for its slot identifier when that is empty.
juce::String ParamControl::getHelpText() const
{
    if (frameSpec != nullptr)
    {
        const auto text = findFxHelpText (frameSpec->id);
        if (text.isNotEmpty())
            return text;
    }
    return getCatalogueHelpText (paramId);
}

// Collects the callbacks, then builds and shows the menu. They are filled in just when the
// parameter exists, so they can rely on it; without one, the menu is empty.
void ParamControl::showParamMenu (const juce::PopupMenu::Options& options)
{
    ParamMenuRequest request;
    request.processor = &processor;
    request.paramId = paramId;
    request.isPerPart = perPart;
    request.parameter = getParameter();
    request.offerValueItems = true;
    if (request.parameter != nullptr)
    {
        // The menu runs asynchronously and the control may be gone when an item is chosen, so the
        // callbacks hold a safe pointer and test it first.
        juce::Component::SafePointer<ParamControl> self (this);
        request.onReset = [self] {
            if (self == nullptr)
                return;
            if (! self->isVoicesCombo())
            {
                self->setValueAsUserEdit (self->getDefaultValue());
                return;
            }
            auto& p = self->processor;
            {
                // One edit spans both writes, so a single undo brings back the voice count and the
                // mode together.
                const ScopedUndoableEdit edit (p);
                for (const auto* id : { &ParamIDs::polyVoices, &ParamIDs::voiceMode })
                    if (auto* definition = p.findPatchParam (id->getParamID()))
                        p.setPartParam (p.getEditedPart(), id->getParamID(),
                                        definition->getNormalisableRange().convertFrom0to1 (definition->getDefaultValue()));
            }
            self->refreshFromModel();
        };
        request.onCopy = [self] {
            if (self == nullptr)
                return;
            auto* parameter = self->getParameter();
            juce::SystemClipboard::copyTextToClipboard (
                self->isVoicesCombo() ? self->combo->getText()
                                      : copyParamValueText (parameter, static_cast<float> (self->getCurrentValue (parameter)),
                                                            self->getValueText (parameter)));
        };
        request.onPaste = [self] {
            if (self != nullptr)
                self->pasteValueText (self->getParameter(), juce::SystemClipboard::getTextFromClipboard());
        };
        request.onEnterValue = [self] {
            if (self == nullptr)
                return;
            auto* parameter = self->getParameter();
            const auto initial = self->getValueText (parameter);
            // The dialog answers later still, so the pointer is tested again. Unchanged text is
            // ignored, since writing back a rounded display text could alter the value.
            showEnterValueDialog (parameter->getName (64), initial, [self, initial] (const juce::String& entered) {
                if (self != nullptr && entered.trim() != initial.trim())
                    self->pasteValueText (self->getParameter(), entered);
            });
        };
        // The menu belongs to the voice count, so the second parameter of the shared box has to be
        // added by name.
        if (isVoicesCombo())
            request.extraParams.emplace_back ("Mode: Mono / Legato (voiceMode)", ParamIDs::voiceMode.getParamID());
    }
    request.targetComponent = options.getTargetComponent() != nullptr ? options.getTargetComponent() : this;
    request.presenter = menuPresenter;
    const auto menu = request.parameter != nullptr ? buildParamMenu (request) : juce::PopupMenu();
    showParamMenuAsync (request, menu, options.getTargetScreenArea());
}

// The two flags are plain public fields, so whoever changes one must call this afterwards.
// Clearing one is not enough while the other is still set: the control stays at 0.32.
void ParamControl::updateDimAlpha()
{
    const float alpha = dimmedByRule || dimmedBySlotOff ? 0.32f : 1.0f;
    if (getAlpha() != alpha)
        setAlpha (alpha);
}
