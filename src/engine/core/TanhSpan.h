#pragma once

// tanh and the output soft clip over spans of samples, four or eight lanes at a time (see
// TanhLanes.h): the same floats as std::tanh and softClip, bit for bit.

// out[i] = std::tanh (in[i]) for i < count; in and out may be the same array.
void tanhSpan (const float* in, float* out, int count) noexcept;

// x[i] = softClip (x[i]) for i < count, in place.
void softClipSpan (float* x, int count) noexcept;

// The four- and eight-lane forms; the eight-lane ones only while useAvxKernels is set. count is a
// multiple of four (eight).
void tanhLanesSse (const float* in, float* out, int count) noexcept;
void softClipLanesSse (float* x, int count) noexcept;
void tanhLanesAvx (const float* in, float* out, int count) noexcept;
void softClipLanesAvx (float* x, int count) noexcept;
