/*
 * Checks a float comparison that allows a relative error for ordinary values and a tiny absolute
 * one around zero.
 */
#include "ui/foundation/FloatCompare.h"

#include <gtest/gtest.h>

#include <limits>

TEST (FloatCompare, RelativeToleranceWorksForNegativeValuesAndAbsoluteNearZero)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float a, b;
        bool equal;
    };
    // Infinity minus itself is NaN, so a test of the difference alone would reject equal
    // infinities. 1e-30 is small but far above FLT_MIN, about 1.2e-38.
    const Case cases[] = {
        { -1000.0f, std::nextafter (-1000.0f, 0.0f), true },
        { 1000.0f, std::nextafter (1000.0f, 0.0f), true },
        { -1.0f, -1.001f, false },
        { 0.0f, FLT_MIN, true },
        { 0.0f, -FLT_MIN / 2.0f, true },
        { 0.0f, 1e-30f, false },
        { -1e-3f, 1e-3f, false },
        { inf, inf, true },
        { inf, -inf, false },
        { nan, nan, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (OX4Float::approximatelyEqual (c.a, c.b), c.equal) << c.a << " " << c.b;
}
