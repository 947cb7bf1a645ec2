/*
 * Connects the prompt panel to the processor's AI requests and shows how they ended. A prompt
 * marks the panel busy and starts a request; its outcome comes back to handleGenerationOutcome(),
 * which either shows the new sound or puts up a banner whose buttons lead on to a retry, a link,
 * the account dialog or a diagnostic log. Feedback and log reports take a similar path through
 * handleReportResult(). Callbacks that may run later and need this object hold it by weak
 * reference, and the editor hooks are optional, so each is checked before its call.
 */
#include "ui/assistant/AssistantActions.h"

#include "cloud/FeedbackClient.h"
#include "ui/assistant/RandomPrompts.h"

namespace
{
juce::Random& messageThreadRandom()
{
    // One generator for each calling thread, as juce::Random is not made to be shared between
    // threads without a lock.
    thread_local juce::Random random;
    return random;
}
} // namespace

AssistantActions::AssistantActions (OrvexSynthAudioProcessor& processorToUse, PromptPanel& panelToUse,
                                    StatusBanner& bannerToUse, EditorHooks hooksToUse)
    : processor (processorToUse), panel (panelToUse), banner (bannerToUse), hooks (std::move (hooksToUse))
{
    // These capture a plain this, unlike the request callbacks, and rely on the destructor to take
    // them out of the panel again.
    panel.onGenerate = [this] (const juce::String& prompt) { generatePrompt (prompt); };
    panel.onRefine = [this] (const juce::String& prompt) { refinePrompt (prompt); };
    panel.onRandom = [this] { surprisePrompt(); };
    panel.isSignedIn = [this] { return processor.getAccountToken().isNotEmpty(); };
    panel.onSignInRequested = [this]
    {
        if (hooks.openAccountDialog)
            hooks.openAccountDialog();
    };
}

AssistantActions::~AssistantActions()
{
    // The panel must still exist here. Left in place, these callbacks would call into a destroyed
    // object the next time the panel is used.
    panel.onGenerate = nullptr;
    panel.onRefine = nullptr;
    panel.onRandom = nullptr;
    panel.isSignedIn = nullptr;
    panel.onSignInRequested = nullptr;
}

OrvexSynthAudioProcessor::OutcomeCallback AssistantActions::makeOutcomeCallback()
{
    // The outcome can arrive after the editor side has gone; the weak reference is then null and
    // the outcome is dropped.
    juce::WeakReference<AssistantActions> self (this);
    return [self] (OrvexSynthAudioProcessor::GenerationOutcome outcome)
    {
        if (auto* actions = self.get())
            actions->handleGenerationOutcome (outcome);
    };
}

void AssistantActions::generatePrompt (const juce::String& prompt)
{
    // Leaves before the panel is set busy: with no request started, no outcome would come to clear
    // that state.
    if (prompt.trim().isEmpty())
        return;
    // Remembered so that a failure can be retried with the same kind of request. Busy is set
    // before the start, so that an outcome, however early, clears it last.
    lastRequest = Request::generate;
    panel.setBusy (true);
    processor.startAiGenerate (prompt, makeOutcomeCallback());
    notePromptTaken();
}

void AssistantActions::refinePrompt (const juce::String& prompt)
{
    if (prompt.trim().isEmpty())
        return;
    lastRequest = Request::refine;
    panel.setBusy (true);
    processor.startAiRefine (prompt, makeOutcomeCallback());
    notePromptTaken();
}

void AssistantActions::surprisePrompt()
{
    const auto draw = drawRandomPrompt (messageThreadRandom(), lastSurpriseCategory);
    // Noted as random although it runs as a generate request, so that a retry presses the Random
    // button and not Generate.
    lastRequest = Request::random;
    panel.setPromptText (draw.prompt);
    panel.setBusy (true);
    processor.startAiGenerate (draw.prompt, makeOutcomeCallback());
    notePromptTaken();
}

void AssistantActions::notePromptTaken()
{
    if (hooks.promptTaken)
        hooks.promptTaken();
}

void AssistantActions::handleGenerationOutcome (const OrvexSynthAudioProcessor::GenerationOutcome& outcome)
{
    // Done for success and failure alike: the request is over, and the account figures may have
    // changed with it.
    panel.setBusy (false);
    if (hooks.refreshAccount)
        hooks.refreshAccount();

    if (outcome.success)
    {
        // The processor has named the part that asked, which holds the new sound, whichever part
        // is edited now; the header shows the name only when that part is the edited one.
        if (outcome.presetName.isNotEmpty() && hooks.showPatchName && outcome.part == processor.getEditedPart())
            hooks.showPatchName (processor.getPartPresetName (outcome.part));
        if (hooks.updateUndoRedo)
            hooks.updateUndoRedo();
        if (hooks.setTab)
            hooks.setTab (kSynthTab);
        // Only success empties the prompt. After a failure this method leaves it in place, where a
        // retry through the panel's buttons finds it.
        panel.setPromptText ({});
        return;
    }

    // Kept apart from lastRequest, which the next request overwrites, while the failure banner's
    // Retry still refers to this one.
    failedRequest = lastRequest;
    const auto plan = planOutcomeBanner (outcome, processor.getCloudService(), processor.getAccountState().topUpUrl);
    // Switches only when another tab is open, or when no hook can tell which one is.
    if (plan.showAiTab && hooks.setTab && (! hooks.currentTab || hooks.currentTab() != kAiTab))
        hooks.setTab (kAiTab);

    banner.show (plan.kind, plan.text, plan.firstCaption, actionFor (plan, plan.firstAction, outcome), plan.autoHideMs,
                 plan.secondCaption, actionFor (plan, plan.secondAction, outcome));
    if (plan.secondAction == OutcomeAction::sendLog)
        banner.setActionTooltips ({}, kSendLogTooltip);
}

// Builds what a banner button does. The result can run long after this call, so it keeps copies of
// the link, service and outcome instead of references to the arguments, and reaches this object
// through the weak reference. An action of none gives an empty function.
std::function<void()> AssistantActions::actionFor (const OutcomeBannerPlan& plan, OutcomeAction action,
                                                   const OrvexSynthAudioProcessor::GenerationOutcome& outcome)
{
    juce::WeakReference<AssistantActions> self (this);
    switch (action)
    {
        case OutcomeAction::none:
            return {};
        case OutcomeAction::openLink:
            // Needs only the copied link and service, so it works without this object.
            return [link = plan.link, service = processor.getCloudService()] { openServiceLink (link, service); };
        case OutcomeAction::openAccountDialog:
            return [self]
            {
                if (auto* actions = self.get(); actions != nullptr && actions->hooks.openAccountDialog)
                    actions->hooks.openAccountDialog();
            };
        case OutcomeAction::retry:
            return [self]
            {
                if (auto* actions = self.get())
                    actions->retryFailedRequest();
            };
        case OutcomeAction::sendLog:
            return [self, outcome]
            {
                if (auto* actions = self.get())
                    actions->sendDiagnosticLog (outcome);
            };
    }
    return {};
}

// Presses the panel's own button instead of calling the request method, so a retry takes the same
// way as a click and uses the prompt the panel holds by then. triggerClick() delivers the click
// asynchronously, after this method has returned. With no failed request noted, Generate is
// pressed.
void AssistantActions::retryFailedRequest()
{
    if (hooks.setTab)
        hooks.setTab (kAiTab);

    switch (failedRequest)
    {
        case Request::refine: panel.getRefineButton().triggerClick(); break;
        case Request::random: panel.getRandomButton().triggerClick(); break;
        case Request::generate:
        case Request::none: panel.getGenerateButton().triggerClick(); break;
    }
}

AssistantActions::ReportContext AssistantActions::reportContext() const
{
    return { FeedbackClient::hostDescription(), FeedbackClient::operatingSystemName(), processor.getAccountToken() };
}

void AssistantActions::sendFeedbackReport (const juce::String& category, const juce::String& message)
{
    // The token is read once, and the one the report is sent with also travels to the result
    // handler, because the account may hold another by the time the answer arrives.
    const auto context = reportContext();
    juce::WeakReference<AssistantActions> self (this);
    FeedbackClient::send (FeedbackClient::feedback,
                          FeedbackClient::buildFeedbackBody (category, message, context.osName, context.hostDescription),
                          context.token, processor.getCloudCancelFlag(), processor.getCloudService(),
                          [self, token = context.token] (FeedbackClient::Result result)
                          {
                              if (auto* actions = self.get())
                                  actions->handleReportResult (result, token, true);
                          });
}

void AssistantActions::sendDiagnosticLog (const OrvexSynthAudioProcessor::GenerationOutcome& outcome)
{
    const auto context = reportContext();
    juce::WeakReference<AssistantActions> self (this);
    // Unlike feedback, this body carries the prompt of the failed request along with its error
    // code and message.
    FeedbackClient::send (FeedbackClient::diagnosticLog,
                          FeedbackClient::buildDiagnosticLogBody (outcome.errorCode, outcome.message, context.osName,
                                                                  context.hostDescription, outcome.prompt),
                          context.token, processor.getCloudCancelFlag(), processor.getCloudService(),
                          [self, token = context.token] (FeedbackClient::Result result)
                          {
                              if (auto* actions = self.get())
                                  actions->handleReportResult (result, token, false);
                          });
}

void AssistantActions::handleReportResult (const FeedbackClient::Result& result, const juce::String& token, bool feedback)
{
    // A refused token is handed back for comparison, so the sign-out concerns the account that
    // sent the report and not one signed in since. The method then goes on, so the failure banner
    // below still appears.
    if (result.authFailure)
    {
        processor.getAccountState().signOutIfCurrentToken (token);
        if (hooks.refreshAccount)
            hooks.refreshAccount();
    }

    // The feedback dialog is closed only after success; on failure it is left as it is, with the
    // banner shown for 7 seconds, against 5 for a log.
    if (result.ok)
    {
        banner.show (1, feedback ? "Thanks! Your feedback was sent." : "Thanks! Diagnostic log was sent.", {}, {}, 4000);
        if (feedback && hooks.closeFeedbackDialog)
            hooks.closeFeedbackDialog();
        return;
    }

    banner.show (2, (feedback ? "Feedback send failed: " : "Log send failed: ") + result.message, {}, {},
                 feedback ? 7000 : 5000);
}

juce::String AssistantActions::supportPageUrl (const OX4Net::ServiceEndpoint& service)
{
    // The path is simply appended, so the base address must come without a slash at its end.
    return OX4AccountClient::serviceBaseUrl (service) + "/support";
}

void AssistantActions::openSupportPage() const
{
    openServiceLink (supportPageUrl (processor.getCloudService()), processor.getCloudService());
}
