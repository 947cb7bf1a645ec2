/*
 * Turns saved plug-in state bytes into an XML document that can be restored, and words the log
 * line when that fails. unwrapEnvelope comes first; checkAndMigrate then tests the root it
 * returned and upgrades an old document in place. Failure comes back as a value, a null pointer
 * from the first and a reason text from the second, so the caller decides what to log.
 */
#include "processor/persistence/PluginState.h"

#include "platform/XmlParse.h"

namespace OX4State
{
const char* const kRootName = "OX4";

namespace
{
constexpr juce::uint32 kEnvelopeMagic = 0x21324356;
const juce::String kNotAState ("the data is not an XML plugin state");
} // namespace

std::unique_ptr<juce::XmlElement> unwrapEnvelope (const void* data, int sizeInBytes)
{
    // The header is two 32-bit fields, so this check also keeps both reads below inside the data.
    if (data == nullptr || sizeInBytes <= 8)
        return {};
    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != kEnvelopeMagic)
        return {};
    const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    // A stored length above 0x7fffffff turns negative in the cast and is refused here with zero.
    if (length <= 0)
        return {};
    // A length beyond the data takes the text up to its end.
    std::unique_ptr<juce::XmlElement> xml;
    OX4Platform::parseXml (juce::String::fromUTF8 (bytes + 8, juce::jmin (length, sizeInBytes - 8)), xml);
    return xml;
}

void migrateVersion1 (juce::XmlElement& root)
{
    // 0.3 becomes 0.7, and an out-of-range 1.2 gives -0.2, stored as 0. A second run would turn
    // 0.7 back into 0.3, so this must run only on a version-1 document.
    if (auto* parts = root.getChildByName ("parts"))
        for (auto* part : parts->getChildWithTagNameIterator ("part"))
            if (part->hasAttribute ("ksDamping"))
                part->setAttribute ("ksDamping", juce::jlimit (0.0, 1.0, 1.0 - part->getDoubleAttribute ("ksDamping")));
    root.setAttribute ("stateVersion", kStateVersion);
}

juce::String checkAndMigrate (juce::XmlElement& root, int& version)
{
    version = 0;
    if (root.getTagName() != kRootName)
        return "unknown root element <" + root.getTagName() + "> (this build writes <" + juce::String (kRootName) + ">)";
    if (! root.hasAttribute ("stateVersion"))
        return "no stateVersion (written before versioning)";
    version = root.getIntAttribute ("stateVersion");
    if (version > kStateVersion)
        return "stateVersion " + juce::String (version) + " is newer than this build (" + juce::String (kStateVersion) + ")";
    // An attribute that is not a number reads as 0 and ends here too.
    if (version < 1)
        return "stateVersion " + juce::String (version) + " is not a version this plugin ever wrote";
    // The caller's version stays 1 after the migration; only the document's attribute changes.
    if (version == 1 && root.getChildByName ("parts") != nullptr)
        migrateVersion1 (root);
    if (root.getChildByName ("parts") == nullptr)
        return "stateVersion " + juce::String (version) + " but no <parts> element";
    return {};
}

juce::String notAStateReason()
{
    return kNotAState;
}
} // namespace OX4State

juce::String makeOpenErrorText (const juce::String& what, const juce::String& reason)
{
    auto text = "OX4 " + what + " not opened: " + reason;
    if (what == "state")
        text << " -- starting from the default sound";
    return text;
}

void logOpenError (const juce::String& what, const juce::String& reason)
{
    juce::Logger::writeToLog (makeOpenErrorText (what, reason));
}
