#pragma once

// The phase increments of one oscillator copy over a block: inc[k] = freq[k] x factor / rate in
// double precision, the same operations in the same order at every sample. The four-wide AVX
// form gives the scalar loop's values bit for bit; it is only called while useAvxKernels is set.
void copyIncrementsAvx (const float* freq, double factor, double sampleRate, int n, double* inc) noexcept;
