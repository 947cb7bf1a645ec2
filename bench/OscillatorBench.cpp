// Throughput of the voice's sound sources at 48 kHz: each oscillator wave (one copy and seven
// unison copies), the sub oscillator and each noise colour.

#include "RateCounters.h"

#include "engine/oscillators/NoiseGenerator.h"
#include "engine/oscillators/Oscillator.h"
#include "engine/oscillators/SubOscillator.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// Arguments: wave (0 Saw, 1 Pulse, 2 Triangle, 3 Wavetable), unison copies.
void BM_Oscillator (benchmark::State& state)
{
    Oscillator osc;
    osc.prepare (kBenchSampleRate);
    osc.wave = static_cast<int32_t> (state.range (0));
    osc.table = 10;
    osc.position = 0.4f;
    osc.stereoWidth = 0.7f;
    osc.setUnison (static_cast<int32_t> (state.range (1)), 18.0f);
    // The renderer takes frequency and width by pointer, and here each points at a single float,
    // so the call has to be the form that reads one value per block. A pitch that moves per sample
    // would need an array of kBenchBlock values.
    const float frequency = 220.0f, width = 0.37f;
    float out[kBenchBlock], side[kBenchBlock];
    // Started after the set-up, so that preparing the oscillator stays out of the CPU time
    // reported below.
    const CpuStopwatch cpu;
    for (auto _ : state)
    {
        renderOscillatorBlock (osc, kBenchBlock, &frequency, &width, nullptr, false, nullptr, out, side, nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize (out);
        benchmark::DoNotOptimize (side);
        // Makes the compiler treat the buffers as read by someone else, so it can't drop the
        // rendering as unused work.
        benchmark::ClobberMemory();
    }
    reportAudioRate (state, cpu, kBenchBlock);
    state.SetLabel (osc.wave == 0 ? "saw" : osc.wave == 1 ? "pulse" : osc.wave == 2 ? "triangle" : "wavetable");
}
// Four waves times two copy counts give eight runs.
BENCHMARK (BM_Oscillator)->ArgsProduct ({ { 0, 1, 2, 3 }, { 1, 7 } });

// OSC 2 hard-synced to OSC 1 (both rendered, as the voice does), one copy each.
void BM_OscillatorSyncPair (benchmark::State& state)
{
    Oscillator master, slave;
    master.prepare (kBenchSampleRate);
    slave.prepare (kBenchSampleRate);
    // Just the slave's wave varies between runs; the master keeps the wave it was constructed
    // with.
    slave.wave = static_cast<int32_t> (state.range (0));
    const float masterFrequency = 220.0f, slaveFrequency = 377.0f, width = 0.5f;
    float masterOut[kBenchBlock], out[kBenchBlock], side[kBenchBlock], fractions[kBenchBlock];
    uint8_t flags[kBenchBlock];
    const CpuStopwatch cpu;
    for (auto _ : state)
    {
        // The master must render first: it fills flags and fractions, which start uninitialised
        // and which the slave's call then reads for the same samples. At 220 Hz a master cycle
        // lasts 48000 / 220, about 218 samples, so a 256-sample block holds one or two cycle ends.
        renderOscillatorBlock (master, kBenchBlock, &masterFrequency, &width, nullptr, false, nullptr, masterOut, side, flags, fractions, nullptr);
        renderOscillatorBlock (slave, kBenchBlock, &slaveFrequency, &width, nullptr, false, flags, out, side, nullptr, nullptr, fractions);
        benchmark::DoNotOptimize (out);
        benchmark::ClobberMemory();
    }
    reportAudioRate (state, cpu, kBenchBlock);
}
BENCHMARK (BM_OscillatorSyncPair)->DenseRange (0, 3);

void BM_SubOscillator (benchmark::State& state)
{
    SubOscillator sub;
    sub.prepare (kBenchSampleRate);
    sub.frequency = 220.0f;
    double out[kBenchBlock];
    const CpuStopwatch cpu;
    for (auto _ : state)
    {
        // Pulled one sample per call, unlike the block renderer above, so the figure includes any
        // per-call cost.
        for (double& s : out)
            s = sub.next();
        benchmark::DoNotOptimize (out);
        benchmark::ClobberMemory();
    }
    reportAudioRate (state, cpu, kBenchBlock);
}
BENCHMARK (BM_SubOscillator);

// Argument: colour (0 White, 1 Pink, 2 Breath following a 220 Hz tone).
void BM_Noise (benchmark::State& state)
{
    NoiseGenerator noise;
    noise.prepare (kBenchSampleRate);
    noise.reset();
    noise.color = static_cast<int32_t> (state.range (0));
    float input[kBenchBlock], out[kBenchBlock];
    // Computed once, before the stopwatch starts, so the sine's cost isn't measured.
    for (int i = 0; i < kBenchBlock; ++i)
        input[i] = std::sin (6.2831855f * 220.0f * static_cast<float> (i) / static_cast<float> (kBenchSampleRate));
    const CpuStopwatch cpu;
    for (auto _ : state)
    {
        // Chosen once per block, outside the sample loops; the breath colour alone consumes the
        // input tone.
        if (noise.color == NoiseGenerator::colorBreath)
            for (int i = 0; i < kBenchBlock; ++i)
                out[i] = noise.nextBreath (input[i]);
        else
            for (float& s : out)
                s = noise.next();
        benchmark::DoNotOptimize (out);
        benchmark::ClobberMemory();
    }
    reportAudioRate (state, cpu, kBenchBlock);
    state.SetLabel (noise.color == 0 ? "white" : noise.color == 1 ? "pink" : "breath");
}
BENCHMARK (BM_Noise)->DenseRange (0, 2);
} // namespace
