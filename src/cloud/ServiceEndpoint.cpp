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
    if (! link.startsWithIgnoreCase ("https://"))
        return false;

    for (auto p = link.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c <= 32 || c == '\\' || c == 127)
            return false;
    }

    const auto rest = link.substring (8);
    const int end = rest.indexOfAnyOf ("/?#");
    const auto authority = (end < 0 ? rest : rest.substring (0, end)).toLowerCase();

    if (authority.isEmpty() || authority.containsAnyOf ("@:[]"))
        return false;

    const auto host = service.host.toLowerCase();
    return host.isNotEmpty() && (authority == host || authority == "www." + host);
}
} // namespace OX4AccountClient

bool openServiceLink (const juce::String& link, const OX4Net::ServiceEndpoint& service)
{
    if (! OX4AccountClient::isAllowedServiceUrl (link, service))
        return false;

    // Not juce::URL::launchInDefaultBrowser: it hands the link to a shell command line.
    return OX4Platform::openLinkInBrowser (link);
}
