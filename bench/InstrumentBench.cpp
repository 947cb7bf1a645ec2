// The whole instrument through processBlock: sixteen parts of the default sound, each holding
// the given number of notes, with "Multicore" off (0) and on (1). "rtf" here is audio seconds per
// wall-clock second, since the part workers render beside the calling thread.

#include "RateCounters.h"

#include "processor/PluginProcessor.h"
#include "common/TemporaryHome.h"

#include <chrono>

namespace
{
void BM_Instrument (benchmark::State& state)
{
    const bool multicore = state.range (0) != 0;
    const int notesPerPart = (int) state.range (1);

    const TemporaryHome home;   // the processor makes its presets folder there
    const juce::ScopedJuceInitialiser_GUI gui;
    OrvexSynthAudioProcessor processor;
    processor.setMulticore (multicore);
    processor.setMaxVoices (256);
    for (int part = 0; part < 16; ++part)
    {
        processor.selectEditedPart (part);
        processor.loadDefaultSound();                       // "Warm Tine EP"
        processor.setPartParam (part, "polyVoices", 3.0f); // 16 voices
    }
    processor.setPlayConfigDetails (0, 2, kBenchSampleRate, kBenchBlock);
    processor.prepareToPlay (kBenchSampleRate, kBenchBlock);

    juce::AudioBuffer<float> buffer (2, kBenchBlock);
    juce::MidiBuffer midi;
    for (int part = 0; part < 16; ++part)
        for (int k = 0; k < notesPerPart; ++k)
            midi.addEvent (juce::MidiMessage::noteOn (part + 1, 36 + 3 * k, (juce::uint8) 100), k);
    processor.processBlock (buffer, midi);
    midi.clear();
    for (int b = 0; b < 20; ++b)
        processor.processBlock (buffer, midi);

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    const double samples = (double) state.iterations() * kBenchBlock;
    state.counters["rtf"] = wall > 0.0 ? samples / kBenchSampleRate / wall : 0.0;
    state.counters["voices"] = 16.0 * notesPerPart;
    state.counters["workers"] = multicore ? processor.getWorkerCount() : 0;
    processor.releaseResources();
}

void instrumentArguments (benchmark::internal::Benchmark* b)
{
    for (int multicore : { 0, 1 })
        for (int notes : { 4, 8, 12, 16 })
            b->Args ({ multicore, notes });
}
} // namespace

BENCHMARK (BM_Instrument)->Apply (instrumentArguments)->Unit (benchmark::kMillisecond)->UseRealTime();
