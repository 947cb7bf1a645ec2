#include "fx/support/FxTestSupport.h"

#include "engine/core/KernelSelection.h"
#include "fx/reverb/ReverbFxUnit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{
// Real settings of the eight reverb parameters.
struct Settings
{
    float mode = 1.0f, size = 0.55f, mix = 0.15f, damping = 0.5f, width = 1.0f, shimmer = 0.0f, preDelayMs = 0.0f,
          lowCutHz = 20.0f;

    std::vector<float> normalisedValues() const
    {
        const float real[8] = { mode, size, mix, damping, width, shimmer, preDelayMs, lowCutHz };
        std::vector<float> values (12, 0.0f);
        for (int k = 0; k < 8; ++k)
            values[static_cast<size_t> (k)] = fxtest::normalised (3, k, real[k]);
        return values;
    }
};

// A prepared reverb that has taken its settings at once.
struct Reverb
{
    ReverbFxUnit unit;
    double rate;

    explicit Reverb (const Settings& s = {}, double sampleRate = 48000.0) : rate (sampleRate)
    {
        unit.prepare (sampleRate, 256);
        apply (s, true);
    }

    // Settings straight into updateParams (snap), or through the base's block update.
    void apply (const Settings& s, bool direct = true)
    {
        const std::vector<float> values = s.normalisedValues();
        if (direct)
        {
            FxParamView view;
            view.values = values.data();
            view.specs = getFxParamCatalogue()[3].data();
            view.specCount = 8;
            unit.updateParams (view, 120.0, rate);
        }
        else
            unit.beginBlock (values.data(), true, 120.0, rate, 1);
    }

    float run (float x) { return unit.processSample (x, x).l; }
};

// body (avx) with the eight-lane kernels (where the processor has them) and without.
template <typename Body>
void withEachKernel (Body&& body)
{
    for (const bool avx : { true, false })
    {
        if (avx && ! cpuSupportsAvx())
            continue;
        const bool saved = useAvxKernels;
        useAvxKernels = avx;
        body (avx);
        useAvxKernels = saved;
    }
}
} // namespace

TEST (ReverbUnit, ModeShapes)
{
    for (int mode : { 1, 4, -1 })
        EXPECT_EQ (reverbModeShape (mode).sizeScale, 2.0);
    EXPECT_EQ (reverbModeShape (0).decayScale, 0.32);
    EXPECT_EQ (reverbModeShape (2).hfDecayScale, 1.6);
    EXPECT_EQ (reverbModeShape (3).sizeBase, 0.7);
}

TEST (ReverbUnit, MemoryOfAPreparedUnit)
{
    // prepare allocates every buffer, so it may throw; the rebuild deals with that.
    static_assert (! noexcept (std::declval<ReverbFxUnit&>().prepare (48000.0, 256)));

    const std::pair<double, uint64_t> cases[] = { { 44100.0, 271424u }, { 48000.0, 295388u }, { 96000.0, 590416u } };
    for (const auto& c : cases)
    {
        ReverbFxUnit unit;
        unit.prepare (c.first, 512);
        EXPECT_EQ (unit.getMemoryBytes(), c.second) << c.first;
    }
}

TEST (ReverbUnit, HallNetworkAtDefaultSizeMatchesTheWorkedValues)
{
    Reverb r;
    const ReverbNetwork& n = r.unit.network;
    EXPECT_NEAR (n.decay, 2.0591f, 1e-4f);
    EXPECT_EQ (n.lines[0].size(), 1591u);
    EXPECT_NEAR (n.effectiveLengths[0], 840.48, 1e-4);   // size 0.55 in single precision
    EXPECT_EQ (n.readDelays[0], 838);
    EXPECT_EQ (n.tapDelays[0], 243);
    EXPECT_NEAR (n.feedbackGains[0], 0.94295f, 1e-5f);
    EXPECT_NEAR (n.dampingCoefficients[0], 0.18226f, 1e-5f);
    EXPECT_EQ (n.lines[7].size(), 6106u);
    EXPECT_NEAR (n.effectiveLengths[7], 3239.52, 1e-4);
    EXPECT_EQ (n.readDelays[7], 3238);
    EXPECT_EQ (n.tapDelays[7], 2526);
}

TEST (ReverbUnit, RoomAtSizeZeroAndShimmerAtSizeOne)
{
    Settings room;
    room.mode = 0.0f;
    room.size = 0.0f;
    room.damping = 0.0f;
    Reverb r (room);
    EXPECT_NEAR (r.unit.network.feedbackGains[7], 0.42444f, 1e-5f);
    for (float a : r.unit.network.dampingCoefficients)
        EXPECT_NEAR (a, 0.00075f, 2e-5f);

    Settings shimmer;
    shimmer.mode = 3.0f;
    shimmer.size = 1.0f;
    Reverb s (shimmer);
    EXPECT_NEAR (s.unit.network.effectiveLengths[7], 5526.24, 1e-6);
}

TEST (ReverbUnit, LowCutOfTwentyHertzIsOff)
{
    Settings s;
    Reverb r (s);
    EXPECT_FALSE (r.unit.lowCutEnabled);
    EXPECT_FALSE (r.unit.lowCutActive);
    s.lowCutHz = 20.5f;
    Reverb on (s);
    EXPECT_TRUE (on.unit.lowCutEnabled);
    EXPECT_TRUE (on.unit.lowCutActive);
    EXPECT_EQ (on.unit.lowCutMix, 1.0f);   // the first update snaps
}

TEST (ReverbUnit, LowCutFadesInWhileGlidingUpAndOutOnlyAfterGlidingDown)
{
    Settings s;
    Reverb r (s);
    for (int i = 0; i < 100; ++i)
        r.run (0.1f);
    s.lowCutHz = 500.0f;
    r.apply (s);
    EXPECT_TRUE (r.unit.lowCutActive);
    EXPECT_EQ (r.unit.currentFrequency, 20.0);
    EXPECT_EQ (r.unit.lowCutMix, 0.0f);
    for (int i = 0; i < 240; ++i)
        r.run (0.1f);
    EXPECT_NEAR (r.unit.lowCutMix, 0.5f, 1e-4f);
    EXPECT_GT (r.unit.currentFrequency, 20.0);
    for (int i = 0; i < 240; ++i)
        r.run (0.1f);
    EXPECT_EQ (r.unit.lowCutMix, 1.0f);
    for (int i = 0; i < 48000 && r.unit.currentFrequency != 500.0; ++i)
        r.run (0.1f);
    EXPECT_EQ (r.unit.currentFrequency, 500.0);

    s.lowCutHz = 20.0f;
    r.apply (s);
    int glide = 0;
    while (r.unit.currentFrequency != 20.0 && glide < 48000)
    {
        EXPECT_EQ (r.unit.lowCutMix, 1.0f);
        r.run (0.1f);
        ++glide;
    }
    EXPECT_GT (glide, 100);
    int fade = 1;   // the share already fell once on the sample that reached 20 Hz
    while (r.unit.lowCutActive && fade < 1000)
    {
        r.run (0.1f);
        ++fade;
    }
    EXPECT_EQ (fade, 480);
    EXPECT_EQ (r.unit.lowCutStates[0][0], 0.0f);
    EXPECT_EQ (r.unit.designedFrequency, 0.0);
}

TEST (ReverbUnit, AfterResetTheLowCutIsDesignedAtOnce)
{
    Settings s;
    Reverb r (s);
    r.unit.reset();
    s.lowCutHz = 500.0f;
    r.apply (s);
    EXPECT_NEAR (r.unit.currentFrequency, 500.0, 0.5);
    EXPECT_EQ (r.unit.designedFrequency, r.unit.currentFrequency);
    EXPECT_EQ (r.unit.lowCutMix, 1.0f);
}

TEST (ReverbUnit, DryOnlySettingsPassOrDelayTheInputExactly)
{
    Settings s;
    s.mix = 0.0f;
    Reverb dry (s);
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (int i = 0; i < 2000; ++i)
    {
        const float l = noise (random), r = noise (random);
        const FxStereoSample out = dry.unit.processSample (l, r);
        ASSERT_EQ (out.l, l);
        ASSERT_EQ (out.r, r);
    }

    s.preDelayMs = 100.0f;
    Reverb delayed (s);
    EXPECT_NEAR (delayed.unit.getTailSeconds(), 0.35f, 1e-6f);
    for (int pass = 0; pass < 2; ++pass)
    {
        std::vector<float> in (6000), out (6000);
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = noise (random);
        for (size_t i = 0; i < in.size(); ++i)
            out[i] = delayed.run (in[i]);
        for (size_t i = 0; i < 4800; ++i)
            ASSERT_EQ (out[i], 0.0f) << i;
        for (size_t i = 4800; i < in.size(); ++i)
            ASSERT_EQ (out[i], in[i - 4800]) << i;
        delayed.unit.reset();
    }
}

TEST (ReverbUnit, PreDelayGlidesAQuarterSamplePerSample)
{
    Settings s;
    s.mix = 0.0f;
    Reverb r (s);
    r.run (0.0f);
    s.preDelayMs = 100.0f;
    r.apply (s);
    int n = 0;
    while (r.unit.preDelayCurrent != r.unit.preDelayTarget && n < 30000)
    {
        r.run (0.0f);
        ++n;
    }
    EXPECT_EQ (n, 19200);
}

TEST (ReverbUnit, MixOneKeepsHalfTheDryAndWidthZeroIsMono)
{
    Settings s;
    s.mix = 1.0f;
    s.width = 0.0f;
    Reverb r (s);
    EXPECT_EQ (r.unit.processSample (0.8f, 0.4f).l, 0.4f);
    for (int i = 0; i < 20000; ++i)
    {
        const float x = i % 1000 == 0 ? 1.0f : 0.0f;
        const FxStereoSample out = r.unit.processSample (x, x);
        ASSERT_EQ (out.l, out.r);
    }
}

TEST (ReverbUnit, ShimmerAtOneThousandthOrBelowNeitherReadsNorWrites)
{
    Settings s;
    s.shimmer = 0.5f;
    Reverb r (s);
    for (int i = 0; i < 5000; ++i)
        r.run (i < 100 ? 0.5f : 0.0f);
    const std::vector<float> held = r.unit.shimmerBuffers[0];
    const double head = r.unit.shimmerReadPositions[0];
    s.shimmer = 0.001f;
    r.apply (s);
    for (int i = 0; i < 1000; ++i)
        r.run (0.25f);
    EXPECT_EQ (r.unit.shimmerBuffers[0], held);
    EXPECT_EQ (r.unit.shimmerReadPositions[0], head);
}

TEST (ReverbUnit, BlockOfNothingChangesNothing)
{
    Reverb r;
    r.run (0.5f);
    const float tail = r.unit.getTailLevel();
    r.unit.processBlock (nullptr, nullptr, 0);
    EXPECT_EQ (r.unit.getTailLevel(), tail);
}

TEST (ReverbUnit, TailStaysFiniteAndDecaysAtEveryRate)
{
    for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (float shimmer : { 0.0f, 1.0f })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, shimmer " << shimmer);
            Settings s;
            s.mode = shimmer > 0.0f ? 3.0f : 1.0f;
            s.size = 1.0f;
            s.mix = 1.0f;
            s.shimmer = shimmer;
            s.lowCutHz = 200.0f;
            s.preDelayMs = 50.0f;
            Reverb r (s, rate);
            std::mt19937 random (3);
            std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
            float early = 0.0f, late = 0.0f;
            const int burst = static_cast<int> (rate * 0.2), total = static_cast<int> (rate * 12.0);
            for (int i = 0; i < total; ++i)
            {
                const float x = i < burst ? noise (random) : 0.0f;
                const FxStereoSample out = r.unit.processSample (x, -x);
                ASSERT_TRUE (std::isfinite (out.l) && std::isfinite (out.r)) << i;
                const float level = std::max (std::fabs (out.l), std::fabs (out.r));
                if (i >= burst && i < burst + static_cast<int> (rate * 0.5))
                    early = std::max (early, level);
                if (i >= total - static_cast<int> (rate * 0.5))
                    late = std::max (late, level);
            }
            EXPECT_GT (early, 1e-3f);
            EXPECT_LT (late, early * 1e-3f);
            EXPECT_LT (r.unit.getTailLevel(), 1e-3f);
        }
    }
}

TEST (ReverbUnit, AModeChangeWhileRunningFadesClearsTheNetworkAndFadesBack)
{
    Settings s;
    s.mix = 1.0f;
    Reverb r (s);
    r.apply (s, false);
    for (int i = 0; i < 4800; ++i)
        r.unit.processSmoothedSample (i < 480 ? 0.5f : 0.0f, 0.0f);
    s.mode = 0.0f;
    r.apply (s, false);   // a snap: taken at once, no fade
    EXPECT_EQ (r.unit.mode, 0);

    std::vector<float> values = s.normalisedValues();
    values[0] = fxtest::normalised (3, 0, 2.0f);
    r.unit.processSmoothedSample (0.0f, 0.0f);
    r.unit.beginBlock (values.data(), false, 120.0, 48000.0, 1);
    EXPECT_EQ (r.unit.declickState, FxUnit::DeclickState::FadingOut);
    for (int i = 0; i < 480; ++i)
        r.unit.processSmoothedSample (0.0f, 0.0f);
    EXPECT_EQ (r.unit.mode, 2);
    EXPECT_EQ (r.unit.getTailLevel(), 0.0f);   // cleared at the bottom of the fade
    for (const auto& line : r.unit.network.lines)
        for (float x : line)
            ASSERT_EQ (x, 0.0f);
}

namespace
{
// A reverb at mix 1 on a steady 220 Hz tone that ramps its size (through the base's smoothing,
// as the chain runs it) from one value to another after a second of steady sound.
struct SizeRamp
{
    static constexpr int kSettle = 48000, kRamp = 9600, kAfter = 4800;
    Settings settings;
    Reverb reverb;
    std::vector<FxStereoSample> out;

    SizeRamp (float from, float to, double seriesSpan = ReverbNetwork {}.seriesSpan) : settings (at (from)), reverb (settings)
    {
        reverb.unit.network.seriesSpan = seriesSpan;
        reverb.apply (settings, false);
        for (int i = 0; i < kSettle + kRamp + kAfter; ++i)
        {
            if (i == kSettle)
            {
                settings.size = to;
                reverb.unit.beginBlock (settings.normalisedValues().data(), false, 120.0, 48000.0, 1);
            }
            const float x = 0.5f * std::sin (6.2831853f * 220.0f * static_cast<float> (i) / 48000.0f);
            out.push_back (reverb.unit.processSmoothedSample (x, x));
        }
    }

    static Settings at (float size)
    {
        Settings s;
        s.mix = 1.0f;
        s.size = size;
        return s;
    }

    // The largest third difference of either side over samples [from, to): a smooth tone
    // hardly shows in it (0.5 at 220 Hz gives 1.2e-5), a step does.
    float largestKink (int from, int to) const
    {
        float largest = 0.0f;
        for (int i = std::max (from, 3); i < to; ++i)
        {
            const auto kink = [&] (float FxStereoSample::*side)
            { return std::fabs (out[i].*side - 3.0f * out[i - 1].*side + 3.0f * out[i - 2].*side - out[i - 3].*side); };
            largest = std::max ({ largest, kink (&FxStereoSample::l), kink (&FxStereoSample::r) });
        }
        return largest;
    }
};
} // namespace

// While the size ramps, the lines' read positions move by up to half a sample per sample, so
// their whole-sample parts jump every few samples; under the all-pass interpolators each jump
// left a transient, and together they stepped the output at several times its steady kinks.
// (The plain sample-to-sample step also grows during the ramp, but from the tone itself: its
// level swells while the lines stretch it, a smooth change that shows in no kink.)
TEST (ReverbUnit, ASizeRampStepsNoMoreThanTheSteadySound)
{
    for (const auto& [from, to] : { std::pair { 0.2f, 0.9f }, std::pair { 0.9f, 0.2f }, std::pair { 0.3f, 0.9f } })
    {
        SCOPED_TRACE (testing::Message() << "size " << from << " to " << to);
        const SizeRamp r (from, to);
        const float steady = r.largestKink (SizeRamp::kSettle - SizeRamp::kRamp, SizeRamp::kSettle);
        const float ramp = r.largestKink (SizeRamp::kSettle, SizeRamp::kSettle + SizeRamp::kRamp + SizeRamp::kAfter);
        EXPECT_GT (steady, 1e-4f);
        EXPECT_LT (ramp, 1.5f * steady);
    }
}

// The network follows a ramp with gains carried by a series from its last exact design; the
// output stays within -90 dB of designing every sample exactly.
TEST (ReverbUnit, ASizeRampFollowsThePerSampleDesign)
{
    for (const auto& [from, to] : { std::pair { 0.2f, 0.9f }, std::pair { 1.0f, 0.0f } })
    {
        SCOPED_TRACE (testing::Message() << "size " << from << " to " << to);
        const SizeRamp followed (from, to);
        const SizeRamp exact (from, to, 0.0);
        double signal = 0.0, difference = 0.0;
        for (size_t i = 0; i < exact.out.size(); ++i)
        {
            signal += exact.out[i].l * exact.out[i].l + exact.out[i].r * exact.out[i].r;
            const double dl = followed.out[i].l - exact.out[i].l, dr = followed.out[i].r - exact.out[i].r;
            difference += dl * dl + dr * dr;
        }
        EXPECT_LT (difference, signal * 1e-9);
    }
}

// Once the lengths stand still again, the reads return to the all-pass interpolators and the
// next update designs the gains exactly: the network is the one a unit prepared at the new size
// has.
TEST (ReverbUnit, AfterASizeRampTheNetworkIsTheSteadyOne)
{
    SizeRamp r (0.2f, 0.9f);
    EXPECT_EQ (r.reverb.unit.network.motion, 0.0f);
    r.reverb.unit.beginBlock (r.settings.normalisedValues().data(), false, 120.0, 48000.0, 1);
    const Reverb fresh (r.settings);
    for (int i = 0; i < ReverbNetwork::kLines; ++i)
    {
        EXPECT_EQ (r.reverb.unit.network.feedbackGains[i], fresh.unit.network.feedbackGains[i]) << i;
        EXPECT_EQ (r.reverb.unit.network.dampingCoefficients[i], fresh.unit.network.dampingCoefficients[i]) << i;
        EXPECT_EQ (r.reverb.unit.network.readDelays[i], fresh.unit.network.readDelays[i]) << i;
        EXPECT_EQ (r.reverb.unit.network.tapCoefficients[i], fresh.unit.network.tapCoefficients[i]) << i;
    }
}

// The LFO's cosine and sine are turned on by one sample's angle between exact values; the output
// stays within -120 dB of taking them exactly every sample.
TEST (ReverbUnit, TheTurnedLfoGivesTheExactLfosSound)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (int mode = 0; mode < 4; ++mode)
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, mode " << mode);
            Settings s;
            s.mode = static_cast<float> (mode);
            s.size = 0.8f;
            s.mix = 1.0f;
            s.shimmer = mode == 3 ? 0.5f : 0.0f;
            Reverb turned (s, rate), exact (s, rate);
            exact.unit.network.lfoExactEvery = 1;
            std::mt19937 random (5);
            std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
            double signal = 0.0, difference = 0.0;
            const int burst = static_cast<int> (rate), total = 2 * burst;
            for (int i = 0; i < total; ++i)
            {
                const float x = i < burst ? noise (random) : 0.0f;
                const FxStereoSample a = turned.unit.processSample (x, 0.5f * x), b = exact.unit.processSample (x, 0.5f * x);
                signal += static_cast<double> (b.l) * b.l + static_cast<double> (b.r) * b.r;
                difference += static_cast<double> (a.l - b.l) * (a.l - b.l) + static_cast<double> (a.r - b.r) * (a.r - b.r);
            }
            EXPECT_LE (difference, signal * 1e-12);
        }
}

// The lines' eight-lane (AVX) kernels and their four-lane forms give the same samples bit for
// bit, through the block path as the chain runs it: steady (all eight lines in one register), and
// while the size ramps (cubic reads and placement each sample), at several rates, modes, sizes,
// damping, pre-delays and low cuts, the shimmer loop on and off. Bit for bit, not merely close:
// a low cut in the low hundreds of hertz at 96 kHz lifts a last-bit difference in the wet sums
// to about -90 dB of the output within a second.
TEST (ReverbUnit, EightLaneLinesGiveTheFourLaneSamples)
{
    if (! cpuSupportsAvx())
        GTEST_SKIP() << "no AVX on this processor";
    struct Case
    {
        double rate;
        Settings start;
        float to;
        int block = 256;   // samples per block; the chain's updates and glides break on its edges
    };
    const auto settings = [] (float mode, float size, float damping, float shimmer, float preDelayMs, float lowCutHz)
    {
        Settings s = SizeRamp::at (size);
        s.mode = mode;
        s.damping = damping;
        s.shimmer = shimmer;
        s.preDelayMs = preDelayMs;
        s.lowCutHz = lowCutHz;
        return s;
    };
    const Case cases[] = {
        { 48000.0, settings (1.0f, 0.2f, 0.5f, 0.0f, 0.0f, 20.0f), 0.9f },
        { 44100.0, settings (3.0f, 1.0f, 0.5f, 0.4f, 0.0f, 20.0f), 0.1f },
        { 96000.0, settings (0.0f, 0.55f, 0.5f, 0.0f, 30.0f, 200.0f), 0.0f },
        { 48000.0, settings (2.0f, 1.0f, 0.0f, 0.0f, 120.0f, 20.0f), 0.55f },
        { 44100.0, settings (1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 20.0f), 1.0f },
        { 96000.0, settings (3.0f, 0.55f, 0.3f, 1.0f, 10.0f, 400.0f), 0.3f },
        { 48000.0, settings (0.0f, 0.0f, 1.0f, 0.0f, 200.0f, 1000.0f), 0.0f },
        // Short lines: at 16 kHz the shortest tap lies 16 samples behind its write, two runs of
        // eight; at 4 kHz the shortest lie closer than a run, and the lines run sample by sample.
        { 16000.0, settings (0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 20.0f), 0.3f },
        { 4000.0, settings (0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 20.0f), 0.0f },
        // At 500 Hz the shortest lines at the smallest sizes are held at their least length, so
        // the moving lines' placement takes its bounds every sample.
        { 500.0, settings (0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 20.0f), 1.0f },
        // Odd blocks leave odd stretches of the glide, which end runs of eight part of the way.
        { 48000.0, settings (1.0f, 0.9f, 0.5f, 0.0f, 0.0f, 20.0f), 0.25f, 77 },
        { 44100.0, settings (2.0f, 0.1f, 0.7f, 0.0f, 0.0f, 20.0f), 0.8f, 13 },
        // Long lines over the whole size range of the widest mode, in blocks of five: runs of
        // eight cut short at every block's edge.
        { 192000.0, settings (3.0f, 0.0f, 0.5f, 0.0f, 0.0f, 20.0f), 1.0f, 5 },
    };
    const auto render = [] (const Case& c, bool avx)
    {
        const bool saved = useAvxKernels;
        useAvxKernels = avx;
        Settings s = c.start;
        Reverb reverb (s, c.rate);
        reverb.apply (s, false);
        std::vector<float> out;
        uint32_t noise = 3u;
        for (int done = 0; done < 160 * 256; done += c.block)
        {
            if (done >= 40 * 256)
                s.size = c.to;
            reverb.unit.beginBlock (s.normalisedValues().data(), false, 120.0, c.rate, 1);
            float left[256], right[256];
            for (int i = 0; i < c.block; ++i)
            {
                noise = noise * 1664525u + 1013904223u;
                left[i] = done < 100 * 256 ? static_cast<float> (noise >> 8) / 16777216.0f - 0.5f : 0.0f;
                right[i] = 0.5f * left[i];
            }
            reverb.unit.processSmoothedBlock (left, right, c.block);
            out.insert (out.end(), left, left + c.block);
            out.insert (out.end(), right, right + c.block);
        }
        useAvxKernels = saved;
        return out;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, mode " << c.start.mode << ", size " << c.start.size);
        const std::vector<float> eight = render (c, true), four = render (c, false);
        ASSERT_EQ (eight.size(), four.size());
        size_t differing = 0;
        for (size_t i = 0; i < eight.size(); ++i)
            differing += std::memcmp (&eight[i], &four[i], sizeof (float)) != 0 ? 1 : 0;
        EXPECT_EQ (differing, 0u);
    }
}

TEST (ReverbUnit, BlocksGiveTheSamplesOfSampleBySampleBitForBit)
{
    // The block path pre-delays a stretch at a time while the pre-delay stands still and mixes
    // four samples at a time: every pre-delay (none, under a sample, a whole and a fractional
    // number of samples, the longest, one that glides to its place) must give exactly the
    // samples of processSample, past the wrap of the pre-delay's buffer, with the eight-lane
    // kernels and without.
    struct Case
    {
        double rate;
        float preDelayMs, glideToMs, lowCutHz;
    };
    const Case cases[] = {
        { 48000.0, 0.0f, -1.0f, 20.0f },   { 48000.0, 30.0f, -1.0f, 20.0f },    { 44100.0, 30.0f, -1.0f, 20.0f },
        { 48000.0, 0.015f, -1.0f, 20.0f }, { 48000.0, 0.03f, -1.0f, 20.0f },    { 48000.0, 200.0f, -1.0f, 20.0f },
        { 96000.0, 7.3f, 12.1f, 20.0f },   { 48000.0, 14.0f, -1.0f, 200.0f },
    };
    const int blockSizes[] = { 1, 7, 256, 100, 3, 64, 255 };
    for (const bool avx : { true, false })
    {
        if (avx && ! cpuSupportsAvx())
            continue;
        const bool saved = useAvxKernels;
        useAvxKernels = avx;
        for (const Case& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.rate << " Hz, pre-delay " << c.preDelayMs << " ms, avx " << avx);
            Settings s;
            s.size = 0.8f;
            s.mix = 0.4f;
            s.preDelayMs = c.preDelayMs;
            s.lowCutHz = c.lowCutHz;
            Reverb bySample (s, c.rate), byBlock (s, c.rate);
            const int total = 30000;
            std::vector<float> expectedL (total), expectedR (total), l (total), r (total);
            uint32_t noise = 5u;
            for (int i = 0; i < total; ++i)
            {
                noise = noise * 1664525u + 1013904223u;
                l[static_cast<size_t> (i)] = static_cast<float> (noise >> 8) / 16777216.0f - 0.5f;
                r[static_cast<size_t> (i)] = 0.3f - 0.6f * l[static_cast<size_t> (i)];
            }
            for (int done = 0, b = 0; done < total; ++b)
            {
                if (c.glideToMs >= 0.0f && done >= 5000 && s.preDelayMs != c.glideToMs)
                {
                    s.preDelayMs = c.glideToMs;
                    bySample.apply (s);
                    byBlock.apply (s);
                }
                const int n = std::min (blockSizes[b % 7], total - done);
                for (int i = done; i < done + n; ++i)
                {
                    const FxStereoSample out = bySample.unit.processSample (l[static_cast<size_t> (i)], r[static_cast<size_t> (i)]);
                    expectedL[static_cast<size_t> (i)] = out.l;
                    expectedR[static_cast<size_t> (i)] = out.r;
                }
                byBlock.unit.processBlock (l.data() + done, r.data() + done, n);
                done += n;
            }
            size_t differing = 0;
            for (size_t i = 0; i < l.size(); ++i)
                differing += (std::memcmp (&l[i], &expectedL[i], sizeof (float)) != 0 ? 1 : 0)
                             + (std::memcmp (&r[i], &expectedR[i], sizeof (float)) != 0 ? 1 : 0);
            EXPECT_EQ (differing, 0u);
            EXPECT_EQ (byBlock.unit.tailLevel, bySample.unit.tailLevel);
        }
        useAvxKernels = saved;
    }
}

// Ramps through processSmoothedBlock, which takes a block's network inputs at once while the
// ramps leave them alone (size, mix, damping, low cut) and run by run otherwise (a pre-delay or
// shimmer ramp, the shimmer loop), give every sample processSmoothedSample gives, bit for bit, in
// blocks of any size and where the ramps end within a block, with the eight-lane kernels and
// without.
TEST (ReverbUnit, RampedBlocksGiveTheSamplesOfSmoothedSamples)
{
    struct Case
    {
        const char* name;
        Settings from, to;
    };
    // Mode, size, mix, damping, width, shimmer, pre-delay and low cut.
    const Case cases[] = {
        { "size", { 1.0f, 0.2f, 0.4f, 0.5f, 1.0f, 0.0f, 0.0f, 20.0f }, { 1.0f, 0.9f, 0.4f, 0.5f, 1.0f, 0.0f, 0.0f, 20.0f } },
        { "size and mix with a pre-delay", { 1.0f, 0.8f, 0.2f, 0.5f, 1.0f, 0.0f, 12.5f, 20.0f },
          { 1.0f, 0.3f, 0.7f, 0.5f, 1.0f, 0.0f, 12.5f, 20.0f } },
        { "damping and low cut", { 1.0f, 0.5f, 0.4f, 0.1f, 1.0f, 0.0f, 0.0f, 150.0f }, { 1.0f, 0.5f, 0.4f, 0.9f, 1.0f, 0.0f, 0.0f, 600.0f } },
        { "pre-delay", { 1.0f, 0.5f, 0.4f, 0.5f, 1.0f, 0.0f, 3.0f, 20.0f }, { 1.0f, 0.6f, 0.4f, 0.5f, 1.0f, 0.0f, 40.0f, 20.0f } },
        { "size with the shimmer loop", { 1.0f, 0.4f, 0.4f, 0.5f, 1.0f, 0.3f, 0.0f, 20.0f },
          { 1.0f, 0.7f, 0.4f, 0.5f, 1.0f, 0.3f, 0.0f, 20.0f } },
    };
    const int blockSizes[] = { 256, 7, 100, 1, 255, 64, 33 };
    withEachKernel ([&] (bool avx) {
        for (const Case& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.name << ", avx " << avx);
            Reverb bySample (c.from), byBlock (c.from);
            bySample.apply (c.from, false);
            byBlock.apply (c.from, false);
            uint32_t noise = 9u;
            size_t differing = 0;
            // Settle, ramp to the other settings, ramp back partway, and run past the ramps' ends.
            for (int b = 0, done = 0; done < 48000; ++b)
            {
                const Settings& s = done < 2000 ? c.from : (done < 6000 ? c.to : (done < 8000 ? c.from : c.to));
                const std::vector<float> values = s.normalisedValues();
                bySample.unit.beginBlock (values.data(), false, 120.0, 48000.0, 1);
                byBlock.unit.beginBlock (values.data(), false, 120.0, 48000.0, 1);
                const int n = blockSizes[b % 7];
                float l[256], r[256];
                for (int i = 0; i < n; ++i)
                {
                    noise = noise * 1664525u + 1013904223u;
                    l[i] = static_cast<float> (noise >> 8) / 16777216.0f - 0.5f;
                    r[i] = 0.25f - 0.5f * l[i];
                }
                float expectedL[256], expectedR[256];
                for (int i = 0; i < n; ++i)
                {
                    const FxStereoSample y = bySample.unit.processSmoothedSample (l[i], r[i]);
                    expectedL[i] = y.l;
                    expectedR[i] = y.r;
                }
                EXPECT_EQ (byBlock.unit.processSmoothedBlock (l, r, n), n);
                for (int i = 0; i < n; ++i)
                    differing += (std::memcmp (&l[i], &expectedL[i], sizeof (float)) != 0 ? 1 : 0)
                                 + (std::memcmp (&r[i], &expectedR[i], sizeof (float)) != 0 ? 1 : 0);
                done += n;
            }
            EXPECT_EQ (differing, 0u);
            EXPECT_EQ (byBlock.unit.tailLevel, bySample.unit.tailLevel);
        }
    });
}

namespace
{
// A reverb that takes the middle's and the end's design of each update along a ramp in turn.
struct ReverbDesigningInTurn : ReverbFxUnit
{
    bool updateParamsWithMiddle (const FxParamView&, const FxParamView&, uint32_t) noexcept override { return false; }
};
} // namespace

// Along a ramp the reverb designs the middle and the end of an update at once where the size
// alone moves: every sample and the network it leaves are those of the two designs taken in
// turn, in every mode, at the ends of the lengths' range, where the series cannot carry the
// gains, and where other settings move with the size or stop moving before it.
TEST (ReverbUnit, TheTwoDesignsOfAnUpdateTakenAtOnceAreThoseTakenInTurn)
{
    struct Case
    {
        const char* name;
        Settings from, to;
        double seriesSpan = ReverbNetwork {}.seriesSpan;
        int block = 256;   // samples per block
    };
    const Case cases[] = {
        { "room", { 0.0f, 0.2f, 0.4f, 0.5f, 1.0f, 0.0f, 0.0f, 20.0f }, { 0.0f, 0.9f, 0.4f, 0.5f, 1.0f, 0.0f, 0.0f, 20.0f } },
        { "hall, down to 0", { 1.0f, 1.0f, 0.4f, 0.9f, 1.0f, 0.0f, 0.0f, 20.0f }, { 1.0f, 0.0f, 0.4f, 0.9f, 1.0f, 0.0f, 0.0f, 20.0f } },
        { "plate with a low cut", { 2.0f, 0.3f, 0.4f, 0.1f, 1.0f, 0.0f, 0.0f, 300.0f }, { 2.0f, 0.8f, 0.4f, 0.1f, 1.0f, 0.0f, 0.0f, 300.0f } },
        { "shimmer mode", { 3.0f, 0.6f, 0.4f, 0.5f, 0.5f, 0.0f, 5.0f, 20.0f }, { 3.0f, 0.1f, 0.4f, 0.5f, 0.5f, 0.0f, 5.0f, 20.0f } },
        { "exact designs", { 1.0f, 0.2f, 0.4f, 0.5f, 1.0f, 0.0f, 0.0f, 20.0f }, { 1.0f, 0.9f, 0.4f, 0.5f, 1.0f, 0.0f, 0.0f, 20.0f }, 0.0 },
        { "size and damping", { 1.0f, 0.2f, 0.4f, 0.2f, 1.0f, 0.0f, 0.0f, 20.0f }, { 1.0f, 0.9f, 0.4f, 0.8f, 1.0f, 0.0f, 0.0f, 20.0f } },
        // Blocks of 220 samples: the mix ramp ends early in an update's interval.
        { "size and a shorter mix ramp", { 1.0f, 0.2f, 0.1f, 0.5f, 1.0f, 0.0f, 0.0f, 20.0f }, { 1.0f, 0.9f, 0.8f, 0.5f, 1.0f, 0.0f, 0.0f, 20.0f },
          ReverbNetwork {}.seriesSpan, 220 },
        { "size and a low cut switched on", { 1.0f, 0.2f, 0.4f, 0.5f, 1.0f, 0.0f, 0.0f, 20.0f }, { 1.0f, 0.9f, 0.4f, 0.5f, 1.0f, 0.0f, 0.0f, 400.0f } },
    };
    withEachKernel ([&] (bool avx) {
        for (const Case& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.name << ", avx " << avx);
            ReverbFxUnit atOnce;
            ReverbDesigningInTurn inTurn;
            size_t differing = 0;
            for (ReverbFxUnit* unit : { &atOnce, static_cast<ReverbFxUnit*> (&inTurn) })
            {
                unit->prepare (48000.0, 256);
                unit->network.seriesSpan = c.seriesSpan;
                unit->beginBlock (c.from.normalisedValues().data(), true, 120.0, 48000.0, 1);
            }
            uint32_t noise = 5u;
            // Settle, ramp to the other settings, back partway, and past the ramps' ends.
            for (int b = 0; b < 120; ++b)
            {
                const Settings& s = b < 8 ? c.from : (b < 30 ? c.to : (b < 40 ? c.from : c.to));
                float l[2][256], r[2][256];
                for (int i = 0; i < c.block; ++i)
                {
                    noise = noise * 1664525u + 1013904223u;
                    l[0][i] = l[1][i] = static_cast<float> (noise >> 8) / 16777216.0f - 0.5f;
                    r[0][i] = r[1][i] = 0.25f - 0.5f * l[0][i];
                }
                int u = 0;
                for (ReverbFxUnit* unit : { &atOnce, static_cast<ReverbFxUnit*> (&inTurn) })
                {
                    unit->beginBlock (s.normalisedValues().data(), false, 120.0, 48000.0, 1);
                    EXPECT_EQ (unit->processSmoothedBlock (l[u], r[u], c.block), c.block);
                    ++u;
                }
                const size_t bytes = sizeof (float) * static_cast<size_t> (c.block);
                differing += static_cast<size_t> (std::memcmp (l[0], l[1], bytes) != 0)
                             + static_cast<size_t> (std::memcmp (r[0], r[1], bytes) != 0);
            }
            EXPECT_EQ (differing, 0u);
            const ReverbNetwork &a = atOnce.network, &b = inTurn.network;
            EXPECT_EQ (a.size, b.size);
            EXPECT_EQ (a.decay, b.decay);
            EXPECT_EQ (a.gainsFromSeries, b.gainsFromSeries);
            EXPECT_EQ (a.motionHold, b.motionHold);
            EXPECT_EQ (std::memcmp (a.feedbackGains, b.feedbackGains, sizeof a.feedbackGains), 0);
            EXPECT_EQ (std::memcmp (a.dampingCoefficients, b.dampingCoefficients, sizeof a.dampingCoefficients), 0);
            EXPECT_EQ (std::memcmp (a.effectiveLengths, b.effectiveLengths, sizeof a.effectiveLengths), 0);
            EXPECT_EQ (std::memcmp (a.gainExponents, b.gainExponents, sizeof a.gainExponents), 0);
            EXPECT_EQ (std::memcmp (a.anchorGains, b.anchorGains, sizeof a.anchorGains), 0);
        }
    });
}

// Each setting moved alone (or with the size) reaches the unit: once its ramp or fade is over,
// the unit's settings are those of a unit that took the new settings at once, whether the
// updates come at the unit's interval or on every sample.
TEST (ReverbUnit, EverySettingMovedReachesTheUnit)
{
    struct Case
    {
        const char* name;
        int k;
        float real;
        bool withSize;
    };
    const Case cases[] = {
        { "mode", 0, 2.0f, false },        { "mix", 2, 0.7f, false },     { "mix with the size", 2, 0.7f, true },
        { "damping", 3, 0.9f, false },     { "width", 4, 0.2f, false },   { "width with the size", 4, 0.2f, true },
        { "shimmer", 5, 0.4f, false },     { "pre-delay", 6, 30.0f, false }, { "low cut", 7, 300.0f, false },
        { "low cut with the size", 7, 300.0f, true },
    };
    withEachKernel ([&] (bool avx) {
        for (const Case& c : cases)
            for (const int32_t interval : { 32, 1 })
            {
                SCOPED_TRACE (testing::Message() << c.name << ", interval " << interval << ", avx " << avx);
                const Settings from;
                Settings to = from;
                float* const reals[8] = { &to.mode, &to.size, &to.mix, &to.damping, &to.width, &to.shimmer, &to.preDelayMs, &to.lowCutHz };
                *reals[c.k] = c.real;
                if (c.withSize)
                    to.size = 0.9f;
                ReverbFxUnit moved;
                moved.rampUpdateInterval = interval;
                moved.prepare (48000.0, 256);
                moved.beginBlock (from.normalisedValues().data(), true, 120.0, 48000.0, 1);
                float l[256] {}, r[256] {};
                moved.processSmoothedBlock (l, r, 256);
                moved.beginBlock (to.normalisedValues().data(), false, 120.0, 48000.0, 1);
                for (int b = 0; b < 60; ++b)
                    moved.processSmoothedBlock (l, r, 256);
                EXPECT_FALSE (moved.isRampingOrDeclicking());
                const Reverb atOnce (to);
                const ReverbFxUnit& a = moved;
                const ReverbFxUnit& b = atOnce.unit;
                EXPECT_EQ (a.mode, b.mode);
                EXPECT_EQ (a.mix, b.mix);
                EXPECT_EQ (a.damping, b.damping);
                EXPECT_EQ (a.width, b.width);
                EXPECT_EQ (a.shimmer, b.shimmer);
                EXPECT_EQ (a.preDelayTarget, b.preDelayTarget);
                EXPECT_EQ (a.targetFrequency, b.targetFrequency);
                EXPECT_EQ (a.lowCutEnabled, b.lowCutEnabled);
                EXPECT_EQ (a.size, b.size);
                EXPECT_EQ (a.network.dampingFactor, b.network.dampingFactor);
            }
    });
}
