#pragma once

#include "ui/foundation/PatchSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

class OrvexSynthAudioProcessor;

// Holds one slider drag together as one undoable edit (press to release; a wheel step or a typed
// value is reported as a drag too). While a quick control of the part is linked to the dragged
// parameter the host sees one automation gesture on it for the length of the drag.
//
// A drag belongs to the part that was edited when it started: its writes and its undo entry stay
// there even when another part is selected during the drag. A gate destroyed during a drag
// leaves a stamp on the slider, and a new gate on the same slider within 200 ms continues the
// drag.
class SliderEditGate : private juce::Slider::Listener
{
public:
    static constexpr juce::uint32 kAdoptWindowMs = 200;

    SliderEditGate (OrvexSynthAudioProcessor& processor, juce::String paramId, PatchSlider& slider);
    ~SliderEditGate() override;

    bool isDragging() const noexcept { return dragging; }
    // The part the open drag writes to.
    int getEditPart() const noexcept { return editPart; }

    // Ends the held quick-control gesture, if any.
    void releaseQuickControlGesture();

private:
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    OrvexSynthAudioProcessor& processor;
    const juce::String paramId;
    PatchSlider& slider;
    bool dragging = false;
    bool editOpen = false;
    juce::AudioProcessorParameter* heldGesture = nullptr;
    int gesturePart = 0;
    int editPart = 0;
};
