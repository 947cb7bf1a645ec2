// The acceptance test of the service's replies and its helpers.
#include "cloud/SignedExchange.h"

#include "cloud/Utf8.h"
#include "platform/JsonParse.h"

#include <sodium.h>

namespace OX4Net
{
namespace
{
// Upper-case digits count as invalid, so nonces, signatures and keys are accepted in lower case
// only.
int hexValue (juce::juce_wchar c)
{
    if (c >= '0' && c <= '9')
        return static_cast<int> (c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<int> (c - 'a' + 10);
    return -1;
}

// The first 32 hex digits, 16 bytes, of the token's SHA-256. An empty token gives empty text
// rather than the hash of nothing, which verifySignedReply relies on for requests without a token.
juce::String tokenFingerprint (const juce::String& token)
{
    if (token.isEmpty())
        return {};

    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256 (digest, reinterpret_cast<const unsigned char*> (token.toRawUTF8()), token.getNumBytesAsUTF8());
    return juce::String::toHexString (digest, sizeof (digest), 0).substring (0, 32);
}
} // namespace

Reply makeErrorReply (const juce::String& error, int status)
{
    Reply reply;
    reply.failed = 1;
    reply.status = status;
    reply.error = error;
    return reply;
}

juce::String requestPathOf (const juce::String& url)
{
    auto text = url;
    const int cut = text.indexOfAnyOf ("?#");

    if (cut >= 0)
        text = text.substring (0, cut);

    const int scheme = text.indexOf ("://");

    if (scheme < 0)
        return text;

    text = text.substring (scheme + 3);
    const int slash = text.indexOfChar ('/');
    return slash < 0 ? juce::String ("/") : text.substring (slash);
}

bool isHexNonce (const juce::String& text)
{
    if (text.length() != 32)
        return false;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (hexValue (*p) < 0)
            return false;

    return true;
}

// The length check keeps the loop from reading past the text. "a7" becomes 16 * 10 + 7 = 167. A
// bad digit returns false with out possibly partly written.
bool hexToBytes (const juce::String& text, unsigned char* out, size_t numBytes)
{
    if (static_cast<size_t> (text.length()) != 2 * numBytes)
        return false;

    auto p = text.getCharPointer();

    for (size_t i = 0; i < numBytes; ++i)
    {
        const int high = hexValue (p.getAndAdvance());
        const int low = hexValue (p.getAndAdvance());

        if (high < 0 || low < 0)
            return false;

        out[i] = static_cast<unsigned char> (16 * high + low);
    }

    return true;
}

bool constantTimeEquals (const juce::String& a, const juce::String& b)
{
    const auto* x = reinterpret_cast<const unsigned char*> (a.toRawUTF8());
    const auto* y = reinterpret_cast<const unsigned char*> (b.toRawUTF8());
    const size_t nx = a.getNumBytesAsUTF8(), ny = b.getNumBytesAsUTF8();
    // Differences are gathered instead of returning at the first one, so the time taken does not
    // tell how many leading bytes match. The length difference is mixed in from the start, and
    // bytes past the shorter text's end count as 0.
    size_t accumulator = nx ^ ny;

    for (size_t i = 0; i < juce::jmax (nx, ny); ++i)
        accumulator |= static_cast<size_t> ((i < nx ? x[i] : 0) ^ (i < ny ? y[i] : 0));

    return accumulator == 0;
}

// A 401 suffices by itself; otherwise one of the three fields is enough, so a 200 with "detail"
// set to "INVALID_TOKEN" counts too.
bool isInvalidTokenReply (int status, const juce::var& json)
{
    if (status == 401)
        return true;

    for (auto* name : { "status", "error_code", "detail" })
        if (json.getProperty (name, {}).toString().equalsIgnoreCase ("invalid_token"))
            return true;

    return false;
}

// For a GET of /a answered with 200 the message is the lines OX4SIG2, GET, /a, the nonce and 200,
// each ended by a line feed, then the body's bytes as received. The signer must use the same
// layout or verification fails.
juce::MemoryBlock buildSignatureMessage (const juce::String& method, const juce::String& path,
                                         const juce::String& nonce, int status, const void* body, size_t bodySize)
{
    const auto head = "OX4SIG2\n" + method.toUpperCase() + "\n" + path + "\n" + nonce + "\n" + juce::String (status) + "\n";
    juce::MemoryBlock message (head.toRawUTF8(), head.getNumBytesAsUTF8());

    if (bodySize > 0)
        message.append (body, bodySize);

    return message;
}

Reply verifySignedReply (const juce::String& method, const juce::String& path, const juce::String& nonce, int status,
                         const HeaderList& headers, const void* body, size_t bodySize,
                         const juce::String& bearerToken, const juce::String& publicKeyHex)
{
    if (! isHexNonce (nonce))
        return makeErrorReply ("bad_nonce", status);

    juce::String signatureText;

    for (const auto& [name, value] : headers)
    {
        if (name.trim().equalsIgnoreCase ("X-KORR-Sig2"))
        {
            signatureText = value.trim();
            break;
        }
    }

    if (signatureText.isEmpty())
        return makeErrorReply ("no_sig", status);

    // The signature is checked over the raw bytes before the body is parsed, so text that was not
    // signed never reaches the JSON parser.
    const auto message = buildSignatureMessage (method, path, nonce, status, body, bodySize);
    unsigned char signature[crypto_sign_BYTES];
    unsigned char key[crypto_sign_PUBLICKEYBYTES];

    if (! hexToBytes (signatureText, signature, sizeof (signature)) || ! hexToBytes (publicKeyHex, key, sizeof (key))
        || sodium_init() < 0
        || crypto_sign_verify_detached (signature, static_cast<const unsigned char*> (message.getData()),
                                        message.getSize(), key) != 0)
        return makeErrorReply ("bad_sig", status);

    const auto* bytes = static_cast<const unsigned char*> (body);

    // A NUL byte would end the text before the parser saw the rest of the body.
    if (bodySize == 0 || ! isValidUtf8 (bytes, bodySize) || std::memchr (bytes, 0, bodySize) != nullptr)
        return makeErrorReply ("bad_json", status);

    juce::var json;

    // Refused before parsing: deep nesting, text after the object. Lone surrogates become U+FFFD.
    if (OX4Platform::parseForeignJson (juce::String::fromUTF8 (static_cast<const char*> (body), static_cast<int> (bodySize)), json).failed()
        || json.getDynamicObject() == nullptr) // an object; arrays count as objects to juce::var
        return makeErrorReply ("bad_json", status);

    const bool invalidToken = isInvalidTokenReply (status, json);

    // A reply that calls the token invalid must name the token sent by its fingerprint. Without a
    // token the expected text is empty, so a 401 lacking token_fp passes.
    if (invalidToken && ! constantTimeEquals (json.getProperty ("token_fp", {}).toString(), tokenFingerprint (bearerToken)))
        return makeErrorReply ("token_fp_mismatch", status);

    // failed is 0 for a verified 500 as well, so callers must look at status too. authFailure
    // stays false when no token was sent.
    Reply reply;
    reply.failed = 0;
    reply.status = status;
    reply.json = json;
    reply.authFailure = bearerToken.isNotEmpty() && invalidToken;
    return reply;
}
} // namespace OX4Net
