#include "cloud/ServiceEndpoint.h"

#include <gtest/gtest.h>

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

    for (const auto& c : cases)
        EXPECT_EQ (OX4AccountClient::isAllowedServiceUrl (juce::String::fromUTF8 (c.link), service), c.allowed) << c.link;
}

TEST (ServiceLinks, AnEmptyHostAllowsNothing)
{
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
    OX4Net::ServiceEndpoint local { "127.0.0.1", 8443, {}, {} };
    EXPECT_EQ (OX4AccountClient::serviceBaseUrl (local), "https://127.0.0.1:8443");
    EXPECT_EQ (OX4AccountClient::plansPageUrl (serviceAt ("cloud.example.com")), "https://cloud.example.com/plans");

    const auto& builtIn = OX4Net::ServiceEndpoint::builtIn();
    EXPECT_TRUE (builtIn.baseUrl().startsWith ("https://"));
    EXPECT_FALSE (builtIn.baseUrl().endsWith ("/"));
    EXPECT_EQ (builtIn.port, 443);
    EXPECT_EQ (builtIn.publicKeyHex.length(), 64);
    EXPECT_TRUE (builtIn.publicKeyHex.containsOnly ("0123456789abcdef"));
    EXPECT_TRUE (OX4AccountClient::isAllowedServiceUrl (OX4AccountClient::plansPageUrl (builtIn), builtIn));
}
} // namespace
