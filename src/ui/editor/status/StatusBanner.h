#pragma once

#include "ui/foundation/PopupSafeMouse.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Placement of the banner's buttons from the right and the width left for the text.
struct StatusBannerLayout
{
    juce::Rectangle<int> dismiss, action2, action1;
    int textWidth = 0;
};

StatusBannerLayout layoutStatusBanner (int width, int height, bool dismissVisible, bool action2Visible,
                                       bool action1Visible);

// The colour of a message kind: 1 information, 2 warning, 3 error, any other grey.
juce::Colour statusKindColour (int kind);

// A one-line message strip with up to two action buttons and, except for information, a dismiss
// button. Kinds: 0 hidden, 1 information, 2 warning, 3 error.
class StatusBanner : public juce::Component
{
public:
    StatusBanner();

    // Shows a message. A button shows only with both its text and its action. With autoHideMs
    // >= 1 the banner hides after that time, unless a message of another kind is on show then.
    void show (int kind, const juce::String& text, const juce::String& action1Text = {},
               std::function<void()> action1 = {}, int autoHideMs = 0, const juce::String& action2Text = {},
               std::function<void()> action2 = {});
    void hide();
    // Tooltips of the shown message's buttons; the next message clears them.
    void setActionTooltips (const juce::String& action1Tip, const juce::String& action2Tip);

    int getKind() const noexcept { return kind; }
    const juce::String& getText() const noexcept { return text; }
    const juce::TextButton& getAction1Button() const noexcept { return action1Button; }
    const juce::TextButton& getAction2Button() const noexcept { return action2Button; }
    const juce::TextButton& getDismissButton() const noexcept { return dismissButton; }

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    int kind = 0;
    juce::String text;
    std::function<void()> action1, action2;
    PopupSafeMouse<juce::TextButton> action1Button, action2Button;
    PopupSafeMouse<juce::TextButton> dismissButton;

    JUCE_DECLARE_WEAK_REFERENCEABLE (StatusBanner)
};
