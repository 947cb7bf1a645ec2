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
//
// The string and modal engines are bowed so that their voices keep sounding (a plucked voice
// that has died away is skipped by the silence test and would flatter the figure).

namespace
{
void BM_PartVoices (benchmark::State& state)
{
    const int engine = static_cast<int> (state.range (0));
    const int quality = static_cast<int> (state.range (1));
    const int voices = static_cast<int> (state.range (2));

    parttest::PartRig rig (kBenchSampleRate, quality);
    rig.set ("engine", static_cast<float> (engine));
    rig.set ("polyVoices", 3.0f);
    rig.set ("aEnvS", 1.0f);
    rig.set ("ksExcite", 2.0f);
    rig.set ("modalExciter", 2.0f);
    rig.beginBlock();
    for (int i = 0; i < voices; ++i)
        rig.pool().noteOn (36 + 3 * i, 0.8f);

    float left[kBenchBlock], right[kBenchBlock];
    for (int i = 0; i < 40; ++i)   // past the attacks
    {
        rig.beginBlock();
        rig.segment (kBenchBlock, left, right);
    }

    const CpuStopwatch cpu;
    for (auto _ : state)
    {
        rig.beginBlock();
        rig.segment (kBenchBlock, left, right);
        benchmark::DoNotOptimize (left[0]);
        benchmark::DoNotOptimize (right[kBenchBlock - 1]);
    }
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
