// Quick controls: linking a part's quick control to a sound parameter, the host following the
// target, and the host's value reaching the target at the next block.

#include "processor/support/ProcessorFixture.h"

#include "params/ParamCatalogue.h"
#include "params/QuickControlParameter.h"

#include <thread>

namespace
{
class QuickControlTest : public ProcessorFixture
{
protected:
    QuickControlParameter& hostQc (int part, int slot)
    {
        return *dynamic_cast<QuickControlParameter*> (
            processor.getParameterTree().getParameter (partQuickControlParamId (part, slot).getParamID()));
    }
    const juce::NormalisableRange<float>& rangeOf (const char* id)
    {
        return processor.findPatchParam (id)->getNormalisableRange();
    }
};

TEST_F (QuickControlTest, LinkingShowsTheTargetsCurrentValueAndName)
{
    processor.setPartParam (2, "filterCutoff", 2000.0f);
    HostRecorder host;
    processor.addListener (&host);
    processor.linkQuickControl (2, 3, "filterCutoff");
    processor.removeListener (&host);

    auto& qc = hostQc (2, 3);
    const auto& entry = processor.getQuickControl (2, 3);
    EXPECT_TRUE (entry.active.load());
    EXPECT_EQ (entry.targetId, "filterCutoff");
    EXPECT_NEAR (static_cast<juce::AudioProcessorParameter&> (qc).getValue(), rangeOf ("filterCutoff").convertTo0to1 (live (2, "filterCutoff")), 0.00005);
    EXPECT_EQ (qc.getName (128), "P3 filterCutoff");
    EXPECT_EQ (qc.getLinkTarget(), processor.findPatchParam ("filterCutoff"));
    EXPECT_EQ (host.kindsOf (qc.getParameterIndex()), "v");

    // The link alone does not move the target: the next block leaves it as it was.
    const float cutoff = live (2, "filterCutoff");
    const int revision = processor.getProcessorRevision();
    processor.prepareToPlay (48000.0, 256);
    runBlock();
    EXPECT_EQ (live (2, "filterCutoff"), cutoff);
    EXPECT_EQ (processor.getProcessorRevision(), revision);
    processor.releaseResources();
}

TEST_F (QuickControlTest, TheHostsValueReachesTheTargetAtTheNextBlock)
{
    processor.linkQuickControl (2, 3, "filterCutoff");
    processor.prepareToPlay (48000.0, 256);
    auto& qc = hostQc (2, 3);
    qc.setValueNotifyingHost (0.25f);
    const float expected = rangeOf ("filterCutoff").snapToLegalValue (rangeOf ("filterCutoff").convertFrom0to1 (0.25f));
    EXPECT_NE (live (2, "filterCutoff"), expected);
    const int revision = processor.getProcessorRevision();
    runBlock();
    EXPECT_EQ (live (2, "filterCutoff"), expected);
    EXPECT_GT (processor.getProcessorRevision(), revision);
    EXPECT_EQ (processor.getStateStatus(), OrvexSynthAudioProcessor::stateEdited);
    EXPECT_EQ (live (1, "filterCutoff"), defaultOf ("filterCutoff")); // only the linked part
    processor.releaseResources();
}

TEST_F (QuickControlTest, AnEditOfTheTargetMovesTheQuickControlAndTheHostHearsOneGesture)
{
    processor.linkQuickControl (0, 0, "filterReso");
    auto& qc = hostQc (0, 0);
    HostRecorder host;
    processor.addListener (&host);

    processor.setPartParam (0, "filterReso", 0.8f);   // on the message thread, outside any edit
    EXPECT_NEAR (static_cast<juce::AudioProcessorParameter&> (qc).getValue(), rangeOf ("filterReso").convertTo0to1 (live (0, "filterReso")), 0.00005);
    EXPECT_EQ (host.kindsOf (qc.getParameterIndex()), "bve");
    EXPECT_FALSE (processor.getQuickControl (0, 0).dirty.load());

    // A control that holds the gesture: the value goes to the host without a second bracket.
    processor.getQuickControl (0, 0).inGesture = true;
    processor.setPartParam (0, "filterReso", 0.2f);
    EXPECT_EQ (host.kindsOf (qc.getParameterIndex()), "bvev");
    processor.removeListener (&host);
}

TEST_F (QuickControlTest, LinkingToAnythingButASoundParameterOfThePartUnlinks)
{
    for (const char* id : { "masterVolume", "part1Level", "noSuchParameter", "" })
    {
        SCOPED_TRACE (id);
        processor.linkQuickControl (1, 0, "filterCutoff");
        processor.linkQuickControl (1, 0, id);
        const auto& entry = processor.getQuickControl (1, 0);
        EXPECT_FALSE (entry.active.load());
        EXPECT_EQ (entry.targetId, "");
        EXPECT_EQ (entry.targetValue.load(), nullptr);
        EXPECT_EQ (entry.column.load(), -1);
        EXPECT_EQ (hostQc (1, 0).getName (128), "P2 QC1");
        EXPECT_EQ (hostQc (1, 0).getLinkTarget(), nullptr);
    }
    // Out-of-range arguments change nothing.
    processor.linkQuickControl (16, 0, "filterCutoff");
    processor.linkQuickControl (0, 8, "filterCutoff");
}

TEST_F (QuickControlTest, ANonFiniteTargetValueLeavesTheQuickControl)
{
    processor.linkQuickControl (0, 1, "filterCutoff");
    auto& entry = processor.getQuickControl (0, 1);
    entry.setFromTarget (live (0, "filterCutoff"));
    const float before = entry.qcValue->load();
    EXPECT_FALSE (entry.setFromTarget (std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE (entry.setFromTarget (std::numeric_limits<float>::infinity()));
    EXPECT_FALSE (entry.setFromTarget (live (0, "filterCutoff"))); // unchanged position
    EXPECT_EQ (entry.qcValue->load(), before);
}

// Relinking on the message thread while the audio thread forwards: the forwarder never uses a
// range that is being rewritten, so every value it writes belongs to one of the two targets.
TEST_F (QuickControlTest, ForwardingNeverReadsARangeWhileItIsRelinked)
{
    processor.prepareToPlay (48000.0, 256);
    processor.linkQuickControl (0, 0, "filterCutoff");
    hostQc (0, 0).setValueNotifyingHost (1.0f);
    std::atomic<bool> done { false };
    std::atomic<bool> outOfRange { false };
    std::thread audio ([&]
    {
        while (! done.load())
        {
            processor.forwardQuickControls();
            const float cutoff = loadLiveValue (&processor.getPartEngine (0)->paramIndex.values[
                (size_t) processor.getPartEngine (0)->paramIndex.columnOf ("filterCutoff")]);
            if (cutoff > rangeOf ("filterCutoff").end)
                outOfRange = true;
        }
    });
    for (int i = 0; i < 300; ++i)
        processor.linkQuickControl (0, 0, i % 2 == 0 ? "filterReso" : "filterCutoff");
    done = true;
    audio.join();
    EXPECT_FALSE (outOfRange.load());
    processor.releaseResources();
}
} // namespace

TEST_F (QuickControlTest, ForwardingFollowsTheLinksThroughRelinksAndUnlinks)
{
    // The block looks at the entries only while one is linked: relinking a linked entry, linking
    // another and unlinking them again must leave the count of links right.
    processor.prepareToPlay (48000.0, 256);
    const auto& range = rangeOf ("filterCutoff");
    const auto forwarded = [&] (int part, float position)
    {
        hostQc (part, 0).setValueNotifyingHost (position);
        runBlock();
        return live (part, "filterCutoff") == range.snapToLegalValue (range.convertFrom0to1 (position));
    };
    processor.linkQuickControl (0, 0, "filterCutoff");
    processor.linkQuickControl (0, 0, "filterCutoff");
    processor.linkQuickControl (3, 0, "filterCutoff");
    EXPECT_TRUE (forwarded (0, 0.25f));
    EXPECT_TRUE (forwarded (3, 0.3f));
    processor.linkQuickControl (3, 0, "");
    EXPECT_TRUE (forwarded (0, 0.35f));
    EXPECT_FALSE (forwarded (3, 0.4f));
    processor.linkQuickControl (0, 0, "");
    EXPECT_FALSE (forwarded (0, 0.45f));
    processor.linkQuickControl (3, 0, "filterCutoff");
    EXPECT_TRUE (forwarded (3, 0.5f));
    processor.releaseResources();
}
