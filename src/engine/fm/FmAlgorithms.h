#pragma once

#include <cstdint>

// The eight routings of the six-operator FM engine, indexed by the fmAlgo choice (0..7).
// Bytes 0..5 of a row are the modulator masks of operators 1..6: bit k of byte j is set when
// operator k+1 modulates operator j+1. Bytes 6..11 are the carrier flags of operators 1..6
// (1 = heard). Read by the FM voice, the voice pool's silence test and the algorithm view.
//
// Every row keeps three rules that the renderers rely on: a modulator always has a higher
// number than the operator it modulates, no operator modulates itself (self-feedback is a
// separate path), and operator 1 is always a carrier.
constexpr int kFmOperatorCount = 6;
constexpr int kFmAlgorithmCount = 8;

constexpr uint8_t kFmAlgorithms[kFmAlgorithmCount][12] = {
    { 0x02, 0x04, 0x08, 0x10, 0x20, 0x00, 1, 0, 0, 0, 0, 0 }, // "1: Stack"        6>5>4>3>2>1
    { 0x02, 0x04, 0x00, 0x10, 0x20, 0x00, 1, 0, 0, 1, 0, 0 }, // "2: Dual Stack"   3>2>1, 6>5>4
    { 0x02, 0x00, 0x08, 0x00, 0x20, 0x00, 1, 0, 1, 0, 1, 0 }, // "3: 3x2-op"       2>1, 4>3, 6>5
    { 0x02, 0x04, 0x08, 0x10, 0x20, 0x00, 1, 1, 0, 0, 0, 0 }, // "4: Heavy Mod"    stack, 2 heard too
    { 0x02, 0x10, 0x20, 0x20, 0x00, 0x00, 1, 0, 1, 1, 0, 0 }, // "5: Y Split"      5>2>1, 6>3, 6>4
    { 0x1E, 0x20, 0x20, 0x20, 0x20, 0x00, 1, 0, 0, 0, 0, 0 }, // "6: Fork"         6>2..5>1
    { 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 1, 1, 1, 1, 1, 1 }, // "7: All Parallel"
    { 0x00, 0x04, 0x00, 0x10, 0x20, 0x00, 1, 1, 0, 1, 0, 0 }, // "8: Twin+Solo"    1, 3>2, 6>5>4
};

// Modulator mask of operator op (0..5) in an algorithm row (0..7).
constexpr uint8_t fmModulatorMask (int algorithm, int op) noexcept
{
    return kFmAlgorithms[algorithm][op];
}

// Whether operator op (0..5) is heard in an algorithm row (0..7).
constexpr bool fmIsCarrier (int algorithm, int op) noexcept
{
    return kFmAlgorithms[algorithm][kFmOperatorCount + op] != 0;
}
