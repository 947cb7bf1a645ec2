#include "fx/filters/EqFxUnit.h"

#include "engine/core/Pi.h"

#include "fx/unit/FxUnitHelpers.h"

#include <algorithm>
#include <cmath>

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
} // namespace

EqFxUnit::EqFxUnit() noexcept
{
    rampUpdateInterval = 64;
    // Both channels run on the left sections' coefficients (see processSample).
    for (EqBiquad& section : left)
        for (double* c : { &section.b0, &section.b1, &section.b2, &section.a1, &section.a2 })
            rampGlide.add (*c);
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
    }
    const double alpha = angle.sine * 0.5 / q;
    const double a0 = 1.0 + alpha / a;
    const double c = -2.0 * angle.cosine / a0;
    setCoefficients (left[band], right[band], (1.0 + a * alpha) / a0, c, (1.0 - a * alpha) / a0, c, (1.0 - alpha / a) / a0);
}

void EqFxUnit::updateParams (const FxParamView& view, double, double) noexcept
{
    midOn = view.get (5) > 0.5f;
    hpLpOn = view.get (0) > 0.5f;
    // A band is designed again only when one of its values moved (every band after prepare):
    // while a ramp runs this update comes every sample.
    const auto setBand = [this] (int32_t band, float& frequency, float f, float* gain, float g, float& quality, float q) {
        if (designed && frequency == f && quality == q && (gain == nullptr || *gain == g))
            return;
        frequency = f;
        quality = q;
        if (gain != nullptr)
            *gain = g;
        designBand (band);
    };
    setBand (0, band1Freq, clampTo (view.get (1), 20.0f, 800.0f), nullptr, 0.0f, band1Q, clampTo (view.get (2), 0.5f, 4.0f));
    setBand (1, band2Freq, clampTo (view.get (6), 80.0f, 4000.0f), &band2Gain, clampTo (view.get (7), -18.0f, 18.0f),
             band2Q, clampTo (view.get (8), 0.1f, 8.0f));
    setBand (2, band3Freq, clampTo (view.get (9), 500.0f, 12000.0f), &band3Gain, clampTo (view.get (10), -18.0f, 18.0f),
             band3Q, clampTo (view.get (11), 0.1f, 8.0f));
    setBand (3, band4Freq, clampTo (view.get (3), 2000.0f, 18000.0f), nullptr, 0.0f, band4Q, clampTo (view.get (4), 0.5f, 4.0f));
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

void EqFxUnit::processBlock (float* l, float* r, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const FxStereoSample out = processSample (l[i], r[i]);
        l[i] = out.l;
        r[i] = out.r;
    }
}

// Flattened so that the glide's step and the per-sample work compile into one tight loop; the
// steady path keeps its own form.
[[gnu::flatten]] void EqFxUnit::processGliding (float* l, float* r, int n) noexcept
{
    processEachSampleGliding (*this, l, r, n);
}
