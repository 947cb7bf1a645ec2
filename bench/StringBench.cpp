// Sixteen Karplus-Strong strings at 48 kHz: samples per second (of the part and of all voices
// together) and the real-time factor. Strings are re-struck about once a second so that the
// burst, the re-strike crossfade and the ringing loop all count.

#include "RateCounters.h"

#include "engine/synthesis/KarplusStrongEngine.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
constexpr int kBlocksPerStrike = 188;   // about one second

// Arguments: exciter (0 Noise, 1 Pluck, 2 Bow), decay in hundredths (1.0 makes high notes search
// for their loop filter and read out through the all-pass), pitch (0 steady, 1 vibrato: the
// tuning runs every sample).
void BM_StringVoices (benchmark::State& state)
{
    float excite = static_cast<float> (state.range (0));
    float decay = static_cast<float> (state.range (1)) / 100.0f;
    const bool moving = state.range (2) != 0;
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
        const int key = 36 + 3 * v;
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
                ks.strike (36 + 3 * v, true);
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
    ->ArgNames ({ "exciter", "decay", "vibrato" })
    ->Args ({ 1, 85, 0 })
    ->Args ({ 1, 85, 1 })
    ->Args ({ 1, 100, 0 })
    ->Args ({ 1, 100, 1 })
    ->Args ({ 2, 85, 0 })
    ->Args ({ 0, 50, 0 });
