#pragma once

#include "cloud/AccountClient.h"
#include "cloud/AiParamSchema.h"

#include <memory>

// The result of one generation request as the processor receives it.
struct AiCloudResult
{
    bool success = false;
    juce::String message;
    juce::String errorCode;
    EditSnapshot snapshot;      // the returned sound, labelled with the suggested preset name
    bool authFailure = false;
    int creditBalance = -1;
    juce::String topUpUrl;
    juce::String upgradeUrl;
    bool promptIssue = false;
    double usedPct = -1.0;
    juce::int64 resetsAt = -1;
    int plan = 0;
    int bonusBalance = -1;
};

// One GENERATE or REFINE request to the cloud service on a thread of its own
// ("OX4_AICloudClient"): the prompt (and, for a refinement, the current sound) goes out over the
// signed exchange, the verified reply comes back as a Result on the message thread. The thread
// owns everything it uses, shared with the client: deleting the client cancels the request,
// waits briefly for the thread and then leaves it to finish on its own, so nothing it still
// touches is freed and no thread is ever killed. A cancelled client posts nothing.
class AICloudClient
{
public:
    using Result = AiCloudResult;

    static constexpr int kTimeoutMs = 100000;
    static constexpr juce::int64 kMaxReplyBytes = 262144;
    static constexpr const char* kGeneratePath = "/v1/ox4/generate";
    static constexpr const char* kClientVersion = "1.0.2";
    static constexpr int kParamSchemaVersion = 2;

    AICloudClient (juce::String prompt, CloudCancelFlag cancelFlag, std::function<void (Result)> onResult,
                   juce::var currentParameters, juce::var history, juce::String token, OX4Net::ServiceEndpoint service);

    // Cancels the request and waits up to 1000 ms, then 500 ms more, for the thread to end.
    ~AICloudClient();

    // Starts the request's thread (once). When no thread can start, a "network_unreachable"
    // result is posted unless the request is already cancelled; false then.
    bool startThread();

    // True once the client was deleted or the processor's cancel flag is set.
    bool shouldStop() const noexcept;

    static juce::String buildAiRequestBody (const juce::String& hwid, const juce::String& prompt,
                                            const juce::var& currentParameters, const juce::var& history);

    // The Result of an exchange's reply.
    static Result readAiReply (const OX4Net::Reply& reply);

private:
    struct Job;
    std::shared_ptr<Job> job;
    bool started = false;

    JUCE_DECLARE_NON_COPYABLE (AICloudClient)
};

using AiResultMessage = ResultDelivery<AiCloudResult>;
