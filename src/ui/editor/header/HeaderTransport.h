#pragma once

#include "ui/foundation/PopupSafeMouse.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The patch transport: "<", the patch name in a recessed well (a click opens the preset
// browser) and ">".
class HeaderTransport : public juce::Component
{
public:
    HeaderTransport();

    std::function<void()> onPrevious, onNext, onNameClicked;

    // Repaints only when the name differs from the one on show.
    void setPatchName (const juce::String& name);
    const juce::String& getPatchName() const noexcept { return patchName; }
    // The text the well shows: the name, or "(init patch)" for none.
    juce::String getShownText() const;
    juce::Rectangle<int> getNameArea() const noexcept { return nameArea; }

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    PopupSafeMouse<juce::TextButton> previousButton { "<" };
    PopupSafeMouse<juce::TextButton> nextButton { ">" };
    juce::Rectangle<int> nameArea;
    juce::String patchName;
};
