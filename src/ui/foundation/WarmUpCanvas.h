#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A graphics context of one pixel at a scale. What is painted into it is clipped away almost for
// free, but the paint still makes the cached images it draws from (the shadows of plates, wells
// and knobs) at that scale, so that a part of the window not shown yet can have them made before
// it first shows.
class WarmUpCanvas
{
public:
    explicit WarmUpCanvas (float scale);

    juce::Graphics& graphics() noexcept { return g; }

    // Paints the component, shown or not, and its visible children, each at its place.
    void paint (juce::Component& component);

private:
    juce::Image image;
    juce::Graphics g;
};
