#pragma once

#include "ui/assistant/PromptKeywordBuilder.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Where the prompt panel's children go for a size, from the chips' height for the space left.
struct PromptPanelLayout
{
    juce::Rectangle<int> editor, generate, refine, random, hint, signIn, chips;
};

// hintTextWidth: the sign-in hint's text width in its font, rounded up.
PromptPanelLayout layoutPromptPanel (int width, int height, int hintTextWidth);

// The AI tab's panel: the prompt editor with the keyword chips that edit it, GENERATE, REFINE
// and Random, a busy spinner, and the sign-in hint shown while no account is signed in. It knows
// nothing of the processor or the service: every action leaves through a callback.
class PromptPanel : public juce::Component,
                    private juce::Timer
{
public:
    static constexpr int kSpinnerTickMs = 41;

    PromptPanel();
    ~PromptPanel() override;

    std::function<void (const juce::String& prompt)> onGenerate;
    std::function<void (const juce::String& prompt)> onRefine;
    std::function<void()> onRandom;
    std::function<bool()> isSignedIn;
    std::function<void()> onSignInRequested;

    // Replaces the text without a change notification; it shows without control characters but
    // for line breaks, cut to 2000 characters. The chips follow.
    void setPromptText (const juce::String& text);
    // The text without surrounding white space, at most 2000 characters.
    juce::String getPromptText() const;
    // True while the prompt editor has the keyboard focus: the refresh leaves the text alone.
    bool isBeingEdited() const;

    void setBusy (bool busy);
    bool isBusy() const noexcept { return busy; }
    void setSignInPromptVisible (bool visible);
    void syncChipsFromPrompt();
    // Signed in, runs the action; signed out, asks for the sign-in and drops the action.
    void runWhenSignedIn (std::function<void()> action);

    static int editorHeightForLines (int lines) { return lines * 14 + 16; }

    juce::TextEditor& getPromptEditor() noexcept { return promptEditor; }
    PromptKeywordBuilder& getKeywordBuilder() noexcept { return keywords; }
    juce::Button& getGenerateButton() noexcept { return generateButton; }
    juce::Button& getRefineButton() noexcept { return refineButton; }
    juce::Button& getRandomButton() noexcept { return randomButton; }
    juce::Label& getSignInHint() noexcept { return signInHint; }
    juce::Button& getSignInButton() noexcept { return signInButton; }
    float getSpinnerAngle() const noexcept { return spinnerAngle; }
    bool isSpinnerRunning() const { return isTimerRunning(); }

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;

private:
    void timerCallback() override;
    void toggleKeyword (const juce::String& word);
    void updateSpinnerTimer();

    juce::TextEditor promptEditor;
    PromptKeywordBuilder keywords;
    PopupSafeMouse<juce::TextButton> generateButton { "GENERATE" };
    PopupSafeMouse<juce::TextButton> refineButton { "REFINE" };
    OX4PromptInternal::FlatPillButton randomButton { "Random" };
    juce::Label signInHint;
    PopupSafeMouse<juce::TextButton> signInButton { "Sign in" };
    bool busy = false;
    float spinnerAngle = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (PromptPanel)
};
