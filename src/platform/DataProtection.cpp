/*
 * Seals and opens small blobs with libsodium under a key held in a file. protectForUser reads the
 * key, or creates it when reading fails, then writes header, nonce and ciphertext into one block.
 * unprotectForUser checks the header, reads the key and decrypts with the nonce found in the blob.
 * Both build the associated data with the same helper, so its byte order is part of the format.
 */
#include "platform/DataProtection.h"

#include "platform/PrivateFile.h"
#include "platform/SecureRandom.h"

#include <sodium.h>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OX4Platform
{
namespace
{
// An array of four characters without a terminator, so sizeof gives exactly the bytes written to
// the blob.
constexpr char kMagic[4] = { 'O', 'X', '4', 'P' };
constexpr unsigned char kVersion = 1;
constexpr size_t kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
// 4 + 1 + 24 = 29 bytes. Both directions compute their offsets from this, so changing a part calls
// for a new version number.
constexpr size_t kHeaderBytes = sizeof (kMagic) + 1 + kNonceBytes;

struct Key
{
    std::array<unsigned char, kKeyBytes> bytes {};
    // sodium_memzero is used because a plain memset just before destruction may be optimised away.
    ~Key() { sodium_memzero (bytes.data(), bytes.size()); }
};

bool ensureSodium()
{
    // sodium_init returns 1 when the library was already initialised, so only a negative result is
    // a failure. The static runs it once, even with several threads.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Reads the key only from a regular file of this user, 0600 or stricter, of exactly 32 bytes;
// opened without blocking, so a FIFO at the path is refused rather than waited on.
bool readKey (const juce::File& keyFile, Key& key)
{
    const int fd = open (keyFile.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);

    if (fd < 0)
        return false;

    struct stat info {};
    // The checks use the open descriptor and not the path, so they apply to the very file that is
    // read below, even if the path is replaced meanwhile.
    bool ok = fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_uid == getuid()
              && (info.st_mode & 077) == 0 && info.st_size == static_cast<off_t> (kKeyBytes);

    size_t got = 0;

    // A read may return fewer bytes than asked, so it repeats until 32 have arrived. An
    // interrupted call is retried; end of file or another error makes the result false.
    while (ok && got < kKeyBytes)
    {
        const auto n = read (fd, key.bytes.data() + got, kKeyBytes - got);

        if (n < 0 && errno == EINTR)
            continue;

        ok = n > 0;

        if (ok)
            got += static_cast<size_t> (n);
    }

    close (fd);
    return ok;
}

// Makes a fresh key file. Another process creating one at the same moment wins: its key is
// then read back, so both seal under the same key.
bool createKey (const juce::File& keyFile, Key& key)
{
    if (! keyFile.getParentDirectory().createDirectory())
        return false;

    if (! fillRandomBytes (key.bytes.data(), key.bytes.size()))
        return false;

    // The random suffix keeps two processes from writing to the same temporary file.
    const auto temp = keyFile.getSiblingFile (keyFile.getFileName() + ".new" + juce::String::toHexString (juce::Random().nextInt64()));

    if (! writePrivateFile (temp, key.bytes.data(), key.bytes.size()))
    {
        temp.deleteFile();
        return false;
    }

    const auto tempPath = temp.getFullPathName();
    const auto keyPath = keyFile.getFullPathName();
    // link fails with EEXIST when the key file exists, where rename would overwrite it. The key
    // also appears under its final name only after it is completely written.
    bool placed = link (tempPath.toRawUTF8(), keyPath.toRawUTF8()) == 0;

    // Another instance's key wins; an unusable key file (shared, damaged) is replaced.
    if (! placed && errno == EEXIST)
        placed = readKey (keyFile, key) || rename (tempPath.toRawUTF8(), keyPath.toRawUTF8()) == 0;

    // After a successful link this removes the second name of the same file; after a rename the
    // temporary name is already gone.
    temp.deleteFile();
    // Reading back puts the key that is actually in place into the caller's object, which may be
    // another process's, and confirms that the file passes the checks of readKey.
    return placed && readKey (keyFile, key);
}

juce::MemoryBlock associatedData (const juce::String& entropy, const juce::String& description)
{
    juce::MemoryBlock data;
    data.append (description.toRawUTF8(), description.getNumBytesAsUTF8());
    // The zero byte separates the two texts, so "ab" with "c" and "a" with "bc" give different
    // data.
    data.append ("\0", 1);
    data.append (entropy.toRawUTF8(), entropy.getNumBytesAsUTF8());
    return data;
}
} // namespace

std::optional<juce::MemoryBlock> protectForUser (const juce::File& keyFile, const void* plain, size_t plainSize,
                                                 const juce::String& entropy, const juce::String& description)
{
    Key key;

    // The order matters: the library is initialised before any encryption, and a key is created
    // only when none can be read.
    if (! ensureSodium() || ! (readKey (keyFile, key) || createKey (keyFile, key)))
        return std::nullopt;

    // Reserves header, ciphertext and the 16-byte tag: 10 plain bytes need 29 + 10 + 16 = 55.
    juce::MemoryBlock blob (kHeaderBytes + plainSize + crypto_aead_xchacha20poly1305_ietf_ABYTES);
    auto* out = static_cast<unsigned char*> (blob.getData());
    std::memcpy (out, kMagic, sizeof (kMagic));
    out[sizeof (kMagic)] = kVersion;
    auto* nonce = out + sizeof (kMagic) + 1;

    // Each blob needs its own nonce, since repeating one under the same key would break the
    // encryption. At 24 bytes, random values are long enough not to collide in practice.
    if (! fillRandomBytes (nonce, kNonceBytes))
        return std::nullopt;

    const auto ad = associatedData (entropy, description);
    unsigned long long cipherSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt (out + kHeaderBytes, &cipherSize,
                                                static_cast<const unsigned char*> (plain), plainSize,
                                                static_cast<const unsigned char*> (ad.getData()), ad.getSize(),
                                                nullptr, nonce, key.bytes.data());
    blob.setSize (kHeaderBytes + static_cast<size_t> (cipherSize));
    return blob;
}

std::optional<juce::MemoryBlock> unprotectForUser (const juce::File& keyFile, const void* blob, size_t blobSize,
                                                   const juce::String& entropy, const juce::String& description)
{
    const auto* in = static_cast<const unsigned char*> (blob);

    // The size test comes first, so the header comparisons stay inside the blob. The minimum is 29
    // + 16 = 45 bytes, which is a sealed empty input.
    if (blobSize < kHeaderBytes + crypto_aead_xchacha20poly1305_ietf_ABYTES
        || std::memcmp (in, kMagic, sizeof (kMagic)) != 0 || in[sizeof (kMagic)] != kVersion)
        return std::nullopt;

    Key key;

    // No key is created here, because a fresh one could not open an existing blob.
    if (! ensureSodium() || ! readKey (keyFile, key))
        return std::nullopt;

    const auto ad = associatedData (entropy, description);
    juce::MemoryBlock plain (blobSize - kHeaderBytes);
    unsigned long long plainSize = 0;

    // A non-zero result means the tag did not match: the key, the nonce, the ciphertext or one of
    // the two texts differs from when the blob was sealed.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt (static_cast<unsigned char*> (plain.getData()), &plainSize, nullptr,
                                                    in + kHeaderBytes, blobSize - kHeaderBytes,
                                                    static_cast<const unsigned char*> (ad.getData()), ad.getSize(),
                                                    in + sizeof (kMagic) + 1, key.bytes.data())
        != 0)
        return std::nullopt;

    // The block was allocated with room for the tag as well, so it is cut to the real length.
    plain.setSize (static_cast<size_t> (plainSize));
    return plain;
}
} // namespace OX4Platform
