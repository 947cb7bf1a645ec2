/*
 * Checks the JSON bodies built for feedback and diagnostic logs, and how a report goes to the
 * local service and comes back as a Result. The body tests parse the text for its values and
 * search the raw text for the order of its members. The sending tests set a route, call
 * sendAndWait and compare the results with the requests the service recorded. Results are
 * delivered through the message loop, so the fixture keeps JUCE initialised and pumps messages
 * while it waits.
 */
#include "cloud/FeedbackClient.h"
#include "support/LocalService.h"
#include "common/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

namespace
{
using namespace FeedbackClient;

class FeedbackClientTest : public ::testing::Test
{
protected:
    void SetUp() override { service.reset(); }

    // Returns all results delivered, so a test can tell none, one and several apart. The wait ends
    // with the first result or after waitMs.
    std::vector<Result> sendAndWait (int kind, const juce::String& body, const juce::String& token = "tok",
                                     CloudCancelFlag flag = nullptr, int waitMs = 10000)
    {
        std::vector<Result> results;
        send (kind, body, token, flag, service.endpoint(), [&] (Result r) { results.push_back (r); });
        pumpMessagesUntil ([&] { return ! results.empty(); }, waitMs);
        // Pumps 20 ms longer so that a second, unwanted result would show up in the vector.
        runMessageLoop (20);
        return results;
    }

    // Sets up the JUCE message manager that the message pumping above relies on.
    juce::ScopedJuceInitialiser_GUI gui;
    LocalService& service = LocalService::shared();
};

TEST (FeedbackBodies, FeedbackAndDiagnosticLogMembersInOrderWithOptionalOnesLeftOut)
{
    const auto feedback = buildFeedbackBody ("Bug", "It crackles", "Linux", "Reaper");
    const auto parsed = juce::JSON::parse (feedback);
    EXPECT_EQ (parsed["category"].toString(), "Bug");
    EXPECT_EQ (parsed["message"].toString(), "It crackles");
    EXPECT_EQ (parsed["plugin_version"].toString(), "1.0.2");
    EXPECT_EQ (parsed["os_name"].toString(), "Linux");
    EXPECT_EQ (parsed["daw_name"].toString(), "Reaper");
    // indexOf gives -1 for a missing member, which would pass on the left side, so these order
    // checks lean on the value checks above.
    EXPECT_LT (feedback.indexOf ("\"category\""), feedback.indexOf ("\"message\""));
    EXPECT_LT (feedback.indexOf ("\"message\""), feedback.indexOf ("\"plugin_version\""));
    EXPECT_LT (feedback.indexOf ("\"os_name\""), feedback.indexOf ("\"daw_name\""));
    EXPECT_FALSE (juce::JSON::parse (buildFeedbackBody ("c", "m", "Linux", {})).hasProperty ("daw_name"));

    const auto log = buildDiagnosticLogBody ("bad_parameters", "Parameter parse failed", "Linux", "Bitwig", "glassy bells");
    const auto parsedLog = juce::JSON::parse (log);
    EXPECT_EQ (parsedLog["error_code"].toString(), "bad_parameters");
    EXPECT_EQ (parsedLog["error_message"].toString(), "Parameter parse failed");
    EXPECT_EQ (parsedLog["prompt_text"].toString(), "glassy bells");
    EXPECT_LT (log.indexOf ("\"error_code\""), log.indexOf ("\"error_message\""));
    EXPECT_LT (log.indexOf ("\"daw_name\""), log.indexOf ("\"prompt_text\""));

    // With empty texts error_code still stays in the body, while the message, the prompt and the
    // DAW name are left out.
    const auto bare = juce::JSON::parse (buildDiagnosticLogBody ({}, {}, "Linux", {}, {}));
    EXPECT_TRUE (bare.hasProperty ("error_code"));
    EXPECT_FALSE (bare.hasProperty ("error_message"));
    EXPECT_FALSE (bare.hasProperty ("prompt_text"));
    EXPECT_FALSE (bare.hasProperty ("daw_name"));
    EXPECT_TRUE (operatingSystemName().isNotEmpty());
}

TEST_F (FeedbackClientTest, EachKindGoesToItsPathAndItsResultIsRead)
{
    // Each row pairs a reply with the result expected from it. The last row carries the
    // fingerprint of "tok", the token sendAndWait sends by default; as that reply has no message,
    // the result's message is the code invalid_token.
    struct Case
    {
        const char* name;
        int kind;
        const char* path;
        juce::var reply;
        int status;
        bool ok;
        const char* message;
        bool authFailure;
    } cases[] = {
        { "feedback accepted", feedback, "/v1/ox4/feedback", jsonObject ({ { "status", "ok" } }), 200, true, "", false },
        { "log accepted with message", diagnosticLog, "/v1/ox4/telemetry", jsonObject ({ { "status", "ok" }, { "message", "thanks" } }), 200, true, "thanks", false },
        { "status in capitals is a refusal", feedback, "/v1/ox4/feedback", jsonObject ({ { "status", "OK" }, { "message", "no" } }), 200, false, "no", false },
        { "refused token without message", feedback, "/v1/ox4/feedback", jsonObject ({ { "status", "error" }, { "token_fp", tokenFingerprintFor ("tok") } }), 401, false, "invalid_token", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        service.routeJson (c.path, c.reply, c.status);
        const auto results = sendAndWait (c.kind, "{\"x\":1}");
        ASSERT_EQ (results.size(), 1u);
        EXPECT_EQ (results[0].ok, c.ok);
        EXPECT_EQ (results[0].message, c.message);
        EXPECT_EQ (results[0].authFailure, c.authFailure);

        // Taking the requests in each round leaves the next round with only its own.
        const auto requests = service.takeRequests();
        ASSERT_EQ (requests.size(), 1);
        EXPECT_EQ (requests[0]["path"].toString(), c.path);
        EXPECT_EQ (requests[0]["body"].toString(), "{\"x\":1}");
    }
}

TEST_F (FeedbackClientTest, UnsignedReplyIsUnreachableAndSignedOutSendsNoToken)
{
    // The reply does arrive, but its altered body fails the signature check, and the report then
    // counts as not delivered.
    service.route ("/v1/ox4/feedback", jsonObject ({ { "fault", "tamper" } }));
    auto results = sendAndWait (feedback, "{}");
    ASSERT_EQ (results.size(), 1u);
    EXPECT_FALSE (results[0].ok);
    EXPECT_EQ (results[0].message, "network_unreachable");
    // Drops the first request so that index 0 below is the signed-out one.
    service.takeRequests();

    service.routeJson ("/v1/ox4/feedback", jsonObject ({ { "status", "error" }, { "message", "sign in first" } }));
    results = sendAndWait (feedback, "{}", {});
    ASSERT_EQ (results.size(), 1u);
    EXPECT_EQ (results[0].message, "sign in first");
    EXPECT_FALSE (service.takeRequests()[0]["headers"].hasProperty ("authorization"));
}

TEST_F (FeedbackClientTest, CancelledReportSendsAndPostsNothing)
{
    service.routeJson ("/v1/ox4/feedback", jsonObject ({ { "status", "ok" } }));
    // The flag is already set and no result should come, so the wait lasts its full 300 ms; the
    // default would take 10 s.
    const auto results = sendAndWait (feedback, "{}", "tok", std::make_shared<std::atomic<bool>> (true), 300);
    EXPECT_TRUE (results.empty());
    EXPECT_TRUE (service.takeRequests().isEmpty());
}
} // namespace
