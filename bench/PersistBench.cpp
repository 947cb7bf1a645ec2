// Start-up and the plug-in state: the time from creating a processor in a fresh HOME (the
// factory installer writing every preset file included) or in one already installed, to the
// first audible block of the default sound; and the size and time of getting and setting the
// state. Wall-clock milliseconds per iteration.

#include "processor/PluginProcessor.h"
#include "processor/support/TemporaryHome.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

// Creates the processor, delivers its start-up message and plays middle C on channel 1 until the
// output is audible; the milliseconds that took.
double startToSound()
{
    const auto start = std::chrono::steady_clock::now();
    OrvexSynthAudioProcessor processor;
    while (! processor.hasHandledStartupMessage())
        juce::dispatchNextMessageOnSystemQueue (true);
    processor.setPlayConfigDetails (0, 2, kRate, kBlock);
    processor.prepareToPlay (kRate, kBlock);
    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    for (int block = 0; block < 200; ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        midi.clear();
        if (buffer.getMagnitude (0, kBlock) > 1.0e-3f)
            break;
    }
    const double ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    processor.releaseResources();
    return ms;
}

void BM_StartToDefaultSound (benchmark::State& state)
{
    const bool fresh = state.range (0) != 0;
    const juce::ScopedJuceInitialiser_GUI gui;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto home = std::make_unique<TemporaryHome>();
        if (! fresh)
            startToSound();   // installs the factory presets once
        state.ResumeTiming();
        state.SetIterationTime (startToSound() / 1000.0);
        state.PauseTiming();
        home.reset();
        state.ResumeTiming();
    }
    state.counters["fresh"] = fresh ? 1 : 0;
}

void BM_State (benchmark::State& state)
{
    const bool setting = state.range (0) != 0;
    const juce::ScopedJuceInitialiser_GUI gui;
    const TemporaryHome home;
    OrvexSynthAudioProcessor processor;
    for (int part = 0; part < 16; ++part)
        processor.loadDefaultSound (part);
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    for (auto _ : state)
    {
        if (setting)
        {
            processor.setStateInformation (block.getData(), (int) block.getSize());
        }
        else
        {
            processor.getStateInformation (block);
            benchmark::DoNotOptimize (block.getData());
        }
    }
    state.counters["bytes"] = (double) block.getSize();
}
} // namespace

BENCHMARK (BM_StartToDefaultSound)->Arg (1)->Arg (0)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (BM_State)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
