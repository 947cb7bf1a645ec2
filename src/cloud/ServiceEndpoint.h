#pragma once

#include <juce_core/juce_core.h>

namespace OX4Net
{
// Where the cloud requests go and whom they trust: the service's host and port, the
// certificate authorities that may vouch for its TLS certificate, and the Ed25519 key that
// signs its replies. The instrument always uses builtIn(); nothing read from the environment,
// a file or a reply changes it. Every request address is formed from it.
struct ServiceEndpoint
{
    juce::String host;           // lower-case host name or IPv4 address
    int port = 443;
    juce::String trustAnchorPem; // PEM certificates of the trusted authorities; empty: the system's store
    juce::String publicKeyHex;   // 64 lower-case hex digits

    // "https://" and the host, with ":" and the port when it is not 443; no trailing slash.
    juce::String baseUrl() const;

    // The instrument's own service.
    static const ServiceEndpoint& builtIn();
};
} // namespace OX4Net

namespace OX4AccountClient
{
juce::String serviceBaseUrl (const OX4Net::ServiceEndpoint& service);

// The service's plans page: the base address and "/plans".
juce::String plansPageUrl (const OX4Net::ServiceEndpoint& service);

// True for an https link into the service's own site: the host itself or its "www." form,
// without user information, port or address literal, and without blanks, control characters
// or backslashes anywhere. Callable from any thread.
bool isAllowedServiceUrl (const juce::String& link, const OX4Net::ServiceEndpoint& service);
} // namespace OX4AccountClient

// Opens the link in the default browser when it is an allowed service link; false otherwise
// or when the system could not open it. Message thread.
bool openServiceLink (const juce::String& link, const OX4Net::ServiceEndpoint& service);
