// The processor's AI requests: GENERATE and REFINE start a client for the edited part; the
// result, handled on the message thread, updates the account, and when it belongs to the newest
// request applies its sound to the part that asked, names it, and extends that part's prompt
// history; whether an editor is open to show it or not.

#include "processor/PluginProcessor.h"

#include "cloud/AiParamSchema.h"
#include "cloud/FeedbackClient.h"

AiResultCapture OrvexSynthAudioProcessor::makeResultCapture (const juce::String& prompt, OutcomeCallback onOutcome)
{
    const int part = editedPart.load();
    const auto promptBefore = lastPromptSlots.get (part);
    lastPromptSlots.set (part, prompt);
    promptRevision.fetch_add (1);
    // Deleting a client cancels it: it posts nothing more.
    aiRequests.aiClient.reset();
    const int requestNumber = ++aiRequests.aiGenerationId;
    aiRequests.aiBusy.store (true);

    AiResultCapture capture;
    capture.processor = this;
    capture.onOutcome = std::move (onOutcome);
    capture.prompt = prompt;
    capture.requestNumber = requestNumber;
    capture.token = account.token;
    capture.part = part;
    capture.promptBefore = promptBefore;
    return capture;
}

void OrvexSynthAudioProcessor::runAiClient (std::unique_ptr<AICloudClient> client)
{
    aiRequests.aiClient = std::move (client);
    aiRequests.aiClient->startThread();
}

void OrvexSynthAudioProcessor::startAiGenerate (const juce::String& prompt, OutcomeCallback onOutcome)
{
    auto capture = makeResultCapture (prompt, std::move (onOutcome));
    auto history = aiRequests.historyOf (capture.part);
    const auto token = capture.token;
    runAiClient (std::make_unique<AICloudClient> (
        prompt, cloudCancelFlag,
        [capture] (AICloudClient::Result result) { handleAiResult (capture, false, result); },
        juce::var(), std::move (history), token, cloudService));
}

void OrvexSynthAudioProcessor::startAiRefine (const juce::String& prompt, OutcomeCallback onOutcome)
{
    auto capture = makeResultCapture (prompt, std::move (onOutcome));
    auto history = aiRequests.historyOf (capture.part);
    const auto token = capture.token;
    const auto current = buildAiParameterSet (capturePartSnapshot (capture.part, "pre-refine").values);
    runAiClient (makeRefineClient (prompt, cloudCancelFlag, std::move (capture), current, std::move (history), token));
}

std::unique_ptr<AICloudClient> OrvexSynthAudioProcessor::makeRefineClient (const juce::String& prompt,
                                                                           CloudCancelFlag cancelFlag,
                                                                           AiResultCapture capture,
                                                                           juce::var currentParameters,
                                                                           juce::var history,
                                                                           const juce::String& token) const
{
    return std::make_unique<AICloudClient> (
        prompt, std::move (cancelFlag),
        [capture = std::move (capture)] (AICloudClient::Result result) { handleAiResult (capture, true, result); },
        std::move (currentParameters), std::move (history), token, cloudService);
}

juce::var OrvexSynthAudioProcessor::conversationHistoryToVar() const
{
    return aiRequests.historyOf (editedPart.load());
}

void OrvexSynthAudioProcessor::handleAiResult (const AiResultCapture& capture, bool refine,
                                               const AICloudClient::Result& result)
{
    GenerationOutcome outcome;
    outcome.success = result.success;
    outcome.message = result.message;
    outcome.errorCode = result.errorCode;
    outcome.topUpUrl = result.topUpUrl;
    outcome.upgradeUrl = result.upgradeUrl;
    outcome.promptIssue = result.promptIssue;
    outcome.prompt = capture.prompt;
    outcome.part = capture.part;

    if (auto* processor = capture.processor.get())
    {
        // The account takes the reply's figures even when a newer request superseded this one.
        processor->account.applyAiResult (result, capture.token);

        auto& requests = processor->aiRequests;
        if (capture.requestNumber != requests.aiGenerationId)
            return;
        requests.aiBusy.store (false);

        if (result.success)
        {
            juce::Logger::writeToLog (juce::String (refine ? "OX4 AI REFINE: " : "OX4 AI GENERATE: ")
                                      + "response carried " + juce::String ((int) result.snapshot.values.size())
                                      + " parameter values");
            // The sound goes to the part that asked, whichever part is edited now. The request
            // wrote its prompt into that part's slot when it started: the sound it replaces enters
            // the undo history with the prompt and name it had, the new sound with the request's
            // prompt and the suggested name.
            auto& prompts = processor->lastPromptSlots;
            const bool slotHoldsRequest = prompts.get (capture.part) == capture.prompt;
            if (slotHoldsRequest)
                prompts.set (capture.part, capture.promptBefore);
            if (processor->applyPresetSnapshotToPart (capture.part, result.snapshot, ! refine))
            {
                processor->setPartPrompt (capture.part, capture.prompt);
                // The reply's name arrives without control characters and cut to a preset name's
                // length; without one the part keeps the name it had.
                if (result.snapshot.label.isNotEmpty())
                    processor->setPartPresetName (capture.part, result.snapshot.label);
                requests.appendPrompt (capture.part, capture.prompt);
                outcome.presetName = result.snapshot.label;
            }
            else
            {
                if (slotHoldsRequest)
                    prompts.set (capture.part, capture.prompt);
                outcome.success = false;
                outcome.errorCode = "ai_no_sound";
                outcome.message = "The response carried no sound.";
                outcome.promptIssue = true;
            }
        }
    }

    if (capture.onOutcome)
        capture.onOutcome (outcome);
}

juce::String OrvexSynthAudioProcessor::buildDiagnosticLogBody (const GenerationOutcome& outcome)
{
    return FeedbackClient::buildDiagnosticLogBody (outcome.errorCode, outcome.message,
                                                   FeedbackClient::operatingSystemName(),
                                                   FeedbackClient::hostDescription(), outcome.prompt);
}
