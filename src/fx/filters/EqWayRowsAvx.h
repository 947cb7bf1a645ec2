#pragma once

#include <cstdint>

// The equaliser's stepping of one band's coefficients along a ramp's glide in four-lane (256-bit
// AVX) registers, defined in EqWayRowsAvx.cpp, which alone is compiled with -mavx; call only when
// useAvxKernels is set. Each lane does the two-lane form's operations in the same order, so both
// give the same rows bit for bit.

// value, step and curve hold the four distinct ways of one band's coefficients, w0 to w3. samples
// times: value[e] += step[e], then step[e] += curve[e]; rows gets eight doubles per sample, the
// pairs (w0, w0), (w2, w2), (w1, w1), (w3, w3). value and step are left as after the last.
void stepEqWayRowsAvx (double* value, double* step, const double* curve, int32_t samples, double* rows) noexcept;
