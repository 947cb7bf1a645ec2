#pragma once

#include "fx/unit/FxUnit.h"

#include <algorithm>

// Helpers shared by the effect units that work on real parameter values and one sample at a
// time.

// The first Count real values of a view (0 past the kind's spec count).
template <int Count>
struct RealParamValues
{
    float values[Count] {};

    explicit RealParamValues (const FxParamView& view) noexcept
    {
        const int n = std::min (Count, static_cast<int> (view.specCount));
        for (int k = 0; k < n; ++k)
            values[k] = view.get (k);
    }
};

// The peak follower behind a meter: instant attack, release by decay per sample. A peak below
// 1e-9 is set to 0. True while the peak is audible (0.001 or more), when the meter has a reading.
inline bool followMeterPeak (float& peak, float input, float decay) noexcept
{
    peak = std::max (input, peak * decay);
    if (peak < 1e-9f)
    {
        peak = 0.0f;
        return false;
    }
    return peak >= 0.001f;
}

// n stereo samples in place through the unit's own processSample, called without virtual
// dispatch.
template <typename Unit>
void processEachSample (Unit& unit, float* left, float* right, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const FxStereoSample y = unit.Unit::processSample (left[i], right[i]);
        left[i] = y.l;
        right[i] = y.r;
    }
}

// n stereo samples in place through the unit's own processSample, each one after a step of the
// unit's ramp glide while that runs, called without virtual dispatch (see FxUnit::processGliding).
template <typename Unit>
void processEachSampleGliding (Unit& unit, float* left, float* right, int n) noexcept
{
    const int i = unit.rampGlide.run (n, [&unit, left, right] (int j) {
        const FxStereoSample y = unit.Unit::processSample (left[j], right[j]);
        left[j] = y.l;
        right[j] = y.r;
    });
    processEachSample (unit, left + i, right + i, n - i);
}
