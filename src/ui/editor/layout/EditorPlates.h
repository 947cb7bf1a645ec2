#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The raised plate behind the left column; its 12 pixels at the right and bottom hold its shadow.
class ColumnPlate : public juce::Component
{
public:
    ColumnPlate() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics& g) override;
};

// The strip under the header row that shows the part of the header's shadow below it.
class HeaderShadow : public juce::Component
{
public:
    HeaderShadow() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics& g) override;
};

// Paints the editor's backdrop from an image of device resolution that is drawn once per size
// and pixel scale and shared by every editor of the process (message thread only): the backdrop's
// squashed radial gradient is the most costly fill of the window.
void paintCachedBackdrop (juce::Graphics& g, juce::Rectangle<int> area);
