/*
 * Draws the undo and redo buttons and forwards their clicks to the owner's callbacks. Both buttons
 * build the same arrow from their own size on each paint, the redo one flipped. The owner controls
 * through setEnablement which of them can be clicked.
 */
#include "ui/editor/header/HeaderUndoRedo.h"

#include "ui/editor/header/HeaderGeometry.h"

#include <algorithm>
#include <cmath>

namespace OX4HeaderInternal
{
// Every offset scales with the shorter side, so the arrow keeps its shape in a wide button. For
// 100 x 100 the tip lies at (25, 54).
void makeCurvedArrow (float w, float h, bool mirrored, juce::Path& curve, juce::Path& head)
{
    const float cx = w / 2.0f, cy = h / 2.0f;
    const float s = std::min (w, h);
    const juce::Point<float> tip (cx - 0.25f * s, cy + 0.04f * s);
    const juce::Point<float> c1 (cx - 0.08f * s, cy - 0.24f * s);
    const auto delta = tip - c1;
    const float length = std::hypot (delta.x, delta.y);
    // A button of zero size puts both points in one place; the fixed direction avoids a division
    // by zero.
    const auto d = length > 0.0f ? delta / length : juce::Point<float> (0.0f, 1.0f);
    const float a = 0.2f * s;

    curve.clear();
    // The curve starts 0.6 a behind the tip, just inside the head, whose base lies 0.65 a behind
    // it, so no gap shows. The start also lies on the line to c1, so the curve leaves along the
    // head's axis.
    curve.startNewSubPath (tip - d * (0.6f * a));
    curve.cubicTo (c1, { cx + 0.26f * s, cy - 0.22f * s }, { cx + 0.3f * s, cy + 0.2f * s });

    const auto apex = tip + d * (0.35f * a);
    const auto base = apex - d * a;
    const juce::Point<float> n (-d.y, d.x);
    head.clear();
    head.addTriangle (apex, base + n * (0.15f * s), base - n * (0.15f * s));

    if (mirrored)
    {
        // Maps x to 2 cx - x, a mirror about the vertical centre line: in a width of 100, 25
        // becomes 75.
        const auto flip = juce::AffineTransform::scale (-1.0f, 1.0f).translated (2.0f * cx, 0.0f);
        curve.applyTransform (flip);
        head.applyTransform (flip);
    }
}

void CurvedArrowButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    juce::TextButton::paintButton (g, highlighted, down);
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    // The stroke follows the button's size but never drops below 1.5 px: a shorter side of 24
    // gives 2.04, one of 16 gives 1.5.
    const float t = std::max (0.085f * std::min (w, h), 1.5f);
    juce::Path curve, head;
    makeCurvedArrow (w, h, mirrored, curve, head);
    const bool enabled = isEnabled() && (getParentComponent() == nullptr || getParentComponent()->isEnabled());
    g.setColour (enabled ? juce::Colours::white : juce::Colour (0x61ffffff));
    g.strokePath (curve, juce::PathStrokeType (t, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.fillPath (head);
}
} // namespace OX4HeaderInternal

HeaderUndoRedo::HeaderUndoRedo()
{
    undoButton.setTooltip ("Undo  (Ctrl+Z)");
    redoButton.setTooltip ("Redo  (Ctrl+Shift+Z)");
    undoButton.onClick = [this] {
        if (onUndo)
            onUndo();
    };
    redoButton.onClick = [this] {
        if (onRedo)
            onRedo();
    };
    undoButton.setEnabled (false);
    redoButton.setEnabled (false);
    addAndMakeVisible (undoButton);
    addAndMakeVisible (redoButton);
}

void HeaderUndoRedo::setEnablement (bool canUndo, bool canRedo)
{
    if (undoButton.isEnabled() != canUndo)
        undoButton.setEnabled (canUndo);
    if (redoButton.isEnabled() != canRedo)
        redoButton.setEnabled (canRedo);
}

void HeaderUndoRedo::resized()
{
    const auto b = OX4Header::undoRedoLayout (getWidth(), getHeight());
    undoButton.setBounds (b.undo);
    redoButton.setBounds (b.redo);
}
