/*
 * Works out a part's follower inputs and, in a second pass, its width, output gain, peak and
 * follower level, four samples at a time with SSE. followerInputs fills x from the two channels;
 * widenAndFollow later overwrites those channels in place and steps the follower over x, so the
 * level depends on the samples as they were when x was filled. In both functions a scalar loop
 * finishes the last one to three samples with the same arithmetic.
 */
#include "processor/audio/PartWidthPass.h"

#include "engine/voice/PartEngine.h"

#include <emmintrin.h>

void followerInputs (const float* left, const float* right, float* x, int n) noexcept
{
    // (|L| + |R|) / 2: the halving is exact, so a product by 0.5 gives the quotient's bits.
    const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const __m128 half = _mm_set1_ps (0.5f);
    int i = 0;
    // For n = 10 this loop covers samples 0 to 7 and the scalar loop takes 8 and 9. Loads and
    // stores are the unaligned kind, so the buffers need no 16-byte alignment.
    for (; i + 4 <= n; i += 4)
    {
        const __m128 a = _mm_and_ps (_mm_loadu_ps (left + i), magnitude);
        const __m128 b = _mm_and_ps (_mm_loadu_ps (right + i), magnitude);
        _mm_storeu_ps (x + i, _mm_mul_ps (_mm_add_ps (a, b), half));
    }
    for (; i < n; ++i)
        x[i] = PartEngine::followerInput (left[i], right[i]);
}

float widenAndFollow (float* left, float* right, int n, const PartWidthGains& gains, float peak, const float* x,
                      PartFollower& follower) noexcept
{
    // Held in locals because stores through left and right could alias the follower's floats; the
    // level is written back once at the end.
    const float attack = follower.attackCoef;
    const float release = follower.releaseCoef;
    float level = follower.level;

    // The peak as four lanes of running maxima, folded at the end. Every value is positive or
    // +0 and a NaN never wins (maxps (a, m) is a > m ? a : m, the scalar select), so the order
    // of the comparisons does not change the result.
    const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const __m128 half = _mm_set1_ps (0.5f);
    const __m128 width = _mm_set1_ps (gains.width);
    const __m128 gain = _mm_set1_ps (gains.outputGain);
    const __m128 gainL = _mm_set1_ps (gains.leftGain);
    const __m128 gainR = _mm_set1_ps (gains.rightGain);
    __m128 running = _mm_set1_ps (peak);
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128 l = _mm_loadu_ps (left + i);
        const __m128 r = _mm_loadu_ps (right + i);
        // With L = 0.8, R = 0.2 and width 1, side is 0.3 and mid 0.5, which gives back 0.8 and
        // 0.2. Width 0 puts 0.5 in both channels.
        const __m128 side = _mm_mul_ps (_mm_mul_ps (_mm_sub_ps (l, r), half), width);
        const __m128 mid = _mm_mul_ps (_mm_add_ps (l, r), half);
        const __m128 outL = _mm_mul_ps (_mm_add_ps (mid, side), gain);
        const __m128 outR = _mm_mul_ps (_mm_sub_ps (mid, side), gain);
        _mm_storeu_ps (left + i, outL);
        _mm_storeu_ps (right + i, outR);
        // The mixer gains count only towards the peak; the stored samples do not carry them.
        const __m128 a = _mm_and_ps (_mm_mul_ps (outL, gainL), magnitude);
        const __m128 b = _mm_and_ps (_mm_mul_ps (outR, gainR), magnitude);
        running = _mm_max_ps (b, _mm_max_ps (a, running));

        level = PartEngine::followerStep (level, x[i], attack, release);
        level = PartEngine::followerStep (level, x[i + 1], attack, release);
        level = PartEngine::followerStep (level, x[i + 2], attack, release);
        level = PartEngine::followerStep (level, x[i + 3], attack, release);
    }
    float lanes[4];
    _mm_storeu_ps (lanes, running);
    // The leftover samples update lane 0 only, which the fold below then compares with the other
    // three. With n = 0 the incoming peak comes back as it was.
    for (; i < n; ++i)
    {
        const float side = (left[i] - right[i]) * 0.5f * gains.width;
        const float mid = (left[i] + right[i]) * 0.5f;
        left[i] = (mid + side) * gains.outputGain;
        right[i] = (mid - side) * gains.outputGain;
        const float a = std::fabs (left[i] * gains.leftGain);
        const float b = std::fabs (right[i] * gains.rightGain);
        lanes[0] = a > lanes[0] ? a : lanes[0];
        lanes[0] = b > lanes[0] ? b : lanes[0];
        level = PartEngine::followerStep (level, x[i], attack, release);
    }
    for (int k = 1; k < 4; ++k)
        lanes[0] = lanes[k] > lanes[0] ? lanes[k] : lanes[0];
    follower.level = level;
    return lanes[0];
}
