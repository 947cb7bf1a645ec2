// The master stage's steady path (both ramps at rest) against the per-sample rule it replaces:
// the same output samples, gain curve and peak, bit for bit, for lengths that are and are not
// whole vectors and for samples beyond full scale, NaN and the infinities.

#include "processor/audio/MasterStage.h"
#include "engine/core/DspPrimitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
struct Reference
{
    std::vector<float> left, right, curve;
    float peak;
};

// The per-sample rule with the gains fixed; the mix is taken plus 0, as a sum from silence.
Reference referenceOf (const std::vector<float>& inL, const std::vector<float>& inR, float cc, float master,
                       float bypass, float peak, bool stereo)
{
    const auto limit = [] (float y)
    {
        constexpr float b = 0.99999994f;
        return y > b ? b : (y < -b ? -b : y);
    };
    Reference r { {}, {}, {}, peak };
    for (size_t i = 0; i < inL.size(); ++i)
    {
        float l = cc * (inL[i] + 0.0f);
        float x = cc * (inR[i] + 0.0f);
        if (master != 1.0f)
        {
            l *= master;
            x *= master;
        }
        l = limit (softClip (l)) * bypass;
        x = limit (softClip (x)) * bypass;
        r.curve.push_back (cc * master * bypass);
        if (stereo)
        {
            r.left.push_back (l);
            r.right.push_back (x);
        }
        else
            r.left.push_back ((l + x) * 0.5f);
        const float p = juce::jmax (std::fabs (l), std::fabs (x));
        r.peak = p > r.peak ? p : r.peak * 0.9995f;
    }
    return r;
}

bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }
} // namespace

TEST (MasterStage, SteadyBlocksGiveThePerSampleRuleBitForBit)
{
    struct Case
    {
        int n;
        float cc, volumeDb;
        bool bypassed, stereo;
    };
    const Case cases[] = { { 256, 1.0f, 0.0f, false, true },  { 7, 0.8f, -6.0f, false, true },
                           { 300, 1.3f, 6.0f, false, false }, { 513, 1.0f, 12.0f, false, true },
                           { 64, 1.0f, 0.0f, true, true },    { 3, 2.0f, 0.0f, false, false } };
    const float specials[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(), -0.0f, 1.0f, -1.0f, 40.0f, -3.5f };
    for (const Case& c : cases)
    {
        std::vector<float> inL ((size_t) c.n), inR ((size_t) c.n);
        for (int i = 0; i < c.n; ++i)
        {
            inL[(size_t) i] = 1.7f * std::sin (0.05f * (float) i);
            inR[(size_t) i] = i % 11 == 3 ? specials[(i / 11) % 8] : -0.9f * std::cos (0.03f * (float) i);
        }
        MasterStage stage;
        stage.snap (c.volumeDb);
        stage.bypassGain = c.bypassed ? 0.0f : 1.0f;
        stage.outputPeak = 0.25f;
        const Reference expected = referenceOf (inL, inR, c.cc, stage.masterGain, stage.bypassGain, 0.25f, c.stereo);

        std::vector<float> outL ((size_t) c.n), outR ((size_t) c.n), curve ((size_t) c.n);
        float* out[2] = { outL.data(), c.stereo ? outR.data() : nullptr };
        stage.process (inL.data(), inR.data(), curve.data(), out, c.stereo ? 2 : 1, c.n, 48000.0, c.cc, c.bypassed);

        for (int i = 0; i < c.n; ++i)
        {
            ASSERT_TRUE (sameBits (outL[(size_t) i], expected.left[(size_t) i])) << c.n << " sample " << i;
            if (c.stereo)
                ASSERT_TRUE (sameBits (outR[(size_t) i], expected.right[(size_t) i])) << c.n << " sample " << i;
            ASSERT_TRUE (sameBits (curve[(size_t) i], expected.curve[(size_t) i])) << c.n << " sample " << i;
        }
        EXPECT_TRUE (sameBits (stage.outputPeak, expected.peak)) << c.n;
    }
}

TEST (MasterStage, ThePeakFollowsFromTheRunsLargestLevelAsFromItsStart)
{
    // The peak's recurrence starts at the first sample of the run's largest level when that is
    // above the peak carried in; these runs put that sample first, last, nowhere (a start above
    // every level, a negative start), tied across many samples, or behind a NaN.
    struct Case
    {
        int n;
        float startPeak;
        int shape;   // 0 rising, 1 falling, 2 constant, 3 one spike, 4 NaN before the spike
    };
    const Case cases[] = { { 256, 0.0f, 0 }, { 256, 0.0f, 1 }, { 256, 0.3f, 2 }, { 256, 0.5f, 2 },
                           { 256, 0.9f, 1 }, { 61, 0.1f, 3 }, { 255, 0.1f, 4 }, { 5, -0.5f, 0 },
                           { 256, 2.0f, 3 }, { 4, 0.0f, 3 } };
    for (const Case& c : cases)
    {
        std::vector<float> inL ((size_t) c.n), inR ((size_t) c.n);
        for (int i = 0; i < c.n; ++i)
        {
            const float t = (float) i / (float) c.n;
            const float shapes[] = { t, 1.0f - t, 0.5f, i == c.n * 2 / 3 ? 0.8f : 0.1f * t,
                                     i == c.n / 3 ? std::numeric_limits<float>::quiet_NaN() : (i == c.n / 2 ? 0.7f : 0.05f) };
            inL[(size_t) i] = shapes[c.shape];
            inR[(size_t) i] = -0.5f * shapes[c.shape];
        }
        MasterStage stage;
        stage.outputPeak = c.startPeak;
        const Reference expected = referenceOf (inL, inR, 1.0f, 1.0f, 1.0f, c.startPeak, true);
        std::vector<float> outL ((size_t) c.n), outR ((size_t) c.n), curve ((size_t) c.n);
        float* out[2] = { outL.data(), outR.data() };
        stage.process (inL.data(), inR.data(), curve.data(), out, 2, c.n, 48000.0, 1.0f, false);
        EXPECT_TRUE (sameBits (stage.outputPeak, expected.peak)) << c.n << " shape " << c.shape << " from " << c.startPeak;
    }
}
