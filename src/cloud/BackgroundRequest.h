#pragma once

#include "cloud/SignedExchange.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

// The processor's cancel flag: false while it lives, set once by its destructor. Every job
// holds a copy; an empty pointer counts as never cancelled.
using CloudCancelFlag = std::shared_ptr<std::atomic<bool>>;

inline bool isRequestCancelled (const CloudCancelFlag& flag) noexcept
{
    return flag != nullptr && flag->load();
}

// Hands a result to a callback on the message thread: the message holds a copy of the
// callback and of the result, and calls the callback with a copy when delivered.
template <typename Result>
class ResultDelivery : public juce::MessageManager::MessageBase
{
public:
    ResultDelivery (std::function<void (Result)> callbackToUse, Result resultToDeliver)
        : callback (std::move (callbackToUse)), result (std::move (resultToDeliver)) {}

    void messageCallback() override
    {
        if (callback)
            callback (Result (result));
    }

private:
    std::function<void (Result)> callback;
    Result result;
};

// Posts the result to the message thread unless the callback is empty.
template <typename Result>
void postResult (const std::function<void (Result)>& callback, const Result& result)
{
    if (callback)
        (new ResultDelivery<Result> (callback, result))->post();
}

namespace OX4AccountClient
{
using ReplyHandler = std::function<void (const OX4Net::Reply&)>;

// One account request on a detached thread of its own: the signed exchange with the default
// limits (20000 ms, 65536 bytes), then the handler with the reply on that thread. A job whose
// flag is set sends nothing, aborts a running exchange and drops its reply. When no thread can
// be started, the handler gets a failed reply with an empty code at once, unless cancelled.
void startBackgroundRequest (CloudCancelFlag cancelFlag, bool isPost, const juce::String& url, const juce::String& body,
                             const juce::String& bearerToken, const OX4Net::ServiceEndpoint& service, ReplyHandler handler);
} // namespace OX4AccountClient
