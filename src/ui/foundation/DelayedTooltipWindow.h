#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// The rule that decides when a tip may show: only after the mouse has rested on the same
// component, with the same tip text, for the whole delay. A new component or text, a move of
// more than 12 units between two polls, or a button press restarts the delay.
class TooltipRestRule
{
public:
    explicit TooltipRestRule (int delayMs) : delayMs (delayMs) {}

    // One poll: the component under the mouse, its standard tip (empty for none), the mouse
    // position in desktop units, the time of the last button press and now (milliseconds).
    // Returns the tip to show, empty while the delay runs.
    juce::String poll (const juce::Component* component, const juce::String& tip, juce::Point<float> mousePos,
                       int64_t lastPressMs, int64_t nowMs);

private:
    int delayMs;
    const juce::Component* lastComponent = nullptr;   // compared only, never dereferenced
    juce::String lastTip;
    int64_t hoverStartMs = 0;
    juce::Point<float> lastMousePos;
    bool hasLastMousePos = false;
};

// The editor's tooltip window: the framework's own appearance delay is off and the rest rule
// above decides instead, for every tip.
class DelayedTooltipWindow : public juce::TooltipWindow
{
public:
    DelayedTooltipWindow (juce::Component* parent, int delayMs);
    ~DelayedTooltipWindow() override;

    juce::String getTipFor (juce::Component& component) override;

private:
    TooltipRestRule rule;
};
