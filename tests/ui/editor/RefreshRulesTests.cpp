// The refresh tick's rules: undo and redo enablement, the keyboard's channel, the tick weights,
// the MIDI-learn messages, the sound-design panel's full refreshes and the prompt that follows the
// edited part.

#include "ui/editor/keyboard/OX4Keyboard.h"
#include "ui/editor/refresh/RefreshRules.h"

#include <gtest/gtest.h>

#include <map>

TEST (RefreshRules, UndoAndRedoEnablementByCursor)
{
    struct Case
    {
        int count, cursor;
        bool undo, redo;
    };
    const Case cases[] = {
        { 0, -1, false, false }, { 1, 0, false, false }, { 3, 1, true, true }, { 3, 2, true, false },
        { 3, 0, false, true },   { 100, 99, true, false },
    };
    for (const auto& c : cases)
    {
        const auto e = OX4Refresh::undoRedoEnablement (c.count, c.cursor);
        EXPECT_EQ (e.undo, c.undo) << c.count << "/" << c.cursor;
        EXPECT_EQ (e.redo, c.redo) << c.count << "/" << c.cursor;
    }
}

TEST (RefreshRules, KeyboardChannelFollowsThePartOrMpe)
{
    struct Case
    {
        int part;
        bool mpe;
        int channel;
    };
    const Case cases[] = { { 0, false, 1 }, { 5, false, 6 }, { 15, false, 16 }, { 9, true, 1 },
                           { -3, false, 1 }, { 40, false, 16 } };
    for (const auto& c : cases)
        EXPECT_EQ (keyboardChannelFor (c.part, c.mpe), c.channel) << c.part << " mpe " << c.mpe;
}

TEST (RefreshRules, HiddenTicksAreReducedWithAFullOneEveryThirtieth)
{
    OX4Refresh::TickCounter ticks;
    // Showing: every tick is full; every 15th re-checks the account and the scale.
    for (int i = 1; i <= 30; ++i)
    {
        const auto t = ticks.next (true);
        EXPECT_TRUE (t.full);
        EXPECT_FALSE (t.wasHidden);
        EXPECT_EQ (t.checkAccountAndScale, i % 15 == 0) << i;
    }
    // Hidden: 29 reduced ticks, then a full one that knows it was hidden.
    for (int i = 1; i < 30; ++i)
        EXPECT_FALSE (ticks.next (false).full) << i;
    const auto thirtieth = ticks.next (false);
    EXPECT_TRUE (thirtieth.full);
    EXPECT_TRUE (thirtieth.wasHidden);
    EXPECT_TRUE (thirtieth.checkAccountAndScale);
    // Shown again after reduced ticks: the first full tick refreshes everything.
    EXPECT_FALSE (ticks.next (false).full);
    const auto back = ticks.next (true);
    EXPECT_TRUE (back.full && back.wasHidden && back.checkAccountAndScale);
    EXPECT_FALSE (ticks.next (true).wasHidden);
}

TEST (RefreshRules, MidiLearnMessagesAndTimeOut)
{
    OX4Refresh::MidiLearnWatch watch;
    std::map<juce::String, int> bound;   // parameter -> lowest controller
    const auto lowest = [&] (const juce::String& id) {
        const auto it = bound.find (id);
        return it == bound.end() ? -1 : it->second;
    };

    // Arming shows the kind-2 hint for 8 s.
    auto r = watch.update ("filterCutoff", 1000, lowest);
    ASSERT_TRUE (r.message.has_value());
    EXPECT_EQ (r.message->kind, 2);
    EXPECT_EQ (r.message->text, "MIDI Learn: move a controller to bind it to filterCutoff");
    EXPECT_EQ (r.message->autoHideMs, 8000);
    EXPECT_FALSE (watch.update ("filterCutoff", 5000, lowest).message.has_value());

    // Controller 74 moved: the learn ends with a kind-1 confirmation for 3 s.
    bound["filterCutoff"] = 74;
    r = watch.update ("", 6000, lowest);
    ASSERT_TRUE (r.message.has_value());
    EXPECT_EQ (r.message->kind, 1);
    EXPECT_EQ (r.message->text, "MIDI Learn: CC 74 is bound to filterCutoff");
    EXPECT_EQ (r.message->autoHideMs, 3000);

    // Re-learning to the controller it already had confirms nothing.
    watch.update ("filterCutoff", 7000, lowest);
    EXPECT_FALSE (watch.update ("", 7100, lowest).message.has_value());

    // Waiting more than 8 s times out once; the cancelled learn then shows nothing.
    watch.update ("filterReso", 10000, lowest);
    EXPECT_FALSE (watch.update ("filterReso", 18000, lowest).timedOut);
    EXPECT_TRUE (watch.update ("filterReso", 18001, lowest).timedOut);
    EXPECT_FALSE (watch.update ("", 18034, lowest).message.has_value());

    // The clock wrapping around is still a difference.
    watch.update ("filterReso", 0xfffffff0u, lowest);
    EXPECT_FALSE (watch.update ("filterReso", 100, lowest).timedOut);
    EXPECT_TRUE (watch.update ("filterReso", 8100, lowest).timedOut);
}

TEST (RefreshRules, ThePanelRefreshesFullyOnChangesOnceMoreAfterwardsAndEvery300IdleTicks)
{
    OX4Refresh::PanelRefreshGate gate;
    const auto tick = [&] (int part, int revision, uint64_t signature, uint64_t afterRefresh) {
        if (! gate.needsFullRefresh (part, revision, signature))
            return false;
        gate.fullRefreshDone (signature, afterRefresh);
        return true;
    };
    EXPECT_TRUE (tick (0, 5, 11, 11));    // the first tick
    EXPECT_TRUE (tick (0, 5, 11, 11));    // one more after a refresh that changed something
    EXPECT_FALSE (tick (0, 5, 11, 11));   // then light ticks
    EXPECT_TRUE (tick (0, 6, 11, 11));    // the processor's revision moved
    EXPECT_TRUE (tick (0, 6, 11, 11));
    EXPECT_FALSE (tick (0, 6, 11, 11));
    EXPECT_TRUE (tick (3, 6, 11, 11));    // another edited part
    EXPECT_TRUE (tick (3, 6, 11, 11));
    EXPECT_TRUE (tick (3, 6, 12, 12));    // the layout signature changed
    EXPECT_TRUE (tick (3, 6, 12, 13));    // a refresh that changes the layout itself
    EXPECT_TRUE (tick (3, 6, 13, 13));
    EXPECT_FALSE (tick (3, 6, 13, 13));

    int light = 0;
    while (! tick (3, 6, 13, 13))
        ++light;
    EXPECT_EQ (light, 298);   // the 300th idle tick refreshes in full (one idle tick came above)
    EXPECT_FALSE (tick (3, 6, 13, 13));
}

TEST (RefreshRules, ThePromptFollowsEveryChangeOfThePartsPromptButNeverReplacesTyping)
{
    // One tick after another: what the processor holds, whether the user is typing in the prompt,
    // and the text handed to the panel ("-" for none).
    struct Step
    {
        const char* what;
        int part, revision;
        const char* prompt;
        bool typing;
        const char* handed;
    };
    const Step steps[] = {
        { "first tick", 0, 0, "warm tine", false, "warm tine" },
        { "nothing changed", 0, 0, "warm tine", false, "-" },
        { "a preset load changes only the text", 0, 0, "gritty reed", false, "gritty reed" },
        { "and is handed once", 0, 0, "gritty reed", false, "-" },
        { "a load back to an earlier prompt", 0, 0, "warm tine", false, "warm tine" },
        { "a load while the user types", 0, 0, "glass pad", true, "-" },
        { "the typed text stays after the focus left", 0, 0, "glass pad", false, "-" },
        { "the next load is followed again", 0, 0, "dark drone", false, "dark drone" },
        { "a state load with the same text", 0, 1, "dark drone", false, "dark drone" },
        { "another edited part", 3, 1, "", false, "" },
        { "a part change while the user types", 5, 1, "brass stab", true, "-" },
        { "is not handed later either", 5, 1, "brass stab", false, "-" },
        { "a request's prompt", 5, 2, "brass stab, bright", false, "brass stab, bright" },
    };
    OX4Refresh::PromptFollower follower;
    for (const auto& step : steps)
    {
        const auto handed = follower.next (step.part, step.revision, step.prompt, step.typing);
        EXPECT_EQ (handed.has_value() ? *handed : juce::String ("-"), juce::String (step.handed)) << step.what;
    }

    // A request that took the panel's own prompt: nothing to hand for it, even after its outcome
    // emptied the panel; the next change is handed again.
    follower.accept (5, 3, "dark");
    EXPECT_FALSE (follower.next (5, 3, "dark", false).has_value());
    EXPECT_EQ (follower.next (5, 3, "gritty reed", false).value_or ("-"), "gritty reed");
}
