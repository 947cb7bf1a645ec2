/*
 * Draws the FM algorithm diagram and keeps its last computed geometry. Changing the public inputs
 * has no effect on screen until rebuildLayout runs, which a resize also triggers; paint uses only
 * the stored layout. Links go down first and boxes over them.
 */
#include "ui/sounddesign/graphs/FmAlgoView.h"

#include "ui/foundation/Fonts.h"
#include "ui/foundation/Plates.h"
#include "ui/foundation/Shadows.h"

#include <cmath>

namespace OX4FmAlgo
{
namespace
{
juce::Colour withOpacity (juce::uint32 rgb, float opacity)
{
    // The mask drops any alpha bits in rgb, and the opacity is clamped before it scales to a byte:
    // 0.28 gives 71.
    return juce::Colour ((juce::uint32) (rgb & 0xffffffu)).withAlpha ((juce::uint8) juce::roundToInt (juce::jlimit (0.0f, 1.0f, opacity) * 255.0f));
}
} // namespace

View::View()
{
    setOpaque (false);
}

bool View::rebuildLayout()
{
    auto next = layoutFmAlgorithm (algorithm, operatorLevels, feedback, getLocalBounds().toFloat());
    // The comparison covers geometry and brightness, so calling this often with unchanged inputs
    // costs no repaint.
    if (next == layout)
        return false;
    layout = std::move (next);
    repaint();
    return true;
}

void View::resized()
{
    rebuildLayout();
}

void View::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    drawRecessedWell (g, bounds, 3.0f, 1.0f);
    drawInnerShadow (g, bounds, 3.0f, 1.5f, 3.4f, 0xbf000000, 1.0f);

    for (const auto& link : layout.links)
    {
        // The arrowhead below needs the last two points.
        if (link.points.size() < 2)
            continue;
        juce::Path path;
        path.startNewSubPath (link.points.front());
        for (size_t i = 1; i < link.points.size(); ++i)
            path.lineTo (link.points[i]);
        const auto colour = link.carrierOutput ? juce::Colour (0xff9ccbf0) : withOpacity (0xffffff, link.brightness * 0.72f + 0.28f);
        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        const auto tip = link.points.back(), before = link.points[link.points.size() - 2];
        const float length = tip.getDistanceFrom (before);
        if (length > 0.001f)
        {
            // The head is never longer than the last segment. Its base lies s behind the tip and
            // extends 0.55 * s to either side, 2.2 for the full length of 4.
            const float s = juce::jmin (length, 4.0f);
            const float dx = (tip.x - before.x) / length, dy = (tip.y - before.y) / length;
            juce::Path head;
            head.addTriangle (tip, { tip.x - s * dx - 0.55f * s * dy, tip.y - s * dy + 0.55f * s * dx },
                              { tip.x - s * dx + 0.55f * s * dy, tip.y - s * dy - 0.55f * s * dx });
            g.fillPath (head);
        }
    }

    const auto font = makeRegularFont (10.0f);
    g.setFont (font);
    for (const auto& box : layout.boxes)
    {
        // Level 0 still leaves 0.28, so a silent operator stays visible.
        const float strength = box.level * 0.72f + 0.28f;
        g.setColour (juce::Colour (0xff1b1e23));
        g.fillRoundedRectangle (box.bounds, 3.0f);
        if (box.carrier)
        {
            g.setColour (withOpacity (0x9ccbf0, strength * 0.3f));
            g.fillRoundedRectangle (box.bounds, 3.0f);
        }
        g.setColour (withOpacity (box.carrier ? 0x9ccbf0 : 0x77808c, strength));
        g.drawRoundedRectangle (box.bounds, 3.0f, box.carrier ? 1.6f : 1.1f);
        juce::String caption = "OP " + juce::String (box.operatorIndex + 1);
        // A box too narrow for the full caption shows just the number.
        if (box.bounds.getWidth() < font.getStringWidthFloat (caption) + 3.0f)
            caption = juce::String (box.operatorIndex + 1);
        g.setColour (withOpacity (0xf3f6f9, box.level <= 0.0f ? 0.32f : box.level * 0.45f + 0.55f));
        g.drawText (caption, box.bounds, juce::Justification::centred, false);
    }
}
} // namespace OX4FmAlgo
