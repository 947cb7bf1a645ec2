#pragma once

#include <cstdint>

// The equaliser's stepping of one band's coefficients along a ramp's glide in four-lane (256-bit
// AVX) registers, defined in EqWayRowsAvx.cpp, which alone is compiled with -mavx; call only when
// useAvxKernels is set. Each lane does the two-lane form's operations in the same order, so both
// give the same rows bit for bit.

// value, step and curve hold the ways of b0, b1, b2, a1, a2 and a2 again. samples times: value[e]
// += step[e], then step[e] += curve[e]; rows gets ten doubles per sample, the pairs (b0, b0),
// (b2, b2), (b1, b1), (a1, a1), (a2, a2). value and step are left as after the last.
void stepEqWayRowsAvx (double* value, double* step, const double* curve, int32_t samples, double* rows) noexcept;
