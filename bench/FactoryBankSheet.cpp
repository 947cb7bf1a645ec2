#include "bank/FactoryBank.h"

#include "bank/support/SoundCheck.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdlib>

// The factory bank's sheet: every sound rendered as the sound check plays it (offline, 48 kHz,
// held keys, release and tail), one benchmark per sound, named after its position and sound.
// Counters: peak and RMS in dB (the RMS of the loudest 400 ms while held), spectral centroid in
// Hz and the time from the release to silence (-96 dB) in seconds, beside the tail the
// processor reports; the label gives the engine. With OX4_BANK_WAV_DIR set, each render is also
// written there as a 24-bit stereo WAV file for listening.

namespace
{
const char* const kEngineNames[] = { "Subtractive", "FM", "KarplusStrong", "Granular", "Additive", "Modal", "Wavetable" };

void writeWav (const FactoryPreset& preset, int position, const soundcheck::Render& render)
{
    const char* folder = std::getenv ("OX4_BANK_WAV_DIR");
    if (folder == nullptr || *folder == 0)
        return;
    const juce::File file = juce::File (folder).getChildFile (
        juce::String (position).paddedLeft ('0', 3) + " " + juce::File::createLegalFileName (preset.name) + ".wav");
    file.deleteFile();
    std::unique_ptr<juce::FileOutputStream> stream (file.createOutputStream());
    if (stream == nullptr)
        return;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), soundcheck::kSampleRate, 2, 24, {}, 0));
    if (writer == nullptr)
        return;
    stream.release();   // the writer owns it now
    const float* channels[] = { render.left.data(), render.right.data() };
    writer->writeFromFloatArrays (channels, 2, (int) render.left.size());
}

void BM_FactorySound (benchmark::State& state)
{
    const int position = (int) state.range (0);
    const FactoryPreset& preset = getFactoryPresetBank()[(size_t) position - 1];
    soundcheck::Render render;
    for (auto _ : state)
    {
        render = soundcheck::renderSound (preset);
        benchmark::DoNotOptimize (render.left.data());
    }
    const soundcheck::Measures m = soundcheck::measure (render);
    state.counters["peakDb"] = m.peakDb;
    state.counters["rmsDb"] = m.rmsDb;
    state.counters["centroidHz"] = m.centroidHz;
    state.counters["silenceS"] = m.silenceSeconds;
    state.counters["tailS"] = render.tailSeconds;
    const int engine = (int) soundcheck::LoadedSound (preset).get ("engine");
    state.SetLabel (std::string (preset.name) + " | " + kEngineNames[engine] + (m.finite ? "" : " | NOT FINITE"));
    writeWav (preset, position, render);
}

BENCHMARK (BM_FactorySound)->DenseRange (1, 116)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
