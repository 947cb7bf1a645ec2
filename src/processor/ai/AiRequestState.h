#pragma once

#include "cloud/AICloudClient.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class OrvexSynthAudioProcessor;

// What the editor's outcome handler receives of one GENERATE or REFINE request.
struct AiGenerationOutcome
{
    bool success = false;
    juce::String message;
    juce::String errorCode;
    juce::String presetName;    // the suggested name, set only when the sound was applied (and the
                                // part that asked named with it)
    juce::String topUpUrl;
    juce::String upgradeUrl;
    bool promptIssue = false;
    juce::String prompt;        // the request's own prompt, for its diagnostic report
    int part = 0;               // the part that asked, whose sound was replaced (0..15)
};

// What a request's result handler carries from the start of the request.
struct AiResultCapture
{
    juce::WeakReference<OrvexSynthAudioProcessor> processor;
    std::function<void (AiGenerationOutcome)> onOutcome;
    juce::String prompt;
    int requestNumber = 0;
    juce::String token;
    int part = 0;               // the part that asked: its sound and history receive the result
    juce::String promptBefore;  // that part's prompt before the request wrote its own
};

// The processor's AI requests: the client of the newest request, its number, the busy flag the
// editor shows, and per part the prompts of the last five requests whose sound was applied.
// Message thread, but for aiBusy.
struct AiRequestState
{
    static constexpr int kHistoryLength = 5;

    std::unique_ptr<AICloudClient> aiClient;
    int aiGenerationId = 0;
    std::atomic<bool> aiBusy { false };
    std::array<juce::Array<juce::var>, 16> conversationHistory;

    // The part's history, oldest first (an empty array when there is none).
    juce::var historyOf (int part) const;
    // Appends {"prompt": prompt} to the part's history and drops the oldest beyond five.
    void appendPrompt (int part, const juce::String& prompt);
};
