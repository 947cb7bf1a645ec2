#include "ui/foundation/DelayedTooltipWindow.h"

#include "ui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct RestRig
{
    TooltipRestRule rule { 1500 };
    juce::Component knobA, knobB;
    juce::Point<float> mouse { 100.0f, 100.0f };

    juce::String pollAt (int64_t now, const juce::Component* c, const juce::String& tip = "tip", int64_t press = 0)
    {
        return rule.poll (c, tip, mouse, press, now);
    }
};

struct RestRuleFixture : ::testing::Test, RestRig
{
};
} // namespace

TEST_F (RestRuleFixture, TipAppearsOnlyAfterTheWholeDelayAtRest)
{
    EXPECT_TRUE (pollAt (10000, &knobA).isEmpty());
    EXPECT_TRUE (pollAt (11499, &knobA).isEmpty());
    EXPECT_EQ (pollAt (11500, &knobA), "tip");
}

TEST_F (RestRuleFixture, DelayRestartsOnEveryChangeThatMatters)
{
    struct Case
    {
        const char* what;
        std::function<void (RestRig&)> change;   // applied before the poll at 11000
        bool restarts;
    };
    const Case cases[] = {
        { "move of 10 units", [] (RestRig& f) { f.mouse += { 10.0f, 0.0f }; }, false },
        { "move of 13 units", [] (RestRig& f) { f.mouse += { 13.0f, 0.0f }; }, true },
        { "diagonal move of 12 units", [] (RestRig& f) { f.mouse += { 7.2f, 9.6f }; }, false },
    };
    for (const auto& c : cases)
    {
        RestRig f;
        f.pollAt (10000, &f.knobA);
        c.change (f);
        f.pollAt (11000, &f.knobA);
        EXPECT_EQ (f.pollAt (11500, &f.knobA).isEmpty(), c.restarts) << c.what;
        EXPECT_EQ (f.pollAt (12500, &f.knobA), "tip") << c.what;
    }
}

TEST_F (RestRuleFixture, MovingToTheNextKnobOrChangingTheTextRestarts)
{
    pollAt (10000, &knobA);
    EXPECT_EQ (pollAt (11600, &knobA), "tip");
    EXPECT_TRUE (pollAt (11700, &knobB).isEmpty());
    EXPECT_TRUE (pollAt (13100, &knobB).isEmpty());
    EXPECT_EQ (pollAt (13200, &knobB), "tip");
    EXPECT_TRUE (pollAt (13300, &knobB, "value 2").isEmpty());
    EXPECT_EQ (pollAt (14800, &knobB, "value 2"), "value 2");
}

TEST_F (RestRuleFixture, APressRestartsTheDelayAndAnEmptyTipForgetsTheComponent)
{
    pollAt (10000, &knobA);
    EXPECT_TRUE (pollAt (11600, &knobA, "tip", 11000).isEmpty());
    EXPECT_EQ (pollAt (12500, &knobA, "tip", 11000), "tip");

    EXPECT_TRUE (pollAt (12600, &knobA, "").isEmpty());
    EXPECT_TRUE (pollAt (12700, &knobA).isEmpty());   // counted afresh from here
    EXPECT_EQ (pollAt (14200, &knobA), "tip");
}

TEST (DelayedTooltipWindow, SwitchesOffTheFrameworkDelayAndIsTransparent)
{
    juce::Component parent;
    DelayedTooltipWindow window (&parent, 1500);
    EXPECT_EQ (window.getParentComponent(), &parent);
    EXPECT_FALSE (window.isOpaque());
    EXPECT_FALSE (window.isVisible());
}
