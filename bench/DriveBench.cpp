// Throughput of the voice drive stage at each oversampling factor: samples per second and the
// real-time factor of one drive at 48 kHz.

#include "RateCounters.h"

#include "engine/filters/DriveStage.h"
#include "engine/core/Random48.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace
{
// Arguments: oversampling factor, drive type, fold (0 off, 1 on).
void BM_VoiceDrive (benchmark::State& state)
{
    const int32_t factor = static_cast<int32_t> (state.range (0));
    VoiceDrive drive;
    drive.prepare (kBenchSampleRate);
    drive.type = static_cast<int32_t> (state.range (1));
    drive.tone = 0.65f;
    drive.setOversampling (factor);
    drive.setAmount (0.6f, 0);
    const float foldThreshold = state.range (2) != 0 ? 0.7f : 0.0f;

    float in[kBenchBlock];
    for (int i = 0; i < kBenchBlock; ++i)
        in[i] = 0.8f * std::sin (6.2831855f * 3.0f * static_cast<float> (i) / kBenchBlock);
    float out[kBenchBlock];
    float amount = 0.6f;
    const CpuStopwatch cpu;
    for (auto _ : state)
    {
        // A new amount every span, as the voice hands it in, ramped over the span.
        amount = amount > 0.5f ? 0.45f : 0.7f;
        drive.setAmount (amount, kBenchBlock);
        for (int i = 0; i < kBenchBlock; ++i)
        {
            drive.stepRamp();
            out[i] = drive.process (in[i], foldThreshold, 2);
        }
        benchmark::DoNotOptimize (out);
        benchmark::ClobberMemory();
    }
    reportAudioRate (state, cpu, kBenchBlock);
}

// The idle case: amount 0, flat tone, 1x.
void BM_VoiceDriveBypass (benchmark::State& state)
{
    VoiceDrive drive;
    drive.prepare (kBenchSampleRate);
    float buffer[kBenchBlock];
    for (int i = 0; i < kBenchBlock; ++i)
        buffer[i] = 0.001f * static_cast<float> (i);
    const CpuStopwatch cpu;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (drive);
        for (float& v : buffer)
            v = drive.process (v, 0.0f, 0);
        benchmark::DoNotOptimize (buffer);
        benchmark::ClobberMemory();
    }
    reportAudioRate (state, cpu, kBenchBlock);
}
} // namespace

BENCHMARK (BM_VoiceDrive)
    ->ArgNames ({ "factor", "type", "fold" })
    ->ArgsProduct ({ { 1, 2, 4 }, { DriveTape, DriveTube, DriveTransistor, DriveFuzz }, { 0, 1 } });
BENCHMARK (BM_VoiceDriveBypass);
