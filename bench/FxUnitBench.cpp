// Cost at 48 kHz of the effect units' variants beyond their defaults (BM_FxUnit runs those): the
// flanger and phaser, the delay with ping-pong and wobble, distortion oversampled and its
// Bitcrusher and Exciter types, the filter with its sweep, and the reverb's shimmer loop, each
// processing 256-sample stereo blocks of a steady tone as the chain's block path calls it. "ms/s"
// is the CPU time in milliseconds per second of stereo audio, to set beside
// BM_FxReferenceSubtractiveVoice.

#include "RateCounters.h"

#include "fx/unit/FxUnitFactory.h"
#include "fx/chain/FxSlotDefaults.h"
#include "params/FxParamCatalogue.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
struct Variant
{
    const char* name;
    int32_t kind;
    int32_t param;      // slot parameter that selects the variant, -1: defaults only
    float real;         // its real value
    int32_t oversampling;
};

constexpr Variant kVariants[] = {
    { "Flanger", 1, 0, 1.0f, 1 },        { "Phaser", 1, 0, 2.0f, 1 },        { "DelayPingPongWow", 2, 6, 1.0f, 1 },
    { "Tape2x", 4, 1, 0.0f, 2 },         { "Tape4x", 4, 1, 0.0f, 4 },        { "Fuzz4x", 4, 1, 2.0f, 4 },
    { "Bitcrusher", 4, 1, 3.0f, 1 },     { "Exciter", 4, 1, 4.0f, 1 },       { "FilterSweep", 8, 5, 1.0f, 1 },
    { "ReverbShimmer", 3, 5, 0.5f, 1 },
};

void BM_FxUnitVariant (benchmark::State& state)
{
    const Variant& v = kVariants[state.range (0)];
    state.SetLabel (v.name);
    float values[FxUnit::kParams];
    for (int32_t k = 0; k < FxUnit::kParams; ++k)
        values[k] = fxSlotDefault (v.kind, k);
    if (v.param >= 0)
        values[v.param] = findFxParamSpec (v.kind, v.param)->toNormalised (v.real);
    if (v.kind == 2 && v.param == 6)
    {
        values[7] = findFxParamSpec (2, 7)->toNormalised (2.0f);
        values[8] = findFxParamSpec (2, 8)->toNormalised (0.5f);
    }
    if (v.kind == 8 && v.param == 5)
        values[4] = findFxParamSpec (8, 4)->toNormalised (3.0f);

    const auto unit = createFxUnit (v.kind);
    unit->prepare (kBenchSampleRate, kBenchBlock);
    unit->beginBlock (values, true, 120.0, kBenchSampleRate, v.oversampling);

    float inL[kBenchBlock], inR[kBenchBlock], l[kBenchBlock], r[kBenchBlock];
    for (int i = 0; i < kBenchBlock; ++i)
    {
        inL[i] = 0.5f * std::sin (6.2831855f * 3.0f * static_cast<float> (i) / kBenchBlock);
        inR[i] = 0.5f * std::sin (6.2831855f * 5.0f * static_cast<float> (i) / kBenchBlock);
    }
    const CpuStopwatch cpu;
    for (auto _ : state)
    {
        std::memcpy (l, inL, sizeof l);
        std::memcpy (r, inR, sizeof r);
        unit->beginBlock (values, false, 120.0, kBenchSampleRate, v.oversampling);
        unit->processBlock (l, r, kBenchBlock);
        benchmark::DoNotOptimize (l);
        benchmark::DoNotOptimize (r);
        benchmark::ClobberMemory();
    }
    reportAudioRate (state, cpu, kBenchBlock);
    const double audioSeconds = static_cast<double> (state.iterations()) * kBenchBlock / kBenchSampleRate;
    state.counters["ms/s"] = audioSeconds > 0.0 ? 1000.0 * cpu.seconds() / audioSeconds : 0.0;
}
} // namespace

BENCHMARK (BM_FxUnitVariant)->DenseRange (0, static_cast<int> (std::size (kVariants)) - 1)->ArgName ("variant")->Unit (benchmark::kMicrosecond);
