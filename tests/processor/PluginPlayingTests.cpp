// Plays the built OX-4.vst3 through JUCE's VST3 hosting, with the message loop run after
// instantiation as a host runs it: MIDI channels, bypass, full scale, block sizes and rates, and
// a part on its own output bus.

#include "processor/support/HostTestSupport.h"

namespace
{
// Plays notes through one hosted plug-in that lives for the whole suite and measures the samples
// that come back. SetUp prepares it at 48 kHz with blocks of 256 and TearDown releases it, while
// parameter and bus changes persist, so tests undo their own. Notes go through play to
// renderBlocks, and the result is one flat vector: block after block, and within a block one
// channel after another.
constexpr int kPart1OutputIndex = 9;

class PluginPlayingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        hosted = std::make_unique<HostedPlugin>();
        plugin = hosted->plugin.get();
        runMessageLoop (300); // the plug-in's start-up message gives part 1 its sound
    }

    static void TearDownTestSuite() { hosted.reset(); }

    void SetUp() override
    {
        ASSERT_NE (plugin, nullptr);
        prepare (48000.0, 256);
    }

    void TearDown() override { plugin->releaseResources(); }

    static void prepare (double rate, int block, int channels = 2)
    {
        plugin->setPlayConfigDetails (0, channels, rate, block);
        plugin->prepareToPlay (rate, block);
    }

    // Renders blocks with note-ons at the start of the first.
    static std::vector<float> play (int blocks, int blockSize, const std::vector<juce::MidiMessage>& notes, int channels = 2)
    {
        std::vector<TimedMidi> events;
        for (const auto& n : notes)
            events.push_back ({ 0, 0, n });
        return renderBlocks (*plugin, blocks, blockSize, events, channels);
    }

    static juce::MidiMessage note (int channel, int key, int velocity = 100)
    {
        return juce::MidiMessage::noteOn (channel, key, (juce::uint8) velocity);
    }

    static inline std::unique_ptr<HostedPlugin> hosted;
    static inline juce::AudioPluginInstance* plugin = nullptr;
};

TEST_F (PluginPlayingTest, ANoteOnChannelOneSoundsAndChannelTwoStaysSilent)
{
    // Channel 2 has to come first: play sends no note-offs, so a note started on channel 1 could
    // still be sounding and spoil the test for exact silence.
    EXPECT_EQ (peakOf (play (20, 256, { note (2, 60) })), 0.0f) << "part 2 has no sound";
    EXPECT_GT (peakOf (play (20, 256, { note (1, 60) })), 0.01f);
}

TEST_F (PluginPlayingTest, BypassReachesExactlyZeroWithin241Samples)
{
    play (10, 256, { note (1, 60, 120) });
    auto* bypass = plugin->getBypassParameter();
    bypass->setValueNotifyingHost (1.0f);
    const auto out = play (1, 256, {});
    // Bypass is switched off before the checks because a failing ASSERT leaves the test at once
    // and would pass the bypass on to later tests.
    bypass->setValueNotifyingHost (0.0f);
    // The first sample is still audible, so bypass fades out instead of cutting. Index 240 is the
    // 241st sample, 5 ms in at 48 kHz, and everything from there on must be exactly zero.
    EXPECT_NE (out[0], 0.0f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 240; i < 256; ++i)
            ASSERT_EQ (out[(size_t) (ch * 256 + i)], 0.0f) << "sample " << i;
}

TEST_F (PluginPlayingTest, TheOutputNeverReachesFullScale)
{
    auto* volume = plugin->getParameters()[0];
    const float before = volume->getValue();
    volume->setValueNotifyingHost (1.0f); // +12 dB
    std::vector<juce::MidiMessage> chord;
    // Twelve keys from 36 to 80 in steps of 4, all at full velocity, to drive the output hard.
    for (int k = 0; k < 12; ++k)
        chord.push_back (note (1, 36 + 4 * k, 127));
    const auto out = play (40, 256, chord);
    volume->setValueNotifyingHost (before);
    // The lower limit shows that the chord really is loud, so staying below 1.0 means something.
    EXPECT_GT (peakOf (out), 0.5f);
    EXPECT_LT (peakOf (out), 1.0f);
}

TEST_F (PluginPlayingTest, EveryBlockSizeAndRateGivesFiniteOutput)
{
    for (double rate : { 22050.0, 44100.0, 96000.0, 192000.0 })
        for (int block : { 1, 7, 64, 4096 })
        {
            SCOPED_TRACE (std::to_string (rate) + " Hz, block " + std::to_string (block));
            plugin->releaseResources();
            prepare (rate, block);
            // Renders about 50 ms in whole blocks: at 44100 Hz that is 2205 samples, or 34 blocks
            // of 64. A block of 4096 would give 0, so at least one is rendered.
            const auto out = play (std::max (1, (int) (rate * 0.05) / block), block, { note (1, 69) });
            bool finite = true;
            for (float s : out)
                finite = finite && std::isfinite (s);
            EXPECT_TRUE (finite);
            EXPECT_GT (peakOf (out), 0.001f);
        }
}

TEST_F (PluginPlayingTest, APartRoutedToItsOwnBusSoundsThereAndNotOnTheMainBus)
{
    plugin->releaseResources();
    ASSERT_TRUE (plugin->enableAllBuses());
    const int channels = plugin->getTotalNumOutputChannels();
    // Seventeen stereo buses: the main output and sixteen parts.
    ASSERT_EQ (channels, 34);
    auto* output = plugin->getParameters()[kPart1OutputIndex];
    output->setValueNotifyingHost (1.0f / 16.0f); // "Part 1"
    // The prepare helper is not used here, because setPlayConfigDetails switches the non-main
    // buses off again.
    plugin->setRateAndBufferSizeDetails (48000.0, 256);
    plugin->prepareToPlay (48000.0, 256);
    const auto out = play (20, 256, { note (1, 60) }, channels);
    output->setValueNotifyingHost (0.0f);

    const auto channelPeak = [&] (int channel)
    {
        float peak = 0.0f;
        for (int b = 0; b < 20; ++b)
            for (int i = 0; i < 256; ++i)
                peak = std::max (peak, std::abs (out[(size_t) ((b * channels + channel) * 256 + i)]));
        return peak;
    };
    EXPECT_EQ (channelPeak (0), 0.0f);
    EXPECT_EQ (channelPeak (1), 0.0f);
    // Channels 0 and 1 are the main bus, so part 1's own bus is channels 2 and 3.
    EXPECT_GT (channelPeak (2), 0.01f);
    EXPECT_GT (channelPeak (3), 0.01f);
    // Returns the shared plug-in to its main bus alone, as the other tests expect it.
    plugin->disableNonMainBuses();
}
} // namespace
