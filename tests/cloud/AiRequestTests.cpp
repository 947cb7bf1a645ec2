// The processor's AI requests against the local signed service: the sound reaches the part that
// asked, REFINE morphs it, superseded results only update the account, every failure reaches the
// caller as its code, and a processor may go while its request runs.

#include "processor/PluginProcessor.h"
#include "support/LocalService.h"
#include "common/MessageLoop.h"
#include "common/TemporaryHome.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using Outcome = OrvexSynthAudioProcessor::GenerationOutcome;
const juce::String kRequestGeneratePath = AICloudClient::kGeneratePath;

// A successful reply whose sound holds just filter.cutoff, so that one value shows whether and
// where it was applied.
juce::var soundReply (const char* name, double cutoff, int balance)
{
    return jsonObject ({ { "status", "success" }, { "suggested_preset_name", name }, { "credit_balance", balance },
                         { "parameters", jsonObject ({ { "filter", jsonObject ({ { "cutoff", cutoff } }) } }) } });
}

// The number of live threads of this process named after the AI client (names are cut to 15
// characters by the system).
int aiClientThreads()
{
    int count = 0;
    // Linux lists one directory per thread here, and comm holds the thread's name with a line end,
    // hence the trim. The name compared is "OX4_AICloudClie". Without /proc the count is 0.
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        if (task.getChildFile ("comm").loadFileAsString().trim() == juce::String ("OX4_AICloudClient").substring (0, 15))
            ++count;
    return count;
}

// Gives each test a signed-in processor that talks to the local service. Outcomes arrive while
// messages are pumped, so a test decides when a result is delivered by pumping or by merely
// sleeping. The outcomes vector collects them in order of arrival.
class AiRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The service is shared between tests, so it is reset before the new processor starts.
        // Some tests call SetUp again themselves to get a fresh processor; outcomes is not cleared
        // here.
        service.reset();
        processor = std::make_unique<OrvexSynthAudioProcessor> (service.endpoint());
        // The start-up message gives the edited part the default sound and starts the account
        // (nothing is saved, so it stays signed out): let it pass first, then sign in with the
        // credits fresh, so that the account ticker does not ask the service during a test.
        pumpMessagesUntil ([&] { return processor->hasHandledStartupMessage(); }, 5000);
        processor->getAccountState().token = "tok";
        processor->getAccountState().markRefreshed();
    }

    OrvexSynthAudioProcessor::OutcomeCallback recorder()
    {
        // The callback holds the fixture and not the processor, so it can still be called after
        // the processor is gone.
        return [this] (Outcome outcome) { outcomes.push_back (outcome); };
    }

    // Starts a request on the edited part and pumps until its outcome arrived.
    Outcome request (const juce::String& prompt, bool refine = false)
    {
        // Counts first, so that an outcome from an earlier request is not taken for this one's.
        // After 15 s without a new one the test is marked failed but goes on with a default
        // Outcome.
        const auto before = outcomes.size();
        if (refine)
            processor->startAiRefine (prompt, recorder());
        else
            processor->startAiGenerate (prompt, recorder());
        EXPECT_TRUE (pumpMessagesUntil ([&] { return outcomes.size() > before; }, 15000));
        return outcomes.size() > before ? outcomes.back() : Outcome();
    }

    float cutoff (int part) { return processor->getPartParamById (part, "filterCutoff", -1.0f); }

    float defaultCutoff()
    {
        const auto* definition = processor->findPatchParam ("filterCutoff");
        // The definition keeps its default in normalised form; converting it and snapping it to
        // the range's steps gives the value a part is expected to report.
        return definition->getNormalisableRange().snapToLegalValue (
            definition->convertFrom0to1 (definition->getDefaultValue()));
    }

    juce::var lastBody()
    {
        const auto requests = service.takeRequests();
        return requests.isEmpty() ? juce::var() : juce::JSON::parse (requests.getLast()["body"].toString());
    }

    // Waits, without delivering messages, until the service has received a request and the
    // client has had ample time to post its result.
    void waitForPostedResult()
    {
        // Gives up after 1000 x 5 ms = 5 s. The sleeps matter: pumping messages here would deliver
        // the result that the callers want to leave waiting in the queue.
        for (int i = 0; i < 1000 && service.takeRequests().isEmpty(); ++i)
            juce::Thread::sleep (5);
        juce::Thread::sleep (800);
    }

    // Members are destroyed in reverse order, so the processor goes while the message system and
    // the temporary home still exist.
    juce::ScopedJuceInitialiser_GUI gui;
    TemporaryHome home;
    LocalService& service = LocalService::shared();
    std::unique_ptr<OrvexSynthAudioProcessor> processor;
    std::vector<Outcome> outcomes;
};

TEST_F (AiRequestTest, GenerateAppliesTheSoundToThePartThatAsked)
{
    for (const bool switchPart : { false, true })
    {
        SCOPED_TRACE (switchPart ? "edited part changed while the request ran" : "edited part unchanged");
        // The second round needs a new processor, since it again expects a history of one prompt
        // and part 5 at its default.
        SetUp();
        service.routeJson (kRequestGeneratePath, soundReply ("Glass Pad", 900.0, 7));
        processor->selectEditedPart (3);
        processor->startAiGenerate ("glassy pad", recorder());
        EXPECT_TRUE (processor->isAiBusy());
        if (switchPart)
            processor->selectEditedPart (5);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! outcomes.empty(); }, 15000));

        const auto outcome = outcomes.back();
        EXPECT_TRUE (outcome.success);
        EXPECT_EQ (outcome.message, "OK");
        EXPECT_EQ (outcome.presetName, "Glass Pad");
        EXPECT_EQ (outcome.prompt, "glassy pad");
        EXPECT_EQ (outcome.part, 3);
        EXPECT_FALSE (processor->isAiBusy());
        EXPECT_FLOAT_EQ (cutoff (3), 900.0f);
        EXPECT_FLOAT_EQ (cutoff (5), defaultCutoff());
        EXPECT_EQ (processor->getLastPromptSlots().get (3), "glassy pad");
        EXPECT_EQ (processor->conversationHistoryToVar (3).size(), 1);
        EXPECT_EQ (processor->conversationHistoryToVar (3)[0]["prompt"].toString(), "glassy pad");
        EXPECT_EQ (processor->conversationHistoryToVar (5).size(), 0);
        EXPECT_EQ (processor->getAccountState().balance.load(), 7);
        // SetUp leaves outcomes alone; without this the next round would stop waiting at once and
        // check the old outcome.
        outcomes.clear();
    }
}

TEST_F (AiRequestTest, RefineMorphsThePartThatAskedOver500Milliseconds)
{
    // The ramp reads this variable as its clock in milliseconds, so the morph stands still however
    // long the pumping takes and moves on just when the test adds to now.
    double now = 1000.0;
    processor->getParameterRamp().setClock ([&] { return now; });
    processor->selectEditedPart (2);
    processor->setPartParam (2, "filterCutoff", 3000.0f);
    processor->setPartParam (4, "filterCutoff", 500.0f);
    service.routeJson (kRequestGeneratePath, soundReply ("Darker", 1000.0, 5));

    processor->startAiRefine ("darker", recorder());
    // Changing the edited part before the reply is delivered lets parts 2 and 4 tell the asking
    // part from the edited one, both for the parameters sent and for the morph.
    processor->selectEditedPart (4);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! outcomes.empty(); }, 15000));
    EXPECT_TRUE (outcomes.back().success);

    const auto body = lastBody();
    EXPECT_DOUBLE_EQ ((double) body["current_parameters"]["filter"]["cutoff"], 3000.0)
        << "the current sound is the asking part's";

    auto& ramp = processor->getParameterRamp();
    EXPECT_TRUE (ramp.isRunning());
    EXPECT_FLOAT_EQ (cutoff (2), 3000.0f) << "the morph starts where the part was";
    // Half of the 500 ms has passed. The checks ask just for a value strictly between 1000 and
    // 3000, so the shape of the morph stays open.
    now += 250.0;
    ramp.step();
    EXPECT_GT (cutoff (2), 1000.0f);
    EXPECT_LT (cutoff (2), 3000.0f);
    now += 250.0;
    ramp.step();
    EXPECT_NEAR (cutoff (2), 1000.0f, 0.01f);
    EXPECT_FALSE (ramp.isRunning());
    EXPECT_FLOAT_EQ (cutoff (4), 500.0f) << "the edited part is left alone";
    EXPECT_EQ (processor->conversationHistoryToVar (2).size(), 1);
}

TEST_F (AiRequestTest, AnInfiniteValueTakesTheDefaultOnGenerateAndOnRefineAlike)
{
    double now = 1000.0;
    processor->getParameterRamp().setClock ([&] { return now; });
    processor->selectEditedPart (1);
    // Must differ from the default, or arriving at the default would prove nothing.
    const float start = defaultCutoff() == 500.0f ? 700.0f : 500.0f;

    for (const bool refine : { false, true })
    {
        // Both numbers lie beyond the range of a double, about 1.8e308 either way, and so stand
        // for infinities once read.
        for (const juce::String value : { "1e999", "-1e999" })
        {
            SCOPED_TRACE (juce::String (refine ? "REFINE, " : "GENERATE, ") + value);
            processor->setPartParam (1, "filterCutoff", start);
            // Sent as raw text so that the number reaches the parser exactly as written here, next
            // to an ordinary finite value.
            service.route (kRequestGeneratePath, jsonObject ({ { "raw", R"({"status":"success","parameters":{"filter":{"cutoff":)" + value
                                                                  + R"(,"reso":0.5}}})" } }));
            EXPECT_TRUE (request ("pad", refine).success);
            // 1000 ms is twice the length of a morph, so a single step takes a REFINE to its end
            // and both kinds of request can share the checks below.
            now += 1000.0;
            processor->getParameterRamp().step();
            EXPECT_FALSE (processor->getParameterRamp().isRunning());
            EXPECT_FLOAT_EQ (cutoff (1), defaultCutoff());
        }
    }
}

TEST_F (AiRequestTest, SupersededResultIsDroppedButItsAccountUpdateApplies)
{
    std::vector<Outcome> first;
    const float cutoffBefore = cutoff (0);
    service.routeJson (kRequestGeneratePath, soundReply ("Old", 900.0, 11));
    processor->startAiGenerate ("first", [&] (Outcome o) { first.push_back (o); });
    // The first result now waits in the message queue. The second start comes before it is
    // delivered, which is what makes it superseded.
    waitForPostedResult();

    // This reply has no balance, so the 11 checked below can come from the first one alone.
    service.routeJson (kRequestGeneratePath, jsonObject ({ { "status", "error" }, { "error_code", "rate_limited" }, { "message", "Slow down" } }));
    processor->startAiGenerate ("second", recorder());
    EXPECT_EQ (processor->getAiGenerationId(), 2);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! outcomes.empty(); }, 15000));
    // The second outcome is already in; pumping a little longer gives a stray extra call time to
    // show up in either vector.
    runMessageLoop (50);

    EXPECT_TRUE (first.empty()) << "a superseded result calls nobody";
    EXPECT_EQ (processor->getAccountState().balance.load(), 11) << "but its credits are taken";
    EXPECT_FLOAT_EQ (cutoff (0), cutoffBefore) << "and its sound is not applied";
    ASSERT_EQ (outcomes.size(), 1u);
    EXPECT_EQ (outcomes[0].errorCode, "rate_limited");
    EXPECT_FALSE (processor->isAiBusy());
    EXPECT_EQ (processor->conversationHistoryToVar().size(), 0);
}

TEST_F (AiRequestTest, EveryResultCodeReachesTheCaller)
{
    // These values are readable but belong to host parameters and not to a part's sound, so the
    // result is ai_no_sound. The "Fancy" case differs: it names no filter type, leaves nothing
    // usable and gives bad_parameters.
    const auto hostOnly = juce::JSON::parse (
        R"({"status":"success","credit_balance":3,"parameters":{"global":{"transpose":7,"mpe":1}}})");
    struct Case
    {
        const char* name;
        juce::var config;
        bool success;
        const char* errorCode;
        const char* message;
        bool promptIssue;
    } cases[] = {
        { "sound applied", jsonObject ({ { "body", soundReply ("Keys", 1200.0, 9) } }), true, "", "OK", false },
        { "tampered reply", jsonObject ({ { "fault", "tamper" } }), false, "network_unreachable", "Network unreachable", false },
        { "no usable value", jsonObject ({ { "body", juce::JSON::parse (R"({"status":"success","parameters":{"filter":{"type":"Fancy"}}})") } }),
          false, "bad_parameters", "Parameter parse failed", false },
        { "host parameters only", jsonObject ({ { "body", hostOnly } }), false, "ai_no_sound", "The response carried no sound.", true },
        { "service's own code", jsonObject ({ { "body", jsonObject ({ { "status", "error" }, { "error_code", "insufficient_credits" },
                                                                      { "message", "Out of credits" }, { "prompt_issue", true } }) } }),
          false, "insufficient_credits", "Out of credits", true },
    };

    auto* transpose = processor->getParameterTree().getParameter ("masterTranspose");
    auto* mpe = processor->getParameterTree().getParameter ("mpeEnabled");
    ASSERT_NE (transpose, nullptr);
    ASSERT_NE (mpe, nullptr);
    const float transposeBefore = transpose->getValue(), mpeBefore = mpe->getValue();

    // The cases share one processor and their order counts: the first reply sets the balance to 9,
    // the host-only one to 3, and the last carries none, which leaves the 3 checked after the
    // loop. The history also grows from case to case, hence historyBefore.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto historyBefore = processor->conversationHistoryToVar().size();
        service.route (kRequestGeneratePath, c.config);
        const auto outcome = request (juce::String ("prompt for ") + c.name);
        EXPECT_EQ (outcome.success, c.success);
        EXPECT_EQ (outcome.errorCode, c.errorCode);
        EXPECT_EQ (outcome.message, c.message);
        EXPECT_EQ (outcome.promptIssue, c.promptIssue);
        EXPECT_EQ (processor->conversationHistoryToVar().size(), historyBefore + (c.success ? 1 : 0));
        EXPECT_FALSE (processor->isAiBusy());

        // The diagnostic report names the failed request's own prompt, whatever the slot says now.
        processor->getLastPromptSlots().set (processor->getEditedPart(), "a later prompt");
        const auto report = juce::JSON::parse (OrvexSynthAudioProcessor::buildDiagnosticLogBody (outcome));
        EXPECT_EQ (report["prompt_text"].toString(), juce::String ("prompt for ") + c.name);
        EXPECT_EQ (report["error_code"].toString(), c.errorCode);
    }
    EXPECT_EQ (transpose->getValue(), transposeBefore) << "a reply never moves host parameters";
    EXPECT_EQ (mpe->getValue(), mpeBefore);
    EXPECT_EQ (processor->getAccountState().balance.load(), 3) << "the no-sound reply still updates the account";
}

TEST_F (AiRequestTest, RefusedTokenSignsOutAndStillReachesTheCaller)
{
    // The fingerprint is that of "tok", the token set in SetUp, so the refusal concerns the token
    // in use. The reply itself has no error_code; invalid_token is worked out on the processor's
    // side.
    service.routeJson (kRequestGeneratePath, jsonObject ({ { "status", "error" }, { "token_fp", tokenFingerprintFor ("tok") } }), 401);
    const auto outcome = request ("pad");
    EXPECT_EQ (outcome.errorCode, "invalid_token");
    EXPECT_FALSE (processor->getAccountState().isSignedIn());
}

TEST_F (AiRequestTest, HistoryKeepsTheLastFivePromptsOldestFirst)
{
    service.routeJson (kRequestGeneratePath, soundReply ("Pad", 800.0, 1));
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE (request ("p" + juce::String (i)).success);
    service.takeRequests();
    request ("p7");

    const auto sent = lastBody()["conversation_history"];
    ASSERT_EQ (sent.size(), 5);
    // p7 goes out with the five prompts before it: i = 0 is p2 and i = 4 is p6, while p1 has
    // dropped out and p7 itself is not yet in. Once p7 has succeeded it is the newest of the five
    // kept, at index 4.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (sent[i]["prompt"].toString(), "p" + juce::String (i + 2));
    EXPECT_EQ (processor->conversationHistoryToVar().size(), 5);
    EXPECT_EQ (processor->conversationHistoryToVar()[4]["prompt"].toString(), "p7");
}

TEST_F (AiRequestTest, ReleasingResourcesKeepsTheRunningRequest)
{
    processor->prepareToPlay (48000.0, 256);
    service.routeJson (kRequestGeneratePath, soundReply ("Bass", 700.0, 4));
    processor->startAiGenerate ("bass", recorder());
    // A host may call this whenever it stops audio, so a running request must not be tied to
    // playback.
    processor->releaseResources();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! outcomes.empty(); }, 15000));
    EXPECT_TRUE (outcomes[0].success);
    EXPECT_FLOAT_EQ (cutoff (0), 700.0f);
    EXPECT_EQ (processor->getAccountState().balance.load(), 4);
    EXPECT_FALSE (processor->isAiBusy());
}

TEST_F (AiRequestTest, StartingTheAccountLoadsTheRecordAndRefreshesTheCredits)
{
    processor->getAccountState().email = "me@example.com";
    // The saved record, with the "tok" from SetUp and this address, is what the second processor
    // has to find.
    ASSERT_TRUE (processor->getAccountState().save());
    service.routeJson ("/v1/ox4/credits/status", jsonObject ({ { "status", "ok" }, { "balance", 42 } }));
    service.takeRequests();

    auto second = std::make_unique<OrvexSynthAudioProcessor> (service.endpoint());
    EXPECT_FALSE (second->getAccountState().isSignedIn()) << "nothing is read before the start-up message";
    ASSERT_TRUE (pumpMessagesUntil ([&] { return second->hasHandledStartupMessage(); }, 5000));
    EXPECT_EQ (second->getAccountToken(), "tok");
    EXPECT_EQ (second->getAccountState().email, "me@example.com");
    EXPECT_TRUE (pumpMessagesUntil ([&] { return second->getAccountState().balance.load() == 42; }, 15000));
    // Another 1.2 s of messages gives a repeated request time to show. A count of one also means
    // that the first processor stayed quiet, as SetUp marked its credits fresh.
    runMessageLoop (1200);
    EXPECT_EQ (service.takeRequests().size(), 1) << "the ticker does not ask again within the day";
}

TEST_F (AiRequestTest, ProcessorDestroyedWhileARequestRuns)
{
    // The exchange is still waiting for the service: nothing arrives, and the thread ends.
    service.route (kRequestGeneratePath, jsonObject ({ { "fault", "stall" }, { "seconds", 3 } }));
    processor->startAiGenerate ("pad", recorder());
    // Waits until the service has the request, so that the processor is destroyed in mid-exchange
    // and not before the request went out.
    for (int i = 0; i < 1000 && service.takeRequests().isEmpty(); ++i)
        juce::Thread::sleep (5);
    processor.reset();
    runMessageLoop (100);
    EXPECT_TRUE (outcomes.empty());
    EXPECT_TRUE (pumpMessagesUntil ([] { return aiClientThreads() == 0; }, 10000)) << "the client's thread ended";

    // The result was already posted: it reaches the caller as the reply gave it, nothing applied.
    SetUp();
    service.routeJson (kRequestGeneratePath, soundReply ("Late", 900.0, 8));
    processor->startAiGenerate ("late", recorder());
    waitForPostedResult();
    // The result is posted but not yet delivered, so the callback has to run without a processor
    // behind it.
    processor.reset();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! outcomes.empty(); }, 5000));
    EXPECT_TRUE (outcomes[0].success);
    // The success is the reply's own, but the name "Late" is missing, whereas a reply of the same
    // shape gives "Glass Pad" when the processor is still there to take it.
    EXPECT_TRUE (outcomes[0].presetName.isEmpty());
    EXPECT_EQ (aiClientThreads(), 0);
}
} // namespace
