// The AI actions of the editor against the local signed service: what a blank prompt, a success
// and each failure do to the panel, the banner and the tab; Retry repeats the failed request;
// the reports carry the editor's context.

#include "ui/assistant/AssistantActions.h"
#include "cloud/support/LocalService.h"
#include "common/MessageLoop.h"
#include "common/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
const juce::String kGenerate = AICloudClient::kGeneratePath;

// The cutoff sits inside a "filter" object in the reply and is read back from the processor as the
// flat parameter "filterCutoff", so soundReply ("Glass Pad", 900.0) should leave cutoff() at 900.
juce::var soundReply (const char* name, double cutoff)
{
    return jsonObject ({ { "status", "success" }, { "suggested_preset_name", name }, { "credit_balance", 9 },
                         { "parameters", jsonObject ({ { "filter", jsonObject ({ { "cutoff", cutoff } }) } }) } });
}

// The body carries only the error code and message. The HTTP status goes separately to routeJson,
// as with 402 for "no_credits" and 503 for "network_busy".
juce::var failureReply (const char* code, const char* message)
{
    return jsonObject ({ { "status", "error" }, { "error_code", code }, { "message", message } });
}

// Joins real AssistantActions, panel, banner and processor to the local service. The editor is
// replaced by hooks that write into the fixture's fields, so a test acts on the panel or the
// actions, pumps the message loop, then checks those fields.
class AssistantActionsTest : public ::testing::Test
{
protected:
    AssistantActionsTest()
    {
        // The service is one shared object, so routes and requests left by an earlier test have to
        // go before this processor is built on its endpoint.
        service.reset();
        processor = std::make_unique<OrvexSynthAudioProcessor> (service.endpoint());
        pumpMessagesUntil ([&] { return processor->hasHandledStartupMessage(); }, 5000);
        // This value comes back in the SendLog test, which looks for it in the authorization
        // header.
        processor->getAccountState().token = "tok";
        processor->getAccountState().markRefreshed();

        panel.setBounds (0, 0, 900, 400);
        banner.setBounds (0, 0, 900, 30);
        AssistantActions::EditorHooks hooks;
        hooks.showPatchName = [this] (const juce::String& name) { patchName = name; };
        hooks.currentTab = [this] { return tab; };
        hooks.setTab = [this] (int t) { tab = t; };
        hooks.openAccountDialog = [this] { ++accountDialogs; };
        hooks.closeFeedbackDialog = [this] { ++feedbackClosed; };
        // Reads the stored prompt at the moment of the call, not later. A hook called before the
        // prompt was stored on the edited part would record the old text, so the order is tested
        // as well.
        hooks.promptTaken = [this] { promptsTaken.add (processor->getLastPromptSlots().get (0)); };
        actions = std::make_unique<AssistantActions> (*processor, panel, banner, hooks);
        // Discards whatever was requested during start-up, so that each test counts only the
        // requests it causes.
        service.takeRequests();
    }

    // Gathers requests over several polls, because each take removes what it returns. After 15
    // seconds it returns what it has, possibly fewer than count, so callers check the size before
    // indexing.
    juce::Array<juce::var> waitForRequests (int count = 1)
    {
        juce::Array<juce::var> received;
        pumpMessagesUntil ([&] {
            received.addArray (service.takeRequests());
            return received.size() >= count;
        }, 15000);
        return received;
    }

    // True at once if the panel is not busy, so it only means something after the request has
    // begun. False means the time ran out.
    bool waitUntilIdle() { return pumpMessagesUntil ([&] { return ! panel.isBusy(); }, 15000); }

    float cutoff() { return processor->getPartParamById (0, "filterCutoff", -1.0f); }

    // Declared first so that the message manager exists before the panel and banner are
    // constructed and is destroyed after them and the processor.
    juce::ScopedJuceInitialiser_GUI gui;
    // In place before the constructor body creates the processor, which keeps its per-user files
    // in this folder.
    TemporaryHome home;
    LocalService& service = LocalService::shared();
    std::unique_ptr<OrvexSynthAudioProcessor> processor;
    PromptPanel panel;
    StatusBanner banner;
    // Declared after the processor, panel and banner it is built on, so it is destroyed before
    // them.
    std::unique_ptr<AssistantActions> actions;
    juce::String patchName;
    juce::StringArray promptsTaken;   // the edited part's prompt each time a request took the panel's
    int tab = 1, accountDialogs = 0, feedbackClosed = 0;
};

TEST_F (AssistantActionsTest, ABlankPromptDoesNothing)
{
    panel.setPromptText ("   ");
    panel.getGenerateButton().triggerClick();
    panel.getRefineButton().triggerClick();
    // The condition is never true, so this pumps for the full 300 ms. Button clicks are delivered
    // through the message loop, and without this time the checks below would pass before either
    // click was handled.
    pumpMessagesUntil ([] { return false; }, 300);
    EXPECT_FALSE (panel.isBusy());
    EXPECT_FALSE (processor->isAiBusy());
    EXPECT_TRUE (service.takeRequests().isEmpty());
}

TEST_F (AssistantActionsTest, GenerateAppliesTheSoundNamesThePatchAndTurnsToSynth)
{
    service.routeJson (kGenerate, soundReply ("Glass Pad", 900.0));
    panel.setPromptText ("Warm, Glassy");
    // Starts on the AI tab so that ending on the synth tab shows a real switch.
    tab = AssistantActions::kAiTab;
    panel.getGenerateButton().triggerClick();
    // triggerClick only posts the click. Without first waiting for busy, waitUntilIdle would see a
    // panel that had not started yet and return at once.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel.isBusy(); }, 2000));
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_FLOAT_EQ (cutoff(), 900.0f);
    EXPECT_EQ (patchName, "Glass Pad");
    EXPECT_EQ (tab, AssistantActions::kSynthTab);
    EXPECT_TRUE (panel.getPromptEditor().getText().isEmpty());
    EXPECT_EQ (banner.getKind(), 0) << "no banner on success";
}

TEST_F (AssistantActionsTest, OutOfCreditsShowsTheBannerWithTopUpOnTheAiTab)
{
    service.routeJson (kGenerate, failureReply ("no_credits", "Out of credits"), 402);
    // Called directly, with no posted click in between, so the panel has to be busy by the time
    // this returns for the next wait to work.
    actions->generatePrompt ("warm bass");
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_EQ (banner.getKind(), 3);
    // The banner joins the service's message and its code in brackets: "Out of credits" and
    // "no_credits".
    EXPECT_EQ (banner.getText(), "Out of credits [no_credits]");
    EXPECT_EQ (banner.getAction1Button().getButtonText(), "Top Up");
    EXPECT_TRUE (banner.getAction1Button().isVisible());
    EXPECT_FALSE (banner.getAction2Button().isVisible());
    EXPECT_EQ (tab, AssistantActions::kAiTab);
}

TEST_F (AssistantActionsTest, RetryRepeatsTheRequestThatFailed)
{
    struct Case
    {
        const char* name;
        std::function<void()> start;
        bool refine;
    };
    const Case cases[] = {
        { "refine", [this] { panel.setPromptText ("darker"); panel.getRefineButton().triggerClick(); }, true },
        { "random", [this] { panel.getRandomButton().triggerClick(); }, false },
        { "generate", [this] { panel.setPromptText ("brighter"); panel.getGenerateButton().triggerClick(); }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Set again for each case, because the previous one ended with the route answering with a
        // success.
        service.routeJson (kGenerate, failureReply ("network_busy", "Busy"), 503);
        c.start();
        auto first = waitForRequests();
        ASSERT_EQ (first.size(), 1);
        ASSERT_TRUE (waitUntilIdle());
        ASSERT_EQ (banner.getAction1Button().getButtonText(), "Retry");
        // The recorded body is JSON text inside the request's own record, so it is parsed a second
        // time to reach the prompt.
        const auto failedPrompt = juce::JSON::parse (first[0]["body"].toString())["prompt"].toString();

        tab = AssistantActions::kSynthTab;
        // The route changes to a success before Retry is pressed, so the repeated request can
        // finish and the next case starts idle.
        service.routeJson (kGenerate, soundReply ("Again", 700.0));
        const_cast<juce::TextButton&> (banner.getAction1Button()).triggerClick();
        auto retried = waitForRequests();
        ASSERT_EQ (retried.size(), 1);
        const auto body = juce::JSON::parse (retried[0]["body"].toString());
        // The presence of "current_parameters" tells the two kinds of request apart: a refine
        // sends the sound it starts from, while generate and random do not.
        EXPECT_EQ (body.hasProperty ("current_parameters"), c.refine) << "REFINE is retried as REFINE";
        if (! c.refine)
            EXPECT_FALSE (body.hasProperty ("current_parameters"));
        if (c.refine)
            EXPECT_EQ (body["prompt"].toString(), failedPrompt);
        ASSERT_TRUE (waitUntilIdle());
    }
}

TEST_F (AssistantActionsTest, EveryRequestTellsTheEditorThatItTookThePrompt)
{
    // The editor's refresh must not refill the prompt that a success empties: each request says,
    // once the prompt it sends is the edited part's, that the panel already shows it.
    struct Case
    {
        const char* name;
        std::function<void()> start;
        const char* sent;   // nullptr: a random prompt
    };
    const Case cases[] = {
        { "generate", [this] { panel.setPromptText ("  warm bass "); panel.getGenerateButton().triggerClick(); }, "warm bass" },
        { "refine", [this] { panel.setPromptText ("darker"); panel.getRefineButton().triggerClick(); }, "darker" },
        { "random", [this] { panel.getRandomButton().triggerClick(); }, nullptr },
    };
    for (const auto& c : cases)
    {
        service.routeJson (kGenerate, soundReply ("Taken", 800.0));
        promptsTaken.clear();
        c.start();
        const auto requests = waitForRequests();
        ASSERT_EQ (requests.size(), 1) << c.name;
        ASSERT_TRUE (waitUntilIdle()) << c.name;
        const auto sent = juce::JSON::parse (requests[0]["body"].toString())["prompt"].toString();
        if (c.sent != nullptr)
            EXPECT_EQ (sent, c.sent) << c.name;
        // Comparing whole lists checks the count and the text together, since a second call of the
        // hook would add a second entry. The random prompt is not known beforehand, so the text in
        // the request is the reference.
        EXPECT_EQ (promptsTaken, juce::StringArray { sent }) << c.name << ": once, with the prompt sent";
    }
}

TEST_F (AssistantActionsTest, AResultIsNamedOnThePartThatAskedWhicheverPartIsEditedNow)
{
    // The sound goes to the part that asked; so do its name and the undo entry of that name.
    struct Case
    {
        const char* name;
        bool refine;
        int asking, switchedTo;
    };
    // The cases use different parts, 3 then 5 and 7 then 9, so the second does not meet names or
    // sounds left by the first.
    const Case cases[] = { { "generate", false, 3, 5 }, { "refine", true, 7, 9 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        processor->setPartPresetName (c.asking, "Asking Sound");
        processor->setPartPresetName (c.switchedTo, "Other Sound");
        const float otherCutoff = processor->getPartParamById (c.switchedTo, "filterCutoff", -1.0f);
        processor->selectEditedPart (c.asking);
        service.routeJson (kGenerate, soundReply ("Glass Pad", 900.0));
        patchName.clear();

        if (c.refine)
            actions->refinePrompt ("glassier");
        else
            actions->generatePrompt ("glassy pad");
        // The message loop has not run since the request began, so the result cannot have been
        // delivered yet and the switch comes first every time.
        processor->selectEditedPart (c.switchedTo);   // before the result is delivered
        ASSERT_TRUE (waitUntilIdle());

        EXPECT_EQ (processor->getPartPresetName (c.asking), "Glass Pad");
        EXPECT_EQ (processor->getPartPresetName (c.switchedTo), "Other Sound");
        EXPECT_FLOAT_EQ (processor->getPartParamById (c.switchedTo, "filterCutoff", -1.0f), otherCutoff);
        EXPECT_TRUE (patchName.isEmpty()) << "the header shows the edited part, which did not change";

        // Stopped first so that a ramp still running cannot write parameter values while undo and
        // redo are checked.
        processor->getParameterRamp().stop();
        processor->selectEditedPart (c.asking);
        ASSERT_TRUE (processor->undoEdit());
        // The name goes from "Asking Sound" to "Glass Pad" with the result, back with undo and
        // forward again with redo, so it has to be part of the same undo entry.
        EXPECT_EQ (processor->getPartPresetName (c.asking), "Asking Sound");
        ASSERT_TRUE (processor->redoEdit());
        EXPECT_EQ (processor->getPartPresetName (c.asking), "Glass Pad");
    }
}

TEST_F (AssistantActionsTest, SendLogSaysWhatItSendsAndSendsTheHostAndPrompt)
{
    service.routeJson (kGenerate, failureReply ("network_busy", "Busy"), 503);
    actions->generatePrompt ("glassy pad");
    ASSERT_TRUE (waitUntilIdle());
    // Removes the failed generate request, so that the one request counted below is the log.
    service.takeRequests();
    // The banner hands out its buttons read-only; a test presses them as a user would.
    auto& sendLog = const_cast<juce::TextButton&> (banner.getAction2Button());
    ASSERT_TRUE (sendLog.isVisible());
    EXPECT_EQ (sendLog.getButtonText(), "Send Log");
    EXPECT_TRUE (sendLog.getTooltip().contains ("last prompt"));
    EXPECT_TRUE (sendLog.getTooltip().contains ("host"));

    service.routeJson ("/v1/ox4/telemetry", jsonObject ({ { "status", "ok" } }));
    sendLog.triggerClick();
    const auto sent = waitForRequests();
    ASSERT_EQ (sent.size(), 1);
    EXPECT_EQ (sent[0]["path"].toString(), "/v1/ox4/telemetry");
    const auto body = juce::JSON::parse (sent[0]["body"].toString());
    EXPECT_EQ (body["prompt_text"].toString(), "glassy pad");
    // Compared with the actions' own context rather than a fixed text, because the host
    // description depends on the process running the test.
    EXPECT_EQ (body["daw_name"].toString(), actions->reportContext().hostDescription);
    EXPECT_EQ (body["error_code"].toString(), "network_busy");
    EXPECT_TRUE (sent[0]["headers"]["authorization"].toString().contains ("tok"));
    // The service records the request before the client has handled its answer, so the banner
    // needs a wait of its own.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return banner.getKind() == 1; }, 15000));
    EXPECT_EQ (banner.getText(), "Thanks! Diagnostic log was sent.");
    EXPECT_TRUE (sendLog.getTooltip().isEmpty()) << "the next message clears the tooltip";
}

TEST_F (AssistantActionsTest, FeedbackResultsShowInTheBanner)
{
    service.routeJson ("/v1/ox4/feedback", jsonObject ({ { "status", "ok" } }));
    actions->sendFeedbackReport ("bug", "It crackles");
    const auto sent = waitForRequests();
    ASSERT_EQ (sent.size(), 1);
    const auto body = juce::JSON::parse (sent[0]["body"].toString());
    EXPECT_EQ (body["category"].toString(), "bug");
    EXPECT_EQ (body["message"].toString(), "It crackles");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return banner.getKind() == 1; }, 15000));
    EXPECT_EQ (banner.getText(), "Thanks! Your feedback was sent.");
    EXPECT_EQ (feedbackClosed, 1);

    // From here the service answers with a fault instead of a normal reply. Only the start of the
    // banner's text is checked, which leaves the wording of the cause free.
    service.route ("/v1/ox4/feedback", jsonObject ({ { "fault", "tamper" } }));
    actions->sendFeedbackReport ("other", "Hello");
    // The banner still shows kind 1 from the first report, so the wait is for kind 2, the failure.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return banner.getKind() == 2; }, 15000));
    EXPECT_TRUE (banner.getText().startsWith ("Feedback send failed: "));
    EXPECT_EQ (feedbackClosed, 1) << "the dialog stays open after a failure";
}

// Needs no fixture: it checks the built-in endpoint, not the local service, and sends nothing. The
// support link has to satisfy the same check that the account client applies to service links.
TEST (SupportPage, IsABuiltInServicePageThatPassesTheLinkCheck)
{
    const auto& service = OX4Net::ServiceEndpoint::builtIn();
    const auto link = AssistantActions::supportPageUrl (service);
    EXPECT_TRUE (link.startsWith ("https://"));
    EXPECT_TRUE (OX4AccountClient::isAllowedServiceUrl (link, service)) << link;
}
} // namespace
