#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

// A connection of the test's own to the X display in DISPLAY, for end-to-end tests of real
// windows: finding a plug-in's window inside its host window, grabbing what the window shows,
// and driving the pointer through the XTEST extension as a user would. X types stay inside.
namespace OX4Test
{
class XSession
{
public:
    XSession();
    ~XSession();

    bool isOpen() const noexcept;

    // The screen's root window (the ancestor of every top-level window); 0 without a display.
    unsigned long rootWindow() const;
    // The first window below the ancestor (depth first) whose size is w x h; 0 when none. Where
    // that is a window manager's frame, the window it manages inside, of the same size.
    unsigned long findDescendantOfSize (unsigned long ancestor, int w, int h) const;
    // The top-most viewable window directly below the root (a pop-up menu while one is open).
    unsigned long topWindow() const;
    // The window directly above the window; 0 for the root or without a display.
    unsigned long parentOf (unsigned long window) const;
    // The frame a window manager put around the top-level window that holds the window (the
    // parent of the highest ancestor that the manager marked as managed); the root when no
    // window manager manages it; 0 without a display.
    unsigned long frameOf (unsigned long window) const;
    // True when the window is the ancestor itself or lies anywhere below it.
    bool isWithin (unsigned long window, unsigned long ancestor) const;
    // True for a window that asked window managers to leave it alone (a pop-up menu's).
    bool isOverrideRedirect (unsigned long window) const;
    // The window that has the keyboard focus; 0 when none has (the focus follows the pointer).
    unsigned long inputFocus() const;
    // Gives the keyboard focus to the window, as a window manager does.
    void setInputFocus (unsigned long window);
    // The window's size and its top-left corner on the screen.
    juce::Rectangle<int> screenBounds (unsigned long window) const;
    // The title a window manager shows for the window: its _NET_WM_NAME, else its WM_NAME; empty
    // when it has neither.
    juce::String windowName (unsigned long window) const;
    // What the window shows now, as an ARGB image of its size.
    juce::Image grab (unsigned long window) const;

    void movePointer (juce::Point<int> screenPosition);
    // Presses or releases a pointer button: 1 the left, 3 the right.
    void setButton (bool down, int button = 1);
    // Types printable ASCII text on the keyboard into the window that has the input focus,
    // with Shift held for the characters that need it.
    void typeText (const juce::String& text);
    void sync();

private:
    struct State;
    std::unique_ptr<State> state;
};
} // namespace OX4Test
