// The processor's exact main output, as a hash of its samples and of the part and output peak
// meters, for the default sound played as chords: with and without its effects, one note and
// several, the master-volume and bypass ramps, MIDI volume and expression, part pan and level,
// stereo width, a mono bus and uneven block sizes. The hashes were recorded from the per-sample
// output stages; a faster stage must give the same samples bit for bit, on both kernel sets.

#include "processor/support/ProcessorFixture.h"
#include "params/ParamCatalogue.h"
#include "engine/core/KernelSelection.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace
{
struct HashCase
{
    const char* name;
    int notes;
    bool effects;
    int channels;
    std::function<void (OrvexSynthAudioProcessor&, int block)> atBlock; // changes before a block
    uint64_t expected;
};

void addToHash (uint64_t& h, const float* data, size_t count)
{
    const auto* p = reinterpret_cast<const unsigned char*> (data);
    for (size_t i = 0; i < count * sizeof (float); ++i)
    {
        h ^= p[i];
        h *= 0x100000001B3ULL;
    }
}

void setHostParam (OrvexSynthAudioProcessor& p, const juce::String& id, float normalised)
{
    p.getParameterTree().getParameter (id)->setValueNotifyingHost (normalised);
}

// The chord starts in the first block; the blocks have uneven sizes.
uint64_t renderCase (const HashCase& c)
{
    const TemporaryHome home;
    const juce::ScopedJuceInitialiser_GUI gui;
    OrvexSynthAudioProcessor p;
    loadDefaultSoundPart (p, c.effects);
    p.setPlayConfigDetails (0, c.channels, 48000.0, 512);
    p.prepareToPlay (48000.0, 512);

    uint64_t h = 0xCBF29CE484222325ULL;
    const int lengths[] = { 256, 100, 37, 512, 1, 200, 256, 64 };
    juce::AudioBuffer<float> buffer (c.channels, 512);
    for (int block = 0; block < 40; ++block)
    {
        if (c.atBlock)
            c.atBlock (p, block);
        const int n = lengths[block % 8];
        buffer.setSize (c.channels, n, false, false, true);
        juce::MidiBuffer midi;
        if (block == 0)
            for (int k = 0; k < c.notes; ++k)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + 3 * k, (juce::uint8) (90 + k)), 0);
        if (block == 30)
            midi.addEvent (juce::MidiMessage::noteOff (1, 48), 10);
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < c.channels; ++ch)
            addToHash (h, buffer.getReadPointer (ch), (size_t) n);
        const float peaks[2] = { p.takePartPeak (0), p.getPublishedOutputPeak() };
        addToHash (h, peaks, 2);
    }
    p.releaseResources();
    return h;
}

const HashCase kCases[] = {
    { "OneNoteDry", 1, false, 2, nullptr, 0x3a74dd43430dbe3eULL },
    { "ThreeNotesDry", 3, false, 2, nullptr, 0x931e094732ea2dc3ULL },
    { "ThreeNotesWithEffects", 3, true, 2, nullptr, 0xfba0ee5237354b62ULL },
    { "SixteenNotesDry", 16, false, 2, nullptr, 0x1abe113726d13900ULL },
    { "VolumeAndBypassRamps", 2, false, 2,
      [] (OrvexSynthAudioProcessor& p, int block)
      {
          if (block == 5)
              setHostParam (p, "masterVolume", 0.3f);
          if (block == 12)
              setHostParam (p, "hostBypass", 1.0f);
          if (block == 20)
              setHostParam (p, "hostBypass", 0.0f);
      },
      0x95e66e284c26951eULL },
    { "MidiVolumeExpressionPanWidth", 3, false, 2,
      [] (OrvexSynthAudioProcessor& p, int block)
      {
          if (block == 2)
          {
              setHostParam (p, partMixerParamId (0, 0).getParamID(), 0.9f);
              setHostParam (p, partMixerParamId (1, 0).getParamID(), 0.2f);
              p.setPartParam (0, "masterWidth", 1.6f);
          }
          if (block == 4)
          {
              juce::AudioBuffer<float> unused (2, 1);
              juce::MidiBuffer midi;
              midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 70), 0);
              midi.addEvent (juce::MidiMessage::controllerEvent (1, 11, 100), 0);
              p.processBlock (unused, midi);
          }
      },
      0xf3b0f6e4b93775afULL },
    { "MonoBusLoud", 8, false, 1,
      [] (OrvexSynthAudioProcessor& p, int block)
      {
          if (block == 0)
              setHostParam (p, "masterVolume", 1.0f);
      },
      0xcde34ab2e46c0ce0ULL },
};

TEST (ProcessorOutputHash, EveryCaseGivesItsRecordedSamples)
{
    const bool saved = useAvxKernels;
    for (const bool avx : { true, false })
    {
        if (avx && ! cpuSupportsAvx())
            continue;
        useAvxKernels = avx;
        for (const auto& c : kCases)
        {
            const uint64_t h = renderCase (c);
            std::printf ("%s avx=%d 0x%016" PRIx64 "ULL\n", c.name, avx ? 1 : 0, h);
            EXPECT_EQ (h, c.expected) << c.name << (avx ? " (eight lanes)" : " (four lanes)");
        }
    }
    useAvxKernels = saved;
}
} // namespace
