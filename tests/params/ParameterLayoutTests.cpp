#include "params/OX4FloatParameter.h"
#include "params/ParamCatalogue.h"
#include "params/ParamIds.h"
#include "params/ParameterLayout.h"
#include "params/QuickControlParameter.h"
#include "support/ParamTestHelpers.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
// The smallest processor that can own a parameter tree, so that the layout reaches the
// processor exactly as a host would see it.
class HostSideProcessor : public juce::AudioProcessor
{
public:
    const juce::String getName() const override { return "layout test"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

juce::String idOf (const juce::AudioProcessorParameter* p)
{
    return dynamic_cast<const juce::AudioProcessorParameterWithID&> (*p).getParameterID();
}

// The identifier the host should see at each index.
juce::String expectedHostId (int index)
{
    static const char* instrumentWide[] = { "masterVolume", "oversampling", "hostBypass", "masterTranspose", "mpeEnabled" };
    static const char* mixerFields[] = { "Level", "Pan", "Mute", "Solo", "Output" };
    if (index < 5)
        return instrumentWide[index];
    if (index < 85)
        return "part" + juce::String ((index - 5) / 5 + 1) + mixerFields[(index - 5) % 5];
    return "part" + juce::String ((index - 85) / 8 + 1) + "QC" + juce::String ((index - 85) % 8 + 1);
}

struct LayoutFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> patchParamDefinitions;
    std::map<juce::String, juce::RangedAudioParameter*> patchParamById;
    HostSideProcessor processor;
    std::unique_ptr<juce::AudioProcessorValueTreeState> tree;

    void SetUp() override
    {
        tree = std::make_unique<juce::AudioProcessorValueTreeState> (
            processor, nullptr, "OX4", createParameterLayout (patchParamDefinitions, patchParamById));
    }

    const juce::Array<juce::AudioProcessorParameter*>& hostParameters() const { return processor.getParameters(); }
};
} // namespace

TEST_F (LayoutFixture, HostSeesTheMixerQuickControlAndInstrumentParametersInOrder)
{
    const auto& host = hostParameters();
    ASSERT_EQ (host.size(), 213);
    for (int i = 0; i < host.size(); ++i)
    {
        EXPECT_EQ (idOf (host[i]), expectedHostId (i)) << i;
        EXPECT_EQ (host[i]->getParameterIndex(), i);
    }

    struct Case { int index; const char* id; const char* name; };
    const Case cases[] = {
        { 0, "masterVolume", "Master Volume" }, { 2, "hostBypass", "Bypass" },  { 4, "mpeEnabled", "MPE Enabled" },
        { 5, "part1Level", "P1 Level" },        { 84, "part16Output", "P16 Output" },
        { 85, "part1QC1", "P1 QC1" },           { 212, "part16QC8", "P16 QC8" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (idOf (host[c.index]), juce::String (c.id));
        EXPECT_EQ (host[c.index]->getName (100), juce::String (c.name));
    }
}

TEST_F (LayoutFixture, TreeFindsHostParametersByIdentifierOnly)
{
    EXPECT_NE (tree->getRawParameterValue ("hostBypass"), nullptr);
    EXPECT_NE (tree->getRawParameterValue ("masterTranspose"), nullptr);
    EXPECT_NE (tree->getRawParameterValue ("mpeEnabled"), nullptr);
    EXPECT_EQ (tree->getRawParameterValue ("filterCutoff"), nullptr);
    EXPECT_EQ (tree->state.getType().toString(), "OX4");
}

TEST_F (LayoutFixture, KindsSplitBetweenHostAndProcessor)
{
    std::map<ParamKind, int> hostCounts, patchCounts;
    for (auto* p : hostParameters())
        ++hostCounts[kindOf (*p)];
    for (auto& p : patchParamDefinitions)
        ++patchCounts[kindOf (*p)];

    EXPECT_EQ (hostCounts[ParamKind::Float], 34);
    EXPECT_EQ (hostCounts[ParamKind::Choice], 17);
    EXPECT_EQ (hostCounts[ParamKind::Switch], 34);
    EXPECT_EQ (hostCounts[ParamKind::QuickControl], 128);

    EXPECT_EQ (patchCounts[ParamKind::Float], 253);
    EXPECT_EQ (patchCounts[ParamKind::Choice], 60);
    EXPECT_EQ (patchCounts[ParamKind::Switch], 20);
    EXPECT_EQ (patchCounts[ParamKind::QuickControl], 0);
}

TEST_F (LayoutFixture, PerPartDefinitionsFollowThePerPartIdentifierOrder)
{
    const auto ids = patchParamIds();
    ASSERT_EQ (patchParamDefinitions.size(), 333u);
    ASSERT_EQ (ids.size(), 333);
    for (int i = 0; i < ids.size(); ++i)
    {
        ASSERT_NE (patchParamDefinitions[(size_t) i], nullptr);
        EXPECT_EQ (patchParamDefinitions[(size_t) i]->getParameterID(), ids[i]) << i;
    }
    EXPECT_EQ (patchParamDefinitions.front()->getParameterID(), "osc1Wave");
    EXPECT_EQ (patchParamDefinitions.back()->getParameterID(), "fxSlot8On");
}

TEST_F (LayoutFixture, LookupByIdentifierCoversExactlyThePerPartDefinitions)
{
    ASSERT_EQ (patchParamById.size(), 333u);
    for (auto& p : patchParamDefinitions)
        EXPECT_EQ (patchParamById.at (p->getParameterID()), p.get());

    for (const auto* id : { "fxSlot8P12", "engine", "osc1Wave", "fxSlot1On", "pitchBendRange" })
        EXPECT_EQ (patchParamById.count (id), 1u) << id;
    for (const auto* id : { "masterVolume", "hostBypass", "part1Level", "part16QC8", "mpeEnabled", "" })
        EXPECT_EQ (patchParamById.count (id), 0u) << id;
}

TEST_F (LayoutFixture, EveryIdentifierEndsUpInExactlyOnePlace)
{
    std::multiset<juce::String> seen;
    for (auto* p : hostParameters())
        seen.insert (idOf (p));
    for (auto& p : patchParamDefinitions)
        seen.insert (p->getParameterID());

    ASSERT_EQ (seen.size(), 546u);
    for (const auto* id : ParamIDs::all)
        EXPECT_EQ (seen.count (id->getParamID()), 1u) << id->getParamID();
}
