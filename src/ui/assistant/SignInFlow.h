#pragma once

#include "cloud/AccountState.h"
#include "cloud/BackgroundRequest.h"

#include <functional>

// The device sign-in and sign-out of the account dialog, apart from its component: the plug-in
// starts a login, the browser confirms it, a poll every two seconds waits for the token, and
// the token is verified with a credits request before it is stored. Every sign-in request
// carries the serial of the attempt that sent it; results of an abandoned attempt, and results
// that arrive after the flow is gone, do nothing. Message thread only.
class SignInFlow
{
public:
    // How the flow reaches the service and the browser.
    struct Requests
    {
        std::function<void (std::function<void (OX4AccountClient::LoginStartResult)>)> start;
        std::function<void (const juce::String& state, std::function<void (OX4AccountClient::LoginPollResult)>)> poll;
        std::function<void (const juce::String& token, std::function<void (OX4AccountClient::CreditsStatusResult)>)> verify;
        std::function<void (const juce::String& token, std::function<void (OX4AccountClient::LogoutResult)>)> logout;
        std::function<void (const juce::String& link)> openLink;
    };

    // The requests of the account client to the service, and its link check for the browser.
    static Requests serviceRequests (const OX4Net::ServiceEndpoint& service, CloudCancelFlag cancelFlag);

    // The poll period and the time after which a waiting sign-in gives up.
    static constexpr int kPollIntervalMs = 2000;
    static constexpr int kTimeoutSeconds = 600;
    static constexpr int kNetworkFailuresToGiveUp = 5;

    enum class Tone { grey, red };

    // What the dialog shows.
    struct View
    {
        bool signedInPage = false;
        juce::String status;
        Tone tone = Tone::grey;
        juce::String userCode;
        bool primaryEnabled = true;
        bool retryVisible = false;
        bool polling = false; // the two-second ticks should run
    };

    // What a request's result means for the flow.
    struct LoginOutcome
    {
        enum Kind { keepPolling = 0, tokenReceived, tokenVerified, unreachable, refused };
        Kind kind = keepPolling;
        juce::String token, email, detail;
        OX4AccountClient::CreditsStatusResult credits;
    };

    SignInFlow (AccountState& account, Requests requests);
    ~SignInFlow();

    const View& view() const noexcept { return current; }

    std::function<void()> onViewChanged;    // after every change of the view
    std::function<void()> onSignedIn;       // a sign-in was verified and stored
    std::function<void()> onSignedOut;      // the service confirmed a complete sign-out
    std::function<void()> onAccountChanged; // the account changed while the dialog stays open
    std::function<void()> onClose;          // after a complete sign-out

    void showSignedOutPage();
    void showSignedInPage();

    void startLogin();
    // One tick of the poll timer: counts two seconds, gives up after ten minutes, sends a poll
    // when none is outstanding.
    void tick();
    void signOut();
    // After the account's credits were refreshed: a token that the service rejected meanwhile
    // turns the signed-in page back to the signed-out one.
    void accountRefreshed();

    void handleLoginOutcome (const LoginOutcome& outcome);

    int getElapsedSeconds() const noexcept { return elapsedSeconds; }

private:
    void onLoginStartResult (int serial, const OX4AccountClient::LoginStartResult& result);
    void onLoginPollResult (int serial, const OX4AccountClient::LoginPollResult& result);
    void onCreditsVerified (int serial, const OX4AccountClient::CreditsStatusResult& result);
    void onLogoutResult (const OX4AccountClient::LogoutResult& result);
    void showLoginError (const juce::String& message);
    void setStatus (const juce::String& text, Tone tone);
    void changed();

    AccountState& account;
    Requests requests;
    View current;
    juce::String pendingToken, pendingEmail;
    int pollFailures = 0;
    int requestSerial = 0;
    bool pollInFlight = false;
    juce::String loginState;
    int elapsedSeconds = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SignInFlow)
    JUCE_DECLARE_NON_COPYABLE (SignInFlow)
};
