// The editor built in this process, in a real window on the virtual X display that the test
// command starts (Xvfb with twm): the preset browser over the installed factory bank, loading a
// sound into part 1, saving through the real "Save Preset" and "Overwrite Preset" windows, the
// part rack, and the MENU call-out with the keyboard row hidden from it.

#include "ui/editor/OrvexSynthAudioProcessorEditor.h"

#include "common/MessageLoop.h"
#include "common/TemporaryHome.h"
#include "processor/PluginProcessor.h"
#include "processor/persistence/PresetFiles.h"
#include "processor/persistence/UserSettings.h"
#include "processor/support/HostTestSupport.h"
#include "ui/editor/menu/GlobalSettingsPanel.h"
#include "ui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Each test builds its own processor and editor in SetUp. Input goes through callbacks, key
// presses and triggered button clicks, and the message loop is then run by hand, because JUCE
// delivers clicks and window changes as messages.
class PresetsInTheEditor : public ::testing::Test
{
protected:
    // Declared first, so it exists before the processor is built and is destroyed after it, even
    // if TearDown did not reset the pointers.
    TemporaryHome home;
    std::unique_ptr<OrvexSynthAudioProcessor> processor;
    std::unique_ptr<OrvexSynthAudioProcessorEditor> editor;

    void SetUp() override
    {
        processor = std::make_unique<OrvexSynthAudioProcessor>();
        // A fatal failure here leaves the editor null. GoogleTest then skips the test body but
        // still calls TearDown, which copes with an empty editor pointer.
        ASSERT_TRUE (pumpMessagesUntil ([this] { return processor->hasHandledStartupMessage(); }, 60000));
        // No inputs and two outputs; the 256-sample block is also the size partOnePlays() renders
        // with.
        processor->setPlayConfigDetails (0, 2, 48000.0, 256);
        processor->prepareToPlay (48000.0, 256);
        editor = std::make_unique<OrvexSynthAudioProcessorEditor> (*processor);
        editor->setTopLeftPosition (40, 40);
        // A native window is needed because JUCE's isShowing() is false for a component without
        // one.
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        runMessageLoop (300);
    }

    void TearDown() override
    {
        // The editor holds a reference to the processor, so it goes first; the loop then delivers
        // messages still pending from the closed window while the processor is alive.
        editor.reset();
        runMessageLoop (100);
        processor->releaseResources();
        processor.reset();
    }

    // What part 1 plays for middle C over a second: the rendered left channel.
    std::vector<float> partOnePlays()
    {
        // Called before the note so that an earlier render does not carry over into this one; the
        // tests compare two results sample by sample.
        processor->reset();
        const auto both = renderBlocks (*processor, 40, 256, { { 0, 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) } });
        // The output is dropped: these 100 blocks (25600 samples, about 0.53 s) only give the note
        // time to release.
        renderBlocks (*processor, 100, 256, { { 0, 0, juce::MidiMessage::allNotesOff (1) } });
        return both;
    }

    static void press (juce::Component& window, const juce::String& buttonText)
    {
        // Looks at direct children only. The click may close the window and delete its buttons, so
        // the loop over them is left at once after the messages have run.
        for (auto* child : window.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == buttonText)
            {
                button->triggerClick();
                runMessageLoop (200);
                return;
            }
        ADD_FAILURE() << "no button " << buttonText;
    }
};
} // namespace

TEST_F (PresetsInTheEditor, TheBrowserListsTheFactorySoundsAndLoadsOne)
{
    // Rendered before the browser opens, as the baseline for the comparison after the load.
    const auto before = partOnePlays();
    editor->getTransport().onNameClicked();
    runMessageLoop (300);
    auto* dialog = editor->getLoadPresetDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isShowing());
    EXPECT_EQ (dialog->getEntries().size(), 116);
    EXPECT_EQ (dialog->getShownRows().size(), 116);
    // Opening again leaves the open one as it is.
    editor->openLoadPresetDialog();
    EXPECT_EQ (editor->getLoadPresetDialog(), dialog);

    // The row of a sound other than the one playing, chosen and loaded with Return.
    int row = 0;
    // A shown row is an index into the entries, hence the double lookup. If the playing sound is
    // in row 0 this stops at row 1, otherwise it stays at 0.
    while (dialog->getEntries()[dialog->getShownRows()[row]].name == processor->getPartPresetName (0))
        ++row;
    // Copied, because the dialog is gone by the time the name is compared.
    const auto name = dialog->getEntries()[dialog->getShownRows()[row]].name;
    dialog->getList().selectRow (row);
    dialog->getList().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    runMessageLoop (300);
    EXPECT_EQ (editor->getLoadPresetDialog(), nullptr);   // closed after the load
    // Ticked by hand, so the header and rack checks do not depend on when a timer fires.
    editor->refreshTick();
    EXPECT_EQ (editor->getTransport().getPatchName(), name);
    EXPECT_EQ (processor->getPartPresetName (0), name);
    EXPECT_EQ (editor->getRack().getRow (0).getNameLabel().getText(), name);
    EXPECT_NE (partOnePlays(), before);
    // The processor keeps the view state, so the selected row survives the closed dialog.
    EXPECT_EQ (processor->getPresetDialogViewState().selectedRow, row);
}

TEST_F (PresetsInTheEditor, SaveWritesTheUserFileAndCancelLeavesItAlone)
{
    const auto file = userPresetsFolder ({}).getChildFile ("My Pad.json");
    editor->getPresetDialogs().openSaveDialog();
    auto* save = OX4Test::waitForAlertWindow ("Save Preset");
    ASSERT_NE (save, nullptr);
    save->getTextEditor ("name")->setText ("My Pad");
    save->getTextEditor ("tags")->setText ("warm, pad");
    press (*save, "Save");
    // No further wait: press() has already run the loop for 200 ms.
    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    EXPECT_EQ ((int) juce::JSON::parse (text)["formatVersion"], 2);
    EXPECT_TRUE (text.contains ("\r\n"));
    // With the CR LF pairs removed, any line feed left over had no carriage return before it.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_EQ (juce::JSON::parse (text)["tags"].size(), 2);
    EXPECT_EQ (editor->getTransport().getPatchName(), "My Pad");

    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    editor->getPresetDialogs().openSaveDialog();
    save = OX4Test::waitForAlertWindow ("Save Preset");
    ASSERT_NE (save, nullptr);
    save->getTextEditor ("name")->setText ("My Pad");
    press (*save, "Save");
    auto* overwrite = OX4Test::waitForAlertWindow ("Overwrite Preset");
    ASSERT_NE (overwrite, nullptr);
    press (*overwrite, "Cancel");
    // A fresh block, since loadFileAsData() appends to what the block already holds.
    juce::MemoryBlock after;
    file.loadFileAsData (after);
    EXPECT_TRUE (after == bytes);
}

TEST_F (PresetsInTheEditor, MenuShowsItsSectionsAndHidesTheKeyboard)
{
    // Set before MENU opens, so the combo box must pick up the processor's value.
    processor->setMaxVoices (32);
    editor->getMenuButton().triggerClick();
    runMessageLoop (200);
    auto* box = editor->getSettingsCallOut();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getParentComponent(), editor.get());
    GlobalSettingsPanel* panel = nullptr;
    for (auto* child : box->getChildren())
        if (auto* p = dynamic_cast<GlobalSettingsPanel*> (child))
            panel = p;
    ASSERT_NE (panel, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE (panel->getTitleBox (i).isEmpty());
    EXPECT_STREQ (GlobalSettingsPanel::kTitles[3], "System");
    EXPECT_EQ (panel->getVoicesCombo().getText(), "32");
    EXPECT_TRUE (panel->getKeyboardToggle().getToggleState());

    panel->getKeyboardToggle().triggerClick();
    runMessageLoop (300);
    EXPECT_EQ (editor->getWidth(), 1280);
    // The keyboard row accounts for 58 pixels: 720 - 662.
    EXPECT_EQ (editor->getHeight(), 662);
    EXPECT_FALSE (getShowKeyboardSetting());
    ASSERT_NE (editor->getSettingsCallOut(), nullptr);   // the call-out stays open
    // The panel pointer is still valid because the call-out stayed open; after the Load click
    // below it must not be used.
    panel->getKeyboardToggle().triggerClick();
    runMessageLoop (300);
    EXPECT_EQ (editor->getHeight(), 720);

    panel->getLoadButton().triggerClick();   // Load closes the call-out and opens the browser
    runMessageLoop (300);
    EXPECT_EQ (editor->getSettingsCallOut(), nullptr);
    EXPECT_NE (editor->getLoadPresetDialog(), nullptr);
}

TEST_F (PresetsInTheEditor, TheRackSitsInTheLeftColumnAndLoadsIntoItsPart)
{
    auto& rack = editor->getRack();
    EXPECT_TRUE (rack.isVisible());
    EXPECT_EQ (rack.getBounds(), editor->getLayout().rack);
    EXPECT_EQ (rack.getRow (0).getNameLabel().getText(), processor->getPartPresetName (0));
    // Parts count from 0, so this is the fourth row; the request also makes its part the edited
    // one.
    rack.onLoadPresetRequest (3);
    runMessageLoop (200);
    EXPECT_EQ (processor->getEditedPart(), 3);
    ASSERT_NE (editor->getLoadPresetDialog(), nullptr);
    editor->getLoadPresetDialog()->getCloseButton().triggerClick();
    runMessageLoop (300);
    EXPECT_EQ (editor->getLoadPresetDialog(), nullptr);
}
