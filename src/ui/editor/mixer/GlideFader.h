#pragma once

#include "ui/foundation/PopupSafeMouse.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A vertical level fader whose click away from the cap glides the value towards the click (a
// full range in 1.2 s) instead of jumping; a press on the cap drags it as usual. A glide is one
// change gesture of the bound parameter, from its press to its end.
class GlideFader : public PopupSafeMouse<juce::Slider>, private juce::Timer
{
public:
    GlideFader();
    ~GlideFader() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void resized() override;

    // One glide step at this time (the timer's work; tests drive it with their own clock).
    void advance (double nowMs);
    bool isGliding() const noexcept { return glide != nullptr; }
    double getGlideTarget() const noexcept { return target; }
    // The proportion of a y position on this fader's cap track.
    double proportionOfY (float y);

private:
    void timerCallback() override;
    void endGlide();

    std::unique_ptr<juce::Slider::ScopedDragNotification> glide;
    bool gliding = false;
    bool pressWentToSlider = false;
    double current = 0.0, target = 0.0;
    double lastStepMs = 0.0;
};
