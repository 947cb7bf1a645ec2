#include "ui/foundation/PatchSlider.h"

#include <cmath>

PatchSlider::~PatchSlider() = default;

void PatchSlider::mouseDown (const juce::MouseEvent& e)
{
    if (fineDragEnabled && ! e.mods.isRightButtonDown())
    {
        // Rounded half to even, as the current rounding mode does.
        const int extent = e.mods.isShiftDown() ? static_cast<int> (std::lrint (baseDragExtent * fineDragFactor))
                                                : baseDragExtent;
        setMouseDragSensitivity (std::max (1, extent));
    }
    PopupSafeMouse<juce::Slider>::mouseDown (e);
}

void PatchSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (isEnabled() && isScrollWheelEnabled() && ! e.mods.isAnyMouseButtonDown()
        && getTextBoxPosition() != juce::Slider::NoTextBox)
    {
        // A typed but unconfirmed value is written first, as an edit of its own.
        for (auto* child : getChildren())
            if (auto* box = dynamic_cast<juce::Label*> (child))
            {
                box->hideEditor (false);
                break;
            }
    }
    ++wheelDepth;
    juce::Slider::mouseWheelMove (e, wheel);
    --wheelDepth;
}

void PatchSlider::childrenChanged()
{
    if (restyle)
        restyle();
}
