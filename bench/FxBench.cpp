#include "HeldVoicesRig.h"
#include "RateCounters.h"

#include "bank/FactoryBank.h"
#include "engine/support/PartRig.h"
#include "fx/chain/FxChain.h"
#include "fx/chain/FxChainRebuild.h"
#include "fx/chain/FxSlotDefaults.h"
#include "fx/unit/FxUnitFactory.h"
#include "processor/persistence/FactoryInstaller.h"

#include <benchmark/benchmark.h>

#include <random>

// The effects at 48 kHz in blocks of 256 stereo samples: each unit kind alone with its default
// settings (through processBlock, as a settled chain runs it), a reverb-plus-equaliser chain as
// every factory sound has it (context fill, unit block updates and the chain), the same chain
// asleep on silence, the default sound's chain, and beside them one subtractive voice of a part. "ms/s" is the CPU time in
// milliseconds per second of stereo audio; "rtf" the real-time factor.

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

// A part's effect chain driven block by block like the processor: context fill (with the units'
// block updates) and the chain, on noise or on silence.
struct ChainRun
{
    parttest::PartRig rig { kBenchSampleRate };
    FxBlockSettings block;
    FxChainContext ctx;
    Noise noise;
    float left[kBenchBlock], right[kBenchBlock];

    ChainRun()
    {
        for (int s = 0; s < 8; ++s)
            setSlot (rig, s, 0);
    }

    // After the slots are set: builds the units and runs 64 blocks of noise.
    void build()
    {
        double buildRate = 0.0;
        std::atomic<uint64_t> blockCounter { 0 };
        FxRebuildSettings settings;
        settings.engineSampleRate = kBenchSampleRate;
        settings.maxBlockSize = kBenchBlock;
        rebuildFxSlots (*rig.part, settings, buildRate, blockCounter,
                        [this] (int32_t slot) { return rig.get ("fxSlot" + std::to_string (slot + 1)); });
        for (int i = 0; i < 64; ++i)
            runBlock (false);
    }

    void runBlock (bool zero)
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
    }

    void measure (benchmark::State& state, bool zero)
    {
        const CpuStopwatch cpu;
        for (auto _ : state)
        {
            runBlock (zero);
            benchmark::DoNotOptimize (left[0]);
        }
        reportCost (state, cpu);
    }
};

// A reverb in slot 1 and an equaliser in slot 2. silent: zero input, after the chain has fallen
// asleep.
void BM_FxChainReverbEq (benchmark::State& state)
{
    const bool silent = state.range (0) != 0;
    ChainRun run;
    setSlot (run.rig, 0, 3);
    setSlot (run.rig, 1, 7);
    run.build();
    if (silent)
        for (int i = 0; i < 400 && ! run.rig.part->fx.asleep; ++i)
            run.runBlock (true);
    run.measure (state, silent);
    state.SetLabel (silent ? (run.rig.part->fx.asleep ? "asleep" : "did not fall asleep") : "awake");
}

// The default sound's chain alone (distortion, chorus, reverb, equaliser with its settings), on
// noise.
void BM_FxChainDefaultSound (benchmark::State& state)
{
    ChainRun run;
    for (const FactoryPreset& preset : getFactoryPresetBank())
        if (std::string (preset.name) == OX4FactoryInstall::kDefaultSoundName)
            for (const auto& [identifier, value] : preset.values)
                if (std::string (identifier).rfind ("fxSlot", 0) == 0)
                    run.rig.set (identifier, static_cast<float> (value));
    run.build();
    run.measure (state, false);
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
BENCHMARK (BM_FxChainReverbEq)->Arg (0)->Arg (1)->ArgName ("silent")->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FxChainDefaultSound)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FxReferenceSubtractiveVoice)->Unit (benchmark::kMicrosecond);
} // namespace
