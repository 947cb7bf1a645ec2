#pragma once

#include <cstdint>

// The distortion's curve on the wet lanes of oversampled samples, eight lanes (256-bit AVX) at a
// time, defined in ShaperLanesAvx.cpp, which alone is compiled with -mavx; call only when
// useAvxKernels is set. high holds count high-rate samples of four floats each (wet left, wet
// right, dry left, dry right; count even); the wet lanes become DistortionShaper::shapeFast of the
// curve with the gain and the asymmetry's scale of its side (1: u < 0, -1: u >= 0, 0: none), the
// dry lanes stay. Each lane does the float operations of the four-lane curve in OversamplerLanes
// in the same order, so both give the same values bit for bit.
void shapeWetLanesAvx (float* high, int32_t count, int32_t curve, float gain, float asymmetryScale,
                       int32_t asymmetrySide) noexcept;
