// Sixteen FM voices of one part at 48 kHz, one 256-sample block per iteration, at each quality
// factor: every voice through FMVoice::renderJob (on its 128-bit path, or on its AVX path where
// the processor has AVX), or the part's jobs through processFmJobs with the four-lane or (where
// the processor has AVX) the eight-lane kernels. Then 1 to 16 of those
// voices through processFmJobs as the part renders them (eight lanes where the processor has
// AVX), so that the cost per voice can be read along the voice count: "us/voice" is the CPU
// time per block divided by the voice count; with pairs:1 the voices have the default sound's
// routing (three pairs whose modulators are at level 0) instead of the bright stack.

#include "RateCounters.h"

#include "engine/core/DspPrimitives.h"
#include "engine/fm/FMVoice.h"
#include "engine/fm/FmBatch.h"
#include "engine/core/KernelSelection.h"
#include "params/ParamPointers.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
enum Path
{
    SingleVoice = 0,
    FourLane = 1,
    EightLane = 2,
    SingleVoiceAvx = 3,
};

struct FmPart
{
    FMVoice voices[kBenchVoices];
    float frequency[kBenchVoices][kBenchBlock] {};
    float feedbackMod[kBenchVoices][kBenchBlock] {};
    uint8_t changed[kBenchVoices][kBenchBlock] {};
    float out[kBenchVoices][kBenchBlock] {};
    FmJob jobs[kBenchVoices];
    int order[kBenchVoices] {};

    // pairs: three operator pairs with their modulators at level 0 and light feedback, the
    // routing of the default sound, instead of the bright stack.
    explicit FmPart (int quality, bool pairs = false)
    {
        // A bright stack with feedback and slow envelopes, so every voice keeps sounding.
        float algo = 0.0f, feedback = 0.5f, fixedOff = 0.0f, hz = 440.0f;
        float ratio[6] = { 1.0f, 2.0f, 3.0f, 1.5f, 0.5f, 7.0f };
        float level[6] = { 1.0f, 0.7f, 0.5f, 0.4f, 0.3f, 0.2f };
        if (pairs)
        {
            algo = 2.0f;
            feedback = 0.12f;
            for (int n = 1; n < 6; n += 2)
                level[n] = 0.0f;
        }
        // The pairs decay over seconds towards a low sustain, as the default sound's operators do.
        float attack = 0.01f, decay = pairs ? 1.6f : 30.0f, sustain = pairs ? 0.25f : 0.8f, release = 1.0f;
        ParamPointers p;
        p.fmAlgo = &algo;
        p.fmFeedback = &feedback;
        for (int n = 0; n < 6; ++n)
        {
            p.fmOpFixed[n] = &fixedOff;
            p.fmOpFixedHz[n] = &hz;
            p.fmOpRatio[n] = &ratio[n];
            p.fmOpLevel[n] = &level[n];
            p.fmOpA[n] = &attack;
            p.fmOpD[n] = &decay;
            p.fmOpS[n] = &sustain;
            p.fmOpR[n] = &release;
        }
        const int effective = oversamplingFactor (quality, kBenchSampleRate);
        for (int v = 0; v < kBenchVoices; ++v)
        {
            FMVoice& voice = voices[v];
            voice.prepare (kBenchSampleRate, effective);
            voice.readParameters (p);
            for (FmOperator& op : voice.ops)
            {
                op.noteFreq = 110.0f * static_cast<float> (v + 1);
                op.env.gateOn();
            }
            jobs[v] = { &voice, frequency[v], feedbackMod[v], changed[v], out[v], kBenchBlock };
        }
    }
};

void BM_FmPart (benchmark::State& state)
{
    const int quality = static_cast<int> (state.range (0));
    const int path = static_cast<int> (state.range (1));
    const bool avx = path == EightLane || path == SingleVoiceAvx;
    if (avx && ! cpuSupportsAvx())
    {
        state.SkipWithError ("no AVX on this processor");
        return;
    }
    const bool savedFlag = useAvxKernels;
    useAvxKernels = avx;

    FmPart part (quality);
    const CpuStopwatch cpu;
    for (auto _ : state)
    {
        if (path == SingleVoice || path == SingleVoiceAvx)
            for (FmJob& job : part.jobs)
                job.voice->renderJob (job);
        else
            processFmJobs (part.jobs, kBenchVoices, part.order);
        benchmark::DoNotOptimize (part.out);
        benchmark::ClobberMemory();
    }
    useAvxKernels = savedFlag;

    reportAudioRate (state, cpu, kBenchBlock, kBenchVoices);
    state.counters["fmFactor"] = part.voices[0].oversampling;
}

void BM_FmVoices (benchmark::State& state)
{
    const int quality = static_cast<int> (state.range (0));
    const int voices = static_cast<int> (state.range (1));
    FmPart part (quality, state.range (2) != 0);
    const CpuStopwatch cpu;
    for (auto _ : state)
    {
        processFmJobs (part.jobs, voices, part.order);
        benchmark::DoNotOptimize (part.out);
        benchmark::ClobberMemory();
    }
    reportAudioRate (state, cpu, kBenchBlock, voices);
    const double blocks = static_cast<double> (state.iterations());
    state.counters["us/voice"] = blocks > 0.0 ? 1e6 * cpu.seconds() / blocks / voices : 0.0;
}
} // namespace

BENCHMARK (BM_FmPart)
    ->ArgNames ({ "quality", "path" })
    ->ArgsProduct ({ { 1, 2, 4 }, { SingleVoice, FourLane, EightLane, SingleVoiceAvx } });
BENCHMARK (BM_FmVoices)
    ->ArgNames ({ "quality", "voices", "pairs" })
    ->ArgsProduct ({ { 1, 2 }, benchmark::CreateDenseRange (1, kBenchVoices, 1), { 0, 1 } });
