/*
 * Builds the generation request's JSON, sends it through the signed exchange on a separate thread
 * and turns the reply into a Result. The client object is a thin handle: everything the thread
 * uses lives in a Job shared by both. The constructor fills the Job, startThread launches it, and
 * Job::run builds the body, sends it and posts what readAiReply returns. Cancellation is
 * cooperative, through shouldStop checks between these steps and inside the exchange.
 */
#include "cloud/AICloudClient.h"

#include "cloud/DeviceId.h"
#include "platform/JsonWrite.h"
#include "processor/persistence/PresetFiles.h"

// The constructor fills the request fields before the thread can exist, and the thread then reads
// them without a lock. Of the Job's own members, only cancelled and finished change after that.
struct AICloudClient::Job
{
    juce::String prompt;
    CloudCancelFlag cancelFlag;
    std::function<void (Result)> onResult;
    juce::var currentParameters;
    juce::var history;
    juce::String token;
    OX4Net::ServiceEndpoint service;
    // Atomic because the client's destructor sets it while the request thread may be reading it.
    std::atomic<bool> cancelled { false };
    // Manual reset: once signalled it stays set, so a wait that begins after the thread has
    // finished returns at once.
    juce::WaitableEvent finished { true };

    bool shouldStop() const noexcept { return cancelled.load() || isRequestCancelled (cancelFlag); }

    void post (const Result& result) const
    {
        if (! shouldStop())
            postResult (onResult, result);
    }

    void run()
    {
        if (shouldStop())
            return;

        const auto body = buildAiRequestBody (getDeviceId(), prompt, currentParameters, history);

        // Cancellation may have arrived while the body was being built, so this check keeps a
        // cancelled request from being sent.
        if (shouldStop())
            return;

        OX4Net::Request request;
        request.isPost = true;
        request.url = service.baseUrl() + kGeneratePath;
        request.body = body;
        request.bearerToken = token;
        request.timeoutMs = kTimeoutMs;
        request.maxReplyBytes = kMaxReplyBytes;
        request.service = service;

        // The callback lets a cancel end the exchange early instead of holding the thread for up
        // to the 100000 ms timeout.
        const auto reply = OX4Net::sendSignedRequest (request, [this] { return shouldStop(); });

        if (! shouldStop())
            post (readAiReply (reply));
    }
};

AICloudClient::AICloudClient (juce::String prompt, CloudCancelFlag cancelFlag, std::function<void (Result)> onResult,
                              juce::var currentParameters, juce::var history, juce::String token,
                              OX4Net::ServiceEndpoint service)
    : job (std::make_shared<Job>())
{
    job->prompt = std::move (prompt);
    job->cancelFlag = std::move (cancelFlag);
    job->onResult = std::move (onResult);
    job->currentParameters = std::move (currentParameters);
    job->history = std::move (history);
    job->token = std::move (token);
    job->service = std::move (service);
}

AICloudClient::~AICloudClient()
{
    // Must come before the waits, since the thread signals finished early only if it sees the
    // cancel.
    job->cancelled = true;

    if (started && ! job->finished.wait (1000))
        job->finished.wait (500);
    // A thread still running now ends by itself within its exchange's polling period: it holds
    // its own reference to the job and posts nothing.
}

bool AICloudClient::shouldStop() const noexcept
{
    return job->shouldStop();
}

bool AICloudClient::startThread()
{
    // A repeated call reports success without sending a second request. After a failed start the
    // flag is still false, so another call tries again.
    if (started)
        return true;

    // The lambda copies the shared pointer, which keeps the Job alive after the client is deleted.
    // The destructor waits only when started is true, because without a thread nothing would
    // signal finished.
    started = OX4Net::runExchangeThread (
        [running = job] {
            running->run();
            running->finished.signal();
        },
        "OX4_AICloudClient");

    if (! started)
    {
        Result failure;
        failure.message = "Network unreachable";
        failure.errorCode = "network_unreachable";
        job->post (failure);
    }

    return started;
}

juce::String AICloudClient::buildAiRequestBody (const juce::String& hwid, const juce::String& prompt,
                                                const juce::var& currentParameters, const juce::var& history)
{
    auto* body = new juce::DynamicObject();
    // Takes a counted reference to the new object, which frees it on return.
    const juce::var result (body);
    body->setProperty ("hwid", hwid);
    // Sends at most the first 2000 characters: a prompt of 2500 loses its last 500, a shorter one
    // goes whole.
    body->setProperty ("prompt", prompt.substring (0, 2000));
    body->setProperty ("client_version", kClientVersion);
    body->setProperty ("param_schema", kParamSchemaVersion);

    if (currentParameters.getDynamicObject() != nullptr)
        body->setProperty ("current_parameters", currentParameters);

    if (history.isArray() && history.size() > 0)
        body->setProperty ("conversation_history", history);

    body->setProperty ("include_fx", true);
    return OX4Platform::toJsonText (result, false, 15);
}

AICloudClient::Result AICloudClient::readAiReply (const OX4Net::Reply& reply)
{
    Result result;

    if (reply.failed != 0)
    {
        result.message = "Network unreachable";
        result.errorCode = "network_unreachable";
        return result;
    }

    const auto& json = reply.json;
    result.authFailure = reply.authFailure;
    // Read before the status is examined, so successes and service errors both carry the usage
    // figures.
    const auto usage = OX4AccountClient::parseCreditsUsage (json);
    result.usedPct = usage.usedPct;
    result.resetsAt = usage.resetsAtMs;
    result.plan = usage.plan;
    result.bonusBalance = usage.bonusBalance;

    if (json["status"].toString() == "success")
    {
        const auto parameters = json["parameters"];
        // A name longer than a preset's is cut to the preset name limit.
        result.snapshot.label = limitPresetName (withoutControlCharacters (json["suggested_preset_name"].toString()));

        if (parameters.getDynamicObject() != nullptr)
            readAiParameterSet (parameters, result.snapshot.values);

        // A "success" status without any usable parameter value becomes a failure. This return
        // leaves creditBalance at -1, though the label and usage are already filled.
        if (result.snapshot.values.empty())
        {
            result.message = "Parameter parse failed";
            result.errorCode = "bad_parameters";
            return result;
        }

        result.success = true;
        result.message = "OK";
        result.creditBalance = json.getProperty ("credit_balance", -1);
        result.topUpUrl = json["top_up_url"].toString();
        return result;
    }

    // Any status other than "success" ends here, including a reply without one. The fallback text
    // applies only when "message" is absent; an empty message stays empty.
    result.message = json.hasProperty ("message") ? json["message"].toString() : juce::String ("Unknown error");
    result.errorCode = json["error_code"].toString();

    // An error code sent by the service takes precedence; "invalid_token" only fills an empty one.
    if (result.authFailure && result.errorCode.isEmpty())
        result.errorCode = "invalid_token";

    result.promptIssue = json.getProperty ("prompt_issue", false);
    result.creditBalance = json.getProperty ("credit_balance", -1);
    result.upgradeUrl = json["upgrade_url"].toString();
    result.topUpUrl = json["top_up_url"].toString();
    return result;
}
