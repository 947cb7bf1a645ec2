#include "platform/DataProtection.h"
#include "platform/PrivateFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
using namespace OX4Platform;

class DataProtectionTest : public ::testing::Test
{
protected:
    void SetUp() override { folder.getFile().createDirectory(); }
    void TearDown() override { folder.getFile().deleteRecursively(); }

    std::optional<juce::MemoryBlock> seal (const std::string& text, const char* entropy = "entropy")
    {
        return protectForUser (keyFile, text.data(), text.size(), entropy, "description");
    }

    std::optional<std::string> open (const juce::MemoryBlock& blob, const char* entropy = "entropy",
                                     const char* description = "description")
    {
        const auto plain = unprotectForUser (keyFile, blob.getData(), blob.getSize(), entropy, description);
        return plain ? std::optional<std::string> (std::string (static_cast<const char*> (plain->getData()), plain->getSize()))
                     : std::nullopt;
    }

    juce::TemporaryFile folder;
    juce::File keyFile = folder.getFile().getChildFile ("sub").getChildFile ("user.key");
};

TEST_F (DataProtectionTest, SealedBytesOpenOnlyWithTheSameKeyEntropyAndDescription)
{
    const std::string secret ("token\0with nul", 14);
    const auto blob = seal (secret);
    ASSERT_TRUE (blob);
    EXPECT_EQ (open (*blob), secret);
    EXPECT_FALSE (juce::String::fromUTF8 ((const char*) blob->getData(), (int) blob->getSize()).contains ("token"));

    EXPECT_FALSE (open (*blob, "other entropy"));
    EXPECT_FALSE (open (*blob, "entropy", "other description"));

    for (size_t at : { size_t (0), size_t (4), size_t (10), blob->getSize() - 1 })
    {
        auto damaged = *blob;
        static_cast<unsigned char*> (damaged.getData())[at] ^= 1;
        EXPECT_FALSE (open (damaged)) << "byte " << at;
    }

    EXPECT_NE (*seal (secret), *blob) << "each seal draws a fresh nonce";
}

TEST_F (DataProtectionTest, KeyFileIsPrivateAndAnotherKeyOpensNothing)
{
    const auto blob = seal ("x");
    ASSERT_TRUE (blob);
    EXPECT_TRUE (isPrivateFile (keyFile));

    struct stat info {};
    ASSERT_EQ (stat (keyFile.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0600u);
    EXPECT_EQ (info.st_size, 32);

    keyFile.deleteFile();
    EXPECT_FALSE (open (*blob)) << "without its key file";
    ASSERT_TRUE (seal ("y")) << "a new key is made";
    EXPECT_FALSE (open (*blob)) << "opened with another user's or an older key";
}

TEST_F (DataProtectionTest, KeyReadableByOthersIsRefusedAndReplacedOnTheNextSeal)
{
    ASSERT_TRUE (seal ("x"));
    const auto blob = seal ("y");
    chmod (keyFile.getFullPathName().toRawUTF8(), 0640);
    EXPECT_FALSE (open (*blob));

    const auto fresh = seal ("z");
    ASSERT_TRUE (fresh);
    EXPECT_TRUE (isPrivateFile (keyFile));
    EXPECT_EQ (open (*fresh), "z");
}

TEST_F (DataProtectionTest, PrivateFileWriteResetsTheModeOfAnExistingFile)
{
    const auto file = folder.getFile().getChildFile ("record");
    file.replaceWithText ("old");
    chmod (file.getFullPathName().toRawUTF8(), 0666);
    ASSERT_TRUE (writePrivateFile (file, "new", 3));
    EXPECT_TRUE (isPrivateFile (file));
    EXPECT_EQ (file.loadFileAsString(), "new");

    const auto link = folder.getFile().getChildFile ("link");
    ASSERT_TRUE (file.createSymbolicLink (link, true));
    EXPECT_FALSE (writePrivateFile (link, "via link", 8));
    EXPECT_EQ (file.loadFileAsString(), "new");
}
} // namespace
