#pragma once

#include "ui/foundation/PopupSafeMouse.h"

#include <functional>

// The slider of parameter-bound controls: right-click safe, with its own drag sensitivity
// (Shift at the press for fine adjustment) and a marker while it handles a wheel step, so that
// its edit gate can tell wheel steps from drags.
class PatchSlider : public PopupSafeMouse<juce::Slider>
{
public:
    using PopupSafeMouse<juce::Slider>::PopupSafeMouse;
    ~PatchSlider() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void childrenChanged() override;

    // Re-styles the value box, which the framework re-creates when the look changes.
    std::function<void()> restyle;
    int wheelDepth = 0;              // above 0 while a wheel step is handled
    bool fineDragEnabled = false;    // set the full-drag extent at every left press
    float fineDragFactor = 6.0f;     // drag extent multiplier while Shift is held at the press
    int baseDragExtent = 250;        // pixels for a full sweep without Shift
};
