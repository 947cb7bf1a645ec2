// A plug-in state nested absurdly deep, restored on a thread with a small stack, as a host may do:
// up to the bound it is restored, deeper it is refused with the state's log line and the
// instrument stays as it was.

#include "processor/PluginProcessor.h"

#include "common/NestedXml.h"
#include "common/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
// The framework's state envelope around text of any shape: magic number, length, text, zero byte.
juce::MemoryBlock envelopeOf (const juce::String& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return block;
}

// Built without the bundle-hosting helpers of the other processor tests, so that the
// AddressSanitizer build, which has no bundle, compiles it too.
struct NestedState : ::testing::Test
{
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    OrvexSynthAudioProcessor processor;
    LogCapture log;
};

TEST_F (NestedState, AStateIsRestoredUpToTheBoundAndRefusedDeeper)
{
    processor.setPartParam (0, "filterCutoff", 777.0f);
    const float saved = processor.getPartParamById (0, "filterCutoff", 0.0f);
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
    const int rootEnd = text.indexOf (text.indexOf ("<OX4 "), ">") + 1;
    ASSERT_GT (rootEnd, 0);

    for (const auto& c : OX4Test::nestingCases())
    {
        SCOPED_TRACE (c.what);
        processor.setPartParam (0, "filterCutoff", 1500.0f);
        const float current = processor.getPartParamById (0, "filterCutoff", 0.0f);
        const auto nested = envelopeOf (OX4Test::nestedDocument (text.substring (0, rootEnd), text.substring (rootEnd), c));
        const int lines = log.lines().size();

        OX4Test::runOnSmallStack ([&] { processor.setStateInformation (nested.getData(), (int) nested.getSize()); });

        EXPECT_FLOAT_EQ (processor.getPartParamById (0, "filterCutoff", 0.0f), c.readable ? saved : current);
        auto added = log.lines();
        added.removeRange (0, lines);
        EXPECT_EQ (added.joinIntoString ("\n"),
                   juce::String (c.readable ? "" : "OX4 state not opened: the data is not an XML plugin state -- starting from the default sound"));
    }
}
} // namespace
