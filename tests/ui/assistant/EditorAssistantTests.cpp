// The assistant inside the editor built in this process: the AI tab's prompt panel, the account
// overlay that GENERATE opens while signed out, and the help and feedback window from "?".

#include "ui/editor/OrvexSynthAudioProcessorEditor.h"

#include "common/MessageLoop.h"
#include "common/TemporaryHome.h"
#include "processor/PluginProcessor.h"
#include "ui/support/EditorOnProcessor.h"

#include <gtest/gtest.h>

namespace
{
void pump()
{
    pumpMessagesUntil ([] { return false; }, 30);
}

class EditorAssistant : public OX4Test::EditorOnProcessor
{
protected:
    void SetUp() override
    {
        EditorOnProcessor::SetUp();
        editor->setAssistantTab (AssistantActions::kAiTab);
    }

    PromptKeywordBuilder::Chip* chipFor (const juce::String& label)
    {
        auto& builder = editor->getPromptPanel().getKeywordBuilder();
        for (int i = 0; i < builder.getNumChips(); ++i)
            if (builder.getChip (i).getEntry().label == label)
                return &builder.getChip (i);
        return nullptr;
    }
};

TEST_F (EditorAssistant, AiTabShowsThePromptPanelWithItsButtonsAndChips)
{
    auto& panel = editor->getPromptPanel();
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getBounds(), editor->getLayout().content);
    EXPECT_EQ (panel.getGenerateButton().getButtonText(), "GENERATE");
    EXPECT_EQ (panel.getRefineButton().getButtonText(), "REFINE");
    EXPECT_EQ (panel.getRandomButton().getButtonText(), "Random");
    EXPECT_EQ (panel.getKeywordBuilder().getTitle (0).getText(), "GENRE");

    for (int i = 0; i < 31; ++i) // off screen, every 30th tick is a full one
        editor->refreshTick();
    EXPECT_TRUE (panel.getSignInHint().isVisible()) << "signed out";
    EXPECT_EQ (panel.getPromptEditor().getText(), processor->getLastPromptSlots().get (processor->getEditedPart()));

    panel.setPromptText ("Warm");
    chipFor ("Dark")->triggerClick();
    pump();
    EXPECT_EQ (panel.getPromptEditor().getText(), "Warm, Dark");

    panel.setPromptText ({});
    EXPECT_TRUE (panel.getPromptEditor().isEmpty());
    EXPECT_TRUE (panel.getPromptEditor().getTextToShowWhenEmpty().startsWith ("Describe a new sound"));

    editor->setAssistantTab (AssistantActions::kSynthTab);
    EXPECT_FALSE (panel.isVisible());
}

// A part's prompt with control characters (read from a preset file, say) shows without them but
// for its line breaks, while the part keeps it as it is. The shown text differing from the part's
// does not make the refresh hand the prompt again.
TEST_F (EditorAssistant, ThePartsPromptShowsWithoutControlCharactersAndIsHandedOnce)
{
    auto& panel = editor->getPromptPanel();
    const int part = processor->getEditedPart();
    const auto bell = juce::String::charToString (7), unit = juce::String::charToString (0x1f);
    const auto stored = "glassy" + bell + " bell\r\nsoft" + unit + " pad";
    processor->getLastPromptSlots().set (part, stored);
    for (int i = 0; i < 31; ++i) // off screen, every 30th tick is a full one
        editor->refreshTick();
    EXPECT_EQ (panel.getPromptEditor().getText(), "glassy bell\nsoft pad");
    EXPECT_EQ (processor->getLastPromptSlots().get (part), stored);

    panel.getPromptEditor().setText ("my own words", false);
    for (int i = 0; i < 61; ++i)
        editor->refreshTick();
    EXPECT_EQ (panel.getPromptEditor().getText(), "my own words") << "the prompt was handed once";
    EXPECT_EQ (processor->getLastPromptSlots().get (part), stored);
}

TEST_F (EditorAssistant, GenerateWhileSignedOutOpensTheSignInCardAndNothingElse)
{
    ASSERT_FALSE (processor->getAccountState().isSignedIn());
    auto& panel = editor->getPromptPanel();
    panel.setPromptText ("warm bass");
    panel.getGenerateButton().triggerClick();
    pump();
    auto* dialog = editor->getAccountDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getBounds(), editor->getLocalBounds());
    EXPECT_EQ (dialog->getTitleLabel().getText(), "Sign in to KORR AUDIO");
    EXPECT_EQ (dialog->cardBounds().getWidth(), 460);
    EXPECT_EQ (dialog->cardBounds().getHeight(), 210);
    EXPECT_FALSE (processor->isAiBusy());
    EXPECT_FALSE (panel.isBusy());

    editor->openAccountDialog();
    EXPECT_EQ (editor->getAccountDialog(), dialog) << "one at a time";
    dialog->getCloseButton().triggerClick();
    pump();
    EXPECT_EQ (editor->getAccountDialog(), nullptr);
    EXPECT_FALSE (processor->isAiBusy()) << "the dropped GENERATE never runs later";
}

TEST_F (EditorAssistant, HelpOpensTheFeedbackWindowOnce)
{
    editor->getHeader().onHelpClicked();
    auto* dialog = editor->getFeedbackDialog();
    ASSERT_NE (dialog, nullptr);
    editor->getHeader().onLogoClicked();
    EXPECT_EQ (editor->getFeedbackDialog(), dialog);
    EXPECT_EQ (dialog->getCancelButton().getButtonText(), "Cancel");
    dialog->getCancelButton().triggerClick();
    pump();
    EXPECT_EQ (editor->getFeedbackDialog(), nullptr);
}
} // namespace
