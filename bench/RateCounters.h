#pragma once

// Shared set-up and throughput counters of the benchmarks that render audio at 48 kHz.
//
// Counters: "samples/s" counts the samples of one output (a part's block, or one primitive's
// output); "voice-samples/s" counts the samples of all voices together where several voices
// render the same block; "rtf" is the real-time factor, a plain number: seconds of rendered
// audio per CPU second of the measured loop.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <ctime>

constexpr double kBenchSampleRate = 48000.0;
constexpr int kBenchBlock = 256;
constexpr int kBenchVoices = 16;

// CPU time of the calling thread (the clock behind the framework's CPU figures). Start it just
// before the measured loop.
class CpuStopwatch
{
public:
    CpuStopwatch() : start (now()) {}

    double seconds() const { return now() - start; }

private:
    static double now()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double> (t.tv_sec) + 1e-9 * static_cast<double> (t.tv_nsec);
    }

    double start;
};

// "samples/s" only, for primitives whose output is not a stream of audio at a sample rate.
inline void reportSampleRate (benchmark::State& state, double samplesPerIteration)
{
    const double samples = static_cast<double> (state.iterations()) * samplesPerIteration;
    state.counters["samples/s"] = benchmark::Counter (samples, benchmark::Counter::kIsRate);
}

// samplesPerIteration: samples of one output per iteration (a part's block counts once however
// many voices render it); voices: how many voices render each of those samples.
inline void reportAudioRate (benchmark::State& state, const CpuStopwatch& cpu, double samplesPerIteration,
                             int voices = 1)
{
    reportSampleRate (state, samplesPerIteration);
    const double samples = static_cast<double> (state.iterations()) * samplesPerIteration;
    if (voices > 1)
        state.counters["voice-samples/s"] = benchmark::Counter (samples * voices, benchmark::Counter::kIsRate);
    const double cpuSeconds = cpu.seconds();
    state.counters["rtf"] = cpuSeconds > 0.0 ? samples / kBenchSampleRate / cpuSeconds : 0.0;
}

// Frequency of a MIDI key in equal temperament, A4 (key 69) at 440 Hz.
inline float benchKeyFrequency (int key)
{
    return static_cast<float> (440.0 * std::pow (2.0, (key - 69) / 12.0));
}

// The frequencies of one block of a voice: a slow 1 % vibrato around base when moving (one value
// per sample, continuing from block to block), else base alone in frequencies[0].
inline void fillBenchVibrato (float* frequencies, float base, int64_t block, bool moving)
{
    if (! moving)
    {
        frequencies[0] = base;
        return;
    }
    for (int i = 0; i < kBenchBlock; ++i)
        frequencies[i] = base * (1.0f + 0.01f * std::sin (static_cast<float> ((block * kBenchBlock + i) % 9600) * 0.0032724923f));
}
