// The parts' configuration and render steps shared with the part workers: whatever the number of
// assigned parts, with notes at varied samples, controllers, arpeggiators, a muted part and parts
// that fall silent and are skipped (so that blocks move between configuring on the audio thread
// alone and sharing the work), every block holds exactly the samples of the same blocks rendered
// on the audio thread alone.

#include "processor/PluginProcessor.h"
#include "common/TemporaryHome.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<float> renderMix (int assignedParts, bool multicore)
{
    OrvexSynthAudioProcessor p;
    p.setMulticore (multicore);
    for (int part = 0; part < assignedParts; ++part)
    {
        p.loadInitSound (part);
        p.setPartParam (part, "arpEnabled", part % 3 == 1 ? 1.0f : 0.0f);
    }
    if (assignedParts > 2)
        p.getParameterTree().getParameter ("part3Mute")->setValueNotifyingHost (1.0f);
    p.setPlayConfigDetails (0, 2, 48000.0, 128);
    p.prepareToPlay (48000.0, 128);

    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    for (int b = 0; b < 24; ++b)
    {
        midi.clear();
        // Notes only in the first blocks: later blocks let voices end and parts fall silent.
        for (int part = 0; part < assignedParts && b < 8; ++part)
        {
            const int key = 48 + (b * 5 + part * 7) % 24;
            midi.addEvent (juce::MidiMessage::noteOn (part + 1, key, (juce::uint8) (70 + part)), (b * 29 + part * 13) % 128);
            midi.addEvent (juce::MidiMessage::controllerEvent (part + 1, 1, (b * 17) % 128), (part * 31) % 128);
            midi.addEvent (juce::MidiMessage::noteOff (part + 1, key), 127);
        }
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.insert (out.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + 128);
    }
    p.releaseResources();
    return out;
}

TEST (PartScheduling, WorkersGiveTheSamplesOfTheAudioThreadAloneForAnyNumberOfAssignedParts)
{
    const TemporaryHome home;
    const juce::ScopedJuceInitialiser_GUI gui;
    for (int assigned : { 1, 2, 5, 16 })
    {
        const auto alone = renderMix (assigned, false);
        const auto shared = renderMix (assigned, true);
        float peak = 0.0f;
        for (float x : alone)
            peak = juce::jmax (peak, std::abs (x));
        EXPECT_GT (peak, 0.01f) << assigned << " parts";
        EXPECT_EQ (shared, alone) << assigned << " parts";
    }
}
} // namespace
