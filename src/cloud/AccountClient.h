#pragma once

#include "cloud/BackgroundRequest.h"

// The account requests of the cloud service: credits status, device sign-in and sign-out.
// Each request runs on a detached thread; its reply is parsed there and the result reaches the
// caller's callback on the message thread.
namespace OX4AccountClient
{
// The usage block of a credits or AI reply.
struct CreditsUsage
{
    double usedPct = -1.0;       // 0..100, -1 unknown
    juce::int64 resetsAtMs = -1; // end of the weekly window, -1 unknown
    int plan = 0;                // 0 unknown, 1 free, 2 Quillet, 3 Vantor
    int bonusBalance = -1;       // 0..1e9, -1 absent
};

struct CreditsStatusResult
{
    bool ok = false;
    bool networkError = false;
    bool authFailure = false;
    int balance = -1;
    bool hasSubscription = false;
    juce::String periodEnd;
    int generateCost = 5;
    int refineCost = 2;
    juce::String topUpUrl;
    juce::String email;
    CreditsUsage usage;
    juce::String error;
};

struct LoginStartResult
{
    bool ok = false;
    bool networkError = false;
    juce::String state, loginUrl, userCode, error;
};

struct LoginPollResult
{
    bool ok = false;
    bool pending = false;
    bool networkError = false;
    juce::String token, email, error;
};

struct LogoutResult
{
    bool ok = false;
};

using CreditsStatusMessage = ResultDelivery<CreditsStatusResult>;
using LoginStartDelivery = ResultDelivery<LoginStartResult>;
using LoginPollDelivery = ResultDelivery<LoginPollResult>;
using LogoutDelivery = ResultDelivery<LogoutResult>;

CreditsUsage parseCreditsUsage (const juce::var& json);

// Marks a result of a failed exchange ("network_unreachable"); true when the reply failed.
template <typename Result>
bool markNetworkFailure (const OX4Net::Reply& reply, Result& result)
{
    if (reply.failed == 0)
        return false;

    result.networkError = true;
    result.error = "network_unreachable";
    return true;
}

// The results as the reply handlers build them from a reply.
CreditsStatusResult makeCreditsStatusResult (const OX4Net::Reply& reply);
LoginStartResult makeLoginStartResult (const OX4Net::Reply& reply, const OX4Net::ServiceEndpoint& service);
LoginPollResult makeLoginPollResult (const OX4Net::Reply& reply);
LogoutResult makeLogoutResult (const OX4Net::Reply& reply);

// The reply handlers: build the result and post it to the callback (nothing when it is empty).
ReplyHandler parseCreditsStatusReply (std::function<void (CreditsStatusResult)> onResult);
ReplyHandler parseLoginStartReply (const OX4Net::ServiceEndpoint& service, std::function<void (LoginStartResult)> onResult);
ReplyHandler parseLoginPollReply (std::function<void (LoginPollResult)> onResult);
ReplyHandler parseLogoutReply (std::function<void (LogoutResult)> onResult);

// GET "/v1/ox4/credits/status" with the token.
void requestCreditsStatus (CloudCancelFlag cancelFlag, const OX4Net::ServiceEndpoint& service, const juce::String& token,
                           std::function<void (CreditsStatusResult)> onResult);

// The JSON bodies of the sign-in requests.
juce::String makeLoginStartBody (const juce::String& deviceId, const juce::String& hostName);
juce::String makeLoginPollBody (const juce::String& state);

// POST "/v1/ox4/login/start" with this device's identifier and host name, no token.
void requestLoginStart (CloudCancelFlag cancelFlag, const OX4Net::ServiceEndpoint& service,
                        std::function<void (LoginStartResult)> onResult);

// POST "/v1/ox4/login/poll" with the state of the login start, no token.
void requestLoginPoll (CloudCancelFlag cancelFlag, const OX4Net::ServiceEndpoint& service, const juce::String& state,
                       std::function<void (LoginPollResult)> onResult);

// POST "/v1/ox4/logout" with "{}" and the account's token.
void requestLogout (CloudCancelFlag cancelFlag, const OX4Net::ServiceEndpoint& service, const juce::String& token,
                    std::function<void (LogoutResult)> onResult);
} // namespace OX4AccountClient
