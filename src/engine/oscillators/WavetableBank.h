#pragma once

#include "engine/core/DspPrimitives.h"
#include "engine/core/SafeClamp.h"
#include "engine/oscillators/WavetableRecipes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

// The process-wide bank of twenty band-limited single-cycle wavetables and the routines that
// read it. Each table has four frames (its recipe at morph values 0, 1/3, 2/3 and 1) and each
// frame eleven mip levels: level L holds harmonics 1 .. 1024 >> L, so a level chosen from the
// playing frequency never holds a harmonic above Nyquist while the fundamental lies below it (a
// fundamental near or above Nyquist is faded out by the readers, see nyquistFade).

constexpr int kWavetableMipLevels = 11;
constexpr int kWavetableSize = 2048;
constexpr int kWavetableMask = kWavetableSize - 1;

struct WavetableBank
{
    // tables x frames x mip levels buffers of one cycle each, in that nesting order.
    std::unique_ptr<float[]> tables;
    // Largest |sample| anywhere in the bank; the wavetable engine derives its output gain from it.
    float peak = 0.0f;

    static constexpr size_t kSampleCount =
        static_cast<size_t> (kWavetableCount) * kWavetableFrames * kWavetableMipLevels * kWavetableSize;

    const float* buffer (int table, int frame, int level) const noexcept
    {
        return tables.get() + static_cast<size_t> ((table * kWavetableFrames + frame) * kWavetableMipLevels + level) * kWavetableSize;
    }
};

// Builds a complete bank. Throws std::bad_alloc when the buffers cannot be had.
WavetableBank buildWavetableBank();

// The shared bank, built on the first call under thread-safe static initialisation (a second
// caller waits) and read-only afterwards. An allocation failure propagates to the caller and the
// next call tries again. Released through destroyWavetableBank by the exit-time destructors.
const WavetableBank& getWavetableBank();

// Releases a bank's buffers (the bank then holds none).
void destroyWavetableBank (WavetableBank& bank) noexcept;

// Mip level for a playing frequency: the lowest level whose harmonics all fit below Nyquist (the
// highest, level 10, holds the fundamental alone, whatever the frequency).
inline int32_t wavetableMipLevel (float frequency, double sampleRate) noexcept
{
    const float ratio = static_cast<float> (sampleRate) * 0.5f / std::max (frequency, 1.0f);
    int32_t level = 0;
    float harmonics = 1024.0f;
    while (level < kWavetableMipLevels - 1 && ratio < harmonics)
    {
        ++level;
        harmonics *= 0.5f;
    }
    return level;
}

// Read options: phase warp and the symmetry remap, each off within 0.001 of neutral (0.5).
struct WavetableShape
{
    bool warpOn = false;
    bool symmetryOn = false;
    double warpAmount = 0.0;
    double symmetryPoint = 0.5;
    // The fastest read speed the symmetry remap produces, so the mip level keeps headroom.
    float speedFactor = 1.0f;
};

inline WavetableShape makeWavetableShape (float warp, float symmetry) noexcept
{
    WavetableShape shape;
    shape.warpOn = std::fabs (warp - 0.5f) > 0.001f;
    shape.symmetryOn = std::fabs (symmetry - 0.5f) > 0.001f;
    if (shape.warpOn)
        shape.warpAmount = (warp - 0.5f) * 0.8f;
    if (shape.symmetryOn)
    {
        const double s = std::clamp (symmetry, 0.05f, 0.95f);
        shape.symmetryPoint = s;
        shape.speedFactor = static_cast<float> (std::max (0.5 / (1.0 - s), 0.5 / s));
    }
    return shape;
}

// Width over which the two kinks of the symmetry remap are rounded: up to one sample period.
inline double wavetableCornerWidth (const WavetableShape& shape, float frequency, double sampleRate) noexcept
{
    if (! shape.symmetryOn)
        return 0.0;
    const double s = shape.symmetryPoint;
    return std::min (0.4 * std::min (s, 1.0 - s), static_cast<double> (frequency) / sampleRate);
}

// One interpolated read of a table (0..19) at a position between its frames and a phase in
// cycles, from the given mip level.
inline float readWavetable (const WavetableBank& bank, int table, float position, double phase, int level,
                            const WavetableShape& shape, double cornerWidth) noexcept
{
    if (shape.warpOn)
    {
        // Moves the read point by at most 0.06 of a cycle.
        phase = phase + sin2Pi (phase) * shape.warpAmount * 0.15;
        phase = phase - std::floor (phase);
    }
    if (shape.symmetryOn)
    {
        // The first part of the cycle (up to s) plays the first half of the table, the rest the
        // second half; the two kinks are rounded over +-cornerWidth.
        const double s = shape.symmetryPoint;
        const double d = phase - s;
        double q = phase < s ? phase * 0.5 / s : 0.5 + d * 0.5 / (1.0 - s);
        const double e = cornerWidth;
        if (e > 0.0)
        {
            if (std::fabs (d) < e)
                q += ((d + e) * (d + e) / (4.0 * e) - std::max (d, 0.0)) * (0.5 / (1.0 - s) - 0.5 / s);
            const double c = phase >= 0.5 ? phase - 1.0 : phase;
            if (std::fabs (c) < e)
                q += ((c + e) * (c + e) / (4.0 * e) - std::max (c, 0.0)) * (0.5 / s - 0.5 / (1.0 - s));
            phase = q - std::floor (q);
        }
        else
        {
            phase = q;
        }
    }

    // NaN goes to 0, so a broken modulation value cannot index outside the frames.
    const float p3 = clampInside (position, 0.0f, 1.0f) * 3.0f;
    const int frame = static_cast<int> (p3);
    const int lowerFrame = std::clamp (frame, 0, kWavetableFrames - 1);
    const int upperFrame = frame >= kWavetableFrames - 1 ? kWavetableFrames - 1 : frame + 1;

    double x = phase * static_cast<double> (kWavetableSize);
    if (! (std::fabs (x) < 4.0e18)) // a NaN or runaway phase reads at 0 rather than overflow the index
        x = 0.0;
    const int64_t whole = static_cast<int64_t> (x);
    const int64_t i0 = whole & kWavetableMask;
    const int64_t i1 = (whole + 1) & kWavetableMask;
    const float fraction = static_cast<float> (x - std::floor (x));

    const float* lower = bank.buffer (table, lowerFrame, level);
    const float* upper = bank.buffer (table, upperFrame, level);
    const float vl = lower[i0] + (lower[i1] - lower[i0]) * fraction;
    const float vu = upper[i0] + (upper[i1] - upper[i0]) * fraction;
    return vl + (vu - vl) * (p3 - static_cast<float> (lowerFrame));
}

inline int clampWavetableIndex (int table) noexcept
{
    return std::clamp (table, 0, kWavetableCount - 1);
}

// A single read with its own shape, mip level and corner width.
inline float readWavetableSample (const WavetableBank& bank, int table, float position, double phase, float frequency,
                                  double sampleRate, float warp, float symmetry) noexcept
{
    const WavetableShape shape = makeWavetableShape (warp, symmetry);
    const int level = wavetableMipLevel (shape.speedFactor * frequency, sampleRate);
    return readWavetable (bank, clampWavetableIndex (table), position, phase, level, shape,
                          wavetableCornerWidth (shape, frequency, sampleRate));
}

// n reads with per-sample positions, phases and frequencies. The mip level is recomputed only
// when the frequency changes (bit for bit).
inline void readWavetableBlock (const WavetableBank& bank, int table, const float* positions, const double* phases,
                                const float* frequencies, int n, double sampleRate, float warp, float symmetry,
                                float* out) noexcept
{
    const WavetableShape shape = makeWavetableShape (warp, symmetry);
    table = clampWavetableIndex (table);
    int level = 0;
    uint32_t levelFrequencyBits = 0;
    for (int i = 0; i < n; ++i)
    {
        uint32_t bits;
        std::memcpy (&bits, &frequencies[i], sizeof (bits));
        if (i == 0 || bits != levelFrequencyBits)
        {
            level = wavetableMipLevel (shape.speedFactor * frequencies[i], sampleRate);
            levelFrequencyBits = bits;
        }
        out[i] = readWavetable (bank, table, positions[i], phases[i], level, shape,
                                wavetableCornerWidth (shape, frequencies[i], sampleRate));
    }
}
