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
