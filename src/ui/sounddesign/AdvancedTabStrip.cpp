/*
 * Places tab buttons owned elsewhere side by side and draws the recessed well behind them.
 * Painting and layout both walk the list that addTab fills, and a button added after the strip was
 * sized gets its place at the next resized(). Layout sets the bounds from which paint then derives
 * the well.
 */
#include "ui/sounddesign/AdvancedTabStrip.h"

#include "ui/foundation/ComponentKeys.h"
#include "ui/foundation/Plates.h"
#include "ui/foundation/Shadows.h"
#include "ui/sounddesign/layout/PanelLayout.h"

AdvancedTabStrip::AdvancedTabStrip() = default;

AdvancedTabStrip::~AdvancedTabStrip() = default;

void AdvancedTabStrip::addTab (juce::Button& button, const juce::String& label, int tabId)
{
    button.setButtonText (label);
    button.setClickingTogglesState (true);
    // One shared radio group makes a click switch the other tabs off.
    button.setRadioGroupId (1);
    button.getProperties().set (OX4Keys::tabButton, true);
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffaeb6c1));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff9ccbf0));
    // onTabClicked is read at click time, so it may be assigned after the tabs are added.
    button.onClick = [this, tabId] {
        if (onTabClicked)
            onTabClicked (tabId);
    };
    addAndMakeVisible (button);
    buttons.push_back (&button);
}

void AdvancedTabStrip::paint (juce::Graphics& g)
{
    std::vector<juce::Rectangle<int>> bounds;
    for (auto* b : buttons)
        bounds.push_back (b->getBounds());
    const auto well = tabStripWellBounds (bounds, getWidth(), getHeight());
    if (well.isEmpty())
        return;
    const auto area = well.toFloat();
    const float radius = std::min (12.0f, area.getHeight() / 2.0f);
    drawRecessedWell (g, area, radius, 1.0f);
    drawInnerShadow (g, area, radius, 2.0f, 4.4f, 0xbf000000, 1.0f);
}

void AdvancedTabStrip::resized()
{
    const auto bounds = tabStripButtonBounds ((int) buttons.size(), getWidth(), getHeight());
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (bounds[i]);
}
