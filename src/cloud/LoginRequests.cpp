/*
 * Covers the login start, login poll and logout calls: each builds its body, sends it in the
 * background and parses the reply into its own result type. A login begins with requestLoginStart,
 * whose reply yields a state, a link and a user code; the state is then passed to requestLoginPoll
 * until a token arrives or an error ends it. requestLogout sends that token back. The results are
 * made by plain functions of the reply, and the handlers around them only post what those return
 * to the message thread.
 */
#include "cloud/AccountClient.h"

#include "cloud/DeviceId.h"
#include "platform/HostName.h"
#include "platform/JsonWrite.h"

namespace OX4AccountClient
{
namespace
{
juce::String text (const juce::var& json, const char* name)
{
    return json[name].toString();
}

juce::String detailOr (const juce::var& json, const char* fallback)
{
    // An absent detail reads as empty text, so absent and empty both lead to the fallback.
    const auto detail = text (json, "detail");
    return detail.isNotEmpty() ? detail : juce::String (fallback);
}
} // namespace

LoginStartResult makeLoginStartResult (const OX4Net::Reply& reply, const OX4Net::ServiceEndpoint& service)
{
    LoginStartResult result;

    // A failed exchange has no JSON worth reading, so the result is returned as marked.
    if (markNetworkFailure (reply, result))
        return result;

    const auto& json = reply.json;
    const bool statusOk = text (json, "status") == "ok";
    result.state = text (json, "state");
    result.loginUrl = text (json, "login_url");
    result.userCode = text (json, "user_code");
    result.ok = statusOk;

    // A status of "ok" is not enough: without a state there is nothing to poll with, and without a
    // link nothing to open.
    if (statusOk && result.state.isNotEmpty() && result.loginUrl.isNotEmpty())
    {
        if (! isAllowedServiceUrl (result.loginUrl, service))
        {
            result.ok = false;
            result.error = "untrusted_login_url";
        }
    }
    else
    {
        result.ok = false;
        result.error = json.hasProperty ("detail") ? text (json, "detail") : juce::String ("login_start_failed");
    }

    return result;
}

LoginPollResult makeLoginPollResult (const OX4Net::Reply& reply)
{
    LoginPollResult result;

    if (markNetworkFailure (reply, result))
        return result;

    const auto& json = reply.json;
    const auto status = text (json, "status");

    if (status == "ok")
    {
        result.token = text (json, "token");
        result.email = text (json, "user_email");
        // Success depends on the token itself; "ok" with an empty token is reported as an error.
        result.ok = result.token.isNotEmpty();

        if (! result.ok)
            result.error = "empty_token";
    }
    else if (status == "pending")
    {
        // Pending is neither success nor failure: ok is not set and error gets no text, so the
        // caller can poll again with the same state.
        result.pending = true;
    }
    else
    {
        result.error = detailOr (json, "poll_failed");
    }

    return result;
}

LogoutResult makeLogoutResult (const OX4Net::Reply& reply)
{
    LogoutResult result;

    // After a failed exchange ok keeps its default, since the service may not have seen the
    // logout.
    if (reply.failed == 0)
        result.ok = reply.authFailure || text (reply.json, "status") == "ok"; // a refused token is gone anyway

    return result;
}

ReplyHandler parseLoginStartReply (const OX4Net::ServiceEndpoint& service, std::function<void (LoginStartResult)> onResult)
{
    // The endpoint is captured by value because the handler runs later, when the caller's
    // reference may be gone.
    return [service, onResult = std::move (onResult)] (const OX4Net::Reply& reply) {
        postResult (onResult, makeLoginStartResult (reply, service));
    };
}

ReplyHandler parseLoginPollReply (std::function<void (LoginPollResult)> onResult)
{
    return [onResult = std::move (onResult)] (const OX4Net::Reply& reply) {
        postResult (onResult, makeLoginPollResult (reply));
    };
}

ReplyHandler parseLogoutReply (std::function<void (LogoutResult)> onResult)
{
    return [onResult = std::move (onResult)] (const OX4Net::Reply& reply) {
        postResult (onResult, makeLogoutResult (reply));
    };
}

juce::String makeLoginStartBody (const juce::String& deviceId, const juce::String& hostName)
{
    auto* body = new juce::DynamicObject();
    body->setProperty ("hwid", deviceId);
    // A longer host name is cut to its first 64 characters.
    body->setProperty ("device_name", hostName.substring (0, 64));
    // The temporary var takes over the new object and frees it once the text has been made.
    return OX4Platform::toJsonText (juce::var (body), true);
}

juce::String makeLoginPollBody (const juce::String& state)
{
    auto* body = new juce::DynamicObject();
    body->setProperty ("state", state);
    return OX4Platform::toJsonText (juce::var (body), true);
}

void requestLoginStart (CloudCancelFlag cancelFlag, const OX4Net::ServiceEndpoint& service,
                        std::function<void (LoginStartResult)> onResult)
{
    // No bearer token is sent, as none exists before login; the device identifier and host name
    // describe the machine instead.
    startBackgroundRequest (std::move (cancelFlag), true, service.baseUrl() + "/v1/ox4/login/start",
                            makeLoginStartBody (getDeviceId(), OX4Platform::getComputerHostName()), {}, service,
                            parseLoginStartReply (service, std::move (onResult)));
}

void requestLoginPoll (CloudCancelFlag cancelFlag, const OX4Net::ServiceEndpoint& service, const juce::String& state,
                       std::function<void (LoginPollResult)> onResult)
{
    // The state in the body is what ties this poll to the login that was started.
    startBackgroundRequest (std::move (cancelFlag), true, service.baseUrl() + "/v1/ox4/login/poll", makeLoginPollBody (state),
                            {}, service, parseLoginPollReply (std::move (onResult)));
}

void requestLogout (CloudCancelFlag cancelFlag, const OX4Net::ServiceEndpoint& service, const juce::String& token,
                    std::function<void (LogoutResult)> onResult)
{
    // The body is an empty JSON object, so the bearer token alone tells which login to end.
    startBackgroundRequest (std::move (cancelFlag), true, service.baseUrl() + "/v1/ox4/logout", "{}", token, service,
                            parseLogoutReply (std::move (onResult)));
}
} // namespace OX4AccountClient
