/*
 * Paints the header row and turns pointer positions into hover, cursor and clicks. Each paint lays
 * out the name, maker and help areas from the left and stores them, and the mouse handlers test
 * against those stored areas, so before the first paint nothing on the left can be hit. The
 * account badge is different: its hit area is worked out from the current width on each call.
 * State for the badge arrives through setAccountState, which asks for the repaint that shows it.
 */
#include "ui/editor/header/HeaderComponent.h"

#include "ui/editor/header/HeaderGeometry.h"
#include "ui/foundation/Fonts.h"
#include "ui/foundation/Plates.h"
#include "ui/foundation/Shadows.h"

#include <algorithm>
#include <cmath>

// The coloured text goes last so that it covers the middle of both offset copies and leaves only
// their edges visible. Text too long for the area is cut, not shortened with dots.
void drawEmbossedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, const juce::Font& font,
                       juce::Colour colour, juce::Justification justification)
{
    g.setFont (font);
    g.setColour (juce::Colour (0xa6000000));
    g.drawText (text, area.translated (0, 1), justification, false);
    g.setColour (juce::Colour (0x0fffffff));
    g.drawText (text, area.translated (0, -1), justification, false);
    g.setColour (colour);
    g.drawText (text, area, justification, false);
}

// Both widths are measured once here and kept constant, so painting never has to measure fonts.
HeaderComponent::HeaderComponent()
    : logoWidth (OX4Header::headerLogoWidth()), nameWidth (OX4Header::headerNameWidth())
{
}

bool HeaderComponent::setAccountState (bool isSignedIn, double usage)
{
    bool changed = false;
    if (signedIn != isSignedIn)
    {
        signedIn = isSignedIn;
        changed = true;
    }
    // A value that is not a number always counts as a change.
    if (! (usage == usagePercent))
    {
        usagePercent = usage;
        changed = true;
    }
    // One repaint serves both fields, and an unchanged state costs no drawing although the editor
    // calls this on its refresh ticks.
    if (changed)
        repaint();
    return changed;
}

void HeaderComponent::paint (juce::Graphics& g)
{
    drawPanelSurface (g, getLocalBounds().toFloat(), 0.0f, 1.0f);

    const auto areas = OX4Header::leftAreas (logoWidth, nameWidth);
    nameArea = areas.name;
    logoArea = areas.logo;
    helpButtonArea = areas.help;
    drawEmbossedText (g, OX4Header::kProductName, nameArea, makeBoldFont (OX4Header::kProductFontHeight),
                      juce::Colour (0xfff3f6f9), juce::Justification::bottomLeft);
    drawEmbossedText (g, OX4Header::kMakerName, logoArea, makeBoldFont (OX4Header::kMakerFontHeight),
                      juce::Colours::white, juce::Justification::bottomLeft);

    const auto help = helpButtonArea.toFloat();
    g.setColour (helpButtonHovered ? juce::Colours::white : juce::Colour (0xffaeb6c1));
    // The 15 px circle starts half a pixel in, which centres it in the 16 px box. Its 1.2 px line
    // reaches 0.1 px past the box, so repaintHelpButton needs its margin.
    g.drawEllipse (help.getX() + 0.5f, help.getY() + 0.5f, 15.0f, 15.0f, 1.2f);
    g.setFont (makeBoldFont (11.0f));
    g.drawText ("?", helpButtonArea, juce::Justification::centred, false);

    drawAccountBadge (g);
}

void HeaderComponent::drawAccountBadge (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth());
    // The box has the same numbers as OX4Header::accountArea; change both together or clicks and
    // tooltip no longer match the picture.
    const juce::Rectangle<float> box (w - 38.0f, 4.0f, 28.0f, 24.0f);
    static constexpr ShadowLayer badgeShadow { 8.0f, 12.0f, -4.0f, 0xcc000000 };
    drawShadowLayers (g, box, 3.0f, 3.5f, &badgeShadow, 1);
    drawRaisedSurface (g, box, 3.0f, false, 0.0f);
    ringArea = {};
    personArea = {};

    if (signedIn)
    {
        ringArea = { getWidth() - 32, 8, 16, 16 };
        g.setColour (juce::Colour (0x8c000000));
        // The track and the arc share the centre (w - 24, 16) and radius 6.75; with half the 2.5
        // px stroke the ring reaches 8 px out and fills a 16 px square.
        g.drawEllipse (w - 30.75f, 9.25f, 13.5f, 13.5f, 2.5f);
        // Zero, negative and not-a-number usage all fail this test and leave the bare track.
        if (usagePercent > 0.0)
        {
            juce::Path arc;
            // The arc runs clockwise from the top: 25 gives a quarter turn, and 150 is capped at
            // one full turn.
            const float sweep = static_cast<float> (std::min (usagePercent / 100.0, 1.0)) * juce::MathConstants<float>::twoPi;
            arc.addCentredArc (w - 24.0f, 16.0f, 6.75f, 6.75f, 0.0f, 0.0f, sweep, true);
            g.setColour (OX4Header::usageRingColour (usagePercent));
            g.strokePath (arc, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
        }
        return;
    }

    personArea = { getWidth() - 32, 8, 16, 16 };
    g.setColour (juce::Colours::white);
    g.fillEllipse (w - 24.0f - 3.52f, 11.84f - 3.52f, 7.04f, 7.04f);
    juce::Path shoulders;
    shoulders.startNewSubPath (w - 30.72f, 24.0f);
    // The path starts at the arc's left end (24 + 6.72 = 30.72 from the right edge), so the arc
    // continues it over the top to the right, and closing it draws the flat base.
    shoulders.addCentredArc (w - 24.0f, 24.0f, 6.72f, 7.36f, 0.0f, -juce::MathConstants<float>::halfPi,
                             juce::MathConstants<float>::halfPi, false);
    shoulders.closeSubPath();
    g.fillPath (shoulders);
}

// Only the badge has a tooltip; elsewhere the empty string shows none.
juce::String HeaderComponent::getTooltip()
{
    const auto mouse = getMouseXYRelative();
    if (! OX4Header::accountArea (getWidth()).contains (mouse))
        return {};
    return OX4Header::accountTooltip (signedIn, usagePercent);
}

void HeaderComponent::repaintHelpButton()
{
    repaint (helpButtonArea.expanded (2).getIntersection (getLocalBounds()));
}

// The help button is repainted only when the hover state flips, while the cursor is set on every
// move. The badge gets the hand only if a click on it has a handler.
void HeaderComponent::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    const bool hovered = helpButtonArea.contains (p);
    if (hovered != helpButtonHovered)
    {
        helpButtonHovered = hovered;
        repaintHelpButton();
    }
    const bool hand = hovered || (OX4Header::accountArea (getWidth()).contains (p) && onAccountClicked)
                      || nameArea.contains (p) || logoArea.contains (p);
    setMouseCursor (hand ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

// No further move arrives once the pointer has left, so the highlight has to be cleared here.
void HeaderComponent::mouseExit (const juce::MouseEvent&)
{
    if (helpButtonHovered)
    {
        helpButtonHovered = false;
        repaintHelpButton();
    }
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

// The release position decides. The badge is tested first, so it wins if a narrow header makes it
// overlap the areas on the left.
void HeaderComponent::mouseUp (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    if (OX4Header::accountArea (getWidth()).contains (p))
    {
        if (onAccountClicked)
            onAccountClicked();
    }
    else if (helpButtonArea.contains (p))
    {
        if (onHelpClicked)
            onHelpClicked();
    }
    else if (nameArea.contains (p) || logoArea.contains (p))
    {
        if (onLogoClicked)
            onLogoClicked();
    }
}
