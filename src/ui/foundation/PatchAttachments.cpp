/*
 * Binds widgets to synth parameters in both directions without listening to the model. A user
 * change runs the widget's handler, which writes to the processor inside an undoable edit, or
 * under the edit that a slider's gate already holds. In the other direction, refresh reads through
 * a ParamValueReader and sets the widget while the updating flag mutes the handler. The
 * effect-slot versions add a conversion through their FxParamSpec on both paths. The last class
 * instead wraps the framework's own attachment and ends an open gesture on destruction.
 */
#include "ui/foundation/PatchAttachments.h"

#include "params/FxParamCatalogue.h"
#include "params/ParamIds.h"
#include "params/ParamText.h"
#include "processor/PluginProcessor.h"
#include "ui/foundation/FloatCompare.h"
#include "ui/foundation/UndoableEdit.h"

#include <cmath>

namespace
{
// Stored choice indexes are rounded half away from zero.
int storedIndex (float value)
{
    // A plain cast would truncate, so a stored 2.9999 would select choice 2 instead of 3.
    return static_cast<int> (std::lround (value));
}

// One write of the edited part as one undoable edit.
void writeAsEdit (OrvexSynthAudioProcessor& processor, const juce::String& paramId, float value)
{
    // Must stay a named local: the edit has to be open while the next line writes, and it ends
    // with this scope.
    const ScopedUndoableEdit edit (processor);
    processor.setPartParam (processor.getEditedPart(), paramId, value);
}

// A slider write: inside a drag the gate holds the edit and the drag's own part takes the value.
void writeSliderValue (OrvexSynthAudioProcessor& processor, const SliderEditGate& gate, const juce::String& paramId,
                       float value)
{
    // If the edited part changes in mid-drag, the remaining values still go to the part the drag
    // belongs to.
    if (gate.isDragging())
        processor.setPartParam (gate.getEditPart(), paramId, value);
    else
        writeAsEdit (processor, paramId, value);
}

// The part a slider shows: during a drag the drag's own part, else the edited part.
int shownPart (OrvexSynthAudioProcessor& processor, const SliderEditGate& gate)
{
    // Reading the edited part during a drag could pull the slider to another part's value while
    // writeSliderValue still writes to the drag's part.
    return gate.isDragging() ? gate.getEditPart() : processor.getEditedPart();
}
} // namespace

float ParamValueReader::read (float fallback)
{
    return readPart (processor.getEditedPart(), fallback);
}

float ParamValueReader::readPart (int part, float fallback)
{
    // The lookup waits for the first read and its result is kept, so polling does not search by
    // name again. The column comes from part 0's engine but is used for whichever part is asked
    // for.
    if (column == -2)
    {
        const auto* engine = processor.getPartEngine (0);
        column = processor.findPatchParam (paramId) != nullptr && engine != nullptr
                     ? static_cast<int> (engine->paramIndex.columnOf (paramId.toStdString()))
                     : -1;
    }
    if (column < 0)
        return fallback;
    return processor.getPartParam (part, column, fallback);
}

ParamValueReader makeParamValueReader (OrvexSynthAudioProcessor& processor, juce::String paramId)
{
    return ParamValueReader { processor, std::move (paramId), -2 };
}

float realFromNormalisedValue (const juce::RangedAudioParameter& parameter, float normalised)
{
    const auto& range = parameter.getNormalisableRange();
    // Clamping comes first, so an input of 1.2 is converted as 1.0 and gives the end of the range.
    // Snapping then moves the result onto a value the range allows.
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
}

juce::String getParamDisplayUnit (juce::AudioProcessorParameter& parameter)
{
    // The cast gives null for a parameter that does not carry the display-unit interface, which
    // leads to the label below.
    if (const auto* withUnit = dynamic_cast<const OX4ParamText::HasDisplayUnit*> (&parameter))
        return withUnit->getDisplayUnit();
    return parameter.getLabel();
}

// ---- per-part slider ----

PatchSliderAttachment::PatchSliderAttachment (OrvexSynthAudioProcessor& p, juce::String id, PatchSlider& s)
    : processor (p), paramId (id), slider (s), reader (makeParamValueReader (p, id)), gate (p, id, s)
{
    // The handler captures this, so it must not outlive the attachment; the destructor clears it.
    slider.onValueChange = [this] {
        if (! updating)
            writeSliderValue (processor, gate, paramId, static_cast<float> (slider.getValue()));
    };
}

PatchSliderAttachment::~PatchSliderAttachment()
{
    slider.onValueChange = nullptr;
}

void PatchSliderAttachment::refresh()
{
    // The shown value doubles as the fallback, so a parameter that cannot be read compares equal
    // below and leaves the slider as it is.
    const float shown = static_cast<float> (slider.getValue());
    const float model = reader.readPart (shownPart (processor, gate), shown);
    if (! OX4Float::approximatelyEqual (model, shown))
        setQuietly ([&] { slider.setValue (model, juce::dontSendNotification); });
}

// ---- per-part combo box ----

PatchComboAttachment::PatchComboAttachment (OrvexSynthAudioProcessor& p, juce::String id, juce::ComboBox& c)
    : processor (p), paramId (id), combo (c), reader (makeParamValueReader (p, id))
{
    combo.onChange = [this] {
        // Item identifiers start at 1 because JUCE uses 0 for no selection, so item 3 is stored as
        // choice 2.
        if (! updating)
            writeAsEdit (processor, paramId, static_cast<float> (combo.getSelectedId() - 1));
    };
}

PatchComboAttachment::~PatchComboAttachment()
{
    combo.onChange = nullptr;
}

void PatchComboAttachment::refresh()
{
    const int itemId = storedIndex (reader.read (0.0f)) + 1;
    if (combo.getSelectedId() != itemId)
        setQuietly ([&] { combo.setSelectedId (itemId, juce::dontSendNotification); });
}

// ---- per-part button ----

PatchButtonAttachment::PatchButtonAttachment (OrvexSynthAudioProcessor& p, juce::String id, juce::Button& b)
    : processor (p), paramId (id), button (b), reader (makeParamValueReader (p, id))
{
    button.onClick = [this] {
        if (! updating)
            writeAsEdit (processor, paramId, button.getToggleState() ? 1.0f : 0.0f);
    };
}

PatchButtonAttachment::~PatchButtonAttachment()
{
    button.onClick = nullptr;
}

void PatchButtonAttachment::refresh()
{
    // The comparison is strict: exactly 0.5 counts as off, and so does an unreadable parameter
    // through its fallback of 0.
    const bool on = reader.read (0.0f) > 0.5f;
    if (button.getToggleState() != on)
        setQuietly ([&] { button.setToggleState (on, juce::dontSendNotification); });
}

// ---- voices combo ----

PatchVoicesAttachment::PatchVoicesAttachment (OrvexSynthAudioProcessor& p, juce::ComboBox& c)
    : processor (p), combo (c),
      polyReader (makeParamValueReader (p, ParamIDs::polyVoices.getParamID())),
      modeReader (makeParamValueReader (p, ParamIDs::voiceMode.getParamID()))
{
    combo.onChange = [this] {
        if (! updating)
            writeSelection (combo.getSelectedId());
    };
}

PatchVoicesAttachment::~PatchVoicesAttachment()
{
    combo.onChange = nullptr;
}

int PatchVoicesAttachment::modelItemId()
{
    const int modes = voiceModeChoices.size();
    const int counts = polyVoicesChoices.size();
    const int poly = storedIndex (polyReader.read (0.0f));
    const int mode = storedIndex (modeReader.read (0.0f));
    // A positive polyVoices index wins over the voice mode. With two modes, index 3 gives item 5;
    // an index past the list gives the last item.
    if (poly > 0)
        return modes + std::min (poly, counts - 1);
    // Out-of-range modes are pulled to the nearest mode item: -1 gives item 1, and with two modes
    // both 1 and 7 give item 2.
    return mode < 0 ? 1 : std::min (mode, modes - 1) + 1;
}

void PatchVoicesAttachment::refresh()
{
    const int itemId = modelItemId();
    if (combo.getSelectedId() != itemId)
        setQuietly ([&] { combo.setSelectedId (itemId, juce::dontSendNotification); });
}

void PatchVoicesAttachment::writeSelection (int itemId)
{
    const int modes = voiceModeChoices.size();
    // Starts from the stored mode, so choosing a polyphonic count writes the same mode back and
    // does not reset it.
    int mode = storedIndex (modeReader.read (0.0f));
    int poly = 0;
    // The reverse of modelItemId. With two modes, item 2 gives mode 1 and count index 0, while
    // item 5 gives count index 3.
    if (itemId <= modes)
        mode = std::max (itemId - 1, 0);
    else
        poly = itemId - modes;

    // One edit spans both writes, so a single undo restores the pair. The part is fetched once so
    // that both values land in the same part.
    const ScopedUndoableEdit edit (processor);
    const int part = processor.getEditedPart();
    processor.setPartParam (part, ParamIDs::polyVoices.getParamID(), static_cast<float> (poly));
    processor.setPartParam (part, ParamIDs::voiceMode.getParamID(), static_cast<float> (mode));
}

// ---- effect-slot attachments ----

FrameSliderAttachment::FrameSliderAttachment (OrvexSynthAudioProcessor& p, juce::String id, const FxParamSpec& s,
                                              PatchSlider& sl)
    : processor (p), paramId (id), spec (s), slider (sl), reader (makeParamValueReader (p, id)), gate (p, id, sl)
{
    slider.onValueChange = [this] {
        if (! updating)
            writeSliderValue (processor, gate, paramId, spec.toNormalised (static_cast<float> (slider.getValue())));
    };
}

FrameSliderAttachment::~FrameSliderAttachment()
{
    slider.onValueChange = nullptr;
}

void FrameSliderAttachment::refresh()
{
    // The fallback of 0 is a normalised value here, so an unreadable parameter shows whatever the
    // spec converts 0 to.
    const float real = spec.toRealValue (reader.readPart (shownPart (processor, gate), 0.0f));
    if (! OX4Float::approximatelyEqual (real, static_cast<float> (slider.getValue())))
        setQuietly ([&] { slider.setValue (real, juce::dontSendNotification); });
}

FrameComboAttachment::FrameComboAttachment (OrvexSynthAudioProcessor& p, juce::String id, const FxParamSpec& s,
                                            juce::ComboBox& c)
    : processor (p), paramId (id), spec (s), combo (c), reader (makeParamValueReader (p, id))
{
    combo.onChange = [this] {
        if (! updating)
            writeAsEdit (processor, paramId, spec.toNormalised (static_cast<float> (combo.getSelectedId() - 1)));
    };
}

FrameComboAttachment::~FrameComboAttachment()
{
    combo.onChange = nullptr;
}

void FrameComboAttachment::refresh()
{
    // Rounding has to follow the conversion: rounding the normalised value itself would leave only
    // 0 and 1 to choose from.
    const int itemId = storedIndex (spec.toRealValue (reader.read (0.0f))) + 1;
    if (combo.getSelectedId() != itemId)
        setQuietly ([&] { combo.setSelectedId (itemId, juce::dontSendNotification); });
}

FrameButtonAttachment::FrameButtonAttachment (OrvexSynthAudioProcessor& p, juce::String id, const FxParamSpec& s,
                                              juce::Button& b)
    : processor (p), paramId (id), spec (s), button (b), reader (makeParamValueReader (p, id))
{
    button.onClick = [this] {
        if (! updating)
            writeAsEdit (processor, paramId, spec.toNormalised (button.getToggleState() ? 1.0f : 0.0f));
    };
}

FrameButtonAttachment::~FrameButtonAttachment()
{
    button.onClick = nullptr;
}

void FrameButtonAttachment::refresh()
{
    // The threshold applies to the real value, after the spec has converted it.
    const bool on = spec.toRealValue (reader.read (0.0f)) > 0.5f;
    if (button.getToggleState() != on)
        setQuietly ([&] { button.setToggleState (on, juce::dontSendNotification); });
}

// ---- host-parameter slider ----

GestureSafeSliderAttachment::GestureSafeSliderAttachment (juce::AudioProcessorValueTreeState& tree,
                                                          const juce::String& paramId, juce::Slider& s)
    : parameter (tree.getParameter (paramId)), slider (s)
{
    // Returning here leaves no attachment and no listener, which is why the destructor tests the
    // same pointer before it removes one.
    if (parameter == nullptr)
        return;
    attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, slider, tree.undoManager);
    slider.addListener (this);
}

GestureSafeSliderAttachment::~GestureSafeSliderAttachment()
{
    if (parameter != nullptr)
    {
        slider.removeListener (this);
        // The framework's attachment opens the gesture when a drag starts and closes it when the
        // drag ends, an event that no longer arrives here. Without a drag there is no gesture to
        // close, and an unmatched end would break the begin and end pairing.
        if (dragging)
        {
            dragging = false;
            parameter->endChangeGesture();
        }
    }
    attachment.reset();
}
