// Sixteen granular voices at 48 kHz: samples per second (of the part and of all voices together)
// and the real-time factor; and the build time of the shared granular source bank, which the
// first prepare of the process pays.

#include "RateCounters.h"

#include "engine/synthesis/GranularEngine.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
// Arguments: grain size in ms, density in grains per second, pitch (0 steady, 1 vibrato).
// Size 500 at density 80 keeps about 40 grains per voice playing.
void BM_GranularVoices (benchmark::State& state)
{
    float size = static_cast<float> (state.range (0));
    float density = static_cast<float> (state.range (1));
    const bool moving = state.range (2) != 0;
    float source = 3.0f, position = 0.4f, jitter = 0.3f, spread = 20.0f;
    ParamPointers params;
    params.grSize = &size;
    params.grDensity = &density;
    params.grSource = &source;
    params.grPosition = &position;
    params.grPositionJitter = &jitter;
    params.grPitchSpread = &spread;

    static GranularEngine voices[kBenchVoices];
    float baseFrequency[kBenchVoices];
    for (int v = 0; v < kBenchVoices; ++v)
    {
        const int key = 36 + 3 * v;
        baseFrequency[v] = benchKeyFrequency (key);
        voices[v].prepare (kBenchSampleRate);
        voices[v].setParameters (params);
        voices[v].frequency = baseFrequency[v];
        voices[v].reset();
        voices[v].noteStart (key);
    }

    // Let the clouds fill up before measuring.
    float out[kBenchBlock];
    for (int b = 0; b < 200; ++b)
        for (int v = 0; v < kBenchVoices; ++v)
            voices[v].render (kBenchBlock, &baseFrequency[v], false, out);

    float frequencies[kBenchBlock];
    int64_t block = 0;
    const CpuStopwatch cpu;
    for (auto _ : state)
    {
        ++block;
        for (int v = 0; v < kBenchVoices; ++v)
        {
            GranularEngine& engine = voices[v];
            engine.setParameters (params); // once per block, as the voice reads its parameters
            fillBenchVibrato (frequencies, baseFrequency[v], block, moving);
            engine.render (kBenchBlock, frequencies, moving, out);
            benchmark::DoNotOptimize (out);
        }
        benchmark::ClobberMemory();
    }
    reportAudioRate (state, cpu, kBenchBlock, kBenchVoices);
}

// A fresh bank each time, so the figure includes touching its 10.4 MB for the first time.
void BM_GranularSourceBankBuild (benchmark::State& state)
{
    for (auto _ : state)
    {
        GranularSourceBank bank;
        buildGranularSourceBank (bank);
        benchmark::DoNotOptimize (bank.peak);
    }
}
} // namespace

BENCHMARK (BM_GranularVoices)
    ->ArgNames ({ "size", "density", "vibrato" })
    ->Args ({ 80, 25, 0 })
    ->Args ({ 80, 25, 1 })
    ->Args ({ 500, 80, 0 })
    ->Args ({ 20, 80, 0 });
BENCHMARK (BM_GranularSourceBankBuild)->Unit (benchmark::kMillisecond);
