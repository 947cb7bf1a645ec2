// The audio path of the processor built in this process: parts on their MIDI channels, the
// voice limit, bus routing, the master stage, the sample-rate change between blocks, and
// identical output with the part workers on and off.

#include "processor/support/ProcessorFixture.h"

#include <cmath>

namespace
{
class AudioPathTest : public ProcessorFixture
{
protected:
    std::vector<float> render (int blocks, int blockSize, const std::vector<TimedMidi>& events, int channels = 2)
    {
        return renderBlocks (processor, blocks, blockSize, events, channels);
    }

    void prepare (double rate = 48000.0, int block = 256)
    {
        processor.setPlayConfigDetails (0, 2, rate, block);
        processor.prepareToPlay (rate, block);
    }

    // The keys of part 1's voices whose gate is down.
    std::vector<int> gatedKeys()
    {
        std::vector<int> keys;
        for (const auto& v : processor.getPartEngine (0)->pool.voices)
            if (v.gate != 0)
                keys.push_back (v.key);
        return keys;
    }

    // Part 1 with the arpeggiator on at "1/16" and gate 0.5 (6000-sample steps at 120 BPM and
    // 48 kHz, 3000-sample notes), prepared for blocks of 8 samples.
    void prepareArpeggiator (float octaveIndex)
    {
        processor.loadInitSound (0);
        processor.setPartParam (0, "arpEnabled", 1.0f);
        processor.setPartParam (0, "arpRate", 0.0f);
        processor.setPartParam (0, "arpGate", 0.5f);
        processor.setPartParam (0, "arpOctaves", octaveIndex);
        prepare (48000.0, 8);
    }

    // Blocks of 8 samples until at least sample has been rendered.
    void renderUpTo (int& rendered, int sample)
    {
        for (; rendered < sample; rendered += 8)
            render (1, 8, {});
    }
};

TEST_F (AudioPathTest, ANoteOnChannelOneSoundsAndChannelTwoStaysSilentUntilPartTwoHasASound)
{
    processor.loadInitSound (0);
    prepare();
    const auto first = render (20, 256, { { 0, 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) } });
    EXPECT_GT (peakOf (first), 0.01f);

    processor.reset();
    const auto second = render (20, 256, { { 0, 0, juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100) } });
    EXPECT_EQ (peakOf (second), 0.0f);

    processor.loadInitSound (1);
    const auto third = render (20, 256, { { 0, 0, juce::MidiMessage::noteOn (2, 62, (juce::uint8) 100) } });
    EXPECT_GT (peakOf (third), 0.01f);
}

TEST_F (AudioPathTest, WithMpeOnTheFirstPartTakesEveryChannel)
{
    processor.loadInitSound (0);
    processor.setParam (0, "mpeEnabled", 1.0f, false);
    prepare();
    const auto out = render (20, 256, { { 0, 0, juce::MidiMessage::noteOn (5, 60, (juce::uint8) 100) } });
    EXPECT_GT (peakOf (out), 0.01f);
}

TEST_F (AudioPathTest, BypassReachesExactlyZeroWithin241Samples)
{
    processor.loadInitSound (0);
    prepare();
    render (10, 256, { { 0, 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 120) } });
    processor.getParameterTree().getParameter ("hostBypass")->setValueNotifyingHost (1.0f);
    const auto out = render (1, 256, {});
    EXPECT_GT (std::abs (out[10]), 0.0f) << "the bypass fades, it does not cut";
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 240; i < 256; ++i)
            ASSERT_EQ (out[(size_t) (ch * 256 + i)], 0.0f) << "sample " << i;
}

TEST_F (AudioPathTest, TheOutputNeverReachesFullScale)
{
    processor.setParam (0, "masterVolume", 12.0f, false);
    std::vector<TimedMidi> notes;
    for (int part = 0; part < 4; ++part)
    {
        processor.loadInitSound (part);
        for (int k = 0; k < 8; ++k)
            notes.push_back ({ 0, k, juce::MidiMessage::noteOn (part + 1, 40 + 5 * k, (juce::uint8) 127) });
    }
    prepare();
    const auto out = render (40, 256, notes);
    EXPECT_GT (peakOf (out), 0.9f);
    EXPECT_LT (peakOf (out), 1.0f);
}

TEST_F (AudioPathTest, APartRoutedToItsOwnBusSoundsThereAndNotOnTheMainBus)
{
    processor.loadInitSound (0);
    processor.enableAllBuses();
    auto* output = processor.getParameterTree().getParameter ("part1Output");
    output->setValueNotifyingHost (output->convertTo0to1 (1.0f));
    ASSERT_EQ (processor.getTotalNumOutputChannels(), 34);
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    const auto out = render (20, 256, { { 0, 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) } }, 34);

    const auto channelPeak = [&] (int channel)
    {
        float peak = 0.0f;
        for (int b = 0; b < 20; ++b)
            for (int i = 0; i < 256; ++i)
                peak = std::max (peak, std::abs (out[(size_t) (b * 34 * 256 + channel * 256 + i)]));
        return peak;
    };
    EXPECT_EQ (channelPeak (0), 0.0f);
    EXPECT_EQ (channelPeak (1), 0.0f);
    EXPECT_GT (channelPeak (2), 0.01f);
    EXPECT_GT (channelPeak (3), 0.01f);
    EXPECT_EQ (channelPeak (4), 0.0f);

    // A bus the host has not enabled: the part is heard on the main bus.
    output->setValueNotifyingHost (output->convertTo0to1 (5.0f));
    processor.getBus (false, 5)->enable (false);
    const auto moved = render (4, 256, { { 0, 0, juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100) } }, 34);
    float mainPeak = 0.0f;
    for (int i = 0; i < 256; ++i)
        mainPeak = std::max (mainPeak, std::abs (moved[(size_t) (3 * 34 * 256 + i)]));
    EXPECT_GT (mainPeak, 0.01f);
}

TEST_F (AudioPathTest, EveryChannelIsWrittenWholeWhateverTheHostsBufferHeldAndWhereverThePartGoes)
{
    // The host hands over a buffer full of leftovers every block. The main bus carries the part
    // until it moves to its own bus; then the main bus is exactly silent (no mix of an earlier
    // block stays behind) and the part's bus carries it; every other bus stays exactly silent.
    processor.loadInitSound (0);
    processor.enableAllBuses();
    auto* output = processor.getParameterTree().getParameter ("part1Output");
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (34, 256);
    const auto peakOfChannel = [&] (int channel)
    {
        float peak = 0.0f;
        for (int i = 0; i < 256; ++i)
            peak = std::max (peak, std::abs (buffer.getSample (channel, i)));
        return peak;
    };
    for (int b = 0; b < 12; ++b)
    {
        if (b == 6)
            output->setValueNotifyingHost (output->convertTo0to1 (1.0f));
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        for (int channel = 0; channel < 34; ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 7.0f, 256);
        processor.processBlock (buffer, midi);
        const bool onItsBus = b >= 6;
        SCOPED_TRACE (b);
        EXPECT_EQ (peakOfChannel (0) > 0.01f, ! onItsBus);
        EXPECT_EQ (peakOfChannel (1) > 0.01f, ! onItsBus);
        EXPECT_EQ (peakOfChannel (2) > 0.01f, onItsBus);
        EXPECT_EQ (peakOfChannel (3) > 0.01f, onItsBus);
        for (int channel = 0; channel < 34; ++channel)
        {
            EXPECT_LT (peakOfChannel (channel), 1.0f) << channel;
            if (onItsBus ? channel != 2 && channel != 3 : channel >= 2)
                EXPECT_EQ (peakOfChannel (channel), 0.0f) << channel;
        }
    }
}

TEST_F (AudioPathTest, EveryBlockSizeAndRateGivesFiniteSound)
{
    processor.loadInitSound (0);
    for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
        for (int block : { 1, 7, 64, 4096 })
        {
            SCOPED_TRACE (std::to_string (rate) + " Hz, block " + std::to_string (block));
            auto* fresh = &processor;
            fresh->setPlayConfigDetails (0, 2, rate, block);
            fresh->prepareToPlay (rate, block);
            const int blocks = std::max (1, (int) (rate * 0.1) / block);
            juce::AudioBuffer<float> buffer (2, block);
            float peak = 0.0f;
            bool finite = true;
            for (int b = 0; b < blocks; ++b)
            {
                juce::MidiBuffer midi;
                if (b == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);
                fresh->processBlock (buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < block; ++i)
                    {
                        finite = finite && std::isfinite (buffer.getSample (ch, i));
                        peak = std::max (peak, std::abs (buffer.getSample (ch, i)));
                    }
            }
            fresh->releaseResources();
            EXPECT_TRUE (finite);
            EXPECT_GT (peak, 0.001f);
        }
}

// The voices: the effect units are rebuilt for the new rate by the message thread, so the
// comparison runs without effects. The string cases play a key whose delay line is longer than the
// first rate's, so the voices' storage must already have room for the new rate.
TEST_F (AudioPathTest, ARateChangeBetweenBlocksRendersVoicesAsAFreshPreparationAtTheNewRate)
{
    struct Case
    {
        double from, to;
        float engine;
        int key;
    };
    const Case cases[] = {
        { 48000.0, 96000.0, 0.0f, 60 },
        { 44100.0, 192000.0, 2.0f, 28 },
        { 22050.0, 176400.0, 2.0f, 28 },
        { 192000.0, 22050.0, 2.0f, 28 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.from) + " Hz to " + std::to_string (c.to) + " Hz, engine " + std::to_string (c.engine));
        const auto withoutEffects = [&c] (OrvexSynthAudioProcessor& p)
        {
            p.loadInitSound (0);
            p.setPartParam (0, "engine", c.engine);
            for (const char* slot : { "fxSlot1", "fxSlot2", "fxSlot3" })
                p.setPartParam (0, slot, 0.0f);
        };
        const std::vector<TimedMidi> note { { 0, 0, juce::MidiMessage::noteOn (1, c.key, (juce::uint8) 100) } };

        OrvexSynthAudioProcessor switching;
        withoutEffects (switching);
        switching.setPlayConfigDetails (0, 2, c.from, 256);
        switching.prepareToPlay (c.from, 256);
        renderBlocks (switching, 2, 256, {});
        switching.setRateAndBufferSizeDetails (c.to, 256);
        const auto switched = renderBlocks (switching, 8, 256, note);

        OrvexSynthAudioProcessor other;
        withoutEffects (other);
        other.setPlayConfigDetails (0, 2, c.to, 256);
        other.prepareToPlay (c.to, 256);
        const auto reference = renderBlocks (other, 8, 256, note);
        ASSERT_EQ (switched.size(), reference.size());
        EXPECT_GT (peakOf (reference), 0.01f);
        EXPECT_EQ (switched, reference);
    }
}

// Every part's preset-change fade runs at the block's rate: after the rate changes, or after a
// part's fade was set for another rate, the next block gives every part the steps of a fade made
// at the block's rate, whether the part plays or not.
TEST_F (AudioPathTest, EveryPartsFadeStepsFollowTheBlockRate)
{
    struct Case
    {
        double rate;
        int alteredPart;   // -1: none
        double alteredRate;
    };
    const Case cases[] = { { 48000.0, -1, 0.0 },     { 96000.0, -1, 0.0 },  { 96000.0, 3, 44100.0 },
                           { 96000.0, 0, 22050.0 },  { 44100.0, 0, 44100.0 }, { 22050.0, 15, 192000.0 },
                           { 22050.0, 15, 22050.0 } };
    processor.loadInitSound (0);
    prepare();
    for (const Case& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.rate) + " Hz, part " + std::to_string (c.alteredPart) + " at "
                      + std::to_string (c.alteredRate) + " Hz");
        if (c.alteredPart >= 0)
            processor.getPartEngine (c.alteredPart)->fade.setSampleRate (c.alteredRate);
        processor.setRateAndBufferSizeDetails (c.rate, 256);
        render (1, 256, {});
        const PartFadeState expected (c.rate);
        for (int part = 0; part < OrvexSynthAudioProcessor::kNumParts; ++part)
        {
            EXPECT_EQ (processor.getPartEngine (part)->fade.fadeOutStep, expected.fadeOutStep) << "part " << part;
            EXPECT_EQ (processor.getPartEngine (part)->fade.fadeInStep, expected.fadeInStep) << "part " << part;
        }
    }
}

TEST_F (AudioPathTest, TheVoiceLimitTakesTheOldestVoiceOfTheFullestPart)
{
    processor.loadInitSound (0);
    processor.loadInitSound (1);
    processor.setPartParam (0, "polyVoices", 3.0f); // 16 voices
    processor.setMaxVoices (16);
    prepare();
    std::vector<TimedMidi> notes;
    for (int k = 0; k < 16; ++k)
        notes.push_back ({ 0, k, juce::MidiMessage::noteOn (1, 40 + k, (juce::uint8) 100) });
    render (2, 256, notes);
    ASSERT_EQ (processor.getPartEngine (0)->pool.activeVoiceCount(), 16);
    const auto oldest = processor.getPartEngine (0)->pool.oldestActiveAge();
    render (1, 256, { { 0, 0, juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100) } });
    EXPECT_EQ (processor.getPartEngine (0)->pool.activeVoiceCount(), 15);
    EXPECT_GT (processor.getPartEngine (0)->pool.oldestActiveAge(), oldest);
    EXPECT_EQ (processor.getPartEngine (1)->pool.activeVoiceCount(), 1);
}

// Sixteen parts with sixteen notes each: the same samples with the part workers on and off, and
// from one run to the next.
TEST_F (AudioPathTest, OutputIsBitIdenticalWithMulticoreOnAndOffAndBetweenRuns)
{
    const auto run = [] (bool multicore)
    {
        OrvexSynthAudioProcessor p;
        p.setMulticore (multicore);
        for (int part = 0; part < 16; ++part)
        {
            p.loadInitSound (part);
            p.setPartParam (part, "polyVoices", 3.0f);
        }
        p.setPlayConfigDetails (0, 2, 48000.0, 256);
        p.prepareToPlay (48000.0, 256);
        std::vector<TimedMidi> notes;
        for (int b = 0; b < 16; ++b)
            for (int part = 0; part < 16; ++part)
                notes.push_back ({ b, (b * 37 + part * 11) % 256,
                                   juce::MidiMessage::noteOn (part + 1, 36 + b * 3 % 48, (juce::uint8) (60 + part)) });
        const auto out = renderBlocks (p, 30, 256, notes);
        EXPECT_EQ (p.getWorkerCount() > 0, juce::SystemStats::getNumPhysicalCpus() > 1);
        p.releaseResources();
        return out;
    };
    const auto on = run (true);
    const auto off = run (false);
    const auto again = run (true);
    EXPECT_GT (peakOf (on), 0.01f);
    EXPECT_EQ (on, off);
    EXPECT_EQ (on, again);
}
// The arpeggiator through the processor: the part's own notes never reach the voices; the
// stepper's notes start on their exact samples (6000-sample steps at 120 BPM "1/16", gate 0.5).
TEST_F (AudioPathTest, TheArpeggiatorPlaysItsStepsOnTheirSamples)
{
    prepareArpeggiator (0.0f);
    render (1, 8, { { 0, 0, juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100) },
                    { 0, 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) } });
    int rendered = 8;
    EXPECT_EQ (gatedKeys(), std::vector<int> { 60 });
    renderUpTo (rendered, 3000);
    EXPECT_EQ (gatedKeys(), std::vector<int> { 60 });
    renderUpTo (rendered, 3008);
    EXPECT_TRUE (gatedKeys().empty());
    renderUpTo (rendered, 6000);
    EXPECT_TRUE (gatedKeys().empty());
    renderUpTo (rendered, 6008);
    EXPECT_EQ (gatedKeys(), std::vector<int> { 64 });
}

// Four octaves up from key 100 go past 127: the step to 136 sounds on a voice at that note's
// pitch like the others, and the arpeggiator's note-off ends it at the gate.
TEST_F (AudioPathTest, TheArpeggiatorsNotesAbove127ReachTheVoicesAndEndAtTheirGate)
{
    prepareArpeggiator (3.0f);
    render (1, 8, { { 0, 0, juce::MidiMessage::noteOn (1, 100, (juce::uint8) 100) } });
    int rendered = 8;
    const int notes[] = { 100, 112, 124, 136, 100 };
    for (int step = 0; step < 5; ++step)
    {
        SCOPED_TRACE ("step " + std::to_string (step));
        renderUpTo (rendered, step * 6000 + 8);
        ASSERT_EQ (gatedKeys(), std::vector<int> { notes[step] });
        for (const auto& v : processor.getPartEngine (0)->pool.voices)
            if (v.gate != 0)
                EXPECT_EQ (v.currentNote, notes[step]);
        renderUpTo (rendered, step * 6000 + 3008);
        EXPECT_TRUE (gatedKeys().empty());
    }
}
} // namespace
