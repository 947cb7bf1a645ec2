#pragma once

// Throughput counters of a benchmark that renders audio at 48 kHz: samples per second and the
// real-time factor (rendered audio seconds per CPU second).

#include <benchmark/benchmark.h>

inline void reportAudioRate (benchmark::State& state, double samplesPerIteration)
{
    const double samples = static_cast<double> (state.iterations()) * samplesPerIteration;
    state.counters["samples/s"] = benchmark::Counter (samples, benchmark::Counter::kIsRate);
    state.counters["realtime@48k"] = benchmark::Counter (samples / 48000.0, benchmark::Counter::kIsRate);
}
