/*
 * Starts a Python child process and talks to it in lines of JSON over two pipes, one to its
 * standard input and one from its standard output. The child's first line carries the ports,
 * certificate and key that fill the endpoint given to clients. After that, command() writes one
 * line and reads one back, and route(), takeRequests() and reset() go through it.
 */
#include "LocalService.h"

#include "platform/JsonWrite.h"

#include <sodium.h>

#include <csignal>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
juce::String readLine (FILE* stream)
{
    // Bytes are gathered first and decoded together, so a multi-byte character is never split. End
    // of file at once gives an empty string.
    std::string line;

    for (int c = std::fgetc (stream); c != EOF && c != '\n'; c = std::fgetc (stream))
        line.push_back (static_cast<char> (c));

    return juce::String::fromUTF8 (line.data(), static_cast<int> (line.size()));
}
} // namespace

juce::var jsonObject (std::initializer_list<std::pair<const char*, juce::var>> members)
{
    auto* object = new juce::DynamicObject();

    for (const auto& [name, value] : members)
        object->setProperty (name, value);

    return juce::var (object);
}

LocalService& LocalService::shared()
{
    static LocalService instance;
    return instance;
}

LocalService::LocalService()
{
    workFolder.getFile().createDirectory();
    int input[2], output[2];

    if (pipe (input) != 0 || pipe (output) != 0)
        throw std::runtime_error ("pipe failed");

    // Both strings are built before fork(): the child has only the forking thread, so a heap lock
    // held by another would never be released there.
    const auto script = juce::String (OX4_LOCAL_SERVICE_SCRIPT);
    const auto folder = workFolder.getFile().getFullPathName();
    pid = fork();

    if (pid == 0)
    {
        prctl (PR_SET_PDEATHSIG, SIGTERM); // never outlive the test program
        dup2 (input[0], STDIN_FILENO);
        dup2 (output[1], STDOUT_FILENO);
        close (input[1]);
        close (output[0]);
        execl ("/usr/bin/python3", "python3", script.toRawUTF8(), folder.toRawUTF8(), static_cast<char*> (nullptr));
        // Skips the exit handlers and static destructors copied from the parent, which then reads
        // end of file and throws below.
        _exit (127);
    }

    // While the parent kept its own copy of the output's write end, it would never see end of file
    // from a dead child.
    close (input[0]);
    close (output[1]);
    toChild = input[1];
    fromChild = fdopen (output[0], "r");

    const auto ready = juce::JSON::parse (readLine (fromChild));

    if (! ready.isObject())
        throw std::runtime_error ("the local service did not start");

    service.host = "127.0.0.1";
    service.port = ready["port"];
    service.trustAnchorPem = ready["caPem"].toString();
    service.publicKeyHex = ready["publicKey"].toString();
    roguePort = ready["roguePort"];
}

LocalService::~LocalService()
{
    close (toChild); // end of input stops the service
    int status = 0;
    // Must follow the close, or both processes would wait for each other; the work folder goes
    // only after the child has ended.
    waitpid (pid, &status, 0);

    if (fromChild != nullptr)
        fclose (fromChild);

    workFolder.getFile().deleteRecursively();
}

OX4Net::ServiceEndpoint LocalService::rogueEndpoint() const
{
    auto rogue = service;
    rogue.port = roguePort;
    return rogue;
}

juce::var LocalService::command (const juce::var& message)
{
    // Held over both the write and the read, so each caller gets the reply to its own line.
    const std::lock_guard<std::mutex> lock (mutex);
    // The service's JSON reader is strict: the framework's own writer would send a bell as "\a".
    const auto line = OX4Platform::toJsonText (message, true) + "\n";
    const char* data = line.toRawUTF8();
    size_t left = line.getNumBytesAsUTF8();

    while (left > 0)
    {
        const auto n = write (toChild, data, left);

        if (n <= 0)
            throw std::runtime_error ("the local service is gone");

        data += n;
        left -= static_cast<size_t> (n);
    }

    return juce::JSON::parse (readLine (fromChild));
}

void LocalService::route (const juce::String& path, const juce::var& config)
{
    command (jsonObject ({ { "cmd", "route" }, { "path", path }, { "config", config } }));
}

void LocalService::routeJson (const juce::String& path, const juce::var& body, int status)
{
    route (path, jsonObject ({ { "status", status }, { "body", body } }));
}

juce::Array<juce::var> LocalService::takeRequests()
{
    const auto answer = command (jsonObject ({ { "cmd", "requests" } }));

    if (auto* list = answer["requests"].getArray())
        return *list;

    return {};
}

void LocalService::reset()
{
    command (jsonObject ({ { "cmd", "reset" } }));
}

juce::String tokenFingerprintFor (const juce::String& token)
{
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256 (digest, reinterpret_cast<const unsigned char*> (token.toRawUTF8()), token.getNumBytesAsUTF8());
    // The 32 digest bytes give 64 hex digits without spaces, of which the first 32 (16 bytes) are
    // kept.
    return juce::String::toHexString (digest, sizeof (digest), 0).substring (0, 32);
}

juce::String nestedReplyText (const juce::String& members, int depth)
{
    // The object itself is level 1, so depth 3 adds two arrays: "pad":[[]]. A comma follows
    // members, so it must not be empty.
    return "{" + members + ",\"pad\":" + juce::String::repeatedString ("[", depth - 1)
           + juce::String::repeatedString ("]", depth - 1) + "}";
}
