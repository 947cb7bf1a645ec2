// Loads the built OX-4.vst3 through JUCE's own VST3 hosting, as a host would, and checks what
// the host sees: identity, buses, the 213 host parameters, state round trip and note playing.

#include "processor/PluginProcessor.h"
#include "processor/support/HostTestSupport.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace
{
// Loads the plug-in once for the whole suite and compares what a host sees with fixed expectations
// and with a processor built in this process. The tests share that one instance through static
// pointers, so a test that changes a parameter has to put it back. Parameters are addressed by
// index: 5 instrument-wide ones, then 16 parts of 5 mixer values, then 16 parts of 8 QC values,
// which gives 5 + 80 + 128 = 213.
constexpr int kHostParameterCount = 213;

class PluginHostingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        hosted = std::make_unique<HostedPlugin>();
        // Both raw pointers refer to objects owned by hosted, so they are usable only until
        // TearDownTestSuite resets it.
        description = &hosted->description;
        plugin = hosted->plugin.get();
    }

    static void TearDownTestSuite() { hosted.reset(); }

    static inline std::unique_ptr<HostedPlugin> hosted;
    static inline juce::PluginDescription* description = nullptr;
    static inline juce::AudioPluginInstance* plugin = nullptr;
};

TEST_F (PluginHostingTest, DescriptionCarriesTheModuleIdentity)
{
    EXPECT_EQ (description->name, "OX-4");
    EXPECT_EQ (description->descriptiveName, "OX-4");
    EXPECT_EQ (description->manufacturerName, "Korr Audio");
    EXPECT_EQ (description->version, "1.0.2");
    EXPECT_EQ (description->category, "Instrument|Synth");
    EXPECT_EQ (description->pluginFormatName, "VST3");
    EXPECT_TRUE (description->isInstrument);
    EXPECT_EQ (description->numInputChannels, 0);
    EXPECT_EQ (description->numOutputChannels, 2);
    EXPECT_EQ (plugin->getName(), "OX-4");
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
}

TEST_F (PluginHostingTest, HasAMainOutputAndSixteenDisabledPartOutputs)
{
    EXPECT_EQ (plugin->getBusCount (true), 0);
    ASSERT_EQ (plugin->getBusCount (false), 17);

    const auto* main = plugin->getBus (false, 0);
    EXPECT_EQ (main->getName(), "Output");
    EXPECT_TRUE (main->isEnabled());
    EXPECT_EQ (main->getCurrentLayout(), juce::AudioChannelSet::stereo());

    // Bus 0 is the main output, so a part's bus index equals its number counted from 1.
    for (int part = 1; part <= 16; ++part)
    {
        const auto* bus = plugin->getBus (false, part);
        EXPECT_EQ (bus->getName(), "Part " + juce::String (part));
        EXPECT_FALSE (bus->isEnabled()) << "part bus " << part;
        EXPECT_EQ (bus->getDefaultLayout(), juce::AudioChannelSet::stereo());
    }
}

TEST_F (PluginHostingTest, HostParametersMatchTheInstrumentsOwnLayoutByIndex)
{
    // The instrument's own processor, built in this process, is the reference: the host must see
    // the same 213 parameters, in the same order, with the same names, defaults and texts.
    OrvexSynthAudioProcessor reference;
    const auto& expected = reference.getParameters();
    // This and the size check on the hosted list stop the test before the loop can index past
    // either end.
    ASSERT_EQ (expected.size(), kHostParameterCount);

    // This local hides the suite's hosted member; from here on the name means the parameter list
    // seen by the host.
    const auto& hosted = plugin->getParameters();
    // JUCE's VST3 wrapper appends its MIDI-controller parameters after the instrument's own.
    ASSERT_GE (hosted.size(), kHostParameterCount);

    for (int i = 0; i < kHostParameterCount; ++i)
    {
        SCOPED_TRACE ("host parameter " + std::to_string (i));
        auto* mine = expected[i];
        auto* theirs = hosted[i];
        EXPECT_EQ (theirs->getName (128), mine->getName (128));
        EXPECT_NEAR (theirs->getDefaultValue(), mine->getDefaultValue(), 1.0e-6f);
        // Each side formats its own default, so the texts must agree exactly even though the
        // default values are allowed a tiny difference.
        EXPECT_EQ (theirs->getText (theirs->getDefaultValue(), 128), mine->getText (mine->getDefaultValue(), 128));
        EXPECT_EQ (theirs->getNumSteps(), mine->getNumSteps());
    }

    const auto name = [&] (int index) { return hosted[index]->getName (128); };
    // The instrument's parameters occupy 0 to 212, so 213 is the first one appended by the
    // wrapper.
    EXPECT_TRUE (name (213).startsWith ("MIDI CC")) << name (213);

    // Identifier order at the seams of the layout.
    const auto id = [&] (int index)
    {
        // Identifiers are read from the in-process reference, whose parameters carry a paramID. A
        // parameter without one gives an empty string, which fails the comparison instead of
        // dereferencing null.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (expected[index]);
        return withId != nullptr ? withId->paramID : juce::String();
    };
    EXPECT_EQ (id (0), "masterVolume");
    EXPECT_EQ (id (2), "hostBypass");
    EXPECT_EQ (id (4), "mpeEnabled");
    EXPECT_EQ (id (5), "part1Level");
    // The last mixer value sits at 5 + 15 * 5 + 4 = 84, so the QC block starts at 85 and ends at
    // 85 + 15 * 8 + 7 = 212.
    EXPECT_EQ (id (84), "part16Output");
    EXPECT_EQ (id (85), "part1QC1");
    EXPECT_EQ (id (212), "part16QC8");
}

TEST_F (PluginHostingTest, HostSeesTheInstrumentsTitlesDefaultsAndTexts)
{
    struct Row { int index; const char* name; const char* defaultText; const char* label; };
    // In these rows a unit stands either in the text or in the label, never in both: Master Volume
    // has "0.0" with the label "dB", P1 Level has "0.0 dB" with an empty label.
    const Row rows[] = {
        { 0, "Master Volume", "0.0", "dB" },
        { 1, "Oversampling", "2x", "" },
        { 2, "Bypass", "Off", "" },
        { 3, "Transpose", "0", "semi" },
        { 4, "MPE Enabled", "Off", "" },
        { 5, "P1 Level", "0.0 dB", "" },
        { 6, "P1 Pan", "0.00", "" },
        { 7, "P1 Mute", "Off", "" },
        { 8, "P1 Solo", "Off", "" },
        { 9, "P1 Output", "Main", "" },
        { 84, "P16 Output", "Main", "" },
        { 85, "P1 QC1", "0.0000", "" },
        { 212, "P16 QC8", "0.0000", "" },
    };
    const auto& hosted = plugin->getParameters();
    for (const auto& row : rows)
    {
        SCOPED_TRACE ("host parameter " + std::to_string (row.index));
        auto* p = hosted[row.index];
        EXPECT_EQ (p->getName (128), row.name);
        EXPECT_EQ (p->getText (p->getDefaultValue(), 128), row.defaultText);
        EXPECT_EQ (p->getLabel(), row.label);
    }
}

TEST_F (PluginHostingTest, BypassIsTheHostBypassParameter)
{
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    // Index 2 is the place of hostBypass in the layout, so the host's special bypass control and
    // the listed parameter are the same object.
    EXPECT_EQ (bypass->getParameterIndex(), 2);
}

TEST_F (PluginHostingTest, PlaysNotesIntoFiniteOutput)
{
    plugin->setPlayConfigDetails (0, 2, 48000.0, 256);
    plugin->prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    float peak = 0.0f;
    bool finite = true;
    for (int block = 0; block < 40; ++block)
    {
        // A new MIDI buffer for each block keeps the events of one block from being played again
        // in the next.
        juce::MidiBuffer midi;
        if (block == 0)
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            // The offset of 17 starts the second note inside the block, not on its boundary.
            midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 17);
        }
        // The notes are released after 30 blocks, leaving 10 blocks, or 2560 samples, in which the
        // release is checked too.
        if (block == 30)
            midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);

        buffer.clear();
        plugin->processBlock (buffer, midi);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const float s = buffer.getSample (ch, i);
                // The flag is needed beside the peak: std::max (peak, NaN) keeps the old peak, so
                // a NaN would leave no trace there. Once false, the flag stays false.
                finite = finite && std::isfinite (s);
                peak = std::max (peak, std::abs (s));
            }
    }
    plugin->releaseResources();

    EXPECT_TRUE (finite);
    EXPECT_LE (peak, 1.0f);
}

TEST_F (PluginHostingTest, StateRoundTripsThroughTheHost)
{
    auto* level = plugin->getParameters()[5];
    // The plug-in is shared by the suite, so the value is kept here and set again at the end.
    const float original = level->getValue();
    level->setValueNotifyingHost (0.25f);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    // Moves the level away from the saved 0.25, so that only a working restore can bring it back.
    level->setValueNotifyingHost (0.9f);
    plugin->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_NEAR (level->getValue(), 0.25f, 1.0e-4f);

    // The restored module writes the same bytes again.
    juce::MemoryBlock again;
    plugin->getStateInformation (again);
    // The strings are built with explicit sizes, so zero bytes inside the state are compared as
    // well.
    EXPECT_EQ (std::string ((const char*) again.getData(), again.getSize()),
               std::string ((const char*) state.getData(), state.getSize()));

    // A damaged state leaves the module as it was, and playing.
    juce::MemoryBlock damaged (state);
    // Leaves the first third intact and alters every seventh byte after it. With 300 bytes that is
    // 29 bytes, from 100 to 296. XOR with a non-zero value changes each byte it touches.
    for (size_t i = damaged.getSize() / 3; i < damaged.getSize(); i += 7)
        static_cast<char*> (damaged.getData())[i] ^= 0x5a;
    plugin->setStateInformation (damaged.getData(), (int) damaged.getSize());
    // The level must still be the 0.25 of the last good restore.
    EXPECT_NEAR (level->getValue(), 0.25f, 1.0e-4f);

    level->setValueNotifyingHost (original);
}
} // namespace
