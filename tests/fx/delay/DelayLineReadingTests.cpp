/*
 * Checks reads at fractional positions in a circular line, through a shared 16-tap sinc table and
 * by linear blending. The reader tests build on the table tests, and one takes its expected
 * weights from the same table. For a position x, tap j weighs the sample at floor(x) - 7 + j,
 * wrapped into the line, and the fraction of x decides the weights.
 */
#include "fx/delay/DelayLineReading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
const SincTable& table()
{
    return *getSincTable();
}

TEST (SincTable, OneSharedTableWhosePhasesSumToOne)
{
    EXPECT_EQ (getSincTable(), getSincTable());
    for (int p = 0; p <= SincTable::kPhases; ++p)
    {
        double sum = 0.0;
        for (int j = 0; j < SincTable::kTaps; ++j)
            sum += table().phase (p)[j];
        EXPECT_NEAR (sum, 1.0, 1e-6) << "phase " << p;
    }
}

TEST (SincTable, WholePositionsAreUnitImpulses)
{
    for (int j = 0; j < SincTable::kTaps; ++j)
    {
        // A tolerance of 4e-17 is far below the float spacing near 1, so the centre tap must be
        // exactly 1. The last phase is a step of one whole sample, which moves the 1 from tap 7 to
        // tap 8.
        EXPECT_NEAR (table().phase (0)[j], j == 7 ? 1.0f : 0.0f, 4e-17) << "tap " << j;
        EXPECT_NEAR (table().phase (SincTable::kPhases)[j], j == 8 ? 1.0f : 0.0f, 4e-17) << "tap " << j;
    }
}

TEST (SincTable, HalfSamplePhaseIsSymmetricWithTheWorkedTaps)
{
    const float* half = table().phase (256);
    for (int j = 0; j < 8; ++j)
        EXPECT_FLOAT_EQ (half[j], half[15 - j]);
    EXPECT_NEAR (half[7], 0.6286669f, 1e-6f);
    EXPECT_NEAR (half[6], -0.1892065f, 1e-6f);
    EXPECT_NEAR (half[0], -0.0007887948f, 1e-9f);
}

TEST (ReadSinc, WholeNumberPositionReturnsTheStoredSample)
{
    std::vector<float> line (100);
    for (size_t i = 0; i < line.size(); ++i)
        line[i] = std::sin (0.37f * static_cast<float> (i)) + 0.01f * static_cast<float> (i);
    // At 0, 3 and 99 the taps cross an end of the line, while at 91 they cover 84 to 99 and just
    // fit.
    for (int x : { 0, 3, 42, 91, 99 })
        EXPECT_NEAR (readSinc (getSincTable(), line.data(), 100, x), line[static_cast<size_t> (x)], 1e-6f);
}

TEST (ReadSinc, TapsNearTheStartWrapToTheEnd)
{
    // At 3.5 the taps cover samples 96..99 and 0..11: tap 0 is sample 96, tap 15 sample 11.
    const float* half = table().phase (256);
    const struct
    {
        int sample;
        float weight;
    } cases[] = { { 96, half[0] }, { 99, half[3] }, { 0, half[4] }, { 11, half[15] }, { 95, 0.0f }, { 12, 0.0f } };
    for (const auto& c : cases)
    {
        std::vector<float> line (100, 0.0f);
        // A single 1 in a silent line makes the read return that sample's weight; 95 and 12 lie
        // just outside the window.
        line[static_cast<size_t> (c.sample)] = 1.0f;
        EXPECT_NEAR (readSinc (getSincTable(), line.data(), 100, 3.5), c.weight, 1e-7f) << "sample " << c.sample;
    }
}

TEST (ReadSinc, ALineShorterThanTheWindowWrapsEveryTapIntoIt)
{
    // Four samples between guards that must never be read: every tap wraps into the line, so a
    // constant line reads as that constant at any position.
    std::vector<float> memory (40, std::nanf (""));
    // With 18 guards on either side, a tap that failed to wrap, at most -7 or 11 here, would still
    // hit a NaN and spoil the sum. Tap -7 needs the length added twice to land on sample 1.
    float* line = memory.data() + 18;
    std::fill (line, line + 4, 0.5f);
    for (double x : { 0.0, 0.25, 1.5, 3.75 })
        EXPECT_NEAR (readSinc (getSincTable(), line, 4, x), 0.5f, 1e-6f) << "at " << x;
}

TEST (ReadSinc, FractionalReadsOfABandLimitedSineFollowTheSine)
{
    // A sine at a quarter of the sample rate read between the samples: the 16-tap Kaiser sinc
    // keeps the error well below 1 %.
    const int n = 512;
    std::vector<float> line (n);
    const double w = 2.0 * 3.141592653589793 * 0.23;
    for (int i = 0; i < n; ++i)
        line[static_cast<size_t> (i)] = static_cast<float> (std::sin (w * i));
    // The range stays clear of the ends because 512 samples hold 117.76 cycles, so the sine does
    // not join up where the line wraps.
    for (double x = 100.0; x < 110.0; x += 0.137)
        EXPECT_NEAR (readSinc (getSincTable(), line.data(), n, x), std::sin (w * x), 5e-3) << "at " << x;
}

TEST (ReadLinear, WrapsAndBlendsAcrossTheEnd)
{
    std::vector<float> line = { 4.0f, 1.0f, 2.0f, 8.0f };
    // -0.5 wraps to 3.5, halfway between the last sample, 8, and the first, 4.
    EXPECT_FLOAT_EQ (readLinear (line.data(), 4, -0.5), 6.0f);
    EXPECT_FLOAT_EQ (readLinear (line.data(), 4, 3.75), 0.25f * 8.0f + 0.75f * 4.0f);
    EXPECT_FLOAT_EQ (readLinear (line.data(), 4, 1.25 + 8.0), 1.25f);
    EXPECT_FLOAT_EQ (readLinear (line.data(), 4, -7.0), 1.0f);
}

TEST (WrapDelayPosition, BringsAnyPositionIntoTheLine)
{
    EXPECT_DOUBLE_EQ (wrapDelayPosition (-1.5, 10), 8.5);
    EXPECT_DOUBLE_EQ (wrapDelayPosition (-25.0, 10), 5.0);
    // The result lies in [0, 10), so the length itself becomes 0.
    EXPECT_DOUBLE_EQ (wrapDelayPosition (10.0, 10), 0.0);
    EXPECT_DOUBLE_EQ (wrapDelayPosition (33.25, 10), 3.25);
}
} // namespace
