#include "fx/support/FxTestSupport.h"
#include "engine/core/Pi.h"

#include "fx/filters/EqFxUnit.h"
#include "fx/support/RampingBlocks.h"
#include "fx/support/UnitSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{
// Real settings of the twelve equaliser parameters, in slot order.
struct Settings
{
    float hpLpOn = 1.0f, hpFreq = 20.0f, hpQ = 0.707f, lpFreq = 18000.0f, lpQ = 0.707f, midOn = 1.0f,
          m1Freq = 500.0f, m1Gain = 0.0f, m1Q = 1.0f, m2Freq = 3000.0f, m2Gain = 0.0f, m2Q = 1.0f;
};

struct Eq
{
    EqFxUnit unit;

    Eq (const Settings& s, double rate)
    {
        unit.prepare (rate, 256);
        const float real[12] = { s.hpLpOn, s.hpFreq, s.hpQ, s.lpFreq, s.lpQ, s.midOn,
                                 s.m1Freq, s.m1Gain, s.m1Q, s.m2Freq, s.m2Gain, s.m2Q };
        // Values straight into the range conversion, so that no normalised step rounds them.
        std::vector<float> values (12);
        for (int k = 0; k < 12; ++k)
            values[static_cast<size_t> (k)] = fxtest::normalised (7, k, real[k]);
        FxParamView view;
        view.values = values.data();
        view.specs = getFxParamCatalogue()[7].data();
        view.specCount = 12;
        unit.updateParams (view, 120.0, rate);
    }

    // Steady-state gain in dB at a frequency, from a sine through the unit.
    double gainDb (double frequency, double rate)
    {
        unit.reset();
        const int settle = static_cast<int> (rate * 0.5), measure = static_cast<int> (rate * 0.5);
        double in = 0.0, out = 0.0;
        for (int i = 0; i < settle + measure; ++i)
        {
            const float x = static_cast<float> (0.5 * std::sin (2.0 * kPi * frequency * i / rate));
            const float y = unit.processSample (x, x).l;
            if (i >= settle)
            {
                in += static_cast<double> (x) * x;
                out += static_cast<double> (y) * y;
            }
        }
        return 10.0 * std::log10 (out / in);
    }
};

// The magnitude of a band's section at a frequency, from its own coefficients.
double sectionDb (const EqBiquad& s, double frequency, double rate)
{
    const double w = 2.0 * kPi * frequency / rate;
    const double nr = s.b0 + s.b1 * std::cos (w) + s.b2 * std::cos (2 * w);
    const double ni = -(s.b1 * std::sin (w) + s.b2 * std::sin (2 * w));
    const double dr = 1.0 + s.a1 * std::cos (w) + s.a2 * std::cos (2 * w);
    const double di = -(s.a1 * std::sin (w) + s.a2 * std::sin (2 * w));
    return 10.0 * std::log10 ((nr * nr + ni * ni) / (dr * dr + di * di));
}
} // namespace

// At its corner a prewarped second-order high- or low-pass has the gain Q; a peaking band has its
// gain at its centre and none far away. Measured with sines at several rates.
TEST (EqUnit, BandResponsesAtSeveralRates)
{
    for (double rate : { 32000.0, 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        Settings hp;
        hp.midOn = 0.0f;
        hp.hpFreq = 200.0f;
        hp.hpQ = 2.0f;
        hp.lpFreq = 12000.0f;
        hp.lpQ = 0.707f;
        Eq a (hp, rate);
        EXPECT_NEAR (a.gainDb (200.0, rate), 20.0 * std::log10 (2.0), 0.05);
        EXPECT_NEAR (a.gainDb (12000.0, rate), 20.0 * std::log10 (0.707), 0.05);
        EXPECT_NEAR (a.gainDb (25.0, rate), -36.0, 1.0);   // two octaves below at 12 dB/octave
        EXPECT_NEAR (a.gainDb (2000.0, rate), 0.0, 0.1);

        Settings mid;
        mid.hpLpOn = 0.0f;
        mid.m1Freq = 1000.0f;
        mid.m1Gain = 12.0f;
        mid.m1Q = 2.0f;
        mid.m2Freq = 6000.0f;
        mid.m2Gain = -9.0f;
        mid.m2Q = 4.0f;
        Eq b (mid, rate);
        EXPECT_NEAR (b.gainDb (1000.0, rate), 12.0 + sectionDb (b.unit.left[2], 1000.0, rate), 0.05);
        EXPECT_NEAR (b.gainDb (6000.0, rate), -9.0 + sectionDb (b.unit.left[1], 6000.0, rate), 0.05);
        EXPECT_NEAR (b.gainDb (60.0, rate), 0.0, 0.05);
    }
}

TEST (EqUnit, APeakAtZeroDecibelsPassesTheSignalUnchanged)
{
    Settings s;
    s.hpLpOn = 0.0f;
    Eq eq (s, 48000.0);
    const EqBiquad& band = eq.unit.left[1];
    EXPECT_NEAR (band.b0, 1.0, 1e-12);
    EXPECT_NEAR (band.b1, band.a1, 1e-12);
    EXPECT_NEAR (band.b2, band.a2, 1e-12);
    for (int i = 0; i < 1000; ++i)
    {
        const float x = static_cast<float> (std::sin (i * 0.37));
        ASSERT_NEAR (eq.unit.processSample (x, x).l, x, 1e-6f);
    }
}

TEST (EqUnit, DesignsStopAtFortyFivePercentOfTheRate)
{
    Settings s;
    Eq capped (s, 32000.0);
    EXPECT_EQ (capped.unit.band4Freq, 18000.0f);
    Eq exact (s, 32000.0);
    exact.unit.band4Freq = 14400.0f;
    exact.unit.designBand (3);
    EXPECT_EQ (capped.unit.left[3].b0, exact.unit.left[3].b0);
    EXPECT_EQ (capped.unit.left[3].a1, exact.unit.left[3].a1);
    EXPECT_EQ (capped.unit.left[3].a2, exact.unit.left[3].a2);
}

TEST (EqUnit, GroupsSwitchTheirBandsAndBothOffMakesTheUnitInactive)
{
    EqFxUnit fresh;
    fresh.prepare (48000.0, 256);
    EXPECT_FALSE (fresh.isActive());   // before its first parameters

    Settings off;
    off.hpLpOn = off.midOn = 0.0f;
    EXPECT_FALSE (Eq (off, 48000.0).unit.isActive());

    Settings hpLp;
    hpLp.midOn = 0.0f;
    hpLp.m1Gain = 12.0f;
    Eq eq (hpLp, 48000.0);
    EXPECT_TRUE (eq.unit.isActive());
    for (int i = 0; i < 100; ++i)
        eq.unit.processSample (0.5f, -0.5f);
    EXPECT_NE (eq.unit.left[0].z1, 0.0);
    EXPECT_EQ (eq.unit.left[1].z1, 0.0);   // mid bands neither run nor advanced
    EXPECT_EQ (eq.unit.left[2].z2, 0.0);
}

TEST (EqUnit, ChannelsAgreeAndBlocksEqualSamples)
{
    Settings s;
    s.hpFreq = 150.0f;
    s.m1Gain = 6.0f;
    s.m2Gain = -6.0f;
    Eq a (s, 44100.0), b (s, 44100.0);
    float l[256], r[256];
    for (int i = 0; i < 256; ++i)
        l[i] = r[i] = static_cast<float> (std::sin (i * 0.1) + 0.2);
    float bl[256], br[256];
    std::copy (l, l + 256, bl);
    std::copy (r, r + 256, br);
    b.unit.processBlock (bl, br, 256);
    for (int i = 0; i < 256; ++i)
    {
        const FxStereoSample out = a.unit.processSample (l[i], r[i]);
        ASSERT_EQ (out.l, out.r);
        ASSERT_EQ (out.l, bl[i]);
        ASSERT_EQ (out.r, br[i]);
    }
}

// The block path runs the switched-on bands with both channels side by side: for every group
// setting, channels that differ and uneven block sizes, its samples and the states it leaves are
// those of the sample-by-sample path.
TEST (EqUnit, BlockPathMatchesSamplesForEveryGroupSetting)
{
    struct Case
    {
        float hpLpOn, midOn;
        double rate;
    };
    const Case cases[] = { { 1.0f, 1.0f, 48000.0 }, { 1.0f, 0.0f, 44100.0 }, { 0.0f, 1.0f, 96000.0 }, { 1.0f, 1.0f, 32000.0 } };
    StereoBuffer in (2000);
    for (size_t i = 0; i < in.size(); ++i)
    {
        in.left[i] = static_cast<float> (0.7 * std::sin (static_cast<double> (i) * 0.031) + 0.1);
        in.right[i] = static_cast<float> (0.4 * std::sin (static_cast<double> (i) * 0.57) - 0.2 * std::cos (static_cast<double> (i) * 0.003));
    }
    const int sizes[] = { 256, 1, 37, 128, 3 };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "hpLp " << c.hpLpOn << " mid " << c.midOn << " rate " << c.rate);
        Settings s;
        s.hpLpOn = c.hpLpOn;
        s.midOn = c.midOn;
        s.hpFreq = 120.0f;
        s.hpQ = 1.5f;
        s.lpFreq = 9000.0f;
        s.m1Gain = 7.5f;
        s.m2Gain = -11.0f;
        s.m2Q = 3.0f;
        Eq bySample (s, c.rate), byBlock (s, c.rate);
        const StereoBuffer expected = runSamples (bySample.unit, in);
        const StereoBuffer got = runBlocks (byBlock.unit, in, sizes);
        for (size_t i = 0; i < in.size(); ++i)
        {
            ASSERT_EQ (got.left[i], expected.left[i]) << i;
            ASSERT_EQ (got.right[i], expected.right[i]) << i;
        }
        for (int band = 0; band < EqFxUnit::kBands; ++band)
        {
            EXPECT_EQ (byBlock.unit.left[band].z1, bySample.unit.left[band].z1);
            EXPECT_EQ (byBlock.unit.left[band].z2, bySample.unit.left[band].z2);
            EXPECT_EQ (byBlock.unit.right[band].z1, bySample.unit.right[band].z1);
            EXPECT_EQ (byBlock.unit.right[band].z2, bySample.unit.right[band].z2);
        }
    }
}

// While ramps run, the block path steps the moving bands' coefficients along the glide beside its
// samples (one band's ways in registers, or every band's together where several move): for each
// band moving alone, several moving at once, a group switched off and several rates, across
// uneven blocks and a ramp moved again while it runs, its samples and the states it leaves are
// those of the single-sample form.
TEST (EqUnit, RampingBlocksMatchTheSingleSampleForm)
{
    struct Move
    {
        int32_t k;
        float from, to;
    };
    struct Case
    {
        const char* name;
        double rate;
        std::vector<Move> moves;
        std::vector<std::pair<int32_t, float>> setting;   // other parameters, (k, real value)
    };
    const Case cases[] = {
        { "HighPassFrequency", 48000.0, { { 1, 40.0f, 500.0f } }, {} },
        { "HighPassQ", 44100.0, { { 2, 0.6f, 3.5f } }, { { 1, 150.0f } } },
        { "LowPassFrequency", 96000.0, { { 3, 16000.0f, 2500.0f } }, {} },
        { "LowPassQ", 32000.0, { { 4, 0.6f, 3.0f } }, { { 3, 5000.0f } } },
        { "Mid1Gain", 48000.0, { { 7, -15.0f, 15.0f } }, {} },
        { "Mid1FrequencyAndQ", 44100.0, { { 6, 100.0f, 3000.0f }, { 8, 0.3f, 6.0f } }, { { 7, 9.0f } } },
        { "Mid2Frequency", 96000.0, { { 9, 800.0f, 11000.0f } }, { { 10, -9.0f } } },
        { "Mid2Gain", 32000.0, { { 10, 12.0f, -12.0f } }, {} },
        { "BothMidGains", 48000.0, { { 7, -12.0f, 12.0f }, { 10, 12.0f, -6.0f } }, {} },
        { "HighAndLowPass", 44100.0, { { 1, 30.0f, 300.0f }, { 3, 15000.0f, 4000.0f } }, {} },
        { "EveryBand", 48000.0, { { 1, 30.0f, 600.0f }, { 4, 0.7f, 2.5f }, { 7, -6.0f, 9.0f }, { 11, 0.5f, 5.0f } }, { { 10, 6.0f } } },
        { "Mid1GainHighAndLowPassOff", 96000.0, { { 7, -12.0f, 12.0f }, { 1, 30.0f, 300.0f } }, { { 0, 0.0f } } },
        { "HighPassFrequencyMidOff", 32000.0, { { 1, 40.0f, 400.0f }, { 10, -9.0f, 9.0f } }, { { 5, 0.0f } } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<float> values = fxtest::defaultSlotValues (7);
        for (const auto& [k, real] : c.setting)
            values[static_cast<size_t> (k)] = fxtest::normalised (7, k, real);
        // The first values until block 3, the second until block 8, then a ramp back part way.
        const auto valuesAt = [&] (int block) {
            std::vector<float> v = values;
            const float share = block < 3 ? 0.0f : block < 8 ? 1.0f : 0.4f;
            for (const Move& m : c.moves)
                v[static_cast<size_t> (m.k)] = fxtest::normalised (7, m.k, m.from + share * (m.to - m.from));
            return v;
        };
        EqFxUnit bySample, byBlock;
        expectRampingBlocksMatchSingleSamples (bySample, byBlock, c.rate, valuesAt, { 3, 8 });
        if (HasFatalFailure())
            return;
        for (int band = 0; band < EqFxUnit::kBands; ++band)
        {
            EXPECT_EQ (byBlock.left[band].z1, bySample.left[band].z1);
            EXPECT_EQ (byBlock.left[band].z2, bySample.left[band].z2);
            EXPECT_EQ (byBlock.right[band].z1, bySample.right[band].z1);
            EXPECT_EQ (byBlock.right[band].z2, bySample.right[band].z2);
            EXPECT_EQ (byBlock.left[band].b0, bySample.left[band].b0);
            EXPECT_EQ (byBlock.left[band].a2, bySample.left[band].a2);
        }
    }
}

// Along a ramp the unit gets its values converted already and looks again only at the bands
// whose values moved, keeping each peaking band's bandwidth term while its angle and Q stay: a
// unit taking a run of such updates designs every band as one that takes each update from
// normalised values, and as a fresh unit given only the last values.
TEST (EqUnit, UpdatesOnConvertedValuesDesignAsFromNormalisedValues)
{
    struct Step
    {
        std::vector<std::pair<int32_t, float>> reals; // (k, real value) changed by this step
    };
    const Step steps[] = {
        { { { 7, 6.0f } } },
        { { { 7, -3.5f } } },
        { { { 8, 2.5f } } },                          // Q alone: a new bandwidth term
        { { { 6, 1200.0f } } },                       // angle alone: the same Q on a new angle
        { { { 6, 300.0f }, { 8, 0.4f }, { 7, 12.0f } } },
        { { { 10, -9.0f }, { 11, 5.0f } } },
        { { { 9, 7000.0f } } },
        { { { 1, 250.0f } } },
        { { { 2, 2.0f } } },
        { { { 3, 6000.0f }, { 4, 1.5f } } },
        { { { 4, 0.9f } } },
        { { { 0, 0.0f } } },
        { { { 5, 0.0f }, { 7, -18.0f } } },
        { { { 0, 1.0f }, { 5, 1.0f }, { 11, 0.2f } } },
        { {} },
    };
    const auto& specs = getFxParamCatalogue()[7];
    std::vector<float> values = fxtest::defaultSlotValues (7);
    const auto viewOf = [&] (const float* reals) {
        FxParamView view;
        view.values = values.data();
        view.reals = reals;
        view.specs = specs.data();
        view.specCount = static_cast<int32_t> (specs.size());
        return view;
    };
    const auto sameDesigns = [] (const EqFxUnit& a, const EqFxUnit& b) {
        for (int band = 0; band < EqFxUnit::kBands; ++band)
        {
            SCOPED_TRACE (band);
            EXPECT_EQ (a.left[band].b0, b.left[band].b0);
            EXPECT_EQ (a.left[band].b1, b.left[band].b1);
            EXPECT_EQ (a.left[band].b2, b.left[band].b2);
            EXPECT_EQ (a.left[band].a1, b.left[band].a1);
            EXPECT_EQ (a.left[band].a2, b.left[band].a2);
            EXPECT_EQ (a.stageOn[band], b.stageOn[band]);
        }
    };
    EqFxUnit converted, normalised;
    for (EqFxUnit* unit : { &converted, &normalised })
        unit->prepare (44100.0, 256);
    float reals[FxUnit::kParams];
    for (size_t s = 0; s < std::size (steps); ++s)
    {
        SCOPED_TRACE (s);
        for (const auto& [k, real] : steps[s].reals)
            values[static_cast<size_t> (k)] = fxtest::normalised (7, k, real);
        for (int k = 0; k < FxUnit::kParams; ++k)
            reals[k] = specs[static_cast<size_t> (k)].toRealValue (values[static_cast<size_t> (k)]);
        converted.updateParams (viewOf (reals), 120.0, 44100.0);
        normalised.updateParams (viewOf (nullptr), 120.0, 44100.0);
        sameDesigns (converted, normalised);
        EqFxUnit fresh;
        fresh.prepare (44100.0, 256);
        fresh.updateParams (viewOf (nullptr), 120.0, 44100.0);
        sameDesigns (converted, fresh);
    }
}

// A peaking band's design divides by a0 two quotients to an instruction and keeps its bandwidth
// term while its angle and Q stay: over a run of settings that move the gain, the Q, the
// frequency (up to the cap at 45 % of the rate) and the rate, each alone and together, its
// coefficients are bit for bit those of the scalar formula worked out afresh.
TEST (EqUnit, PeakingDesignsGiveTheScalarFormulaBitForBit)
{
    struct Setting
    {
        double rate;
        float frequency, gain, q;
    };
    const Setting settings[] = {
        { 48000.0, 500.0f, 0.0f, 1.0f },    { 48000.0, 500.0f, 6.0f, 1.0f },      { 48000.0, 500.0f, -17.25f, 1.0f },
        { 48000.0, 500.0f, -17.25f, 0.1f }, { 48000.0, 2500.0f, -17.25f, 0.1f },  { 48000.0, 2500.0f, 18.0f, 8.0f },
        { 44100.0, 80.0f, 3.3f, 0.7071f },  { 44100.0, 80.0f, 3.3f, 4.5f },       { 96000.0, 12000.0f, -6.6f, 2.0f },
        { 8000.0, 4000.0f, 12.0f, 1.5f },   { 8000.0, 3700.0f, 12.0f, 1.5f },     { 32000.0, 1234.5f, 0.01f, 0.33f },
    };
    EqFxUnit unit;
    for (const Setting& s : settings)
    {
        SCOPED_TRACE (testing::Message() << s.rate << " Hz: " << s.frequency << " Hz, " << s.gain << " dB, Q " << s.q);
        unit.designRate = s.rate;
        unit.band2Freq = s.frequency;
        unit.band2Gain = s.gain;
        unit.band2Q = s.q;
        unit.designBand (1);
        const double q = s.q, a = std::pow (10.0, static_cast<double> (s.gain) / 40.0);
        const double w = kTwoPi * std::max (2.0, std::min (static_cast<double> (s.frequency), 0.45 * s.rate)) / s.rate;
        const double alpha = std::sin (w) * 0.5 / q;
        const double a0 = 1.0 + alpha / a;
        const EqBiquad& band = unit.left[1];
        EXPECT_EQ (band.b0, (1.0 + a * alpha) / a0);
        EXPECT_EQ (band.b1, -2.0 * std::cos (w) / a0);
        EXPECT_EQ (band.b2, (1.0 - a * alpha) / a0);
        EXPECT_EQ (band.a1, band.b1);
        EXPECT_EQ (band.a2, (1.0 - alpha / a) / a0);
    }
}
