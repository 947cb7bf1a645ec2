// Sixteen Karplus-Strong strings at 48 kHz: samples per second (of the part and of all voices
// together) and the real-time factor. Strings are re-struck about once a second so that the
// burst, the re-strike crossfade and the ringing loop all count. Also the cost of sixteen
// note-ons, which strike the string.

#include "RateCounters.h"

#include "engine/support/ParamValues.h"
#include "engine/synthesis/KarplusStrongEngine.h"
#include "engine/voice/SynthVoice.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr int kBlocksPerStrike = 188;   // about one second

// Arguments: exciter (0 Noise, 1 Pluck, 2 Bow), decay in hundredths (1.0 makes high notes search
// for their loop filter and read out through the all-pass), pitch (0 steady, 1 vibrato: the
// tuning follows every sample), the lowest key and the step between the voices' keys.
void BM_StringVoices (benchmark::State& state)
{
    float excite = static_cast<float> (state.range (0));
    float decay = static_cast<float> (state.range (1)) / 100.0f;
    const bool moving = state.range (2) != 0;
    const int lowKey = static_cast<int> (state.range (3));
    const int keyStep = static_cast<int> (state.range (4));
    float damping = 0.65f, brightness = 0.5f, body = 0.3f, tension = 0.7f, harmonics = 0.3f;
    ParamPointers params;
    params.ksExcite = &excite;
    params.ksDecay = &decay;
    params.ksDamping = &damping;
    params.ksBrightness = &brightness;
    params.ksBodyMix = &body;
    params.ksTension = &tension;
    params.ksHarmonics = &harmonics;

    static KarplusStrongEngine voices[kBenchVoices];
    float baseFrequency[kBenchVoices];
    for (int v = 0; v < kBenchVoices; ++v)
    {
        const int key = lowKey + keyStep * v;
        baseFrequency[v] = benchKeyFrequency (key);
        voices[v].prepare (kBenchSampleRate);
        voices[v].reset();
        voices[v].setParameters (params);
        voices[v].noteOnSetup (baseFrequency[v]);
        voices[v].strike (key, false);
    }

    float out[kBenchBlock];
    float frequencies[kBenchBlock];
    int64_t block = 0;
    const CpuStopwatch cpu;
    for (auto _ : state)
    {
        const bool strike = ++block % kBlocksPerStrike == 0;
        for (int v = 0; v < kBenchVoices; ++v)
        {
            KarplusStrongEngine& ks = voices[v];
            ks.setParameters (params); // once per block, as the voice reads its parameters
            fillBenchVibrato (frequencies, baseFrequency[v], block, moving);
            if (strike)
            {
                ks.noteOnSetup (frequencies[0]);
                ks.strike (lowKey + keyStep * v, true);
            }
            ks.render (kBenchBlock, frequencies, moving, out);
            benchmark::DoNotOptimize (out);
        }
        benchmark::ClobberMemory();
    }
    reportAudioRate (state, cpu, kBenchBlock, kBenchVoices);
}
} // namespace

BENCHMARK (BM_StringVoices)
    ->ArgNames ({ "exciter", "decay", "vibrato", "lowKey", "keyStep" })
    ->Args ({ 1, 85, 0, 36, 3 })
    ->Args ({ 1, 85, 1, 36, 3 })
    ->Args ({ 1, 100, 0, 36, 3 })
    ->Args ({ 1, 100, 1, 36, 3 })
    ->Args ({ 2, 85, 0, 36, 3 })
    ->Args ({ 0, 50, 0, 36, 3 })
    ->Args ({ 1, 85, 0, 84, 1 })
    ->Args ({ 1, 85, 1, 84, 1 });

namespace
{
// The note-on of sixteen idle voices on low keys (24 to 39), where the string's burst is longest.
// Arguments: sample rate in Hz and engine (0 Subtractive: the string does not sound; 2
// Karplus-Strong). The time per iteration is that of the sixteen note-ons.
void BM_StringNoteOns (benchmark::State& state)
{
    const double rate = static_cast<double> (state.range (0));
    ParamValues params;
    params.values[ParamValues::findPosition ("engine")] = static_cast<float> (state.range (1));
    params.values[ParamValues::findPosition ("ksExcite")] = 1.0f;
    params.values[ParamValues::findPosition ("ksDecay")] = 0.85f;
    params.values[ParamValues::findPosition ("ksDamping")] = 0.65f;
    params.values[ParamValues::findPosition ("ksBrightness")] = 0.5f;
    params.values[ParamValues::findPosition ("ksTension")] = 0.5f;
    params.values[ParamValues::findPosition ("aEnvS")] = 0.8f;

    std::vector<std::unique_ptr<SynthVoice>> voices;
    for (int v = 0; v < kBenchVoices; ++v)
    {
        voices.push_back (std::make_unique<SynthVoice>());
        voices.back()->prepare (rate, v);
        voices.back()->readParameters (params.pointers);
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        for (auto& v : voices)
            v->reset();
        state.ResumeTiming();
        for (int v = 0; v < kBenchVoices; ++v)
            voices[static_cast<size_t> (v)]->noteOn (24 + v, 0.8f, false);
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (BM_StringNoteOns)
    ->ArgNames ({ "rate", "engine" })
    ->ArgsProduct ({ { 48000, 192000 }, { 0, 2 } })
    ->Unit (benchmark::kMicrosecond);
