#include "HeldVoicesRig.h"
#include "RateCounters.h"

#include "engine/voice/PartEngine.h"

#include "engine/support/PartRig.h"

#include <benchmark/benchmark.h>

#include <string>

#include <xmmintrin.h>

// One part rendering held notes through each engine at 48 kHz in blocks of 256, the way the
// processor drives it (subnormals flushed to zero, block set-up, segment render with the FM and filter batches, mix, output
// clean-up and level follower). Reported: samples per second, voice samples per second and the
// real-time factor (seconds of audio rendered per second of CPU time) for 16 voices at each quality factor, and for 0, 1, 4
// and 8 voices at 1x to show how the cost grows with the voice count (0 voices: the fixed cost of
// the part's block set-up, which reads the parameters into all sixteen voices).

namespace
{
struct EngineName
{
    parttest::Engine engine;
    const char* name;
};

constexpr EngineName kEngineNames[] = {
    { parttest::subtractive, "subtractive" }, { parttest::fm, "fm" },           { parttest::karplusStrong, "karplusStrong" },
    { parttest::granular, "granular" },       { parttest::additive, "additive" }, { parttest::modal, "modal" },
    { parttest::wavetable, "wavetable" },
};

// Flush-to-zero and denormals-are-zero for the calling thread while it lives, as the processor's
// audio callback renders.
class ScopedFlushToZero
{
public:
    ScopedFlushToZero() : saved (_mm_getcsr()) { _mm_setcsr (saved | 0x8040u); }
    ~ScopedFlushToZero() { _mm_setcsr (saved); }

private:
    unsigned int saved;
};

void BM_PartVoices (benchmark::State& state, int engine)
{
    const ScopedFlushToZero flushToZero;
    const int quality = static_cast<int> (state.range (0));
    const int voices = static_cast<int> (state.range (1));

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
    b->ArgNames ({ "quality", "voices" });
    for (int quality : { 1, 2, 4 })
        b->Args ({ quality, kBenchVoices });
    for (int voices : { 0, 1, 4, 8 })
        b->Args ({ 1, voices });
}

// One benchmark per engine, named by the engine: BM_PartVoices/<engine>/quality:Q/voices:V.
const bool registered = [] {
    for (const EngineName& e : kEngineNames)
        benchmark::RegisterBenchmark ((std::string ("BM_PartVoices/") + e.name).c_str(), BM_PartVoices, static_cast<int> (e.engine))
            ->Apply (partArguments)
            ->Unit (benchmark::kMicrosecond);
    return true;
}();
} // namespace
