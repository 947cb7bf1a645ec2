/*
 * Paints a component tree by hand into a one-pixel image, in the usual order: the component, its
 * visible children, then what it draws over them.
 */
#include "ui/foundation/WarmUpCanvas.h"

WarmUpCanvas::WarmUpCanvas (float scale)
    : image (juce::Image::ARGB, 1, 1, true, juce::SoftwareImageType()), g (image)
{
    g.addTransform (juce::AffineTransform::scale (scale));
}

void WarmUpCanvas::paint (juce::Component& component)
{
    component.paint (g);
    for (auto* child : component.getChildren())
        if (child->isVisible())
        {
            // Restores the origin after each child, so that siblings do not add up their offsets.
            const juce::Graphics::ScopedSaveState state (g);
            g.addTransform (juce::AffineTransform::translation (child->getPosition().toFloat()));
            paint (*child);
        }
    component.paintOverChildren (g);
}
