// Sixteen granular voices at 48 kHz: samples per second (of all voices together) and the
// real-time factor (rendered audio seconds per CPU second); and the build time of the shared
// granular source bank, which the first prepare of the process pays.

#include "engine/GranularEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr int kVoices = 16;
constexpr int kBlock = 256;
constexpr double kSampleRate = 48000.0;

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

    static GranularEngine voices[kVoices];
    float baseFrequency[kVoices];
    for (int v = 0; v < kVoices; ++v)
    {
        const int key = 36 + 3 * v;
        baseFrequency[v] = static_cast<float> (440.0 * std::pow (2.0, (key - 69) / 12.0));
        voices[v].prepare (kSampleRate);
        voices[v].setParameters (params);
        voices[v].frequency = baseFrequency[v];
        voices[v].reset();
        voices[v].noteStart (key);
    }

    // Let the clouds fill up before measuring.
    float out[kBlock];
    for (int b = 0; b < 200; ++b)
        for (int v = 0; v < kVoices; ++v)
            voices[v].render (kBlock, &baseFrequency[v], false, out);

    float frequencies[kBlock];
    int64_t block = 0;
    for (auto _ : state)
    {
        ++block;
        for (int v = 0; v < kVoices; ++v)
        {
            GranularEngine& engine = voices[v];
            engine.setParameters (params); // once per block, as the voice reads its parameters
            if (moving)
                for (int i = 0; i < kBlock; ++i)
                    frequencies[i] = baseFrequency[v]
                                     * (1.0f + 0.01f * std::sin (static_cast<float> ((block * kBlock + i) % 9600) * 0.0032724923f));
            else
                frequencies[0] = baseFrequency[v];
            engine.render (kBlock, frequencies, moving, out);
            benchmark::DoNotOptimize (out);
        }
        benchmark::ClobberMemory();
    }

    const double frames = static_cast<double> (state.iterations() * kBlock);
    state.counters["samples/s"] = benchmark::Counter (frames * kVoices, benchmark::Counter::kIsRate);
    state.counters["realtime@48k"] = benchmark::Counter (frames / kSampleRate, benchmark::Counter::kIsRate);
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
