#pragma once

#include <cstdint>

// The reverb network's per-sample line work in eight lanes (256-bit AVX), defined in
// ReverbLinesAvx.cpp, which alone is compiled with -mavx; call only when useAvxKernels is set.
// Each lane does the arithmetic of the four-lane forms in ReverbNetwork.cpp in the same order,
// so both give the same values bit for bit.

// Cubic (Catmull-Rom) reads of the eight lines, ages[i] samples (at least 1) before line i's
// newest sample; writeIndices[i] is the slot line i overwrites next, sizes[i] its buffer size.
void readCubicLinesAvx (const float* const* lines, const int32_t* sizes, const int32_t* writeIndices, const double* ages,
                        float* out) noexcept;

// The cubic reads of the modulated line reads: line i at the place of its all-pass read, the
// larger of readDelays[i] + 0.25 and lengths[i] + swing (cosTheta sines[i] + sinTheta cosines[i])
// samples before the slot it overwrites next.
void readModulatedCubicLinesAvx (const float* const* lines, const int32_t* sizes, const int32_t* writeIndices,
                                 const double* lengths, const double* readDelays, const double* sines,
                                 const double* cosines, double swing, double cosTheta, double sinTheta, float* out) noexcept;

// The eight lines' effective lengths, whole read delays (as doubles) and output tap positions
// (samples before the newest) for a size factor and modulation swing. True when a length
// changed.
bool placeLinesAvx (double sizeFactor, double swing, const double* baseLengths, const double* lineSizes,
                    const double* tapShares, double* effectiveLengths, double* readDelayValues,
                    double* tapPositions) noexcept;
