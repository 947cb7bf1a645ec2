// Start-up and the plug-in state: the time from creating a processor in a fresh HOME (the
// factory installer writing every preset file included) or in one already installed, to the
// first audible block of the default sound; the size and time of getting and setting the state;
// and the time of loading an intact and a damaged state into a playing instrument. Wall-clock
// milliseconds per iteration.

#include "processor/PluginProcessor.h"
#include "common/TemporaryHome.h"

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

double msSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

// The milliseconds of the phases of one start: construction, the start-up message (installer and
// default sound), then preparing and playing until audible.
struct StartPhases
{
    double construct = 0.0, startup = 0.0, prepare = 0.0, total = 0.0;
    int blocks = 0;
};

// Creates the processor, delivers its start-up message and plays middle C on channel 1 until the
// output is audible.
StartPhases startToSound()
{
    StartPhases phases;
    const auto start = std::chrono::steady_clock::now();
    OrvexSynthAudioProcessor processor;
    phases.construct = msSince (start);
    while (! processor.hasHandledStartupMessage())
        juce::dispatchNextMessageOnSystemQueue (true);
    phases.startup = msSince (start) - phases.construct;
    processor.setPlayConfigDetails (0, 2, kRate, kBlock);
    processor.prepareToPlay (kRate, kBlock);
    phases.prepare = msSince (start) - phases.construct - phases.startup;
    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    for (int block = 0; block < 200; ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        midi.clear();
        phases.blocks = block + 1;
        if (buffer.getMagnitude (0, kBlock) > 1.0e-3f)
            break;
    }
    phases.total = msSince (start);
    processor.releaseResources();
    return phases;
}

void BM_StartToDefaultSound (benchmark::State& state)
{
    const bool fresh = state.range (0) != 0;
    const juce::ScopedJuceInitialiser_GUI gui;
    StartPhases sum;
    double first = -1.0;   // the first timed start; the process's first also builds the shared banks
    for (auto _ : state)
    {
        state.PauseTiming();
        auto home = std::make_unique<TemporaryHome>();
        if (! fresh)
            startToSound();   // installs the factory presets once
        state.ResumeTiming();
        const auto phases = startToSound();
        sum.construct += phases.construct;
        sum.startup += phases.startup;
        sum.prepare += phases.prepare;
        sum.blocks += phases.blocks;
        state.SetIterationTime (phases.total / 1000.0);
        if (first < 0.0)
            first = phases.total;
        state.PauseTiming();
        home.reset();
        state.ResumeTiming();
    }
    state.counters["fresh"] = fresh ? 1 : 0;
    state.counters["constructMs"] = sum.construct / (double) state.iterations();
    state.counters["startupMs"] = sum.startup / (double) state.iterations();
    state.counters["prepareMs"] = sum.prepare / (double) state.iterations();
    state.counters["blocks"] = sum.blocks / (double) state.iterations();
    state.counters["firstMs"] = first;
}

void BM_State (benchmark::State& state)
{
    const bool setting = state.range (0) != 0;
    const juce::ScopedJuceInitialiser_GUI gui;
    const TemporaryHome home;
    OrvexSynthAudioProcessor processor;
    for (int part = 0; part < 16; ++part)
        processor.loadInitSound (part);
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

// Loading a state into a prepared instrument whose sixteen parts hold a delay in every slot:
// the same state again (intact), or one damaged by every part element repeated ten times with
// other effect kinds in between (the last copy, with the delays, wins). Each iteration starts
// from the intact state.
void BM_StateLoad (benchmark::State& state)
{
    const bool damaged = state.range (0) != 0;
    const juce::ScopedJuceInitialiser_GUI gui;
    const TemporaryHome home;
    OrvexSynthAudioProcessor processor;
    processor.prepareToPlay (kRate, kBlock);
    for (int part = 0; part < 16; ++part)
    {
        processor.loadInitSound (part);
        for (int slot = 1; slot <= 8; ++slot)
            processor.setPartParam (part, "fxSlot" + juce::String (slot), 2.0f);
    }
    juce::MemoryBlock intact, broken;
    processor.getStateInformation (intact);
    auto xml = juce::AudioProcessor::getXmlFromBinary (intact.getData(), (int) intact.getSize());
    auto* parts = xml->getChildByName ("parts");
    juce::Array<juce::XmlElement*> originals;
    for (auto* part : parts->getChildWithTagNameIterator ("part"))
        originals.add (part);
    for (int copy = 0; copy < 10; ++copy)
        for (auto* original : originals)
        {
            auto* repeated = new juce::XmlElement (*original);
            for (int slot = 1; slot <= 8; ++slot)
                repeated->setAttribute ("fxSlot" + juce::String (slot), copy % 2 == 0 ? 8.0 : (copy == 9 ? 2.0 : 3.0));
            parts->addChildElement (repeated);
        }
    juce::AudioProcessor::copyXmlToBinary (*xml, broken);
    const auto& loaded = damaged ? broken : intact;
    for (auto _ : state)
    {
        state.PauseTiming();
        processor.setStateInformation (intact.getData(), (int) intact.getSize());
        processor.freeRetiredUnits();
        state.ResumeTiming();
        processor.setStateInformation (loaded.getData(), (int) loaded.getSize());
    }
    state.counters["bytes"] = (double) loaded.getSize();
    processor.releaseResources();
}
} // namespace

BENCHMARK (BM_StartToDefaultSound)->Arg (1)->Arg (0)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (BM_State)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_StateLoad)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->Iterations (5);
