/*
 * Builds the JSON bodies for user feedback and diagnostic logs, posts them on an exchange thread
 * and reports the outcome on the message thread. A caller builds a body first and passes it to
 * send with the matching kind, which only selects the path. The job owns copies of all it needs,
 * so nothing of the caller's has to outlive the call.
 */
#include "cloud/FeedbackClient.h"

#include "platform/JsonWrite.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace FeedbackClient
{
namespace
{
struct FeedbackJob
{
    int kind = feedback;
    juce::String body, token;
    CloudCancelFlag cancelFlag;
    OX4Net::ServiceEndpoint service;
    std::function<void (Result)> onResult;
};

Result unreachable()
{
    // One result serves both for a thread that did not start and for a failed exchange, so callers
    // see the same message for either.
    return { false, "network_unreachable", false };
}

void runFeedbackJob (const FeedbackJob& job)
{
    if (isRequestCancelled (job.cancelFlag))
        return;

    OX4Net::Request request;
    request.isPost = true;
    // Any kind other than diagnosticLog goes to the feedback path.
    request.url = job.service.baseUrl() + (job.kind == diagnosticLog ? "/v1/ox4/telemetry" : "/v1/ox4/feedback");
    request.body = job.body;
    request.bearerToken = job.token;
    request.service = job.service;

    const auto reply = OX4Net::sendSignedRequest (request, [flag = job.cancelFlag] { return isRequestCancelled (flag); });

    // The flag may have been set while the exchange ran; the reply is then dropped and the
    // callback is never called.
    if (! isRequestCancelled (job.cancelFlag))
        postResult (job.onResult, makeResult (reply));
}

juce::DynamicObject* startBody (juce::var& holder)
{
    auto* body = new juce::DynamicObject();
    // The var takes the reference-counted object over, so the returned pointer is valid only as
    // long as the holder keeps it.
    holder = juce::var (body);
    return body;
}

void addEnvironment (juce::DynamicObject& body, const juce::String& osName, const juce::String& dawName)
{
    body.setProperty ("plugin_version", kPluginVersion);
    body.setProperty ("os_name", osName);

    if (dawName.isNotEmpty())
        body.setProperty ("daw_name", dawName);
}
} // namespace

void send (int kind, juce::String body, juce::String token, CloudCancelFlag cancelFlag,
           const OX4Net::ServiceEndpoint& service, std::function<void (Result)> onResult)
{
    // Body and token are moved in, but the flag and callback are copied since the failure branch
    // below uses them again.
    auto job = std::make_shared<FeedbackJob> (FeedbackJob { kind, std::move (body), std::move (token), cancelFlag, service, onResult });

    // The job checks the flag itself once it runs; this second test covers only the case where it
    // never started.
    if (! OX4Net::runExchangeThread ([job] { runFeedbackJob (*job); }) && ! isRequestCancelled (cancelFlag))
        postResult (onResult, unreachable());
}

Result makeResult (const OX4Net::Reply& reply)
{
    // The JSON is read only after a completed exchange.
    if (reply.failed != 0)
        return unreachable();

    Result result;
    result.ok = reply.json["status"].toString() == "ok";
    result.message = reply.json["message"].toString();
    result.authFailure = reply.authFailure;

    // A message from the service takes precedence; the fixed code fills in only when a refused
    // token came without one.
    if (result.authFailure && result.message.isEmpty())
        result.message = "invalid_token";

    return result;
}

juce::String buildFeedbackBody (const juce::String& category, const juce::String& message,
                                const juce::String& osName, const juce::String& dawName)
{
    juce::var holder;
    // The holder must stay in scope until the text is written, as it owns the body.
    auto* body = startBody (holder);
    body->setProperty ("category", category);
    body->setProperty ("message", message);
    addEnvironment (*body, osName, dawName);
    return OX4Platform::toJsonText (holder);
}

juce::String buildDiagnosticLogBody (const juce::String& errorCode, const juce::String& errorMessage,
                                     const juce::String& osName, const juce::String& dawName, const juce::String& promptText)
{
    juce::var holder;
    auto* body = startBody (holder);
    body->setProperty ("error_code", errorCode);

    // Optional fields are omitted when empty, not sent as empty strings.
    if (errorMessage.isNotEmpty())
        body->setProperty ("error_message", errorMessage);

    addEnvironment (*body, osName, dawName);

    if (promptText.isNotEmpty())
        body->setProperty ("prompt_text", promptText);

    return OX4Platform::toJsonText (holder);
}

juce::String operatingSystemName()
{
    const auto name = juce::SystemStats::getOperatingSystemName();
    return name.isNotEmpty() ? name : juce::String ("Unknown OS");
}

juce::String hostDescription()
{
    return juce::PluginHostType().getHostDescription();
}
} // namespace FeedbackClient
