#pragma once

#include "engine/core/HalfbandOversampler.h"
#include "fx/distortion/DistortionStages.h"

#include <cstdint>

#include <emmintrin.h>

// Four channels of HalfbandOversampler side by side, one to a lane of an SSE register: the
// distortion's wet left, wet right, dry left and dry right. Every lane does its channel's float
// operations in the order HalfbandOversampler::process does them, so the samples are the same bit
// for bit. Only primed channels run here (the priming stays with the channels' own process);
// load takes their states, store gives them back. process is inline, so that a block loop keeps
// the states in registers.
struct OversamplerLanes
{
    // The curve settings of DistortionShaper::shapeFast in register form, worked out once for a
    // block: the gain, and the asymmetry's scale of the side it scales (negative samples for a
    // positive asymmetry, the others for a negative one, none at 0).
    struct Shaping
    {
        float gainValue, scaleValue;
        __m128 gain, scale;
        int32_t side = 0;   // 1: scale u < 0, -1: scale u >= 0, 0: none

        Shaping (float asymmetry, float g) noexcept
            : gainValue (g),
              scaleValue (asymmetry > 0.0f ? 1.0f - 0.7f * asymmetry : 1.0f + 0.7f * asymmetry),
              gain (_mm_set1_ps (gainValue)),
              scale (_mm_set1_ps (scaleValue)),
              side (asymmetry > 0.0f ? 1 : (asymmetry < 0.0f ? -1 : 0))
        {
        }
    };

    __m128 upsampler[4];     // A1, A2, B1, B2
    __m128 decimator[5];     // A1, A2, B1, B2, delayed B
    __m128 upsampler4x[2];
    __m128 decimator4x[3];   // branch A state, branch B state, delayed branch-B output

    void load (HalfbandOversampler* const (&channels)[4]) noexcept;
    // At factor 2 each channel's second stage is left unprimed, as its own 2x call leaves it.
    void store (HalfbandOversampler* const (&channels)[4], int32_t factor) const noexcept;

    // The path of one base-rate sample per lane at factor 4 (else 2) runs in three steps, so that
    // a block can take each step over a stretch of samples: the curve, which carries no state
    // from sample to sample, then runs its samples side by side in time. Factor and curve are
    // template arguments, so that a block loop runs without their tests.

    // Up-sampling: the factor high-rate samples of x into high, in the order downsample takes them.
    template <int32_t factor>
    [[gnu::always_inline]] void upsample (__m128 x, __m128* high) noexcept
    {
        const __m128 u0 = allpass (_mm_set1_ps (kHalfbandA2), allpass (_mm_set1_ps (kHalfbandA1), x, upsampler[0]), upsampler[1]);
        const __m128 u1 = allpass (_mm_set1_ps (kHalfbandB2), allpass (_mm_set1_ps (kHalfbandB1), x, upsampler[2]), upsampler[3]);
        if constexpr (factor == 4)
        {
            const __m128 kA = _mm_set1_ps (HalfbandOversampler::k4xA), kB = _mm_set1_ps (HalfbandOversampler::k4xB);
            high[0] = allpass (kA, u0, upsampler4x[0]);
            high[1] = allpass (kB, u0, upsampler4x[1]);
            high[2] = allpass (kA, u1, upsampler4x[0]);
            high[3] = allpass (kB, u1, upsampler4x[1]);
        }
        else
        {
            high[0] = u0;
            high[1] = u1;
        }
    }

    // The curve: DistortionShaper::shapeFast of the given settings on the wet lanes (0 and 1) of
    // two high-rate samples, gathered into one register so that the curve runs once for both;
    // the dry lanes pass unchanged.
    template <int32_t curve>
    [[gnu::always_inline]] static void shapeWetPair (__m128& first, __m128& second, const Shaping& shaping) noexcept
    {
        const __m128 shaped = shapeFast<curve> (_mm_movelh_ps (first, second), shaping);   // first 0, 1, second 0, 1
        first = _mm_shuffle_ps (shaped, first, _MM_SHUFFLE (3, 2, 1, 0));
        second = _mm_shuffle_ps (shaped, second, _MM_SHUFFLE (3, 2, 3, 2));
    }

    // Down-sampling of the factor shaped high-rate samples of one base-rate sample.
    template <int32_t factor>
    [[gnu::always_inline]] __m128 downsample (const __m128* high) noexcept
    {
        __m128 v0, v1;
        if constexpr (factor == 4)
        {
            const __m128 kA = _mm_set1_ps (HalfbandOversampler::k4xA), kB = _mm_set1_ps (HalfbandOversampler::k4xB);
            const auto decimate4x = [&] (__m128 a, __m128 b) {
                const __m128 r = allpass (kA, a, decimator4x[0]);
                const __m128 out = _mm_mul_ps (_mm_set1_ps (0.5f), _mm_add_ps (r, decimator4x[2]));
                decimator4x[2] = allpass (kB, b, decimator4x[1]);
                return out;
            };
            v0 = decimate4x (high[0], high[1]);
            v1 = decimate4x (high[2], high[3]);
        }
        else
        {
            v0 = high[0];
            v1 = high[1];
        }
        const __m128 yA = allpass (_mm_set1_ps (kHalfbandA2), allpass (_mm_set1_ps (kHalfbandA1), v0, decimator[0]), decimator[1]);
        const __m128 yB = allpass (_mm_set1_ps (kHalfbandB2), allpass (_mm_set1_ps (kHalfbandB1), v1, decimator[2]), decimator[3]);
        const __m128 out = _mm_mul_ps (_mm_set1_ps (0.5f), _mm_add_ps (yA, decimator[4]));
        decimator[4] = yB;
        return out;
    }

private:
    // allpassSection of every lane: y = k u + s, s = u - k y.
    static __m128 allpass (__m128 k, __m128 u, __m128& s) noexcept
    {
        const __m128 y = _mm_add_ps (_mm_mul_ps (k, u), s);
        s = _mm_sub_ps (u, _mm_mul_ps (k, y));
        return y;
    }

    // mask ? a : b, lane by lane.
    static __m128 select (__m128 mask, __m128 a, __m128 b) noexcept
    {
        return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
    }

    // std::min (std::max (x, low), high) of every lane, NaN passing as std::max and std::min pass it.
    static __m128 clamp (__m128 x, float low, float high) noexcept
    {
        return _mm_min_ps (_mm_set1_ps (high), _mm_max_ps (_mm_set1_ps (low), x));
    }

    // fastTanh of every lane.
    static __m128 fastTanh (__m128 x) noexcept
    {
        const __m128 a = clamp (x, -4.97f, 4.97f);
        const __m128 b = _mm_mul_ps (a, a);
        const auto term = [b] (__m128 inner, float c) { return _mm_add_ps (_mm_mul_ps (inner, b), _mm_set1_ps (c)); };
        const __m128 numerator = term (term (_mm_add_ps (b, _mm_set1_ps (378.0f)), 17325.0f), 135135.0f);
        const __m128 denominator = term (term (_mm_add_ps (_mm_mul_ps (_mm_set1_ps (28.0f), b), _mm_set1_ps (3150.0f)), 62370.0f), 135135.0f);
        return clamp (_mm_div_ps (_mm_mul_ps (a, numerator), denominator), -1.0f, 1.0f);
    }

    // DistortionShaper::shapeFast of every lane.
    template <int32_t curve>
    static __m128 shapeFast (__m128 u, const Shaping& shaping) noexcept
    {
        u = _mm_mul_ps (u, shaping.gain);
        if (shaping.side > 0)
            u = select (_mm_cmplt_ps (u, _mm_setzero_ps()), _mm_mul_ps (u, shaping.scale), u);
        else if (shaping.side < 0)
            u = select (_mm_cmpge_ps (u, _mm_setzero_ps()), _mm_mul_ps (u, shaping.scale), u);
        if constexpr (curve == DistortionShaper::Tape)
        {
            const __m128 t = fastTanh (u);
            const __m128 cubic = _mm_mul_ps (_mm_mul_ps (_mm_mul_ps (_mm_set1_ps (0.08f), t), t), t);
            return _mm_add_ps (cubic, _mm_mul_ps (_mm_set1_ps (0.92f), t));
        }
        else if constexpr (curve == DistortionShaper::Tube)
            return fastTanh (select (_mm_cmpge_ps (u, _mm_setzero_ps()), u, _mm_mul_ps (_mm_set1_ps (0.7f), u)));
        else
            return _mm_mul_ps (_mm_set1_ps (0.85f), fastTanh (_mm_mul_ps (_mm_set1_ps (3.5f), u)));
    }
};
