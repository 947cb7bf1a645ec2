/*
 * Checks two pieces of view geometry by their numbers: where operator boxes and links fall for an
 * FM algorithm, and how pointer positions and edits map onto step bars that run from -1 to 1. The
 * layout tests go through layoutIn, which fixes the origin and the six kFull values, so just
 * algorithm, size and feedback vary between cases. The step bar tests feed literal inputs to small
 * functions. Expected coordinates are exact, so changing a margin, box size or rounding rule means
 * updating them here.
 */
#include "ui/sounddesign/graphs/FmAlgoLayout.h"
#include "ui/sounddesign/graphs/StepBarsMath.h"

#include "engine/fm/FmAlgorithms.h"

#include <gtest/gtest.h>

namespace
{
const std::array<float, 6> kFull { 1, 1, 1, 1, 1, 1 };

FmAlgoLayout layoutIn (int algorithm, float w, float h, float feedback = 0.0f)
{
    return layoutFmAlgorithm (algorithm, kFull, feedback, { 0.0f, 0.0f, w, h });
}

// Summing the flags counts the links that run from a carrier to the output. The grid arrangements
// checked below give 0, the others one per carrier.
int carrierOutputs (const FmAlgoLayout& l)
{
    int n = 0;
    for (const auto& link : l.links)
        n += link.carrierOutput ? 1 : 0;
    return n;
}
} // namespace

TEST (FmAlgoLayout, OperatorDepths)
{
    EXPECT_EQ (fmOperatorRows (kFmAlgorithms[0]), (std::array<int, 6> { 0, 1, 2, 3, 4, 5 }));
    EXPECT_EQ (fmOperatorRows (kFmAlgorithms[2]), (std::array<int, 6> { 0, 1, 0, 1, 0, 1 }));
    // Being heard does not pull an operator down to row 0: index 1 stays on row 1 because its
    // depth follows the modulation path.
    EXPECT_EQ (fmOperatorRows (kFmAlgorithms[3]), (std::array<int, 6> { 0, 1, 2, 3, 4, 5 }));   // 2 heard and modulating 1
    EXPECT_EQ (fmOperatorRows (kFmAlgorithms[6]), (std::array<int, 6> {}));
}

TEST (FmAlgoLayout, AChainOfSixWrapsOntoTwoRowsIn300By120)
{
    const auto l = layoutIn (0, 300, 120);
    EXPECT_TRUE (l.grid);
    EXPECT_FALSE (l.vertical);
    // An assertion rather than an expectation, since the lines below index boxes up to 5.
    ASSERT_EQ (l.boxes.size(), 6u);
    EXPECT_FLOAT_EQ (l.boxes[5].bounds.getWidth(), 36.0f);
    const float upper = l.boxes[5].bounds.getCentreY(), lower = l.boxes[0].bounds.getCentreY();
    for (const int op : { 5, 4, 3 })
        EXPECT_FLOAT_EQ (l.boxes[(size_t) op].bounds.getCentreY(), upper);
    for (const int op : { 2, 1, 0 })
        EXPECT_FLOAT_EQ (l.boxes[(size_t) op].bounds.getCentreY(), lower);
    EXPECT_LT (l.boxes[5].bounds.getX(), l.boxes[4].bounds.getX());
    // 300 less 4 on each side leaves 292. Three boxes plus the half-step shift of the lower row
    // take 3.5 steps, so a step is about 83.4 and the lower row sits about 41.7 further right.
    const float step = 292.0f / 3.5f;
    EXPECT_FLOAT_EQ (l.boxes[2].bounds.getCentreX() - l.boxes[5].bounds.getCentreX(), step / 2.0f);
    EXPECT_EQ (carrierOutputs (l), 0);
    // The link from operator 4 into operator 3 crosses along the middle line in six points.
    const auto& cross = l.links[2];   // operator 3's modulator, the third link
    ASSERT_EQ (cross.points.size(), 6u);
    EXPECT_FLOAT_EQ (cross.points[2].y, 4.0f + 112.0f / 2.0f);
}

TEST (FmAlgoLayout, ArrangementsByAlgorithmAndSize)
{
    const auto wide = layoutIn (0, 400, 100);
    EXPECT_FALSE (wide.grid);
    EXPECT_FALSE (wide.vertical);
    EXPECT_LT (wide.boxes[5].bounds.getX(), wide.boxes[0].bounds.getX());

    const auto pairs = layoutIn (2, 300, 120);
    EXPECT_TRUE (pairs.vertical);
    EXPECT_LT (pairs.boxes[1].bounds.getY(), pairs.boxes[0].bounds.getY());
    EXPECT_EQ (carrierOutputs (pairs), 3);

    const auto parallel = layoutIn (6, 300, 120);
    EXPECT_FALSE (parallel.grid);
    EXPECT_EQ (carrierOutputs (parallel), 6);
    EXPECT_FLOAT_EQ (parallel.boxes[0].bounds.getWidth(), 36.0f);
    // The same six carriers in a square view switch to the grid, and their output links go away.
    const auto squareParallel = layoutIn (6, 200, 200);
    EXPECT_TRUE (squareParallel.grid);
    EXPECT_EQ (carrierOutputs (squareParallel), 0);

    const auto heavy = layoutIn (3, 400, 100);
    EXPECT_TRUE (heavy.boxes[1].carrier);
    EXPECT_EQ (carrierOutputs (heavy), 2);
}

TEST (FmAlgoLayout, IndicesOutsideTheTableDrawTheNearestAlgorithm)
{
    // Whole layouts are compared, so the stored algorithm must be the clamped index too, not the 9
    // that was passed in.
    EXPECT_EQ (layoutIn (9, 300, 120), layoutIn (7, 300, 120));
    EXPECT_EQ (layoutIn (-2, 300, 120), layoutIn (0, 300, 120));
    EXPECT_EQ (layoutIn (9, 300, 120).algorithm, 7);
}

TEST (FmAlgoLayout, FeedbackLoopsAndTinyViews)
{
    const auto l = layoutIn (0, 300, 120, 0.6f);
    // The two feedback loops are the last links, hence the indexing from the back. The second is
    // half as bright as the first: 0.6 gives 0.3.
    EXPECT_FLOAT_EQ (l.links[l.links.size() - 2].brightness, 0.6f);
    EXPECT_FLOAT_EQ (l.links.back().brightness, 0.3f);
    EXPECT_NE (l, layoutIn (0, 300, 120, 0.5f));
    const auto tiny = layoutIn (0, 6, 6);
    // Box width has a floor of 1, so a view too small for its margins still gets boxes of positive
    // width.
    EXPECT_FLOAT_EQ (tiny.boxes[0].bounds.getWidth(), 1.0f);
    EXPECT_EQ (tiny.links.size(), 5u + 1u + 2u);   // modulations, the output, two loops
}

TEST (StepBarsMath, StepsValuesAndQuantising)
{
    struct StepCase { float x; int w, step; };
    // Eight steps share the width, so 160 gives 20 pixels each: 19.9 is still step 0 and 20 starts
    // step 1. Positions beyond either edge clamp to the end steps, and a zero width yields step 0.
    for (const auto& c : { StepCase { 0, 160, 0 }, StepCase { 19.9f, 160, 0 }, StepCase { 20, 160, 1 },
                           StepCase { 159, 160, 7 }, StepCase { 400, 160, 7 }, StepCase { -5, 160, 0 },
                           StepCase { 10, 0, 0 } })
        EXPECT_EQ (OX4StepBars::stepAt (c.x, c.w), c.step) << c.x;
    // With 6 pixels kept free at top and bottom, a height of 100 leaves 44 pixels per unit around
    // the centre at 50. A y of 300 would be far below -1 and is clamped.
    EXPECT_FLOAT_EQ (OX4StepBars::valueAtY (6.0f, 100), 1.0f);
    EXPECT_FLOAT_EQ (OX4StepBars::valueAtY (50.0f, 100), 0.0f);
    EXPECT_FLOAT_EQ (OX4StepBars::valueAtY (94.0f, 100), -1.0f);
    EXPECT_FLOAT_EQ (OX4StepBars::valueAtY (300.0f, 100), -1.0f);
    struct QuantCase { float in; bool fine; float out; };
    // Coarse values round to hundredths with halves going away from zero, so 0.125 and -0.125
    // become 0.13 and -0.13. Fine values keep 0.123, but a tiny remainder such as 0.0000004 still
    // snaps to zero. Both modes clamp to -1 and 1.
    for (const auto& c : { QuantCase { 0.123f, false, 0.12f }, QuantCase { 0.125f, false, 0.13f },
                           QuantCase { -0.125f, false, -0.13f }, QuantCase { 0.123f, true, 0.123f },
                           QuantCase { 1.7f, false, 1.0f }, QuantCase { -3.0f, true, -1.0f },
                           QuantCase { 0.0000004f, true, 0.0f }, QuantCase { 0.004f, false, 0.0f } })
        EXPECT_FLOAT_EQ (OX4StepBars::quantiseStep (c.in, c.fine), c.out) << c.in;
    // A wheel notch moves 0.02 (0.005 with Shift, kept unrounded); a key 0.05 (0.01 with Shift).
    EXPECT_FLOAT_EQ (OX4StepBars::quantiseStep (0.5f + OX4StepBars::kWheelStep, false), 0.52f);
    EXPECT_FLOAT_EQ (OX4StepBars::quantiseStep (0.5f + OX4StepBars::kWheelFineStep, true), 0.505f);
    EXPECT_FLOAT_EQ (OX4StepBars::quantiseStep (1.0f + OX4StepBars::kKeyStep, false), 1.0f);
    EXPECT_FLOAT_EQ (OX4StepBars::quantiseStep (0.2f - OX4StepBars::kKeyFineStep, false), 0.19f);
}
