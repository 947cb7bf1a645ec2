// Throughput of the voice filter for one part of sixteen voices, per filter type and rate:
// every voice alone through the scalar routine, in four-lane groups and in eight-lane groups.
// "samples/s" and "rtf" count the part's audio (256 samples per render call, all sixteen voices
// filtered); "voice-samples/s" counts filtered samples of single voices.

#include "RateCounters.h"

#include "engine/filters/FilterJob.h"
#include "engine/core/KernelSelection.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace
{
constexpr int32_t kBlock = kFilterMaxSamples;

enum Path
{
    Scalar = 0,
    FourLanes = 1,
    EightLanes = 2
};

struct BenchPart
{
    VoiceFilter filters[kBenchVoices];
    FilterEventList events[kBenchVoices];
    float input[kBenchVoices][kBlock];
    float output[kBenchVoices][kBlock];
    FilterJob jobs[kBenchVoices];
    FilterJob* pointers[kBenchVoices];

    BenchPart (int32_t type, int32_t factor)
    {
        for (int32_t v = 0; v < kBenchVoices; ++v)
        {
            filters[v].prepare (kBenchSampleRate);
            filters[v].setType (type);
            filters[v].setOversampling (factor);
            filters[v].setParams (400.0f + 150.0f * static_cast<float> (v), 0.5f, 1.0f, 1);
            for (int32_t i = 0; i < kBlock; ++i)
                input[v][i] = 0.7f * std::sin (0.01f * static_cast<float> ((v + 1) * i)) + 0.1f * std::sin (0.37f * static_cast<float> (i));
            jobs[v] = { &filters[v], input[v], &events[v], output[v], nullptr, kBlock, 1, 0 };
            pointers[v] = &jobs[v];
        }
    }

    // What the voices record in one render call: one ramp per voice to a new cutoff.
    void recordBlock (bool up)
    {
        for (int32_t v = 0; v < kBenchVoices; ++v)
        {
            const float cutoff = (up ? 2.0f : 1.0f) * (400.0f + 150.0f * static_cast<float> (v));
            filters[v].setParams (cutoff, 0.5f, 1.0f, kBlock);
            events[v].count = 0;
            events[v].recordSpan (filters[v], 0, kBlock);
        }
    }
};

// Arguments: path, filter type, part oversampling factor.
void BM_VoiceFilters (benchmark::State& state)
{
    const Path path = static_cast<Path> (state.range (0));
    const int32_t type = static_cast<int32_t> (state.range (1));
    const int32_t factor = static_cast<int32_t> (state.range (2));
    if (path == EightLanes && ! cpuSupportsAvx())
    {
        state.SkipWithError ("no AVX on this processor");
        return;
    }
    auto part = std::make_unique<BenchPart> (type, factor);
    const int32_t kernel = part->filters[0].kernelIndex();
    bool up = false;
    const CpuStopwatch cpu;
    for (auto _ : state)
    {
        up = ! up;
        part->recordBlock (up);
        switch (path)
        {
            case Scalar:
                for (const FilterJob& j : part->jobs)
                    processFilterJobScalar (*j.filter, j.input, *j.events, j.sampleFlags, j.output, j.count);
                break;
            case FourLanes:
                for (int32_t g = 0; g < kBenchVoices; g += 4)
                    runFilterGroup4 (kernel, part->pointers + g, 4);
                break;
            case EightLanes:
                for (int32_t g = 0; g < kBenchVoices; g += 8)
                    runFilterGroup8 (kernel, part->pointers + g, 8);
                break;
        }
        benchmark::DoNotOptimize (part->output);
        benchmark::ClobberMemory();
    }
    reportAudioRate (state, cpu, kBlock, kBenchVoices);
}

void filterCases (benchmark::internal::Benchmark* b)
{
    for (int64_t type = 0; type < kFilterTypeCount; ++type)
        for (int64_t factor : { 1, 2 })
        {
            const bool saturating = isSaturatingFilterType (static_cast<int32_t> (type));
            if (factor == 2 && ! saturating)
                continue; // the state-variable types always run at 1x
            for (int64_t path : { Scalar, FourLanes, EightLanes })
                if (path != EightLanes || saturating)
                    b->Args ({ path, type, factor });
        }
}
} // namespace

BENCHMARK (BM_VoiceFilters)->ArgNames ({ "path", "type", "factor" })->Apply (filterCases);
