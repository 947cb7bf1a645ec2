// The account record: the sign-in and the last credit figures, sealed for the current user in
// "OX-4.account" as the hex attribute "Dpapi" of the root element "OX4ACCOUNT3". The plain
// record is the header line "OX4ACCOUNT3" and eight length-prefixed fields "Key=<n>:<bytes>\n".
#include "cloud/AccountState.h"

#include "cloud/AccountRecordFormat.h"

#include "cloud/Utf8.h"
#include "platform/DataProtection.h"
#include "platform/NamedLock.h"
#include "platform/PrivateFile.h"
#include "platform/UserFolders.h"
#include "platform/XmlParse.h"

#include <sodium.h>

#include <array>
#include <cerrno>
#include <cstdlib>

namespace
{
using namespace AccountRecordFormat;

constexpr std::array<const char*, 8> kKeys { "TokenEnc", "EmailEnc", "PeriodEnd", "TopUpUrl",
                                             "CreditBalance", "SubActive", "GenerateCost", "RefineCost" };
constexpr int kAccountLockTimeoutMs = 1500;

std::string plainRecord (const std::array<juce::String, 8>& values)
{
    std::string text = std::string (kRootTag) + "\n";

    for (size_t i = 0; i < kKeys.size(); ++i)
    {
        const std::string value (values[i].toRawUTF8(), values[i].getNumBytesAsUTF8());
        text += std::string (kKeys[i]) + "=" + std::to_string (value.size()) + ":" + value + "\n";
    }

    return text;
}

// The eight values of a plain record, or nothing when it deviates from the format in any way.
std::optional<std::array<juce::String, 8>> parsePlainRecord (const juce::MemoryBlock& plain)
{
    const auto* text = static_cast<const char*> (plain.getData());
    const size_t size = plain.getSize();
    const std::string header = std::string (kRootTag) + "\n";

    if (size < header.size() || std::memcmp (text, header.data(), header.size()) != 0)
        return std::nullopt;

    size_t pos = header.size();
    std::array<juce::String, 8> values;

    for (size_t i = 0; i < kKeys.size(); ++i)
    {
        const std::string key = std::string (kKeys[i]) + "=";

        if (size - pos < key.size() || std::memcmp (text + pos, key.data(), key.size()) != 0)
            return std::nullopt;

        pos += key.size();
        size_t digits = 0, length = 0;

        while (pos < size && text[pos] >= '0' && text[pos] <= '9' && digits < 10)
        {
            length = length * 10 + static_cast<size_t> (text[pos] - '0');
            ++pos;
            ++digits;
        }

        if (digits < 1 || digits > 9 || pos >= size || text[pos] != ':')
            return std::nullopt;

        ++pos;

        if (length > size - pos || length + 1 > size - pos || text[pos + length] != '\n')
            return std::nullopt;

        if (! isValidUtf8 (reinterpret_cast<const unsigned char*> (text + pos), length))
            return std::nullopt;

        values[i] = juce::String::fromUTF8 (text + pos, static_cast<int> (length));

        if (static_cast<size_t> (values[i].getNumBytesAsUTF8()) != length) // a NUL byte would cut the value short
            return std::nullopt;

        pos += length + 1;
    }

    if (pos != size)
        return std::nullopt;

    return values;
}

bool isHexText (const juce::String& text)
{
    return text.isNotEmpty() && text.length() % 2 == 0 && text.containsOnly ("0123456789abcdefABCDEF");
}

// A record is a few hundred bytes; even with every text at the largest size a reply can carry
// it stays well below this.
constexpr size_t kMaxRecordBytes = 1 << 20;

// Reads only a regular file, without blocking and without reading past the cap.
std::unique_ptr<juce::XmlElement> parseRecordFile (const juce::File& file)
{
    const auto content = OX4Platform::readRegularFile (file, kMaxRecordBytes);

    if (! content)
        return nullptr;

    std::unique_ptr<juce::XmlElement> xml;
    OX4Platform::parseXml (content->toString(), xml);
    return xml;
}
} // namespace

juce::File AccountRecordFormat::keyFileFor (const juce::File& record)
{
    return record.getSiblingFile (record.getFileName() + ".key");
}

std::optional<int> parseStrictInt (const juce::String& text)
{
    const std::string digits (text.toRawUTF8());
    errno = 0;
    const long long value = std::strtoll (digits.c_str(), nullptr, 10);

    if (errno != 0 || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;

    if (juce::String (static_cast<int> (value)) != text)
        return std::nullopt;

    return static_cast<int> (value);
}

AccountState::RecordLocation AccountState::locateAccountFile()
{
    // The lock file lies in the same user's own lock folder, so records under different home
    // folders never share a lock.
    return { OX4Platform::makerFolder().getChildFile ("OX-4.account"), "KorrAudio_OX4_AccountSettings" };
}

std::optional<juce::XmlElement> AccountState::toXml() const
{
    const auto plain = plainRecord ({ token, email, periodEnd, topUpUrl, juce::String (balance.load()),
                                      hasSubscription ? "1" : "0", juce::String (generateCost.load()),
                                      juce::String (refineCost.load()) });

    const auto blob = OX4Platform::protectForUser (keyFileFor (locateAccountFile().file), plain.data(), plain.size(),
                                                   kEntropy, kDescription);

    if (! blob)
        return std::nullopt;

    juce::XmlElement root (kRootTag);
    root.setAttribute ("Dpapi", juce::String::toHexString (blob->getData(), static_cast<int> (blob->getSize()), 0));
    return root;
}

bool AccountState::readFromXml (const juce::XmlElement& element)
{
    if (! element.getTagName().equalsIgnoreCase (kRootTag) || element.getNumAttributes() != 1
        || element.getAttributeName (0) != "Dpapi")
        return false;

    const auto hex = element.getAttributeValue (0);

    if (! isHexText (hex))
        return false;

    juce::MemoryBlock blob;
    blob.loadFromHexString (hex);

    auto plain = OX4Platform::unprotectForUser (keyFileFor (locateAccountFile().file), blob.getData(), blob.getSize(),
                                                kEntropy, kDescription);

    if (! plain)
        return false;

    const auto values = parsePlainRecord (*plain);
    if (plain->getSize() > 0)
        sodium_memzero (plain->getData(), plain->getSize()); // the token does not linger in freed memory

    if (! values)
        return false;

    const auto storedBalance = parseStrictInt ((*values)[4]);
    const auto storedGenerateCost = parseStrictInt ((*values)[6]);
    const auto storedRefineCost = parseStrictInt ((*values)[7]);
    const auto& subActive = (*values)[5];

    if (! storedBalance || ! storedGenerateCost || ! storedRefineCost || (subActive != "0" && subActive != "1"))
        return false;

    token = (*values)[0];
    email = (*values)[1];
    periodEnd = (*values)[2];
    topUpUrl = OX4AccountClient::isAllowedServiceUrl ((*values)[3], service) ? (*values)[3]
                                                                              : OX4AccountClient::plansPageUrl (service);
    balance = *storedBalance;
    hasSubscription = subActive == "1";

    if (*storedGenerateCost >= 1)
        generateCost = *storedGenerateCost;

    if (*storedRefineCost >= 1)
        refineCost = *storedRefineCost;

    return true;
}

void AccountState::load()
{
    const auto location = locateAccountFile();
    const OX4Platform::ScopedNamedLock lock (location.lockName, kAccountLockTimeoutMs);

    if (! lock.isLocked() || ! location.file.existsAsFile())
        return;

    const auto element = parseRecordFile (location.file);

    if (element == nullptr || ! readFromXml (*element))
        reset();
}

bool AccountState::save()
{
    const auto location = locateAccountFile();
    const OX4Platform::ScopedNamedLock lock (location.lockName, kAccountLockTimeoutMs);

    if (! lock.isLocked() || ! location.file.getParentDirectory().createDirectory())
        return false;

    const auto element = toXml();

    if (! element)
        return false;

    juce::TemporaryFile temp (location.file);
    const auto text = element->toString();

    if (! OX4Platform::writePrivateFile (temp.getFile(), text.toRawUTF8(), text.getNumBytesAsUTF8()))
        return false;

    // The record replaces the old one only once it reads back as this sign-in.
    const auto written = parseRecordFile (temp.getFile());
    AccountState check (service);

    if (written == nullptr || ! check.readFromXml (*written) || check.token != token || check.email != email)
        return false;

    return temp.overwriteTargetFileWithTemporary();
}

bool AccountState::clearSavedSignIn()
{
    reset();

    const auto location = locateAccountFile();

    // The record goes whether or not the lock comes within its wait: a sign-out must never leave
    // the token on disk because another instance holds the lock.
    const OX4Platform::ScopedNamedLock lock (location.lockName, kAccountLockTimeoutMs);

    if (! location.file.exists())
        return true;

    if (location.file.deleteFile() && ! location.file.exists())
        return true;

    juce::XmlElement invalidated (kRootTag);
    invalidated.setAttribute ("Invalidated", "1");
    const auto text = invalidated.toString();

    if (! OX4Platform::writePrivateFile (location.file, text.toRawUTF8(), text.getNumBytesAsUTF8()))
        return false;

    const auto reread = parseRecordFile (location.file);
    AccountState check (service);
    return reread != nullptr && ! check.readFromXml (*reread);
}
