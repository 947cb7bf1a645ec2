/*
 * Checks which links count as belonging to the service, that refused links are not opened, and how
 * the service's own addresses are formed from an endpoint. Link tables run through
 * isAllowedServiceUrl, once in the current locale and once in each of two chosen locales, because
 * letter case mapping can differ between them. The last test joins both halves: the plans page
 * address built from the built-in endpoint has to pass the allow-list.
 */
#include "cloud/ServiceEndpoint.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace
{
OX4Net::ServiceEndpoint serviceAt (const char* host)
{
    return { host, 443, {}, {} };
}

TEST (ServiceLinks, AllowListAcceptsOnlyHttpsLinksIntoTheServiceHostOrItsWwwForm)
{
    const auto service = serviceAt ("cloud.example.com");

    struct Case
    {
        const char* link;
        bool allowed;
    } cases[] = {
        { "https://cloud.example.com/plans", true },
        { "HTTPS://cloud.example.com/plans", true },
        { "https://CLOUD.Example.COM/x", true },
        { "https://www.cloud.example.com/x", true },
        { "https://cloud.example.com", true },
        { "https://cloud.example.com?x=1", true },
        { "https://cloud.example.com#top", true },
        { "https://cloud.example.com/p\xc3\xa4th", true },
        { "http://cloud.example.com/plans", false },
        { "javascript:alert(1)", false },
        { "file:///etc/passwd", false },
        { "https://api.cloud.example.com/x", false },
        { "https://wwwcloud.example.com/x", false },
        { "https://cloud.example.com.evil.net/x", false },
        { "https://cloud.example.com:8443/x", false },
        { "https://user@cloud.example.com/x", false },
        { "https://evil.net@cloud.example.com/x", false },
        { "https://cloud.example.com@evil.net/x", false },
        { "https://[::1]/x", false },
        { "https:///x", false },
        { "https://", false },
        { "https://cloud.example.com/a b", false },
        { "https://cloud.example.com/a\tb", false },
        { "https://cloud.example.com/a\\b", false },
        { "https://cloud.example.com\\@evil.net/", false },
        { "https://cloud.example.com/?q=a b", false },
        { "https://cloud.example.com/\x7f", false },
        { "https://cloud.example.com/\n", false },
        { " https://cloud.example.com/", false },
        { "", false },
    };

    // Decoded as UTF-8 because one row holds the two bytes c3 a4, which form a single letter.
    for (const auto& c : cases)
        EXPECT_EQ (OX4AccountClient::isAllowedServiceUrl (juce::String::fromUTF8 (c.link), service), c.allowed) << c.link;
}

// The C library's case mapping depends on the locale, and a host may set any locale: the test
// runs under the C locale and under C.UTF-8, whose mapping folds some non-ASCII letters to ASCII.
class ServiceLinksInLocale : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        // A null argument only asks for the current locale. The name is copied because a later
        // setlocale call may overwrite the returned buffer.
        previous = std::setlocale (LC_ALL, nullptr);
        // A null result means the locale is not installed; going on would test the wrong mapping
        // unnoticed.
        ASSERT_NE (std::setlocale (LC_ALL, GetParam()), nullptr) << "locale missing: " << GetParam();
    }

    // GoogleTest calls this even when SetUp fails, and previous has been filled by then.
    void TearDown() override { std::setlocale (LC_ALL, previous.c_str()); }

    std::string previous;
};

TEST_P (ServiceLinksInLocale, HostIsComparedInAsciiAndANonAsciiAuthorityIsRefused)
{
    const auto service = serviceAt ("cloud.korraudio.com");
    const auto dottedCapitalI = juce::String::charToString (0x130);
    // U+212A, the Kelvin sign, lower-cases to a plain k.
    const auto kelvinSign = juce::String::charToString (0x212a);

    // Letters outside ASCII are accepted in the path and the query but refused in the scheme and
    // the authority.
    const struct
    {
        const char* name;
        juce::String link;
        bool allowed;
    } cases[] = {
        { "the host", "https://cloud.korraudio.com/", true },
        { "the host in ASCII capitals", "HTTPS://CLOUD.KorrAudio.COM/x", true },
        { "non-ASCII in the path", "https://cloud.korraudio.com/p" + juce::String::charToString (0xe4) + "th", true },
        { "non-ASCII in the query", "https://cloud.korraudio.com/?q=" + dottedCapitalI, true },
        { "capital I with a dot in the host", "https://cloud.korraud" + dottedCapitalI + "o.com/", false },
        { "Kelvin sign in the host", "https://cloud." + kelvinSign + "orraudio.com/", false },
        { "capital I with a dot in the www form", "https://www.cloud.korraud" + dottedCapitalI + "o.com/", false },
        { "non-ASCII letter after the host", "https://cloud.korraudio.com" + juce::String::charToString (0xe9) + "/", false },
        { "long s in the scheme", "http" + juce::String::charToString (0x17f) + "://cloud.korraudio.com/", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (OX4AccountClient::isAllowedServiceUrl (c.link, service), c.allowed);
    }

    EXPECT_FALSE (openServiceLink ("https://cloud.korraud" + dottedCapitalI + "o.com/", service));
}

INSTANTIATE_TEST_SUITE_P (Locales, ServiceLinksInLocale, ::testing::Values ("C", "C.UTF-8"));

TEST (ServiceLinks, AnEmptyHostAllowsNothing)
{
    // With an empty host a plain comparison would match both links: the authority of the first is
    // empty, and that of the second is just the www prefix.
    EXPECT_FALSE (OX4AccountClient::isAllowedServiceUrl ("https:///x", serviceAt ("")));
    EXPECT_FALSE (OX4AccountClient::isAllowedServiceUrl ("https://www./x", serviceAt ("")));
}

TEST (ServiceLinks, RefusedLinkIsNotOpened)
{
    EXPECT_FALSE (openServiceLink ("https://evil.net/plans", serviceAt ("cloud.example.com")));
    EXPECT_FALSE (openServiceLink ("http://cloud.example.com/plans", serviceAt ("cloud.example.com")));
}

TEST (ServiceLinks, AddressesAreFormedFromTheEndpoint)
{
    // A port other than 443 has to appear in the address; the plans page on port 443 below shows
    // none.
    OX4Net::ServiceEndpoint local { "127.0.0.1", 8443, {}, {} };
    EXPECT_EQ (OX4AccountClient::serviceBaseUrl (local), "https://127.0.0.1:8443");
    EXPECT_EQ (OX4AccountClient::plansPageUrl (serviceAt ("cloud.example.com")), "https://cloud.example.com/plans");

    const auto& builtIn = OX4Net::ServiceEndpoint::builtIn();
    EXPECT_TRUE (builtIn.baseUrl().startsWith ("https://"));
    EXPECT_FALSE (builtIn.baseUrl().endsWith ("/"));
    EXPECT_EQ (builtIn.port, 443);
    // 64 hex digits stand for a key of 32 bytes.
    EXPECT_EQ (builtIn.publicKeyHex.length(), 64);
    EXPECT_TRUE (builtIn.publicKeyHex.containsOnly ("0123456789abcdef"));
    EXPECT_TRUE (OX4AccountClient::isAllowedServiceUrl (OX4AccountClient::plansPageUrl (builtIn), builtIn));
}
} // namespace
