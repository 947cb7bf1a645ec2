#pragma once

// How bright the part on MIDI channel 1 sounds: the energy of the sample-to-sample differences of
// the left channel over the last 20 of 40 blocks of 256 samples with a note held, rendered by our
// processor or the hosted plug-in. The release is rendered out afterwards, so that calls in a row
// each start from silence.

#include "processor/support/HostTestSupport.h"

namespace OX4Test
{
inline double partBrightness (juce::AudioProcessor& processor)
{
    const std::vector<TimedMidi> note { { 0, 0, juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100) },
                                        { 39, 255, juce::MidiMessage::noteOff (1, 48) } };
    const auto samples = renderBlocks (processor, 40, 256, note);
    renderBlocks (processor, 40, 256, {});
    double energy = 0.0;
    for (int block = 20; block < 40; ++block)
        for (int i = 1; i < 256; ++i)
        {
            const float d = samples[(size_t) (block * 512 + i)] - samples[(size_t) (block * 512 + i - 1)];
            energy += (double) d * d;
        }
    return energy;
}
} // namespace OX4Test
