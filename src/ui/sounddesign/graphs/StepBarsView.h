#pragma once

#include "ui/sounddesign/graphs/StepBarsMath.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// Where the step editor reads and writes the eight steps; any callback may be empty.
struct StepBarsSource
{
    std::function<float (int step)> getValue;
    std::function<void (int step, float value)> setValue;          // no undo bracket of its own
    std::function<void()> beginEdit;
    std::function<void()> endEdit;                                  // closes a gesture as one entry
    std::function<void (int step)> endNudge;                        // nudges of a step merge
    std::function<juce::String (int step, float value)> valueText;
    std::function<juce::String (int step)> helpText;
    std::function<void (int step, const juce::PopupMenu::Options&)> showMenu;
    std::function<bool (int step, const juce::String& oldText, const juce::String& newText)> parseText;
    std::function<void (int step)> resetStep;
    std::function<void()> undo;
};

namespace OX4StepBars
{
// Eight bars around a centre line, edited by mouse, wheel, keys, typing or assistive
// technology. It knows nothing of parameters: everything goes through its source.
class View : public juce::Component, public juce::TooltipClient
{
public:
    explicit View (StepBarsSource source);
    ~View() override;

    // Reads every step; repaints and returns true when one differs from what is shown.
    bool refresh();
    void setStepValue (int step, float value);
    void setStepQuantised (int step, float value, bool fine);
    void nudge (int step, float delta, bool fine);
    void setStepFromAccessibility (float value);
    void openValueEditor (int step);
    void closeValueEditor (bool commit);

    float getCachedValue (int step) const { return values[juce::jlimit (0, 7, step)]; }
    int getSelectedStep() const noexcept { return selected; }
    int getHoverStep() const noexcept { return hover; }
    juce::TextEditor* getValueEditor() const noexcept { return editor.get(); }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    juce::String getTooltip() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    class AxValue;
    juce::Rectangle<int> columnOf (int step) const;
    juce::Rectangle<int> editorBounds (int step) const;
    juce::String textOf (int step) const;

    StepBarsSource source;
    float values[8] {};
    int selected = 0;
    int hover = -1;
    bool dragging = false;
    float lastDragX = 0.0f, lastDragValue = 0.0f;
    int gestureStep = -1;
    bool pressChanged = false;
    std::unique_ptr<juce::TextEditor> editor;
    int editedStep = 0;
    juce::String openingText;
};
} // namespace OX4StepBars
