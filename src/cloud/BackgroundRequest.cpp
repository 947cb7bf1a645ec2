/*
 * Runs one signed account request as a job on an exchange thread and passes the reply to the job's
 * handler. The cancel flag is read before sending, during the exchange through the callback, and
 * again before the handler runs, so a late reply is dropped.
 */
#include "cloud/BackgroundRequest.h"


namespace OX4AccountClient
{
namespace
{
struct RequestJob
{
    CloudCancelFlag cancelFlag;
    bool isPost = false;
    juce::String url, body, bearerToken;
    OX4Net::ServiceEndpoint service;
    ReplyHandler handler;
};

void runRequestJob (const RequestJob& job)
{
    if (isRequestCancelled (job.cancelFlag))
        return;

    OX4Net::Request request;
    request.isPost = job.isPost;
    request.url = job.url;
    request.body = job.body;
    request.bearerToken = job.bearerToken;
    request.service = job.service;

    const auto reply = OX4Net::sendSignedRequest (request, [flag = job.cancelFlag] { return isRequestCancelled (flag); });

    if (! isRequestCancelled (job.cancelFlag) && job.handler)
        job.handler (reply);
}
} // namespace

void startBackgroundRequest (CloudCancelFlag cancelFlag, bool isPost, const juce::String& url, const juce::String& body,
                             const juce::String& bearerToken, const OX4Net::ServiceEndpoint& service, ReplyHandler handler)
{
    // The flag and handler are copied into the job, not moved, because the fallback below still
    // needs them when no thread starts.
    auto job = std::make_shared<RequestJob> (RequestJob { cancelFlag, isPost, url, body, bearerToken, service, handler });

    if (OX4Net::runExchangeThread ([job] { runRequestJob (*job); }))
        return;

    // Here the handler runs on the caller's own thread, before this function returns.
    if (! isRequestCancelled (cancelFlag) && handler)
        handler (OX4Net::makeErrorReply ({}, 0));
}
} // namespace OX4AccountClient
