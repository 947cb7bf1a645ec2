/*
 * Evaluates the saturation curve one sample at a time through curveOf, handing it std::tanh or,
 * once the gain is applied, fastTanh.
 */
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
