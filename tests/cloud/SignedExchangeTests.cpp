/*
 * Sends requests to the local service through sendSignedRequest and checks which replies are
 * accepted, which error code a refused one gets and what leaves the client. Most tests set a route
 * that answers well or misbehaves in one chosen way, send one request and then compare the Reply
 * with the requests the service recorded. The stall tests also time the exchange and count
 * watchdog threads, to show that it ends early and leaves no thread behind. The last tests call
 * the helpers for paths, hex, comparison and the signed message directly.
 */
#include "cloud/SignedExchange.h"
#include "platform/JsonParse.h"
#include "support/LocalService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using namespace OX4Net;

const juce::String kExchangePath = "/v1/test/exchange";
// A bare member without braces, because nestedReplyText takes it as part of a larger object.
const juce::String kOk = "\"status\":\"ok\"";

// The threads of this process that carry the name.
int threadsNamed (const juce::String& name)
{
    int count = 0;

    // On Linux each thread has a directory here whose comm file holds its name and a line break,
    // hence the trim. The kernel keeps at most 15 characters; OX4_NetWatchdog has exactly 15, and
    // a longer name would never match.
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        if (task.getChildFile ("comm").loadFileAsString().trim() == name)
            ++count;

    return count;
}

// The endpoint goes into both the address and the service member, so a test that passes a changed
// endpoint changes both together. Without further settings the request is a GET without a token.
Request requestTo (const ServiceEndpoint& service, const juce::String& path = kExchangePath)
{
    Request request;
    request.url = service.baseUrl() + path;
    request.service = service;
    return request;
}

class SignedExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override { service.reset(); }

    // With the default, empty predicate nothing can abort the exchange, and it runs to its reply
    // or its timeout.
    Reply send (Request request, const AbortPredicate& abort = {}) { return sendSignedRequest (request, abort); }

    LocalService& service = LocalService::shared();
};

TEST_F (SignedExchangeTest, SignedReplyIsAcceptedWithItsJsonAndTheRequestCarriesNonceTokenAndBody)
{
    // The service escapes characters beyond the Basic Multilingual Plane as surrogate pairs.
    const auto name = "Keys " + juce::String::charToString (0x1f3b9);
    service.routeJson (kExchangePath, jsonObject ({ { "status", "ok" }, { "balance", 42 }, { "name", name } }));
    // The route was set without the query, so the service has to find it by the path alone.
    auto request = requestTo (service.endpoint(), kExchangePath + "?q=1");
    request.isPost = true;
    request.body = R"({"hello":"wörld"})";
    request.bearerToken = "tok-123";

    const auto reply = send (request);
    EXPECT_EQ (reply.failed, 0) << reply.error;
    EXPECT_EQ (reply.status, 200);
    EXPECT_EQ ((int) reply.json["balance"], 42);
    EXPECT_EQ (reply.json["name"].toString(), name);
    EXPECT_FALSE (reply.authFailure);
    EXPECT_TRUE (reply.error.isEmpty());

    const auto received = service.takeRequests();
    ASSERT_EQ (received.size(), 1);
    // The service records header names in lower case, so the look-ups below use that form.
    const auto& headers = received[0]["headers"];
    EXPECT_EQ (received[0]["method"].toString(), "POST");
    EXPECT_TRUE (isHexNonce (headers["x-korr-nonce"].toString()));
    EXPECT_EQ (headers["authorization"].toString(), "Bearer tok-123");
    EXPECT_EQ (headers["content-type"].toString(), "application/json");
    EXPECT_EQ (received[0]["body"].toString(), request.body);
}

TEST_F (SignedExchangeTest, EachExchangeDrawsAFreshNonceAndAGetCarriesNoTokenWhenNoneIsGiven)
{
    service.routeJson (kExchangePath, jsonObject ({ { "status", "ok" } }));
    EXPECT_EQ (send (requestTo (service.endpoint())).failed, 0);
    EXPECT_EQ (send (requestTo (service.endpoint())).failed, 0);
    const auto received = service.takeRequests();
    ASSERT_EQ (received.size(), 2);
    // The nonce is part of the signed message, so with a repeated nonce the signed reply to one
    // request would also fit a later one.
    EXPECT_NE (received[0]["headers"]["x-korr-nonce"], received[1]["headers"]["x-korr-nonce"]);
    EXPECT_FALSE (received[0]["headers"].hasProperty ("authorization"));
    EXPECT_EQ (received[0]["method"].toString(), "GET");
}

// One way for a reply to go wrong, with the code it should give. status is the HTTP status, which
// the reply keeps even though its content is refused.
struct FaultCase
{
    const char* name;
    juce::var config;
    const char* error;
    int status;
};

TEST_F (SignedExchangeTest, MisbehavingRepliesAreRefusedWithTheirCodes)
{
    // The redirect row expects no_sig because the 302 reply itself is judged, and it carries no
    // signature. The size rows use 65537 bytes, one more than the limit of 65536; the chunked one
    // announces no length, so the excess can only be noticed while reading. The rows with raw text
    // are signed, so they get past the signature check and fail at the JSON.
    const FaultCase cases[] = {
        { "tampered body", jsonObject ({ { "fault", "tamper" } }), "bad_sig", 200 },
        { "other signing key", jsonObject ({ { "fault", "wrong_key" } }), "bad_sig", 200 },
        { "upper-case signature", jsonObject ({ { "fault", "upper_sig" } }), "bad_sig", 200 },
        { "no signature header", jsonObject ({ { "fault", "nosig" } }), "no_sig", 200 },
        { "signed array", jsonObject ({ { "raw", "[1,2]" } }), "bad_json", 200 },
        { "signed empty body", jsonObject ({ { "raw", "" } }), "bad_json", 200 },
        { "signed non-JSON", jsonObject ({ { "raw", "hello" } }), "bad_json", 200 },
        { "redirect not followed", jsonObject ({ { "fault", "redirect" }, { "location", "/v1/test/elsewhere" } }), "no_sig", 302 },
        { "one byte over the limit", jsonObject ({ { "size", 65537 } }), "too_large", 200 },
        { "one byte over, no length", jsonObject ({ { "size", 65537 }, { "fault", "chunked" } }), "too_large", 200 },
        { "nested one level too deep", jsonObject ({ { "raw", nestedReplyText (kOk, OX4Platform::kMaxForeignJsonDepth + 1) } }), "bad_json", 200 },
        { "nested 30000 levels deep", jsonObject ({ { "raw", nestedReplyText (kOk, 30000) } }), "bad_json", 200 },
        { "text after the object", jsonObject ({ { "raw", "{\"status\":\"ok\"} trailing" } }), "bad_json", 200 },
        { "a second object", jsonObject ({ { "raw", "{\"status\":\"ok\"}{\"status\":\"ok\"}" } }), "bad_json", 200 },
    };

    // The target answers properly, so a followed redirect would end in success and be noticed.
    service.routeJson ("/v1/test/elsewhere", jsonObject ({ { "status", "ok" } }));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        service.route (kExchangePath, c.config);
        const auto reply = send (requestTo (service.endpoint()));
        EXPECT_EQ (reply.failed, 1);
        EXPECT_EQ (reply.error, c.error);
        EXPECT_EQ (reply.status, c.status);
        // A caller that overlooks failed still finds no content of a refused reply here.
        EXPECT_TRUE (reply.json.isVoid());
        // A refused reply is not transient, unlike the timeout and the failed connection further
        // down.
        EXPECT_FALSE (reply.transient);
    }

    // The loop above never takes the requests, so those of all rows are still here to be searched.
    for (const auto& request : service.takeRequests())
        EXPECT_NE (request["path"].toString(), "/v1/test/elsewhere") << "the redirect was followed";
}

TEST_F (SignedExchangeTest, ReplyOfExactlyTheLimitIsAcceptedWithOrWithoutAnnouncedLength)
{
    for (const auto* fault : { "", "chunked" })
    {
        SCOPED_TRACE (fault);
        // Together with the refused 65537 bytes above this fixes the limit at exactly 65536, both
        // with an announced length and in the chunked form.
        service.route (kExchangePath, jsonObject ({ { "size", 65536 }, { "fault", fault } }));
        const auto reply = send (requestTo (service.endpoint()));
        EXPECT_EQ (reply.failed, 0) << reply.error;
    }
}

TEST_F (SignedExchangeTest, ReplyNestedToTheLimitFollowedByWhiteSpaceIsAccepted)
{
    // White space may follow the object, whereas the word after it in the table above led to
    // bad_json.
    service.route (kExchangePath, jsonObject ({ { "raw", nestedReplyText (kOk, OX4Platform::kMaxForeignJsonDepth) + "\r\n" } }));
    const auto reply = send (requestTo (service.endpoint()));
    EXPECT_EQ (reply.failed, 0) << reply.error;
    EXPECT_EQ (reply.json["status"].toString(), "ok");
}

TEST_F (SignedExchangeTest, LoneSurrogatesInTheReplyBecomeTheReplacementCharacter)
{
    // Holds a lone first half inside a text and a lone second half inside an array, so the
    // replacement has to reach nested values too.
    service.route (kExchangePath, jsonObject ({ { "raw", R"({"status":"ok","user_email":"a\ud800b","list":["\udc00"]})" } }));
    const auto reply = send (requestTo (service.endpoint()));
    ASSERT_EQ (reply.failed, 0) << reply.error;
    EXPECT_EQ (reply.json["user_email"].toString(), "a" + juce::String::charToString (0xfffd) + "b");
    EXPECT_EQ (reply.json["list"][0].toString(), juce::String::charToString (0xfffd));
}

TEST_F (SignedExchangeTest, HeaderValueWithAControlCharacterIsNotSent)
{
    service.routeJson (kExchangePath, jsonObject ({ { "status", "ok" } }));

    // A CR or LF in the token would end the authorization line and let the rest pass as a header
    // of its own. The other control characters are refused as well, even a tab.
    for (const auto* token : { "tok\r\nX-Injected: 1", "tok\nX-Injected: 1", "tok\rX", "tok\x01", "tok\x7f", "tok\tx" })
    {
        // The line breaks are replaced by visible marks so that the trace stays on one line.
        SCOPED_TRACE (juce::String (token).replace ("\r", "<CR>").replace ("\n", "<LF>"));
        auto request = requestTo (service.endpoint());
        request.isPost = true;
        request.bearerToken = token;
        const auto reply = send (request);
        EXPECT_EQ (reply.failed, 1);
        EXPECT_EQ (reply.error, "bad_header");
        // The status stays 0 because the request is refused before anything is sent.
        EXPECT_EQ (reply.status, 0);
        EXPECT_TRUE (service.takeRequests().isEmpty()) << "a request went out with the token's text in its headers";
    }
}

TEST_F (SignedExchangeTest, SignatureHeaderIsFoundIgnoringCase)
{
    // Only the spelling of the signature header's name changes here; HTTP header names are not
    // case-sensitive.
    service.route (kExchangePath, jsonObject ({ { "sigHeader", "x-korr-SIG2" }, { "body", jsonObject ({ { "status", "ok" } }) } }));
    EXPECT_EQ (send (requestTo (service.endpoint())).failed, 0);
}

TEST_F (SignedExchangeTest, HttpErrorStatusIsReadAndVerifiedLikeAnyOtherReply)
{
    service.routeJson (kExchangePath, jsonObject ({ { "status", "error" }, { "detail", "nope" } }), 500);
    const auto reply = send (requestTo (service.endpoint()));
    // failed speaks of the exchange and not of the HTTP outcome: a signed reply with status 500 is
    // a complete one, and its JSON can be read.
    EXPECT_EQ (reply.failed, 0);
    EXPECT_EQ (reply.status, 500);
    EXPECT_EQ (reply.json["detail"].toString(), "nope");
}

TEST_F (SignedExchangeTest, StalledReplyTimesOutWithinItsDeadline)
{
    service.route (kExchangePath, jsonObject ({ { "fault", "stall" }, { "seconds", 5 } }));
    auto request = requestTo (service.endpoint());
    // Far shorter than the 5 s stall, so the deadline and not the reply ends the exchange.
    request.timeoutMs = 600;
    const auto start = juce::Time::getMillisecondCounter();
    const auto reply = send (request);
    const auto elapsed = juce::Time::getMillisecondCounter() - start;
    EXPECT_EQ (reply.error, "timeout");
    EXPECT_TRUE (reply.transient);
    EXPECT_EQ (reply.status, 0);
    // Leaves 50 ms below the 600 ms deadline for timer inaccuracy.
    EXPECT_GE (elapsed, 550u);
    EXPECT_LT (elapsed, 3000u);   // well before the 5 s stall ends, with room for a loaded machine
    // The count is taken right after the return, so a watchdog that was still finishing would be
    // seen.
    EXPECT_EQ (threadsNamed ("OX4_NetWatchdog"), 0) << "the exchange returned before its watchdog ended";
}

TEST_F (SignedExchangeTest, AbortWhileWaitingEndsTheExchangePromptly)
{
    service.route (kExchangePath, jsonObject ({ { "fault", "stall" }, { "seconds", 5 } }));
    std::atomic<bool> stop { false };
    // -1 means not measured yet, which differs from a count of 0.
    std::atomic<int> watchdogsWhileWaiting { -1 };
    std::atomic<juce::uint32> stoppedAt { 0 };
    // A second thread is needed because send() blocks this one until the exchange ends.
    std::thread trigger ([&] {
        // Abort once the service holds the request, however long a loaded machine takes to get there.
        const auto giveUpAt = juce::Time::getMillisecondCounter() + 10000;
        while (service.takeRequests().isEmpty() && juce::Time::getMillisecondCounter() < giveUpAt)
            juce::Thread::sleep (10);
        // Counted before stop is set, since the abort also ends the watchdog.
        watchdogsWhileWaiting = threadsNamed ("OX4_NetWatchdog");
        // Stored before stop, so it cannot be later than the return. In the other order the
        // unsigned difference below could wrap round to a huge number.
        stoppedAt = juce::Time::getMillisecondCounter();
        stop = true;
    });
    const auto reply = send (requestTo (service.endpoint()), [&] { return stop.load(); });
    // Read before the join, so the time the trigger thread takes to finish is not counted.
    const auto returnedAt = juce::Time::getMillisecondCounter();
    trigger.join();
    EXPECT_EQ (reply.error, "aborted");
    EXPECT_FALSE (reply.transient);
    EXPECT_LT (returnedAt - stoppedAt.load(), 3000u);   // the stall would last 5 s
    EXPECT_EQ (watchdogsWhileWaiting, 1);
    EXPECT_EQ (threadsNamed ("OX4_NetWatchdog"), 0);
}

TEST_F (SignedExchangeTest, PredicateAlreadyTrueSendsNothing)
{
    service.routeJson (kExchangePath, jsonObject ({ { "status", "ok" } }));
    // The predicate has to be asked before the request goes out, as the empty list below shows.
    const auto reply = send (requestTo (service.endpoint()), [] { return true; });
    EXPECT_EQ (reply.error, "aborted");
    EXPECT_EQ (reply.status, 0);
    EXPECT_TRUE (service.takeRequests().isEmpty());
}

TEST_F (SignedExchangeTest, ServerWithACertificateOfAnotherAuthorityFailsToConnect)
{
    service.routeJson (kExchangePath, jsonObject ({ { "status", "ok" } }));
    // The certificate is refused while the connection is being set up, so this counts as a failed
    // connection and no HTTP request reaches the service.
    const auto reply = send (requestTo (service.rogueEndpoint()));
    EXPECT_EQ (reply.error, "connect_failed");
    EXPECT_TRUE (reply.transient);
    EXPECT_EQ (reply.status, 0);
    EXPECT_TRUE (service.takeRequests().isEmpty());
}

TEST_F (SignedExchangeTest, ProxySettingsOfTheEnvironmentAreNotUsed)
{
    service.routeJson (kExchangePath, jsonObject ({ { "status", "ok" } }));
    const char* names[] = { "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" };

    // These variables name a proxy on port 1 of this machine, where no proxy is expected to
    // listen, so an exchange that used them would fail.
    for (const auto* name : names)
        setenv (name, "http://127.0.0.1:1", 1);

    const auto reply = send (requestTo (service.endpoint()));

    // Removed before the result is checked, so that later tests do not run with them.
    for (const auto* name : names)
        unsetenv (name);

    EXPECT_EQ (reply.failed, 0) << reply.error;
}

TEST_F (SignedExchangeTest, PlainHttpAndClosedPortsFailToConnect)
{
    auto plain = requestTo (service.endpoint());
    // Changes only the scheme; the host, the port and the service member stay valid, so the
    // refusal is due to plain HTTP.
    plain.url = plain.url.replace ("https://", "http://");
    EXPECT_EQ (send (plain).error, "connect_failed");

    auto closed = service.endpoint();
    // requestTo builds the address from this changed copy, so the request really goes to port 1.
    closed.port = 1;
    EXPECT_EQ (send (requestTo (closed)).error, "connect_failed");
}

TEST_F (SignedExchangeTest, InvalidTokenRepliesAreCheckedAgainstTheTokenFingerprint)
{
    const juce::String token = "secret-token";
    const auto fingerprint = tokenFingerprintFor (token);

    // A refusal counts as authFailure only when the reply carries the fingerprint of the token
    // that was sent, so a refusal of another token is not taken for this one. Either status 401 or
    // the word invalid_token in any letter case marks a refusal. With no token sent a fingerprint
    // cannot match, hence the mismatch in the last row.
    struct Case
    {
        const char* name;
        juce::var body;
        int status;
        const char* sentToken;
        const char* error;
        bool authFailure;
    } cases[] = {
        { "401 with matching fingerprint", jsonObject ({ { "token_fp", fingerprint } }), 401, "secret-token", "", true },
        { "401 with another fingerprint", jsonObject ({ { "token_fp", "00" } }), 401, "secret-token", "token_fp_mismatch", false },
        { "detail in capitals", jsonObject ({ { "detail", "INVALID_TOKEN" }, { "token_fp", fingerprint } }), 200, "secret-token", "", true },
        { "words with a blank are no refusal", jsonObject ({ { "status", "invalid token" } }), 200, "secret-token", "", false },
        { "no token sent, no fingerprint", jsonObject ({ { "status", "x" } }), 401, "", "", false },
        { "no token sent, a fingerprint", jsonObject ({ { "token_fp", fingerprint } }), 401, "", "token_fp_mismatch", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        service.routeJson (kExchangePath, c.body, c.status);
        auto request = requestTo (service.endpoint());
        request.bearerToken = c.sentToken;
        const auto reply = send (request);
        EXPECT_EQ (reply.error, c.error);
        EXPECT_EQ (reply.authFailure, c.authFailure);
        EXPECT_EQ (reply.status, c.status);
    }
}

TEST (SignedExchangeHelpers, RequestPathNonceHexAndComparison)
{
    // The path begins after the scheme and the authority and ends before the first ? or #. An
    // address without a path gives "/", but a text that has no authority either, such as "?x",
    // gives an empty one.
    EXPECT_EQ (requestPathOf ("https://host/v1/a?b=1#c"), "/v1/a");
    EXPECT_EQ (requestPathOf ("https://host"), "/");
    EXPECT_EQ (requestPathOf ("https://host:8443?x"), "/");
    EXPECT_EQ (requestPathOf ("?x"), "");
    EXPECT_EQ (requestPathOf ("/plain/path#frag"), "/plain/path");

    // A nonce is exactly 32 lower-case hex digits; the third text has only 31.
    EXPECT_TRUE (isHexNonce ("0123456789abcdef0123456789abcdef"));
    EXPECT_FALSE (isHexNonce ("0123456789ABCDEF0123456789abcdef"));
    EXPECT_FALSE (isHexNonce ("0123456789abcdef0123456789abcde"));

    unsigned char bytes[2] {};
    // Two bytes need exactly four lower-case digits: 0a gives 10 and ff gives 255.
    EXPECT_TRUE (hexToBytes ("0aff", bytes, 2));
    EXPECT_EQ (bytes[0], 0x0a);
    EXPECT_EQ (bytes[1], 0xff);
    EXPECT_FALSE (hexToBytes ("0AFF", bytes, 2));
    EXPECT_FALSE (hexToBytes ("0af", bytes, 2));

    EXPECT_TRUE (constantTimeEquals ("abc", "abc"));
    EXPECT_FALSE (constantTimeEquals ("abc", "abd"));
    // The first three bytes agree, but the second text has two more, so a comparison of the common
    // part alone would be wrong.
    EXPECT_FALSE (constantTimeEquals ("abc", "abc\xc3\xa4"));
    EXPECT_TRUE (constantTimeEquals ("", ""));
}

TEST (SignedExchangeHelpers, SignatureMessageIsTheCanonicalTextFollowedByTheExactBody)
{
    // The zero byte in the middle shows that the body is taken by its size: 4 bytes are signed,
    // where a C string would end after 2.
    const char body[] = { '{', '}', '\0', 'x' };
    const auto message = buildSignatureMessage ("post", "/v1/p", "n", 200, body, sizeof (body));
    const juce::String head = "OX4SIG2\nPOST\n/v1/p\nn\n200\n";
    // The head has five lines of 8, 5, 6, 2 and 4 bytes with their line breaks, 25 in all, so the
    // message has 29 bytes. The method was passed as "post" and appears in capitals.
    ASSERT_EQ (message.getSize(), head.length() + sizeof (body));
    EXPECT_EQ (std::memcmp (message.getData(), head.toRawUTF8(), (size_t) head.length()), 0);
    // Compared as bytes, since a text comparison would stop at the zero byte.
    EXPECT_EQ (std::memcmp (static_cast<const char*> (message.getData()) + head.length(), body, sizeof (body)), 0);
}
} // namespace
