/*
 * Checks a low-frequency oscillator, from its rate limits up to the exact bits of its phase. Two
 * helpers set up an Lfo; the cases then write phase and read shapeValue, or call advance and look
 * at phase, heldValue and rng. prepare puts the generator at a known seed, so the expected random
 * values can be replayed beside it. The last part compares advance over whole spans with one step
 * call per sample, and asks for equal bits because a rounding difference would carry into later
 * spans.
 */
#include "engine/modulation/Lfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Returned by value, so each caller owns its phase and random state. Both are at their start
// values, since prepare sets them; the default skew of 0.5 leaves the cycle unbent.
Lfo preparedLfo (int shape, float rate, float skew = 0.5f)
{
    Lfo lfo;
    lfo.prepare (48000.0);
    lfo.shape = shape;
    lfo.setRate (rate);
    lfo.skew = skew;
    return lfo;
}

// Writes the phase directly and does not advance, so no wrap or random draw can affect the value
// read.
float valueAt (int shape, double phase, float skew = 0.5f)
{
    Lfo lfo = preparedLfo (shape, 1.0f, skew);
    lfo.phase = phase;
    return lfo.shapeValue();
}
} // namespace

TEST (LfoSync, TempoAndNoteValueGiveTheRate)
{
    struct Case { double bpm; int note; float hz; };
    // The rate is bpm / 60 divided by the note's length in beats, which for notes 0 to 5 is 0.25,
    // 0.5, 0.75, 1, 1.5 and 2. At 120 BPM note 2 gives 2 / 0.75 = 2.67 Hz.
    const Case cases[] = {
        { 120.0, 3, 2.0f }, { 120.0, 0, 8.0f }, { 120.0, 1, 4.0f }, { 120.0, 2, 2.0f / 0.75f },
        { 120.0, 4, 2.0f / 1.5f }, { 120.0, 5, 1.0f }, { 90.0, 3, 1.5f },
        { 1.0, 5, 0.01f },      // 1/120 Hz, raised to the slowest rate
        { 1000.0, 0, 40.0f },   // 66.7 Hz, limited to the fastest
        { 120.0, -3, 8.0f },    // note values outside the list are clamped to it
        { 120.0, 17, 1.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (lfoSyncRate (c.bpm, c.note), c.hz) << c.bpm << " BPM, note " << c.note;
}

TEST (Lfo, RateIsClampedAndASyncedRateWins)
{
    struct Case { float synced, free, expected; };
    // A synced rate above zero replaces the free one; zero or less means not synced, so { -2, 5 }
    // gives 5. The chosen rate is then held to 0.01..40 Hz, and a NaN ends up at the slowest rate.
    const Case cases[] = {
        { 0.0f, 3.0f, 3.0f }, { 2.0f, 3.0f, 2.0f }, { 0.0f, 100.0f, 40.0f }, { 0.0f, 0.001f, 0.01f },
        { 0.0f, -1.0f, 0.01f }, { -2.0f, 5.0f, 5.0f }, { 60.0f, 5.0f, 40.0f }, { 0.0f, std::nanf (""), 0.01f },
    };
    for (const auto& c : cases)
    {
        Lfo lfo;
        lfo.setRate (c.synced, c.free);
        EXPECT_EQ (lfo.rate, c.expected) << c.synced << " / " << c.free;
    }
}

TEST (Lfo, PrepareAndDefaults)
{
    Lfo lfo;
    EXPECT_EQ (lfo.rate, 4.0f);
    EXPECT_EQ (lfo.skew, 0.5f);
    const float steps[8] = { 1.0f, 0.5f, 0.0f, -0.5f, -1.0f, -0.5f, 0.0f, 0.5f };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (lfo.steps[i], steps[i]);
    // The state is disturbed first, so the zeros expected below can only come from prepare.
    lfo.phase = 0.7;
    lfo.heldValue = 0.3f;
    lfo.prepare (44100.0);
    EXPECT_EQ (lfo.phase, 0.0);
    EXPECT_EQ (lfo.heldValue, 0.0f);
    EXPECT_EQ (lfo.rng, 0x4F58340503ULL);
    EXPECT_EQ (lfo.sampleRate, 44100.0);
}

TEST (Lfo, AdvanceMovesThePhaseByRateOverSampleRate)
{
    Lfo lfo = preparedLfo (Lfo::Sine, 4.0f);
    // 4 Hz at 48 kHz is 1/12000 of a cycle per sample, so 3000 samples make 0.25.
    lfo.advance (3000);
    EXPECT_NEAR (lfo.phase, 0.25, 1.0e-12);
    lfo.advance (9000);
    // 12000 samples complete the cycle, but 1/12000 is inexact in binary, so the phase may stop
    // just below 1 or wrap to just about 0. Taking the distance to the nearer end accepts both.
    const double cycleEnd = std::min (lfo.phase, 1.0 - lfo.phase);
    EXPECT_LT (cycleEnd, 1.0e-9);
    const double before = lfo.phase;
    lfo.advance (0);
    lfo.advance (-5);
    EXPECT_EQ (lfo.phase, before);
}

TEST (Lfo, PhaseStaysInOneCycleEvenAboveTheSampleRate)
{
    Lfo lfo;
    // At this sample rate 40 Hz means four cycles per sample, so taking 1 off a single time would
    // not bring the phase back into the cycle.
    lfo.prepare (10.0);
    lfo.setRate (40.0f);
    for (int i = 0; i < 100; ++i)
    {
        lfo.advance (1);
        ASSERT_GE (lfo.phase, 0.0);
        ASSERT_LT (lfo.phase, 1.0);
    }
}

TEST (Lfo, ShapeValuesAtKeyPhases)
{
    struct Case { int shape; double phase; float expected; };
    // The exponential values follow 2p^2 - 1: phase 0.75 gives 1.125 - 1 = 0.125. Step reads entry
    // floor(8p), so 0.874 (6.992) is still entry 6 and 0.999 is entry 7. Numbers that name no
    // shape, here 8 and -1, give 0.
    const Case cases[] = {
        { Lfo::Sine, 0.0, 0.0f }, { Lfo::Sine, 0.25, 1.0f }, { Lfo::Sine, 0.75, -1.0f },
        { Lfo::Triangle, 0.0, -1.0f }, { Lfo::Triangle, 0.25, 0.0f }, { Lfo::Triangle, 0.5, 1.0f },
        { Lfo::Triangle, 0.75, 0.0f },
        { Lfo::Square, 0.0, 1.0f }, { Lfo::Square, 0.49, 1.0f }, { Lfo::Square, 0.5, -1.0f },
        { Lfo::RampUp, 0.0, -1.0f }, { Lfo::RampUp, 0.5, 0.0f }, { Lfo::RampUp, 0.75, 0.5f },
        { Lfo::RampDown, 0.0, 1.0f }, { Lfo::RampDown, 0.75, -0.5f },
        { Lfo::Exponential, 0.0, -1.0f }, { Lfo::Exponential, 0.5, -0.5f }, { Lfo::Exponential, 0.75, 0.125f },
        { Lfo::Step, 0.0, 1.0f }, { Lfo::Step, 0.125, 0.5f }, { Lfo::Step, 0.5, -1.0f },
        { Lfo::Step, 0.999, 0.5f }, { Lfo::Step, 0.874, -0.0f },
        { 8, 0.3, 0.0f }, { -1, 0.3, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (valueAt (c.shape, c.phase), c.expected, 2.0e-7f) << "shape " << c.shape << " phase " << c.phase;
}

TEST (Lfo, StepShapeReadsItsOwnValuesAndIgnoresSkew)
{
    // Bent by a skew of 0.1, phase 0.3 would become about 0.61 and select entry 4. Unbent, 0.3 x 8
    // = 2.4 selects entry 2.
    Lfo lfo = preparedLfo (Lfo::Step, 1.0f, 0.1f);
    // Eight different values, because the default steps repeat some and could hide a wrong index.
    for (int i = 0; i < 8; ++i)
        lfo.steps[i] = 0.1f * static_cast<float> (i) - 0.3f;
    lfo.phase = 0.999;
    EXPECT_EQ (lfo.shapeValue(), lfo.steps[7]);
    lfo.phase = 0.3;
    EXPECT_EQ (lfo.shapeValue(), lfo.steps[2]);
}

TEST (Lfo, SkewMovesTheMidPoint)
{
    // Skew 0.02: the triangle rises within the first 2 per cent of the cycle.
    EXPECT_NEAR (valueAt (Lfo::Triangle, 0.01, 0.02f), 0.0f, 1.0e-6f);
    EXPECT_NEAR (valueAt (Lfo::Triangle, 0.02, 0.02f), 1.0f, 1.0e-6f);
    // The part above the skew is stretched onto 0.5..1, so 0.51 becomes 0.5 + 0.5 x 0.49 / 0.98 =
    // 0.75, where the triangle crosses zero.
    EXPECT_NEAR (valueAt (Lfo::Triangle, 0.51, 0.02f), 0.0f, 1.0e-6f);
    EXPECT_NEAR (valueAt (Lfo::Sine, 0.01, 0.02f), 1.0f, 1.0e-6f);
    // The square's edge sits at the skew itself: 0.019 is still high, 0.021 already low.
    EXPECT_EQ (valueAt (Lfo::Square, 0.019, 0.02f), 1.0f);
    EXPECT_EQ (valueAt (Lfo::Square, 0.021, 0.02f), -1.0f);

    // Skew 0.5: the triangle and the sine are symmetric about the middle of the cycle.
    for (double p = 0.0; p <= 0.5; p += 0.03125)
    {
        // Steps of 1/32 are exact in binary, so p and 1 - p mirror each other without rounding. At
        // p = 0 the mirror is phase 1.0, outside the range advance keeps, yet the shapes must
        // still give the cycle's end value there.
        EXPECT_NEAR (valueAt (Lfo::Triangle, p), valueAt (Lfo::Triangle, 1.0 - p), 1.0e-6f) << p;
        EXPECT_NEAR (valueAt (Lfo::Sine, p), -valueAt (Lfo::Sine, 1.0 - p), 1.0e-6f) << p;
    }
}

TEST (Lfo, SampleAndHoldChangesOnlyAtTheWrap)
{
    Lfo lfo = preparedLfo (Lfo::SampleAndHold, 40.0f);
    lfo.prepare (4000.0); // 100 samples per cycle
    // A second generator started from the same seed. It draws once per wrap, so an extra or
    // missing draw in the Lfo would put the two sequences out of step.
    uint64_t reference = 0x4F58340503ULL;
    float held = 0.0f;
    int changes = 0;
    for (int i = 0; i < 1000; ++i)
    {
        const double before = lfo.phase;
        lfo.advance (1);
        // One sample adds only 0.01, so the phase can fall only by wrapping.
        if (lfo.phase < before)
        {
            held = random48Bipolar (reference);
            ++changes;
        }
        ASSERT_EQ (lfo.shapeValue(), held) << "sample " << i;
    }
    // 1000 samples are ten cycles, but rounding may leave the tenth wrap just beyond the last
    // sample.
    EXPECT_GE (changes, 9);
    EXPECT_LE (changes, 10);
}

TEST (Lfo, SameSeedGivesTheSameHeldSequence)
{
    auto run = [] {
        Lfo lfo = preparedLfo (Lfo::SampleAndHold, 40.0f);
        std::vector<float> values;
        // A cycle lasts 48000 / 40 = 1200 samples, so 200 spans of 256 pass 42 wraps, enough draws
        // to compare two runs.
        for (int span = 0; span < 200; ++span)
        {
            lfo.advance (256);
            values.push_back (lfo.shapeValue());
        }
        return values;
    };
    EXPECT_EQ (run(), run());
}

TEST (Lfo, OtherShapesDoNotDrawRandomValues)
{
    Lfo lfo = preparedLfo (Lfo::Sine, 40.0f);
    lfo.advance (48000);
    EXPECT_EQ (lfo.rng, 0x4F58340503ULL);
    EXPECT_EQ (lfo.heldValue, 0.0f);
}

// The voice advances its two LFOs together; each ends exactly where advancing it alone would
// (phase and sample-and-hold draws), whatever the two rates and shapes.
TEST (Lfo, PairAdvancesEachAsAlone)
{
    Lfo a = preparedLfo (Lfo::SampleAndHold, 37.0f);
    Lfo b = preparedLfo (Lfo::Sine, 0.35f);
    Lfo aloneA = a, aloneB = b;
    // The 37 Hz cycle lasts about 1297 samples and the first four spans add up to 1257, so the
    // wrap and its draw fall inside the last 77. The span of 0 must leave both LFOs as they are.
    for (const int n : { 1, 256, 0, 1000, 77 })
    {
        advanceLfoPair (a, b, n);
        aloneA.advance (n);
        aloneB.advance (n);
        EXPECT_EQ (a.phase, aloneA.phase);
        EXPECT_EQ (a.heldValue, aloneA.heldValue);
        EXPECT_EQ (a.rng, aloneA.rng);
        EXPECT_EQ (b.phase, aloneB.phase);
    }
}

namespace
{
// The phase and draws of one step per sample, for comparison with Lfo::advance's steady runs.
void advanceSampleBySample (Lfo& lfo, double inc, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        lfo.step (inc);
}

// Compares representations, not values: unlike ==, it tells -0.0 from 0.0.
bool sameBits (double a, double b) { return std::memcmp (&a, &b, sizeof a) == 0; }
} // namespace

// Runs of steps taken at once land on the bits of the sample-by-sample phase, through wraps,
// binade changes and sample-and-hold draws, for every rate and start phase.
TEST (Lfo, SteadyRunsLandWhereSampleBySampleStepsDo)
{
    const double rates[] = { 44100.0, 48000.0, 96000.0 };
    const float hz[] = { 0.01f, 0.37f, 5.2f, 13.7f, 40.0f };
    // Starts far below the increment, just under the binade edges at 0.25 and 0.5, and close to
    // the wrap. 0.5 - 3.0e-17 rounds to 0.5 - 2^-54, the last double before 0.5.
    const double starts[] = { 0.0, 1.0e-300, 1.0e-9, 0.25 - 1.0e-12, 0.5 - 3.0e-17, 0.999999, 0.75 };
    const int32_t spans[] = { 1, 7, 32, 256 };
    for (const double sampleRate : rates)
        for (const float rate : hz)
            for (const double start : starts)
                for (const int32_t n : spans)
                {
                    Lfo runs;
                    runs.prepare (sampleRate);
                    runs.shape = Lfo::SampleAndHold;
                    runs.setRate (rate);
                    runs.phase = start;
                    Lfo reference = runs;
                    SCOPED_TRACE (testing::Message() << sampleRate << " Hz, " << rate << " Hz LFO, start " << start << ", n " << n);
                    for (int32_t span = 0; span < 300; ++span)
                    {
                        runs.advance (n);
                        // Neither side is reset between spans, so the comparison also covers
                        // whatever state the earlier spans left behind.
                        advanceSampleBySample (reference, reference.increment(), n);
                        ASSERT_TRUE (sameBits (runs.phase, reference.phase)) << "span " << span << ": " << runs.phase << " vs " << reference.phase;
                        ASSERT_EQ (runs.rng, reference.rng);
                        ASSERT_EQ (runs.heldValue, reference.heldValue);
                    }
                }
}

// Increments whose part below the phase's grid is exactly half a unit (a tie), just above half,
// below half (the phase stands still) and an increment of a whole binade.
TEST (Lfo, SteadyRunsHandleTiesAndIncrementsBelowTheGrid)
{
    const double unit = std::ldexp (1.0, -53);   // the grid of phases in 0.5..1
    // From an even multiple of the unit, adding 1.5 units is a tie that rounds to even, so the
    // phase moves 2 units per step. Adding 0.5 unit there leaves it in place, while 0.5 unit plus
    // 2^-70 moves it a whole unit.
    const double increments[] = { 1.5 * unit, 0.5 * unit, 0.5 * unit + std::ldexp (1.0, -70), 0.25 * unit,
                                  3.0 * unit + std::ldexp (1.0, -80), 0.25, 0.5, 0.9999 };
    // From 64 units below 1, steps of 2 units wrap after 32 steps, inside the span of 100. 0.3
    // lies in 0.25..0.5, where the grid is half as wide, so there 0.25 unit is the tie.
    const double starts[] = { 0.5, 0.75, 1.0 - 64.0 * unit, 0.3 };
    for (const double inc : increments)
        for (const double start : starts)
        {
            Lfo runs;
            runs.shape = Lfo::SampleAndHold;
            runs.phase = start;
            Lfo reference = runs;
            for (const int32_t n : { 1, 100, 256, 3 })
            {
                runs.advance (inc, n);
                advanceSampleBySample (reference, inc, n);
                ASSERT_TRUE (sameBits (runs.phase, reference.phase)) << "inc " << inc << " start " << start << " n " << n;
                ASSERT_EQ (runs.rng, reference.rng);
            }
        }
}
