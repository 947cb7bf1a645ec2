#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// The sound-design tabs as a row of tab buttons in a recessed well. The buttons belong to the
// panel; the strip places and frames them. The editor puts the strip into its header.
class AdvancedTabStrip : public juce::Component
{
public:
    AdvancedTabStrip();
    ~AdvancedTabStrip() override;

    // Makes the button a radio tab with the label; a click calls onTabClicked with the id.
    void addTab (juce::Button& button, const juce::String& label, int tabId);

    std::function<void (int tabId)> onTabClicked;
    std::vector<juce::Button*> buttons;

    void paint (juce::Graphics& g) override;
    void resized() override;
};
