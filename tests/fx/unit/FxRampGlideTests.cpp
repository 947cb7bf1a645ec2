// The glide of a unit's working values between two ramp updates: along the parabola through the
// start, the middle design and the end design, landing exactly on the end design.

#include "fx/unit/FxRampGlide.h"

#include <gtest/gtest.h>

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
