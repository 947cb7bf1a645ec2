#include "fx/distortion/OversamplerLanes.h"

#include "fx/distortion/DistortionStages.h"

namespace
{
// allpassSection of every lane: y = k u + s, s = u - k y.
__m128 allpassLanes (__m128 k, __m128 u, __m128& s) noexcept
{
    const __m128 y = _mm_add_ps (_mm_mul_ps (k, u), s);
    s = _mm_sub_ps (u, _mm_mul_ps (k, y));
    return y;
}

// mask ? a : b, lane by lane.
__m128 selectLanes (__m128 mask, __m128 a, __m128 b) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
}

// std::min (std::max (x, low), high) of every lane, NaN passing as std::max and std::min pass it.
__m128 clampLanes (__m128 x, float low, float high) noexcept
{
    return _mm_min_ps (_mm_set1_ps (high), _mm_max_ps (_mm_set1_ps (low), x));
}

// fastTanh of every lane.
__m128 fastTanhLanes (__m128 x) noexcept
{
    const __m128 a = clampLanes (x, -4.97f, 4.97f);
    const __m128 b = _mm_mul_ps (a, a);
    const auto term = [b] (__m128 inner, float c) { return _mm_add_ps (_mm_mul_ps (inner, b), _mm_set1_ps (c)); };
    const __m128 numerator = term (term (_mm_add_ps (b, _mm_set1_ps (378.0f)), 17325.0f), 135135.0f);
    const __m128 denominator = term (term (_mm_add_ps (_mm_mul_ps (_mm_set1_ps (28.0f), b), _mm_set1_ps (3150.0f)), 62370.0f), 135135.0f);
    return clampLanes (_mm_div_ps (_mm_mul_ps (a, numerator), denominator), -1.0f, 1.0f);
}

// DistortionShaper::shapeFast of every lane; inlined into process, which calls it on every
// high-rate sample.
[[gnu::always_inline]] inline __m128 shapeFastLanes (__m128 u, int32_t curve, float asymmetry, float gain) noexcept
{
    u = _mm_mul_ps (u, _mm_set1_ps (gain));
    if (asymmetry > 0.0f)
        u = selectLanes (_mm_cmplt_ps (u, _mm_setzero_ps()), _mm_mul_ps (u, _mm_set1_ps (1.0f - 0.7f * asymmetry)), u);
    else if (asymmetry < 0.0f)
        u = selectLanes (_mm_cmpge_ps (u, _mm_setzero_ps()), _mm_mul_ps (u, _mm_set1_ps (1.0f + 0.7f * asymmetry)), u);
    switch (curve)
    {
        case DistortionShaper::Tape:
        {
            const __m128 t = fastTanhLanes (u);
            const __m128 cubic = _mm_mul_ps (_mm_mul_ps (_mm_mul_ps (_mm_set1_ps (0.08f), t), t), t);
            return _mm_add_ps (cubic, _mm_mul_ps (_mm_set1_ps (0.92f), t));
        }
        case DistortionShaper::Tube:
            return fastTanhLanes (selectLanes (_mm_cmpge_ps (u, _mm_setzero_ps()), u, _mm_mul_ps (_mm_set1_ps (0.7f), u)));
        default: return _mm_mul_ps (_mm_set1_ps (0.85f), fastTanhLanes (_mm_mul_ps (_mm_set1_ps (3.5f), u)));
    }
}

// Lane c of four values, one from each channel.
template <typename Get>
__m128 gather (HalfbandOversampler* const (&channels)[4], Get get) noexcept
{
    return _mm_setr_ps (get (*channels[0]), get (*channels[1]), get (*channels[2]), get (*channels[3]));
}

template <typename Field>
void scatter (HalfbandOversampler* const (&channels)[4], __m128 v, Field field) noexcept
{
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, v);
    for (int c = 0; c < 4; ++c)
        field (*channels[c]) = lanes[c];
}
} // namespace

void OversamplerLanes::load (HalfbandOversampler* const (&channels)[4]) noexcept
{
    for (int k = 0; k < 4; ++k)
        upsampler[k] = gather (channels, [k] (const HalfbandOversampler& o) { return o.upsampler[k]; });
    decimator[0] = gather (channels, [] (const HalfbandOversampler& o) { return o.decimator.stateA1; });
    decimator[1] = gather (channels, [] (const HalfbandOversampler& o) { return o.decimator.stateA2; });
    decimator[2] = gather (channels, [] (const HalfbandOversampler& o) { return o.decimator.stateB1; });
    decimator[3] = gather (channels, [] (const HalfbandOversampler& o) { return o.decimator.stateB2; });
    decimator[4] = gather (channels, [] (const HalfbandOversampler& o) { return o.decimator.delayedB; });
    for (int k = 0; k < 2; ++k)
        upsampler4x[k] = gather (channels, [k] (const HalfbandOversampler& o) { return o.upsampler4x[k]; });
    for (int k = 0; k < 3; ++k)
        decimator4x[k] = gather (channels, [k] (const HalfbandOversampler& o) { return o.decimator4x[k]; });
}

void OversamplerLanes::store (HalfbandOversampler* const (&channels)[4], int32_t factor) const noexcept
{
    for (int k = 0; k < 4; ++k)
        scatter (channels, upsampler[k], [k] (HalfbandOversampler& o) -> float& { return o.upsampler[k]; });
    scatter (channels, decimator[0], [] (HalfbandOversampler& o) -> float& { return o.decimator.stateA1; });
    scatter (channels, decimator[1], [] (HalfbandOversampler& o) -> float& { return o.decimator.stateA2; });
    scatter (channels, decimator[2], [] (HalfbandOversampler& o) -> float& { return o.decimator.stateB1; });
    scatter (channels, decimator[3], [] (HalfbandOversampler& o) -> float& { return o.decimator.stateB2; });
    scatter (channels, decimator[4], [] (HalfbandOversampler& o) -> float& { return o.decimator.delayedB; });
    for (int k = 0; k < 2; ++k)
        scatter (channels, upsampler4x[k], [k] (HalfbandOversampler& o) -> float& { return o.upsampler4x[k]; });
    for (int k = 0; k < 3; ++k)
        scatter (channels, decimator4x[k], [k] (HalfbandOversampler& o) -> float& { return o.decimator4x[k]; });
    for (HalfbandOversampler* o : channels)
        o->primed4x = factor == 4;
}

__m128 OversamplerLanes::process (__m128 x, int32_t factor, int32_t curve, float asymmetry, float gain) noexcept
{
    const __m128 wetLanes = _mm_castsi128_ps (_mm_setr_epi32 (-1, -1, 0, 0));
    const auto shape = [=] (__m128 u) { return selectLanes (wetLanes, shapeFastLanes (u, curve, asymmetry, gain), u); };

    const __m128 u0 = allpassLanes (_mm_set1_ps (kHalfbandA2), allpassLanes (_mm_set1_ps (kHalfbandA1), x, upsampler[0]), upsampler[1]);
    const __m128 u1 = allpassLanes (_mm_set1_ps (kHalfbandB2), allpassLanes (_mm_set1_ps (kHalfbandB1), x, upsampler[2]), upsampler[3]);

    __m128 v0, v1;
    if (factor == 4)
    {
        const __m128 kA = _mm_set1_ps (HalfbandOversampler::k4xA), kB = _mm_set1_ps (HalfbandOversampler::k4xB);
        const __m128 a0 = allpassLanes (kA, u0, upsampler4x[0]);
        const __m128 b0 = allpassLanes (kB, u0, upsampler4x[1]);
        const __m128 a1 = allpassLanes (kA, u1, upsampler4x[0]);
        const __m128 b1 = allpassLanes (kB, u1, upsampler4x[1]);
        const auto decimate4x = [&] (__m128 a, __m128 b) {
            const __m128 r = allpassLanes (kA, a, decimator4x[0]);
            const __m128 out = _mm_mul_ps (_mm_set1_ps (0.5f), _mm_add_ps (r, decimator4x[2]));
            decimator4x[2] = allpassLanes (kB, b, decimator4x[1]);
            return out;
        };
        const __m128 p0 = shape (a0), q0 = shape (b0), p1 = shape (a1), q1 = shape (b1);
        v0 = decimate4x (p0, q0);
        v1 = decimate4x (p1, q1);
    }
    else
    {
        v0 = shape (u0);
        v1 = shape (u1);
    }

    const __m128 yA = allpassLanes (_mm_set1_ps (kHalfbandA2), allpassLanes (_mm_set1_ps (kHalfbandA1), v0, decimator[0]), decimator[1]);
    const __m128 yB = allpassLanes (_mm_set1_ps (kHalfbandB2), allpassLanes (_mm_set1_ps (kHalfbandB1), v1, decimator[2]), decimator[3]);
    const __m128 out = _mm_mul_ps (_mm_set1_ps (0.5f), _mm_add_ps (yA, decimator[4]));
    decimator[4] = yB;
    return out;
}
