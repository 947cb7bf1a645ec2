#pragma once

#include "ui/assistant/ChipLayout.h"
#include "ui/assistant/PromptKeywords.h"
#include "ui/foundation/PopupSafeMouse.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// The block of keyword chips under the prompt: one row of toggle chips per category, headed by
// its title, at the largest font that fits. A chip is lit only from outside (the prompt panel
// lights the chips whose words the prompt holds); a click reports the chip's prompt word.
class PromptKeywordBuilder : public juce::Component
{
public:
    class Chip : public PopupSafeMouse<juce::Button>
    {
    public:
        explicit Chip (KeywordEntry entryToUse);
        const KeywordEntry& getEntry() const noexcept { return entry; }
        void setFontSize (float size) { fontSize = size; }
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    private:
        KeywordEntry entry;
        float fontSize = 12.0f;
    };

    PromptKeywordBuilder();

    std::function<void (const juce::String& promptWord)> onKeywordToggled;

    // Lights exactly the chips whose words the text holds, without notification.
    void syncWithPrompt (const juce::String& text);

    int getNumChips() const noexcept { return (int) chips.size(); }
    Chip& getChip (int index) { return *chips[(size_t) index]; }
    juce::Label& getTitle (int index) { return *titles[(size_t) index]; }
    const ChipLayout& getLayout() const noexcept { return layout; }

    void resized() override;

private:
    std::vector<std::unique_ptr<juce::Label>> titles;
    std::vector<std::unique_ptr<Chip>> chips;
    ChipLayout layout;
};

namespace OX4PromptInternal
{
// A flat pill-shaped text button with a gold outline (the Random button).
class FlatPillButton : public PopupSafeMouse<juce::Button>
{
public:
    explicit FlatPillButton (const juce::String& caption) : PopupSafeMouse<juce::Button> (caption) {}
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
};
} // namespace OX4PromptInternal
