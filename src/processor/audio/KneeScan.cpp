/*
 * Compares both channels four samples at a time, gathering the results in one mask, then takes the
 * last one to three samples singly. It does not stop at the first failure, and an n of 0 gives
 * true.
 */
#include "processor/audio/KneeScan.h"

#include "engine/core/TanhLanes.h"

#include <cmath>

#include <emmintrin.h>

bool withinSoftClipKnee (const float* left, const float* right, int n) noexcept
{
    // |x| <= knee is false for a NaN and for the infinities, as the clip's own test is.
    const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const __m128 knee = _mm_set1_ps (kSoftClipKnee);
    __m128 inside = _mm_castsi128_ps (_mm_set1_epi32 (-1));
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128 a = _mm_cmple_ps (_mm_and_ps (_mm_loadu_ps (left + i), magnitude), knee);
        const __m128 b = _mm_cmple_ps (_mm_and_ps (_mm_loadu_ps (right + i), magnitude), knee);
        inside = _mm_and_ps (inside, _mm_and_ps (a, b));
    }
    bool tail = true;
    for (; i < n; ++i)
        tail = tail && std::fabs (left[i]) <= kSoftClipKnee && std::fabs (right[i]) <= kSoftClipKnee;
    // 0xF means that no lane failed in any group of four.
    return _mm_movemask_ps (inside) == 0xF && tail;
}
