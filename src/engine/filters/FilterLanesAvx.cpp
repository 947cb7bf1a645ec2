/*
 * Wraps a 256-bit float register in a value type with the operators the shared filter equations
 * need, then instantiates runLaneKernel with it once per filter family and rate. runFilterLanes8
 * is the dispatcher: it takes a kernel number as VoiceFilter::kernelIndex produces it and hands
 * the block to the matching wrapper. The functions here keep no state of their own between calls.
 */
#include "engine/filters/FilterLanes.h"

#include <immintrin.h>

// Eight-lane filter kernels on 256-bit AVX vectors (no AVX2, no FMA), for every kernel number. This file alone is compiled with AVX enabled; everything it instantiates uses its
// own vector type, so no AVX code leaks into functions that other files share.

namespace
{
struct Vec8
{
    static constexpr int kWidth = 8;
    __m256 v;

    Vec8() noexcept = default;
    Vec8 (__m256 x) noexcept : v (x) {}
    explicit Vec8 (float f) noexcept : v (_mm256_set1_ps (f)) {}

    // The aligned load needs p on a 32-byte boundary and may fault otherwise; store has the same
    // rule.
    static Vec8 load (const float* p) noexcept { return _mm256_load_ps (p); }
    // Reinterprets the integer bits without converting them, so a set lane must hold -1 (all
    // ones), not 1, for select to work.
    static Vec8 loadMask (const int32_t* p) noexcept { return _mm256_castsi256_ps (_mm256_load_si256 (reinterpret_cast<const __m256i*> (p))); }
    void store (float* p) const noexcept { _mm256_store_ps (p, v); }

    friend Vec8 operator+ (Vec8 a, Vec8 b) noexcept { return _mm256_add_ps (a.v, b.v); }
    friend Vec8 operator- (Vec8 a, Vec8 b) noexcept { return _mm256_sub_ps (a.v, b.v); }
    friend Vec8 operator* (Vec8 a, Vec8 b) noexcept { return _mm256_mul_ps (a.v, b.v); }
    friend Vec8 operator/ (Vec8 a, Vec8 b) noexcept { return _mm256_div_ps (a.v, b.v); }

    // std::min (a, b) is (b < a ? b : a); std::max (a, b) is (a < b ? b : a).
    friend Vec8 filterMin (Vec8 a, Vec8 b) noexcept { return _mm256_min_ps (b.v, a.v); }
    // The operands are swapped because the instruction returns its second one when the lanes are
    // unordered or both zero. With a = NaN and b = -4.97 the result is NaN, as with std::max.
    friend Vec8 filterMax (Vec8 a, Vec8 b) noexcept { return _mm256_max_ps (b.v, a.v); }

    // Blends bit by bit, so each mask lane must be all ones (takes a) or all zeros (takes b).
    friend Vec8 select (Vec8 mask, Vec8 a, Vec8 b) noexcept { return _mm256_or_ps (_mm256_and_ps (mask.v, a.v), _mm256_andnot_ps (mask.v, b.v)); }
    friend Vec8 andNot (Vec8 a, Vec8 b) noexcept { return _mm256_andnot_ps (a.v, b.v); }
    friend Vec8 maskOr (Vec8 a, Vec8 b) noexcept { return _mm256_or_ps (a.v, b.v); }
    friend int32_t maskBits (Vec8 mask) noexcept { return _mm256_movemask_ps (mask.v); }
    friend Vec8 lessEqual (Vec8 a, Vec8 b) noexcept { return _mm256_cmp_ps (a.v, b.v, _CMP_LE_OQ); }
};
} // namespace

// The family's type is a template argument, so the switch turns the run-time value into a
// compile-time one. These types have no 2x variant because runsOversampled() holds for saturating
// types only.
void processFilterLanes8Svf (FilterLaneBlock8& block, int32_t type) noexcept
{
    switch (type)
    {
        case 0: runLaneKernel<Vec8, SvfFamily<0>, false> (block); break;
        case 1: runLaneKernel<Vec8, SvfFamily<1>, false> (block); break;
        case 2: runLaneKernel<Vec8, SvfFamily<2>, false> (block); break;
        case 3: runLaneKernel<Vec8, SvfFamily<3>, false> (block); break;
        default: runLaneKernel<Vec8, SvfFamily<4>, false> (block); break;
    }
}

void processFilterLanes8S (FilterLaneBlock8& block) noexcept { runLaneKernel<Vec8, SteinerFamily, false> (block); }
void processFilterLanes8A (FilterLaneBlock8& block) noexcept { runLaneKernel<Vec8, DiodeFamily, false> (block); }
void processFilterLanes8B (FilterLaneBlock8& block) noexcept { runLaneKernel<Vec8, LadderFamily, false> (block); }
void processFilterLanes8OversampledS (FilterLaneBlock8& block) noexcept { runLaneKernel<Vec8, SteinerFamily, true> (block); }
void processFilterLanes8OversampledA (FilterLaneBlock8& block) noexcept { runLaneKernel<Vec8, DiodeFamily, true> (block); }
void processFilterLanes8OversampledB (FilterLaneBlock8& block) noexcept { runLaneKernel<Vec8, LadderFamily, true> (block); }

void runFilterLanes8 (FilterLaneBlock8& block, int32_t kernel) noexcept
{
    switch (kernel)
    {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: processFilterLanes8Svf (block, kernel); break;
        case 5: processFilterLanes8OversampledS (block); break;
        case 6: processFilterLanes8OversampledA (block); break;
        case 7: processFilterLanes8OversampledB (block); break;
        case 8: processFilterLanes8S (block); break;
        case 9: processFilterLanes8A (block); break;
        // Takes kernel 10, the ladder at 1x (type 7 + 3), and also any number outside 0 to 10.
        default: processFilterLanes8B (block); break;
    }
}
