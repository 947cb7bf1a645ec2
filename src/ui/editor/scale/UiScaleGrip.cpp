/*
 * Turns mouse drags into UI scale percentages and reports them through callbacks, leaving the
 * scaling itself to their receiver. The mouse handlers only forward to pressAt, dragTo and
 * release, which belong in that order: a drag is measured from the position and percentage
 * recorded at the press. Changes during the drag are reported with persist false, and the release
 * reports the final value with true.
 */
#include "ui/editor/scale/UiScaleGrip.h"

#include "ui/editor/scale/UiScale.h"

#include <algorithm>

UiScaleGrip::UiScaleGrip()
{
    setMouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor);
    setTooltip ("Drag to resize the window (75% - 200%)");
    setRepaintsOnMouseActivity (false);
}

bool UiScaleGrip::hitTest (int x, int y)
{
    // Only the lower right triangle takes the mouse: at width 16, (4, 12) hits and (4, 11) does
    // not.
    return x + y >= getWidth();
}

void UiScaleGrip::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const bool active = dragging || isMouseOver();
    const auto alpha = [] (float a) { return static_cast<juce::uint8> (juce::roundToInt (a * 255.0f)); };
    for (const float o : { 4.0f, 8.0f, 12.0f })
    {
        g.setColour (juce::Colours::black.withAlpha (alpha (active ? 0.95f : 0.75f)));
        g.drawLine (w - o, h - 1.5f, w - 1.5f, h - o, 1.4f);
        // The literal has alpha 0, so its opacity comes entirely from withAlpha.
        g.setColour (juce::Colour (0x00f3f6f9).withAlpha (alpha (active ? 0.95f : 0.7f)));
        g.drawLine (w - o - 1.0f, h - 1.5f, w - 1.5f, h - o - 1.0f, 0.9f);
    }
}

void UiScaleGrip::pressAt (juce::Point<int> screenPosition)
{
    pressPosition = screenPosition;
    startPercent = currentPercent = getCurrentPercent ? getCurrentPercent() : 100;
    // The limit is read once per press and stays fixed for the whole drag.
    if (getFitPercent)
        maxPercent = std::max (minPercent, getFitPercent());
    dragging = true;
}

void UiScaleGrip::dragTo (juce::Point<int> screenPosition)
{
    const auto size = getLogicalSize ? getLogicalSize() : juce::Point<int> (1280, 720);
    const int v = OX4Scale::gripDragPercent (startPercent, screenPosition - pressPosition, size, minPercent, maxPercent);
    if (v != currentPercent)
    {
        currentPercent = v;
        if (onScaleChanged)
            onScaleChanged (v, false);
    }
}

void UiScaleGrip::release()
{
    dragging = false;
    // A drag that ends at its starting percentage asks for nothing to be stored.
    if (currentPercent != startPercent && onScaleChanged)
        onScaleChanged (currentPercent, true);
    startPercent = currentPercent;
    repaint();
}

void UiScaleGrip::mouseDown (const juce::MouseEvent& e)
{
    // Screen positions are used because the grip moves with the window corner as the scale
    // changes, which would distort local ones.
    pressAt (e.getScreenPosition());
}

void UiScaleGrip::mouseDrag (const juce::MouseEvent& e)
{
    dragTo (e.getScreenPosition());
}

void UiScaleGrip::mouseUp (const juce::MouseEvent&)
{
    release();
}
