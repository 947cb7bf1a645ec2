/*
 * Exercises a modulation matrix whose slots each scale one source by an amount and add it to one
 * destination. The cases fill slots with setSlot, write sourceValues by hand, call evaluate and
 * read destinationSums, which follow a change only after the next evaluate. Two queries,
 * isDestinationActive and readsSource, are answered from the slots, and they differ on a zero
 * amount: the first ignores such a slot, the second counts it.
 */
#include "engine/modulation/ModMatrix.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace
{
// Each triple is source, destination and amount, written to slots 0, 1 and so on in list order;
// slots past the list keep their defaults.
ModMatrix matrixWith (std::initializer_list<std::array<float, 3>> slots)
{
    ModMatrix m;
    int s = 0;
    for (const auto& slot : slots)
        m.setSlot (s++, slot[0], slot[1], slot[2]);
    return m;
}

TEST (ModMatrix, OffSourceOrOffDestinationContributesNothing)
{
    auto m = matrixWith ({ { 0.0f, ModMatrix::dstVolume, 1.0f }, { ModMatrix::srcLfo, 0.0f, 1.0f } });
    // Index 0 means off for sources and destinations alike. Source 0 is set to 1 as well, so the
    // first slot would add 1 to the volume if its off source were read, and the second must not
    // even reach sum 0.
    for (float& v : m.sourceValues)
        v = 1.0f;
    m.evaluate();
    for (float sum : m.destinationSums)
        EXPECT_EQ (sum, 0.0f);
}

TEST (ModMatrix, SlotsOnOneDestinationAddUpWithoutClamping)
{
    // Two AmpEnv slots on Vol at 0.5 each: -1 at rest, +1 at the envelope's peak.
    auto m = matrixWith ({ { ModMatrix::srcAmpEnv, ModMatrix::dstVolume, 0.5f },
                           { ModMatrix::srcAmpEnv, ModMatrix::dstVolume, 0.5f } });
    m.sourceValues[ModMatrix::srcAmpEnv] = -1.0f;
    m.evaluate();
    EXPECT_FLOAT_EQ (m.destinationSums[ModMatrix::dstVolume], -1.0f);

    m.sourceValues[ModMatrix::srcAmpEnv] = 1.0f;
    // evaluate starts its sums afresh; adding to the earlier -1 would give 0 here.
    m.evaluate();
    EXPECT_FLOAT_EQ (m.destinationSums[ModMatrix::dstVolume], 1.0f);

    // Two full-amount slots give 2: the sum is not limited, only its application is.
    m.setSlot (0, ModMatrix::srcAmpEnv, ModMatrix::dstVolume, 1.0f);
    m.setSlot (1, ModMatrix::srcAmpEnv, ModMatrix::dstVolume, 1.0f);
    m.evaluate();
    EXPECT_FLOAT_EQ (m.destinationSums[ModMatrix::dstVolume], 2.0f);
}

TEST (ModMatrix, NegativeAmountInvertsTheSource)
{
    auto m = matrixWith ({ { ModMatrix::srcVelocity, ModMatrix::dstCutoff, -1.0f } });
    m.sourceValues[ModMatrix::srcVelocity] = 1.0f; // hardest note
    m.evaluate();
    EXPECT_FLOAT_EQ (m.destinationSums[ModMatrix::dstCutoff], -1.0f);
    m.sourceValues[ModMatrix::srcVelocity] = -1.0f; // softest note
    m.evaluate();
    EXPECT_FLOAT_EQ (m.destinationSums[ModMatrix::dstCutoff], 1.0f);
}

TEST (ModMatrix, SlotValuesAreClampedToTheirRanges)
{
    struct Case { float src, dst, amt; int32_t wantSrc, wantDst; float wantAmt; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Indices lose their fraction (3.7 becomes 3) and are held to 0..11 for sources and 0..15 for
    // destinations, amounts to -1..1. A NaN index becomes 0, which is off; it needs its own
    // handling because converting NaN to an integer is undefined in C++.
    const Case cases[] = {
        { 3.7f, 15.2f, 0.25f, 3, 15, 0.25f },
        { 40.0f, 99.0f, 5.0f, 11, 15, 1.0f },
        { -2.0f, -1.0f, -5.0f, 0, 0, -1.0f },
        { nan, nan, 0.5f, 0, 0, 0.5f },
    };
    for (const auto& c : cases)
    {
        ModMatrix m;
        m.setSlot (2, c.src, c.dst, c.amt);
        EXPECT_EQ (m.sources[2], c.wantSrc) << c.src;
        EXPECT_EQ (m.destinations[2], c.wantDst) << c.dst;
        EXPECT_EQ (m.amounts[2], c.wantAmt) << c.amt;
    }
}

TEST (ModMatrix, DestinationActiveNeedsASourceAndANonZeroAmount)
{
    auto m = matrixWith ({ { ModMatrix::srcLfo, ModMatrix::dstSubLevel, 0.0f },
                           { 0.0f, ModMatrix::dstNoiseLevel, 1.0f } });
    EXPECT_FALSE (m.isDestinationActive (ModMatrix::dstSubLevel));
    EXPECT_FALSE (m.isDestinationActive (ModMatrix::dstNoiseLevel));

    // Neither sign nor size matters, so -0.01 is enough. Slot 1 still names this destination with
    // its source off, which shows that one qualifying slot suffices.
    m.setSlot (5, ModMatrix::srcLfo2, ModMatrix::dstNoiseLevel, -0.01f);
    EXPECT_TRUE (m.isDestinationActive (ModMatrix::dstNoiseLevel));

    // NaN compares unequal to 0, so it counts as a non-zero amount.
    m.setSlot (6, ModMatrix::srcRandom, ModMatrix::dstSubLevel, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (m.isDestinationActive (ModMatrix::dstSubLevel));
}
} // namespace

TEST (ModMatrix, ReadsASourceExactlyWhenEvaluateUsesIt)
{
    // A source counts when a slot takes it to a destination, whatever the amount; a slot without
    // a destination, or with another source, does not read it. evaluate confirms each answer: a
    // NaN in the source reaches some sum exactly when the source is read.
    struct Case
    {
        const char* name;
        std::array<float, 3> slot;
        bool reads;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        { "routed", { ModMatrix::srcLfo, ModMatrix::dstCutoff, 0.5f }, true },
        { "zero amount", { ModMatrix::srcLfo, ModMatrix::dstCutoff, 0.0f }, true },
        { "NaN amount", { ModMatrix::srcLfo, ModMatrix::dstPan, nan }, true },
        { "no destination", { ModMatrix::srcLfo, 0.0f, 1.0f }, false },
        { "another source", { ModMatrix::srcLfo2, ModMatrix::dstCutoff, 1.0f }, false },
        { "off", { 0.0f, ModMatrix::dstCutoff, 1.0f }, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The second slot is a complete route from another source, which must not change the
        // answer for the LFO.
        auto m = matrixWith ({ c.slot, { ModMatrix::srcVelocity, ModMatrix::dstVolume, 1.0f } });
        EXPECT_EQ (m.readsSource (ModMatrix::srcLfo), c.reads);
        m.sourceValues[ModMatrix::srcLfo] = nan;
        m.evaluate();
        bool reached = false;
        // NaN times 0 is still NaN and stays NaN through later additions, so even the zero-amount
        // slot leaves its mark on a sum.
        for (float sum : m.destinationSums)
            reached = reached || std::isnan (sum);
        EXPECT_EQ (reached, c.reads);
    }
}
