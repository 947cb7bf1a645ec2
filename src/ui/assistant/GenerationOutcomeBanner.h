#pragma once

#include "cloud/ServiceEndpoint.h"
#include "processor/ai/AiRequestState.h"

// What the status banner shows for the outcome of a failed generation, and which actions its
// buttons run.
enum class OutcomeAction
{
    none,
    openLink,          // opens `link` through the service-link check
    openAccountDialog,
    retry,             // repeats the request that failed
    sendLog            // sends the diagnostic report of the failure
};

struct OutcomeBannerPlan
{
    int kind = 3;              // 2 warning, 3 error
    juce::String text;
    int autoHideMs = 7000;
    OutcomeAction firstAction = OutcomeAction::none;
    juce::String firstCaption;
    juce::String link;         // for openLink
    OutcomeAction secondAction = OutcomeAction::none;
    juce::String secondCaption;
    bool showAiTab = true;     // turn the sound-design panel to the prompt
};

// The banner of a failed outcome. A rejected "no_credits" link falls back to the account's
// own top-up address.
OutcomeBannerPlan planOutcomeBanner (const AiGenerationOutcome& outcome, const OX4Net::ServiceEndpoint& service,
                                     const juce::String& accountTopUpUrl);

// The tooltip of "Send Log", which says what leaves the computer.
extern const char* const kSendLogTooltip;
