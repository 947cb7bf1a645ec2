/*
 * Wraps a component in a desktop window sized to the component's scaled extent, with a transform
 * doing the scaling.
 */
#include "ui/editor/scale/ScaledFloatingHost.h"

ScaledFloatingHost::ScaledFloatingHost (juce::Component& c, int w, int h)
    : content (c), logicalWidth (w), logicalHeight (h)
{
    setName (content.getName());
    setOpaque (false);
    content.setVisible (true);
    addAndMakeVisible (content);
}

ScaledFloatingHost::~ScaledFloatingHost()
{
    removeChildComponent (&content);
}

void ScaledFloatingHost::setScaleAround (float scale, juce::Point<int> centre)
{
    const float s = scale > 0.0f ? scale : 1.0f;
    content.setTransform (juce::AffineTransform::scale (s));
    // The content keeps its logical size because the transform enlarges it; only the window uses
    // scaled pixels. Content of 400 by 300 at 1.5, centred on (1000, 800), gives a 600 by 450
    // window at (700, 575).
    content.setBounds (0, 0, logicalWidth, logicalHeight);
    const int w = juce::roundToInt (logicalWidth * s);
    const int h = juce::roundToInt (logicalHeight * s);
    setBounds (centre.x - w / 2, centre.y - h / 2, w, h);
}

void ScaledFloatingHost::openAround (float scale, juce::Point<int> centre)
{
    addToDesktop (0);
    setScaleAround (scale, centre);
    setVisible (true);
}
