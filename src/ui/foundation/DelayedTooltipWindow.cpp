/*
 * Polls the mouse and shows a component's tip once the pointer has rested on it long enough. Mouse
 * events only stamp the last move; each poll gathers a sample, asks getTipFor for the text and
 * lets the rest rule decide, then shows or hides the window. After a desktop poll the rule's due
 * time may arm a one-shot timer for an extra poll.
 */
#include "ui/foundation/DelayedTooltipWindow.h"

#include "ui/foundation/FloatCompare.h"

#include <algorithm>

namespace
{
// A tip due sooner than this gets its own one-shot poll; a later one is left to the regular polls.
constexpr int kPollMs = 123;
}

juce::String TooltipRestRule::poll (const juce::Component* component, const juce::String& tip,
                                    juce::Point<float> mousePos, int64_t lastPressMs, int64_t lastMoveMs,
                                    int64_t nowMs)
{
    const bool moved = hasLastMousePos && lastMousePos.getDistanceFrom (mousePos) > 12.0f;
    // Position and poll time are stored before the empty-tip return, so the next poll always
    // compares with this one.
    lastMousePos = mousePos;
    hasLastMousePos = true;
    const int64_t previousPollMs = hasPolled ? lastPollMs : nowMs;
    lastPollMs = nowMs;
    hasPolled = true;

    if (tip.isEmpty())
    {
        // Forgetting the component makes a return to it count as new and restarts the delay.
        lastComponent = nullptr;
        lastTip = {};
        return {};
    }
    // With polls at 1000 and 1123 and a last move at 1060, rest starts at 1060, so a delay of 500
    // ends at 1560. A move stamped before 1000 counts as 1000; on the first poll the start is
    // simply now.
    if (component != lastComponent || moved)
        hoverStartMs = std::clamp (lastMoveMs, std::min (previousPollMs, nowMs), nowMs);
    else if (tip != lastTip)
        hoverStartMs = nowMs;
    lastComponent = component;
    lastTip = tip;
    hoverStartMs = std::max (hoverStartMs, lastPressMs);
    return nowMs - hoverStartMs < delayMs ? juce::String() : tip;
}

DelayedTooltipWindow::DelayedTooltipWindow (juce::Component* parent, int delayMs, std::function<bool()> processHasFocus)
    : juce::TooltipWindow (parent, 0), rule (delayMs), foreground (std::move (processHasFocus))
{
    setOpaque (false);
    dueTimer.onDue = [this] { pollDesktopMouse(); };
}

DelayedTooltipWindow::~DelayedTooltipWindow() = default;

void DelayedTooltipWindow::poll (const MouseSample& mouse, int64_t nowMs)
{
    auto* under = mouse.underMouse;
    // With a parent, only the components of the parent's window have their tips shown here.
    if (under != nullptr && getParentComponent() != nullptr && under->getPeer() != getPeer())
        under = nullptr;
    const auto tip = under != nullptr ? getTipFor (*under) : juce::String();

    auto position = mouse.screenPosition;
    const float globalScale = juce::Desktop::getInstance().getGlobalScaleFactor();
    if (! OX4Float::approximatelyEqual (globalScale, 1.0f))
        position /= globalScale;
    const auto due = rule.poll (under, tip, position, mouse.lastPressMs, mouse.lastMoveMs, nowMs);

    if (due.isEmpty())
    {
        shownTip = {};
        hideTip();
        return;
    }
    // A tip already on show stays where it is instead of following small pointer moves.
    if (isVisible() && due == shownTip)
        return;
    shownTip = due;
    displayTip (mouse.screenPosition.roundToInt(), due);
}

juce::String DelayedTooltipWindow::getShownTip() const
{
    return isVisible() ? shownTip : juce::String();
}

juce::String DelayedTooltipWindow::getTipFor (juce::Component& component)
{
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() || component.isCurrentlyBlockedByAnotherModalComponent()
        || foreground.read() == OX4Platform::ForegroundReading::otherProcess)
        return {};
    auto* client = dynamic_cast<juce::TooltipClient*> (&component);
    return client != nullptr ? client->getTooltip() : juce::String();
}

void DelayedTooltipWindow::mouseMove (const juce::MouseEvent& e)
{
    lastMoveMs = e.eventTime.toMilliseconds();
}

void DelayedTooltipWindow::mouseDrag (const juce::MouseEvent& e)
{
    lastMoveMs = e.eventTime.toMilliseconds();
}

void DelayedTooltipWindow::timerCallback()
{
    pollDesktopMouse();
}

void DelayedTooltipWindow::pollDesktopMouse()
{
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    MouseSample mouse;
    // A touch has no hover, so it is treated as having nothing under it.
    mouse.underMouse = source.isTouch() ? nullptr : source.getComponentUnderMouse();
    mouse.screenPosition = source.getScreenPosition();
    mouse.lastPressMs = source.getLastMouseDownTime().toMilliseconds();
    mouse.lastMoveMs = lastMoveMs;
    const int64_t now = juce::Time::currentTimeMillis();
    poll (mouse, now);

    const int64_t due = rule.dueAtMs();
    // With now at 1500 and a tip due at 1560 this waits 60 ms. A tip already due, or the -1 for
    // none, fails the test and starts nothing.
    if (due > now && due - now < kPollMs)
        dueTimer.startTimer (static_cast<int> (due - now));
}
