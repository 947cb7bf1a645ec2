// What every reply path takes from the service: deeply nested replies are refused before they
// are parsed on each path (credits, sign-in, sign-out, reports), and texts with lone surrogates
// reach the account as text that its record can store.

#include "cloud/AccountClient.h"
#include "cloud/AccountState.h"
#include "cloud/FeedbackClient.h"
#include "platform/JsonParse.h"
#include "support/LocalService.h"
#include "common/MessageLoop.h"
#include "common/TemporaryHome.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <optional>

namespace
{
using namespace OX4AccountClient;

// Sends requests through the account and feedback clients and looks at what their callbacks
// receive. await turns a callback into a return value, and acceptedOn uses it to reduce each
// path's own result type to one yes or no, so that one table can cover all the paths.
class ServiceReplyTest : public ::testing::Test
{
protected:
    void SetUp() override { service.reset(); }

    // Starts one request and waits on the message thread for its one result.
    template <typename Result, typename Start>
    std::optional<Result> await (Start&& start)
    {
        // Stays empty when no result arrives, which differs from a result that reports a failure.
        std::optional<Result> result;
        start ([&] (Result r) { result = r; });
        // The callback needs the message loop to run, so a plain blocking wait here would hold up
        // its own result.
        pumpMessagesUntil ([&] { return result.has_value(); }, 15000);
        return result;
    }

    // Whether the path's result shows an accepted reply (true) or a failed exchange (false).
    bool acceptedOn (const juce::String& path)
    {
        const auto& endpoint = service.endpoint();

        // Credits and sign-in results are judged by networkError and not by ok, so a reply that
        // lacks their other members still counts as accepted.
        if (path == "/v1/ox4/credits/status")
            return ! await<CreditsStatusResult> ([&] (auto cb) { requestCreditsStatus (nullptr, endpoint, "tok", cb); })->networkError;
        if (path == "/v1/ox4/login/start")
            return ! await<LoginStartResult> ([&] (auto cb) { requestLoginStart (nullptr, endpoint, cb); })->networkError;
        if (path == "/v1/ox4/login/poll")
            return ! await<LoginPollResult> ([&] (auto cb) { requestLoginPoll (nullptr, endpoint, "state", cb); })->networkError;
        if (path == "/v1/ox4/logout")
            return await<LogoutResult> ([&] (auto cb) { requestLogout (nullptr, endpoint, "tok", cb); })->ok;

        // Whatever path gets this far and is not the feedback path is sent as a diagnostic log, so
        // a path of another kind needs its own branch above.
        const int kind = path == "/v1/ox4/feedback" ? FeedbackClient::feedback : FeedbackClient::diagnosticLog;
        const auto result = await<FeedbackClient::Result> ([&] (auto cb) { FeedbackClient::send (kind, "{}", "tok", nullptr, endpoint, cb); });
        return result->ok;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    TemporaryHome home;
    LocalService& service = LocalService::shared();
};

TEST_F (ServiceReplyTest, EveryReplyPathRefusesNestingPastTheLimitAndReadsItAtTheLimit)
{
    // Taken from the parser's own constant, so the boundary rows follow when the limit changes.
    const int limit = OX4Platform::kMaxForeignJsonDepth;
    // 30000 levels fill most of the 65536 bytes that these paths accept.
    const struct { const char* name; int depth; bool accepted; } depths[] = {
        { "at the limit", limit, true },
        { "one level past", limit + 1, false },
        { "30000 levels", 30000, false },
    };

    // Six paths with three depths each give 18 exchanges, each with a newly set route.
    for (const auto* path : { "/v1/ox4/credits/status", "/v1/ox4/login/start", "/v1/ox4/login/poll", "/v1/ox4/logout",
                              "/v1/ox4/feedback", "/v1/ox4/telemetry" })
    {
        for (const auto& depth : depths)
        {
            SCOPED_TRACE (juce::String (path) + ", " + depth.name);
            const auto text = nestedReplyText (R"("status":"ok")", depth.depth);
            // A text above the size limit would be refused for its length and would prove nothing
            // about the depth.
            ASSERT_LE (text.length(), 65536);
            service.route (path, jsonObject ({ { "raw", text } }));
            EXPECT_EQ (acceptedOn (path), depth.accepted);
        }
    }
}

TEST_F (ServiceReplyTest, LoneSurrogatesOfASignInAndOfTheCreditsReachTheRecordAsReplacementCharacters)
{
    const auto replacement = juce::String::charToString (0xfffd);
    service.route ("/v1/ox4/login/poll", jsonObject ({ { "raw", R"({"status":"ok","token":"tok","user_email":"a\ud800b@example.com"})" } }));
    const auto poll = await<LoginPollResult> ([&] (auto cb) { requestLoginPoll (nullptr, service.endpoint(), "state", cb); });
    // The optional is tested before it is dereferenced, since a timeout leaves it empty.
    ASSERT_TRUE (poll && poll->ok);
    EXPECT_EQ (poll->email, "a" + replacement + "b@example.com");

    // The account dialog stores a verified sign-in.
    AccountState account (service.endpoint());
    account.token = poll->token;
    account.email = poll->email;
    ASSERT_TRUE (account.save()) << "the record could not store the e-mail";

    // Here the lone half is a second one, and it stands at the very start of the text.
    service.route ("/v1/ox4/credits/status", jsonObject ({ { "raw", R"({"status":"ok","balance":9,"subscription_period_end":"\udfff2027"})" } }));
    const auto credits = await<CreditsStatusResult> ([&] (auto cb) { requestCreditsStatus (nullptr, service.endpoint(), "tok", cb); });
    ASSERT_TRUE (credits && credits->ok);
    // Passes the same token that was stored in the account above.
    account.applyCreditsStatus ("tok", *credits);

    // A second object that loads the record shows what was really stored, not what the first one
    // still holds in memory.
    AccountState loaded (service.endpoint());
    loaded.load();
    EXPECT_EQ (loaded.token, "tok");
    EXPECT_EQ (loaded.email, "a" + replacement + "b@example.com");
    EXPECT_EQ (loaded.periodEnd, replacement + "2027");
    EXPECT_EQ (loaded.balance.load(), 9) << "the balance update was lost";
}
} // namespace
