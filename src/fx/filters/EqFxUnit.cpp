#include "fx/filters/EqFxUnit.h"

#include "engine/core/Pi.h"

#include "fx/unit/FxUnitHelpers.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include <emmintrin.h>

namespace
{
float clampTo (float x, float lo, float hi) noexcept
{
    return x < lo ? lo : std::min (x, hi);
}

// One sample through the section state s with the coefficients of c: the right channel runs on
// the left sections' coefficients, which are always the same as its own, so that a ramp glides
// one set of coefficients.
double runSection (const EqBiquad& c, EqBiquad& s, double x) noexcept
{
    const double y = c.b0 * x + s.z1;
    s.z1 = c.b1 * x - c.a1 * y + s.z2;
    s.z2 = c.b2 * x - c.a2 * y;
    return y;
}

void setCoefficients (EqBiquad& l, EqBiquad& r, double b0, double b1, double b2, double a1, double a2) noexcept
{
    for (EqBiquad* s : { &l, &r })
    {
        s->b0 = b0;
        s->b1 = b1;
        s->b2 = b2;
        s->a1 = a1;
        s->a2 = a2;
    }
}

// One sample through a section in both lanes of SSE2 double registers, left in lane 0 and right
// in lane 1: each lane does the operations of runSection in their order.
[[gnu::always_inline]] inline __m128d runSectionLanes (__m128d b0, __m128d b1, __m128d b2, __m128d a1, __m128d a2, __m128d& z1,
                                                       __m128d& z2, __m128d x) noexcept
{
    const __m128d y = _mm_add_pd (_mm_mul_pd (b0, x), z1);
    z1 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (b1, x), _mm_mul_pd (a1, y)), z2);
    z2 = _mm_sub_pd (_mm_mul_pd (b2, x), _mm_mul_pd (a2, y));
    return y;
}

// Sample i of both channels through bands in turn, given one band's section step.
template <int32_t Count, typename Band>
[[gnu::always_inline]] inline void runSampleLanes (float* l, float* r, int i, Band band) noexcept
{
    __m128d x = _mm_cvtps_pd (_mm_setr_ps (l[i], r[i], 0.0f, 0.0f));
    for (int32_t k = 0; k < Count; ++k)
        x = band (k, x);
    const __m128 out = _mm_cvtpd_ps (x);
    l[i] = _mm_cvtss_f32 (out);
    r[i] = _mm_cvtss_f32 (_mm_shuffle_ps (out, out, 1));
}
} // namespace

EqFxUnit::EqFxUnit() noexcept
{
    rampUpdateInterval = 64;
    // Both channels run on the left sections' coefficients (see processSample): band b's are
    // listed values 5 b to 5 b + 4.
    for (EqBiquad& section : left)
        for (double* c : { &section.b0, &section.b1, &section.b2, &section.a1, &section.a2 })
            rampGlide.add (*c);
    // designBand tells the glide which coefficients it writes.
    rampGlide.trackChanges();
}

void EqFxUnit::prepare (double newSampleRate, int)
{
    designRate = newSampleRate;
    clearStates();
    for (int32_t band = 0; band < kBands; ++band)
        designBand (band);
    designed = true;
}

void EqFxUnit::clearStates() noexcept
{
    for (int32_t band = 0; band < kBands; ++band)
    {
        left[band].z1 = left[band].z2 = 0.0;
        right[band].z1 = right[band].z2 = 0.0;
    }
}

void EqFxUnit::designBand (int32_t band) noexcept
{
    rampGlide.changed (uint64_t { 0x1f } << (5 * band));
    const double fs = designRate;
    if (band == 0 || band == 3)
    {
        const double f = band == 0 ? band1Freq : band4Freq;
        const double q = band == 0 ? band1Q : band4Q;
        const double k = std::tan (kPi * std::min (f, 0.45 * fs) / fs);
        if (band == 0)
        {
            const double n = 1.0 / (1.0 + k / q + k * k);
            setCoefficients (left[0], right[0], n, -2.0 * n, n, 2.0 * (k * k - 1.0) * n, (1.0 - k / q + k * k) * n);
        }
        else
        {
            const double w = 1.0 / k;
            const double n = 1.0 / (1.0 + w / q + w * w);
            setCoefficients (left[3], right[3], n, 2.0 * n, n, 2.0 * (1.0 - w * w) * n, (1.0 - w / q + w * w) * n);
        }
        return;
    }
    const double f = band == 1 ? band2Freq : band3Freq;
    const double gain = band == 1 ? band2Gain : band3Gain;
    const double q = band == 1 ? band2Q : band3Q;
    const double a = std::pow (10.0, gain / 40.0);
    const double w = kTwoPi * std::max (2.0, std::min (f, 0.45 * fs)) / fs;
    PeakAngle& angle = peakAngles[band - 1];
    if (! (w == angle.w))
    {
        angle.w = w;
        angle.sine = std::sin (w);
        angle.cosine = std::cos (w);
        angle.q = -1.0;
    }
    if (! (q == angle.q))
    {
        angle.q = q;
        angle.alpha = angle.sine * 0.5 / q;
    }
    const double alpha = angle.alpha;
    const double a0 = 1.0 + alpha / a;
    // The four quotients by a0 two to an instruction, each lane dividing as a scalar division
    // would: the design waits on one division's latency after a0 instead of on four in turn.
    const __m128d by = _mm_set1_pd (a0);
    const __m128d b0b1 = _mm_div_pd (_mm_setr_pd (1.0 + a * alpha, -2.0 * angle.cosine), by);
    const __m128d b2a2 = _mm_div_pd (_mm_setr_pd (1.0 - a * alpha, 1.0 - alpha / a), by);
    const double c = _mm_cvtsd_f64 (_mm_unpackhi_pd (b0b1, b0b1));
    setCoefficients (left[band], right[band], _mm_cvtsd_f64 (b0b1), c, _mm_cvtsd_f64 (b2a2), c, _mm_cvtsd_f64 (_mm_unpackhi_pd (b2a2, b2a2)));
}

uint32_t EqFxUnit::realsMoved (const FxParamView& view) noexcept
{
    constexpr uint32_t every = (1u << kParams) - 1u;
    if (view.reals == nullptr || view.specCount < kParams)
    {
        realsSeen = false;
        return every;
    }
    // Compared as bits, four at a time, and taken in the same pass.
    uint32_t moved = realsSeen ? 0u : every;
    for (int k = 0; k < kParams; k += 4)
    {
        float* const seen = seenReals + k;
        moved |= fourFloatsDiffering (seen, view.reals + k) << k;
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (seen), _mm_loadu_si128 (reinterpret_cast<const __m128i*> (view.reals + k)));
    }
    realsSeen = true;
    return moved;
}

void EqFxUnit::updateParams (const FxParamView& view, double, double) noexcept
{
    midOn = view.get (5) > 0.5f;
    hpLpOn = view.get (0) > 0.5f;
    // A band is designed again only when one of its values moved (every band after prepare):
    // while a ramp runs this update comes every few samples, and only the bands of the
    // parameters that moved are looked at. A band's parameters follow one another from its
    // frequency (first): the gain of a peaking band, then its Q.
    const uint32_t moved = realsMoved (view);
    const auto setBand = [&] (int32_t band, int32_t first, float& frequency, float lowest, float highest, float* gain,
                              float& quality, float lowestQ, float highestQ) {
        const int32_t count = gain != nullptr ? 3 : 2;
        if (designed && (moved >> first & ((1u << count) - 1u)) == 0)
            return;
        const float f = clampTo (view.get (first), lowest, highest);
        const float g = gain != nullptr ? clampTo (view.get (first + 1), -18.0f, 18.0f) : 0.0f;
        const float q = clampTo (view.get (first + count - 1), lowestQ, highestQ);
        if (designed && frequency == f && quality == q && (gain == nullptr || *gain == g))
            return;
        frequency = f;
        quality = q;
        if (gain != nullptr)
            *gain = g;
        designBand (band);
    };
    setBand (0, 1, band1Freq, 20.0f, 800.0f, nullptr, band1Q, 0.5f, 4.0f);
    setBand (1, 6, band2Freq, 80.0f, 4000.0f, &band2Gain, band2Q, 0.1f, 8.0f);
    setBand (2, 9, band3Freq, 500.0f, 12000.0f, &band3Gain, band3Q, 0.1f, 8.0f);
    setBand (3, 3, band4Freq, 2000.0f, 18000.0f, nullptr, band4Q, 0.5f, 4.0f);
    stageOn[0] = stageOn[3] = hpLpOn;
    stageOn[1] = stageOn[2] = midOn;
}

FxStereoSample EqFxUnit::processSample (float l, float r) noexcept
{
    double x = l, y = r;
    for (int32_t band = 0; band < kBands; ++band)
        if (stageOn[band])
        {
            x = left[band].process (x);
            y = runSection (left[band], right[band], y);
        }
    return { static_cast<float> (x), static_cast<float> (y) };
}


// The states stay in registers through the block, so that each band's recursion does not wait on
// memory; both channels run on the left sections' coefficients, held in registers. With Moving
// kStill no coefficient moves; else the samples on which the glide moves coefficients come first,
// with the coefficients of band Moving in the list (of every band, where Moving is Count) stepping
// along their ways in registers, paired (b0, b1), (b2, a1) and (a2, a2); then the glide lands
// every value where n samples leave it, and the rest run on the values it leaves.
template <int32_t Count, int32_t Moving>
void EqFxUnit::runBands (const int32_t* bands, float* l, float* r, int n) noexcept
{
    __m128d z1[Count], z2[Count], b0[Count], b1[Count], b2[Count], a1[Count], a2[Count];
    const auto hold = [&] (int32_t k) {
        const EqBiquad& c = left[bands[k]];
        b0[k] = _mm_set1_pd (c.b0);
        b1[k] = _mm_set1_pd (c.b1);
        b2[k] = _mm_set1_pd (c.b2);
        a1[k] = _mm_set1_pd (c.a1);
        a2[k] = _mm_set1_pd (c.a2);
    };
    for (int32_t k = 0; k < Count; ++k)
    {
        z1[k] = _mm_setr_pd (left[bands[k]].z1, right[bands[k]].z1);
        z2[k] = _mm_setr_pd (left[bands[k]].z2, right[bands[k]].z2);
        hold (k);
    }
    const auto runSample = [&] (int i) {
        runSampleLanes<Count> (l, r, i, [&] (int32_t k, __m128d x) {
            return runSectionLanes (b0[k], b1[k], b2[k], a1[k], a2[k], z1[k], z2[k], x);
        });
    };
    int i = 0;
    if constexpr (Moving != kStill)
    {
        constexpr int32_t first = Moving == Count ? 0 : Moving, last = Moving == Count ? Count : Moving + 1;
        // Each band's ways of b0, b1, b2, a1, a2 and a2 again, so that they step in pairs.
        alignas (32) double value[Count][6], stepBy[Count][6], curve[Count][6];
        for (int32_t k = first; k < last; ++k)
            for (int e = 0; e < 6; ++e)
            {
                const FxRampGlide::Way w = rampGlide.wayOf (5 * bands[k] + std::min (e, 4));
                value[k][e] = w.value;
                stepBy[k][e] = w.step;
                curve[k][e] = w.curve;
            }
        const int32_t moving = rampGlide.movingSamples (n);
        if constexpr (Moving == Count)
            for (; i < moving; ++i)
            {
                for (int32_t k = 0; k < Count; ++k)
                {
                    __m128d v[3];
                    for (int p = 0; p < 3; ++p)
                    {
                        v[p] = _mm_add_pd (_mm_load_pd (value[k] + 2 * p), _mm_load_pd (stepBy[k] + 2 * p));
                        _mm_store_pd (value[k] + 2 * p, v[p]);
                        _mm_store_pd (stepBy[k] + 2 * p, _mm_add_pd (_mm_load_pd (stepBy[k] + 2 * p), _mm_load_pd (curve[k] + 2 * p)));
                    }
                    b0[k] = _mm_unpacklo_pd (v[0], v[0]);
                    b1[k] = _mm_unpackhi_pd (v[0], v[0]);
                    b2[k] = _mm_unpacklo_pd (v[1], v[1]);
                    a1[k] = _mm_unpackhi_pd (v[1], v[1]);
                    a2[k] = v[2];
                }
                runSample (i);
            }
        else
        {
            // One band moves. Two of its coefficients are always equal (b1 and a1 of a peaking
            // band, b0 and b2 of the high- and low-pass), and so are their ways: its four distinct
            // ways step in two registers, (w0, w1) and (w2, w3), beside the samples, whose work
            // hides the chain of the steps' additions.
            const auto runOneMoving = [&] (auto peaking) {
                constexpr bool kPeak = decltype (peaking)::value;
                // The ways w0 to w3 among b0, b1, b2, a1, a2, and the coefficient equal to another.
                constexpr int way[4] = { 0, 1, kPeak ? 2 : 3, 4 };
                constexpr int twin = kPeak ? 3 : 2, original = kPeak ? 1 : 0;
                // Each pair of ways gathered from (and later put back into) their doubles one by
                // one, so that no wide load waits for two narrow stores.
                const auto pair = [] (const double* row, int a, int b) { return _mm_setr_pd (row[a], row[b]); };
                __m128d v01 = pair (value[Moving], way[0], way[1]), v23 = pair (value[Moving], way[2], way[3]);
                __m128d s01 = pair (stepBy[Moving], way[0], way[1]), s23 = pair (stepBy[Moving], way[2], way[3]);
                const __m128d c01 = pair (curve[Moving], way[0], way[1]), c23 = pair (curve[Moving], way[2], way[3]);
                for (; i < moving; ++i)
                {
                    v01 = _mm_add_pd (v01, s01);
                    s01 = _mm_add_pd (s01, c01);
                    v23 = _mm_add_pd (v23, s23);
                    s23 = _mm_add_pd (s23, c23);
                    const __m128d w0 = _mm_unpacklo_pd (v01, v01), w1 = _mm_unpackhi_pd (v01, v01), w2 = _mm_unpacklo_pd (v23, v23),
                                  w3 = _mm_unpackhi_pd (v23, v23);
                    runSampleLanes<Count> (l, r, i, [&] (int32_t k, __m128d x) {
                        if (k != Moving)
                            return runSectionLanes (b0[k], b1[k], b2[k], a1[k], a2[k], z1[k], z2[k], x);
                        if constexpr (kPeak)
                            return runSectionLanes (w0, w1, w2, w1, w3, z1[k], z2[k], x);
                        return runSectionLanes (w0, w1, w0, w2, w3, z1[k], z2[k], x);
                    });
                }
                _mm_storel_pd (value[Moving] + way[0], v01);
                _mm_storeh_pd (value[Moving] + way[1], v01);
                _mm_storel_pd (value[Moving] + way[2], v23);
                _mm_storeh_pd (value[Moving] + way[3], v23);
                _mm_storel_pd (stepBy[Moving] + way[0], s01);
                _mm_storeh_pd (stepBy[Moving] + way[1], s01);
                _mm_storel_pd (stepBy[Moving] + way[2], s23);
                _mm_storeh_pd (stepBy[Moving] + way[3], s23);
                value[Moving][twin] = value[Moving][original];
                stepBy[Moving][twin] = stepBy[Moving][original];
            };
            if (bands[Moving] == 1 || bands[Moving] == 2)
                runOneMoving (std::true_type {});
            else
                runOneMoving (std::false_type {});
        }
        // The ways back to the glide.
        FxRampGlide::Way ways[5 * kBands];
        uint64_t lent = 0;
        for (int32_t k = first; k < last; ++k)
        {
            for (int e = 0; e < 5; ++e)
                ways[5 * bands[k] + e] = { value[k][e], stepBy[k][e], -0.0 };
            lent |= uint64_t { 0x1f } << (5 * bands[k]);
        }
        rampGlide.endLent (n, lent, ways);
        for (int32_t k = 0; k < Count; ++k)
            hold (k);
    }
    for (; i < n; ++i)
        runSample (i);
    for (int32_t k = 0; k < Count; ++k)
    {
        _mm_storel_pd (&left[bands[k]].z1, z1[k]);
        _mm_storeh_pd (&right[bands[k]].z1, z1[k]);
        _mm_storel_pd (&left[bands[k]].z2, z2[k]);
        _mm_storeh_pd (&right[bands[k]].z2, z2[k]);
    }
}

template <int32_t Count, int32_t... Moving>
void EqFxUnit::runMoving (int32_t moving, const int32_t* bands, float* l, float* r, int n,
                          std::integer_sequence<int32_t, Moving...>) noexcept
{
    ((moving == Moving ? (runBands<Count, Moving> (bands, l, r, n), true) : false) || ...);
}

template <int32_t Count>
void EqFxUnit::runGliding (const int32_t* bands, float* l, float* r, int n) noexcept
{
    // The one band in the list whose coefficients the glide moves; Count where more than one
    // moves; none: the glide steps only values of bands that are off.
    int32_t moving = kStill;
    for (int32_t k = 0; k < Count; ++k)
        if ((rampGlide.movingValues() >> (5 * bands[k]) & 0x1f) != 0)
            moving = moving == kStill ? k : Count;
    if (moving == kStill)
    {
        runBands<Count, kStill> (bands, l, r, n);
        rampGlide.endLent (n, 0, nullptr);
        return;
    }
    runMoving<Count> (moving, bands, l, r, n, std::make_integer_sequence<int32_t, Count + 1>());
}

template <bool Glides>
void EqFxUnit::runStages (float* l, float* r, int n) noexcept
{
    int32_t bands[kBands];
    int32_t count = 0;
    for (int32_t band = 0; band < kBands; ++band)
        if (stageOn[band])
            bands[count++] = band;
    switch (count)
    {
        case 1: Glides ? runGliding<1> (bands, l, r, n) : runBands<1, kStill> (bands, l, r, n); break;
        case 2: Glides ? runGliding<2> (bands, l, r, n) : runBands<2, kStill> (bands, l, r, n); break;
        case 3: Glides ? runGliding<3> (bands, l, r, n) : runBands<3, kStill> (bands, l, r, n); break;
        case 4: Glides ? runGliding<4> (bands, l, r, n) : runBands<4, kStill> (bands, l, r, n); break;
        default:
            // No band: each sample still goes to double and back, as processSample takes it.
            if constexpr (Glides)
                processEachSampleGliding (*this, l, r, n);
            else
                processEachSample (*this, l, r, n);
            break;
    }
}

void EqFxUnit::processBlock (float* l, float* r, int n) noexcept
{
    runStages<false> (l, r, n);
}

// Flattened so that the glide's step and the per-sample work compile into one tight loop.
[[gnu::flatten]] void EqFxUnit::processGliding (float* l, float* r, int n) noexcept
{
    runStages<true> (l, r, n);
}
