#include "cloud/ServiceEndpoint.h"
#include "platform/Browser.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Puts a stand-in "xdg-open" first on PATH that records the arguments it was given.
class FakeOpener : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.getFile().createDirectory();
        auto script = folder.getFile().getChildFile ("xdg-open");
        script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + record.getFullPathName() + ".tmp\"\nmv \""
                                + record.getFullPathName() + ".tmp\" \"" + record.getFullPathName() + "\"\n",
                                false, false, "\n");
        script.setExecutePermission (true);
        oldPath = std::getenv ("PATH");
        setenv ("PATH", (folder.getFile().getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }

    void TearDown() override
    {
        setenv ("PATH", oldPath.toRawUTF8(), 1);
        folder.getFile().deleteRecursively();
    }

    juce::StringArray recordedArguments()
    {
        for (int i = 0; i < 500 && ! record.existsAsFile(); ++i)
            juce::Thread::sleep (5);

        juce::StringArray lines;
        lines.addLines (record.loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }

    juce::TemporaryFile folder;
    juce::File record = folder.getFile().getChildFile ("arguments");
    juce::String oldPath;
};

TEST_F (FakeOpener, LinkReachesTheOpenerAsOneUntouchedArgumentWithoutAShell)
{
    const auto marker = folder.getFile().getChildFile ("injected");
    const juce::String link = "https://cloud.example.com/x\"$(touch${IFS}" + marker.getFullPathName() + ")\"`true`;|&";
    ASSERT_TRUE (OX4Platform::openLinkInBrowser (link));
    const auto arguments = recordedArguments();
    ASSERT_EQ (arguments.size(), 2);
    EXPECT_EQ (arguments[0], "1");
    EXPECT_EQ (arguments[1], link);
    juce::Thread::sleep (50);
    EXPECT_FALSE (marker.exists()) << "a shell ran the link";
}

TEST_F (FakeOpener, ServiceLinkOpensOnlyWhenAllowed)
{
    const OX4Net::ServiceEndpoint service { "cloud.example.com", 443, {}, {} };
    EXPECT_FALSE (openServiceLink ("https://evil.net/", service));
    juce::Thread::sleep (100);
    EXPECT_FALSE (record.exists());

    EXPECT_TRUE (openServiceLink ("https://www.cloud.example.com/plans", service));
    EXPECT_EQ (recordedArguments()[1], "https://www.cloud.example.com/plans");
}
} // namespace
