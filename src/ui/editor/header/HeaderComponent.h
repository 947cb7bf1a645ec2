#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Draws the text three times: black one pixel lower, faint white one pixel higher, then the text.
void drawEmbossedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, const juce::Font& font,
                       juce::Colour colour, juce::Justification justification);

// The header row's background: product and maker names (both open help), the "?" button and the
// account badge with its usage ring. The other header widgets are siblings placed over it.
class HeaderComponent : public juce::Component,
                        public juce::TooltipClient
{
public:
    HeaderComponent();

    std::function<void()> onAccountClicked, onLogoClicked, onHelpClicked;

    // Badge state; the editor's refresh sets it and repaints only on a change.
    bool signedIn = false;
    double usagePercent = -1.0;

    // Stores the state and repaints when it differs; true when something changed.
    bool setAccountState (bool isSignedIn, double usage);

    void paint (juce::Graphics& g) override;
    juce::String getTooltip() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    juce::Rectangle<int> getNameArea() const noexcept { return nameArea; }
    juce::Rectangle<int> getLogoArea() const noexcept { return logoArea; }
    juce::Rectangle<int> getHelpButtonArea() const noexcept { return helpButtonArea; }

private:
    void drawAccountBadge (juce::Graphics& g);
    void repaintHelpButton();

    const int logoWidth;
    const int nameWidth;
    juce::Rectangle<int> ringArea, personArea, nameArea, logoArea, helpButtonArea;
    bool helpButtonHovered = false;
};
