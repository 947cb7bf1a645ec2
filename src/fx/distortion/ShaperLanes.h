#pragma once

#include "fx/distortion/DistortionStages.h"

#include <emmintrin.h>

// The shaper's tone stage, DC tracker and mix for the left and right channel side by side, in
// lanes 0 and 1 of SSE registers (the DC tracker in the two lanes of a double register). Every
// lane does the float and double operations of DistortionShaper::applyTone and the distortion's
// mix in their order, so the soft clip's arguments are the same bit for bit. load takes the
// shaper's states and settings for a block in which they hold; store gives the states back.
struct ShaperLanes
{
    __m128 toneState;   // left, right; lanes 2 and 3 unused
    __m128d dc;         // left, right
    __m128 toneCoef, tone, lift, mix, clipScale;
    __m128d dcCoef;
    bool darkens = false;

    void load (const DistortionShaper& shaper, float scale) noexcept
    {
        toneState = _mm_setr_ps (shaper.toneLeft, shaper.toneRight, 0.0f, 0.0f);
        dc = _mm_setr_pd (shaper.dcLeft, shaper.dcRight);
        toneCoef = _mm_set1_ps (shaper.toneCoef);
        tone = _mm_set1_ps (shaper.tone);
        lift = _mm_set1_ps (shaper.tone - 0.5f);
        mix = _mm_set1_ps (shaper.mix);
        clipScale = _mm_set1_ps (scale);
        dcCoef = _mm_set1_pd (shaper.dcCoef);
        darkens = shaper.tone < 0.5f;
    }

    void store (DistortionShaper& shaper) const noexcept
    {
        alignas (16) float tones[4];
        _mm_store_ps (tones, toneState);
        shaper.toneLeft = tones[0];
        shaper.toneRight = tones[1];
        _mm_storel_pd (&shaper.dcLeft, dc);
        _mm_storeh_pd (&shaper.dcRight, dc);
    }

    // The soft clip's arguments in lanes 0 and 1 from the wet (after its make-up gain) and dry
    // samples there: tone, DC tracker, then clipScale (dry + (wet - dry) mix).
    [[gnu::always_inline]] __m128 toClip (__m128 wet, __m128 dry) noexcept
    {
        toneState = _mm_add_ps (toneState, _mm_mul_ps (_mm_sub_ps (wet, toneState), toneCoef));
        const __m128 h = _mm_sub_ps (wet, toneState);
        __m128 toned;
        if (darkens)
            toned = _mm_add_ps (toneState, _mm_mul_ps (_mm_set1_ps (2.0f), _mm_mul_ps (tone, h)));
        else
        {
            const __m128 b = _mm_add_ps (wet, _mm_mul_ps (_mm_set1_ps (0.6f), h));
            toned = _mm_add_ps (wet, _mm_mul_ps (_mm_set1_ps (2.0f), _mm_mul_ps (_mm_sub_ps (b, wet), lift)));
        }
        const __m128d x = _mm_cvtps_pd (toned);
        dc = _mm_add_pd (dc, _mm_mul_pd (_mm_sub_pd (x, dc), dcCoef));
        const __m128 w = _mm_cvtpd_ps (_mm_sub_pd (x, dc));
        return _mm_mul_ps (clipScale, _mm_add_ps (dry, _mm_mul_ps (_mm_sub_ps (w, dry), mix)));
    }
};
