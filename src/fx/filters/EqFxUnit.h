#pragma once

#include "fx/unit/FxUnit.h"

#include <emmintrin.h>

// One second-order section in transposed direct form II, in double precision.
struct EqBiquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;

    double process (double x) noexcept
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// One section of both channels side by side, left in lane 0 and right in lane 1 of double
// registers: every lane does EqBiquad::process's operations in their order.
struct EqSectionLanes
{
    __m128d b0, b1, b2, a1, a2, z1, z2;

    void loadCoefficients (const EqBiquad& c) noexcept
    {
        b0 = _mm_set1_pd (c.b0);
        b1 = _mm_set1_pd (c.b1);
        b2 = _mm_set1_pd (c.b2);
        a1 = _mm_set1_pd (c.a1);
        a2 = _mm_set1_pd (c.a2);
    }
    void loadStates (const EqBiquad& l, const EqBiquad& r) noexcept
    {
        z1 = _mm_setr_pd (l.z1, r.z1);
        z2 = _mm_setr_pd (l.z2, r.z2);
    }
    void storeStates (EqBiquad& l, EqBiquad& r) const noexcept
    {
        _mm_storel_pd (&l.z1, z1);
        _mm_storeh_pd (&r.z1, z1);
        _mm_storel_pd (&l.z2, z2);
        _mm_storeh_pd (&r.z2, z2);
    }
    __m128d process (__m128d x) noexcept
    {
        const __m128d y = _mm_add_pd (_mm_mul_pd (b0, x), z1);
        z1 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (b1, x), _mm_mul_pd (a1, y)), z2);
        z2 = _mm_sub_pd (_mm_mul_pd (b2, x), _mm_mul_pd (a2, y));
        return y;
    }
};

// The four-band equaliser (kind 7): a high-pass, two peaking bands and a low-pass, switched in
// two groups (high-pass with low-pass, the two peaking bands). Designed and run in double
// precision; inactive, and passed around by the chain, while both groups are off.
class EqFxUnit : public FxUnit
{
public:
    static constexpr int32_t kBands = 4;

    // While a parameter ramps, the bands are designed every few samples and their coefficients
    // glide in between.
    EqFxUnit() noexcept;

    int32_t typeId() const noexcept override { return 7; }
    void prepare (double newSampleRate, int maxBlockSize) override;
    bool isActive() const noexcept override { return hpLpOn || midOn; }
    void reset() noexcept override { clearStates(); }
    void updateParams (const FxParamView& view, double tempo, double sampleRate) noexcept override;
    FxStereoSample processSample (float left, float right) noexcept override;
    void processBlock (float* left, float* right, int n) noexcept override;
    void processGliding (float* left, float* right, int n) noexcept override;

    // Coefficients of one band (0 high-pass, 1 and 2 peaking, 3 low-pass) into both channels.
    void designBand (int32_t band) noexcept;
    void clearStates() noexcept;

    double designRate = 48000.0;
    float band1Freq = 20.0f, band1Q = 0.707f;
    float band2Freq = 500.0f, band2Gain = 0.0f, band2Q = 1.0f;
    float band3Freq = 3000.0f, band3Gain = 0.0f, band3Q = 1.0f;
    float band4Freq = 18000.0f, band4Q = 0.707f;
    EqBiquad left[kBands];
    EqBiquad right[kBands];
    bool stageOn[kBands] = { true, true, true, true };
    bool midOn = false;
    bool hpLpOn = false;
    // Every band holds the design of its present values (set by prepare).
    bool designed = false;
    // The sine and cosine of each peaking band's design angle, computed again when it moves.
    struct PeakAngle
    {
        double w = -1.0, sine = 0.0, cosine = 0.0;
    };
    PeakAngle peakAngles[2];

private:
    // The bands that are on, over n samples, the coefficients gliding along a running glide
    // (Glides) or held.
    template <bool Glides>
    void runBandsOn (float* l, float* r, int n) noexcept;
    template <int32_t Count, bool Glides>
    void runBands (const int32_t (&bands)[kBands], float* l, float* r, int n) noexcept;
};
