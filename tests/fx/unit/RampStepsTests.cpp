// A ramp's progress after n steps in closed form has the bits of the n single-precision
// additions taken one by one: where the sums stay within a binade, where they cross into the
// next, from zero and from tiny values, with steps that fall exactly halfway between two floats
// of the binade (whose rounding depends on the sum's parity), steps too small to move the value,
// negative steps, and over a sweep of ramps as the units run them.

#include "fx/unit/RampSteps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
float addedOneByOne (float p, float step, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        p += step;
    return p;
}

uint32_t bitsOfProgress (float x)
{
    uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}
} // namespace

TEST (RampSteps, ClosedFormGivesTheBitsOfStepByStep)
{
    struct Case
    {
        float p, step;
        int32_t n;
    };
    const float u = 0x1p-24f;   // the spacing of the floats in [0.5, 1)
    const Case cases[] = {
        { 0.3f, 1.0f / 2400.0f, 31 },           // within a binade
        { 0.49f, 1.0f / 2400.0f, 63 },          // into the next binade
        { 0.0f, 1.0f / 2400.0f, 31 },           // from zero
        { 1e-40f, 1e-41f, 10 },                 // subnormal
        { 0.5f, 1.5f * u, 31 },                 // halfway between two floats: a tie every step
        { 0.5f + u, 0.5f * u, 9 },              // a tie on an odd value
        { 0.5f, 0.5f * u, 9 },                  // a tie on an even value
        { 0.5f, 0.49f * u, 100 },               // too small to move the value
        { 0.5f, 2.5f * u, 40 },                 // a tie that rounds up and down by turns
        { 0.75f, -1.0f / 3000.0f, 32 },         // a negative step
        { 0.501f, -1.0f / 3000.0f, 32 },        // a negative step out of the binade
        { 0.999f, 1.0f / 2400.0f, 31 },         // past the binade's top (past 1)
        { 0.25f, 1.0f / 3.0f, 8 },              // a step larger than the value
        { 0.6f, 0.0f, 64 },                     // no step
        { 0.6f, 1.0f / 2400.0f, 0 },            // no steps
        { 0.9999f, 0x1p-30f, 255 },             // just under the binade's top
        { 1.0f - 64.0f * u, u, 64 },            // onto the last float below the top
        { 1.0f - 64.0f * u, u, 65 },            // one step further
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.p << " + " << c.n << " x " << c.step);
        EXPECT_EQ (bitsOfProgress (rampProgressAfter (c.p, c.step, c.n)), bitsOfProgress (addedOneByOne (c.p, c.step, c.n)));
    }
}

TEST (RampSteps, ClosedFormFollowsSweptRampsBitForBit)
{
    // Ramps of 1 to 5000 samples from the progresses they start at (0 and 0.3) and from values
    // along them, stepped in runs of every length up to 64.
    int32_t differing = 0;
    for (int32_t samples = 1; samples <= 5000; samples = samples * 3 / 2 + 1)
        for (const float start : { 0.0f, 0.3f })
        {
            const float step = (1.0f - start) / static_cast<float> (samples);
            float p = start;
            for (int32_t run = 1; p < 1.0f; run = run % 64 + 1)
            {
                const float expected = addedOneByOne (p, step, run);
                differing += bitsOfProgress (rampProgressAfter (p, step, run)) != bitsOfProgress (expected) ? 1 : 0;
                p = expected;
            }
        }
    EXPECT_EQ (differing, 0);
}
