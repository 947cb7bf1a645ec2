// Sixteen additive voices at 48 kHz: samples per second (of the part and of all voices together)
// and the real-time factor. The engine runs at the voice rate at every quality setting (it has
// no oversampled stage), so the quality factor is listed only to line the figures up with the
// other engines'.

#include "RateCounters.h"

#include "engine/synthesis/AdditiveEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// Arguments: quality factor, kernel (8 = eight lanes when the machine has them, 4 = four
// lanes), morph (0 = Peak and Shift held, 1 = Peak swept every sample, the costly case).
void BM_AdditiveVoices (benchmark::State& state)
{
    const bool eightLanes = state.range (1) == 8;
    if (eightLanes && ! useAvxKernels)
    {
        state.SkipWithError ("eight-lane kernels are off on this machine");
        return;
    }
    const bool moving = state.range (2) != 0;
    const bool savedFlag = useAvxKernels;
    useAvxKernels = eightLanes;

    float preset = 9.0f, drift = 0.5f, shimmer = 0.4f, spread = 0.3f;
    ParamPointers params;
    params.addPreset = &preset;
    params.addDriftAmount = &drift;
    params.addShimmer = &shimmer;
    params.addPartialSpread = &spread;

    static AdditiveEngine voices[kBenchVoices];
    for (int v = 0; v < kBenchVoices; ++v)
    {
        voices[v].prepare (kBenchSampleRate);
        voices[v].setParameters (params);
        voices[v].reset();
        voices[v].frequency = 110.0f * std::pow (2.0f, static_cast<float> (v) / 7.0f);
        voices[v].peakTarget = voices[v].peakSmoothed = 0.3f;
    }

    float out[kBenchBlock];
    float peaks[kBenchBlock];
    const float shift = 0.0f;
    float sweep = 0.0f;
    const CpuStopwatch cpu;
    for (auto _ : state)
    {
        for (auto& engine : voices)
        {
            engine.setParameters (params); // once per block, as the voice reads its parameters
            peaks[0] = engine.peakTarget;
            for (int i = 0; moving && i < kBenchBlock; ++i)
            {
                sweep = sweep < 1.0f ? sweep + 1e-4f : 0.0f;
                peaks[i] = sweep;
            }
            engine.render (kBenchBlock, &engine.frequency, false, peaks, &shift, moving, out);
            benchmark::DoNotOptimize (out);
        }
        benchmark::ClobberMemory();
    }
    useAvxKernels = savedFlag;
    reportAudioRate (state, cpu, kBenchBlock, kBenchVoices);
}
} // namespace

BENCHMARK (BM_AdditiveVoices)
    ->ArgNames ({ "quality", "lanes", "morph" })
    ->ArgsProduct ({ { 1, 2, 4 }, { 8, 4 }, { 0, 1 } });
