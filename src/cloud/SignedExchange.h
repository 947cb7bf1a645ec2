#pragma once

#include "cloud/ServiceEndpoint.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <utility>
#include <vector>

// One blocking HTTPS exchange with the cloud service, accepted only with the service's
// Ed25519 signature over the method, path, nonce, status and body.
namespace OX4Net
{
struct Request
{
    bool isPost = false;
    juce::String url;           // service.baseUrl() and a path
    juce::String body;          // JSON text, POST only
    juce::String bearerToken;   // empty: no authorisation header
    int timeoutMs = 20000;      // the whole exchange, connection included
    juce::int64 maxReplyBytes = 65536;
    ServiceEndpoint service;    // the trust anchor and signing key the reply is checked against
};

struct Reply
{
    int failed = 1;
    int status = 0;
    juce::var json;
    bool authFailure = false;
    bool transient = false;
    juce::String error;
};

using AbortPredicate = std::function<bool()>;
using HeaderList = std::vector<std::pair<juce::String, juce::String>>;

// Starts a detached thread (runDetachedNamed) for a job that performs exchanges, after setting up
// the HTTPS libraries once for the process on the calling thread. Set up on the request thread
// instead, the libraries would tie per-thread state to that thread, whose clean-up as it ends can
// race the libraries' own clean-up at process exit (a host quitting while a request finishes).
// False, with the job destroyed unrun, when the libraries or the thread could not start.
bool runExchangeThread (std::function<void()> job, const char* threadName = "OX4_Request");

// Performs the exchange on the calling thread and returns once its watchdog thread has ended.
// The predicate (may be empty) is called on this thread and on the watchdog's. A header value
// holding a control character (a token with a line break, say) fails at once with "bad_header",
// status 0: nothing is sent.
Reply sendSignedRequest (const Request& request, const AbortPredicate& shouldAbort);

// The acceptance test of a completed response.
Reply verifySignedReply (const juce::String& method, const juce::String& path, const juce::String& nonce, int status,
                         const HeaderList& headers, const void* body, size_t bodySize,
                         const juce::String& bearerToken, const juce::String& publicKeyHex);

juce::MemoryBlock buildSignatureMessage (const juce::String& method, const juce::String& path,
                                         const juce::String& nonce, int status, const void* body, size_t bodySize);

juce::String requestPathOf (const juce::String& url);
bool isHexNonce (const juce::String& text);
bool hexToBytes (const juce::String& text, unsigned char* out, size_t numBytes);
bool constantTimeEquals (const juce::String& a, const juce::String& b);
bool isInvalidTokenReply (int status, const juce::var& json);
Reply makeErrorReply (const juce::String& error, int status);
} // namespace OX4Net
