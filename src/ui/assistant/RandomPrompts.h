#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The prompts that Random draws from: ten categories of five prompts each.
struct RandomPromptCategory
{
    juce::String name;
    juce::StringArray prompts;
};

// Built once (thread-safe), read-only afterwards.
const std::vector<RandomPromptCategory>& randomPromptTable();

struct RandomPromptDraw
{
    int category = 0;
    juce::String prompt;
};

// Draws a category, redrawing up to three times while it equals the last one (the fourth draw
// stands), then one of its prompts; stores the category as the last one.
RandomPromptDraw drawRandomPrompt (juce::Random& random, int& lastCategory);
