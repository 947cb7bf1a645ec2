#pragma once

#include <cstdint>

// Reads of the effects' circular delay lines at fractional positions: the shared windowed-sinc
// table with its 16-tap band-limited read, the two-point linear read and the wrapping of read
// positions. A position is the write index minus the delay in samples, so before wrapping it
// can be negative or past the end. None of these allocates, locks or checks its input.

// 513 phases of 16 taps, phase by phase. Phase p is the fractional position p/512; tap j weights
// the sample j - 7 places from the position's integer part. Phase 512 is phase 0 moved by one tap,
// so that phase 511 can be blended with a successor. Every phase sums to 1.
struct SincTable
{
    static constexpr int kPhases = 512;
    static constexpr int kTaps = 16;

    alignas (64) float taps[(kPhases + 1) * kTaps];

    const float* phase (int p) const noexcept { return taps + p * kTaps; }
};

// The one table of the module: built on the first call (thread-safe), read-only afterwards.
const SincTable* getSincTable();

// A position wrapped into a line of `size` samples: size added while it is negative, then
// subtracted while it is not below size.
inline double wrapDelayPosition (double position, int size) noexcept
{
    const double n = static_cast<double> (size);
    while (position < 0.0)
        position += n;
    while (position >= n)
        position -= n;
    return position;
}

// The band-limited read: the 16 samples from 7 before to 8 after the integer part of the
// position, weighted by the linear blend of the two nearest table phases. The position must
// already lie in [0, size).
float readSinc (const SincTable* table, const float* buffer, int size, double position) noexcept;

// The two-point linear read; wraps the position itself. Inline, as the chorus reads two lines
// with it on every sample.
inline float readLinear (const float* buffer, int size, double position) noexcept
{
    position = wrapDelayPosition (position, size);
    const int32_t i = static_cast<int32_t> (position);
    const float f = static_cast<float> (position - i);
    const int32_t next = i + 1 < size ? i + 1 : 0;
    return (1.0f - f) * buffer[i] + f * buffer[next];
}
