#pragma once

#include "engine/fm/FmAlgorithms.h"

// Constants of the FM operator step and its decimators, shared by the scalar renderer and the
// lane kernels (which must reproduce it bit for bit). Plain data only.

// Output gain of the carrier sum: 1/sqrt(n) for n carriers (rounded from double precision), so
// that stacking carriers keeps the loudness roughly even. Indexed by the carrier count; a single
// carrier is left unchanged.
constexpr float kFmCarrierScale[kFmOperatorCount + 1] = {
    1.0f, 1.0f, 0.70710678f, 0.57735027f, 0.5f, 0.44721360f, 0.40824831f
};

// 2 pi and 1/(2 pi) as the operator step uses them: the phase shift of one unit of modulator
// output is one cycle.
constexpr float kFmTwoPi = 6.2831855f;
constexpr float kFmInvTwoPi = 0.15915494f;

// Operator phase increments from 1 up to this bound drop their whole cycles (see
// fmPhaseIncrement); no clamped pitch comes near it.
constexpr double kFmWholeCycleLimit = 2147483648.0;

// The light half-band stage that brings 4x down to 2x: one all-pass per polyphase branch.
constexpr float kFmFirstStageA = 0.12701027f;
constexpr float kFmFirstStageB = 0.5664591f;
constexpr float kFmFirstStagePrimeA = 0.8729897f;  // 1 - kFmFirstStageA
constexpr float kFmFirstStagePrimeB = 0.43354088f; // 1 - kFmFirstStageB
