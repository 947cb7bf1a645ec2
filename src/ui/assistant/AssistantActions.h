#pragma once

#include "cloud/FeedbackClient.h"
#include "processor/PluginProcessor.h"
#include "ui/assistant/GenerationOutcomeBanner.h"
#include "ui/assistant/PromptPanel.h"
#include "ui/editor/status/StatusBanner.h"

#include <functional>

// The editor's side of the AI requests: GENERATE, REFINE and Random from the prompt panel go to
// the processor; their outcome shows the patch name the processor gave the sound or explains the
// failure in the status banner.
// Also the reports to the service (feedback and diagnostic log) with the editor's context.
// Message thread only; results that arrive after this object is gone do nothing.
class AssistantActions
{
public:
    // What the editor does for the actions: filled by the editor, each tested before use.
    struct EditorHooks
    {
        std::function<void()> refreshAccount;
        std::function<void()> updateUndoRedo;
        std::function<void()> openAccountDialog;
        std::function<void (const juce::String&)> showPatchName;
        std::function<int()> currentTab;
        std::function<void (int)> setTab;
        std::function<void()> closeFeedbackDialog;
        // A request has just made the panel's prompt the edited part's prompt: the refresh has
        // nothing to hand the panel for that change (and must not refill a prompt that the
        // request's outcome empties).
        std::function<void()> promptTaken;
    };

    static constexpr int kSynthTab = 0;
    static constexpr int kAiTab = 3;

    enum class Request { none, generate, refine, random };

    // What goes with a report: the host and the account's token.
    struct ReportContext
    {
        juce::String hostDescription;
        juce::String osName;
        juce::String token;
    };

    AssistantActions (OrvexSynthAudioProcessor& processor, PromptPanel& panel, StatusBanner& banner, EditorHooks hooks);
    ~AssistantActions();

    void generatePrompt (const juce::String& prompt);
    void refinePrompt (const juce::String& prompt);
    void surprisePrompt();
    void handleGenerationOutcome (const OrvexSynthAudioProcessor::GenerationOutcome& outcome);

    // Repeats the request that failed last (GENERATE, REFINE or Random) with the prompt as it is
    // now, on the AI tab, through the sign-in gate.
    void retryFailedRequest();
    Request getLastRequest() const noexcept { return lastRequest; }

    ReportContext reportContext() const;
    // Sends the user's feedback ("feature", "bug" or "other"); the banner tells the result.
    void sendFeedbackReport (const juce::String& category, const juce::String& message);
    // Sends the diagnostic log of a failed generation; the banner tells the result.
    void sendDiagnosticLog (const OrvexSynthAudioProcessor::GenerationOutcome& outcome);

    // The maker's contact page: a page of the service's own site, opened through the link check.
    static juce::String supportPageUrl (const OX4Net::ServiceEndpoint& service);
    void openSupportPage() const;

    int getLastSurpriseCategory() const noexcept { return lastSurpriseCategory; }

private:
    OrvexSynthAudioProcessor::OutcomeCallback makeOutcomeCallback();
    void notePromptTaken();
    std::function<void()> actionFor (const OutcomeBannerPlan& plan, OutcomeAction action,
                                     const OrvexSynthAudioProcessor::GenerationOutcome& outcome);
    void handleReportResult (const FeedbackClient::Result& result, const juce::String& token, bool feedback);

    OrvexSynthAudioProcessor& processor;
    PromptPanel& panel;
    StatusBanner& banner;
    EditorHooks hooks;
    Request lastRequest = Request::none;
    Request failedRequest = Request::none;
    int lastSurpriseCategory = -1;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AssistantActions)
    JUCE_DECLARE_NON_COPYABLE (AssistantActions)
};
