#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The resize grip in the editor's bottom-right corner: a drag changes the UI scale at once and
// the release asks for it to be stored (once).
class UiScaleGrip : public juce::Component,
                    public juce::SettableTooltipClient
{
public:
    UiScaleGrip();

    std::function<void (int percent, bool persist)> onScaleChanged;
    std::function<int()> getCurrentPercent;
    std::function<int()> getFitPercent;
    std::function<juce::Point<int>()> getLogicalSize;

    int minPercent = 75;
    int maxPercent = 200;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    // The same steps with screen positions given directly.
    void pressAt (juce::Point<int> screenPosition);
    void dragTo (juce::Point<int> screenPosition);
    void release();

    int getCurrentDragPercent() const noexcept { return currentPercent; }

private:
    juce::Point<int> pressPosition;
    int startPercent = 100;
    int currentPercent = 100;
    bool dragging = false;
};
