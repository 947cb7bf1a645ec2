// The default sound ("Warm Tine EP") in one part through processBlock, "Multicore" off, 48 kHz,
// blocks of 256: chords of 0 to 16 held notes, with the sound's effects (fx:1) and with its
// effect slots emptied (fx:0), so that the cost per voice can be read along the chord size.
// Counters: "rtf" (audio seconds per CPU second of the calling thread), "ms/s" (CPU milliseconds
// per second of audio) and "ms/s/voice" (that divided by the number of notes).

#include "RateCounters.h"

#include "processor/PluginProcessor.h"
#include "common/TemporaryHome.h"

namespace
{
void BM_DefaultSoundChord (benchmark::State& state)
{
    const bool effects = state.range (0) != 0;
    const int notes = static_cast<int> (state.range (1));

    const TemporaryHome home;   // the processor makes its presets folder there
    const juce::ScopedJuceInitialiser_GUI gui;
    OrvexSynthAudioProcessor processor;
    processor.setMulticore (false);
    processor.selectEditedPart (0);
    processor.loadDefaultSound();
    processor.setPartParam (0, "polyVoices", 3.0f); // 16 voices
    if (! effects)
        for (int slot = 1; slot <= 8; ++slot)
            processor.setPartParam (0, "fxSlot" + juce::String (slot), 0.0f);
    processor.setPlayConfigDetails (0, 2, kBenchSampleRate, kBenchBlock);
    processor.prepareToPlay (kBenchSampleRate, kBenchBlock);

    juce::AudioBuffer<float> buffer (2, kBenchBlock);
    juce::MidiBuffer midi;
    for (int k = 0; k < notes; ++k)
        midi.addEvent (juce::MidiMessage::noteOn (1, 48 + 3 * k, (juce::uint8) 100), 0);
    processor.processBlock (buffer, midi);
    midi.clear();
    for (int b = 0; b < 40; ++b)   // past the attacks and the sound's fade-in
        processor.processBlock (buffer, midi);

    const CpuStopwatch cpu;
    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportAudioRate (state, cpu, kBenchBlock);
    const double audioSeconds = static_cast<double> (state.iterations()) * kBenchBlock / kBenchSampleRate;
    const double msPerSecond = audioSeconds > 0.0 ? 1000.0 * cpu.seconds() / audioSeconds : 0.0;
    state.counters["ms/s"] = msPerSecond;
    state.counters["ms/s/voice"] = notes > 0 ? msPerSecond / notes : 0.0;
    processor.releaseResources();
}

void chordArguments (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "fx", "notes" });
    for (int effects : { 1, 0 })
        for (int notes = 0; notes <= 16; ++notes)
            b->Args ({ effects, notes });
}
} // namespace

BENCHMARK (BM_DefaultSoundChord)->Apply (chordArguments)->Unit (benchmark::kMicrosecond);
