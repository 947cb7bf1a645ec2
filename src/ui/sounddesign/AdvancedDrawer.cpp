/*
 * Hosts the panel in a vertically scrolling viewport that does not own it, and refits the panel
 * whenever the drawer is resized.
 */
#include "ui/sounddesign/AdvancedDrawer.h"

AdvancedDrawer::AdvancedDrawer (OrvexSynthAudioProcessor& processor) : panel (processor)
{
    viewport.setViewedComponent (&panel, false);
    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);
}

AdvancedDrawer::~AdvancedDrawer()
{
    viewport.setViewedComponent (nullptr, false);
}

void AdvancedDrawer::resized()
{
    viewport.setBounds (2, 0, std::max (getWidth() - 4, 0), std::max (getHeight(), 0));
    updatePanelHeight();
}

void AdvancedDrawer::updatePanelHeight()
{
    // The scroll bar's thickness is taken off whether or not the bar shows, so its appearing does
    // not change the width that the content height is computed for.
    const int width = std::max (viewport.getWidth() - viewport.getScrollBarThickness(), 200);
    const int content = panel.contentHeightFor (width);
    panel.setBounds (panel.getX(), panel.getY(), width, std::max (viewport.getHeight(), content));
}
