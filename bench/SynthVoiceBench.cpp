// Throughput of one held synth voice per engine: the parameter read, the span render and (for
// FM) the single-voice deferred render, in 256-sample segments, without the part's filter and mix
// stages. Reports samples per second and the real-time factor at 48 kHz.

#include "RateCounters.h"
#include "engine/support/ParamValues.h"

#include "engine/voice/SynthVoice.h"
#include "params/ParamPointers.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
// A plain sound with an LFO on the pitch so that every span carries moving ramps.
struct BenchParams : ParamValues
{
    // The same values are set for every engine, including those that belong to other engines, so
    // only the engine choice differs between runs.
    explicit BenchParams (int engine)
    {
        set ("engine", static_cast<float> (engine));
        for (const char* id : { "osc1Pw", "osc2Pw", "mixOsc2", "driveTone", "velCurve", "lfoSkew", "lfo2Skew",
                                "osc1Warp", "osc1Symmetry", "osc2Warp", "osc2Symmetry", "wtSpread", "wtFormant",
                                "wtWarp", "ksDecay", "ksBrightness", "grTexture", "modalDecay", "modalBrightness" })
            set (id, 0.5f);
        set ("mixOsc1", 1.0f);
        set ("osc1Unison", 1.0f);
        set ("osc1Spread", 10.0f);
        set ("filterType", 1.0f);
        set ("filterCutoff", 3200.0f);
        set ("aEnvA", 0.002f);
        set ("aEnvD", 0.3f);
        set ("aEnvS", 0.8f);
        set ("aEnvR", 0.3f);
        set ("fEnvA", 0.01f);
        set ("fEnvD", 0.3f);
        set ("lfoRate", 5.0f);
        set ("lfoDest", 1.0f);
        set ("lfoAmount", 0.1f);
        set ("pitchEnvDecay", 50.0f);
        set ("fmAlgo", 0.0f);
        set ("grDensity", 25.0f);
        set ("grSize", 80.0f);
        set ("modalModes", 16.0f);
        set ("wtLevelA", 1.0f);
        set ("wtMorphRate", 1.0f);
        for (int op = 0; op < 6; ++op)
        {
            // Ids count from 1 while op counts from 0: op = 0 sets fmOp1Ratio to 1, and op = 5
            // sets fmOp6Ratio to 6.
            const std::string p = "fmOp" + std::to_string (op + 1);
            set (p + "Ratio", static_cast<float> (op + 1));
            set (p + "Level", 0.6f);
            set (p + "A", 0.002f);
            set (p + "D", 0.5f);
            set (p + "S", 0.7f);
            set (p + "R", 0.3f);
        }
    }

    void set (const std::string& id, float v)
    {
        const int position = findPosition (id);
        // An id with a negative position is skipped silently, so a misspelt one leaves the sound
        // unchanged without any error.
        if (position >= 0)
            values[position] = v;
    }
};

void renderHeldSegment (SynthVoice& v)
{
    // Spans, event counts and jobs are cleared first so that nothing from the previous segment
    // carries into this one.
    v.fmSpanBegin = v.fmSpanEnd = 0;
    v.filter1MidEvents.count = v.filter2MidEvents.count = 0;
    v.filter1SideEvents.count = v.filter2SideEvents.count = 0;
    v.filter2MidJob = v.filter1SideJob = v.filter2SideJob = 0;
    int32_t sum = 0;
    // renderVoice returns how many samples it advanced. While snap is set, only one is requested:
    // if it clears after the first, the next call asks for 255 at offset 1. An idle amp envelope
    // ends the segment early.
    while (sum < kBenchBlock && v.ampEnv.state != Envelope::Idle)
        sum += v.renderVoice (v.snap != 0 ? 1 : kBenchBlock - sum, sum);
    // Runs after the loop, once the span is complete; an empty span (0 to 0) skips it.
    if (v.fmSpanBegin < v.fmSpanEnd)
        v.renderFmSpan (v.fmSpanBegin, v.fmSpanEnd);
}

// Argument: engine index 0..6.
void BM_SynthVoiceSpan (benchmark::State& state)
{
    BenchParams params (static_cast<int> (state.range (0)));
    auto voice = std::make_unique<SynthVoice>();
    voice->prepare (kBenchSampleRate, 0);
    // Parameters are read before the note starts, so noteOn finds the chosen engine in place. No
    // note-off follows, which keeps the voice held.
    voice->readParameters (params.pointers);
    voice->noteOn (57, 0.8f, false);
    const CpuStopwatch cpu;
    for (auto _ : state)
    {
        voice->readParameters (params.pointers);
        renderHeldSegment (*voice);
        benchmark::DoNotOptimize (voice->midIn);
        benchmark::ClobberMemory();
    }
    // With one voice by default, no voice-samples/s appears. For example, 1,000 iterations are
    // 5.33 s of audio; at 0.01 CPU seconds, rtf is about 533.
    reportAudioRate (state, cpu, kBenchBlock);
}
} // namespace

BENCHMARK (BM_SynthVoiceSpan)->DenseRange (0, 6)->ArgName ("engine");
