// A user settings file nested absurdly deep, read on a thread with a small stack: by the settings
// store, and by the processor's construction, which reads "Multicore" from the process-wide store.

#include "processor/PluginProcessor.h"
#include "processor/persistence/UserFileText.h"
#include "processor/persistence/UserSettings.h"

#include "common/NestedXml.h"
#include "common/TemporaryHome.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
class NestedSettings : public ::testing::Test
{
protected:
    // Writes a settings file that holds Multicore="0" and nests as the case says.
    juce::String writeNested (const OX4Test::NestingCase& c)
    {
        const auto text = OX4Test::nestedDocument ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<OX4USER Multicore=\"0\">",
                                                   "</OX4USER>\r\n", c);
        userSettingsFile().getParentDirectory().createDirectory();
        userSettingsFile().replaceWithText (text);
        userSettingsFile().getSiblingFile ("UserSettings.damaged.xml").deleteFile();
        return text;
    }

    TemporaryHome home;
};

// Up to the bound the file is read; deeper, the defaults hold with a log line, the file is left as
// it is, and the first change keeps it aside as a damaged file before replacing it (a file too
// large to be read at all is replaced without a copy).
TEST_F (NestedSettings, TheStoreReadsUpToTheBoundAndKeepsADeeperFileAside)
{
    const auto file = userSettingsFile();
    const auto kept = file.getSiblingFile ("UserSettings.damaged.xml");
    for (const auto& c : OX4Test::nestingCases())
    {
        SCOPED_TRACE (c.what);
        const auto text = writeNested (c);
        const bool refusedForDepth = ! c.readable && text.getNumBytesAsUTF8() <= (size_t) kMaxPresetFileBytes;
        LogCapture log;
        OX4Test::runOnSmallStack ([&]
        {
            UserSettingsStore store (file);
            EXPECT_EQ (store.getMulticore(), ! c.readable);
            EXPECT_EQ (file.loadFileAsString(), text) << "reading never rewrites the file";
            store.setShowKeyboard (false);
        });
        EXPECT_EQ (log.lines().contains ("OX4 user settings " + file.getFullPathName()
                                         + " not read: the XML nests deeper than " + juce::String (OX4Platform::kMaxXmlNesting)
                                         + " levels -- using the defaults"),
                   refusedForDepth);
        EXPECT_EQ (kept.exists(), refusedForDepth);
        if (refusedForDepth)
            EXPECT_TRUE (kept.loadFileAsString() == text) << "the damaged file was not kept as it was";
        const auto written = juce::parseXML (file);
        ASSERT_NE (written, nullptr);
        EXPECT_EQ (written->getStringAttribute ("ShowKeyboard"), "0");
        EXPECT_EQ (written->hasAttribute ("Multicore"), c.readable);
    }
}

// The processor reads "Multicore" from the process-wide store, loaded once per process: each case
// constructs a processor in a child process of its own, on the small stack.
TEST_F (NestedSettings, TheProcessorIsConstructedWithTheSettingOrTheDefault)
{
    for (const auto& c : OX4Test::nestingCases())
    {
        SCOPED_TRACE (c.what);
        writeNested (c);
        const pid_t child = fork();
        ASSERT_GE (child, 0);
        if (child == 0)
        {
            juce::ScopedJuceInitialiser_GUI gui;
            bool multicore = false;
            OX4Test::runOnSmallStack ([&]
            {
                OrvexSynthAudioProcessor processor;
                multicore = processor.isMulticore();
            });
            _exit (multicore == ! c.readable ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ (waitpid (child, &status, 0), child);
        ASSERT_FALSE (WIFSIGNALED (status)) << "the construction crashed with signal " << WTERMSIG (status);
        EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0)
            << "the processor's multicore flag is not " << (c.readable ? "the file's" : "the default");
    }
}
} // namespace
