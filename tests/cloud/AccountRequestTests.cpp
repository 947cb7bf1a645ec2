/*
 * Sends the four account requests (credits status, login start, login poll, logout) to a local
 * service and checks how each reply is decoded. A test gives a route its reply, sends through
 * await(), which runs the message loop until the callback fires, then checks the result and often
 * the request the service recorded. The usage parser is also tested directly, without the service.
 * The service object is shared, so the fixture resets it before each test, and the requests
 * recorded within a test pile up until they are taken.
 */
#include "cloud/AccountClient.h"
#include "cloud/DeviceId.h"
#include "support/LocalService.h"
#include "common/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <optional>

namespace
{
using namespace OX4AccountClient;

// The request functions deliver through a callback, so nothing arrives unless the test runs the
// message loop. The fixture hides that behind await(), and creditsFor() adds the route for the
// request used most.
class AccountRequestTest : public ::testing::Test
{
protected:
    // The service outlives a single test. Checks such as a request count of exactly 1 need a start
    // without leftovers.
    void SetUp() override { service.reset(); }

    // Sends through the given starter and waits on the message thread for the one result.
    template <typename Result, typename Start>
    std::optional<Result> await (Start&& start)
    {
        // Stays empty when no callback came in time, which is why callers assert the optional
        // before they read through it.
        std::optional<Result> result;
        int deliveries = 0;
        start ([&] (Result r) {
            result = r;
            ++deliveries;
        });
        // Ends at the first delivery or when the limit of 10000 runs out, so a lost callback fails
        // the test instead of hanging it.
        pumpMessagesUntil ([&] { return deliveries > 0; }, 10000);
        // Runs the loop a little longer so that a wrong second delivery can still arrive and be
        // counted. Without this the check below would pass on a duplicate.
        runMessageLoop (20);
        // Zero deliveries pass here on purpose: the caller sees them as an empty optional.
        EXPECT_LE (deliveries, 1);
        return result;
    }

    // A 401 reply made for this helper needs the fingerprint of the same token that is sent, by
    // default "tok", to count as a refusal.
    std::optional<CreditsStatusResult> creditsFor (const juce::var& body, int status = 200, const juce::String& token = "tok")
    {
        service.routeJson ("/v1/ox4/credits/status", body, status);
        // await() passes its own callback in as cb. The result type has to be named because it
        // can't be deduced from the generic lambda.
        return await<CreditsStatusResult> ([&] (auto cb) { requestCreditsStatus (nullptr, service.endpoint(), token, cb); });
    }

    // JUCE's message manager has to exist while the tests run the message loop, so it lives as
    // long as the fixture.
    juce::ScopedJuceInitialiser_GUI gui;
    LocalService& service = LocalService::shared();
};

TEST_F (AccountRequestTest, CreditsStatusIsReadFromTheSignedReply)
{
    const auto body = juce::JSON::parse (R"({"status":"ok","balance":17,"has_subscription":true,
        "subscription_period_end":"2027-01-01","generate_cost":6,"refine_cost":3,
        "top_up_url":"https://127.0.0.1/top","user_email":"a@b.c","plan":"quillet","bonus_balance":40,
        "usage_limits":{"weekly":{"used_pct":12.5,"resets_at":"2027-01-02T03:04:05Z"}}})");
    const auto result = creditsFor (body);
    ASSERT_TRUE (result);
    EXPECT_TRUE (result->ok);
    EXPECT_FALSE (result->networkError);
    EXPECT_EQ (result->balance, 17);
    EXPECT_TRUE (result->hasSubscription);
    EXPECT_EQ (result->periodEnd, "2027-01-01");
    EXPECT_EQ (result->generateCost, 6);
    EXPECT_EQ (result->refineCost, 3);
    EXPECT_EQ (result->topUpUrl, "https://127.0.0.1/top");
    EXPECT_EQ (result->email, "a@b.c");
    // "quillet" maps to plan 2. The usage table further down covers 1 for "free" and 3 for
    // "vantor".
    EXPECT_EQ (result->usage.plan, 2);
    // The result keeps the balance of 17 and the bonus of 40 apart. Replacing one with the other
    // is left to AccountState.
    EXPECT_EQ (result->usage.bonusBalance, 40);
    EXPECT_DOUBLE_EQ (result->usage.usedPct, 12.5);
    // resetsAtMs is in milliseconds since the epoch. The expected number comes from JUCE's own ISO
    // 8601 parser rather than a literal.
    EXPECT_EQ (result->usage.resetsAtMs, juce::Time::fromISO8601 ("2027-01-02T03:04:05Z").toMilliseconds());
    EXPECT_TRUE (result->error.isEmpty());

    const auto requests = service.takeRequests();
    ASSERT_EQ (requests.size(), 1);
    EXPECT_EQ (requests[0]["method"].toString(), "GET");
    EXPECT_EQ (requests[0]["headers"]["authorization"].toString(), "Bearer tok");
}

TEST_F (AccountRequestTest, CreditsStatusFailuresCarryTheirCodes)
{
    // The refusal holds the fingerprint of "tok", the token that was sent, so it counts as an
    // authentication failure. The reply has no error code, so "invalid_token" is supplied on the
    // client's side.
    const auto refused = creditsFor (jsonObject ({ { "status", "error" }, { "token_fp", tokenFingerprintFor ("tok") } }), 401);
    ASSERT_TRUE (refused);
    EXPECT_TRUE (refused->authFailure);
    EXPECT_FALSE (refused->ok);
    EXPECT_FALSE (refused->networkError);
    EXPECT_EQ (refused->error, "invalid_token");

    // A refusal that does not carry this token's fingerprint is not trusted.
    const auto foreign = creditsFor (jsonObject ({ { "status", "error" }, { "token_fp", tokenFingerprintFor ("other") } }), 401);
    ASSERT_TRUE (foreign);
    EXPECT_FALSE (foreign->authFailure);
    // Reported like an unreachable service instead of a refusal, so code that signs out on
    // authFailure leaves the account alone.
    EXPECT_TRUE (foreign->networkError);

    // A reply with HTTP status 200 still fails when its own status is not "ok", and its detail
    // becomes the error text.
    const auto notOk = creditsFor (juce::JSON::parse (R"({"status":"busy","detail":"try later"})"));
    ASSERT_TRUE (notOk);
    EXPECT_FALSE (notOk->ok);
    EXPECT_EQ (notOk->error, "try later");

    // The status is compared with case, so "OK" is a failure. With no detail the error falls back
    // to "credits_failed", the missing costs read as 5 and 2, and the missing balance reads as -1,
    // meaning not known.
    const auto noDetail = creditsFor (juce::JSON::parse (R"({"status":"OK"})"));
    ASSERT_TRUE (noDetail);
    EXPECT_FALSE (noDetail->ok);
    EXPECT_EQ (noDetail->error, "credits_failed");
    EXPECT_EQ (noDetail->generateCost, 5);
    EXPECT_EQ (noDetail->refineCost, 2);
    EXPECT_EQ (noDetail->balance, -1);
}

// Needs no fixture, since the parser works on a value in memory. Unknown is -1 for the percentage,
// the reset time and the bonus, and 0 for the plan.
TEST (CreditsUsage, ParsingAndItsLimits)
{
    struct Case
    {
        const char* name;
        const char* json;
        // Numbers are clamped to 0 to 100, so 120 gives 100 and -4 gives 0, while the text "50" is
        // not accepted as a number. An explicit null for resets_at turns a used_pct of 70 into 0,
        // but a missing or unreadable resets_at leaves the percentage as it is.
        double usedPct;
        // The marker has to differ from -1, which already stands for no reset time.
        juce::int64 resetsAt; // -2: a parsed date
        // Plan names are matched with case and only as text, so "Free" and the number 2 both give
        // 0.
        int plan;
        // 5000000000 would not fit an int and is capped at 1000000000. A fraction or a negative
        // number is rejected as -1 rather than rounded, while 0 is a real bonus and is kept.
        int bonus;
    } cases[] = {
        { "not an object", "[1]", -1.0, -1, 0, -1 },
        { "plans", R"({"plan":"free"})", -1.0, -1, 1, -1 },
        { "plan vantor", R"({"plan":"vantor"})", -1.0, -1, 3, -1 },
        { "plan in capitals", R"({"plan":"Free"})", -1.0, -1, 0, -1 },
        { "plan not text", R"({"plan":2})", -1.0, -1, 0, -1 },
        { "bonus capped", R"({"bonus_balance":5000000000})", -1.0, -1, 0, 1000000000 },
        { "bonus with fraction", R"({"bonus_balance":5.5})", -1.0, -1, 0, -1 },
        { "bonus negative", R"({"bonus_balance":-3})", -1.0, -1, 0, -1 },
        { "bonus zero", R"({"bonus_balance":0})", -1.0, -1, 0, 0 },
        { "usage clamped high", R"({"usage_limits":{"weekly":{"used_pct":120}}})", 100.0, -1, 0, -1 },
        { "usage clamped low", R"({"usage_limits":{"weekly":{"used_pct":-4}}})", 0.0, -1, 0, -1 },
        { "usage as text", R"({"usage_limits":{"weekly":{"used_pct":"50"}}})", -1.0, -1, 0, -1 },
        { "null reset time", R"({"usage_limits":{"weekly":{"used_pct":70,"resets_at":null}}})", 0.0, -1, 0, -1 },
        { "reset time parsed", R"({"usage_limits":{"weekly":{"used_pct":7,"resets_at":" 2027-01-02T03:04:05Z "}}})", 7.0, -2, 0, -1 },
        { "reset time too short", R"({"usage_limits":{"weekly":{"used_pct":7,"resets_at":"2027"}}})", 7.0, -1, 0, -1 },
        { "reset time a number", R"({"usage_limits":{"weekly":{"used_pct":7,"resets_at":5}}})", 7.0, -1, 0, -1 },
        { "weekly not an object", R"({"usage_limits":{"weekly":3}})", -1.0, -1, 0, -1 },
        { "limits not an object", R"({"usage_limits":[{"weekly":{"used_pct":5}}]})", -1.0, -1, 0, -1 },
    };

    for (const auto& c : cases)
    {
        // The rows share the same checks, so the name is what tells a reader which row failed.
        SCOPED_TRACE (c.name);
        const auto usage = parseCreditsUsage (juce::JSON::parse (c.json));
        EXPECT_DOUBLE_EQ (usage.usedPct, c.usedPct);
        EXPECT_EQ (usage.plan, c.plan);
        EXPECT_EQ (usage.bonusBalance, c.bonus);

        // The text in this row has a space at each end, yet it must give the same time as the bare
        // date.
        if (c.resetsAt == -2)
            EXPECT_EQ (usage.resetsAtMs, juce::Time::fromISO8601 ("2027-01-02T03:04:05Z").toMilliseconds());
        else
            EXPECT_EQ (usage.resetsAtMs, c.resetsAt);
    }
}

TEST_F (AccountRequestTest, LoginStartSendsTheDeviceAndReadsEveryOutcome)
{
    struct Case
    {
        const char* name;
        const char* reply;
        bool ok;
        const char* error;
    } cases[] = {
        { "started", R"({"status":"ok","state":"s1","login_url":"https://127.0.0.1/login?c=1","user_code":"ABCD"})", true, "" },
        { "no user code", R"({"status":"ok","state":"s1","login_url":"https://www.127.0.0.1/login"})", true, "" },
        { "login link on another host", R"({"status":"ok","state":"s1","login_url":"https://evil.net/login"})", false, "untrusted_login_url" },
        { "empty state with detail", R"({"status":"ok","state":"","login_url":"https://127.0.0.1/l","detail":"no state"})", false, "no state" },
        { "empty state without detail", R"({"status":"ok","login_url":"https://127.0.0.1/l"})", false, "login_start_failed" },
        { "status in capitals", R"({"status":"OK","state":"s","login_url":"https://127.0.0.1/l"})", false, "login_start_failed" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Replaces the reply of the row before. The recorded requests are not cleared between
        // rows.
        service.routeJson ("/v1/ox4/login/start", juce::JSON::parse (c.reply));
        const auto result = await<LoginStartResult> ([&] (auto cb) { requestLoginStart (nullptr, service.endpoint(), cb); });
        ASSERT_TRUE (result);
        EXPECT_EQ (result->ok, c.ok);
        EXPECT_EQ (result->error, c.error);
        // Even the rejected replies did arrive, so they must not look like a connection problem.
        EXPECT_FALSE (result->networkError);
    }

    // Holds the requests of all rows. The first is enough, because what is sent does not depend on
    // the row.
    const auto requests = service.takeRequests();
    ASSERT_FALSE (requests.isEmpty());
    const auto body = juce::JSON::parse (requests[0]["body"].toString());
    EXPECT_EQ (requests[0]["method"].toString(), "POST");
    EXPECT_EQ (body["hwid"].toString(), getDeviceId());
    EXPECT_TRUE (body.hasProperty ("device_name"));
    // The name depends on the machine running the test, so only its upper limit of 64 characters
    // can be checked.
    EXPECT_LE (body["device_name"].toString().length(), 64);
    // There is no token yet when a login starts.
    EXPECT_FALSE (requests[0]["headers"].hasProperty ("authorization"));
}

TEST_F (AccountRequestTest, LoginPollReadsEveryOutcome)
{
    struct Case
    {
        const char* name;
        const char* reply;
        // When both are false the login has failed and error says why. A pending reply leaves
        // error empty, so it can be told apart from a failure.
        bool ok, pending;
        const char* token;
        const char* error;
    } cases[] = {
        { "signed in", R"({"status":"ok","token":"t1","user_email":"u@x"})", true, false, "t1", "" },
        { "pending", R"({"status":"pending"})", false, true, "", "" },
        { "empty token", R"({"status":"ok","token":""})", false, false, "", "empty_token" },
        { "expired with detail", R"({"status":"expired","detail":"login expired"})", false, false, "", "login expired" },
        { "other status, empty detail", R"({"status":"denied","detail":""})", false, false, "", "poll_failed" },
        { "no status", R"({})", false, false, "", "poll_failed" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        service.routeJson ("/v1/ox4/login/poll", juce::JSON::parse (c.reply));
        // "st-9" stands for the state received from login start. It has to come back in the
        // request body, which is checked after the loop.
        const auto result = await<LoginPollResult> ([&] (auto cb) { requestLoginPoll (nullptr, service.endpoint(), "st-9", cb); });
        ASSERT_TRUE (result);
        EXPECT_EQ (result->ok, c.ok);
        EXPECT_EQ (result->pending, c.pending);
        EXPECT_EQ (result->token, c.token);
        // "ok" with an empty token is a failure of its own, "empty_token". An empty detail counts
        // as no detail and gives "poll_failed".
        EXPECT_EQ (result->error, c.error);
    }

    const auto requests = service.takeRequests();
    ASSERT_FALSE (requests.isEmpty());
    EXPECT_EQ (juce::JSON::parse (requests[0]["body"].toString())["state"].toString(), "st-9");
}

TEST_F (AccountRequestTest, TamperedOrUnsignedRepliesOfEveryRequestAreUnreachable)
{
    for (const auto* fault : { "tamper", "nosig", "wrong_key" })
    {
        SCOPED_TRACE (fault);

        // The body says "ok" on each route, so only the check of the reply's signature can make
        // these requests fail.
        for (const auto* path : { "/v1/ox4/credits/status", "/v1/ox4/login/start", "/v1/ox4/login/poll", "/v1/ox4/logout" })
            service.route (path, jsonObject ({ { "fault", fault }, { "body", jsonObject ({ { "status", "ok" } }) } }));

        const auto credits = await<CreditsStatusResult> ([&] (auto cb) { requestCreditsStatus (nullptr, service.endpoint(), "tok", cb); });
        const auto start = await<LoginStartResult> ([&] (auto cb) { requestLoginStart (nullptr, service.endpoint(), cb); });
        const auto poll = await<LoginPollResult> ([&] (auto cb) { requestLoginPoll (nullptr, service.endpoint(), "s", cb); });
        const auto logout = await<LogoutResult> ([&] (auto cb) { requestLogout (nullptr, service.endpoint(), "tok", cb); });
        ASSERT_TRUE (credits && start && poll && logout);
        EXPECT_TRUE (credits->networkError && ! credits->ok);
        EXPECT_EQ (credits->error, "network_unreachable");
        EXPECT_TRUE (start->networkError && ! start->ok);
        EXPECT_EQ (start->error, "network_unreachable");
        EXPECT_TRUE (poll->networkError && ! poll->ok);
        EXPECT_EQ (poll->error, "network_unreachable");
        // Logout is checked through ok alone. The other three also have to report
        // "network_unreachable".
        EXPECT_FALSE (logout->ok);
    }
}

TEST_F (AccountRequestTest, LogoutIsOkWhenTheServiceAgreesOrRefusesTheToken)
{
    const juce::String token = "logout-token";
    service.routeJson ("/v1/ox4/logout", jsonObject ({ { "status", "ok" } }));
    auto result = await<LogoutResult> ([&] (auto cb) { requestLogout (nullptr, service.endpoint(), token, cb); });
    ASSERT_TRUE (result);
    EXPECT_TRUE (result->ok);
    // Taken before the next logouts are sent, so exactly one request is expected here.
    const auto requests = service.takeRequests();
    ASSERT_EQ (requests.size(), 1);
    // The token travels in the header, and the body is an empty JSON object.
    EXPECT_EQ (requests[0]["body"].toString(), "{}");
    EXPECT_EQ (requests[0]["headers"]["authorization"].toString(), "Bearer " + token);

    // An error without a refusal of the token leaves the logout failed.
    service.routeJson ("/v1/ox4/logout", jsonObject ({ { "status", "error" } }));
    result = await<LogoutResult> ([&] (auto cb) { requestLogout (nullptr, service.endpoint(), token, cb); });
    ASSERT_TRUE (result);
    EXPECT_FALSE (result->ok);

    // A 401 with this token's fingerprint means the service no longer accepts the token. Nothing
    // is left to log out, so the result is ok despite the error status.
    service.routeJson ("/v1/ox4/logout", jsonObject ({ { "status", "error" }, { "token_fp", tokenFingerprintFor (token) } }), 401);
    result = await<LogoutResult> ([&] (auto cb) { requestLogout (nullptr, service.endpoint(), token, cb); });
    ASSERT_TRUE (result);
    EXPECT_TRUE (result->ok);
}
} // namespace
