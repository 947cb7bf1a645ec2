#pragma once

// Four-wide AVX forms of the oscillator's per-sample loops, only called while useAvxKernels is
// set. Each handles the block's samples four at a time and returns how many it handled (n less
// n mod 4); the caller's scalar loop does the rest. Every sample gets the scalar loop's value bit
// for bit: the same operations in the same order.

// The phase increments of one copy: inc[k] = freq[k] x factor / rate in double precision.
int copyIncrementsAvx (const float* freq, double factor, double sampleRate, int n, double* inc) noexcept;

// The drift on a block's frequencies: freq[k] times the ratio of amount x walk[k] x 15 cents, by
// the sixth-order series of oscillator_detail::centsToRatio.
int applyDriftAvx (const float* walk, float amount, int n, float* freq) noexcept;
