/*
 * Checks how the signed-in account is kept on disk: the sealed record, the key file beside it and
 * the lock that guards both. Most tests either save through one AccountState and load through a
 * fresh one, so that the values can only have come from the file, or build a record by hand and
 * pass it to the strict reader. They separate two outcomes of a load: a missing record or a busy
 * lock leaves the state alone, while a damaged record signs the user out. Later tests bring in a
 * second lock holder, a child process and special files to check waiting and blocking.
 */
#include "cloud/AccountRecordFormat.h"
#include "cloud/AccountState.h"
#include "platform/DataProtection.h"
#include "platform/NamedLock.h"
#include "platform/PrivateFile.h"
#include "common/NestedXml.h"
#include "common/TemporaryHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <thread>

namespace
{
// The reader judges stored top-up links against this host: a link on it or on its www subdomain is
// kept, one on a foreign host is replaced.
const OX4Net::ServiceEndpoint kService { "cloud.example.com", 443, {}, {} };

// Keeps the nine permission bits and drops the file type, so a regular file of mode 0100600 gives
// 0600. A file that cannot be examined gives -1, which equals no mode, so a missing file fails the
// comparison.
int modeOf (const juce::File& file)
{
    // The word struct is required, because the function stat hides the type of the same name.
    struct stat info {};
    return stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? static_cast<int> (info.st_mode & 0777) : -1;
}

// GoogleTest builds a new fixture object for each test, so each gets its own home and no record,
// key or lock file carries over from one test to the next.
class AccountRecordTest : public ::testing::Test
{
protected:
    juce::File recordFile() const { return AccountState::locateAccountFile().file; }
    juce::File keyFile() const { return AccountRecordFormat::keyFileFor (recordFile()); }

    // A record element whose sealed plain text is exactly the given bytes.
    juce::XmlElement sealed (const std::string& plain, const char* entropy = AccountRecordFormat::kEntropy)
    {
        recordFile().getParentDirectory().createDirectory();
        const auto blob = OX4Platform::protectForUser (keyFile(), plain.data(), plain.size(), entropy,
                                                       AccountRecordFormat::kDescription);
        EXPECT_TRUE (blob.has_value());
        juce::XmlElement root (AccountRecordFormat::kRootTag);
        // Group size 0 writes the digits without spaces, two per byte. The tests that damage the
        // text by character position rely on this.
        root.setAttribute ("Dpapi", juce::String::toHexString (blob->getData(), (int) blob->getSize(), 0));
        return root;
    }

    // The length counts bytes, not characters, so "tok" becomes "TokenEnc=3:tok" and a two-byte
    // letter counts as 2. Because the length marks where the value ends, a value may itself
    // contain colons and line feeds.
    static std::string field (const std::string& key, const std::string& value)
    {
        return key + "=" + std::to_string (value.size()) + ":" + value + "\n";
    }

    static std::string plainWith (const std::string& balance = "12", const std::string& sub = "1",
                                  const std::string& generate = "6", const std::string& topUp = "https://cloud.example.com/t")
    {
        // The header is 12 bytes long with its line feed, which the wrong-header case relies on
        // when it cuts the text at 12. The fields must stay in this order, since the reader
        // refuses any other.
        return "OX4ACCOUNT3\n" + field ("TokenEnc", "tok") + field ("EmailEnc", "e@x") + field ("PeriodEnd", "p")
               + field ("TopUpUrl", topUp) + field ("CreditBalance", balance) + field ("SubActive", sub)
               + field ("GenerateCost", generate) + field ("RefineCost", "3");
    }

    TemporaryHome home;
};

TEST_F (AccountRecordTest, RoundTripKeepsEveryStoredValueAndWritesPrivateFiles)
{
    AccountState state (kService);
    // The colon and the line feed are the format's own separators, so this token survives only if
    // the reader goes by the length.
    state.token = "tok:with\nline feed";
    state.email = "ü@example.com";
    state.periodEnd = "2027-01-01";
    state.topUpUrl = "https://www.cloud.example.com/buy?x=1";
    state.balance = -1;
    state.hasSubscription = true;
    state.generateCost = 9;
    state.refineCost = 4;
    ASSERT_TRUE (state.save());

    EXPECT_EQ (modeOf (recordFile()), 0600);
    EXPECT_EQ (modeOf (keyFile()), 0600);
    EXPECT_TRUE (OX4Platform::isPrivateFile (keyFile()));
    // The sealed data is written as hex digits, which cannot spell "tok" by chance, so a match
    // would mean readable text.
    EXPECT_FALSE (recordFile().loadFileAsString().contains ("tok")) << "the token is stored in the clear";

    AccountState loaded (kService);
    loaded.load();
    EXPECT_EQ (loaded.token, state.token);
    EXPECT_EQ (loaded.email, state.email);
    EXPECT_EQ (loaded.periodEnd, state.periodEnd);
    EXPECT_EQ (loaded.topUpUrl, state.topUpUrl);
    EXPECT_EQ (loaded.balance, -1);
    EXPECT_TRUE (loaded.hasSubscription);
    EXPECT_EQ (loaded.generateCost, 9);
    EXPECT_EQ (loaded.refineCost, 4);

    const auto xml = juce::XmlDocument::parse (recordFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "OX4ACCOUNT3");
    // The reader refuses an element with a second attribute, so writing one more here would make
    // saved records unreadable.
    EXPECT_EQ (xml->getNumAttributes(), 1);
    EXPECT_EQ (xml->getAttributeName (0), "Dpapi");
}

TEST_F (AccountRecordTest, StrictReaderAcceptsTheFormatsVariantsAndRefusesEveryDeviation)
{
    struct Case
    {
        const char* name;
        // Most spliced cases replace the header or the first field and take the rest from
        // plainWith(), starting at "EmailEnc", so that a refusal can be put down to the one
        // deviation.
        std::string plain;
        // Leading zeros are allowed in a length but not without limit: "0003:tok" passes and
        // "0000000003:tok", with ten digits, is refused although both mean 3. Numbers in values
        // are stricter, so "05" fails as a balance.
        bool valid;
    } cases[] = {
        { "canonical", plainWith(), true },
        { "length with leading zeros", "OX4ACCOUNT3\nTokenEnc=0003:tok\n" + plainWith().substr (plainWith().find ("EmailEnc")), true },
        { "balance -1", plainWith ("-1"), true },
        { "generate cost 0 loads", plainWith ("1", "0", "0"), true },
        { "length of ten digits", "OX4ACCOUNT3\nTokenEnc=0000000003:tok\n" + plainWith().substr (plainWith().find ("EmailEnc")), false },
        { "one byte after the last field", plainWith() + "x", false },
        { "missing last line feed", plainWith().substr (0, plainWith().size() - 1), false },
        { "balance with plus sign", plainWith ("+5"), false },
        { "balance with leading zero", plainWith ("05"), false },
        { "balance minus zero", plainWith ("-0"), false },
        { "balance out of range", plainWith ("2147483648"), false },
        { "balance empty", plainWith (""), false },
        { "subscription 2", plainWith ("1", "2"), false },
        { "wrong header", "OX4ACCOUNT2\n" + plainWith().substr (12), false },
        { "fields out of order", "OX4ACCOUNT3\n" + field ("EmailEnc", "e") + field ("TokenEnc", "t"), false },
        { "length past the end", "OX4ACCOUNT3\nTokenEnc=999:tok\n", false },
        { "invalid UTF-8 value", "OX4ACCOUNT3\n" + field ("TokenEnc", "\xff") + plainWith().substr (plainWith().find ("EmailEnc")), false },
        { "empty", "", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new state for each case starts signed out, so being signed in after a refusal could
        // only come from the refused record.
        AccountState state (kService);
        state.generateCost = 8;
        EXPECT_EQ (state.readFromXml (sealed (c.plain)), c.valid);

        if (! c.valid)
            EXPECT_FALSE (state.isSignedIn()) << "a refused record changed the state";
    }

    // A stored generate cost of 0 does not make the record invalid, but it does not replace the
    // cost already held either: 8 stays 8.
    AccountState zeroCost (kService);
    zeroCost.generateCost = 8;
    ASSERT_TRUE (zeroCost.readFromXml (sealed (plainWith ("1", "0", "0"))));
    EXPECT_EQ (zeroCost.generateCost, 8);

    // A link to a foreign host costs only the link: the record still loads, and the service's own
    // plans page takes the link's place.
    AccountState foreignLink (kService);
    ASSERT_TRUE (foreignLink.readFromXml (sealed (plainWith ("1", "0", "6", "https://evil.net/t"))));
    EXPECT_EQ (foreignLink.topUpUrl, "https://cloud.example.com/plans");
}

TEST_F (AccountRecordTest, StrictReaderChecksTheElementAndTheSeal)
{
    // Only refused elements go to this state. The accepted variants use throwaway ones, so the
    // last check of the test covers every refusal at once.
    AccountState state (kService);
    auto good = sealed (plainWith());
    const auto hex = good.getStringAttribute ("Dpapi");

    auto lowerTag = good;
    lowerTag.setTagName ("ox4account3");
    EXPECT_TRUE (AccountState (kService).readFromXml (lowerTag));

    auto upperHex = good;
    upperHex.setAttribute ("Dpapi", hex.toUpperCase());
    EXPECT_TRUE (AccountState (kService).readFromXml (upperHex));

    auto secondAttribute = good;
    secondAttribute.setAttribute ("Extra", "1");
    EXPECT_FALSE (state.readFromXml (secondAttribute));

    // This element has exactly one attribute, so it is the attribute's name and not the count that
    // gets it refused.
    juce::XmlElement invalidated ("OX4ACCOUNT3");
    invalidated.setAttribute ("Invalidated", "1");
    EXPECT_FALSE (state.readFromXml (invalidated));

    juce::XmlElement otherTag ("OX4ACCOUNT2");
    otherTag.setAttribute ("Dpapi", hex);
    EXPECT_FALSE (state.readFromXml (otherTag));

    // The damages are an odd number of digits, a character that is not a hex digit, an empty text
    // and one altered byte. The last is still valid hex, so only the seal can reveal it;
    // characters 100 and 101 are byte 50, and the choice between "00" and "01" makes sure that the
    // byte really changes.
    for (const auto& damaged : { hex.dropLastCharacters (1), hex.replaceSection (10, 1, "g"), juce::String(),
                                 hex.replaceSection (100, 2, hex.substring (100, 102) == "00" ? "01" : "00") })
    {
        auto element = good;
        element.setAttribute ("Dpapi", damaged);
        EXPECT_FALSE (state.readFromXml (element));
    }

    EXPECT_FALSE (state.readFromXml (sealed (plainWith(), "another entropy text"))) << "sealed with other associated data";
    EXPECT_FALSE (state.isSignedIn());
}

TEST_F (AccountRecordTest, LoadLeavesTheStateWithoutARecordAndSignsOutOnADamagedOne)
{
    AccountState state (kService);
    state.token = "kept";
    state.load();
    EXPECT_EQ (state.token, "kept");

    recordFile().getParentDirectory().createDirectory();
    // Well-formed XML with the right tag, so the load gets as far as the attribute and fails on
    // its digits. The second text below fails already as XML.
    recordFile().replaceWithText ("<OX4ACCOUNT3 Dpapi=\"zz\"/>");
    state.load();
    EXPECT_FALSE (state.isSignedIn());

    state.token = "again";
    recordFile().replaceWithText ("not xml at all");
    state.load();
    EXPECT_FALSE (state.isSignedIn());
}

// A record nested absurdly deep, loaded on a thread with a small stack: up to the bound the
// record loads, deeper the user is signed out.
TEST_F (AccountRecordTest, ARecordLoadsUpToTheNestingBoundAndSignsOutDeeper)
{
    const auto dpapi = sealed (plainWith()).getStringAttribute ("Dpapi");
    for (const auto& c : OX4Test::nestingCases())
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (recordFile().replaceWithText (OX4Test::nestedDocument (
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<OX4ACCOUNT3 Dpapi=\"" + dpapi + "\">", "</OX4ACCOUNT3>\r\n", c)));
        AccountState state (kService);
        // Three results can be told apart: "tok" means the record was loaded, an empty token means
        // signed out, and "kept" would mean that the load did nothing.
        state.token = "kept";
        OX4Test::runOnSmallStack ([&] { state.load(); });
        EXPECT_EQ (state.token, juce::String (c.readable ? "tok" : ""));
    }
}

TEST_F (AccountRecordTest, KeyFileThatOthersCanReadIsNeverUsedAndIsReplacedByTheNextSave)
{
    AccountState state (kService);
    state.token = "tok";
    ASSERT_TRUE (state.save());
    // Gives group and others read access, which alone must make the key unusable although its
    // content is unchanged.
    chmod (keyFile().getFullPathName().toRawUTF8(), 0644);

    AccountState loaded (kService);
    loaded.token = "stale";
    loaded.load();
    EXPECT_FALSE (loaded.isSignedIn()) << "a record opened with a key others can read";

    ASSERT_TRUE (state.save());
    EXPECT_EQ (modeOf (keyFile()), 0600);
    // Loading after the second save shows that the record was sealed again with a key that is
    // accepted, and not just that the file's mode was corrected.
    AccountState reloaded (kService);
    reloaded.load();
    EXPECT_EQ (reloaded.token, "tok");
}

TEST_F (AccountRecordTest, SaveFailsCleanlyWhileAnotherInstanceHoldsTheLock)
{
    AccountState state (kService);
    state.token = "first";
    ASSERT_TRUE (state.save());

    // The lock is taken on the same thread that then saves, so the test also relies on the lock
    // shutting out a second holder within one process. It is held until the test ends.
    const OX4Platform::ScopedNamedLock other (AccountState::locateAccountFile().lockName, 0);
    ASSERT_TRUE (other.isLocked());
    state.token = "second";
    EXPECT_FALSE (state.save());

    state.token = "changed";
    state.load();
    EXPECT_EQ (state.token, "changed") << "load without the lock must not change the state";
}

TEST_F (AccountRecordTest, ClearingWaitsForASaveInProgressSoTheRecordCannotComeBack)
{
    AccountState writer (kService);
    writer.token = "tok";
    ASSERT_TRUE (writer.save());
    // Keeps a valid record as text and removes the file, so that the record can only reappear
    // through the other thread.
    const auto recordText = recordFile().loadFileAsString();
    recordFile().deleteFile();

    // Another instance is in the middle of a save: it holds the lock and then puts its record in place.
    std::atomic<bool> locked { false };
    std::thread otherInstance ([&] {
        const OX4Platform::ScopedNamedLock lock (AccountState::locateAccountFile().lockName, 1000);
        locked = lock.isLocked();
        // Holding the lock for 300 ms before writing gives a clear that did not wait time to
        // finish first; the record would then come back after it.
        juce::Thread::sleep (300);
        recordFile().replaceWithText (recordText);
    });

    while (! locked)
        juce::Thread::sleep (1);

    AccountState state (kService);
    state.token = "tok";
    EXPECT_TRUE (state.clearSavedSignIn());
    // Joined before the checks, so that the other thread's write has certainly happened by the
    // time the record is looked for.
    otherInstance.join();

    EXPECT_FALSE (state.isSignedIn());
    AccountState next (kService);
    next.load();
    EXPECT_FALSE (next.isSignedIn()) << "the sign-in came back after it was cleared";
}

TEST_F (AccountRecordTest, ClearingWhileAnotherInstanceHoldsTheLockStillRemovesTheRecord)
{
    AccountState state (kService);
    state.token = "tok";
    ASSERT_TRUE (state.save());

    // Held for the whole clear, far longer than its wait for the lock.
    const OX4Platform::ScopedNamedLock other (AccountState::locateAccountFile().lockName, 0);
    ASSERT_TRUE (other.isLocked());
    EXPECT_TRUE (state.clearSavedSignIn());
    EXPECT_FALSE (state.isSignedIn());
    // Looks at the file itself, because a load leaves the state alone while the lock is held and
    // so could not show whether the record is gone.
    EXPECT_FALSE (recordFile().exists()) << "the token stayed on disk after the sign-out";

    AccountState next (kService);
    next.load();
    EXPECT_FALSE (next.isSignedIn());
}

TEST_F (AccountRecordTest, TheLockFileLiesInTheUsersOwnPrivateFolderAndNoneInASharedOne)
{
    // Lists matching names before and after instead of expecting none, so files already lying
    // there do not fail the test. The list is sorted because a folder's listing order is not
    // fixed.
    const auto sharedLockFiles = [] {
        juce::StringArray names;
        for (const auto* folder : { "/var/tmp", "/tmp" })
            for (const auto& file : juce::File (folder).findChildFiles (juce::File::findFilesAndDirectories, false, "KorrAudio_OX4_Account*"))
                names.add (file.getFullPathName());
        names.sort (false);
        return names;
    };
    const auto before = sharedLockFiles();

    AccountState state (kService);
    state.token = "tok";
    ASSERT_TRUE (state.save());
    state.load();
    EXPECT_TRUE (state.clearSavedSignIn());

    EXPECT_EQ (sharedLockFiles(), before) << "a lock file was left in a folder that every user shares";
    const auto lockFile = OX4Platform::ScopedNamedLock::lockFileFor (AccountState::locateAccountFile().lockName);
    EXPECT_TRUE (lockFile.isAChildOf (home.getFolder()));
    // The lock file is still there after the lock has been released, so its presence does not mean
    // that somebody holds the lock.
    EXPECT_TRUE (lockFile.existsAsFile());
    EXPECT_EQ (modeOf (lockFile.getParentDirectory()), 0700);
}

// Runs the check in a child process, so that a load that blocks or reads without end fails the
// test (after 10 s) instead of hanging it; true when the check finished and held.
bool holdsInChild (const std::function<bool()>& check)
{
    const pid_t child = fork();

    // The child works on a copy of the memory, so its exit status is the only result that gets
    // back. _exit skips destructors and exit handlers, which keeps the child from tearing down the
    // home folder that the parent still uses.
    if (child == 0)
        _exit (check() ? 0 : 1);

    for (int waited = 0; waited < 10000; waited += 10)
    {
        int status = 0;

        // With WNOHANG the call returns 0 while the child is running, and the loop polls again
        // after 10 ms. A child ended by a signal counts as a failure, not only one that exits with
        // 1.
        if (waitpid (child, &status, WNOHANG) == child)
            return WIFEXITED (status) && WEXITSTATUS (status) == 0;

        juce::Thread::sleep (10);
    }

    // SIGKILL cannot be caught or ignored, so the wait after it ends, and that wait collects the
    // child so that no zombie is left.
    kill (child, SIGKILL);
    waitpid (child, nullptr, 0);
    return false;
}

TEST_F (AccountRecordTest, LoadReadsOnlyARegularFileOfBoundedSizeAndNeverBlocks)
{
    AccountState writer (kService);
    writer.token = "tok";
    juce::String goodRecord;

    const auto loadSignsOut = [] {
        AccountState state (kService);
        // The token is set first so that a load which merely leaves the state alone gives false;
        // only an actual sign-out passes.
        state.token = "kept";
        state.load();
        return ! state.isSignedIn();
    };
    const auto path = [] (const juce::File& file) { return file.getFullPathName().toStdString(); };

    struct Case
    {
        const char* name;
        std::function<void()> place;
    } cases[] = {
        { "a FIFO", [&] { ASSERT_EQ (mkfifo (path (recordFile()).c_str(), 0600), 0); } },
        { "a link to /dev/zero", [&] { ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (recordFile(), true)); } },
        { "a record padded past the size cap", [&] {
              // Adds 2 << 20, that is 2097152, characters in an XML comment behind the
              // declaration. The text stays well-formed and holds the same record, so its size is
              // the only reason to refuse it.
              const auto padding = "?>\n<!--" + juce::String::repeatedString ("x", 2 << 20) + "-->";
              ASSERT_TRUE (recordFile().replaceWithText (goodRecord.replaceFirstOccurrenceOf ("?>", padding)));
          } },
        { "a FIFO in place of the key file", [&] {
              // The record itself is good here, so the load gets as far as opening the key file.
              // The old key file has to go first because mkfifo fails on an existing path.
              ASSERT_TRUE (recordFile().replaceWithText (goodRecord));
              ASSERT_TRUE (keyFile().deleteFile());
              ASSERT_EQ (mkfifo (path (keyFile()).c_str(), 0600), 0);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each round saves anew, because the round before deleted both files. The good text has to
        // be read before place() runs, since two of the cases write it back.
        ASSERT_TRUE (writer.save());
        goodRecord = recordFile().loadFileAsString();
        ASSERT_TRUE (recordFile().deleteFile());
        c.place();
        EXPECT_TRUE (holdsInChild (loadSignsOut));
        recordFile().deleteFile();
        keyFile().deleteFile();
    }

    ASSERT_TRUE (writer.save());

    AccountState loaded (kService);
    loaded.load();
    EXPECT_EQ (loaded.token, "tok") << "a regular record within the cap still loads";
}

TEST_F (AccountRecordTest, ClearingRemovesTheRecord)
{
    AccountState state (kService);
    state.token = "tok";
    ASSERT_TRUE (state.save());
    EXPECT_TRUE (state.clearSavedSignIn());
    EXPECT_FALSE (recordFile().exists());
    // Clearing with no record on disk counts as success, so signing out twice is not an error.
    EXPECT_TRUE (state.clearSavedSignIn()) << "nothing left to clear";
}

TEST (StrictInt, OnlyTheCanonicalDecimalFormPasses)
{
    EXPECT_EQ (parseStrictInt ("-1"), -1);
    EXPECT_EQ (parseStrictInt ("0"), 0);
    EXPECT_EQ (parseStrictInt ("42"), 42);
    EXPECT_EQ (parseStrictInt ("2147483647"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value has no
    // plain int literal.
    EXPECT_EQ (parseStrictInt ("-2147483648"), -2147483647 - 1);

    // Covers signs, padding, exponents and range. The two ten-digit numbers lie just one outside
    // the int range, and the last one would overflow 64 bits too, so a wider intermediate type
    // alone would not catch it.
    for (const auto* bad : { "+1", "01", "-0", " 1", "1 ", "", "2147483648", "-2147483649", "1e3", "99999999999999999999" })
        EXPECT_FALSE (parseStrictInt (bad).has_value()) << bad;
}
} // namespace
