#pragma once

#include "ui/sounddesign/AdvancedPanel.h"

// The editor's place for the sound-design panel: a viewport over the panel, which is as wide as
// the viewport (at least 200 px) and as high as its content, so that the content scrolls.
class AdvancedDrawer : public juce::Component
{
public:
    explicit AdvancedDrawer (OrvexSynthAudioProcessor& processor);
    ~AdvancedDrawer() override;

    // Sizes the panel to the viewport's width and to its content's height.
    void updatePanelHeight();
    // Makes what the tab's first paint at this scale needs, with the panel as high as the tab would
    // have it (AdvancedPanel::warmUpTab).
    void warmUpTab (int tabId, float scale) { panel.warmUpTab (tabId, scale, viewport.getHeight()); }

    AdvancedPanel& getPanel() noexcept { return panel; }
    const AdvancedPanel& getPanel() const noexcept { return panel; }
    juce::Viewport& getViewport() noexcept { return viewport; }

    void resized() override;

private:
    AdvancedPanel panel;
    juce::Viewport viewport;
};
