#include "cloud/ServiceEndpoint.h"

#include "platform/Browser.h"

#include <array>

namespace OX4Net
{
namespace
{
// The host name is kept masked so that it does not appear as plain text in the module.
constexpr unsigned char kHostMask = 0x5A;
constexpr std::array<unsigned char, 19> kMaskedHost { 57, 54, 53, 47, 62, 116, 49, 53, 40, 40,
                                                      59, 47, 62, 51, 53, 116, 57, 53, 55 };

juce::String unmaskHost()
{
    std::string text;

    for (auto c : kMaskedHost)
        text.push_back (static_cast<char> (c ^ kHostMask));

    return juce::String (text);
}
} // namespace

juce::String ServiceEndpoint::baseUrl() const
{
    return "https://" + host + (port == 443 ? juce::String() : ":" + juce::String (port));
}

const ServiceEndpoint& ServiceEndpoint::builtIn()
{
    static const ServiceEndpoint service { unmaskHost(), 443, {},
                                           "43772ae8636b16ee471b430ca7dd4326fe479a2ad4dac6cb5e0a0037307df2b2" };
    return service;
}
} // namespace OX4Net

namespace OX4AccountClient
{
juce::String serviceBaseUrl (const OX4Net::ServiceEndpoint& service)
{
    return service.baseUrl();
}

juce::String plansPageUrl (const OX4Net::ServiceEndpoint& service)
{
    return service.baseUrl() + "/plans";
}

bool isAllowedServiceUrl (const juce::String& link, const OX4Net::ServiceEndpoint& service)
{
    // Letter case is folded in ASCII only: the framework's case functions follow the C library's
    // locale, under which a non-ASCII letter can fold to an ASCII one (a capital I with a dot to
    // "i"), so that a link that a browser sends elsewhere would equal the service host.
    const auto lowerAscii = [] (juce::juce_wchar c) -> juce::juce_wchar { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    const juce::String scheme ("https://");
    auto p = link.getCharPointer();

    for (auto s = scheme.getCharPointer(); ! s.isEmpty(); ++s)
        if (p.isEmpty() || lowerAscii (p.getAndAdvance()) != *s)
            return false;

    for (auto q = link.getCharPointer(); ! q.isEmpty(); ++q)
    {
        const auto c = *q;

        if (c <= 32 || c == '\\' || c == 127)
            return false;
    }

    juce::String authority;

    for (; ! p.isEmpty() && *p != '/' && *p != '?' && *p != '#'; ++p)
    {
        if (*p > 127 || *p == '@' || *p == ':' || *p == '[' || *p == ']')
            return false; // a non-ASCII host, user information, a port or an address literal

        authority += juce::String::charToString (lowerAscii (*p));
    }

    juce::String host;

    for (auto h = service.host.getCharPointer(); ! h.isEmpty(); ++h)
        host += juce::String::charToString (lowerAscii (*h));

    return authority.isNotEmpty() && host.isNotEmpty() && (authority == host || authority == "www." + host);
}
} // namespace OX4AccountClient

bool openServiceLink (const juce::String& link, const OX4Net::ServiceEndpoint& service)
{
    if (! OX4AccountClient::isAllowedServiceUrl (link, service))
        return false;

    // Not juce::URL::launchInDefaultBrowser: it hands the link to a shell command line.
    return OX4Platform::openLinkInBrowser (link);
}
