// The editor's scale as pure arithmetic: the display fit (with the host's factor), the user
// scale's limits and the resize grip's drag.

#include "ui/editor/scale/UiScale.h"
#include "ui/editor/scale/UiScaleGrip.h"

#include <gtest/gtest.h>

#include <vector>

using juce::Rectangle;

TEST (UiScaleFit, WorkedValuesAndLimits)
{
    struct Case
    {
        std::optional<Rectangle<int>> area;
        int height;
        float host;
        int fit;
    };
    const Case cases[] = {
        { Rectangle<int> (0, 0, 1920, 1040), 720, 1.0f, 125 },
        { Rectangle<int> (0, 0, 1366, 728), 720, 1.0f, 81 },
        { std::nullopt, 720, 1.0f, 200 },                          // no display: nothing limits
        { Rectangle<int> (0, 0, 0, 1040), 720, 1.0f, 200 },        // an unknown work area shrinks nothing
        { Rectangle<int> (0, 0, 1920, -1), 720, 1.0f, 200 },
        { Rectangle<int> (0, 0, 800, 600), 720, 1.0f, 75 },         // clamped below
        { Rectangle<int> (0, 0, 7680, 4320), 720, 1.0f, 200 },      // clamped above
        { Rectangle<int> (0, 0, 1920, 1040), 662, 1.0f, 125 },      // width decides
        { Rectangle<int> (0, 0, 2560, 1000), 662, 1.0f, 136 },      // height decides without the keyboard row
        { Rectangle<int> (0, 0, 1920, 1040), 720, 1.5f, 83 },       // the host's factor counts
        { Rectangle<int> (0, 0, 1920, 1040), 720, 0.0f, 125 },      // a factor not above 0 counts as 1
    };
    for (const auto& c : cases)
        EXPECT_EQ (OX4Scale::fitPercent (c.area, c.height, c.host), c.fit)
            << (c.area ? c.area->toString() : juce::String ("none")) << " h " << c.height << " host " << c.host;
}

TEST (UiScaleFit, FitTimesTheHostFactorAlwaysFitsTheWorkArea)
{
    // Every display that can hold the smallest scale, at every host factor and user choice.
    for (const int w : { 1366, 1440, 1600, 1920, 2560, 3840 })
        for (const int h : { 768, 900, 1040, 1400, 2100 })
            for (const float host : { 1.0f, 1.25f, 1.5f, 2.0f })
                for (const bool keyboard : { true, false })
                {
                    const int logicalHeight = keyboard ? 720 : 662;
                    const Rectangle<int> area (0, 0, w, h);
                    const int fit = OX4Scale::fitPercent (area, logicalHeight, host);
                    const bool roomForSmallest = 1280 * 0.75 * host + 320 <= w && logicalHeight * 0.75 * host + 96 <= h;
                    if (! roomForSmallest)
                        continue;
                    for (const int user : { 75, 100, 150, 200 })
                    {
                        const float s = OX4Scale::effectiveScale (fit, user, host);
                        EXPECT_LE (1280.0f * s + 320.0f, w + 0.01f) << w << "x" << h << " host " << host << " user " << user;
                        EXPECT_LE (logicalHeight * s + 96.0f, h + 0.01f) << w << "x" << h << " host " << host;
                    }
                }
}

TEST (UiScale, UserScaleIsClampedAndTheFitLimitsIt)
{
    EXPECT_EQ (OX4Scale::clampPercent (50), 75);
    EXPECT_EQ (OX4Scale::clampPercent (250), 200);
    EXPECT_EQ (OX4Scale::clampPercent (110), 110);
    EXPECT_EQ (OX4Scale::appliedPercent (125, 200), 125);
    EXPECT_EQ (OX4Scale::appliedPercent (200, 110), 110);
    EXPECT_FLOAT_EQ (OX4Scale::effectiveScale (200, 100, 1.5f), 1.5f);
}

TEST (UiScaleGrip, DragArithmetic)
{
    struct Case
    {
        int start;
        juce::Point<int> delta, size;
        int max;
        int expected;
    };
    const Case cases[] = {
        { 100, { 320, 0 }, { 1280, 720 }, 125, 125 },
        { 100, { 0, 72 }, { 1280, 720 }, 200, 110 },
        { 100, { 0, 72 }, { 1280, 662 }, 200, 111 },
        { 100, { 640, 0 }, { 1280, 720 }, 125, 125 },   // stops at the fit
        { 100, { -1280, 0 }, { 1280, 720 }, 200, 75 },  // and at the minimum
        { 100, { 64, -72 }, { 1280, 720 }, 200, 90 },   // the larger relative move wins
        { 100, { 72, 72 }, { 720, 720 }, 200, 110 },    // horizontal on a tie
        { 150, { 0, 0 }, { 0, 0 }, 200, 150 },          // an empty size counts as 1
    };
    for (const auto& c : cases)
        EXPECT_EQ (OX4Scale::gripDragPercent (c.start, c.delta, c.size, 75, c.max), c.expected)
            << c.delta.toString() << " on " << c.size.toString();
}

TEST (UiScaleGrip, AppliesEveryStepAndAsksToStoreOnceOnRelease)
{
    UiScaleGrip grip;
    grip.setBounds (0, 0, 16, 16);
    std::vector<std::pair<int, bool>> calls;
    int current = 100;
    grip.getCurrentPercent = [&] { return current; };
    grip.getFitPercent = [] { return 125; };
    grip.getLogicalSize = [] { return juce::Point<int> (1280, 720); };
    grip.onScaleChanged = [&] (int p, bool persist) {
        calls.emplace_back (p, persist);
        current = p;
    };

    grip.pressAt ({ 1000, 700 });
    grip.dragTo ({ 1064, 700 });
    grip.dragTo ({ 1064, 700 });   // no change, no call
    grip.dragTo ({ 1640, 700 });   // beyond the fit
    grip.release();
    const std::vector<std::pair<int, bool>> expected { { 105, false }, { 125, false }, { 125, true } };
    EXPECT_EQ (calls, expected);

    // A drag that ends where it began stores nothing.
    calls.clear();
    grip.pressAt ({ 0, 0 });
    grip.dragTo ({ -128, 0 });
    grip.dragTo ({ 0, 0 });
    grip.release();
    ASSERT_EQ (calls.size(), 2u);
    EXPECT_FALSE (calls.back().second);

    // Only the lower-right triangle takes presses.
    EXPECT_TRUE (grip.hitTest (15, 15));
    EXPECT_TRUE (grip.hitTest (8, 8));
    EXPECT_FALSE (grip.hitTest (7, 8));
    EXPECT_FALSE (grip.hitTest (2, 3));
}
