#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The keyword chips under the prompt: seven categories of short words that a click adds to the
// comma-separated prompt or removes from it.

struct KeywordEntry
{
    juce::String label;      // the chip's caption
    juce::String promptWord; // what goes into the prompt
};

struct KeywordCategory
{
    juce::String title;
    std::vector<KeywordEntry> entries;
};

// The seven categories in display order; built once (thread-safe), read-only afterwards.
const std::vector<KeywordCategory>& promptKeywordCategories();

// True when some comma-separated token of the text, trimmed, equals the trimmed word ignoring
// case; an empty word never matches.
bool promptContainsKeyword (const juce::String& text, const juce::String& word);

// The prompt after a click on the chip of the word: every token equal to the word removed when
// the text holds it, else the word appended as a new token. Not cut to any length.
juce::String togglePromptKeyword (const juce::String& text, const juce::String& word);

// The most characters a prompt may hold.
constexpr int kMaxPromptLength = 2000;
