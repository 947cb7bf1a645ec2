#include "fx/distortion/DistortionStages.h"

#include <cmath>

float DistortionShaper::shape (float u) const noexcept
{
    return curveOf (u, [] (float v) { return std::tanh (v); });
}

float DistortionShaper::shapeFast (float u, float gain) const noexcept
{
    return curveOf (u * gain, [] (float v) { return fastTanh (v); });
}

float DistortionShaper::applyTone (float x, float& state) const noexcept
{
    state += (x - state) * toneCoef;
    const float h = x - state;
    if (tone < 0.5f)
        return state + 2.0f * (tone * h);
    const float b = x + 0.6f * h;
    return x + 2.0f * ((b - x) * (tone - 0.5f));
}
