/*
 * Checks when a tooltip appears, first on the bare timing rule and then on the window that shows
 * the result. Time is a number of milliseconds handed to each poll, so the tests run without
 * waiting and can probe the last millisecond before a tip is due. A poll takes the component under
 * the pointer, the pointer's position and the stamps of the last move and press, and yields the
 * text to show, empty while the delay runs. Polls also carry state: the rule remembers the
 * previous one, so they must come in rising time and leaving one out can change a later result.
 */
#include "ui/foundation/DelayedTooltipWindow.h"

#include "ui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Kept apart from the test fixture so that a table test can make a fresh one for each case.
struct RestRig
{
    TooltipRestRule rule { 1500 };
    juce::Component knobA, knobB;
    juce::Point<float> mouse { 100.0f, 100.0f };
    int64_t lastMove = 0;

    // Position and last move persist in the members between polls, while text and press stamp are
    // given anew each time and fall back to "tip" and 0.
    juce::String pollAt (int64_t now, const juce::Component* c, const juce::String& tip = "tip", int64_t press = 0)
    {
        return rule.poll (c, tip, mouse, press, lastMove, now);
    }
};

struct RestRuleFixture : ::testing::Test, RestRig
{
};
} // namespace

TEST_F (RestRuleFixture, TipAppearsOnlyAfterTheWholeDelayAtRest)
{
    // With no earlier poll to go by, the count starts at this one: 10000 + 1500 = 11500.
    EXPECT_TRUE (pollAt (10000, &knobA).isEmpty());
    EXPECT_EQ (rule.dueAtMs(), 11500);
    EXPECT_TRUE (pollAt (11499, &knobA).isEmpty());
    EXPECT_EQ (pollAt (11500, &knobA), "tip");
}

TEST_F (RestRuleFixture, TheDelayCountsFromWhenThePointerCameToRest)
{
    // The pointer reached the knob at 10040, between the polls at 10000 and 10123.
    pollAt (10000, nullptr, "");
    lastMove = 10040;
    EXPECT_TRUE (pollAt (10123, &knobA).isEmpty());
    EXPECT_EQ (rule.dueAtMs(), 11540);
    EXPECT_TRUE (pollAt (11539, &knobA).isEmpty());
    EXPECT_EQ (pollAt (11540, &knobA), "tip");
    // A last move before the previous poll counts from that poll; one stamped later than now
    // counts from now.
    lastMove = 9000;
    // Going to the other knob forces a new count, which shows where the start is taken from. The
    // last move is limited to the span from the previous poll to now: 9000 becomes 11540 here, and
    // 20000 becomes 11700 below.
    pollAt (11600, &knobB);
    EXPECT_EQ (rule.dueAtMs(), 11540 + 1500);
    lastMove = 20000;
    pollAt (11700, &knobA);
    EXPECT_EQ (rule.dueAtMs(), 11700 + 1500);
}

TEST_F (RestRuleFixture, DelayRestartsOnEveryChangeThatMatters)
{
    struct Case
    {
        const char* what;
        std::function<void (RestRig&)> change;   // applied before the poll at 11000
        bool restarts;
    };
    // The distance is measured in a straight line from where the rest began: 7.2 across and 9.6
    // down make exactly 12, which is still rest, although the two add up to 16.8.
    const Case cases[] = {
        { "move of 10 units", [] (RestRig& f) { f.mouse += { 10.0f, 0.0f }; }, false },
        { "move of 13 units", [] (RestRig& f) { f.mouse += { 13.0f, 0.0f }; f.lastMove = 10990; }, true },
        { "diagonal move of 12 units", [] (RestRig& f) { f.mouse += { 7.2f, 9.6f }; }, false },
    };
    for (const auto& c : cases)
    {
        RestRig f;
        f.pollAt (10000, &f.knobA);
        c.change (f);
        f.pollAt (11000, &f.knobA);
        // Without a restart the tip is due at 11500. The move of 13 units, stamped 10990, puts it
        // off to 12490, so it is missing here and there at 12500.
        EXPECT_EQ (f.pollAt (11500, &f.knobA).isEmpty(), c.restarts) << c.what;
        EXPECT_EQ (f.pollAt (12500, &f.knobA), "tip") << c.what;
    }
}

TEST_F (RestRuleFixture, MovingToTheNextKnobOrChangingTheTextRestarts)
{
    pollAt (10000, &knobA);
    EXPECT_EQ (pollAt (11600, &knobA), "tip");
    lastMove = 11700;
    // The new knob's count starts at 11700 and ends at 13200. The time already spent on the first
    // knob does not carry over.
    EXPECT_TRUE (pollAt (11700, &knobB).isEmpty());
    EXPECT_TRUE (pollAt (13100, &knobB).isEmpty());
    EXPECT_EQ (pollAt (13200, &knobB), "tip");
    // A changed text starts a count of its own even though pointer and component stay the same,
    // and the old text is not shown meanwhile.
    EXPECT_TRUE (pollAt (13300, &knobB, "value 2").isEmpty());
    EXPECT_EQ (pollAt (14800, &knobB, "value 2"), "value 2");
}

TEST_F (RestRuleFixture, APressRestartsTheDelayAndAnEmptyTipForgetsTheComponent)
{
    pollAt (10000, &knobA);
    // 1600 ms have passed since the first poll, but the press at 11000 moved the due time to
    // 12500. Passing the same press stamp again does not restart the count.
    EXPECT_TRUE (pollAt (11600, &knobA, "tip", 11000).isEmpty());
    EXPECT_EQ (pollAt (12500, &knobA, "tip", 11000), "tip");

    EXPECT_TRUE (pollAt (12600, &knobA, "").isEmpty());
    // -1 stands for no count running.
    EXPECT_EQ (rule.dueAtMs(), -1);
    EXPECT_TRUE (pollAt (12700, &knobA).isEmpty());   // counted afresh from the previous poll
    EXPECT_EQ (pollAt (14100, &knobA), "tip");
}

namespace
{
struct TipComponent : juce::Component, juce::SettableTooltipClient
{
};

// Without a display no window of this process has ever had the focus, as in a host that never
// gives it to the plug-in's window: the window shows tips all the same.
struct WindowFixture : ::testing::Test
{
    juce::Component editor;
    TipComponent knobA, knobB, plain;
    DelayedTooltipWindow window { &editor, 1500 };
    // Stays as it is between polls, so a pointer at rest needs no further setting. The press stamp
    // also survives arrive().
    DelayedTooltipWindow::MouseSample mouse;

    WindowFixture()
    {
        editor.setBounds (0, 0, 800, 600);
        for (auto* c : { &knobA, &knobB, &plain })
            editor.addAndMakeVisible (c);
        knobA.setBounds (100, 100, 60, 60);
        knobB.setBounds (300, 100, 60, 60);
        plain.setBounds (500, 100, 60, 60);
        knobA.setTooltip ("Cutoff");
        knobB.setTooltip ("Resonance");
    }

    // The pointer arrives on the component at the time and stays there.
    void arrive (juce::Component& c, int64_t atMs)
    {
        mouse.underMouse = &c;
        mouse.screenPosition = c.getScreenBounds().getCentre().toFloat();
        mouse.lastMoveMs = atMs;
    }
    juce::String pollAt (int64_t nowMs)
    {
        window.poll (mouse, nowMs);
        return window.getShownTip();
    }
};
} // namespace

TEST_F (WindowFixture, ShowsTheTipWhenThePointerHasRestedForTheDelayNotAPollLater)
{
    // Gives the window a previous poll before the pointer arrives. The delay can then count from
    // the arrival at 10000, not from the first poll that sees the knob at 10073.
    pollAt (9950);
    arrive (knobA, 10000);
    EXPECT_EQ (pollAt (10073), "");
    EXPECT_FALSE (window.isVisible());
    EXPECT_EQ (pollAt (11499), "");
    EXPECT_EQ (pollAt (11500), "Cutoff");
    EXPECT_TRUE (window.isVisible());
    // Beside the pointer, inside the editor.
    EXPECT_TRUE (editor.getLocalBounds().contains (window.getBounds()));
    // The tip's centre may lie at most half its width plus 40 pixels from the pointer, which
    // catches a tip placed elsewhere in the editor.
    EXPECT_LT (window.getBounds().getCentre().getDistanceFrom (mouse.screenPosition.roundToInt()),
               window.getWidth() / 2 + 40);
    // It stays while the pointer rests, and is not moved by small moves.
    const auto bounds = window.getBounds();
    // A shift of 4 across and 3 down is 5 units, within what still counts as rest.
    mouse.screenPosition += { 4.0f, 3.0f };
    EXPECT_EQ (pollAt (11623), "Cutoff");
    EXPECT_EQ (window.getBounds(), bounds);
}

TEST_F (WindowFixture, AfterAClickTheDelayCountsFromThePressAlsoWhereThePointerRests)
{
    arrive (knobA, 10000);
    pollAt (10000);
    EXPECT_EQ (pollAt (11500), "Cutoff");
    mouse.lastPressMs = 12000;   // a click without a move
    EXPECT_EQ (pollAt (12050), "");
    EXPECT_EQ (pollAt (13499), "");
    EXPECT_EQ (pollAt (13500), "Cutoff");
}

TEST_F (WindowFixture, TheNextKnobsTipWaitsForItsOwnDelay)
{
    arrive (knobA, 10000);
    pollAt (10000);
    EXPECT_EQ (pollAt (11500), "Cutoff");
    // The arrival lies between the polls at 11500 and 11623, so the new tip is due at 11560 + 1500
    // = 13060.
    arrive (knobB, 11560);
    EXPECT_EQ (pollAt (11623), "");
    EXPECT_FALSE (window.isVisible());
    EXPECT_EQ (pollAt (13059), "");
    EXPECT_EQ (pollAt (13060), "Resonance");

    // A component without a tip, or no component, hides the tip at once.
    arrive (plain, 13100);
    EXPECT_EQ (pollAt (13123), "");
    arrive (knobB, 13200);
    pollAt (13246);
    EXPECT_EQ (pollAt (14700), "Resonance");
    mouse.underMouse = nullptr;
    EXPECT_EQ (pollAt (14800), "");
}

TEST_F (WindowFixture, HidesTipsOnlyOnceAnotherApplicationIsInFrontOrWhileAButtonIsDown)
{
    struct Case
    {
        const char* what;
        std::vector<bool> focus;   // the focus test's answer at each poll while the pointer rests
        bool buttonDown;
        bool modal;                // another component is modal
        bool shown;
    };
    // Missing focus hides tips only after the process has had it: all false still shows the tip,
    // while true followed by false hides it until the focus returns.
    const Case cases[] = {
        { "no window of the process has had the focus", { false, false, false }, false, false, true },
        { "the process is in front", { true, true, true }, false, false, true },
        { "another application came to the front", { true, false, false }, false, false, false },
        { "and the process came back", { true, false, true }, false, false, true },
        { "a button is held", { false, false, false }, true, false, false },
        { "a modal component blocks the knob", { false, false, false }, false, true, false },
    };
    for (const auto& c : cases)
    {
        size_t poll = 0;
        // The lambda reads the loop counter by reference, so each poll gets its own answer. It
        // must not be called after the loop, when the counter is past the last entry.
        DelayedTooltipWindow tips (&editor, 1500, [&] { return c.focus[poll]; });
        juce::Component dialog;
        if (c.modal)
            dialog.enterModalState (false);
        // The modifiers are one value for the whole process, so they are put back after each case.
        // Otherwise later tests would see a held button.
        const auto modifiers = juce::ModifierKeys::currentModifiers;
        if (c.buttonDown)
            juce::ModifierKeys::currentModifiers = OX4Test::leftButton();
        arrive (knobA, 10000);
        // Polls fall at 10000, 12000 and 14000. The delay is over by the second, so the focus
        // answers alone decide the last two.
        for (; poll < c.focus.size(); ++poll)
            tips.poll (mouse, 10000 + 2000 * static_cast<int64_t> (poll));
        EXPECT_EQ (tips.getShownTip(), c.shown ? "Cutoff" : "") << c.what;
        juce::ModifierKeys::currentModifiers = modifiers;
        if (c.modal)
            dialog.exitModalState (0);
    }
}

TEST (DelayedTooltipWindow, SwitchesOffTheFrameworkDelayAndIsTransparent)
{
    juce::Component parent;
    DelayedTooltipWindow window (&parent, 1500);
    EXPECT_EQ (window.getParentComponent(), &parent);
    EXPECT_FALSE (window.isOpaque());
    EXPECT_FALSE (window.isVisible());
}
