// The glide of a unit's working values between two ramp updates: along the parabola through the
// start, the middle design and the end design, landing exactly on the end design.

#include "fx/unit/FxRampGlide.h"
#include "fx/unit/FxRampGlideAvx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace
{
struct Parabola
{
    double y0, a, b;
    double at (int j) const { return y0 + a * j + b * j * j; }
};
} // namespace

TEST (FxRampGlide, FollowsTheParabolaThroughItsThreeDesignsAndLandsOnTheEnd)
{
    struct Case
    {
        int samples, middle;
        Parabola curve;
    };
    const Case cases[] = {
        { 32, 16, { 1.0, 0.01, -0.0002 } },
        { 17, 8, { -3.0, 0.5, 0.01 } },     // an interval cut short where a ramp ends
        { 2, 1, { 0.25, -0.1, 0.02 } },
        { 32, 16, { 5.0, 0.02, 0.0 } },      // a straight line
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.samples << " samples");
        double value = c.curve.at (0);
        double still = 7.0;
        FxRampGlide glide;
        glide.add (value);
        glide.add (still);
        glide.capture();
        value = c.curve.at (c.middle);
        glide.captureMiddle();
        value = c.curve.at (c.samples);
        glide.start (c.samples, c.middle);
        EXPECT_EQ (value, c.curve.at (0));
        for (int j = 1; j <= c.samples; ++j)
        {
            EXPECT_TRUE (glide.isRunning());
            glide.step();
            EXPECT_NEAR (value, c.curve.at (j), 1e-12);
            EXPECT_EQ (still, 7.0);
        }
        EXPECT_EQ (value, c.curve.at (c.samples));   // exactly
        EXPECT_FALSE (glide.isRunning());
    }
}

TEST (FxRampGlide, OneSampleOrNoChangeMovesNothingAndFinishLandsAtOnce)
{
    float single = 1.0f;
    FxRampGlide glide;
    glide.add (single);

    glide.capture();
    single = 2.0f;
    glide.captureMiddle();
    single = 3.0f;
    glide.start (1, 0);
    EXPECT_FALSE (glide.isRunning());
    EXPECT_EQ (single, 3.0f);

    glide.capture();
    glide.captureMiddle();
    glide.start (32, 16);
    EXPECT_FALSE (glide.isRunning());
    EXPECT_EQ (single, 3.0f);

    glide.capture();
    single = 3.5f;
    glide.captureMiddle();
    single = 4.0f;
    glide.start (32, 16);
    EXPECT_EQ (single, 3.0f);
    glide.step();
    EXPECT_GT (single, 3.0f);
    glide.finish();
    EXPECT_EQ (single, 4.0f);
    EXPECT_FALSE (glide.isRunning());
}

namespace
{
// The three designs of a glide over samples in turn (setDesign (d) writes design d's values),
// taken as its start and its middle (at sample middle), then the glide started.
template <typename SetDesign>
void glideThroughDesigns (FxRampGlide& glide, int samples, int middle, SetDesign&& setDesign)
{
    for (int design = 0; design < 3; ++design)
    {
        setDesign (design);
        if (design == 0)
            glide.capture();
        else if (design == 1)
            glide.captureMiddle();
    }
    glide.start (samples, middle);
}

// Three floats and five doubles listed in a glide, the first movingFloats and movingDoubles of
// them moving along parabolas over 33 samples (the middle design at sample 16); the floats that
// stand still are -0.
struct GlidingValues
{
    static constexpr int kSamples = 33, kMiddle = 16;
    float floats[3] { -0.0f, -0.0f, -0.0f };
    double doubles[5] {};
    FxRampGlide glide;

    GlidingValues (int movingFloats, int movingDoubles)
    {
        for (float& f : floats)
            glide.add (f);
        for (double& d : doubles)
            glide.add (d);
        glideThroughDesigns (glide, kSamples, kMiddle, [&] (int design) {
            for (int i = 0; i < movingFloats; ++i)
                floats[i] = 0.1f * static_cast<float> (i + 1) + 0.37f * static_cast<float> (design * design);
            for (int i = 0; i < movingDoubles; ++i)
                doubles[i] = -0.2 * (i + 1) + 0.013 * design + 0.3 * design * design;
        });
    }
};

// A glide of so many moving floats and doubles, run in chunks of a size.
struct GlideCase
{
    const char* name;
    int movingFloats, movingDoubles;
    int chunk;
};
} // namespace

// run, in chunks of any size, gives each sample the values that step before it gives (bit for
// bit), both for one moving float alone and for floats and doubles together, and stops on the
// sample whose step ends the glide.
TEST (FxRampGlide, RunGivesEachSampleTheValuesOfAStepBeforeIt)
{
    const GlideCase cases[] = {
        { "one float, whole interval at once", 1, 0, 64 },
        { "one float, in chunks", 1, 0, 5 },
        { "one float, chunks past the end", 1, 0, 40 },
        { "floats and doubles, in chunks", 2, 3, 7 },
        { "doubles alone, whole interval at once", 0, 5, 64 },
    };
    for (const GlideCase& c : cases)
    {
        SCOPED_TRACE (c.name);
        GlidingValues stepped (c.movingFloats, c.movingDoubles), run (c.movingFloats, c.movingDoubles);
        std::vector<std::pair<std::vector<float>, std::vector<double>>> expected, got;
        const auto record = [] (const GlidingValues& v, auto& into) {
            into.emplace_back (std::vector<float> (std::begin (v.floats), std::end (v.floats)),
                               std::vector<double> (std::begin (v.doubles), std::end (v.doubles)));
        };
        while (stepped.glide.isRunning())
        {
            stepped.glide.step();
            record (stepped, expected);
        }
        int total = 0;
        while (run.glide.isRunning())
        {
            const int done = run.glide.run (c.chunk, [&] (int j) {
                EXPECT_EQ (j, static_cast<int> (got.size()) - total);
                record (run, got);
            });
            EXPECT_TRUE (done == c.chunk || ! run.glide.isRunning());
            total += done;
        }
        EXPECT_EQ (total, GlidingValues::kSamples);
        EXPECT_EQ (got, expected);
        EXPECT_EQ (run.glide.run (4, [] (int) {}), 0);
    }
}

namespace
{
// runRows's rows against step's values, for the kernels in use.
void checkRunRowsAgainstSteps()
{
    const GlideCase cases[] = {
        { "one float, whole interval at once", 1, 0, 64 },
        { "floats, in chunks", 3, 0, 5 },
        { "two floats, odd chunks", 2, 0, 7 },
        { "floats and doubles, chunks past the end", 2, 3, 20 },
        { "doubles alone", 0, 2, 9 },
    };
    for (const GlideCase& c : cases)
    {
        SCOPED_TRACE (c.name);
        GlidingValues stepped (c.movingFloats, c.movingDoubles), run (c.movingFloats, c.movingDoubles);
        const int width = run.glide.rowWidth(), stride = width + 2;
        EXPECT_EQ (width, 8);   // three floats and five doubles: one step of eight
        for (int done = 0; done < 40; done += c.chunk)
        {
            std::vector<float> rows (static_cast<size_t> (stride * c.chunk), -1.0f);
            run.glide.runRows (c.chunk, rows.data(), stride);
            for (int j = 0; j < c.chunk; ++j)
            {
                if (stepped.glide.isRunning())
                    stepped.glide.step();
                for (int i = 0; i < 3; ++i)   // bit for bit: -0 stays -0
                    EXPECT_EQ (std::memcmp (&rows[static_cast<size_t> (stride * j + i)], &stepped.floats[i], sizeof (float)), 0)
                        << "sample " << done + j << ", float " << i;
                for (int i = width; i < stride; ++i)
                    EXPECT_EQ (rows[static_cast<size_t> (stride * j + i)], -1.0f);
            }
            EXPECT_EQ (std::vector<float> (std::begin (run.floats), std::end (run.floats)),
                       std::vector<float> (std::begin (stepped.floats), std::end (stepped.floats)));
            EXPECT_EQ (std::vector<double> (std::begin (run.doubles), std::end (run.doubles)),
                       std::vector<double> (std::begin (stepped.doubles), std::end (stepped.doubles)));
            EXPECT_EQ (run.glide.isRunning(), stepped.glide.isRunning());
        }
    }
}
} // namespace

// runRows, in chunks of any size, writes every listed float's value before each sample to its
// column of the sample's row (moving ones as step gives them, bit for bit, their targets past the
// glide's end within a chunk it ends, still ones as they are), touches no column past the row's
// width, and leaves every value, doubles included, where as many steps leave it, with the
// eight-lane kernels and without. Odd counts of moving floats leave some of a register's lanes
// standing still beside moving ones.
TEST (FxRampGlide, RunRowsWritesEachSamplesValuesOfAStepBeforeIt)
{
    for (const bool avx : { true, false })
    {
        if (avx && ! cpuSupportsAvx())
            continue;
        SCOPED_TRACE (testing::Message() << "avx " << avx);
        const bool saved = useAvxKernels;
        useAvxKernels = avx;
        checkRunRowsAgainstSteps();
        useAvxKernels = saved;
    }
}

namespace
{
// The values a glide holds after stepping, in order: floats then doubles.
std::vector<double> heldValues (const GlidingValues& v)
{
    std::vector<double> held (std::begin (v.floats), std::end (v.floats));
    held.insert (held.end(), std::begin (v.doubles), std::end (v.doubles));
    return held;
}
} // namespace

// Ways lent for some moving doubles, stepped by the caller and handed back with endLent, leave
// every value (lent, not lent, floats) where run leaves it, bit for bit, in chunks that end inside
// the glide and past it; movingValues has a bit for each moving value.
TEST (FxRampGlide, LentWaysSteppedOutsideEndWhereRunEnds)
{
    for (const int chunk : { 5, 40 })
    {
        SCOPED_TRACE (testing::Message() << "chunk " << chunk);
        GlidingValues run (2, 4), lent (2, 4);
        EXPECT_EQ (lent.glide.movingValues(), uint64_t { 0x3 } | uint64_t { 0xf } << 3);
        while (run.glide.isRunning())
        {
            run.glide.run (chunk, [] (int) {});
            // Lends the doubles 0, 1 and 4 (4 stands still), the first two as the list's values 3 and 4.
            FxRampGlide::Way ways[8];
            const uint64_t lentValues = uint64_t { 1 } << 3 | uint64_t { 1 } << 4 | uint64_t { 1 } << 7;
            for (int e : { 3, 4, 7 })
                ways[e] = lent.glide.wayOf (e);
            for (int j = 0; j < lent.glide.movingSamples (chunk); ++j)
                for (int e : { 3, 4, 7 })
                {
                    ways[e].value += ways[e].step;
                    ways[e].step += ways[e].curve;
                }
            lent.glide.endLent (chunk, lentValues, ways);
            EXPECT_EQ (heldValues (lent), heldValues (run));
            EXPECT_EQ (lent.glide.isRunning(), run.glide.isRunning());
        }
    }
}

// A glide told which values a design wrote reads only those, and glides as one that reads every
// value; a value written but not told keeps the value read before.
TEST (FxRampGlide, TrackedChangesGlideAsReadingEveryValue)
{
    double tracked[3] { 1.0, 2.0, 3.0 }, every[3] { 1.0, 2.0, 3.0 };
    FxRampGlide trackedGlide, everyGlide;
    for (int i = 0; i < 3; ++i)
    {
        trackedGlide.add (tracked[i]);
        everyGlide.add (every[i]);
    }
    trackedGlide.trackChanges();
    for (int update = 0; update < 3; ++update)
    {
        const auto design = [&] (double value) {
            tracked[1] = every[1] = value;
            trackedGlide.changed (uint64_t { 1 } << 1);
        };
        trackedGlide.capture();
        everyGlide.capture();
        design (2.0 + update + 0.4);
        trackedGlide.captureMiddle();
        everyGlide.captureMiddle();
        design (2.0 + update + 1.0);
        trackedGlide.start (8, 4);
        everyGlide.start (8, 4);
        while (everyGlide.isRunning())
        {
            trackedGlide.step();
            everyGlide.step();
            EXPECT_EQ (std::vector<double> (std::begin (tracked), std::end (tracked)), std::vector<double> (std::begin (every), std::end (every)));
        }
    }
    // Written without telling: not read, so no glide starts.
    trackedGlide.capture();
    tracked[2] = 9.0;
    trackedGlide.captureMiddle();
    trackedGlide.start (8, 4);
    EXPECT_FALSE (trackedGlide.isRunning());
    EXPECT_EQ (trackedGlide.movingValues(), uint64_t { 0 });
}

namespace
{
// Thirty-eight floats and two doubles listed in a glide (five steps of eight columns, ten fours:
// more than one loop of the eight-lane kernels steps), the floats whose bits movingFloats sets
// and, with movingDoubles, both doubles moving over 32 samples (the middle design at sample 16);
// one moving float's target is NaN, which moves too.
struct WideGlide
{
    static constexpr int kFloats = 38, kSamples = 32, kMiddle = 16;
    float floats[kFloats] {};
    double doubles[2] {};
    FxRampGlide glide;

    WideGlide (uint64_t movingFloats, bool movingDoubles, int nanFloat)
    {
        for (float& f : floats)
            glide.add (f);
        for (double& d : doubles)
            glide.add (d);
        for (int i = 0; i < kFloats; ++i)
            floats[i] = 0.5f - 0.03f * static_cast<float> (i);
        glideThroughDesigns (glide, kSamples, kMiddle, [&] (int design) {
            for (int i = 0; i < kFloats; ++i)
                if ((movingFloats >> i & 1u) != 0)
                    floats[i] = 0.1f * static_cast<float> (i + 1) + 0.37f * static_cast<float> (design * design)
                                - 0.011f * static_cast<float> (design);
            if (design == 2 && nanFloat >= 0)
                floats[nanFloat] = NAN;
            for (int i = 0; movingDoubles && i < 2; ++i)
                doubles[i] = -0.2 * (i + 1) + 0.013 * design + 0.3 * design * design;
        });
    }
};

// A float's bit pattern.
uint32_t bitsOf (float v)
{
    uint32_t b = 0;
    std::memcpy (&b, &v, sizeof b);
    return b;
}

// The values a wide glide holds, as bit patterns (the doubles hashed), after those given.
std::vector<uint32_t> withHeldValues (std::vector<uint32_t> bits, const WideGlide& wide)
{
    for (const float v : wide.floats)
        bits.push_back (bitsOf (v));
    for (const double v : wide.doubles)
        bits.push_back (static_cast<uint32_t> (std::hash<double> {}(v)));
    return bits;
}

// The bits of a row's column, or 0 for a column not wanted (bit e for column e).
uint32_t wantedBits (float v, int column, uint64_t wanted)
{
    return (wanted >> column & 1u) != 0 ? bitsOf (v) : 0u;
}

// Every row runRows writes for a wide glide in chunks, the columns wanted asked for, and the values
// after, as bit patterns.
std::vector<uint32_t> wideGlideRows (uint64_t movingFloats, bool movingDoubles, int nanFloat, int chunk, uint64_t wanted)
{
    WideGlide wide (movingFloats, movingDoubles, nanFloat);
    const int width = wide.glide.rowWidth();
    std::vector<uint32_t> bits;
    for (int done = 0; done < 40; done += chunk)
    {
        std::vector<float> rows (static_cast<size_t> (width * chunk), -7.0f);
        wide.glide.runRows (chunk, rows.data(), width, wanted);
        for (size_t i = 0; i < rows.size(); ++i)
            bits.push_back (wantedBits (rows[i], static_cast<int> (i) % width, wanted));
    }
    return withHeldValues (bits, wide);
}

// The same from step, one sample at a time: the values before each sample as a row holds them
// (a double in single precision), then the values after.
std::vector<uint32_t> wideGlideSteps (uint64_t movingFloats, bool movingDoubles, int nanFloat, int chunk, uint64_t wanted)
{
    WideGlide wide (movingFloats, movingDoubles, nanFloat);
    std::vector<uint32_t> bits;
    for (int done = 0; done < 40; done += chunk)
        for (int j = 0; j < chunk; ++j)
        {
            if (wide.glide.isRunning())
                wide.glide.step();
            int column = 0;
            for (const float v : wide.floats)
                bits.push_back (wantedBits (v, column++, wanted));
            for (const double v : wide.doubles)
                bits.push_back (wantedBits (static_cast<float> (v), column++, wanted));
        }
    return withHeldValues (bits, wide);
}
} // namespace

// With moving values scattered over several fours of columns (a pair of fours and one alone, or
// an odd number), standing fours among them, a NaN target and moving doubles: runRows's rows in
// the columns wanted and the values after are step's, bit for bit, and the ways started and
// stepped with the eight-lane kernels are the two-lane form's.
TEST (FxRampGlide, WideGlidesRunTheirRowsAsStepAndAsTheTwoLaneForm)
{
    constexpr uint64_t kEvery = ~uint64_t { 0 };
    struct Case
    {
        const char* name;
        uint64_t movingFloats;
        bool movingDoubles;
        int nanFloat;
        int chunk;
        uint64_t wanted;
    };
    const Case cases[] = {
        { "seventeen floats, as the reverb's size ramp", 0x1ffffu, false, -1, 32, kEvery },
        { "scattered fours, in chunks", (1u << 5) | (1u << 13) | (1u << 21), false, -1, 7, kEvery },
        { "two fours apart and the doubles", (1u << 1) | (1u << 17), true, -1, 5, kEvery },
        { "a NaN target among moving floats", 0xf0u, false, 6, 32, kEvery },
        { "doubles alone", 0u, true, -1, 9, kEvery },
        { "every value: ten moving fours", (uint64_t { 1 } << WideGlide::kFloats) - 1, true, -1, 32, kEvery },
        { "eight moving fours with standing ones between and a NaN, in chunks", 0x330ff10fffull, false, 20, 11, kEvery },
        { "the reverb's size ramp, its lines' columns alone wanted", 0x1ffffu, false, -1, 32, 0x1ffffu },
        { "standing columns wanted here and there, in chunks", (1u << 5) | (1u << 21), false, -1, 7,
          (1u << 2) | (0xfu << 12) | (1u << 22) | (uint64_t { 1 } << 30) | (uint64_t { 1 } << 39) },
        { "nothing wanted past the moving fours, in chunks past the end", (1u << 9), true, -1, 20, 0u },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<std::vector<uint32_t>> forms;
        for (const bool avx : { false, true })
        {
            if (avx && ! cpuSupportsAvx())
                continue;
            SCOPED_TRACE (testing::Message() << "avx " << avx);
            const bool saved = useAvxKernels;
            useAvxKernels = avx;
            const std::vector<uint32_t> rows = wideGlideRows (c.movingFloats, c.movingDoubles, c.nanFloat, c.chunk, c.wanted);
            EXPECT_EQ (rows, wideGlideSteps (c.movingFloats, c.movingDoubles, c.nanFloat, c.chunk, c.wanted));
            forms.push_back (rows);
            useAvxKernels = saved;
        }
        if (forms.size() == 2)
            EXPECT_EQ (forms[0], forms[1]);
    }
}

// The four-lane stepper over every count of fours a 64-bit mask can give, from the first four
// and from one further on, the loops split however the count falls: each stepped column's rows,
// its targets past the steps and its value and step after follow the recurrence one column at a
// time; the other columns and their rows are left as they were.
TEST (FxRampGlide, TheFourLaneStepperStepsEveryFourWhateverTheirCount)
{
    if (! cpuSupportsAvx())
        GTEST_SKIP() << "no AVX";
    constexpr int32_t kWidth = 64, kSamples = 7, kRows = 9, kStride = kWidth;
    for (int32_t fours = 1; fours <= kWidth / 4; ++fours)
        // From the first four, and from one past the middle of what the others leave.
        for (const int32_t first : { 0, 4 * ((kWidth / 4 - fours) / 2 + 1) })
        {
            if (first + 4 * fours > kWidth)
                continue;
            SCOPED_TRACE (testing::Message() << fours << " fours from column " << first);
            const uint64_t stepped = fours == kWidth / 4 ? ~uint64_t { 0 } : ((uint64_t { 1 } << 4 * fours) - 1) << first;
            alignas (32) double value[kWidth], step[kWidth], curve[kWidth], target[kWidth];
            for (int32_t e = 0; e < kWidth; ++e)
            {
                value[e] = 0.25 * e - 3.0;
                step[e] = 0.001 * (e + 1);
                curve[e] = -1.0e-5 * (e % 7);
                target[e] = 0.5 - 0.01 * e;
            }
            double expectValue[kWidth], expectStep[kWidth];
            std::vector<float> expectRows (kRows * kStride, -7.0f);
            for (int32_t e = 0; e < kWidth; ++e)
            {
                expectValue[e] = value[e];
                expectStep[e] = step[e];
                if ((stepped >> e & 1) == 0)
                    continue;
                for (int32_t j = 0; j < kSamples; ++j)
                {
                    expectValue[e] += expectStep[e];
                    expectStep[e] += curve[e];
                    expectRows[(size_t) (j * kStride + e)] = static_cast<float> (expectValue[e]);
                }
                for (int32_t j = kSamples; j < kRows; ++j)
                    expectRows[(size_t) (j * kStride + e)] = static_cast<float> (target[e]);
            }
            std::vector<float> rows (kRows * kStride, -7.0f);
            stepGlideRowsAvx (value, step, curve, target, first, fours, kSamples, kRows, rows.data(), kStride);
            EXPECT_EQ (0, std::memcmp (rows.data(), expectRows.data(), rows.size() * sizeof (float)));
            EXPECT_EQ (0, std::memcmp (value, expectValue, sizeof (value)));
            EXPECT_EQ (0, std::memcmp (step, expectStep, sizeof (step)));
        }
}

namespace
{
// Sixteen floats listed in a glide (two steps of eight columns, four fours), glided through
// designs one glide after another, each glide moving the floats its mask sets and leaving the
// others where the last glide put them; the glide tells which values the designs wrote when
// tracked.
struct SuccessiveGlides
{
    static constexpr int kFloats = 16, kSamples = 32, kMiddle = 16;
    float floats[kFloats] {};
    FxRampGlide glide;

    explicit SuccessiveGlides (bool tracked)
    {
        for (float& f : floats)
            glide.add (f);
        if (tracked)
            glide.trackChanges();
    }

    // The next glide: the floats of moving along a parabola, the one at standsAtMinusZero (if
    // any) set to -0 where it stands.
    void startGlide (uint32_t moving, int glideIndex, int standsAtMinusZero)
    {
        glideThroughDesigns (glide, kSamples, kMiddle, [&] (int design) {
            uint64_t written = 0;
            for (int i = 0; i < kFloats; ++i)
                if ((moving >> i & 1u) != 0)
                {
                    floats[i] = 0.05f * static_cast<float> (i + glideIndex) + 0.21f * static_cast<float> (design * design)
                                - 0.013f * static_cast<float> (design * glideIndex);
                    written |= uint64_t { 1 } << i;
                }
            if (design == 0 && standsAtMinusZero >= 0)
            {
                floats[standsAtMinusZero] = -0.0f;
                written |= uint64_t { 1 } << standsAtMinusZero;
            }
            glide.changed (written);
        });
    }
};

// Every row of a run of glides with runRows in chunks (all columns asked for), or each sample's
// values from step, as bit patterns.
std::vector<uint32_t> successiveGlideBits (bool rows, bool tracked, const uint32_t* movingSets, int glides, int chunk)
{
    SuccessiveGlides g (tracked);
    constexpr int width = SuccessiveGlides::kFloats;
    std::vector<uint32_t> bits;
    for (int k = 0; k < glides; ++k)
    {
        g.startGlide (movingSets[k], k, k == glides - 1 ? 6 : -1);
        for (int done = 0; done < SuccessiveGlides::kSamples + 3; done += chunk)
        {
            std::vector<float> row (static_cast<size_t> (width * chunk), -7.0f);
            if (rows)
                g.glide.runRows (chunk, row.data(), width);
            else
                for (int j = 0; j < chunk; ++j)
                {
                    if (g.glide.isRunning())
                        g.glide.step();
                    std::copy (std::begin (g.floats), std::end (g.floats), row.begin() + width * j);
                }
            for (const float v : row)
                bits.push_back (bitsOf (v));
        }
    }
    for (const float v : g.floats)
        bits.push_back (bitsOf (v));
    return bits;
}
} // namespace

// Glides one after another over the same floats, each moving its own set: a value that moved in
// one glide and stands still in the next, beside moving ones in their four or in a four between
// moving ones, holds its present value (-0 included) in the rows, bit for bit as step leaves it,
// with the eight-lane kernels and without, reading every value or only those the designs wrote.
TEST (FxRampGlide, RowsOfValuesStandingAfterAGlideHoldTheirPresentValues)
{
    struct Case
    {
        const char* name;
        uint32_t movingSets[3];
        int chunk;
    };
    const Case cases[] = {
        { "all, then the fours' ends, then one", { 0xffffu, 0x8001u, 0x0010u }, 32 },
        { "a four, then a pair of fours apart, in chunks", { 0x00f0u, 0xf00fu, 0x0f00u }, 7 },
        { "the first eight, then the last, then a value in each four", { 0x00ffu, 0xff00u, 0x1111u }, 11 },
    };
    for (const Case& c : cases)
        for (const bool tracked : { false, true })
        {
            SCOPED_TRACE (testing::Message() << c.name << (tracked ? ", tracked" : ""));
            for (const bool avx : { false, true })
            {
                if (avx && ! cpuSupportsAvx())
                    continue;
                SCOPED_TRACE (testing::Message() << "avx " << avx);
                const bool saved = useAvxKernels;
                useAvxKernels = avx;
                EXPECT_EQ (successiveGlideBits (true, tracked, c.movingSets, 3, c.chunk),
                           successiveGlideBits (false, tracked, c.movingSets, 3, c.chunk));
                useAvxKernels = saved;
            }
        }
}

namespace
{
// Twenty-two floats listed in a glide as the reverb lists its values: one alone, sixteen one
// after another in memory (four fours), five alone. With together, the sixteen lie in one array
// and the glide reads and writes them by fours; else each lies in an array of its own, two floats
// apart. Designs give the floats whose bits moving sets new values (the rest keep theirs), a NaN
// target among them where nanFloat is not -1; every listed value before each sample of three
// updates (the last one moving other floats) is recorded as bit patterns.
struct ListedFloats
{
    static constexpr int kFloats = 22, kRun = 16, kSamples = 32, kMiddle = 16;
    float alone[6] {};
    float together[kRun] {};
    float apart[kRun][2] {};
    float* listed[kFloats] {};
    FxRampGlide glide;

    explicit ListedFloats (bool inOneArray)
    {
        for (int i = 0; i < kFloats; ++i)
        {
            const int k = i - 1;
            listed[i] = i == 0 ? &alone[0] : k < kRun ? (inOneArray ? &together[k] : &apart[k][0]) : &alone[k - kRun + 1];
            *listed[i] = 0.25f - 0.02f * static_cast<float> (i);
            glide.add (*listed[i]);
        }
    }

    std::vector<uint32_t> glideBits (const uint64_t (&moving)[3], int nanFloat)
    {
        std::vector<uint32_t> bits;
        for (int update = 0; update < 3; ++update)
        {
            glideThroughDesigns (glide, kSamples, kMiddle, [&] (int design) {
                for (int i = 0; i < kFloats; ++i)
                    if (design > 0 && (moving[update] >> i & 1u) != 0)
                        *listed[i] += 0.01f * static_cast<float> ((i + 1) * design) - 0.003f * static_cast<float> (update);
                if (design == 2 && nanFloat >= 0 && update == 1)
                    *listed[nanFloat] = NAN;
            });
            bits.push_back (static_cast<uint32_t> (glide.movingValues()));
            for (int j = 0; j < kSamples; ++j)
            {
                glide.step();
                for (const float* v : listed)
                    bits.push_back (bitsOf (*v));
            }
        }
        return bits;
    }
};
} // namespace

// A list whose floats lie in fours one after another glides as the same list scattered: the
// same values moved, bit for bit, whichever floats move (whole fours, fours in part, loose ones
// alone or none) and as the moving set changes from one update to the next.
TEST (FxRampGlide, FloatsListedInFoursGlideAsScatteredOnes)
{
    struct Case
    {
        const char* name;
        uint64_t moving[3];
        int nanFloat;
    };
    const Case cases[] = {
        { "the reverb's size ramp: the first float and the sixteen", { 0x1ffff, 0x1ffff, 0x1ffff }, -1 },
        { "fours moving in part, loose floats alone", { 0x20006, 0x300000, 0x1e0 }, -1 },
        { "every float, then none, then every one again", { 0x3fffff, 0, 0x3fffff }, -1 },
        { "a NaN target inside a four", { 0x1ffff, 0x1ffff, 0x1ffff }, 7 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        ListedFloats fours (true), scattered (false);
        EXPECT_EQ (fours.glideBits (c.moving, c.nanFloat), scattered.glideBits (c.moving, c.nanFloat));
    }
}
