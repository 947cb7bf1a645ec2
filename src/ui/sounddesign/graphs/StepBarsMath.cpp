/*
 * Maps mouse positions to steps and values and limits values to the range of a step, without any
 * state.
 */
#include "ui/sounddesign/graphs/StepBarsMath.h"

#include <algorithm>
#include <cmath>

namespace OX4StepBars
{
int stepAt (float x, int w)
{
    if (w <= 0)
        return 0;
    const float step = std::floor (x * 8.0f / (float) w);
    return step < 0.0f ? 0 : step > 7.0f ? 7 : (int) step;
}

float valueAtY (float y, int h)
{
    // With h = 112 half is 50: y = 6 gives 1, y = 56 gives 0, y = 81 gives -0.5.
    const float half = (float) std::max (h - 12, 1) / 2.0f;
    return std::clamp ((half + 6.0f - y) / half, -1.0f, 1.0f);
}

float quantiseStep (float value, bool fine)
{
    float v = std::clamp (value, -1.0f, 1.0f);
    if (! fine)
        v = std::round (v * 100.0f) / 100.0f;
    // Rounding -0.004 yields -0.0; this makes it a plain 0.
    if (std::abs (v) < 0.000001f)
        v = 0.0f;
    return std::clamp (v, -1.0f, 1.0f);
}
} // namespace OX4StepBars
