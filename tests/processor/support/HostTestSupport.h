#pragma once

// What the processor tests and the end-to-end tests share: the message pump, rendering blocks of
// a processor (ours or the hosted plug-in) with timed MIDI, and loading the built bundle.

#include "common/MessageLoop.h"
#include "common/TemporaryHome.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// A MIDI message at a sample of a block.
struct TimedMidi
{
    int block;
    int sample;
    juce::MidiMessage message;
};

// Renders blocks and returns every channel's samples, channel-major within each block.
inline std::vector<float> renderBlocks (juce::AudioProcessor& processor, int blocks, int blockSize,
                                        const std::vector<TimedMidi>& events, int channels = 2)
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

inline float peakOf (const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max (peak, std::abs (s));
    return peak;
}

// The built OX-4.vst3 through the framework's VST3 hosting, at 48 kHz and 256 samples.
inline std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin (juce::AudioPluginFormatManager& formats,
                                                                   juce::PluginDescription* description = nullptr)
{
    juce::VST3PluginFormat vst3;
    juce::OwnedArray<juce::PluginDescription> found;
    vst3.findAllTypesForFile (found, OX4_VST3_BUNDLE);
    EXPECT_EQ (found.size(), 1) << "no plug-in found in " << OX4_VST3_BUNDLE;
    if (found.isEmpty())
        return nullptr;
    if (description != nullptr)
        *description = *found[0];
    juce::String error;
    auto plugin = formats.createPluginInstance (*found[0], 48000.0, 256, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

// The built bundle hosted for a whole test suite, with the plug-in's per-user files in a
// temporary home of the suite's own. Members go in reverse order: the plug-in first.
struct HostedPlugin
{
    HostedPlugin()
    {
        formats.addDefaultFormats();
        plugin = loadBuiltPlugin (formats, &description);
    }

    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
