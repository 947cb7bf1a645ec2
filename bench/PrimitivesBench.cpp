// Throughput of the engine's numeric primitives, envelopes and LFOs, in samples per second.

#include "RateCounters.h"

#include "engine/modulation/AmpEnvelopeRender.h"
#include "engine/core/DspPrimitives.h"
#include "engine/modulation/Envelope.h"
#include "engine/modulation/Lfo.h"
#include "engine/core/Random48.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
// A block of inputs spread over -range..range, as a voice would feed them.
struct InputBlock
{
    float x[kBenchBlock];

    explicit InputBlock (float range)
    {
        // The fixed seed gives every run the same inputs, so timings from different runs compare
        // like with like.
        uint64_t rng = 0x5EED;
        for (float& v : x)
            v = range * random48Bipolar (rng);
    }
};

// Fn is a template argument rather than a run-time pointer, so each instantiation calls one known
// function that can be inlined into the loop. The inputs are drawn before timing starts.
template <float (*Fn) (float)>
void benchFloatFunction (benchmark::State& state, float range)
{
    const InputBlock in (range);
    float out[kBenchBlock];
    for (auto _ : state)
    {
        for (int i = 0; i < kBenchBlock; ++i)
            out[i] = Fn (in.x[i]);
        // Marks the results as used and the memory as observed; without this pair the loop's
        // stores could be dropped and nothing would be measured.
        benchmark::DoNotOptimize (out);
        benchmark::ClobberMemory();
    }
    reportSampleRate (state, kBenchBlock);
}

void BM_SoftClip (benchmark::State& state) { benchFloatFunction<softClip> (state, 1.5f); }
void BM_FastTanh (benchmark::State& state) { benchFloatFunction<fastTanh> (state, 6.0f); }
void BM_FastTanhShort (benchmark::State& state) { benchFloatFunction<fastTanhShort> (state, 5.0f); }
void BM_FastSin2Pi (benchmark::State& state) { benchFloatFunction<fastSin2Pi> (state, 4.0f); }
void BM_FastAtan (benchmark::State& state) { benchFloatFunction<fastAtan> (state, 10.0f); }

void BM_Sin2Pi (benchmark::State& state)
{
    const InputBlock in (4.0f);
    // The outputs are doubles, unlike those of benchFloatFunction, and each float input is widened
    // before the call, so the cost includes that conversion.
    double out[kBenchBlock];
    for (auto _ : state)
    {
        for (int i = 0; i < kBenchBlock; ++i)
            out[i] = sin2Pi (static_cast<double> (in.x[i]));
        benchmark::DoNotOptimize (out);
        benchmark::ClobberMemory();
    }
    reportSampleRate (state, kBenchBlock);
}

void BM_GatedDcBlocker (benchmark::State& state)
{
    const InputBlock in (1.0f);
    const float c = dcBlockerCoef (kBenchSampleRate);
    GatedDcBlocker blocker;
    float out[kBenchBlock];
    for (auto _ : state)
    {
        // Adding 0.2 shifts the input to about -0.8..1.2, which gives it a constant part. The
        // blocker lives outside the loop, so its state runs on from block to block.
        for (int i = 0; i < kBenchBlock; ++i)
            out[i] = blocker.process (in.x[i] + 0.2f, true, c);
        benchmark::DoNotOptimize (out);
        benchmark::ClobberMemory();
    }
    reportSampleRate (state, kBenchBlock);
}

// Output samples (at the lower rate) of the decimator and input samples of the up-sampler.
void BM_HalfbandDecimator (benchmark::State& state)
{
    const InputBlock in (1.0f);
    HalfbandDecimator decimator;
    float out[kBenchBlock / 2];
    for (auto _ : state)
    {
        // Each output consumes a pair of inputs: i = 0 reads x[0] and x[1], and i = 127 reads
        // x[254] and x[255], so 256 inputs make 128 outputs.
        for (int i = 0; i < kBenchBlock / 2; ++i)
            out[i] = decimator.process (in.x[2 * i], in.x[2 * i + 1]);
        benchmark::DoNotOptimize (out);
        benchmark::ClobberMemory();
    }
    reportSampleRate (state, kBenchBlock / 2);
}

void BM_HalfbandUpsampler (benchmark::State& state)
{
    const InputBlock in (1.0f);
    // Filter memory shared by all calls; it starts at zero and must stay outside the loop to carry
    // on across blocks.
    float upsampler[4] = {};
    // Two outputs per input: the last, i = 255, fills out[510] and out[511]. The rate below still
    // counts 256 inputs, not 512 outputs.
    float out[2 * kBenchBlock];
    for (auto _ : state)
    {
        for (int i = 0; i < kBenchBlock; ++i)
            halfbandUpsample (upsampler, in.x[i], out[2 * i], out[2 * i + 1]);
        benchmark::DoNotOptimize (out);
        benchmark::ClobberMemory();
    }
    reportSampleRate (state, kBenchBlock);
}

void BM_BiquadMagnitude (benchmark::State& state)
{
    const double b[3] = { 0.2, 0.4, 0.2 };
    const double a[3] = { 1.0, -0.6, 0.3 };
    double sum = 0.0;
    for (auto _ : state)
    {
        // The first argument runs from 0 to 2.55 in steps of 0.01. Adding each result to sum keeps
        // every call needed, and no array has to be observed.
        for (int i = 0; i < kBenchBlock; ++i)
            sum += biquadMagnitude (0.01 * i, b, a);
        benchmark::DoNotOptimize (sum);
    }
    reportSampleRate (state, kBenchBlock);
}

void BM_Random48Bipolar (benchmark::State& state)
{
    uint64_t rng = 0x4F58340502;
    float out[kBenchBlock];
    for (auto _ : state)
    {
        for (float& v : out)
            v = random48Bipolar (rng);
        benchmark::DoNotOptimize (out);
        benchmark::ClobberMemory();
    }
    reportSampleRate (state, kBenchBlock);
}

void BM_Mix64 (benchmark::State& state)
{
    uint64_t z = 0;
    for (auto _ : state)
    {
        // Each call takes the previous result as input, so the calls cannot overlap or be
        // vectorised; the figure reflects a dependent chain.
        for (int i = 0; i < kBenchBlock; ++i)
            z = mix64 (z + 0x9E3779B97F4A7C15ULL);
        benchmark::DoNotOptimize (z);
    }
    reportSampleRate (state, kBenchBlock);
}

void BM_EnvelopeNext (benchmark::State& state)
{
    Envelope env;
    env.prepare (kBenchSampleRate);
    env.setTimes (0.01f, 0.3f, 0.5f, 0.2f);
    float out[kBenchBlock];
    int64_t block = 0;
    for (auto _ : state)
    {
        // Cycle through every stage: a note of about a second, then its release.
        if (block % 200 == 0)
            env.gateOn();
        else if (block % 200 == 190)
            env.gateOff();
        // Counted after the gate test, so block 0 opens the gate before the first sample. The gate
        // stays open for 190 blocks (48,640 samples, about 1.01 s) and closed for 10 (2,560
        // samples, about 53 ms).
        ++block;
        for (float& v : out)
            v = env.next();
        benchmark::DoNotOptimize (out);
        benchmark::ClobberMemory();
    }
    reportSampleRate (state, kBenchBlock);
}

void BM_LfoAdvance (benchmark::State& state)
{
    Lfo lfo;
    lfo.prepare (kBenchSampleRate);
    lfo.shape = static_cast<int32_t> (state.range (0));
    lfo.setRate (5.0f);
    float value = 0.0f;
    for (auto _ : state)
    {
        // One call moves the LFO by 256 samples and the shape is then read once, so the reported
        // rate counts samples covered, not calls made.
        lfo.advance (kBenchBlock);
        value += lfo.shapeValue();
        benchmark::DoNotOptimize (value);
    }
    reportSampleRate (state, kBenchBlock);
}

// The fields of a voice that the amp-envelope span render works on.
struct BenchVoice
{
    // renderVoiceAmpEnvelope comes from a header that precedes this type, so it has to be generic
    // and reach the fields by name; renaming one that it uses breaks the build.
    Envelope filterEnv, ampEnv, env3;
    Lfo lfo1, lfo2;
    // Current and target differ here, as do velocity and its target below, so the first spans
    // begin with values still to move.
    float currentFreq = 220.0f, targetFreq = 440.0f, glideCoef = 0.001f;
    float pitchEnvLevel = 1.0f, pitchEnvDecay = 0.9995f;
    float velocity = 1.0f, velocityTarget = 0.5f, velocitySmoothing = 0.0026f;
};

void BM_AmpEnvelopeSpan (benchmark::State& state)
{
    BenchVoice voice;
    for (Envelope* e : { &voice.filterEnv, &voice.ampEnv, &voice.env3 })
    {
        e->prepare (kBenchSampleRate);
        e->setTimes (0.01f, 0.3f, 0.5f, 0.2f);
        e->gateOn();
    }
    voice.lfo1.prepare (kBenchSampleRate);
    voice.lfo2.prepare (kBenchSampleRate);
    float gain[kBenchBlock];
    float levels[3];
    for (auto _ : state)
    {
        // Reopens the gate if the amp envelope has gone inactive, so each call renders an active
        // one; the other two envelopes are gated only during set-up.
        if (! voice.ampEnv.isActive())
            voice.ampEnv.gateOn();
        benchmark::DoNotOptimize (renderVoiceAmpEnvelope (voice, kBenchBlock, gain, levels));
        benchmark::ClobberMemory();
    }
    reportSampleRate (state, kBenchBlock);
}
} // namespace

BENCHMARK (BM_SoftClip);
BENCHMARK (BM_FastTanh);
BENCHMARK (BM_FastTanhShort);
BENCHMARK (BM_FastSin2Pi);
BENCHMARK (BM_Sin2Pi);
BENCHMARK (BM_FastAtan);
BENCHMARK (BM_GatedDcBlocker);
BENCHMARK (BM_HalfbandDecimator);
BENCHMARK (BM_HalfbandUpsampler);
BENCHMARK (BM_BiquadMagnitude);
BENCHMARK (BM_Random48Bipolar);
BENCHMARK (BM_Mix64);
BENCHMARK (BM_EnvelopeNext);
BENCHMARK (BM_LfoAdvance)->DenseRange (0, 7)->ArgName ("shape");
BENCHMARK (BM_AmpEnvelopeSpan);
