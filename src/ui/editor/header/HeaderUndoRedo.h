#pragma once

#include "ui/foundation/PopupSafeMouse.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace OX4HeaderInternal
{
// A text button without text that draws a curved arrow: to the lower left (undo), or mirrored to
// the lower right (redo).
class CurvedArrowButton : public juce::TextButton
{
public:
    explicit CurvedArrowButton (bool isMirrored) : mirrored (isMirrored) {}

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    const bool mirrored;
};

// The arrow's curve and head for a button of this size.
void makeCurvedArrow (float width, float height, bool mirrored, juce::Path& curve, juce::Path& head);
} // namespace OX4HeaderInternal

// The undo and redo buttons of the header; both start disabled until the refresh enables them.
class HeaderUndoRedo : public juce::Component
{
public:
    HeaderUndoRedo();

    std::function<void()> onUndo, onRedo;

    void setEnablement (bool canUndo, bool canRedo);
    void resized() override;

    PopupSafeMouse<OX4HeaderInternal::CurvedArrowButton> undoButton { false };
    PopupSafeMouse<OX4HeaderInternal::CurvedArrowButton> redoButton { true };
};
