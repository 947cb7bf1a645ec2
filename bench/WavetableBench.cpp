// The wavetable bank's build time (it runs while a host opens the plug-in) and the real-time
// factor of sixteen voices of the wavetable engine at 48 kHz.

#include "RateCounters.h"
#include "engine/support/WavetableParams.h"

#include "engine/oscillators/WavetableBank.h"
#include "engine/synthesis/WavetableEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
void BM_WavetableBankBuild (benchmark::State& state)
{
    for (auto _ : state)
    {
        WavetableBank bank = buildWavetableBank();
        benchmark::DoNotOptimize (bank.peak);
    }
    state.counters["builds/s"] = benchmark::Counter (static_cast<double> (state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK (BM_WavetableBankBuild)->Unit (benchmark::kMillisecond)->UseRealTime();

// Sixteen voices playing a chord, rendered span by span as the voice does. Arguments: unison
// choice (0..3 for 1, 3, 5, 7 copies), layer B on (0/1), formant shift on (0/1).
void BM_WavetableEngine16Voices (benchmark::State& state)
{
    WavetableParams values;
    values.tableA = 10;
    values.posA = 0.3f;
    values.tableB = 5;
    values.posB = 0.6f;
    values.tuneB = 7;
    values.levelB = state.range (1) != 0 ? 0.7f : 0.0f;
    values.unison = static_cast<float> (state.range (0));
    values.detune = 0.3f;
    values.spread = 0.6f;
    values.formant = state.range (2) != 0 ? 0.65f : 0.5f;
    values.warp = 0.6f;
    values.morphEnvAmt = 0.4f;
    values.morphRate = 0.7f;
    values.morphDepth = 0.3f;
    const ParamPointers p = values.bind();

    std::vector<WavetableEngine> voices (kBenchVoices);
    float frequencies[kBenchVoices];
    for (int v = 0; v < kBenchVoices; ++v)
    {
        voices[static_cast<size_t> (v)].prepare (kBenchSampleRate);
        voices[static_cast<size_t> (v)].updateParameters (p);
        voices[static_cast<size_t> (v)].noteOn (true);
        frequencies[v] = 110.0f * std::pow (2.0f, static_cast<float> (v * 5 % 36) / 12.0f);
    }
    const float modA = 0.05f, modB = -0.05f;
    float out[kBenchBlock];
    const CpuStopwatch cpu;
    for (auto _ : state)
    {
        for (int v = 0; v < kBenchVoices; ++v)
        {
            WavetableEngine& voice = voices[static_cast<size_t> (v)];
            voice.updateParameters (p);
            voice.render (kBenchBlock, &frequencies[v], false, &modA, &modB, false, out);
            benchmark::DoNotOptimize (out);
        }
        benchmark::ClobberMemory();
    }
    reportAudioRate (state, cpu, kBenchBlock, kBenchVoices);
}
BENCHMARK (BM_WavetableEngine16Voices)->ArgsProduct ({ { 0, 1, 3 }, { 0, 1 }, { 0, 1 } });
} // namespace
