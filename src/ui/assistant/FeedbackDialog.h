#pragma once

#include "ui/foundation/OX4LookAndFeel.h"
#include "ui/foundation/PopupSafeMouse.h"

#include <juce_gui_basics/juce_gui_basics.h>

// "Help and feedback": a category, a message of up to 4000 characters, Send, Cancel (Close once
// sent) and Support. It floats in a window of its own, is dragged by its top strip, and closes
// on a press anywhere else in the plug-in.
class FeedbackDialog : public juce::Component
{
public:
    static constexpr int kWidth = 440, kHeight = 360;
    // The title painted at the top, and the dialog's name (its window's title).
    static constexpr const char* kTitle = "Help and feedback";

    FeedbackDialog();
    ~FeedbackDialog() override;

    std::function<void (const juce::String& category, const juce::String& message)> onSend;
    std::function<void()> onClose;
    std::function<void()> onSupport;

    // Listens to presses on every component from now on (posted, as the dialog opens).
    void listenForOutsidePresses();

    juce::ComboBox& getCategoryBox() noexcept { return categoryBox; }
    juce::TextEditor& getMessageEditor() noexcept { return messageEditor; }
    juce::Button& getSendButton() noexcept { return sendButton; }
    juce::Button& getCancelButton() noexcept { return cancelButton; }
    juce::Button& getSupportButton() noexcept { return supportButton; }

    // "feature", "bug" or "other" for the selected item.
    static juce::String categoryFor (int itemId);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void sendClicked();

    OX4LookAndFeel lookAndFeel;
    juce::Label categoryLabel;
    juce::ComboBox categoryBox;
    juce::TextEditor messageEditor;
    PopupSafeMouse<juce::TextButton> sendButton { "Send" }, cancelButton { "Cancel" }, supportButton { "Support" };
    bool dragging = false;
    bool listening = false;
    juce::Rectangle<int> versionArea, noteArea;
    juce::Point<int> dragOffset;

    JUCE_DECLARE_WEAK_REFERENCEABLE (FeedbackDialog)
    JUCE_DECLARE_NON_COPYABLE (FeedbackDialog)
};
