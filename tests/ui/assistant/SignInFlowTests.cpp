/*
 * Plays a browser sign-in against a hand-answered service, with no network and no real timer. A
 * test starts a login, answers it, ticks the flow to send a poll, answers that, and a token then
 * leads to a verification whose answer decides whether the account is stored. Replies run
 * synchronously inside the answering call, so the flow's view, the shared account and the callback
 * counters can be checked straight after it. Further tests cover superseded attempts, time-outs,
 * failed saves and signing out, and the last one checks the gate that runs an action only while
 * signed in.
 */
#include "ui/assistant/SignInFlow.h"
#include "ui/assistant/SignInGate.h"
#include "common/TemporaryHome.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <deque>

namespace
{
using namespace OX4AccountClient;

const OX4Net::ServiceEndpoint kSignInService { "cloud.example.com", 443, {}, {} };

// A service the test answers by hand: every request waits in a queue until the test replies.
struct FakeService
{
    // The start queue holds bare callbacks, while the queues below pair each callback with the
    // state or token that was sent, so a test can check what the flow asked with.
    std::deque<std::function<void (LoginStartResult)>> starts;
    std::deque<std::pair<juce::String, std::function<void (LoginPollResult)>>> polls;
    std::deque<std::pair<juce::String, std::function<void (CreditsStatusResult)>>> verifies;
    std::deque<std::pair<juce::String, std::function<void (LogoutResult)>>> logouts;
    juce::StringArray openedLinks;

    SignInFlow::Requests requests()
    {
        SignInFlow::Requests r;
        // The lambdas keep a pointer to this object, so it must stay in place and outlive the flow
        // that holds them. None of them replies by itself.
        r.start = [this] (auto reply) { starts.push_back (std::move (reply)); };
        r.poll = [this] (const juce::String& state, auto reply) { polls.emplace_back (state, std::move (reply)); };
        r.verify = [this] (const juce::String& token, auto reply) { verifies.emplace_back (token, std::move (reply)); };
        r.logout = [this] (const juce::String& token, auto reply) { logouts.emplace_back (token, std::move (reply)); };
        r.openLink = [this] (const juce::String& link) { openedLinks.add (link); };
        return r;
    }

    // Answers the oldest waiting request. The Result type must be the exact one the callback
    // takes, because it also decides how the queue's entries are read.
    template <typename Queue, typename Result>
    static void answer (Queue& queue, Result result)
    {
        // A failed assertion here returns from this helper only; the test that called it goes on.
        ASSERT_FALSE (queue.empty());
        // The entry leaves the queue before its reply runs, because a reply can make the flow send
        // its next request at once, as a token from a poll does with a verification.
        auto reply = std::move (queue.front());
        queue.pop_front();
        // Entries that are plain callbacks, as in the start queue, are called directly; in the
        // other queues the callback is the second half of a pair.
        if constexpr (std::is_same_v<typename Queue::value_type, std::function<void (Result)>>)
            reply (result);
        else
            reply.second (result);
    }
};

LoginStartResult startedWithCode (const juce::String& code)
{
    LoginStartResult result;
    result.ok = true;
    result.state = "state-1";
    result.loginUrl = "https://cloud.example.com/device?state=state-1";
    result.userCode = code;
    return result;
}

LoginPollResult pending()
{
    LoginPollResult result;
    result.pending = true;
    return result;
}

LoginPollResult networkFailure()
{
    LoginPollResult result;
    result.networkError = true;
    result.error = "network_unreachable";
    return result;
}

LoginPollResult tokenArrived (const juce::String& token)
{
    LoginPollResult result;
    result.ok = true;
    result.token = token;
    // Differs from the address in verified(), so a test can tell which of the two ended up in the
    // account.
    result.email = "poll@example.com";
    return result;
}

CreditsStatusResult verified()
{
    CreditsStatusResult result;
    result.ok = true;
    result.balance = 12;
    result.hasSubscription = true;
    result.periodEnd = "2027-03-01";
    result.email = "user@example.com";
    result.usage.plan = 3;
    result.usage.usedPct = 40.0;
    return result;
}

class SignInFlowTest : public ::testing::Test
{
protected:
    SignInFlowTest()
    {
        // The flow works on this very account object, which is why tests can change it behind the
        // flow's back and read the outcome from it.
        flow = std::make_unique<SignInFlow> (account, service.requests());
        flow->onSignedIn = [this] { ++signedIn; };
        flow->onSignedOut = [this] { ++signedOut; };
        flow->onClose = [this] { ++closed; };
        flow->onAccountChanged = [this] { ++accountChanged; };
        flow->showSignedOutPage();
    }

    // Starts a sign-in that the service accepts with a code.
    void startAndOpenBrowser()
    {
        flow->startLogin();
        FakeService::answer (service.starts, startedWithCode ("ABCD-1234"));
    }

    // The two-second timer ticks this many times.
    void tick (int times)
    {
        // Each call stands for two seconds of waiting, so 299 ticks count as 598 seconds although
        // no time passes.
        for (int i = 0; i < times; ++i)
            flow->tick();
    }

    juce::ScopedJuceInitialiser_GUI gui;
    // Member order matters: the home exists before the account and the flow, which load and save
    // the sign-in, and is destroyed after them.
    TemporaryHome home;
    AccountState account { kSignInService };
    FakeService service;
    // Held by pointer so that a test can destroy the flow while the service still owes it a reply.
    std::unique_ptr<SignInFlow> flow;
    int signedIn = 0, signedOut = 0, closed = 0, accountChanged = 0;
};

TEST_F (SignInFlowTest, BrowserConfirmsThenTheTokenIsVerifiedBeforeItIsStored)
{
    flow->startLogin();
    EXPECT_EQ (flow->view().status, "Opening browser...");
    EXPECT_FALSE (flow->view().primaryEnabled);
    FakeService::answer (service.starts, startedWithCode ("ABCD-1234"));
    EXPECT_EQ (service.openedLinks, juce::StringArray { "https://cloud.example.com/device?state=state-1" });
    EXPECT_EQ (flow->view().userCode, "ABCD-1234");
    EXPECT_TRUE (flow->view().status.startsWith ("Browser opened. Confirm the same code appears on the page,\n"));
    EXPECT_TRUE (flow->view().polling);

    tick (1);
    ASSERT_EQ (service.polls.size(), 1u);
    EXPECT_EQ (service.polls.front().first, "state-1");
    // Eight seconds pass in four ticks, yet the unanswered first poll holds back the next three.
    // Only after the pending reply does the following tick poll again.
    tick (3);
    EXPECT_EQ (service.polls.size(), 1u) << "at most one poll is outstanding";
    FakeService::answer (service.polls, pending());
    tick (1);
    FakeService::answer (service.polls, tokenArrived ("new-token"));

    EXPECT_EQ (flow->view().status, "Verifying sign-in...");
    // The token ends the polling before it has been verified, so no more polls go out while the
    // verification waits.
    EXPECT_FALSE (flow->view().polling);
    ASSERT_EQ (service.verifies.size(), 1u);
    EXPECT_EQ (service.verifies.front().first, "new-token");
    EXPECT_FALSE (account.isSignedIn()) << "nothing is stored before the token is verified";

    FakeService::answer (service.verifies, verified());
    EXPECT_EQ (account.token, "new-token");
    EXPECT_EQ (account.email, "user@example.com") << "the verified e-mail wins over the poll's";
    EXPECT_EQ (account.balance, 12);
    EXPECT_EQ (account.plan, 3);
    EXPECT_EQ (signedIn, 1);
    EXPECT_TRUE (flow->view().signedInPage);

    // A second account object for the same service reads the record from disk, which shows that
    // the sign-in was saved and not just held in memory.
    AccountState reloaded { kSignInService };
    reloaded.load();
    EXPECT_EQ (reloaded.token, "new-token") << "the sign-in was saved";
}

TEST_F (SignInFlowTest, ARefusedVerificationStoresNothingAndOffersRetry)
{
    startAndOpenBrowser();
    tick (1);
    FakeService::answer (service.polls, tokenArrived ("bad-token"));
    CreditsStatusResult refused;
    refused.authFailure = true;
    refused.error = "invalid_token";
    FakeService::answer (service.verifies, refused);
    EXPECT_FALSE (account.isSignedIn());
    EXPECT_EQ (flow->view().status, "Sign-in failed: invalid_token");
    EXPECT_EQ (flow->view().tone, SignInFlow::Tone::red);
    EXPECT_TRUE (flow->view().retryVisible);
    EXPECT_TRUE (flow->view().primaryEnabled);
    EXPECT_EQ (signedIn, 0);

    // The same flow takes a new attempt after the refusal; nothing has to be rebuilt or reset in
    // between.
    startAndOpenBrowser();
    tick (1);
    FakeService::answer (service.polls, tokenArrived ("good-token"));
    CreditsStatusResult unreachable;
    // An unreachable server is not a refusal: the status asks for a retry and shows no error code,
    // but the token is dropped in this case too.
    unreachable.networkError = true;
    FakeService::answer (service.verifies, unreachable);
    EXPECT_EQ (flow->view().status, "Could not verify the sign-in with the server. Please retry.");
    EXPECT_FALSE (account.isSignedIn());
}

TEST_F (SignInFlowTest, ResultsOfASupersededAttemptAreDroppedByTheirSerial)
{
    startAndOpenBrowser();
    tick (1);
    ASSERT_EQ (service.polls.size(), 1u);
    // Taken off the queue unanswered, so the reply can be delivered later, once another attempt
    // has replaced this one.
    auto stalePoll = std::move (service.polls.front());
    service.polls.pop_front();

    // The user starts again; the old attempt's poll then reports a token.
    flow->startLogin();
    stalePoll.second (tokenArrived ("stale-token"));
    EXPECT_TRUE (service.verifies.empty()) << "the stale token is not even verified";
    EXPECT_EQ (flow->view().status, "Opening browser...");

    // A start result of the abandoned attempt is dropped as well.
    auto secondStart = std::move (service.starts.front());
    service.starts.pop_front();
    // This third attempt supersedes the second, whose start reply is still held in secondStart.
    // When that reply comes, its code must not be shown nor its page opened.
    flow->startLogin();
    secondStart (startedWithCode ("OLD-CODE"));
    EXPECT_TRUE (flow->view().userCode.isEmpty());
    EXPECT_TRUE (service.openedLinks.size() == 1) << "only the first attempt opened the browser";

    FakeService::answer (service.starts, startedWithCode ("NEW-CODE"));
    EXPECT_EQ (flow->view().userCode, "NEW-CODE");
    // The dropped replies do not hold up the current attempt, which sends its own poll on its
    // first tick.
    tick (1);
    FakeService::answer (service.polls, tokenArrived ("fresh-token"));
    FakeService::answer (service.verifies, verified());
    EXPECT_EQ (account.token, "fresh-token");
}

TEST_F (SignInFlowTest, GivesUpAfterTenMinutesWithoutConfirmation)
{
    startAndOpenBrowser();
    for (int i = 0; i < 299; ++i)
    {
        flow->tick();
        // Each poll is answered as pending before the next tick, since an open one would keep
        // later ticks from polling. After 299 ticks the elapsed time is 299 * 2 = 598 seconds, one
        // tick short of the limit.
        if (! service.polls.empty())
            FakeService::answer (service.polls, pending());
    }
    EXPECT_EQ (flow->getElapsedSeconds(), 598);
    EXPECT_TRUE (flow->view().polling);
    EXPECT_EQ (flow->view().userCode, "ABCD-1234");

    flow->tick(); // 600 s
    // The limit is tested before a poll is sent: the 300th tick reaches 600 seconds and ends the
    // attempt instead of asking once more.
    EXPECT_TRUE (service.polls.empty()) << "no poll on the tick that times out";
    EXPECT_FALSE (flow->view().polling);
    EXPECT_EQ (flow->view().status, "Sign-in timed out. Please retry.");
    EXPECT_EQ (flow->view().tone, SignInFlow::Tone::red);
    EXPECT_TRUE (flow->view().userCode.isEmpty());
    EXPECT_TRUE (flow->view().retryVisible);

    flow->tick();
    EXPECT_TRUE (service.polls.empty()) << "ticks after the time-out send nothing";
}

TEST_F (SignInFlowTest, FiveNetworkFailuresInARowEndTheSignIn)
{
    startAndOpenBrowser();
    // Four failures, then a pending reply, reset the count.
    for (int i = 0; i < 4; ++i)
    {
        tick (1);
        FakeService::answer (service.polls, networkFailure());
    }
    // Eight failures occur in all, but this reply splits them into two runs of four. A count of
    // the total would have ended the sign-in at the fifth; only an unbroken run of five does.
    tick (1);
    FakeService::answer (service.polls, pending());
    for (int i = 0; i < 4; ++i)
    {
        tick (1);
        FakeService::answer (service.polls, networkFailure());
    }
    EXPECT_TRUE (flow->view().polling) << "four in a row keep polling";

    tick (1);
    FakeService::answer (service.polls, networkFailure());
    EXPECT_FALSE (flow->view().polling);
    EXPECT_EQ (flow->view().status, "Could not contact server: network_unreachable");
    EXPECT_TRUE (flow->view().retryVisible);
}

TEST_F (SignInFlowTest, FailedStartAndRefusedPollReportTheirErrors)
{
    flow->startLogin();
    LoginStartResult failed;
    failed.error = "untrusted_login_url";
    FakeService::answer (service.starts, failed);
    EXPECT_EQ (flow->view().status, "Could not contact server: untrusted_login_url");
    EXPECT_TRUE (service.openedLinks.isEmpty());

    startAndOpenBrowser();
    tick (1);
    // This reply is neither a success, nor pending, nor a network error, and no error text was
    // set. It ends the attempt at once, and the status falls back to "poll_failed".
    FakeService::answer (service.polls, LoginPollResult {});
    EXPECT_EQ (flow->view().status, "Sign-in failed: poll_failed");
}

TEST_F (SignInFlowTest, AResultAfterTheDialogClosedDoesNothing)
{
    startAndOpenBrowser();
    tick (1);
    FakeService::answer (service.polls, tokenArrived ("late-token"));
    ASSERT_EQ (service.verifies.size(), 1u);
    auto verification = std::move (service.verifies.front());
    service.verifies.pop_front();

    flow.reset(); // the dialog closes
    // The reply outlives the flow it was made for. It must notice that the flow is gone and touch
    // neither the account nor the callbacks, although the fixture still holds both.
    verification.second (verified());
    EXPECT_FALSE (account.isSignedIn());
    EXPECT_EQ (signedIn, 0);
}

TEST_F (SignInFlowTest, AFailedSaveKeepsThePreviousAccount)
{
    account.token = "previous";
    account.email = "previous@example.com";
    // A non-empty folder where the record file belongs: no write can replace it, not even as root.
    const auto recordFile = AccountState::locateAccountFile().file;
    ASSERT_TRUE (recordFile.createDirectory().wasOk());
    ASSERT_TRUE (recordFile.getChildFile ("keep").replaceWithText ("x"));

    // The outcome is handed straight to the flow, skipping start, poll and verification, so that
    // saving is the only step that can fail.
    SignInFlow::LoginOutcome outcome;
    outcome.kind = SignInFlow::LoginOutcome::tokenVerified;
    outcome.token = "new-token";
    outcome.email = "new@example.com";
    outcome.credits = verified();
    flow->handleLoginOutcome (outcome);

    EXPECT_TRUE (recordFile.isDirectory());
    // The new token must not remain in memory when it could not be written, or the running program
    // and the disk would disagree about who is signed in.
    EXPECT_EQ (account.token, "previous");
    EXPECT_EQ (account.email, "previous@example.com");
    EXPECT_FALSE (flow->view().signedInPage);
    EXPECT_TRUE (flow->view().status.startsWith ("Could not save the sign-in on this PC."));
}

TEST_F (SignInFlowTest, SignOutClearsTheSavedSignInWhateverTheServerSays)
{
    account.token = "tok";
    account.email = "user@example.com";
    // Saved first, so that there is a record on disk for the sign-out to clear; the reload at the
    // end would prove nothing without one.
    ASSERT_TRUE (account.save());
    flow->showSignedInPage();

    flow->signOut();
    EXPECT_EQ (flow->view().status, "Signing out...");
    EXPECT_FALSE (flow->view().primaryEnabled);
    ASSERT_EQ (service.logouts.size(), 1u);
    EXPECT_EQ (service.logouts.front().first, "tok");
    LogoutResult confirmed;
    confirmed.ok = true;
    FakeService::answer (service.logouts, confirmed);
    EXPECT_FALSE (account.isSignedIn());
    EXPECT_EQ (signedOut, 1);
    // A confirmed sign-out reports onSignedOut and closes the dialog. The unconfirmed one below
    // reports onAccountChanged instead and stays open to show its message, so signedOut remains 1.
    EXPECT_EQ (closed, 1);

    // Not confirmed: signed out here all the same, and the dialog says so.
    account.token = "tok2";
    ASSERT_TRUE (account.save());
    flow->showSignedInPage();
    flow->signOut();
    FakeService::answer (service.logouts, LogoutResult {});
    EXPECT_FALSE (account.isSignedIn());
    EXPECT_FALSE (flow->view().signedInPage);
    EXPECT_TRUE (flow->view().status.startsWith ("Signed out on this PC. The server did not confirm it"));
    EXPECT_EQ (flow->view().tone, SignInFlow::Tone::grey);
    EXPECT_EQ (accountChanged, 1);
    EXPECT_EQ (signedOut, 1);

    AccountState reloaded { kSignInService };
    reloaded.load();
    EXPECT_FALSE (reloaded.isSignedIn());
}

TEST_F (SignInFlowTest, ATokenRejectedWhileTheDialogIsOpenTurnsBackToSignIn)
{
    account.token = "tok";
    flow->showSignedInPage();
    flow->accountRefreshed();
    EXPECT_TRUE (flow->view().signedInPage);

    // The account is emptied outside the flow, as when a token is rejected elsewhere. The flow
    // learns of it only through accountRefreshed, which did nothing visible while a token was
    // present.
    account.reset();
    flow->accountRefreshed();
    EXPECT_FALSE (flow->view().signedInPage);
    EXPECT_EQ (flow->view().status, "Your sign-in is no longer valid. Please sign in again.");
    EXPECT_EQ (accountChanged, 1);
}

TEST (SignInGate, SignedOutAsksForTheSignInAndNeverRunsTheActionLater)
{
    bool signedInNow = false;
    int ran = 0, asked = 0;
    // Evaluated when the gate is called. Changing signedInNow later reaches the next call only, as
    // the gate keeps no action waiting.
    auto isSignedIn = [&] { return signedInNow; };
    auto ask = [&] { ++asked; };
    auto action = [&] { ++ran; };

    EXPECT_FALSE (runWhenSignedIn (isSignedIn, ask, action));
    EXPECT_EQ (asked, 1);
    EXPECT_EQ (ran, 0);

    signedInNow = true; // the user signs in: the dropped action stays dropped
    EXPECT_EQ (ran, 0);
    EXPECT_TRUE (runWhenSignedIn (isSignedIn, ask, action));
    EXPECT_EQ (ran, 1);
    EXPECT_EQ (asked, 1);

    EXPECT_FALSE (runWhenSignedIn ({}, ask, action)) << "no predicate counts as signed out";
}
} // namespace
