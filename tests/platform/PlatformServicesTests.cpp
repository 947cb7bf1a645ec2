#include "platform/HostName.h"
#include "platform/NamedLock.h"
#include "platform/SecureRandom.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using namespace OX4Platform;

TEST (SecureRandom, FillsBuffersWithDifferentBytes)
{
    unsigned char a[32] {}, b[32] {};
    ASSERT_TRUE (fillRandomBytes (a, sizeof (a)));
    ASSERT_TRUE (fillRandomBytes (b, sizeof (b)));
    EXPECT_NE (std::memcmp (a, b, sizeof (a)), 0);
    EXPECT_TRUE (fillRandomBytes (a, 0));
}

TEST (HostName, IsTheSystemsHostName)
{
    char expected[256] {};
    ASSERT_EQ (gethostname (expected, sizeof (expected) - 1), 0);
    EXPECT_EQ (getComputerHostName(), juce::String (expected));
}

TEST (NamedLock, ExcludesOtherHoldersInTheSameProcessAndIsFreedOnRelease)
{
    const auto name = "OX4TestLock_" + juce::String::toHexString (juce::Random().nextInt64());
    {
        const ScopedNamedLock first (name, 0);
        ASSERT_TRUE (first.isLocked());

        std::atomic<bool> secondGotIt { true };
        std::thread other ([&] { secondGotIt = ScopedNamedLock (name, 100).isLocked(); });
        other.join();
        EXPECT_FALSE (secondGotIt);
    }

    EXPECT_TRUE (ScopedNamedLock (name, 0).isLocked());
    EXPECT_TRUE (ScopedNamedLock::lockFileFor (name).getFileName().endsWith ("_" + juce::String ((int) getuid())));
    ScopedNamedLock::lockFileFor (name).deleteFile();
}

TEST (NamedLock, WaitsForAHolderThatLetsGoInTime)
{
    const auto name = "OX4TestLock_" + juce::String::toHexString (juce::Random().nextInt64());
    auto holder = std::make_unique<ScopedNamedLock> (name, 0);
    std::thread release ([&] {
        juce::Thread::sleep (100);
        holder.reset();
    });
    EXPECT_TRUE (ScopedNamedLock (name, 2000).isLocked());
    release.join();
    ScopedNamedLock::lockFileFor (name).deleteFile();
}
} // namespace
