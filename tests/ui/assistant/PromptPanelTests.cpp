/*
 * Drives the prompt panel as a user would, through its chips, editor and buttons, and checks the
 * prompt it shows and the callbacks it fires. The fixture wires those callbacks to counters and
 * string lists, so a test sets text, triggers clicks, pumps the message loop and then reads the
 * lists. Clicks arrive only while messages are pumped, and the sign-in state is asked for through
 * a callback, so what a test changes in between affects the result. The last test needs no panel:
 * it checks the rectangles of the layout function alone.
 */
#include "ui/assistant/PromptPanel.h"

#include "common/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
// Delivers the asynchronous clicks.
void pump()
{
    // The condition never holds, so the loop runs for its full limit. JUCE's triggerClick only
    // posts a message; without this call the checks after a click would see the state before it.
    pumpMessagesUntil ([] { return false; }, 30);
}

class PromptPanelTest : public ::testing::Test
{
protected:
    PromptPanelTest()
    {
        panel.setBounds (0, 0, 900, 420);
        panel.setVisible (true);
        // Reads the fixture's flag at each call, so a test can sign the user out or in between two
        // clicks.
        panel.isSignedIn = [this] { return signedIn; };
        panel.onSignInRequested = [this] { ++signInRequests; };
        panel.onGenerate = [this] (const juce::String& prompt) { generated.add (prompt); };
        panel.onRefine = [this] (const juce::String& prompt) { refined.add (prompt); };
        panel.onRandom = [this] { ++randoms; };
    }

    // Looks a chip up by the text on it, not by its prompt word: "E.Piano" finds the chip that
    // inserts "electric piano". The builder keeps ownership, and an unknown label gives null,
    // which the tests do not check for.
    PromptKeywordBuilder::Chip* chipFor (const juce::String& label)
    {
        auto& builder = panel.getKeywordBuilder();
        for (int i = 0; i < builder.getNumChips(); ++i)
            if (builder.getChip (i).getEntry().label == label)
                return &builder.getChip (i);
        return nullptr;
    }

    // Declared before the panel so that JUCE is started before the panel is built and shut down
    // after it is destroyed.
    juce::ScopedJuceInitialiser_GUI gui;
    PromptPanel panel;
    bool signedIn = true;
    int signInRequests = 0, randoms = 0;
    juce::StringArray generated, refined;
};

TEST_F (PromptPanelTest, ChipsEditThePromptAndFollowTypedText)
{
    panel.setPromptText ("Warm");
    chipFor ("Dark")->triggerClick();
    pump();
    EXPECT_EQ (panel.getPromptEditor().getText(), "Warm, Dark");
    EXPECT_TRUE (chipFor ("Dark")->getToggleState());
    EXPECT_TRUE (chipFor ("Warm")->getToggleState());

    chipFor ("Dark")->triggerClick();
    pump();
    EXPECT_EQ (panel.getPromptEditor().getText(), "Warm");
    EXPECT_FALSE (chipFor ("Dark")->getToggleState());

    chipFor ("E.Piano")->triggerClick();
    pump();
    EXPECT_EQ (panel.getPromptEditor().getText(), "Warm, electric piano");

    // Typing lights the chips of whole comma tokens in any case.
    panel.getPromptEditor().setText ("warm,  DARK , Bright,,", true);
    pump();
    EXPECT_TRUE (chipFor ("Warm")->getToggleState());
    EXPECT_TRUE (chipFor ("Dark")->getToggleState());
    EXPECT_TRUE (chipFor ("Bright")->getToggleState());
    EXPECT_FALSE (chipFor ("E.Piano")->getToggleState());
    panel.getPromptEditor().setText ("warm dark", true);
    pump();
    EXPECT_FALSE (chipFor ("Warm")->getToggleState());
}

TEST_F (PromptPanelTest, TextIsCutTo2000CharactersAndTrimmed)
{
    panel.setPromptText (juce::String::repeatedString ("a", 2500));
    EXPECT_EQ (panel.getPromptEditor().getText().length(), 2000);
    // 20 spaces and 1980 letters make exactly 2000, so nothing is cut; getPromptText then trims
    // the spaces.
    panel.setPromptText (juce::String::repeatedString (" ", 20) + juce::String::repeatedString ("b", 1980));
    EXPECT_EQ (panel.getPromptText(), juce::String::repeatedString ("b", 1980));

    // Adding ", Dark" would make 1998 + 6 = 2004 characters, so only the first two of the six fit.
    panel.setPromptText (juce::String::repeatedString ("c", 1998));
    chipFor ("Dark")->triggerClick();
    pump();
    EXPECT_EQ (panel.getPromptEditor().getText().length(), 2000) << "a chip's word is cut at the limit";

    panel.setPromptText ("   ");
    EXPECT_EQ (panel.getPromptText(), "");
    EXPECT_EQ (panel.getPromptEditor().getTextToShowWhenEmpty(),
               "Describe a new sound, or ask for a tweak like \"make it darker\"...");
}

// A prompt from a preset file or the service shows without control characters but for its line
// breaks (the editor has several lines); the chips and the buttons take the text shown.
TEST_F (PromptPanelTest, AGivenPromptShowsOnlyItsLineBreaksOfTheControlCharacters)
{
    juce::String allOfThem;
    for (juce::juce_wchar c = 1; c <= 0x7f; ++c)   // a juce::String cannot hold U+0000
    {
        const bool control = c < 0x20 || c == 0x7f;
        const bool shown = ! control || c == '\n' || c == '\r';
        const auto text = "warm" + juce::String::charToString (c) + "pad";
        panel.setPromptText (text);
        EXPECT_EQ (panel.getPromptEditor().getText(), shown ? text : juce::String ("warmpad")) << "U+" << (int) c;
        if (control)
            allOfThem << juce::String::charToString (c);
    }
    // The collected characters run in ascending order, so the line feed (10) comes before the
    // carriage return (13) and these two remain, in that order.
    panel.setPromptText ("Warm" + allOfThem + "Dark");
    EXPECT_EQ (panel.getPromptEditor().getText(), "Warm\n\rDark");
    panel.setPromptText ("glassy bell\r\nsoft pad");
    EXPECT_EQ (panel.getPromptEditor().getText(), "glassy bell\nsoft pad") << "the editor's own line end";

    // The limit counts what is shown.
    panel.setPromptText (juce::String::repeatedString (juce::String ("a") + juce::String::charToString (1), 2500));
    // The 2500 pairs are 5000 characters. Filtering before cutting leaves 2500 letters, then 2000;
    // cutting first would have left only 1000.
    EXPECT_EQ (panel.getPromptEditor().getText(), juce::String::repeatedString ("a", 2000));

    panel.setPromptText ("warm," + juce::String::charToString (1) + " dark" + juce::String::charToString (0x7f));
    EXPECT_TRUE (chipFor ("Warm")->getToggleState());
    EXPECT_TRUE (chipFor ("Dark")->getToggleState());
    panel.getGenerateButton().triggerClick();
    pump();
    EXPECT_EQ (generated, juce::StringArray ("warm, dark"));
}

TEST_F (PromptPanelTest, ButtonsRunOnlyWhenSignedInAndReadTheTextWhenTheyRun)
{
    panel.setPromptText ("  glassy pad ");
    panel.getGenerateButton().triggerClick();
    // The click is still waiting in the message queue here, so the action must find "darker" and
    // not the text that stood there when the button was triggered.
    panel.setPromptText ("darker");
    pump();
    panel.getRefineButton().triggerClick();
    panel.getRandomButton().triggerClick();
    pump();
    EXPECT_EQ (generated, juce::StringArray { "darker" }) << "the text is read when the action runs";
    EXPECT_EQ (refined, juce::StringArray { "darker" });
    EXPECT_EQ (randoms, 1);

    signedIn = false;
    panel.getGenerateButton().triggerClick();
    pump();
    EXPECT_EQ (signInRequests, 1);
    signedIn = true; // signing in later does not run the dropped action
    pump();
    EXPECT_EQ (generated.size(), 1);

    panel.setSignInPromptVisible (true);
    EXPECT_TRUE (panel.getSignInHint().isVisible());
    EXPECT_TRUE (panel.getSignInButton().isVisible());
    panel.getSignInButton().triggerClick();
    pump();
    EXPECT_EQ (signInRequests, 2);
}

TEST_F (PromptPanelTest, BusyDisablesTheButtonsAndTurnsTheSpinnerOnlyWhileShown)
{
    panel.setVisible (false);
    panel.setBusy (true);
    EXPECT_FALSE (panel.isSpinnerRunning()) << "becoming busy while hidden starts no timer";
    panel.setVisible (true);
    EXPECT_FALSE (panel.getGenerateButton().isEnabled());
    EXPECT_EQ (panel.getGenerateButton().getButtonText(), "...");
    EXPECT_EQ (panel.getRandomButton().getButtonText(), "...");
    EXPECT_TRUE (panel.isSpinnerRunning());

    // Hiding stops the spinner but does not end the busy state, so showing the panel again
    // restarts it without another setBusy.
    panel.setVisible (false);
    EXPECT_FALSE (panel.isSpinnerRunning());
    panel.setVisible (true);
    EXPECT_TRUE (panel.isSpinnerRunning());

    panel.setBusy (false);
    EXPECT_FALSE (panel.isSpinnerRunning());
    EXPECT_TRUE (panel.getRefineButton().isEnabled());
    EXPECT_EQ (panel.getRefineButton().getButtonText(), "REFINE");
}

TEST (PromptPanelLayout, EditorGetsFiveLinesOnlyWhenTheChipsFit)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto tall = layoutPromptPanel (1200, 500, 150);
    // With a margin of 13 the content is 1200 - 26 = 1174 wide and the editor ends at y = 99. The
    // button row starts 6 below it, at 105, and ends at 133, with the chips 8 further down at 141.
    // The random button lies inside the editor, 6 from its right and bottom edges.
    EXPECT_EQ (tall.editor, juce::Rectangle<int> (13, 13, 1174, 86));
    EXPECT_EQ (tall.generate, juce::Rectangle<int> (13 + 1174 - 104, 105, 104, 28));
    EXPECT_EQ (tall.refine, juce::Rectangle<int> (13 + 1174 - 104 - 12 - 86, 105, 86, 28));
    EXPECT_EQ (tall.random, juce::Rectangle<int> (13 + 1174 - 76, 99 - 28, 70, 22));
    EXPECT_EQ (tall.hint, juce::Rectangle<int> (13, 108, 156, 22));
    EXPECT_EQ (tall.signIn, juce::Rectangle<int> (13 + 156 + 4, 108, 64, 22));
    EXPECT_EQ (tall.chips.getY(), 141);

    const auto low = layoutPromptPanel (1200, 300, 150);
    EXPECT_GE (low.editor.getHeight(), 58);
    EXPECT_LT (low.editor.getHeight(), 86);
    EXPECT_LE (low.chips.getBottom(), 300 - 13 - 15);

    // This adds up to 296. The margins, both buttons and the gap between them take 228, and the 68
    // left cannot hold the hint's 156, so its width drops to 0 while the buttons keep theirs.
    const auto narrow = layoutPromptPanel (26 + 104 + 12 + 86 + 8 + 60, 400, 150);
    EXPECT_EQ (narrow.hint.getWidth(), 0) << "the hint gives way before the buttons";
    EXPECT_EQ (narrow.generate.getWidth(), 104);
    EXPECT_EQ (narrow.refine.getWidth(), 86);
}
} // namespace
