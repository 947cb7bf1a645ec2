#include "engine/filters/FilterLanes.h"

#include <immintrin.h>

// Eight-lane filter kernels on 256-bit AVX vectors (no AVX2, no FMA) for the saturating
// types. This file alone is compiled with AVX enabled; everything it instantiates uses its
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

    static Vec8 load (const float* p) noexcept { return _mm256_load_ps (p); }
    static Vec8 loadMask (const int32_t* p) noexcept { return _mm256_castsi256_ps (_mm256_load_si256 (reinterpret_cast<const __m256i*> (p))); }
    void store (float* p) const noexcept { _mm256_store_ps (p, v); }

    friend Vec8 operator+ (Vec8 a, Vec8 b) noexcept { return _mm256_add_ps (a.v, b.v); }
    friend Vec8 operator- (Vec8 a, Vec8 b) noexcept { return _mm256_sub_ps (a.v, b.v); }
    friend Vec8 operator* (Vec8 a, Vec8 b) noexcept { return _mm256_mul_ps (a.v, b.v); }
    friend Vec8 operator/ (Vec8 a, Vec8 b) noexcept { return _mm256_div_ps (a.v, b.v); }

    // std::min (a, b) is (b < a ? b : a); std::max (a, b) is (a < b ? b : a).
    friend Vec8 filterMin (Vec8 a, Vec8 b) noexcept { return _mm256_min_ps (b.v, a.v); }
    friend Vec8 filterMax (Vec8 a, Vec8 b) noexcept { return _mm256_max_ps (b.v, a.v); }

    friend Vec8 select (Vec8 mask, Vec8 a, Vec8 b) noexcept { return _mm256_or_ps (_mm256_and_ps (mask.v, a.v), _mm256_andnot_ps (mask.v, b.v)); }
    friend Vec8 andNot (Vec8 a, Vec8 b) noexcept { return _mm256_andnot_ps (a.v, b.v); }
    friend Vec8 maskOr (Vec8 a, Vec8 b) noexcept { return _mm256_or_ps (a.v, b.v); }
    friend int32_t maskBits (Vec8 mask) noexcept { return _mm256_movemask_ps (mask.v); }
    friend Vec8 lessEqual (Vec8 a, Vec8 b) noexcept { return _mm256_cmp_ps (a.v, b.v, _CMP_LE_OQ); }
};
} // namespace

void processFilterLanes8S (FilterLaneBlock8& block) noexcept { runLaneKernel<Vec8, SteinerFamily, false> (block); }
void processFilterLanes8A (FilterLaneBlock8& block) noexcept { runLaneKernel<Vec8, DiodeFamily, false> (block); }
void processFilterLanes8B (FilterLaneBlock8& block) noexcept { runLaneKernel<Vec8, LadderFamily, false> (block); }
void processFilterLanes8OversampledS (FilterLaneBlock8& block) noexcept { runLaneKernel<Vec8, SteinerFamily, true> (block); }
void processFilterLanes8OversampledA (FilterLaneBlock8& block) noexcept { runLaneKernel<Vec8, DiodeFamily, true> (block); }
void processFilterLanes8OversampledB (FilterLaneBlock8& block) noexcept { runLaneKernel<Vec8, LadderFamily, true> (block); }

void runFilterLanes8 (FilterLaneBlock8& block, int32_t kind, uint8_t twice) noexcept
{
    if (twice != 0)
    {
        if (kind == 0)
            processFilterLanes8OversampledS (block);
        else if (kind == 1)
            processFilterLanes8OversampledA (block);
        else
            processFilterLanes8OversampledB (block);
    }
    else
    {
        if (kind == 0)
            processFilterLanes8S (block);
        else if (kind == 1)
            processFilterLanes8A (block);
        else
            processFilterLanes8B (block);
    }
}
