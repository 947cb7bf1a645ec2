#pragma once

#include "platform/Foreground.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

// The rule that decides when a tip may show: only after the mouse has rested on the same
// component, with the same tip text, for the whole delay. A new component or text, a move of
// more than 12 units between two polls, or a button press restarts the delay. The delay counts
// from when the pointer came to rest (its last move before the poll that saw the change, but not
// before the previous poll), from the poll that saw a new text, and from the last press.
class TooltipRestRule
{
public:
    explicit TooltipRestRule (int delayMs) : delayMs (delayMs) {}

    // One poll: the component under the mouse, its standard tip (empty for none), the mouse
    // position in desktop units, the times of the last button press and of the last mouse move,
    // and now (milliseconds). Returns the tip to show, empty while the delay runs.
    juce::String poll (const juce::Component* component, const juce::String& tip, juce::Point<float> mousePos,
                       int64_t lastPressMs, int64_t lastMoveMs, int64_t nowMs);

    // When the remembered tip may show (milliseconds); -1 when there is none.
    int64_t dueAtMs() const noexcept { return lastTip.isEmpty() ? -1 : hoverStartMs + delayMs; }

private:
    int delayMs;
    const juce::Component* lastComponent = nullptr;   // compared only, never dereferenced
    juce::String lastTip;
    int64_t hoverStartMs = 0;
    juce::Point<float> lastMousePos;
    bool hasLastMousePos = false;
    int64_t lastPollMs = 0;
    bool hasPolled = false;
};

// The editor's tooltip window: the framework's own appearance delay and its poll are replaced by
// the rest rule above, for every tip. (JUCE 7's own poll restarts its delay at the first poll
// that finds a tip, and shows none while the pointer rests where a press happened.) A tip that
// falls due between two polls is shown at its time by one extra poll. Tips show unless another
// application is known to be in front (see getTipFor).
class DelayedTooltipWindow : public juce::TooltipWindow
{
public:
    // processHasFocus: the focus test of the foreground watch (the system's answer when empty).
    DelayedTooltipWindow (juce::Component* parent, int delayMs, std::function<bool()> processHasFocus = {});
    ~DelayedTooltipWindow() override;

    // What one poll sees of the mouse: the component under it, its screen position and the
    // times (milliseconds) of its last press and last move.
    struct MouseSample
    {
        juce::Component* underMouse = nullptr;
        juce::Point<float> screenPosition;
        int64_t lastPressMs = 0;
        int64_t lastMoveMs = 0;
    };

    // One poll: shows the tip of the component under the mouse once it is due, hides any tip
    // that is not. The timer calls it with the desktop's mouse.
    void poll (const MouseSample& mouse, int64_t nowMs);

    // The tip on show, empty when none.
    juce::String getShownTip() const;

    // The component's tip, empty while a mouse button is down, while the component is blocked by
    // a modal component, or once another application has come to the front. The framework's own
    // reading also counts the process as in the background until one of its windows has had the
    // keyboard focus, which a host may never give a plug-in's window before a click, and which a
    // hover must not take: so the foreground watch decides instead, and an unknown answer shows
    // the tip.
    juce::String getTipFor (juce::Component& component) override;

    // The window listens to the mouse everywhere; a move (or drag) stamps the time of rest.
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

private:
    void timerCallback() override;
    void pollDesktopMouse();

    // Fires once, for the extra poll at a tip's time.
    struct DueTimer : juce::Timer
    {
        std::function<void()> onDue;
        void timerCallback() override
        {
            stopTimer();
            onDue();
        }
    };

    TooltipRestRule rule;
    OX4Platform::ForegroundWatch foreground;
    DueTimer dueTimer;
    juce::String shownTip;
    int64_t lastMoveMs = 0;
};
