#pragma once

#include "cloud/ServiceEndpoint.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <mutex>

// The local signed test service (local_service.py), run as a child process for the life of
// the test program: started on first use on 127.0.0.1 at free ports, stopped at exit.
class LocalService
{
public:
    static LocalService& shared();

    ~LocalService();

    // The service as the client must be given it: 127.0.0.1, its port, its authority, its key.
    const OX4Net::ServiceEndpoint& endpoint() const noexcept { return service; }

    // A port of the same service that presents a certificate of an unrelated authority.
    OX4Net::ServiceEndpoint rogueEndpoint() const;

    // How the service answers a path from now on (see local_service.py for the members).
    void route (const juce::String& path, const juce::var& config);

    // Shorthand: a signed 200 reply with this JSON body.
    void routeJson (const juce::String& path, const juce::var& body, int status = 200);

    // The requests received since the last call, oldest first: objects with "method", "path",
    // "headers" (lower-case names) and "body".
    juce::Array<juce::var> takeRequests();

    void reset();

private:
    LocalService();
    juce::var command (const juce::var& message);

    OX4Net::ServiceEndpoint service;
    int roguePort = 0;
    juce::TemporaryFile workFolder;
    int pid = -1;
    int toChild = -1;
    FILE* fromChild = nullptr;
    std::mutex mutex;
};

// An object variant from name and value pairs.
juce::var jsonObject (std::initializer_list<std::pair<const char*, juce::var>> members);

// The fingerprint the service puts into a refusal of a token ("token_fp").
juce::String tokenFingerprintFor (const juce::String& token);

// The JSON text of an object with the given members (JSON text without the braces) and a member
// "pad" of arrays nested so that the whole text is depth levels deep.
juce::String nestedReplyText (const juce::String& members, int depth);
