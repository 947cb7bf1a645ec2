// Cost of each effect unit at 48 kHz: one unit of a kind, with its defaults and one setting that
// picks its variant (modulation type, delay ping-pong, distortion type and oversampling, filter
// sweep), processing 256-sample stereo blocks of a steady tone as the chain's block path calls it.
// "cpu-ms/s" is the CPU time per second of stereo audio; set it beside one subtractive voice
// (BM_SynthVoiceSpan/engine:0).

#include "RateCounters.h"

#include "fx/FxUnitFactory.h"
#include "fx/FxSlotDefaults.h"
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
    { "Chorus", 1, 0, 0.0f, 1 },         { "Flanger", 1, 0, 1.0f, 1 },       { "Phaser", 1, 0, 2.0f, 1 },
    { "Delay", 2, -1, 0.0f, 1 },         { "DelayPingPongWow", 2, 6, 1.0f, 1 },
    { "Tape1x", 4, 1, 0.0f, 1 },         { "Tape2x", 4, 1, 0.0f, 2 },        { "Tape4x", 4, 1, 0.0f, 4 },
    { "Bitcrusher", 4, 1, 3.0f, 1 },     { "Exciter", 4, 1, 4.0f, 1 },
    { "Compressor", 5, -1, 0.0f, 1 },    { "AutoWah", 6, -1, 0.0f, 1 },
    { "Filter", 8, -1, 0.0f, 1 },        { "FilterSweep", 8, 5, 1.0f, 1 },
};

void BM_FxUnit (benchmark::State& state)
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
    const double rtf = state.counters["rtf"];
    state.counters["cpu-ms/s"] = rtf > 0.0 ? 1000.0 / rtf : 0.0;
}
} // namespace

BENCHMARK (BM_FxUnit)->DenseRange (0, static_cast<int> (std::size (kVariants)) - 1)->ArgName ("variant");
