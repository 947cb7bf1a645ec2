#include "HeldVoicesRig.h"
#include "RateCounters.h"

#include "engine/voice/PartEngine.h"

#include "engine/support/PartRig.h"

#include <benchmark/benchmark.h>

// One part rendering held notes through each engine at 48 kHz in blocks of 256, the way the
// processor drives it (block set-up, segment render with the FM and filter batches, mix, output
// clean-up and level follower). Reported: samples per second, voice samples per second and the
// real-time factor (seconds of audio rendered per second of CPU time) for 16 voices at each quality factor, and for 0, 1, 4
// and 8 voices at 1x to show how the cost grows with the voice count (0 voices: the fixed cost of
// the part's block set-up, which reads the parameters into all sixteen voices).

namespace
{
void BM_PartVoices (benchmark::State& state)
{
    const int engine = static_cast<int> (state.range (0));
    const int quality = static_cast<int> (state.range (1));
    const int voices = static_cast<int> (state.range (2));

    parttest::PartRig rig (kBenchSampleRate, quality);
    startHeldVoices (rig, engine, voices);

    float left[kBenchBlock], right[kBenchBlock];
    const CpuStopwatch cpu;
    for (auto _ : state)
        renderHeldBlock (rig, left, right);
    reportAudioRate (state, cpu, kBenchBlock, voices);
    state.SetLabel (rig.activeVoices() == voices ? "" : "voices stopped early");
}

void partArguments (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "engine", "quality", "voices" });
    for (int engine = 0; engine <= 6; ++engine)
    {
        for (int quality : { 1, 2, 4 })
            b->Args ({ engine, quality, kBenchVoices });
        for (int voices : { 0, 1, 4, 8 })
            b->Args ({ engine, 1, voices });
    }
}

BENCHMARK (BM_PartVoices)->Apply (partArguments)->Unit (benchmark::kMicrosecond);
} // namespace
