#include "ui/foundation/DelayedTooltipWindow.h"

#include "ui/foundation/FloatCompare.h"

#include <algorithm>

juce::String TooltipRestRule::poll (const juce::Component* component, const juce::String& tip,
                                    juce::Point<float> mousePos, int64_t lastPressMs, int64_t nowMs)
{
    const bool moved = hasLastMousePos && lastMousePos.getDistanceFrom (mousePos) > 12.0f;
    lastMousePos = mousePos;
    hasLastMousePos = true;

    if (tip.isEmpty())
    {
        lastComponent = nullptr;
        lastTip = {};
        return {};
    }
    if (component != lastComponent || tip != lastTip || moved)
    {
        lastComponent = component;
        lastTip = tip;
        hoverStartMs = nowMs;
    }
    hoverStartMs = std::max (hoverStartMs, lastPressMs);
    return nowMs - hoverStartMs < delayMs ? juce::String() : tip;
}

DelayedTooltipWindow::DelayedTooltipWindow (juce::Component* parent, int delayMs)
    : juce::TooltipWindow (parent, 0), rule (delayMs)
{
    setOpaque (false);
}

DelayedTooltipWindow::~DelayedTooltipWindow() = default;

juce::String DelayedTooltipWindow::getTipFor (juce::Component& component)
{
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    auto position = mouse.getScreenPosition();
    const float globalScale = juce::Desktop::getInstance().getGlobalScaleFactor();
    if (! OX4Float::approximatelyEqual (globalScale, 1.0f))
        position /= globalScale;
    const int64_t lastPressMs = mouse.getLastMouseDownTime().toMilliseconds();
    const auto tip = juce::TooltipWindow::getTipFor (component);
    return rule.poll (&component, tip, position, lastPressMs, juce::Time::currentTimeMillis());
}
