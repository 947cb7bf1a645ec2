/*
 * Checks a single voice filter from its settings to its sound: how parameters become coefficients,
 * how these ramp, how ramps are recorded into an event list and read back, and what the samples
 * look like. Settings come in through setParams, recordSpan stores the resulting ramp as an event
 * or as rows, and processFilterJobScalar uses the list sample by sample. The coefficient and ramp
 * tests compare bits where the arithmetic is prescribed and use tolerances for worked values.
 * Later suites measure the frequency response against formulas built from the same coefficients,
 * then drive the filter at its limits. The first setParams after prepare applies at once, which
 * many tests use to start without a ramp.
 */
#include "engine/filters/VoiceFilter.h"
#include "engine/core/Pi.h"

#include "engine/support/BitCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

namespace
{
// Compares bytes, not values, so 0 and -0 count as different and a NaN equals an identical NaN.
bool sameCoeffs (const FilterCoeffs& a, const FilterCoeffs& b) { return std::memcmp (&a, &b, sizeof a) == 0; }

// Returns a filter that has not had its first setParams yet, so that call will apply without a
// ramp whatever span it is given.
VoiceFilter makeFilter (int32_t type, int32_t partFactor, double sampleRate = 48000.0)
{
    VoiceFilter f;
    f.prepare (sampleRate);
    f.setType (type);
    f.setOversampling (partFactor);
    return f;
}

// ---------------------------------------------------------------------------------------------
// Coefficients

struct CoeffCase
{
    int32_t type;
    int32_t partFactor;
    float cutoff;
    // The cutoff after clamping, which is also the value the filter keeps to detect a change.
    float expectedCutoff;
    double g;
    double poleFeedback;
};

void PrintTo (const CoeffCase& c, std::ostream* os)
{
    *os << "type " << c.type << ", factor " << c.partFactor << ", cutoff " << c.cutoff;
}

class VoiceFilterCoefficients : public ::testing::TestWithParam<CoeffCase>
{
};

TEST_P (VoiceFilterCoefficients, FollowTheClampedCutoffAndTheEffectiveRate)
{
    const CoeffCase& c = GetParam();
    VoiceFilter f = makeFilter (c.type, c.partFactor);
    // A span of one sample puts the values straight into the live coefficients, so they can be
    // read from the filter below.
    f.setParams (c.cutoff, 0.0f, 1.0f, 1);
    EXPECT_EQ (bitsOf (f.lastCutoff), bitsOf (c.expectedCutoff));
    // Near the upper clamp the tangent magnifies the argument's single-precision rounding.
    EXPECT_NEAR (f.g, c.g, 2e-6 * std::max (1.0, c.g));
    EXPECT_NEAR (f.poleFeedback, c.poleFeedback, 5e-7);
    EXPECT_NEAR (f.poleGain, 1.0 - c.poleFeedback, 5e-7);
    // The gain has to be the single-precision complement of the feedback, to the last bit; the
    // line above only ties it to the worked value.
    EXPECT_EQ (bitsOf (f.poleGain), bitsOf (1.0f - f.poleFeedback));
    // The ladder terms are checked for this type only.
    if (c.type == static_cast<int32_t> (VoiceFilterType::Ladder))
    {
        EXPECT_EQ (bitsOf (f.ladderG), bitsOf (f.g / (f.g + 1.0f)));
        const float g2 = f.ladderG * f.ladderG;
        EXPECT_EQ (bitsOf (f.ladderG4), bitsOf (g2 * g2));
    }
}

// The expected g is tan(pi * cutoff / rate) and the pole feedback is exp(-2 * pi * cutoff / rate).
// For 1000 Hz at 48 kHz that is tan(0.06545) = 0.06554. The upper clamp is 0.45 of the base rate,
// 21600 Hz, and stays there at 2x, where it is only 0.225 of 96 kHz. NaN falls to the lower limit
// of 20 Hz and infinity to the upper one.
INSTANTIATE_TEST_SUITE_P (
    WorkedValues, VoiceFilterCoefficients,
    ::testing::Values (CoeffCase { 0, 1, 1000.0f, 1000.0f, 0.0655435, 0.8773057 },
                       CoeffCase { 0, 2, 1000.0f, 1000.0f, 0.0655435, 0.8773057 },  // SVF types never oversample
                       CoeffCase { 7, 2, 1000.0f, 1000.0f, 0.0327366, 0.9366460 },  // Ladder at 96 kHz
                       CoeffCase { 6, 1, 1000.0f, 1000.0f, 0.0655435, 0.8773057 },
                       CoeffCase { 3, 1, 5.0f, 20.0f, std::tan (kPi * 20.0 / 48000.0), std::exp (-2.0 * kPi * 20.0 / 48000.0) },
                       CoeffCase { 1, 1, 30000.0f, 21600.0f, std::tan (kPi * 0.45), std::exp (-2.0 * kPi * 0.45) },
                       CoeffCase { 5, 4, 30000.0f, 21600.0f, std::tan (kPi * 0.225), std::exp (-kPi * 0.45) },
                       CoeffCase { 2, 1, std::numeric_limits<float>::quiet_NaN(), 20.0f, std::tan (kPi * 20.0 / 48000.0),
                                   std::exp (-2.0 * kPi * 20.0 / 48000.0) },
                       CoeffCase { 2, 1, std::numeric_limits<float>::infinity(), 21600.0f, std::tan (kPi * 0.45),
                                   std::exp (-2.0 * kPi * 0.45) }));

TEST (VoiceFilterCoefficients, LadderAtTwiceTheRateHalvesItsIntegratorGain)
{
    VoiceFilter f = makeFilter (7, 2);
    f.setParams (1000.0f, 0.0f, 1.0f, 1);
    // At 96 kHz g is 0.0327366, and g / (1 + g) gives 0.0316989, about half of the 0.0615 that the
    // same cutoff gives at 48 kHz.
    EXPECT_NEAR (f.ladderG, 0.0316989, 5e-7);
}

struct ResonanceCase
{
    float reso;
    float scale;
    float resonance;
    float damping;
};

void PrintTo (const ResonanceCase& c, std::ostream* os) { *os << "reso " << c.reso << " x " << c.scale; }

class VoiceFilterResonance : public ::testing::TestWithParam<ResonanceCase>
{
};

TEST_P (VoiceFilterResonance, IsScaledAndClamped)
{
    const ResonanceCase& c = GetParam();
    VoiceFilter f;
    // The resonance is reso times scale, held between 0 and 0.98. The three feedback amounts below
    // are plain multiples of the clamped value.
    f.setParams (1000.0f, c.reso, c.scale, 1);
    EXPECT_EQ (bitsOf (f.resonance), bitsOf (c.resonance));
    EXPECT_EQ (bitsOf (f.svfDamping), bitsOf (c.damping));
    EXPECT_EQ (bitsOf (f.diodeFeedback), bitsOf (4.2f * c.resonance));
    EXPECT_EQ (bitsOf (f.ladderFeedback), bitsOf (4.2f * c.resonance));
    EXPECT_EQ (bitsOf (f.steinerFeedback), bitsOf (3.8f * c.resonance));
}

// Damping is 0.98 minus the resonance, but at least 0.02: a resonance of 0.97 would leave 0.01 and
// so gives 0.02. The expected value is written as 0.98f - 0.5f because a literal 0.48f may differ
// in its last bit. NaN counts as no resonance.
INSTANTIATE_TEST_SUITE_P (Table, VoiceFilterResonance,
                          ::testing::Values (ResonanceCase { 1.2f, 1.0f, 0.98f, 0.02f },
                                             ResonanceCase { -0.3f, 1.0f, 0.0f, 0.98f },
                                             ResonanceCase { 0.5f, 1.0f, 0.5f, 0.98f - 0.5f },
                                             ResonanceCase { 1.0f, 0.5f, 0.5f, 0.98f - 0.5f },
                                             ResonanceCase { 0.97f, 1.0f, 0.97f, 0.02f },
                                             ResonanceCase { std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f, 0.98f }));

// ---------------------------------------------------------------------------------------------
// Ramps

TEST (VoiceFilterRamp, FirstCallAfterPreparingAppliesAtOnce)
{
    VoiceFilter f;
    // Asks for 64 samples but must not ramp, since there are no earlier settings to ramp from.
    f.setParams (500.0f, 0.4f, 1.0f, 64);
    EXPECT_EQ (f.rampRemaining, 0);
    EXPECT_TRUE (sameCoeffs (f.live(), f.target));

    f.setParams (2000.0f, 0.4f, 1.0f, 64);
    EXPECT_EQ (f.rampRemaining, 64);

    // Preparing again forgets the earlier settings, so the next call applies at once, just like
    // the very first.
    f.prepare (44100.0);
    EXPECT_EQ (f.rampRemaining, 0);
    f.setParams (3000.0f, 0.1f, 1.0f, 64);
    EXPECT_EQ (f.rampRemaining, 0);
    EXPECT_TRUE (sameCoeffs (f.live(), f.target));
}

TEST (VoiceFilterRamp, SingleSampleSpanAppliesAtOnce)
{
    VoiceFilter f;
    f.setParams (500.0f, 0.4f, 1.0f, 1);
    f.setParams (9000.0f, 0.9f, 1.0f, 1);
    EXPECT_EQ (f.rampRemaining, 0);
    EXPECT_TRUE (sameCoeffs (f.live(), f.target));
}

TEST (VoiceFilterRamp, IncrementIsTheDifferenceTimesTheReciprocalLength)
{
    VoiceFilter f = makeFilter (7, 1);
    f.setParams (500.0f, 0.2f, 1.0f, 1);
    const FilterCoeffs start = f.live();
    f.setParams (4000.0f, 0.7f, 0.9f, 48);
    // The increment is specified as a product with this reciprocal. Dividing by 48 could round
    // differently and fail the comparison of bits.
    const float scale = 1.0f / 48.0f;
    for (int32_t i = 0; i < kFilterCoeffCount; ++i)
    {
        // Each slot is a pointer to a member, so one loop reaches the same coefficient in the
        // target, the start and the increment.
        const auto slot = kFilterCoeffSlots[i];
        EXPECT_EQ (bitsOf (f.increment.*slot), bitsOf ((f.target.*slot - start.*slot) * scale)) << "coefficient " << i;
    }
    EXPECT_TRUE (sameCoeffs (f.live(), start)); // the live values only move as the span is recorded
}

TEST (VoiceFilterRamp, NewSettingsFirstCompleteTheRunningRamp)
{
    VoiceFilter f;
    f.setParams (500.0f, 0.2f, 1.0f, 1);
    f.setParams (4000.0f, 0.7f, 1.0f, 64);
    const FilterCoeffs firstTarget = f.target;
    // Arrives while all 64 samples of the first ramp are outstanding. The cutoff is the same as
    // before, so this call changes only the resonance.
    f.setParams (4000.0f, 0.1f, 1.0f, 32);
    // The second ramp starts from the first one's target, not from where the first one was.
    EXPECT_EQ (bitsOf (f.g), bitsOf (firstTarget.g));
    EXPECT_EQ (bitsOf (f.resonance), bitsOf (firstTarget.resonance));
    EXPECT_EQ (f.rampRemaining, 32);
}

TEST (VoiceFilterRamp, UnchangedCutoffReusesTheCutoffTermsButRampsTheResonance)
{
    VoiceFilter f = makeFilter (7, 1);
    f.setParams (1234.0f, 0.2f, 1.0f, 1);
    // Marker values: a recomputation would replace them.
    f.g = 0.5f;
    f.ladderG = 0.25f;
    f.setParams (1234.0f, 0.6f, 1.0f, 16);
    EXPECT_EQ (f.target.g, 0.5f);
    EXPECT_EQ (f.target.ladderG, 0.25f);
    EXPECT_EQ (bitsOf (f.target.resonance), bitsOf (0.6f));
    EXPECT_EQ (f.rampRemaining, 16);

    // A change of 1 Hz is enough to force the cutoff terms to be computed anew.
    f.setParams (1235.0f, 0.6f, 1.0f, 16);
    EXPECT_NE (f.target.g, 0.5f);
}

TEST (VoiceFilterRamp, SnapToTargetEndsTheRamp)
{
    VoiceFilter f;
    f.setParams (500.0f, 0.2f, 1.0f, 1);
    f.setParams (4000.0f, 0.7f, 1.0f, 64);
    // Jumps to the end of the ramp without recording any of its samples.
    f.snapToTarget();
    EXPECT_EQ (f.rampRemaining, 0);
    EXPECT_TRUE (sameCoeffs (f.live(), f.target));
}

// ---------------------------------------------------------------------------------------------
// Recording spans and reading them back

// The coefficients processFilterJobScalar uses, sample by sample.
std::vector<FilterCoeffs> readBack (const FilterEventList& list, int32_t count)
{
    std::vector<FilterCoeffs> out;
    FilterEventReader reader (list);
    for (int32_t i = 0; i < count; ++i)
        out.push_back (reader.at (i));
    return out;
}

TEST (FilterEventRecording, RampedSpanBecomesOneEventAndCompletesTheRamp)
{
    VoiceFilter f;
    f.setParams (500.0f, 0.2f, 1.0f, 1);
    const FilterCoeffs before = f.live();
    f.setParams (3000.0f, 0.8f, 1.0f, 100);
    // Saved before recording, because recordSpan completes the ramp and changes the filter.
    const FilterCoeffs increment = f.increment, target = f.target;

    FilterEventList list;
    // The span is exactly as long as the ramp, which is the condition for storing it as one event.
    list.recordSpan (f, 20, 100);
    ASSERT_EQ (list.count, 1);
    EXPECT_EQ (list.events[0].start, 20);
    EXPECT_EQ (list.events[0].length, 100);
    EXPECT_TRUE (sameCoeffs (list.events[0].startValues, before));
    EXPECT_TRUE (sameCoeffs (list.events[0].increment, increment));
    EXPECT_TRUE (sameCoeffs (list.events[0].endValues, target));
    EXPECT_EQ (f.rampRemaining, 0);
    // Recording moves the filter itself to the end of the span, so the next settings start from
    // where this one stopped.
    EXPECT_TRUE (sameCoeffs (f.live(), target));
}

struct RowSpanCase
{
    const char* name;
    // With a value of 1 the settings apply at once and no ramp is left to record.
    int32_t rampSamples; // setParams argument
    int32_t spanLength;  // recorded length
};

class FilterEventRows : public ::testing::TestWithParam<RowSpanCase>
{
};

TEST_P (FilterEventRows, SpansThatAreNotWholeRampsBecomeRows)
{
    const RowSpanCase& c = GetParam();
    VoiceFilter f;
    f.setParams (500.0f, 0.2f, 1.0f, 1);
    f.setParams (3000.0f, 0.8f, 1.0f, c.rampSamples);
    // A second filter with the same ramp, stepped by hand to supply the expected rows.
    VoiceFilter stepped = f;

    FilterEventList list;
    list.recordSpan (f, 10, c.spanLength);
    EXPECT_EQ (list.count, 0);
    for (int32_t i = 0; i < c.spanLength; ++i)
    {
        // Steps before comparing: the first row of a ramp already holds one increment, not the
        // start values.
        stepped.stepRamp();
        EXPECT_TRUE (sameCoeffs (list.rows[10 + i], stepped.live())) << "row " << 10 + i;
    }
    // What is left is the ramp minus the recorded span, but never less than 0: 30 samples recorded
    // for 8 leave 22, and 8 recorded for 30 leave 0.
    EXPECT_EQ (f.rampRemaining, std::max (0, c.rampSamples - c.spanLength) * (c.rampSamples > 1 ? 1 : 0));
}

// These are the cases that cannot become an event: no ramp at all, a ramp that ends inside the
// span, and one that goes on beyond it.
INSTANTIATE_TEST_SUITE_P (Table, FilterEventRows,
                          ::testing::Values (RowSpanCase { "SingleSample", 1, 1 }, RowSpanCase { "NoRamp", 1, 30 },
                                             RowSpanCase { "LongerThanTheRamp", 8, 30 }, RowSpanCase { "ShorterThanTheRamp", 30, 8 }),
                          [] (const ::testing::TestParamInfo<RowSpanCase>& info) { return std::string (info.param.name); });

TEST (FilterEventRecording, RampedSpanPastTheLastEventBecomesRowsWithTheSameCoefficients)
{
    const float cutoffs[kFilterMaxEvents + 1] = { 800.0f, 2500.0f, 400.0f, 7000.0f, 1500.0f, 300.0f, 5000.0f, 1200.0f, 9000.0f };
    // Nine spans of 28 samples would cover 252, and the last of them has no event slot left. The
    // total is derived from kFilterMaxEvents, so it follows that constant.
    constexpr int32_t kSpan = 28;
    constexpr int32_t kSamples = kSpan * (kFilterMaxEvents + 1);
    VoiceFilter a;
    a.setParams (1000.0f, 0.3f, 1.0f, 1);
    VoiceFilter b = a;

    // a records as the voice does: as many events as the list holds, then rows. b records
    // everything as rows (a list that is already full).
    FilterEventList eventsList, rowsList;
    // A full list leaves recordSpan no choice but rows, which gives the reference for the same
    // ramps.
    rowsList.count = kFilterMaxEvents;
    // The reader goes through these events as well, so their starts are put beyond the last sample
    // that is read.
    for (FilterEvent& e : rowsList.events)
        e.start = 1000; // never reached
    for (int32_t s = 0; s <= kFilterMaxEvents; ++s)
    {
        a.setParams (cutoffs[s], 0.1f * static_cast<float> (s), 1.0f, kSpan);
        b.setParams (cutoffs[s], 0.1f * static_cast<float> (s), 1.0f, kSpan);
        eventsList.recordSpan (a, kSpan * s, kSpan);
        rowsList.recordSpan (b, kSpan * s, kSpan);
    }
    EXPECT_EQ (eventsList.count, kFilterMaxEvents);
    const std::vector<FilterCoeffs> viaEvents = readBack (eventsList, kSamples);
    const std::vector<FilterCoeffs> viaRows = readBack (rowsList, kSamples);
    // Equality to the last bit means that adding increments while reading an event must round
    // exactly as stepping the filter and storing rows does.
    for (int32_t i = 0; i < kSamples; ++i)
        EXPECT_TRUE (sameCoeffs (viaEvents[static_cast<size_t> (i)], viaRows[static_cast<size_t> (i)])) << "sample " << i;
}

TEST (FilterEventRecording, SpanReachingPastTheTableWritesNoRowOutsideIt)
{
    // The guard follows the list in memory, so a row written past the end of the table would
    // change it.
    struct Guarded
    {
        FilterEventList list;
        float guard[64];
    };
    Guarded g;
    std::fill (std::begin (g.guard), std::end (g.guard), 3.0f);
    VoiceFilter f;
    f.setParams (500.0f, 0.2f, 1.0f, 1);
    f.setParams (900.0f, 0.2f, 1.0f, 20);
    // The span is one sample longer than the ramp, so it takes the row path. It covers samples 250
    // to 270 and runs past the last row.
    g.list.recordSpan (f, 250, 21);
    // The ramp is finished although its last samples have no row to go to; otherwise the filter
    // would lag behind its settings.
    EXPECT_EQ (f.rampRemaining, 0);
    EXPECT_TRUE (std::all_of (std::begin (g.guard), std::end (g.guard), [] (float v) { return v == 3.0f; }));
}

struct ReaderCase
{
    int32_t start;
    int32_t length;
};

class FilterEventReading : public ::testing::TestWithParam<ReaderCase>
{
};

TEST_P (FilterEventReading, RampAddsOneIncrementPerSampleAndEndsExactlyOnTheEndValues)
{
    const ReaderCase& c = GetParam();
    FilterEventList list;
    // Rows hold values from 1000 up, far from anything the event yields, so reading the wrong
    // source for a sample cannot go unnoticed.
    for (int32_t i = 0; i < kFilterMaxSamples; ++i)
        for (int32_t k = 0; k < kFilterCoeffCount; ++k)
            list.rows[i].*kFilterCoeffSlots[k] = 1000.0f + static_cast<float> (i) + 0.01f * static_cast<float> (k);
    FilterEvent& e = list.events[0];
    e.start = c.start;
    e.length = c.length;
    for (int32_t k = 0; k < kFilterCoeffCount; ++k)
    {
        e.startValues.*kFilterCoeffSlots[k] = 0.1f * static_cast<float> (k + 1);
        e.increment.*kFilterCoeffSlots[k] = 0.0037f * static_cast<float> (k + 1);
        // Chosen away from where the increments lead, so the test can tell whether the last sample
        // takes the stored end values or goes on adding.
        e.endValues.*kFilterCoeffSlots[k] = -5.0f - static_cast<float> (k); // not start + length * increment
    }
    list.count = 1;

    // Reads three samples past the event to see the return to the rows, unless the table ends
    // first.
    const int32_t count = std::min (kFilterMaxSamples, c.start + c.length + 3);
    const std::vector<FilterCoeffs> got = readBack (list, count);
    FilterCoeffs expected = e.startValues;
    for (int32_t i = 0; i < count; ++i)
    {
        const FilterCoeffs& at = got[static_cast<size_t> (i)];
        if (i < c.start || i >= c.start + c.length)
        {
            EXPECT_TRUE (sameCoeffs (at, list.rows[i])) << "sample " << i << " reads its row";
            continue;
        }
        // The last sample takes the end values outright, so rounding gathered on the way does not
        // stay. With start 10 and length 37, samples 10 to 45 each add one increment and sample 46
        // is the end value.
        if (i == c.start + c.length - 1)
            expected = e.endValues;
        else
            for (int32_t k = 0; k < kFilterCoeffCount; ++k)
                expected.*kFilterCoeffSlots[k] += e.increment.*kFilterCoeffSlots[k];
        EXPECT_TRUE (sameCoeffs (at, expected)) << "sample " << i;
    }
}

// Length 2 is the shortest event listed: one increment, then the end values. The rows with starts
// 200 and 254 both end at sample 256.
INSTANTIATE_TEST_SUITE_P (Table, FilterEventReading,
                          ::testing::Values (ReaderCase { 0, 2 }, ReaderCase { 0, 256 }, ReaderCase { 10, 37 },
                                             ReaderCase { 200, 56 }, ReaderCase { 254, 2 }));

// ---------------------------------------------------------------------------------------------
// Type and rate changes

TEST (VoiceFilterType, ChangingToLadderKeepsItsStatesAndComputesItsGainAtOnce)
{
    VoiceFilter f = makeFilter (1, 1);
    f.setParams (2000.0f, 0.3f, 1.0f, 1);
    const float kept[4] = { 0.1f, -0.2f, 0.3f, -0.4f };
    // Recognisable stage values, to show that a change of type does not silence the filter by
    // clearing them.
    std::copy (kept, kept + 4, f.ladderState);
    f.primed = true;
    // No setParams follows, so the ladder gain has to be computed by the type change itself, from
    // the g that is already there, and the target must agree with it.
    f.setType (7);
    EXPECT_EQ (f.type, 7);
    EXPECT_FALSE (f.primed);
    EXPECT_TRUE (std::equal (kept, kept + 4, f.ladderState));
    EXPECT_EQ (bitsOf (f.ladderG), bitsOf (f.g / (f.g + 1.0f)));
    EXPECT_TRUE (sameCoeffs (f.live(), f.target));
    EXPECT_EQ (f.rampRemaining, 0);
}

TEST (VoiceFilterType, SameTypeChangesNothingAndIndexIsClamped)
{
    VoiceFilter f = makeFilter (6, 2);
    f.primed = true;
    // Setting the type it already has must not clear the priming, because a filter told its type
    // again would then restart its re-sampler.
    f.setType (6);
    EXPECT_TRUE (f.primed);
    // Out-of-range numbers go to the nearest valid type, 42 to 7 and -1 to 0.
    f.setType (42);
    EXPECT_EQ (f.type, 7);
    f.setType (-1);
    EXPECT_EQ (f.type, 0);
}

TEST (VoiceFilterType, PartFactorsOfTwoOrMoreRunTheFilterAtTwoX)
{
    VoiceFilter f = makeFilter (5, 1);
    f.setParams (1000.0f, 0.0f, 1.0f, 1);
    const float gAtOneX = f.g;
    f.primed = true;
    // Factor 4 is reduced to 2. The change also clears the priming and recomputes g for 96 kHz
    // from the cutoff in use, with no new setParams.
    f.setOversampling (4);
    EXPECT_EQ (f.oversampling, 2);
    EXPECT_FALSE (f.primed);
    EXPECT_NEAR (f.g, std::tan (kPi * 1000.0 / 96000.0), 1e-7);
    f.setOversampling (2);
    EXPECT_EQ (f.oversampling, 2);
    f.setOversampling (1);
    // Going back must restore the very same bits, so the coefficient is derived from the cutoff
    // again and not scaled from its 2x value.
    EXPECT_EQ (bitsOf (f.g), bitsOf (gAtOneX));
}

TEST (VoiceFilterState, ClearStateZeroesStagesButKeepsCoefficientsAndResampler)
{
    VoiceFilter f = makeFilter (6, 2);
    f.setParams (700.0f, 0.5f, 1.0f, 1);
    std::fill (std::begin (f.svfState), std::end (f.svfState), 1.0f);
    std::fill (std::begin (f.diodeState), std::end (f.diodeState), 1.0f);
    std::fill (std::begin (f.upsamplerState), std::end (f.upsamplerState), 0.5f);
    f.primed = true;
    const FilterCoeffs coeffs = f.live();
    // The re-sampler history stays as it was, but the cleared priming makes the next processed 2x
    // sample start it anew.
    f.clearState();
    EXPECT_TRUE (std::all_of (std::begin (f.svfState), std::end (f.svfState), [] (float v) { return v == 0.0f; }));
    EXPECT_TRUE (std::all_of (std::begin (f.diodeState), std::end (f.diodeState), [] (float v) { return v == 0.0f; }));
    EXPECT_TRUE (std::all_of (std::begin (f.upsamplerState), std::end (f.upsamplerState), [] (float v) { return v == 0.5f; }));
    EXPECT_FALSE (f.primed);
    EXPECT_TRUE (sameCoeffs (f.live(), coeffs));
}

// ---------------------------------------------------------------------------------------------
// Processing

TEST (VoiceFilterOutput, NotchIsLowPassPlusHighPassAndLp24IsTwoLp12Stages)
{
    VoiceFilter lp = makeFilter (0, 1), hp = makeFilter (3, 1), notch = makeFilter (4, 1);
    VoiceFilter lp24 = makeFilter (1, 1), stage1 = makeFilter (0, 1), stage2 = makeFilter (0, 1);
    for (VoiceFilter* f : { &lp, &hp, &notch, &lp24, &stage1, &stage2 })
        f->setParams (1500.0f, 0.6f, 1.0f, 1);
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (int i = 0; i < 2000; ++i)
    {
        const float x = noise (rng);
        const float yl = processVoiceFilterSample (lp, lp.live(), x);
        const float yh = processVoiceFilterSample (hp, hp.live(), x);
        const float yn = processVoiceFilterSample (notch, notch.live(), x);
        // The notch equals the sum of low-pass and high-pass before output gains. Dividing by 1.0
        // and 0.99943 removes the gains of those two types, and 1.0004 applies the notch's own.
        ASSERT_NEAR (yn, 1.0004f * (yl / 1.0f + yh / 0.99943f), 2e-5f) << "sample " << i;

        // The inner call runs first and feeds its output to the second stage. Each stage has its
        // own state, and the outer factor of 1.0009 stands for the output gain of the 24 dB type.
        const float cascade = processVoiceFilterSample (stage2, stage2.live(), processVoiceFilterSample (stage1, stage1.live(), x));
        const float y24 = processVoiceFilterSample (lp24, lp24.live(), x);
        ASSERT_NEAR (y24, 1.0009f * cascade, 2e-5f) << "sample " << i;
    }
}

TEST (VoiceFilterOutput, SkippedSamplesLeaveStateAndOutputWhileTheRampAdvances)
{
    // A zero input keeps a linear filter at rest, so skipping samples 0 to 99 or processing
    // them gives the same state; only the coefficients at 100 tell whether the ramp advanced.
    VoiceFilter a = makeFilter (0, 1);
    a.setParams (200.0f, 0.5f, 1.0f, 1);
    a.setParams (8000.0f, 0.5f, 1.0f, 200);
    FilterEventList list;
    // The span matches the ramp of 200 samples, so the list holds it as a single event that both
    // renderings read.
    list.recordSpan (a, 0, 200);
    VoiceFilter b = a;

    float input[200] = {};
    for (int i = 100; i < 200; ++i)
        input[i] = i % 7 == 0 ? 1.0f : -0.25f;
    uint8_t flags[200];
    std::fill (flags, flags + 200, kFilterFlagProcess);
    // Samples 0 to 99 are skipped by the first filter; the second one gets no flags and processes
    // everything.
    std::fill (flags, flags + 100, uint8_t { 0 });
    float skipped[200], processed[200];
    std::fill (skipped, skipped + 200, 77.0f);

    processFilterJobScalar (a, input, list, flags, skipped, 200);
    processFilterJobScalar (b, input, list, nullptr, processed, 200);
    // The marker value must survive in the skipped samples, since the routine may not write an
    // output where the process bit is off.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (skipped[i], 77.0f) << "sample " << i;
    for (int i = 100; i < 200; ++i)
        ASSERT_EQ (bitsOf (skipped[i]), bitsOf (processed[i])) << "sample " << i;
}

TEST (VoiceFilterOutput, TwoXRestartAddsNoTransientToASettledFilter)
{
    // A filter settled on a constant whose re-sampler history is stale (here: zero) and marked
    // cold: priming starts the re-sampler at the steady state of the signal, so the output stays
    // where it was from the first sample on.
    for (int32_t type : { 5, 6, 7 })
    {
        VoiceFilter f = makeFilter (type, 2);
        f.setParams (3000.0f, 0.3f, 1.0f, 1);
        float settled = 0.0f;
        // Runs long enough for the output to stop moving; the last value is the level to hold
        // after the restart.
        for (int i = 0; i < 20000; ++i)
            settled = processVoiceFilterSample (f, f.live(), 0.4f);
        // Makes the history wrong on purpose. Without priming, the jump from zeros to a settled
        // 0.4 would show up as a transient in the next samples.
        std::fill (std::begin (f.upsamplerState), std::end (f.upsamplerState), 0.0f);
        f.decimator.clear();
        f.primed = false;
        for (int i = 0; i < 64; ++i)
        {
            const float y = processVoiceFilterSample (f, f.live(), 0.4f);
            ASSERT_NEAR (y, settled, 2e-6f) << "type " << type << ", sample " << i;
            ASSERT_TRUE (f.primed);
        }
    }
}

TEST (VoiceFilterOutput, PrimingIsClearedAtOneXAndByTheRestartFlag)
{
    VoiceFilter f = makeFilter (7, 2);
    f.setParams (3000.0f, 0.3f, 1.0f, 1);
    FilterEventList list;
    list.recordSpan (f, 0, 4);
    const float input[4] = { 0.1f, 0.2f, 0.3f, 0.4f };
    float output[4];
    // Sample 0 primes the filter, and the restart bit on sample 1 clears that although the sample
    // is skipped. Nothing is processed afterwards, so the filter ends cold.
    const uint8_t restartSkipped[4] = { kFilterFlagProcess, kFilterFlagUnprime, 0, 0 };
    processFilterJobScalar (f, input, list, restartSkipped, output, 4);
    EXPECT_FALSE (f.primed);
    // Here one sample carries both bits. The clearing comes first and the processing primes again,
    // so the filter ends primed.
    const uint8_t restartProcessed[4] = { 0, 0, 0, kFilterFlagUnprime | kFilterFlagProcess };
    processFilterJobScalar (f, input, list, restartProcessed, output, 4);
    EXPECT_TRUE (f.primed);

    f.setOversampling (1);
    // Set by hand after the factor change, which would itself have cleared it, so the check below
    // tests the processing alone.
    f.primed = true;
    processFilterJobScalar (f, input, list, nullptr, output, 1);
    EXPECT_FALSE (f.primed);
}

// ---------------------------------------------------------------------------------------------
// Frequency response

// Amplitude of the filter's response to a sine of freq Hz (an integer number of cycles over
// one second at 48 kHz) relative to the input amplitude.
double measureGain (VoiceFilter f, double freq, double amplitude)
{
    const double fs = f.sampleRate;
    // Half a second at 48 kHz lets the start-up ring away; the one-second window then holds whole
    // cycles for any integer frequency, so the sums below have no leakage.
    const int settle = 24000, window = 48000;
    double re = 0.0, im = 0.0;
    for (int n = 0; n < settle + window; ++n)
    {
        const double phase = 2.0 * kPi * freq * n / fs;
        const float y = processVoiceFilterSample (f, f.live(), static_cast<float> (amplitude * std::sin (phase)));
        if (n >= settle)
        {
            // Correlates the output with a cosine and a sine of the test frequency. Using both
            // makes the result independent of phase.
            re += y * std::cos (phase);
            im += y * std::sin (phase);
        }
    }
    // An output of amplitude A gives a correlation of A * window / 2, so doubling and dividing by
    // the window returns A, and the last division relates it to the input.
    return 2.0 * std::sqrt (re * re + im * im) / window / amplitude;
}

using Complex = std::complex<double>;

// |A(z) + z^-1 B(z)| / 2 of the half-band pair, at w radians per high-rate sample: the pass-band
// gain of the 2x up-sampler and of the decimator.
double halfbandGain (double w)
{
    // d is a delay of one high-rate sample and d2 of two. At w = 0 both branches equal 1 and the
    // result is (1 + 1) / 2 = 1; at half the high rate d is -1 and they cancel.
    const Complex d = std::polar (1.0, -w), d2 = d * d;
    const auto allpass = [&] (double k) { return (k + d2) / (1.0 + k * d2); };
    const Complex a = allpass (0.08992202) * allpass (0.57804966);
    const Complex b = allpass (0.31152523) * allpass (0.85101664);
    return std::abs (a + d * b) / 2.0;
}

// The small-signal response of a type's equations at w radians per filter sample, from its
// coefficients (the saturators have slope 1 at rest; the Steiner input stage works around its
// 0.02 offset).
double expectedResponse (int32_t type, const FilterCoeffs& c, double w)
{
    const double g = c.g, k = 2.0 * c.svfDamping;
    // The numerators below share this denominator. At w = 0 its terms add up to 4 * g * g, the
    // same as the low-pass terms, so the low-pass gain there is 1. The notch terms are the
    // low-pass and high-pass terms added.
    const double a[3] = { 1.0 + k * g + g * g, 2.0 * g * g - 2.0, 1.0 - k * g + g * g };
    const double lp[3] = { g * g, 2.0 * g * g, g * g };
    const double bp[3] = { g, 0.0, -g };
    const double hp[3] = { 1.0, -2.0, 1.0 };
    const double notch[3] = { 1.0 + g * g, 2.0 * g * g - 2.0, 1.0 + g * g };
    const Complex d = std::polar (1.0, -w);
    switch (type)
    {
        case 0: return biquadMagnitude (w, lp, a);
        // Two equal stages in series, hence the square.
        case 1: return biquadMagnitude (w, lp, a) * biquadMagnitude (w, lp, a);
        case 2: return biquadMagnitude (w, bp, a);
        case 3: return biquadMagnitude (w, hp, a);
        case 4: return biquadMagnitude (w, notch, a);
        case 5:
        {
            const double t = std::tanh (0.02);
            // Slope of 1.1 * tanh(x) at x = 0.02, where the input stage works for small signals.
            const double inputSlope = 1.1 * (1.0 - t * t);
            const double ks = 2.0 * std::max (0.5 - 0.45 * c.resonance, 0.015);
            const double kTotal = 0.36 * c.steinerFeedback + ks + g;
            const double den = 1.0 + ks * g + g * g;
            // Together with g this is a trapezoidal integrator. The low-pass output passes two of
            // them, which gives the g * g * r * r at the end.
            const Complex r = (1.0 + d) / (1.0 - d);
            const Complex hpGain = inputSlope / (den + 2.0 * g * kTotal * d / (1.0 - d) + 2.0 * g * g * d * r / (1.0 - d));
            return std::abs (g * g * r * r * hpGain);
        }
        case 6:
        {
            // These names hide the outer a and k; here a and p are the gain and feedback of a
            // one-pole stage.
            const double a = c.poleGain, p = c.poleFeedback, k = c.diodeFeedback;
            const Complex stage = a / (1.0 - p * d);
            const Complex chain = 1.02 * 1.02 * 1.02 * std::pow (stage, 4);
            // Four such stages with three gains of 1.02 between them. The extra d in the
            // denominator is the feedback arriving one sample late, which the ladder below does
            // not have.
            return std::abs (chain / (1.0 + 1.1 * k * d * chain));
        }
        default:
        {
            const double G = c.ladderG, k = c.ladderFeedback;
            // Trapezoidal one-pole stage written with G = g / (1 + g). At w = 0 it is 2G / 2G = 1,
            // so without feedback the chain passes a constant unchanged.
            const Complex stage = G * (1.0 + d) / (1.0 - (1.0 - 2.0 * G) * d);
            const Complex chain = std::pow (stage, 4);
            return std::abs (chain / (1.0 + k * chain));
        }
    }
}

struct ResponseCase
{
    int32_t type;
    int32_t partFactor;
    float cutoff;
    float reso;
};

void PrintTo (const ResponseCase& c, std::ostream* os)
{
    *os << "type " << c.type << ", factor " << c.partFactor << ", cutoff " << c.cutoff << ", reso " << c.reso;
}

class VoiceFilterResponse : public ::testing::TestWithParam<ResponseCase>
{
};

TEST_P (VoiceFilterResponse, MatchesTheTransferFunctionOfItsEquations)
{
    const ResponseCase& c = GetParam();
    VoiceFilter f = makeFilter (c.type, c.partFactor);
    f.setParams (c.cutoff, c.reso, 1.0f, 1);
    // Asks the filter for the rate in effect and not the table's factor, since that is what sets w
    // and the half-band terms.
    const bool twice = f.runsOversampled();
    // Saturating types are measured at a level where they act linearly.
    const double amplitude = isSaturatingFilterType (c.type) ? 1e-3 : 0.25;
    for (double ratio : { 0.25, 1.0, 3.0 })
    {
        const double freq = std::round (c.cutoff * ratio);
        // Leaves out points near the top of the band. Three times 7000 is 21000, above 19200, and
        // is skipped at either rate; at 2x the limit is 9600, so 7000 itself is still measured.
        if (freq > 0.4 * 48000.0 || (twice && freq > 0.2 * 48000.0))
            continue;
        // The filter runs twice per output sample at 2x, so the same frequency is half the angle
        // per filter sample.
        const double w = 2.0 * kPi * freq / (twice ? 96000.0 : 48000.0);
        double expected = kFilterTypeGain[c.type] * expectedResponse (c.type, f.live(), w);
        // Squared because the signal passes the half-band pair twice, once going up and once
        // coming down.
        if (twice)
            expected *= halfbandGain (w) * halfbandGain (w);
        const double measured = measureGain (f, freq, amplitude);
        // The tolerance is 0.2 percent plus a small constant, which keeps the check meaningful
        // where the expected gain is almost zero.
        EXPECT_NEAR (measured, expected, 2e-3 * expected + 1e-5) << freq << " Hz";
    }
}

std::vector<ResponseCase> responseCases()
{
    std::vector<ResponseCase> cases;
    for (int32_t type = 0; type < kFilterTypeCount; ++type)
        for (float cutoff : { 300.0f, 2000.0f, 7000.0f })
            for (float reso : { 0.0f, 0.5f })
            {
                cases.push_back ({ type, 1, cutoff, reso });
                // Only saturating types get a second case at factor 2, because the others would
                // run at 1x again and repeat the first.
                if (isSaturatingFilterType (type))
                    cases.push_back ({ type, 2, cutoff, reso });
            }
    return cases;
}

INSTANTIATE_TEST_SUITE_P (AllTypes, VoiceFilterResponse, ::testing::ValuesIn (responseCases()));

// ---------------------------------------------------------------------------------------------
// Extremes

struct ExtremeCase
{
    int32_t type;
    int32_t partFactor;
    double sampleRate;
};

void PrintTo (const ExtremeCase& c, std::ostream* os)
{
    *os << "type " << c.type << ", factor " << c.partFactor << ", " << c.sampleRate << " Hz";
}

class VoiceFilterExtremes : public ::testing::TestWithParam<ExtremeCase>
{
};

TEST_P (VoiceFilterExtremes, StayFiniteAndBoundedAtTheEdgesOfCutoffAndResonance)
{
    const ExtremeCase& c = GetParam();
    const bool linear = ! isSaturatingFilterType (c.type);
    struct Setting
    {
        float cutoff, reso;
    };
    // Settings outside the permitted ranges are part of the test: a cutoff of 1 Hz, a resonance of
    // 50 and one of -3 have to be clamped before they reach the coefficients.
    for (const Setting s : { Setting { 1.0f, 5.0f }, Setting { 20.0f, 0.98f }, Setting { 1.0e6f, 0.98f },
                             Setting { 1.0e6f, 50.0f }, Setting { 21600.0f, -3.0f } })
    {
        SCOPED_TRACE (::testing::Message() << "cutoff " << s.cutoff << ", reso " << s.reso);
        VoiceFilter f = makeFilter (c.type, c.partFactor, c.sampleRate);
        f.setParams (s.cutoff, s.reso, 1.0f, 1);
        std::mt19937 rng (17);
        std::uniform_real_distribution<float> noise (-10.0f, 10.0f);
        // A quarter second of loud noise, then five seconds of silence; at 44.1 kHz that is 11025
        // and 220500 samples.
        const int loud = static_cast<int> (0.25 * c.sampleRate), quiet = static_cast<int> (5.0 * c.sampleRate);
        double peak = 0.0, tailPeak = 0.0;
        for (int n = 0; n < loud + quiet; ++n)
        {
            const float y = processVoiceFilterSample (f, f.live(), n < loud ? noise (rng) : 0.0f);
            ASSERT_TRUE (std::isfinite (y)) << "sample " << n;
            const double a = std::fabs (y);
            // A linear filter may ring up to large values at high resonance, while a saturating
            // one has to stay below 10 whatever the input.
            ASSERT_LT (a, linear ? 1.0e4 : 10.0) << "sample " << n;
            peak = std::max (peak, a);
            // Looks at the last tenth of the silence only, half a second, by which time the
            // ringing should have died down.
            if (n >= loud + quiet - quiet / 10)
                tailPeak = std::max (tailPeak, a);
        }
        // The decay is asked of linear types only; saturating ones are held to the bound above.
        if (linear)
            EXPECT_LT (tailPeak, 0.01 * peak + 1e-6); // rings out instead of running away
    }
}

TEST_P (VoiceFilterExtremes, StayFiniteWhileTheCutoffJumpsBetweenItsLimits)
{
    const ExtremeCase& c = GetParam();
    // The filter lives through all 200 blocks, so its states carry over, while the event list is
    // new for each block.
    VoiceFilter f = makeFilter (c.type, c.partFactor, c.sampleRate);
    std::mt19937 rng (23);
    std::uniform_real_distribution<float> noise (-4.0f, 4.0f);
    float input[kFilterMaxSamples], output[kFilterMaxSamples];
    for (int block = 0; block < 200; ++block)
    {
        FilterEventList list;
        for (int32_t span = 0; span < 8; ++span)
        {
            // The cutoff alternates from span to span, with 5 Hz raised to the lower limit of 20.
            // The resonance arguments 0.98, 1.08 and 1.18 all end at 0.98, so the filter stays at
            // its strongest resonance during the jumps.
            f.setParams ((block + span) % 2 == 0 ? 5.0f : 40000.0f, 0.98f + 0.1f * static_cast<float> (span % 3), 1.0f, 32);
            // Each span is as long as its ramp and starts where the previous one ended, so the
            // eight spans cover samples 0 to 255 without a gap.
            list.recordSpan (f, span * 32, 32);
        }
        for (float& x : input)
            x = noise (rng);
        processFilterJobScalar (f, input, list, nullptr, output, kFilterMaxSamples);
        for (int i = 0; i < kFilterMaxSamples; ++i)
            ASSERT_TRUE (std::isfinite (output[i]) && std::fabs (output[i]) < 1.0e4f) << "block " << block << ", sample " << i;
    }
}

std::vector<ExtremeCase> extremeCases()
{
    std::vector<ExtremeCase> cases;
    for (int32_t type = 0; type < kFilterTypeCount; ++type)
        for (double rate : { 44100.0, 192000.0 })
            for (int32_t factor : { 1, 2 })
                if (factor == 1 || isSaturatingFilterType (type))
                    cases.push_back ({ type, factor, rate });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (AllTypes, VoiceFilterExtremes, ::testing::ValuesIn (extremeCases()));
} // namespace
