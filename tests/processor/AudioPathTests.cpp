// The audio path of the processor built in this process: parts on their MIDI channels, the
// voice limit, bus routing, the master stage, the sample-rate change between blocks, and
// identical output with the part workers on and off.

#include "support/ProcessorFixture.h"

#include <cmath>

namespace
{
class AudioPathTest : public ProcessorFixture
{
protected:
    // Renders blocks of the given size; notes is a list of (block, sample, message).
    struct Timed
    {
        int block;
        int sample;
        juce::MidiMessage message;
    };

    std::vector<float> render (int blocks, int blockSize, const std::vector<Timed>& events, int channels = 2)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (channels, blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            for (const auto& e : events)
                if (e.block == b)
                    midi.addEvent (e.message, e.sample);
            processor.processBlock (buffer, midi);
            for (int ch = 0; ch < channels; ++ch)
                out.insert (out.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + blockSize);
        }
        return out;
    }

    static float peakOf (const std::vector<float>& samples)
    {
        float peak = 0.0f;
        for (float s : samples)
            peak = std::max (peak, std::abs (s));
        return peak;
    }

    void prepare (double rate = 48000.0, int block = 256)
    {
        processor.setPlayConfigDetails (0, 2, rate, block);
        processor.prepareToPlay (rate, block);
    }
};

TEST_F (AudioPathTest, ANoteOnChannelOneSoundsAndChannelTwoStaysSilentUntilPartTwoHasASound)
{
    processor.loadDefaultSound (0);
    prepare();
    const auto first = render (20, 256, { { 0, 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) } });
    EXPECT_GT (peakOf (first), 0.01f);

    processor.reset();
    const auto second = render (20, 256, { { 0, 0, juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100) } });
    EXPECT_EQ (peakOf (second), 0.0f);

    processor.loadDefaultSound (1);
    const auto third = render (20, 256, { { 0, 0, juce::MidiMessage::noteOn (2, 62, (juce::uint8) 100) } });
    EXPECT_GT (peakOf (third), 0.01f);
}
} // namespace
