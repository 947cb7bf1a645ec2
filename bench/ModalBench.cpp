// Sixteen modal voices at 48 kHz: samples per second (of the part and of all voices together)
// and the real-time factor. The engine runs at the voice rate at every quality setting (it has
// no oversampled stage), so the quality factor is listed only to line the figures up with the
// other engines'.

#include "RateCounters.h"

#include "engine/synthesis/ModalEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// Arguments: quality factor, mode count, exciter (0 Strike .. 3 Blow), bend (1 = the pitch moves
// every sample, so the modes are recomputed every sample: the costly case).
void BM_ModalVoices (benchmark::State& state)
{
    float modes = static_cast<float> (state.range (1));
    float exciter = static_cast<float> (state.range (2));
    const bool bending = state.range (3) != 0;
    float structure = 3.0f, material = 1.0f;
    ParamPointers params;
    params.modalModes = &modes;
    params.modalExciter = &exciter;
    params.modalStructure = &structure;
    params.modalMaterial = &material;

    static ModalEngine voices[kBenchVoices];
    float base[kBenchVoices];
    for (int v = 0; v < kBenchVoices; ++v)
    {
        base[v] = 65.0f * std::pow (2.0f, static_cast<float> (v) / 5.0f);
        voices[v].prepare (kBenchSampleRate);
        voices[v].setParameters (params);
        voices[v].setFrequency (base[v]);
        voices[v].reset();
        voices[v].startExciter (36 + v);
    }

    float out[kBenchBlock];
    float frequencies[kBenchBlock];
    float bend = 1.0f;
    const CpuStopwatch cpu;
    for (auto _ : state)
    {
        for (int v = 0; v < kBenchVoices; ++v)
        {
            ModalEngine& engine = voices[v];
            engine.setParameters (params); // once per block, as the voice reads its parameters
            if (exciter < 2.0f)
                engine.startExciter (36 + v); // keep the struck voices ringing
            frequencies[0] = base[v] * bend;
            for (int i = 0; bending && i < kBenchBlock; ++i)
            {
                bend = bend < 1.06f ? bend * 1.00001f : 1.0f;
                frequencies[i] = base[v] * bend;
            }
            engine.render (kBenchBlock, frequencies, bending, out);
            benchmark::DoNotOptimize (out);
        }
        benchmark::ClobberMemory();
    }
    reportAudioRate (state, cpu, kBenchBlock, kBenchVoices);
}
} // namespace

BENCHMARK (BM_ModalVoices)
    ->ArgNames ({ "quality", "modes", "exciter", "bend" })
    ->ArgsProduct ({ { 1, 2, 4 }, { 12, 32 }, { 0, 2 }, { 0, 1 } });
