/*
 * Runs the client that asks the cloud service for a sound, and checks the request it sends, the
 * result it hands back and how it stops. A test sets a reply or a fault on the generate route,
 * starts the client's thread and runs the message loop until the callback delivers. Tests of
 * cancelling wait until the service has received the request, so that the client is stopped while
 * waiting for the reply. The last fixture applies finished results to an account without any
 * network.
 */
#include "cloud/AICloudClient.h"
#include "cloud/AccountState.h"
#include "cloud/DeviceId.h"
#include "platform/JsonParse.h"
#include "processor/persistence/PresetFiles.h"
#include "support/LocalService.h"
#include "common/MessageLoop.h"
#include "common/TemporaryHome.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

namespace
{
const juce::String kGenerate = AICloudClient::kGeneratePath;
// Only the members of a JSON object, without the braces around them, so that a row can wrap them
// in its own raw text.
const juce::String kSound = R"("status":"success","parameters":{"filter":{"cutoff":900}})";

// Each entry holds just a prompt. An empty list gives an empty array, not a void value.
juce::var historyOf (std::initializer_list<const char*> prompts)
{
    juce::Array<juce::var> list;

    for (const auto* prompt : prompts)
        list.add (jsonObject ({ { "prompt", prompt } }));

    return list;
}

// Each request gets a client and thread of its own in run(), while the service is shared and reset
// between tests.
class AiCloudClientTest : public ::testing::Test
{
protected:
    void SetUp() override { service.reset(); }

    // Runs one request to the end and returns what reached the callback.
    std::vector<AiCloudResult> run (const juce::String& prompt, const juce::String& token = "tok",
                                    const juce::var& current = {}, const juce::var& history = juce::Array<juce::var>())
    {
        // Collects results in a list so that a second delivery shows in its size. It is declared
        // before the client, whose callback refers to it, and so outlives it.
        std::vector<AiCloudResult> results;
        AICloudClient client (prompt, nullptr, [&] (AiCloudResult r) { results.push_back (r); }, current, history, token,
                              service.endpoint());
        EXPECT_TRUE (client.startThread());
        // Gives up after 15000 and leaves the list empty, so callers have to check its size before
        // they read a result.
        pumpMessagesUntil ([&] { return ! results.empty(); }, 15000);
        // Leaves time for a wrong second result to arrive.
        runMessageLoop (20);
        return results;
    }

    // Also checks that exactly one result came. When there is none it returns a default result,
    // because front() on an empty vector is undefined.
    AiCloudResult resultFor (const juce::var& body, int status = 200, const juce::String& token = "tok")
    {
        service.routeJson (kGenerate, body, status);
        auto results = run ("a warm pad", token);
        EXPECT_EQ (results.size(), 1u);
        return results.empty() ? AiCloudResult() : results.front();
    }

    juce::var lastBody()
    {
        const auto requests = service.takeRequests();
        return requests.isEmpty() ? juce::var() : juce::JSON::parse (requests.getLast()["body"].toString());
    }

    juce::ScopedJuceInitialiser_GUI gui;
    LocalService& service = LocalService::shared();
};

TEST_F (AiCloudClientTest, RequestBodyCarriesTheMembersInOrderForATableOfPrompts)
{
    // Any reply will do here, as only the request is examined. A failure keeps it short.
    service.routeJson (kGenerate, jsonObject ({ { "status", "error" } }));
    // 1250 repeats of two characters make 2500, so the cut at 2000 takes effect.
    const juce::String longPrompt = juce::String::repeatedString ("ab", 1250);
    // Each character takes two bytes in UTF-8, so this is 2100 characters in 4200 bytes. A cut at
    // 2000 bytes would leave only 1000 characters, and the row would fail.
    const auto umlauts = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa4"), 2100);

    struct Case
    {
        const char* name;
        juce::String prompt, expectedPrompt;
        // Some rows pass an empty array and others a void value. Both have size 0, and both must
        // leave the history out of the request.
        juce::var history;
        bool refine;
    } cases[] = {
        { "short prompt, no history", "warm pad", "warm pad", juce::Array<juce::var>(), false },
        { "cut at 2000 characters", longPrompt, longPrompt.substring (0, 2000), juce::var(), false },
        { "cut by characters, not bytes", umlauts, umlauts.substring (0, 2000), juce::var(), false },
        { "history of five", "brighter", "brighter", historyOf ({ "p1", "p2", "p3", "p4", "p5" }), false },
        { "refinement with current sound", "darker", "darker", historyOf ({ "p1" }), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The parameter is given by its flat name filterCutoff but has to arrive nested, as cutoff
        // inside filter.
        const auto current = c.refine ? buildAiParameterSet ({ { "filterCutoff", 1234.0f } }) : juce::var();
        run (c.prompt, "tok", current, c.history);
        const auto requests = service.takeRequests();
        ASSERT_EQ (requests.size(), 1);
        EXPECT_EQ (requests[0]["headers"]["authorization"].toString(), "Bearer tok");

        // The raw text is kept beside the parsed body because looking members up by name says
        // nothing about their order.
        const auto text = requests[0]["body"].toString();
        const auto body = juce::JSON::parse (text);
        EXPECT_EQ (body["hwid"].toString(), getDeviceId());
        EXPECT_EQ (body["prompt"].toString(), c.expectedPrompt);
        EXPECT_EQ (body["client_version"].toString(), "1.0.2");
        EXPECT_EQ ((int) body["param_schema"], 2);
        EXPECT_TRUE ((bool) body["include_fx"]);
        // Without a current sound or a history the member must be missing altogether, not sent as
        // null.
        EXPECT_EQ (body.hasProperty ("current_parameters"), c.refine);
        EXPECT_EQ (body.hasProperty ("conversation_history"), c.history.size() > 0);

        if (c.refine)
            EXPECT_DOUBLE_EQ ((double) body["current_parameters"]["filter"]["cutoff"], 1234.0);

        if (c.history.size() > 0)
        {
            ASSERT_EQ (body["conversation_history"].size(), c.history.size());
            EXPECT_EQ (body["conversation_history"][0]["prompt"].toString(), "p1");
        }

        // Members in the order the service expects.
        int last = -1;

        for (const auto* key : { "\"hwid\"", "\"prompt\"", "\"client_version\"", "\"param_schema\"", "\"current_parameters\"",
                                 "\"conversation_history\"", "\"include_fx\"" })
        {
            // Finds the first place of the key. That matters for "prompt", which appears again
            // inside each history entry, after the top-level one.
            const int at = text.indexOf (key);

            // Optional members that are not in this request give -1 and are skipped, so the order
            // is checked among those present.
            if (at >= 0)
            {
                EXPECT_GT (at, last) << key;
                last = at;
            }
        }
    }
}

TEST_F (AiCloudClientTest, SuccessfulReplyBecomesASnapshotWithAccountFigures)
{
    // Slot 2 is described twice, by mod2 and by the second modMatrix element, to show which one
    // wins. The last modMatrix element names a source too, but it lies beyond the eight that are
    // read.
    const auto reply = juce::JSON::parse (R"({"status":"success","suggested_preset_name":"Glass Pad",
        "credit_balance":12,"top_up_url":"https://127.0.0.1/top","plan":"free","bonus_balance":3,
        "usage_limits":{"weekly":{"used_pct":25}},
        "parameters":{"engine":"Wavetable","filter":{"cutoff":900,"type":"moog"},
                      "mod2":{"src":"LFO"},"modMatrix":[{},{"src":"Velocity"},{},{},{},{},{},{},{},{},{},{"src":"LFO"}]}})");
    const auto result = resultFor (reply);
    EXPECT_TRUE (result.success);
    EXPECT_EQ (result.message, "OK");
    EXPECT_TRUE (result.errorCode.isEmpty());
    EXPECT_EQ (result.snapshot.label, "Glass Pad");
    EXPECT_EQ (result.snapshot.values.at ("engine"), 6.0f);
    EXPECT_EQ (result.snapshot.values.at ("filterCutoff"), 900.0f);
    // Names in the reply become numbers in the snapshot, here "moog" as 7 and the engine
    // "Wavetable" as 6.
    EXPECT_EQ (result.snapshot.values.at ("filterType"), 7.0f);
    EXPECT_EQ (result.snapshot.values.at ("mod2Src"), 4.0f) << "the modMatrix element wins over mod2";
    // The four are engine, filterCutoff, filterType and mod2Src. An empty modMatrix element adds
    // nothing, and a ninth or later one would show up as a fifth value.
    EXPECT_EQ (result.snapshot.values.size(), 4u) << "only the first eight modMatrix elements are read";
    EXPECT_EQ (result.creditBalance, 12);
    EXPECT_EQ (result.topUpUrl, "https://127.0.0.1/top");
    EXPECT_EQ (result.plan, 1);
    EXPECT_EQ (result.bonusBalance, 3);
    // The account figures travel beside the snapshot, so that the caller can apply them to the
    // account separately.
    EXPECT_DOUBLE_EQ (result.usedPct, 25.0);
}

TEST_F (AiCloudClientTest, EveryResultCodeReachesTheCaller)
{
    // The rows fall into two kinds. Replies that can't be accepted as a whole, being unsigned,
    // altered, too long, too deeply nested or followed by more text, all give
    // "network_unreachable". Replies that were read but hold no usable sound give
    // "bad_parameters", the service's own code, or no code at all.
    struct Case
    {
        const char* name;
        // The size rows sit on both sides of the limit: 262144 bytes are read and end in "Unknown
        // error", while one byte more is dropped unread. The depth rows do the same with
        // kMaxForeignJsonDepth, and the one with 60000 levels must end as an ordinary failure too.
        juce::var config; // a route configuration
        // Empty on success, but also when a failed reply names no code, so success has to be read
        // from its own flag.
        const char* errorCode;
        const char* message;
        bool success;
    } cases[] = {
        { "tampered reply", jsonObject ({ { "fault", "tamper" } }), "network_unreachable", "Network unreachable", false },
        { "unsigned reply", jsonObject ({ { "fault", "nosig" } }), "network_unreachable", "Network unreachable", false },
        { "reply over 262144 bytes", jsonObject ({ { "size", 262145 } }), "network_unreachable", "Network unreachable", false },
        { "reply of 262144 bytes is read", jsonObject ({ { "size", 262144 } }), "", "Unknown error", false },
        { "success without parameters", jsonObject ({ { "body", jsonObject ({ { "status", "success" }, { "credit_balance", 4 } }) } }),
          "bad_parameters", "Parameter parse failed", false },
        { "success with an empty parameter set",
          jsonObject ({ { "body", juce::JSON::parse (R"({"status":"success","parameters":{"nope":{"x":1},"filter":{"type":"Fancy"}}})") } }),
          "bad_parameters", "Parameter parse failed", false },
        { "sound nested to the limit", jsonObject ({ { "raw", nestedReplyText (kSound, OX4Platform::kMaxForeignJsonDepth) } }),
          "", "OK", true },
        { "sound nested one level too deep", jsonObject ({ { "raw", nestedReplyText (kSound, OX4Platform::kMaxForeignJsonDepth + 1) } }),
          "network_unreachable", "Network unreachable", false },
        { "sound nested 60000 levels deep", jsonObject ({ { "raw", nestedReplyText (kSound, 60000) } }),
          "network_unreachable", "Network unreachable", false },
        { "text after the reply", jsonObject ({ { "raw", "{" + kSound + "}\n{}" } }), "network_unreachable", "Network unreachable", false },
        { "Success in capitals is a failure", jsonObject ({ { "body", jsonObject ({ { "status", "Success" } }) } }), "", "Unknown error", false },
        { "service's own code", jsonObject ({ { "body", jsonObject ({ { "status", "error" }, { "error_code", "insufficient_credits" },
                                                                      { "message", "Out of credits" } }) } }),
          "insufficient_credits", "Out of credits", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Uses route() instead of routeJson() because the rows need faults, sizes and raw text,
        // not just a JSON body.
        service.route (kGenerate, c.config);
        const auto results = run ("pad");
        ASSERT_EQ (results.size(), 1u);
        EXPECT_EQ (results[0].success, c.success);
        EXPECT_EQ (results[0].errorCode, c.errorCode);
        EXPECT_EQ (results[0].message, c.message);
        // One row has credit_balance 4 in a reply without parameters and still expects -1. A reply
        // whose sound can't be used does not pass its balance on.
        EXPECT_EQ (results[0].creditBalance, -1);
    }
}

// The limit of 150 counts what a name takes up once escaped for a file, not its characters. A
// colon counts three, so 50 of 60 remain. A two-byte letter counts two, so 75 of 100 remain.
TEST_F (AiCloudClientTest, SuggestedPresetNameIsCutToThePresetNameLimit)
{
    const auto umlaut = juce::String::charToString (0xe4);
    const struct
    {
        const char* name;
        juce::String suggested;
        juce::String expected;
    } cases[] = {
        { "a short name", "Glass Pad", "Glass Pad" },
        { "exactly the limit", juce::String::repeatedString ("a", 150), juce::String::repeatedString ("a", 150) },
        { "200 kB", juce::String::repeatedString ("a", 200000), juce::String::repeatedString ("a", 150) },
        { "escaped characters count", juce::String::repeatedString (":", 60), juce::String::repeatedString (":", 50) },
        { "two-byte characters count", juce::String::repeatedString (umlaut, 100), juce::String::repeatedString (umlaut, 75) },
        { "control characters go", "\aGlass\x1f Pad\x7f\n", "Glass Pad" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The single cutoff value is needed, because a reply without any known parameter would
        // fail before its name mattered.
        const auto result = resultFor (jsonObject ({ { "status", "success" }, { "suggested_preset_name", c.suggested },
                                                     { "parameters", jsonObject ({ { "filter", jsonObject ({ { "cutoff", 900 } }) } }) } }));
        EXPECT_TRUE (result.success);
        EXPECT_EQ (result.snapshot.label, c.expected);
        // Shortening must leave a name that still gives a preset file name, or the sound could not
        // be saved under it.
        EXPECT_TRUE (presetFileNameFor (result.snapshot.label).isNotEmpty()) << "a sound cannot be saved under the name";
    }
}

TEST_F (AiCloudClientTest, FailureReplyCarriesItsLinksAndPromptIssue)
{
    // A failure has no snapshot, but its balance, links and prompt flag must still come through,
    // so that the user can be told what to do next.
    const auto result = resultFor (juce::JSON::parse (R"({"status":"error","message":"Too vague","prompt_issue":true,
        "credit_balance":2,"upgrade_url":"https://127.0.0.1/up","top_up_url":"https://127.0.0.1/top"})"));
    EXPECT_FALSE (result.success);
    EXPECT_EQ (result.message, "Too vague");
    EXPECT_TRUE (result.promptIssue);
    EXPECT_EQ (result.creditBalance, 2);
    EXPECT_EQ (result.upgradeUrl, "https://127.0.0.1/up");
    EXPECT_EQ (result.topUpUrl, "https://127.0.0.1/top");
}

TEST_F (AiCloudClientTest, RefusedTokenWithoutCodeGivesInvalidToken)
{
    // The fingerprint belongs to "tok", the token resultFor() sends by default. The reply names
    // neither a code nor a message, so both expected texts are the client's own fallbacks.
    const auto result = resultFor (jsonObject ({ { "status", "error" }, { "token_fp", tokenFingerprintFor ("tok") } }), 401);
    EXPECT_TRUE (result.authFailure);
    EXPECT_EQ (result.errorCode, "invalid_token");
    EXPECT_EQ (result.message, "Unknown error");
}

TEST_F (AiCloudClientTest, DeletingTheClientWhileItWaitsPostsNothingAndReturnsPromptly)
{
    // The service holds its reply back for 5 seconds, which keeps the client waiting while it is
    // deleted.
    service.route (kGenerate, jsonObject ({ { "fault", "stall" }, { "seconds", 5 } }));
    int calls = 0;
    // Held by pointer so that the test can choose the moment of deletion and measure it.
    auto client = std::make_unique<AICloudClient> ("pad", nullptr, [&] (AiCloudResult) { ++calls; }, juce::var(), juce::var(),
                                                   "tok", service.endpoint());
    ASSERT_TRUE (client->startThread());

    // Without this wait the client could be deleted before it had sent anything, and the test
    // would not cover an open request.
    while (service.takeRequests().isEmpty())
        juce::Thread::sleep (5);

    const auto start = juce::Time::getMillisecondCounter();
    client.reset();
    // Finishing below 3 seconds proves that the destructor interrupts the wait instead of sitting
    // out the stall.
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 3000u);   // the stall would last 5 s
    // A result posted before the deletion would still be in the queue. Running the loop lets it
    // show itself in the count.
    runMessageLoop (300);
    EXPECT_EQ (calls, 0);
}

TEST_F (AiCloudClientTest, ProcessorsCancelFlagStopsTheRequestWithoutAResult)
{
    service.route (kGenerate, jsonObject ({ { "fault", "stall" }, { "seconds", 5 } }));
    // The flag is shared with the client, so setting it from outside reaches the running thread.
    // Unlike in the test above, the client itself stays alive.
    auto flag = std::make_shared<std::atomic<bool>> (false);
    int calls = 0;
    AICloudClient client ("pad", flag, [&] (AiCloudResult) { ++calls; }, {}, {}, "tok", service.endpoint());
    ASSERT_TRUE (client.startThread());

    while (service.takeRequests().isEmpty())
        juce::Thread::sleep (5);

    flag->store (true);
    // The client has to take the outside flag into account, although nobody asked its thread to
    // stop.
    EXPECT_TRUE (client.shouldStop());
    // Time for the thread to notice the flag and for a wrongly posted result to be delivered.
    runMessageLoop (400);
    EXPECT_EQ (calls, 0);

    // The flag is already set when the thread starts. Starting still succeeds, but no request may
    // go out.
    auto cancelled = std::make_shared<std::atomic<bool>> (true);
    AICloudClient never ("pad", cancelled, [&] (AiCloudResult) { ++calls; }, {}, {}, "tok", service.endpoint());
    ASSERT_TRUE (never.startThread());
    runMessageLoop (200);
    EXPECT_EQ (calls, 0);
    // The first client's request was taken in the wait above, so anything found here would come
    // from the second one.
    EXPECT_TRUE (service.takeRequests().isEmpty());
}

// Results are applied directly, so neither the service nor a message loop is needed. The account's
// host decides which top-up links are accepted.
class AiAccountUpdateTest : public ::testing::Test
{
protected:
    TemporaryHome home;
    AccountState account { OX4Net::ServiceEndpoint { "cloud.example.com", 443, {}, {} } };
};

TEST_F (AiAccountUpdateTest, FiguresApplyOnlyForTheCurrentTokenAndARefusalSignsOutOnlyThatToken)
{
    // Set directly and not saved, as only the state in memory is checked here.
    account.token = "tok";
    AiCloudResult result;
    result.creditBalance = 9;
    result.plan = 2;
    result.usedPct = 10.0;
    result.topUpUrl = "https://cloud.example.com/top";
    account.applyAiResult (result, "tok");
    // No bonus is set yet, so the credit balance of 9 is taken as it is.
    EXPECT_EQ (account.balance, 9);
    EXPECT_EQ (account.plan, 2);
    EXPECT_EQ (account.topUpUrl, "https://cloud.example.com/top");

    result.bonusBalance = 50;
    account.applyAiResult (result, "tok");
    EXPECT_EQ (account.balance, 50) << "the bonus balance replaces the credit balance";

    result.creditBalance = 1;
    account.applyAiResult (result, "older");
    EXPECT_EQ (account.balance, 50) << "a reply to another token's request";

    AiCloudResult refused;
    refused.authFailure = true;
    // The refusal is for a token that is no longer in use and leaves the user signed in. The same
    // refusal for "tok" then signs out.
    account.applyAiResult (refused, "older");
    EXPECT_EQ (account.token, "tok");
    account.applyAiResult (refused, "tok");
    EXPECT_FALSE (account.isSignedIn());
}
} // namespace
