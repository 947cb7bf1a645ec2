#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Shows a pop-up menu that a mouse press asked for, once the window-system events already read
// at that press have been handled.
//
// On X11 a press in a window that has not had the keyboard focus yet makes the framework take
// the focus for that window (as a left click does), and the focus event that follows is already
// waiting when the press reaches the components. A menu opened inside the press would be modal
// by the time that event is handled, and the framework then hands the focus on to the menu's
// own window: a window that the window manager does not manage, from which it may take the focus
// back, after which the plug-in counts as a background process and closes the menu as soon as
// the pointer moves. Shown one message later, the menu finds the focus where a left click leaves
// it, on the editor's window. Nothing is shown, and nothing called back, when the options' target
// component has gone. onResult, when set, gets the chosen item's id (0 when dismissed).
void showMenuAfterPress (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                         std::function<void (int)> onResult = {});
