/*
 * Derives a stable machine identifier by hashing a fixed prefix with the first identity source
 * that yields something.
 */
#include "cloud/DeviceId.h"

#include "platform/HostName.h"

#include <sodium.h>
#include <sys/statvfs.h>

namespace
{
constexpr const char* kPrefix = "KorrOX4-dev-ident:2"; // 19 characters, part of every identifier

juce::String machineIdentity()
{
    const auto machineId = juce::File ("/etc/machine-id").loadFileAsString().trim();

    if (machineId.isNotEmpty())
        return machineId;

    // The root file system's identifier (derived from its UUID on the usual file systems).
    struct statvfs root {};

    // A zero identifier means the file system offers none, so the host name is used.
    if (statvfs ("/", &root) == 0 && root.f_fsid != 0)
        return "fsid|" + juce::String::toHexString (static_cast<juce::int64> (root.f_fsid));

    return OX4Platform::getComputerHostName().substring (0, 127);
}
} // namespace

juce::String makeDeviceId (const juce::String& identity)
{
    const auto text = juce::String (kPrefix) + identity;
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256 (digest, reinterpret_cast<const unsigned char*> (text.toRawUTF8()), text.getNumBytesAsUTF8());
    // Group size 0 keeps spaces out of the hex text.
    return juce::String::toHexString (digest, sizeof (digest), 0);
}

const juce::String& getDeviceId()
{
    // The static is initialised once even with concurrent callers; a host name changed later has
    // no effect until the process restarts.
    static const juce::String id = makeDeviceId (machineIdentity());
    return id;
}
