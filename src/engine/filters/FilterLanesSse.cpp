/*
 * Supplies the 128-bit vector type for the shared filter equations and binds it to each family
 * through runLaneKernel. Control enters at runFilterLanes4, which maps a kernel number to one
 * wrapper, or goes directly to a wrapper when the family is already known. Kernel numbers and
 * families pair up exactly as in the eight-lane dispatcher, so a change to the numbering has to be
 * made in both and in VoiceFilter::kernelIndex.
 */
#include "engine/filters/FilterLanes.h"

#include <emmintrin.h>

// Four-lane filter kernels on 128-bit SSE vectors, for every kernel number.

namespace
{
struct Vec4
{
    static constexpr int kWidth = 4;
    __m128 v;

    Vec4() noexcept = default;
    Vec4 (__m128 x) noexcept : v (x) {}
    // Broadcasts f to all four lanes; being explicit, it makes the equations spell their constants
    // as L (4.97f).
    explicit Vec4 (float f) noexcept : v (_mm_set1_ps (f)) {}

    // Needs p on a 16-byte boundary, as do loadMask and store.
    static Vec4 load (const float* p) noexcept { return _mm_load_ps (p); }
    static Vec4 loadMask (const int32_t* p) noexcept { return _mm_castsi128_ps (_mm_load_si128 (reinterpret_cast<const __m128i*> (p))); }
    void store (float* p) const noexcept { _mm_store_ps (p, v); }

    friend Vec4 operator+ (Vec4 a, Vec4 b) noexcept { return _mm_add_ps (a.v, b.v); }
    friend Vec4 operator- (Vec4 a, Vec4 b) noexcept { return _mm_sub_ps (a.v, b.v); }
    friend Vec4 operator* (Vec4 a, Vec4 b) noexcept { return _mm_mul_ps (a.v, b.v); }
    friend Vec4 operator/ (Vec4 a, Vec4 b) noexcept { return _mm_div_ps (a.v, b.v); }

    // std::min (a, b) is (b < a ? b : a); std::max (a, b) is (a < b ? b : a).
    friend Vec4 filterMin (Vec4 a, Vec4 b) noexcept { return _mm_min_ps (b.v, a.v); }
    friend Vec4 filterMax (Vec4 a, Vec4 b) noexcept { return _mm_max_ps (b.v, a.v); }

    friend Vec4 select (Vec4 mask, Vec4 a, Vec4 b) noexcept { return _mm_or_ps (_mm_and_ps (mask.v, a.v), _mm_andnot_ps (mask.v, b.v)); }
    // The first operand is the inverted one: the result is ~a & b, so swapping the arguments
    // changes it.
    friend Vec4 andNot (Vec4 a, Vec4 b) noexcept { return _mm_andnot_ps (a.v, b.v); }
    friend Vec4 maskOr (Vec4 a, Vec4 b) noexcept { return _mm_or_ps (a.v, b.v); }
    // Packs the lanes' sign bits into bits 0 to 3: a mask set in lanes 0 and 2 gives 5, and no set
    // lane gives 0.
    friend int32_t maskBits (Vec4 mask) noexcept { return _mm_movemask_ps (mask.v); }
    // Yields all ones where a <= b and zeros elsewhere; a lane with a NaN on either side compares
    // false.
    friend Vec4 lessEqual (Vec4 a, Vec4 b) noexcept { return _mm_cmple_ps (a.v, b.v); }
};
} // namespace

void processFilterLanesSvf (FilterLaneBlock4& block, int32_t type) noexcept
{
    switch (type)
    {
        case 0: runLaneKernel<Vec4, SvfFamily<0>, false> (block); break;
        case 1: runLaneKernel<Vec4, SvfFamily<1>, false> (block); break;
        case 2: runLaneKernel<Vec4, SvfFamily<2>, false> (block); break;
        case 3: runLaneKernel<Vec4, SvfFamily<3>, false> (block); break;
        default: runLaneKernel<Vec4, SvfFamily<4>, false> (block); break;
    }
}

void processFilterLanesS (FilterLaneBlock4& block) noexcept { runLaneKernel<Vec4, SteinerFamily, false> (block); }
void processFilterLanesA (FilterLaneBlock4& block) noexcept { runLaneKernel<Vec4, DiodeFamily, false> (block); }
void processFilterLanesB (FilterLaneBlock4& block) noexcept { runLaneKernel<Vec4, LadderFamily, false> (block); }
void processFilterLanesOversampledS (FilterLaneBlock4& block) noexcept { runLaneKernel<Vec4, SteinerFamily, true> (block); }
void processFilterLanesOversampledA (FilterLaneBlock4& block) noexcept { runLaneKernel<Vec4, DiodeFamily, true> (block); }
void processFilterLanesOversampledB (FilterLaneBlock4& block) noexcept { runLaneKernel<Vec4, LadderFamily, true> (block); }

// The saturating types have two kernels each: Diode (type 6) arrives as 6 when it runs at 2x and
// as 6 + 3 = 9 at 1x.
void runFilterLanes4 (FilterLaneBlock4& block, int32_t kernel) noexcept
{
    switch (kernel)
    {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: processFilterLanesSvf (block, kernel); break;
        case 5: processFilterLanesOversampledS (block); break;
        case 6: processFilterLanesOversampledA (block); break;
        case 7: processFilterLanesOversampledB (block); break;
        case 8: processFilterLanesS (block); break;
        case 9: processFilterLanesA (block); break;
        default: processFilterLanesB (block); break;
    }
}
