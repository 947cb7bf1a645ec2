/*
 * Turns the slider's drag start and end into one begin and end of an undoable edit on the
 * processor, and keeps a host change gesture open for the same span when a quick control targets
 * the parameter. The slider's properties carry a drag from one gate to the next: the flag set at
 * drag start and the stamp left by the destructor let the next constructor take the drag over.
 */
#include "ui/foundation/SliderEditGate.h"

#include "params/QuickControlParameter.h"
#include "processor/PluginProcessor.h"
#include "ui/foundation/ComponentKeys.h"

SliderEditGate::SliderEditGate (OrvexSynthAudioProcessor& p, juce::String id, PatchSlider& s)
    : processor (p), paramId (std::move (id)), slider (s)
{
    slider.addListener (this);
    auto& properties = slider.getProperties();
    if (static_cast<bool> (properties.getWithDefault (OX4Keys::editDragging, false)))
    {
        // The millisecond counter is stored as an int and cast back, and the unsigned subtraction
        // holds across its wrap: stamp 0xfffffff0 and a counter of 0x10 give an age of 32 ms. The
        // destructor writes at least 1, so 0 means no stamp.
        const auto stamp = static_cast<juce::uint32> (static_cast<int> (properties.getWithDefault (OX4Keys::editOrphanedAt, 0)));
        const juce::uint32 age = juce::Time::getMillisecondCounter() - stamp;
        if (stamp != 0 && age <= kAdoptWindowMs)
        {
            // The previous gate went away mid-drag: continue the drag as a new edit.
            dragging = editOpen = true;
            editPart = processor.getEditedPart();
            processor.beginUndoableEdit();
            return;
        }
        properties.set (OX4Keys::editDragging, false);
    }
}

SliderEditGate::~SliderEditGate()
{
    slider.removeListener (this);
    releaseQuickControlGesture();
    if (editOpen)
    {
        editOpen = false;
        processor.endUndoableEdit ({});
    }
    if (dragging)
        slider.getProperties().set (OX4Keys::editOrphanedAt,
                                    static_cast<int> (std::max<juce::uint32> (juce::Time::getMillisecondCounter(), 1)));
}

void SliderEditGate::sliderDragStarted (juce::Slider*)
{
    if (editOpen)
        processor.endUndoableEdit ({});
    dragging = editOpen = true;
    slider.getProperties().set (OX4Keys::editDragging, true);
    processor.beginUndoableEdit();
    // The release looks its slot up through gesturePart, so it must run before gesturePart takes
    // the new part.
    releaseQuickControlGesture();
    gesturePart = processor.getEditedPart();
    editPart = gesturePart;

    heldGesture = nullptr;
    if (gesturePart < 0 || gesturePart >= OrvexSynthAudioProcessor::kNumParts || paramId.isEmpty())
        return;
    for (int slot = 0; slot < OrvexSynthAudioProcessor::kQuickControls; ++slot)
    {
        auto& entry = processor.getQuickControl (gesturePart, slot);
        // The exchange comes last so that inGesture is claimed only on a slot that passes the
        // other tests. A slot already in a gesture is passed over and the search goes on.
        if (entry.active.load() && entry.targetId == paramId && entry.qcParam != nullptr && ! entry.inGesture.exchange (true))
        {
            heldGesture = static_cast<juce::AudioProcessorParameter*> (entry.qcParam);
            heldGesture->beginChangeGesture();
            return;
        }
    }
}

void SliderEditGate::sliderDragEnded (juce::Slider*)
{
    dragging = false;
    slider.getProperties().set (OX4Keys::editDragging, false);
    releaseQuickControlGesture();
    if (editOpen)
    {
        editOpen = false;
        processor.endUndoableEdit (slider.wheelDepth >= 1 ? paramId : juce::String());
    }
}

void SliderEditGate::releaseQuickControlGesture()
{
    if (heldGesture != nullptr && gesturePart >= 0 && gesturePart < OrvexSynthAudioProcessor::kNumParts)
    {
        for (int slot = 0; slot < OrvexSynthAudioProcessor::kQuickControls; ++slot)
        {
            auto& entry = processor.getQuickControl (gesturePart, slot);
            // Matched by parameter pointer and not by targetId, so a slot linked to something else
            // during the drag is still found.
            if (static_cast<juce::AudioProcessorParameter*> (entry.qcParam) == heldGesture && entry.inGesture.load())
            {
                // The sync runs while the slot is still marked as in a gesture, before the host is
                // told that the gesture ended.
                processor.syncQuickControlsToHost();
                entry.inGesture.store (false);
                heldGesture->endChangeGesture();
                break;
            }
        }
    }
    heldGesture = nullptr;
}
