/*
 * Shows the patch name between two step buttons and forwards clicks to the owner's callbacks.
 * resized sets the name area, which painting, hit tests and the partial repaint after a name
 * change then share.
 */
#include "ui/editor/header/HeaderTransport.h"

#include "ui/editor/header/HeaderGeometry.h"
#include "ui/foundation/Fonts.h"
#include "ui/foundation/Plates.h"
#include "ui/foundation/Shadows.h"

#include <algorithm>

HeaderTransport::HeaderTransport()
{
    // The callback is looked up at click time, so the owner may set it after construction or leave
    // it empty.
    previousButton.onClick = [this] {
        if (onPrevious)
            onPrevious();
    };
    nextButton.onClick = [this] {
        if (onNext)
            onNext();
    };
    addAndMakeVisible (previousButton);
    addAndMakeVisible (nextButton);
}

void HeaderTransport::setPatchName (const juce::String& name)
{
    if (name == patchName)
        return;
    patchName = name;
    repaint (nameArea);
}

juce::String HeaderTransport::getShownText() const
{
    return patchName.isEmpty() ? juce::String ("(init patch)") : patchName;
}

void HeaderTransport::resized()
{
    const auto t = OX4Header::transportLayout (getWidth(), getHeight());
    previousButton.setBounds (t.previous);
    nameArea = t.name;
    nextButton.setBounds (t.next);
}

void HeaderTransport::paint (juce::Graphics& g)
{
    const auto area = nameArea.toFloat();
    drawRecessedWell (g, area, 4.0f, 1.0f);
    drawInnerShadow (g, area, 4.0f, 2.0f, 4.4f, 0xbf000000, 1.0f);
    g.setColour (juce::Colour (0xff9ccbf0));
    g.setFont (makeRegularFont (12.0f));
    // The text keeps 6 px free at each side and ends in dots if too long; the lower bound of 0
    // stops a narrow well from giving a negative size.
    g.drawText (getShownText(),
                juce::Rectangle<int> (nameArea.getX() + 6, nameArea.getY() + 2, std::max (nameArea.getWidth() - 12, 0),
                                      std::max (nameArea.getHeight() - 4, 0)),
                juce::Justification::centredLeft, true);
}

void HeaderTransport::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (nameArea.contains (e.getPosition()) ? juce::MouseCursor::PointingHandCursor
                                                        : juce::MouseCursor::NormalCursor);
}

// The name reacts to the press, not the release, and ignores the right button.
void HeaderTransport::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;
    if (nameArea.contains (e.getPosition()) && onNameClicked)
        onNameClicked();
}
