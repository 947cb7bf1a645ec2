/*
 * Runs a sign-in as a chain of requests whose results lead to the next step: start, repeated
 * polls, verify, then saving the account. Poll and verify results are first turned into an
 * outcome, and one switch acts on it; the owner drives the polls by calling tick. The view is a
 * plain struct, changed in place and then announced, which the dialog reads. A non-empty
 * loginState means that a login waits for the browser, and the serial, raised by each start, drops
 * results of earlier starts.
 */
#include "ui/assistant/SignInFlow.h"

#include "cloud/ServiceEndpoint.h"

using namespace OX4AccountClient;

SignInFlow::Requests SignInFlow::serviceRequests (const OX4Net::ServiceEndpoint& service, CloudCancelFlag cancelFlag)
{
    Requests requests;
    // The closures hold copies of the endpoint and the cancel flag, so they can be called after
    // this function's arguments are gone.
    requests.start = [service, cancelFlag] (auto onResult) { requestLoginStart (cancelFlag, service, std::move (onResult)); };
    requests.poll = [service, cancelFlag] (const juce::String& state, auto onResult)
    { requestLoginPoll (cancelFlag, service, state, std::move (onResult)); };
    requests.verify = [service, cancelFlag] (const juce::String& token, auto onResult)
    { requestCreditsStatus (cancelFlag, service, token, std::move (onResult)); };
    requests.logout = [service, cancelFlag] (const juce::String& token, auto onResult)
    { requestLogout (cancelFlag, service, token, std::move (onResult)); };
    requests.openLink = [service] (const juce::String& link) { openServiceLink (link, service); };
    return requests;
}

SignInFlow::SignInFlow (AccountState& accountToUse, Requests requestsToUse)
    : account (accountToUse), requests (std::move (requestsToUse))
{
}

SignInFlow::~SignInFlow() = default;

void SignInFlow::changed()
{
    if (onViewChanged)
        onViewChanged();
}

// Does not notify, so callers can change several fields and then call changed once.
void SignInFlow::setStatus (const juce::String& text, Tone tone)
{
    current.status = text;
    current.tone = tone;
}

void SignInFlow::showSignedOutPage()
{
    current = View {};
    changed();
}

void SignInFlow::showSignedInPage()
{
    current = View {};
    current.signedInPage = true;
    loginState = {};
    changed();
}

void SignInFlow::startLogin()
{
    current.signedInPage = false;
    current.primaryEnabled = false;
    current.retryVisible = false;
    current.userCode = {};
    current.polling = false;
    setStatus ("Opening browser...", Tone::grey);
    pendingToken = {};
    pendingEmail = {};
    pollFailures = 0;
    // Results of the previous attempt now fail their serial check. They return there before
    // clearing pollInFlight, so the flag must be reset here, or a poll left over from that attempt
    // would keep the new one from polling.
    ++requestSerial;
    pollInFlight = false;
    loginState = {};
    changed();

    if (! requests.start)
        return;
    juce::WeakReference<SignInFlow> self (this);
    const int serial = requestSerial;
    requests.start ([self, serial] (LoginStartResult result)
                    {
                        if (auto* flow = self.get())
                            flow->onLoginStartResult (serial, result);
                    });
}

void SignInFlow::onLoginStartResult (int serial, const LoginStartResult& result)
{
    if (serial != requestSerial)
        return;

    if (! result.ok)
    {
        showLoginError ("Could not contact server: " + result.error);
        return;
    }

    loginState = result.state;
    current.userCode = result.userCode;
    if (result.userCode.isNotEmpty())
        setStatus ("Browser opened. Confirm the same code appears on the page,\nthen press the sign-in button there.", Tone::grey);
    else
        setStatus ("Browser opened. Sign in and return to the plugin.", Tone::grey);
    // The timeout counts from here, not from the click, so the time the start request took is not
    // included.
    elapsedSeconds = 0;
    current.polling = true;
    changed();

    if (requests.openLink)
        requests.openLink (result.loginUrl);
}

void SignInFlow::tick()
{
    if (loginState.isEmpty())
    {
        if (current.polling)
        {
            current.polling = false;
            changed();
        }
        return;
    }

    // Each tick adds 2 seconds. Tick 299 reaches 598 and may still poll; tick 300 reaches 600,
    // above 599, and gives up. Counting comes before the pollInFlight check, so a slow poll does
    // not hold up the timeout.
    elapsedSeconds += kPollIntervalMs / 1000;
    if (elapsedSeconds > kTimeoutSeconds - 1)
    {
        showLoginError ("Sign-in timed out. Please retry.");
        return;
    }

    if (pollInFlight || ! requests.poll)
        return;

    pollInFlight = true;
    juce::WeakReference<SignInFlow> self (this);
    const int serial = requestSerial;
    requests.poll (loginState, [self, serial] (LoginPollResult result)
                   {
                       if (auto* flow = self.get())
                           flow->onLoginPollResult (serial, result);
                   });
}

void SignInFlow::onLoginPollResult (int serial, const LoginPollResult& result)
{
    if (serial != requestSerial)
        return;

    pollInFlight = false;
    // The default kind is keepPolling, so a pending answer and the first four network failures in
    // a row change nothing.
    LoginOutcome outcome;
    if (result.networkError)
    {
        if (++pollFailures >= kNetworkFailuresToGiveUp)
        {
            outcome.kind = LoginOutcome::unreachable;
            outcome.detail = "network_unreachable";
        }
    }
    else
    {
        // An answer from the service ends the run of failures: four failures, a pending answer and
        // four more do not give up.
        pollFailures = 0;
        if (result.ok && result.token.isNotEmpty())
        {
            pendingToken = result.token;
            pendingEmail = result.email;
            outcome.kind = LoginOutcome::tokenReceived;
            outcome.token = result.token;
        }
        else if (! result.pending)
        {
            outcome.kind = LoginOutcome::refused;
            outcome.detail = result.error.isNotEmpty() ? result.error : juce::String ("poll_failed");
        }
    }
    handleLoginOutcome (outcome);
}

void SignInFlow::onCreditsVerified (int serial, const CreditsStatusResult& result)
{
    if (serial != requestSerial)
        return;

    LoginOutcome outcome;
    // Without a pending token the outcome stays keepPolling and nothing happens.
    if (pendingToken.isNotEmpty())
    {
        // Unlike a poll, the verification is not repeated after a network failure: the token is
        // dropped below, and the user has to start a new login.
        if (result.networkError)
        {
            outcome.kind = LoginOutcome::unreachable;
            outcome.detail = "could_not_verify";
        }
        else if (result.ok)
        {
            outcome.kind = LoginOutcome::tokenVerified;
            outcome.token = pendingToken;
            outcome.email = result.email.isNotEmpty() ? result.email : pendingEmail;
            outcome.credits = result;
        }
        else
        {
            outcome.kind = LoginOutcome::refused;
            outcome.detail = result.error.isNotEmpty() ? result.error : juce::String ("credits_failed");
        }
        pendingToken = {};
        pendingEmail = {};
    }
    handleLoginOutcome (outcome);
}

void SignInFlow::handleLoginOutcome (const LoginOutcome& outcome)
{
    switch (outcome.kind)
    {
        case LoginOutcome::keepPolling:
            return;

        case LoginOutcome::tokenReceived:
        {
            // With loginState empty, later ticks do nothing, so neither polls nor the timeout run
            // during the verification.
            loginState = {};
            current.polling = false;
            setStatus ("Verifying sign-in...", Tone::grey);
            changed();
            if (! requests.verify)
                return;
            juce::WeakReference<SignInFlow> self (this);
            const int serial = requestSerial;
            requests.verify (outcome.token, [self, serial] (CreditsStatusResult result)
                             {
                                 if (auto* flow = self.get())
                                     flow->onCreditsVerified (serial, result);
                             });
            return;
        }

        case LoginOutcome::tokenVerified:
        {
            loginState = {};
            current.polling = false;
            // If saving fails, the old values go back, so the account in memory does not claim a
            // sign-in that was not stored.
            const auto keptToken = account.token;
            const auto keptEmail = account.email;
            account.token = outcome.token;
            account.email = outcome.email;
            if (! account.save())
            {
                account.token = keptToken;
                account.email = keptEmail;
                showLoginError ("Could not save the sign-in on this PC. Check that the KORR AUDIO settings folder is "
                                "writable, then retry.");
                return;
            }
            account.applyCreditsStatus (outcome.token, outcome.credits);
            // The handler runs while the view still shows the old page, and it must not destroy
            // the flow, which is used again right after.
            if (onSignedIn)
                onSignedIn();
            showSignedInPage();
            return;
        }

        case LoginOutcome::unreachable:
            showLoginError (outcome.detail == "could_not_verify"
                                ? juce::String ("Could not verify the sign-in with the server. Please retry.")
                                : "Could not contact server: " + outcome.detail);
            return;

        case LoginOutcome::refused:
            showLoginError ("Sign-in failed: " + outcome.detail);
            return;
    }
}

// The common end of a failed attempt: clearing loginState stops the polls, and primaryEnabled,
// switched off by startLogin, comes back for a retry.
void SignInFlow::showLoginError (const juce::String& message)
{
    loginState = {};
    current.polling = false;
    current.userCode = {};
    setStatus (message, Tone::red);
    current.primaryEnabled = true;
    current.retryVisible = true;
    changed();
}

void SignInFlow::signOut()
{
    current.primaryEnabled = false;
    setStatus ("Signing out...", Tone::grey);
    changed();

    juce::WeakReference<SignInFlow> self (this);
    auto onResult = [self] (LogoutResult result)
    {
        if (auto* flow = self.get())
            flow->onLogoutResult (result);
    };
    // Without a logout request a default result takes the same path, so the flow still tries to
    // clear the saved sign-in.
    if (requests.logout)
        requests.logout (account.token, std::move (onResult));
    else
        onResult ({});
}

void SignInFlow::onLogoutResult (const LogoutResult& result)
{
    // This runs whatever the service answered, so a failed request does not keep the sign-in on
    // this PC.
    const bool cleared = account.clearSavedSignIn();
    if (cleared && result.ok)
    {
        // Both are copied first because a handler may destroy the flow along with its dialog; from
        // the first call on, no member is read.
        auto signedOut = onSignedOut;
        auto close = onClose;
        if (signedOut)
            signedOut();
        if (close)
            close();
        return;
    }

    current = View {};
    if (cleared)
        setStatus ("Signed out on this PC. The server did not confirm it - to remove this device from your account, "
                   "open the Devices page on your KORR AUDIO dashboard.",
                   Tone::grey);
    else
        setStatus ("Could not remove the saved sign-in from this PC. Close other programs that may be using it and "
                   "try again.",
                   Tone::red);
    changed();
    if (onAccountChanged)
        onAccountChanged();
}

void SignInFlow::accountRefreshed()
{
    // A refresh leaves the signed-out page and a login in progress as they are.
    if (! current.signedInPage)
        return;

    if (account.isSignedIn())
    {
        // The view's fields are the same; the call lets the dialog show the refreshed account.
        changed();
        return;
    }

    current = View {};
    setStatus ("Your sign-in is no longer valid. Please sign in again.", Tone::red);
    changed();
    if (onAccountChanged)
        onAccountChanged();
}
