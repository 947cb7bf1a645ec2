#pragma once

#include <cstdint>

// The steps of FxRampGlide::runRows in four-lane (256-bit AVX) registers, defined in
// FxRampGlideAvx.cpp, which alone is compiled with -mavx; call only when useAvxKernels is set.
// Each lane does the two-lane form's operations in the same order, so both give the same rows
// bit for bit.

// For every step of eight columns from 0 up to width whose moves[g / 8] is set, samples rows of
// steps: per column e, value[e] += step[e], then step[e] += curve[e], and rows[j x stride + e]
// the float of value[e] for sample j. value and step are left as after the last.
void stepGlideRowsAvx (double* value, double* step, const double* curve, const bool* moves, int32_t width,
                       int32_t samples, float* rows, int32_t stride) noexcept;
