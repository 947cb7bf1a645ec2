#include "HeldVoicesRig.h"
#include "RateCounters.h"

#include "engine/support/PartRig.h"
#include "fx/chain/FxChain.h"
#include "fx/chain/FxChainRebuild.h"
#include "fx/chain/FxSlotDefaults.h"
#include "fx/unit/FxUnitFactory.h"
#include "bank/FactoryBank.h"
#include "params/FxParamCatalogue.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

// The effects at 48 kHz in blocks of 256 stereo samples: each unit kind alone with its default
// settings (through processBlock, as a settled chain runs it) and, beside it, the same unit while
// one of its parameters ramps without pause (through the ramping block path, as the chain runs a
// ramping unit); a reverb-plus-equaliser chain as every factory sound has it (context fill, unit
// block updates and the chain), the same chain asleep on silence, the default sound's chain
// (distortion at 2x, chorus, reverb, equaliser), and one subtractive voice of a part. "ms/s" is the
// CPU time in milliseconds per second of stereo audio; "rtf" the real-time factor.

namespace
{
void reportCost (benchmark::State& state, const CpuStopwatch& cpu)
{
    reportAudioRate (state, cpu, kBenchBlock);
    const double audioSeconds = static_cast<double> (state.iterations()) * kBenchBlock / kBenchSampleRate;
    state.counters["ms/s"] = audioSeconds > 0.0 ? 1000.0 * cpu.seconds() / audioSeconds : 0.0;
}

struct Noise
{
    std::mt19937 random { 11 };
    std::uniform_real_distribution<float> value { -0.3f, 0.3f };
    float left[kBenchBlock * 16], right[kBenchBlock * 16];

    Noise()
    {
        for (int i = 0; i < kBenchBlock * 16; ++i)
        {
            left[i] = value (random);
            right[i] = value (random);
        }
    }
};

void setSlot (parttest::PartRig& rig, int slot, int kind)
{
    const std::string base = "fxSlot" + std::to_string (slot + 1);
    rig.set (base, static_cast<float> (kind));
    for (int k = 0; k < FxUnit::kParams; ++k)
        rig.set (base + "P" + std::to_string (k + 1), fxSlotDefault (kind, k));
}

void BM_FxUnit (benchmark::State& state)
{
    const int kind = static_cast<int> (state.range (0));
    std::unique_ptr<FxUnit> unit = createFxUnit (kind);
    if (unit == nullptr)
    {
        state.SkipWithError ("no unit class for this kind yet");
        return;
    }
    unit->prepare (kBenchSampleRate, kBenchBlock);
    float values[FxUnit::kParams];
    for (int k = 0; k < FxUnit::kParams; ++k)
        values[k] = fxSlotDefault (kind, k);
    unit->beginBlock (values, false, 120.0, kBenchSampleRate, 1);

    Noise noise;
    float left[kBenchBlock], right[kBenchBlock];
    int64_t block = 0;
    const CpuStopwatch cpu;
    for (auto _ : state)
    {
        const int offset = static_cast<int> (block++ % 16) * kBenchBlock;
        std::copy (noise.left + offset, noise.left + offset + kBenchBlock, left);
        std::copy (noise.right + offset, noise.right + offset + kBenchBlock, right);
        unit->processBlock (left, right, kBenchBlock);
        benchmark::DoNotOptimize (left[0]);
        benchmark::DoNotOptimize (right[kBenchBlock - 1]);
    }
    reportCost (state, cpu);
}

// The parameter each kind ramps in BM_FxUnitRamp, and the two real values it moves between.
struct RampedParameter
{
    int32_t k;
    float from, to;
};

constexpr RampedParameter kRamped[] = {
    { 0, 0.0f, 0.0f },        // no kind 0
    { 1, 0.3f, 3.0f },        // modulation: rate
    { 3, 0.1f, 0.8f },        // delay: mix
    { 1, 0.2f, 0.9f },        // reverb: size
    { 2, 0.1f, 0.9f },        // distortion: drive
    { 0, -40.0f, -10.0f },    // compressor: threshold
    { 2, 150.0f, 900.0f },    // auto-wah: minimum
    { 7, -12.0f, 12.0f },     // equaliser: mid band 1 gain
    { 2, 300.0f, 5000.0f },   // filter: cutoff
};

// One unit of a kind whose parameter moves to the other end at every block start, so that its
// ramp never ends; the samples go through the ramping block path as the chain runs them. With
// "everySample" 1 the unit updates on every sample of the ramp instead of at its own interval.
void BM_FxUnitRamp (benchmark::State& state)
{
    const int kind = static_cast<int> (state.range (0));
    const RampedParameter& ramp = kRamped[kind];
    std::unique_ptr<FxUnit> unit = createFxUnit (kind);
    if (state.range (1) != 0)
        unit->rampUpdateInterval = 1;
    unit->prepare (kBenchSampleRate, kBenchBlock);
    float values[FxUnit::kParams];
    for (int k = 0; k < FxUnit::kParams; ++k)
        values[k] = fxSlotDefault (kind, k);
    const FxParamSpec* spec = findFxParamSpec (kind, ramp.k);
    const float ends[2] = { spec->toNormalised (ramp.from), spec->toNormalised (ramp.to) };
    values[ramp.k] = ends[0];
    unit->beginBlock (values, true, 120.0, kBenchSampleRate, 1);

    Noise noise;
    float left[kBenchBlock], right[kBenchBlock];
    int64_t block = 0;
    const CpuStopwatch cpu;
    for (auto _ : state)
    {
        values[ramp.k] = ends[(block + 1) % 2];
        unit->beginBlock (values, false, 120.0, kBenchSampleRate, 1);
        const int offset = static_cast<int> (block++ % 16) * kBenchBlock;
        std::copy (noise.left + offset, noise.left + offset + kBenchBlock, left);
        std::copy (noise.right + offset, noise.right + offset + kBenchBlock, right);
        unit->processSmoothedBlock (left, right, kBenchBlock);
        benchmark::DoNotOptimize (left[0]);
        benchmark::DoNotOptimize (right[kBenchBlock - 1]);
    }
    reportCost (state, cpu);
    state.SetLabel (unit->isRampingOrDeclicking() ? "ramping" : "ramp ended");
}

// A part's chain built from slot values, driven block by block like the processor: context fill
// (with the units' block updates) and the chain, on noise or (silent) on zeros after the chain
// has fallen asleep.
void runChain (benchmark::State& state, parttest::PartRig& rig, int32_t oversampling, bool silent)
{
    double buildRate = 0.0;
    std::atomic<uint64_t> blockCounter { 0 };
    FxRebuildSettings settings;
    settings.engineSampleRate = kBenchSampleRate;
    settings.maxBlockSize = kBenchBlock;
    rebuildFxSlots (*rig.part, settings, buildRate, blockCounter,
                    [&rig] (int32_t slot) { return rig.get ("fxSlot" + std::to_string (slot + 1)); });

    FxBlockSettings block;
    block.oversampling = oversampling;
    FxChainContext ctx;
    Noise noise;
    float left[kBenchBlock], right[kBenchBlock];
    auto runBlock = [&] (bool zero)
    {
        const int offset = static_cast<int> (block.blockCounter % 16) * kBenchBlock;
        if (zero)
        {
            std::fill (left, left + kBenchBlock, 0.0f);
            std::fill (right, right + kBenchBlock, 0.0f);
        }
        else
        {
            std::copy (noise.left + offset, noise.left + offset + kBenchBlock, left);
            std::copy (noise.right + offset, noise.right + offset + kBenchBlock, right);
        }
        fillFxChainContext (*rig.part, block, ctx);
        processFxChainChunk (*rig.part, left, right, kBenchBlock, ctx);
        ++block.blockCounter;
    };
    for (int i = 0; i < 64; ++i)
        runBlock (false);
    if (silent)
        for (int i = 0; i < 400 && ! rig.part->fx.asleep; ++i)
            runBlock (true);

    const CpuStopwatch cpu;
    for (auto _ : state)
    {
        runBlock (silent);
        benchmark::DoNotOptimize (left[0]);
    }
    reportCost (state, cpu);
    state.SetLabel (silent ? (rig.part->fx.asleep ? "asleep" : "did not fall asleep") : "awake");
}

// A part with a reverb in slot 1 and an equaliser in slot 2. silent: zero input, after the chain
// has fallen asleep.
void BM_FxChainReverbEq (benchmark::State& state)
{
    const bool silent = state.range (0) != 0;
    parttest::PartRig rig (kBenchSampleRate);
    for (int s = 0; s < 8; ++s)
        setSlot (rig, s, 0);
    setSlot (rig, 0, 3);
    setSlot (rig, 1, 7);
    runChain (state, rig, 1, silent);
}

// The default sound's chain alone, as a part plays it after loading the sound (every slot value
// the sound leaves out at its kind's default), at the instrument's default quality, 2x.
void BM_FxChainDefaultSound (benchmark::State& state)
{
    parttest::PartRig rig (kBenchSampleRate);
    for (int s = 0; s < 8; ++s)
        setSlot (rig, s, 0);
    for (const FactoryPreset& sound : getFactoryPresetBank())
    {
        if (std::strcmp (sound.name, "Warm Tine EP") != 0)
            continue;
        for (const auto& [id, value] : sound.values)
            for (int s = 0; s < 8; ++s)
                if ("fxSlot" + std::to_string (s + 1) == id)
                    setSlot (rig, s, static_cast<int> (value));
        for (const auto& [id, value] : sound.values)
            if (std::strncmp (id, "fxSlot", 6) == 0 && std::strchr (id, 'P') != nullptr)
                rig.set (id, static_cast<float> (value));
        break;
    }
    runChain (state, rig, 2, false);
}

// One held subtractive voice of a part (block set-up, render, output stage), for comparison.
void BM_FxReferenceSubtractiveVoice (benchmark::State& state)
{
    parttest::PartRig rig (kBenchSampleRate);
    startHeldVoices (rig, parttest::subtractive, 1);
    float left[kBenchBlock], right[kBenchBlock];
    const CpuStopwatch cpu;
    for (auto _ : state)
        renderHeldBlock (rig, left, right);
    reportCost (state, cpu);
}

BENCHMARK (BM_FxUnit)->DenseRange (1, 8)->ArgName ("kind")->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FxUnitRamp)->ArgsProduct ({ benchmark::CreateDenseRange (1, 8, 1), { 0, 1 } })->ArgNames ({ "kind", "everySample" })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FxChainDefaultSound)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FxChainReverbEq)->Arg (0)->Arg (1)->ArgName ("silent")->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FxReferenceSubtractiveVoice)->Unit (benchmark::kMicrosecond);
} // namespace
