/*
 * Checks that the device id is one stable text of 64 lower-case hex digits, even when two threads
 * ask first, and that it changes with the machine identity without containing it.
 */
#include "cloud/DeviceId.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
bool isLowerHex64 (const juce::String& id)
{
    return id.length() == 64 && id.containsOnly ("0123456789abcdef");
}

TEST (DeviceId, IsStableLowerCaseHexAlsoWhenFirstAskedFromTwoThreads)
{
    juce::String first, second;
    std::thread a ([&] { first = getDeviceId(); });
    std::thread b ([&] { second = getDeviceId(); });
    a.join();
    b.join();
    EXPECT_TRUE (isLowerHex64 (first));
    EXPECT_EQ (first, second);
    // Equal addresses show that one stored string is returned by reference, not rebuilt per call.
    EXPECT_EQ (&getDeviceId(), &getDeviceId());
    EXPECT_EQ (getDeviceId(), first);
}

TEST (DeviceId, DependsOnTheMachineIdentityAndHashesThePrefixAloneWhenThereIsNone)
{
    EXPECT_TRUE (isLowerHex64 (makeDeviceId ({})));
    EXPECT_NE (makeDeviceId ({}), makeDeviceId ("abc"));
    EXPECT_NE (makeDeviceId ("abc"), makeDeviceId ("abd"));
    EXPECT_EQ (makeDeviceId ("abc"), makeDeviceId ("abc"));
    EXPECT_FALSE (makeDeviceId ("abc").containsIgnoreCase ("abc"));
}
} // namespace
