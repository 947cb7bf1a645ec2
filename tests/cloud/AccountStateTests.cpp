/*
 * Checks how the account state takes in credit figures, is saved and reloaded, signs out, and
 * decides when to refresh. The first group hands ready-made results to AccountState and sends
 * nothing. The second group runs real refreshes against the local service, where the state starts
 * the request and the reply changes it later on the message loop. A rule shared by many of the
 * tests is that a result counts only for the token it was requested with.
 */
#include "cloud/AccountRefresh.h"
#include "support/LocalService.h"
#include "common/MessageLoop.h"
#include "common/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
using OX4AccountClient::CreditsStatusResult;

// No request goes to this host. It decides the default plans link and which links in a reply are
// accepted.
const OX4Net::ServiceEndpoint kStateService { "cloud.example.com", 443, {}, {} };

// The figures differ from the defaults, for example balance 30 against -1 and costs 7 and 3
// against 5 and 2, so a field that was not applied shows up.
CreditsStatusResult okStatus()
{
    CreditsStatusResult result;
    result.ok = true;
    result.balance = 30;
    result.hasSubscription = true;
    result.periodEnd = "2027-02-01";
    result.generateCost = 7;
    result.refineCost = 3;
    result.topUpUrl = "https://www.cloud.example.com/buy";
    result.usage.usedPct = 40.0;
    result.usage.resetsAtMs = 1234;
    result.usage.plan = 3;
    return result;
}

// home is declared first, so it is built before gui and destroyed after it. The states are locals
// of the tests and are gone before both.
class AccountStateTest : public ::testing::Test
{
protected:
    // Saves as well, so that a record file exists for tests that reload or delete it. A failed
    // assertion leaves only this helper, not the calling test.
    void signIn (AccountState& state, const juce::String& token)
    {
        state.token = token;
        state.email = "user@example.com";
        ASSERT_TRUE (state.save());
    }

    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI gui;
};

TEST_F (AccountStateTest, StartsSignedOutWithDefaultsAndResetKeepsTheRefreshTime)
{
    AccountState state (kStateService);
    EXPECT_FALSE (state.isSignedIn());
    EXPECT_EQ (state.topUpUrl, "https://cloud.example.com/plans");
    EXPECT_EQ (state.balance, -1);
    EXPECT_EQ (state.generateCost, 5);
    EXPECT_EQ (state.refineCost, 2);
    EXPECT_EQ (state.plan, 0);

    state.token = "t";
    state.balance = 9;
    state.markRefreshed();
    const auto refreshedAt = state.lastRefreshMs.load();
    state.reset();
    EXPECT_FALSE (state.isSignedIn());
    EXPECT_EQ (state.balance, -1);
    EXPECT_FALSE (state.refreshed);
    // reset() clears the refreshed flag but keeps the time. The cleared flag alone makes a refresh
    // due after the next sign-in.
    EXPECT_EQ (state.lastRefreshMs, refreshedAt);
}

TEST_F (AccountStateTest, AcceptedStatusForTheCurrentTokenIsAppliedAndSaved)
{
    AccountState state (kStateService);
    signIn (state, "tok");
    state.applyCreditsStatus ("tok", okStatus());
    EXPECT_EQ (state.balance, 30);
    EXPECT_TRUE (state.hasSubscription);
    EXPECT_EQ (state.periodEnd, "2027-02-01");
    EXPECT_EQ (state.generateCost, 7);
    EXPECT_EQ (state.refineCost, 3);
    EXPECT_EQ (state.topUpUrl, "https://www.cloud.example.com/buy");
    EXPECT_DOUBLE_EQ (state.usedPct, 40.0);
    EXPECT_EQ (state.plan, 3);
    EXPECT_TRUE (state.refreshed);

    // A second object reads the record back. signIn() saved it while the balance was still -1, so
    // the 30 can only come from a save made when the status was applied.
    AccountState reloaded (kStateService);
    reloaded.load();
    EXPECT_EQ (reloaded.token, "tok");
    EXPECT_EQ (reloaded.balance, 30);
    EXPECT_TRUE (reloaded.hasSubscription);
}

TEST_F (AccountStateTest, StatusThatIsNotOkOrForAnotherTokenChangesNothing)
{
    AccountState state (kStateService);
    state.token = "current";
    // Keeps good figures and clears only ok, which shows that the flag alone is enough to reject
    // them.
    auto notOk = okStatus();
    notOk.ok = false;
    state.applyCreditsStatus ("current", notOk);
    state.applyCreditsStatus ("older", okStatus());
    EXPECT_EQ (state.balance, -1);
    EXPECT_EQ (state.generateCost, 5);
    EXPECT_FALSE (state.refreshed);
}

TEST_F (AccountStateTest, ZeroCostsAndForeignLinksKeepTheOldValues)
{
    AccountState state (kStateService);
    state.token = "tok";
    // Each of these three values is unusable, and each must be skipped on its own: a cost has to
    // be above zero, and a link has to belong to the service's host.
    auto status = okStatus();
    status.generateCost = 0;
    status.refineCost = -1;
    status.topUpUrl = "https://evil.net/buy";
    state.applyCreditsStatus ("tok", status);
    EXPECT_EQ (state.generateCost, 5);
    EXPECT_EQ (state.refineCost, 2);
    EXPECT_EQ (state.topUpUrl, "https://cloud.example.com/plans");
}

TEST_F (AccountStateTest, UnknownUsageLeavesTheStoredUsageButItsBonusStillReplacesTheBalance)
{
    AccountState state (kStateService);
    state.usedPct = 55.0;
    state.plan = 2;
    state.balance = 3;
    // Only the bonus is set. Zero is a real bonus and so replaces the balance of 3, while the
    // unknown percentage and plan leave 55 and 2 in place.
    OX4AccountClient::CreditsUsage usage;
    usage.bonusBalance = 0;
    state.applyUsage (usage);
    EXPECT_DOUBLE_EQ (state.usedPct, 55.0);
    EXPECT_EQ (state.plan, 2);
    EXPECT_EQ (state.balance, 0);
}

TEST_F (AccountStateTest, RefusalSignsOutOnlyWhenTheRefusedTokenIsStillTheCurrentOne)
{
    const auto recordFile = AccountState::locateAccountFile().file;
    CreditsStatusResult refused;
    refused.authFailure = true;

    // A late refusal of the token used before the user signed in again changes nothing.
    AccountState state (kStateService);
    signIn (state, "new-token");
    state.applyCreditsStatus ("old-token", refused);
    EXPECT_EQ (state.token, "new-token");
    EXPECT_TRUE (recordFile.existsAsFile());
    // An empty token must not match, even though somebody is signed in.
    EXPECT_FALSE (state.signOutIfCurrentToken ({}));
    EXPECT_EQ (state.token, "new-token");

    state.applyCreditsStatus ("new-token", refused);
    EXPECT_FALSE (state.isSignedIn());
    // Signing out also deletes the record, so the refused token can't be loaded again.
    EXPECT_FALSE (recordFile.existsAsFile());
}

TEST_F (AccountStateTest, RefreshIsDueOncePerDayWhileSignedIn)
{
    AccountState state (kStateService);
    // The time is passed in, so the outcome does not depend on the clock of the machine.
    const juce::int64 now = 1'800'000'000'000;
    EXPECT_FALSE (OX4AccountRecheck::isRefreshDue (state, now)) << "signed out";

    state.token = "tok";
    EXPECT_TRUE (OX4AccountRecheck::isRefreshDue (state, now)) << "never refreshed";

    state.refreshed = true;
    state.lastRefreshMs = now - 1000;
    EXPECT_FALSE (OX4AccountRecheck::isRefreshDue (state, now));
    // 24 * 60 * 60 * 1000 = 86,400,000 ms. Exactly one day already counts as due.
    state.lastRefreshMs = now - 86'400'000;
    EXPECT_TRUE (OX4AccountRecheck::isRefreshDue (state, now)) << "a day later";
    // The last refresh lies in the future, so the age is -5000 ms. Comparing only with the length
    // of a day would hold refreshes back until the clock caught up.
    state.lastRefreshMs = now + 5000;
    EXPECT_TRUE (OX4AccountRecheck::isRefreshDue (state, now)) << "the clock went back";
}

// Adds the local service to the fixture above. Its reply has balance 77, which no fresh state has,
// so that value proves a reply was applied.
class AccountRefreshTest : public AccountStateTest
{
protected:
    void SetUp() override
    {
        service.reset();
        service.routeJson ("/v1/ox4/credits/status",
                           jsonObject ({ { "status", "ok" }, { "balance", 77 }, { "generate_cost", 4 } }));
    }

    LocalService& service = LocalService::shared();
};

TEST_F (AccountRefreshTest, RefreshAppliesTheServicesFiguresAndCallsTheCompletion)
{
    AccountState state (service.endpoint());
    state.token = "tok";
    bool completed = false;
    refreshAccountCredits (state, nullptr, [&] { completed = true; });
    // Checked before the message loop runs, so the mark can't come from the reply. It keeps a
    // later staleness check from starting a second request while this one is under way.
    EXPECT_TRUE (state.refreshed) << "marked when the refresh starts";
    ASSERT_TRUE (pumpMessagesUntil ([&] { return completed; }, 10000));
    EXPECT_EQ (state.balance, 77);
    EXPECT_EQ (state.generateCost, 4);
    EXPECT_EQ (service.takeRequests()[0]["headers"]["authorization"].toString(), "Bearer tok");
}

TEST_F (AccountRefreshTest, ResultForADestroyedAccountIsDroppedAndSignedOutSendsNothing)
{
    bool completed = false;
    {
        // The inner scope destroys the state right after the refresh has started, before a result
        // can reach it.
        AccountState state (service.endpoint());
        state.token = "tok";
        refreshAccountCredits (state, nullptr, [&] { completed = true; });
    }
    // Waits until the request has really arrived. It also takes that request, so the empty check
    // at the end concerns only the signed-out state.
    while (service.takeRequests().isEmpty())
        juce::Thread::sleep (5);
    // Gives the reply time to come back. It must neither touch the destroyed state nor call the
    // completion.
    runMessageLoop (300);
    EXPECT_FALSE (completed);

    AccountState signedOut (service.endpoint());
    refreshAccountCredits (signedOut, nullptr, [&] { completed = true; });
    runMessageLoop (200);
    EXPECT_FALSE (completed);
    EXPECT_TRUE (service.takeRequests().isEmpty());
}

TEST_F (AccountRefreshTest, TickerRefreshesOnceWhileSignedInAndNeverWhileSignedOut)
{
    AccountState state (service.endpoint());
    // Declared after the state its callback refers to, so the ticker is destroyed first.
    OX4AccountRecheck::Ticker ticker ([&] { OX4AccountRecheck::refreshCreditsIfStale (state, nullptr); });
    ticker.startTimer (20);
    runMessageLoop (200);
    // The timer had time for about ten ticks of 20 ms, and none of them may send anything without
    // a token.
    EXPECT_TRUE (service.takeRequests().isEmpty());

    state.token = "tok";
    ASSERT_TRUE (pumpMessagesUntil ([&] { return state.balance == 77; }, 10000));
    // Lets more ticks pass after the refresh. They find figures less than a day old, so the count
    // stays at one.
    runMessageLoop (200);
    EXPECT_EQ (service.takeRequests().size(), 1);
}
} // namespace
