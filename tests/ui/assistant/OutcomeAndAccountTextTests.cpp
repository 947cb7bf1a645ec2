/*
 * Checks how generation outcomes and account state turn into the banner, texts, colours and card
 * sizes a user sees, and how random prompts are drawn. Expected results sit mostly in tables of
 * cases, which one loop feeds through the function under test. Times are passed in as fixed
 * numbers and the random generators are seeded, so a run gives the same results each time. One
 * endpoint constant serves both the banner's link checks and the accounts built for the dialog
 * comparison.
 */
#include "cloud/AccountState.h"
#include "ui/assistant/AccountShown.h"
#include "ui/assistant/AccountTexts.h"
#include "ui/assistant/GenerationOutcomeBanner.h"
#include "ui/assistant/RandomPrompts.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace
{
const OX4Net::ServiceEndpoint kTextService { "cloud.example.com", 443, {}, {} };
// Differs from the links the outcomes carry, so a test can tell which of the two was chosen.
const juce::String kAccountTopUp = "https://cloud.example.com/plans";

// The first four fields fill the outcome, the others are expected of the plan. The second caption
// and the AI tab flag have no field here, since the loop derives them from second and kind.
struct OutcomeCase
{
    const char* code;
    const char* message;
    bool promptIssue;
    const char* upgradeUrl;
    const char* text;
    int kind;
    // In the table kind 3 goes with 7000 ms, and kind 2, the prompt issues, with 10000 ms.
    int autoHideMs;
    OutcomeAction first;
    const char* firstCaption;
    OutcomeAction second;
};

// Takes the place of the outcome's message when promptIssue is set; the error code is not appended
// to it either.
const char* const kRejected = "Couldn't generate a sound for that prompt. OX-4 generates synthesizer sounds only - try "
                              "descriptions like 'warm bass', 'glassy pad', or 'bright lead'. The Random button can "
                              "also help you get inspired.";

TEST (GenerationOutcomeBanner, EveryCodeGetsItsTextKindTimeAndButtons)
{
    using A = OutcomeAction;
    // The code follows the message in brackets as it was spelled, though upper case still selects
    // the same buttons; usage_limit is left out of the text. "Slow" with timeout gives "Slow
    // [timeout]" with Retry and Send Log, but as a prompt issue it keeps Retry and loses Send Log.
    // An empty message becomes "Generation failed", and an empty code adds no brackets. A usage
    // limit without an upgrade link gets no button.
    const OutcomeCase cases[] = {
        { "no_credits", "Out of credits", false, "", "Out of credits [no_credits]", 3, 7000, A::openLink, "Top Up", A::none },
        { "usage_limit", "Weekly limit reached", false, "https://cloud.example.com/up", "Weekly limit reached", 3, 7000,
          A::openLink, "Upgrade plan", A::none },
        { "USAGE_LIMIT", "Weekly limit reached", false, "", "Weekly limit reached", 3, 7000, A::none, "", A::none },
        { "invalid_token", "Signed out", false, "", "Signed out [invalid_token]", 3, 7000, A::openAccountDialog, "Sign in", A::none },
        { "credits_failed", "x", false, "", "x [credits_failed]", 3, 7000, A::openAccountDialog, "Charge", A::none },
        { "quota_exceeded", "x", false, "", "x [quota_exceeded]", 3, 7000, A::openAccountDialog, "Charge", A::none },
        { "network_unreachable", "No network", false, "", "No network [network_unreachable]", 3, 7000, A::retry, "Retry", A::sendLog },
        { "NETWORK_UNREACHABLE", "No network", false, "", "No network [NETWORK_UNREACHABLE]", 3, 7000, A::retry, "Retry", A::sendLog },
        { "timeout", "Slow", false, "", "Slow [timeout]", 3, 7000, A::retry, "Retry", A::sendLog },
        { "http_503", "Down", false, "", "Down [http_503]", 3, 7000, A::retry, "Retry", A::sendLog },
        { "bad_response", "Bad", false, "", "Bad [bad_response]", 3, 7000, A::none, "", A::sendLog },
        { "bad_signature", "Bad", false, "", "Bad [bad_signature]", 3, 7000, A::none, "", A::sendLog },
        { "bad_parameters", "Bad", false, "", "Bad [bad_parameters]", 3, 7000, A::none, "", A::sendLog },
        { "ai_parse", "Odd", false, "", "Odd [ai_parse]", 3, 7000, A::none, "", A::sendLog },
        { "ai_no_sound", "The response carried no sound.", true, "", kRejected, 2, 10000, A::none, "", A::none },
        { "timeout", "Slow", true, "", kRejected, 2, 10000, A::retry, "Retry", A::none },
        { "", "", false, "", "Generation failed", 3, 7000, A::none, "", A::none },
        { "server_busy", "", false, "", "Generation failed [server_busy]", 3, 7000, A::none, "", A::none },
    };
    for (const auto& c : cases)
    {
        AiGenerationOutcome outcome;
        outcome.errorCode = c.code;
        outcome.message = c.message;
        outcome.promptIssue = c.promptIssue;
        outcome.upgradeUrl = c.upgradeUrl;
        const auto plan = planOutcomeBanner (outcome, kTextService, kAccountTopUp);
        // Names the failing case; timeout occurs twice, so the suffix tells the two apart.
        SCOPED_TRACE (juce::String (c.code) + (c.promptIssue ? " (prompt issue)" : ""));
        EXPECT_EQ (plan.text, juce::String (c.text));
        EXPECT_EQ (plan.kind, c.kind);
        EXPECT_EQ (plan.autoHideMs, c.autoHideMs);
        EXPECT_EQ (plan.firstAction, c.first);
        EXPECT_EQ (plan.firstCaption, juce::String (c.firstCaption));
        EXPECT_EQ (plan.secondAction, c.second);
        EXPECT_EQ (plan.secondCaption, juce::String (c.second == A::sendLog ? "Send Log" : ""));
        EXPECT_EQ (plan.showAiTab, c.kind == 3);
    }
}

TEST (GenerationOutcomeBanner, TopUpOpensOnlyAServiceLinkElseTheAccountsOwn)
{
    AiGenerationOutcome outcome;
    outcome.errorCode = "no_credits";
    outcome.topUpUrl = "https://www.cloud.example.com/topup";
    EXPECT_EQ (planOutcomeBanner (outcome, kTextService, kAccountTopUp).link, outcome.topUpUrl);
    outcome.topUpUrl = "https://evil.example.net/topup";
    EXPECT_EQ (planOutcomeBanner (outcome, kTextService, kAccountTopUp).link, kAccountTopUp);
    outcome.topUpUrl = {};
    EXPECT_EQ (planOutcomeBanner (outcome, kTextService, kAccountTopUp).link, kAccountTopUp);
}

TEST (GenerationOutcomeBanner, SendLogSaysWhatLeavesTheComputer)
{
    const juce::String tooltip (kSendLogTooltip);
    EXPECT_TRUE (tooltip.contains ("error"));
    EXPECT_TRUE (tooltip.contains ("host"));
    EXPECT_TRUE (tooltip.contains ("last prompt"));
}

TEST (AccountTexts, PlanLines)
{
    struct Case
    {
        // 0 leaves the choice to the subscription flag: true reads as Vantor, false as Free. For
        // 1, 2 and 3 the flag makes no difference.
        int plan;
        bool subscription;
        // Reaches the text in the Vantor line alone, and when empty the "renews" part goes with
        // it.
        const char* periodEnd;
        const char* text;
    };
    const Case cases[] = {
        { 1, false, "", "Free plan" },
        { 1, true, "2027-02-01", "Free plan" },
        { 2, false, "2027-02-01", "Quillet plan" },
        { 2, true, "2027-02-01", "Quillet plan" },
        { 3, true, "2027-02-01", "Vantor plan - renews 2027-02-01" },
        { 3, false, "2027-02-01", "Vantor plan - renews 2027-02-01" },
        { 3, true, "", "Vantor plan" },
        { 0, true, "2027-02-01", "Vantor plan - renews 2027-02-01" },
        { 0, true, "", "Vantor plan" },
        { 0, false, "2027-02-01", "Free plan" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (planLineText (c.plan, c.subscription, c.periodEnd), juce::String (c.text))
            << c.plan << " " << c.subscription << " " << c.periodEnd;
}

TEST (AccountTexts, UsageFiguresAndResetTimes)
{
    const juce::Colour white (0xfff3f6f9);
    // 79.5 would round to 80 under either rule for halves; the 2.5 case below is the one that pins
    // it to the even neighbour.
    EXPECT_EQ (usagePercentText (79.5), "80%");
    EXPECT_EQ (usageColour (79.5, white), white) << "the colour follows the unrounded value";
    EXPECT_EQ (usageColour (80.0, white), juce::Colour (0xffe6a04c));
    EXPECT_EQ (usageColour (100.0, white), juce::Colour (0xffe63946));
    EXPECT_EQ (usagePercentText (0.0), "0%");
    // A negative figure stands for no reading, unlike 0.0, which is shown as 0%.
    EXPECT_EQ (usagePercentText (-1.0), "--");
    EXPECT_EQ (usagePercentText (2.5), "2%") << "halves go to the even neighbour";

    const juce::int64 now = 1'800'000'000'000;
    const juce::int64 minute = 60000;
    // A reset time already past reads like one under a minute away, so no negative time is shown.
    EXPECT_EQ (timeUntilResetText (now - 5000, now), "less than a minute");
    EXPECT_EQ (timeUntilResetText (now + 59999, now), "less than a minute");
    EXPECT_EQ (timeUntilResetText (now + 7 * minute, now), "7m");
    EXPECT_EQ (timeUntilResetText (now + 125 * minute, now), "2h 5m");
    // From one day up the minutes are dropped, not rounded: 3 days, 4 hours and 59 minutes still
    // read "3d 4h".
    EXPECT_EQ (timeUntilResetText (now + (3 * 1440 + 4 * 60 + 59) * minute, now), "3d 4h");

    // The card is centred in the window: (1280 - 460) / 2 = 410 and (800 - 210) / 2 = 295. A
    // taller card moves up by half of the added height.
    EXPECT_EQ (accountCardBounds (1280, 800, false, false, -1, -1), juce::Rectangle<int> (410, 295, 460, 210));
    EXPECT_EQ (accountCardBounds (1280, 800, false, true, -1, -1), juce::Rectangle<int> (410, 275, 460, 250));
    // The height of 176 needs both of the last two figures; a negative first or a zero second
    // gives 158.
    EXPECT_EQ (accountCardBounds (1280, 800, true, false, 40.0, 12), juce::Rectangle<int> (480, 312, 320, 176));
    EXPECT_EQ (accountCardBounds (1280, 800, true, false, -1.0, 12).getHeight(), 158);
    EXPECT_EQ (accountCardBounds (1280, 800, true, false, 40.0, 0).getHeight(), 158);
}

TEST (AccountTexts, WhatTheDialogShowsChangesWithEveryFigureItShows)
{
    const juce::int64 now = 1'800'000'000'000LL;
    const auto signedIn = [now] (AccountState& account)
    {
        account.token = "tok";
        account.email = "user@example.com";
        // Plan 0 makes the subscription flag count, so flipping it alone turns "Free plan" into
        // the Vantor line.
        account.plan = 0;
        account.hasSubscription = false;
        account.periodEnd = "2027-03-01";
        account.usedPct = 42.0;
        // 2 h 5 min and 30 s ahead, so the reading is half a minute from either edge of "2h 5m".
        // 20 s later it still reads the same, as it does with 10 s added; 60 s later it reads "2h
        // 4m".
        account.resetsAtMs = now + 2 * 3'600'000LL + 5 * 60'000LL + 30'000;
        account.balance = 12;
        account.topUpUrl = "https://cloud.example.com/top-up";
    };
    struct Case
    {
        const char* what;
        std::function<void (AccountState&)> change;
        juce::int64 later;   // ms after now that the second reading is taken
        bool shownChanges;
    };
    // Some changes count although the formatted text stays the same: 42.0 and 42.5 both print as
    // "42%", and the period end is not part of the "Free plan" line. The comparison therefore
    // needs the values behind the texts.
    const Case cases[] = {
        { "nothing", [] (AccountState&) {}, 0, false },
        { "subscription flag", [] (AccountState& a) { a.hasSubscription = true; }, 0, true },
        { "period end", [] (AccountState& a) { a.periodEnd = "2027-04-01"; }, 0, true },
        { "plan", [] (AccountState& a) { a.plan = 2; }, 0, true },
        { "usage", [] (AccountState& a) { a.usedPct = 42.5; }, 0, true },
        { "bonus balance", [] (AccountState& a) { a.balance = 11; }, 0, true },
        { "e-mail", [] (AccountState& a) { a.email = "other@example.com"; }, 0, true },
        { "signed out", [] (AccountState& a) { a.token = {}; }, 0, true },
        { "reset time", [] (AccountState& a) { a.resetsAtMs = a.resetsAtMs.load() + 3'600'000LL; }, 0, true },
        { "reset no longer reported", [] (AccountState& a) { a.resetsAtMs = -1; }, 0, true },
        { "a minute passes", [] (AccountState&) {}, 60'000, true },
        { "seconds within the minute pass", [] (AccountState&) {}, 20'000, false },
        { "reset time within the shown minute", [] (AccountState& a) { a.resetsAtMs = a.resetsAtMs.load() + 10'000; }, 0, false },
        { "top-up address (not shown)", [] (AccountState& a) { a.topUpUrl = "https://cloud.example.com/other"; }, 0, false },
        { "generate cost (not shown)", [] (AccountState& a) { a.generateCost = 9; }, 0, false },
    };
    for (const auto& c : cases)
    {
        // A fresh account for each case keeps one change from leaking into the next.
        AccountState account (kTextService);
        signedIn (account);
        // Has to be read before the change is applied, as both readings come from the same
        // account.
        const auto before = accountShownAt (account, now);
        c.change (account);
        const auto after = accountShownAt (account, now + c.later);
        // Both operators are checked, so that they cannot disagree about the same pair.
        EXPECT_EQ (after != before, c.shownChanges) << c.what;
        EXPECT_EQ (after == before, ! c.shownChanges) << c.what;
    }
}

TEST (RandomPrompts, TenCategoriesOfFivePrompts)
{
    const auto& table = randomPromptTable();
    // Stops the test on a wrong size, because table[2] is indexed below.
    ASSERT_EQ (table.size(), 10u);
    for (const auto& category : table)
        EXPECT_EQ (category.prompts.size(), 5) << category.name;
    EXPECT_EQ (table[2].prompts[3], "dreamy wide chorus pad, long release");
}

TEST (RandomPrompts, ACategoryIsNotRepeatedUnlessFourDrawsInARowRepeatIt)
{
    juce::Random random (1234);
    // Matches no category, so the first draw cannot count as a repeat.
    int last = -1;
    std::set<int> seen;
    int repeats = 0;
    // The limit below comes to 100 repeats. Without redrawing, about one draw in ten would repeat,
    // some 2000 in all.
    const int draws = 20000;
    for (int i = 0; i < draws; ++i)
    {
        // Saved first because drawRandomPrompt overwrites last with the new category.
        const int before = last;
        const auto draw = drawRandomPrompt (random, last);
        EXPECT_EQ (last, draw.category);
        EXPECT_TRUE (randomPromptTable()[(size_t) draw.category].prompts.contains (draw.prompt));
        repeats += draw.category == before ? 1 : 0;
        seen.insert (draw.category);
    }
    EXPECT_EQ (seen.size(), 10u);
    // A repeat needs four draws of the same category in a row: one in 1000 draws on average.
    EXPECT_LT (repeats, draws / 200);

    // The same generator state, replayed by hand, shows the rule itself: redraw while repeating,
    // at most three times.
    juce::Random a (99), b (99);
    // A real category, so even the first draw may have to be redrawn.
    int lastA = 4;
    for (int i = 0; i < 2000; ++i)
    {
        // Worked out before the call below, which updates lastA. If lastA is 4 and b yields 4, 4,
        // 7, two redraws lead to 7; a fourth 4 in a row would be kept.
        int expected = b.nextInt (10);
        for (int r = 0; r < 3 && expected == lastA; ++r)
            expected = b.nextInt (10);
        // Stands for the choice among the five prompts. The value is not needed, but without
        // taking it b would fall out of step with a.
        b.nextInt (5);
        // Ends the test at the first mismatch, since the two generators may no longer be in step
        // after it.
        ASSERT_EQ (drawRandomPrompt (a, lastA).category, expected);
    }
}
} // namespace
