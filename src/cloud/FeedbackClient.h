#pragma once

#include "cloud/BackgroundRequest.h"

// Reports to the cloud service: the user's feedback and the diagnostic log of a failed
// generation, each posted on a detached thread; the answer reaches the callback on the message
// thread unless the processor's cancel flag was set meanwhile.
namespace FeedbackClient
{
struct Result
{
    bool ok = false;
    juce::String message;
    bool authFailure = false;
};

enum Kind
{
    feedback = 0,       // "/v1/ox4/feedback"
    diagnosticLog = 1   // "/v1/ox4/telemetry"
};

constexpr const char* kPluginVersion = "1.0.2";

void send (int kind, juce::String body, juce::String token, CloudCancelFlag cancelFlag,
           const OX4Net::ServiceEndpoint& service, std::function<void (Result)> onResult);

Result makeResult (const OX4Net::Reply& reply);

// The bodies; the host name is left out when empty.
juce::String buildFeedbackBody (const juce::String& category, const juce::String& message,
                                const juce::String& osName, const juce::String& dawName);

// promptText is the prompt of the failed request itself; left out when empty, as is the message.
juce::String buildDiagnosticLogBody (const juce::String& errorCode, const juce::String& errorMessage,
                                     const juce::String& osName, const juce::String& dawName, const juce::String& promptText);

// The operating system's name as the framework reports it ("Unknown OS" when it cannot tell).
juce::String operatingSystemName();

// The framework's description of the host application ("Unknown" for one it does not know).
juce::String hostDescription();
} // namespace FeedbackClient

using FeedbackResultMessage = ResultDelivery<FeedbackClient::Result>;
