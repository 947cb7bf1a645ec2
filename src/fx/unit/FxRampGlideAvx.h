#pragma once

#include <cstdint>

// The steps of FxRampGlide::runRows in four-lane (256-bit AVX) registers, defined in
// FxRampGlideAvx.cpp, which alone is compiled with -mavx; call only when useAvxKernels is set.
// Each lane does the two-lane form's operations in the same order, so both give the same rows
// bit for bit.

// For the quads fours of columns from column first (a multiple of four) on, n rows: the first
// samples of them rows of steps, per column e value[e] += step[e], then step[e] += curve[e], and
// rows[j x stride + e] the float of value[e] for sample j; the rows after them the floats of
// target[e]. value and step are left as after the last step.
void stepGlideRowsAvx (double* value, double* step, const double* curve, const double* target, int32_t first,
                       int32_t quads, int32_t samples, int32_t n, float* rows, int32_t stride) noexcept;

// The ways of FxRampGlide::start four values to a register: for each value e below 64 whose bit
// check sets, with start from = starts[e], middle through = middles[e] and target = targets[e],
// unless target and middle equal the start, the parabola through them at samples 0, m = middle and
// n = samples (0 < middle < samples), run by differences: value[e] = from, step[e] = a + b,
// curve[e] = 2 b, target[e] = target, with b = ((target - from) / n - (through - from) / m) / (n - m)
// and a = (through - from) / m - b m.
// Columns of other values in the same registers may be written too. Returns the bits of the
// values given ways.
uint64_t startGlideWaysAvx (const double* starts, const double* middles, const double* targets, uint64_t check,
                            int32_t samples, int32_t middle, double* value, double* step, double* curve, double* target) noexcept;
