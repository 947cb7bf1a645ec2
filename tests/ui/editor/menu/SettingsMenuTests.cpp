// The MENU call-out: its items and layout as tables, the panel's actions, what closes the
// call-out and what leaves it open (an unknown foreground answer among them).

#include "common/MessageLoop.h"
#include "processor/persistence/UserSettings.h"
#include "ui/editor/menu/MenuCallOut.h"
#include "ui/editor/menu/SettingsMenuModel.h"
#include "ui/support/GuiTestSupport.h"
#include "ui/support/ProcessorRig.h"

using OX4Platform::ForegroundReading;

// Checks the settings menu first as plain functions fed with literal numbers, then as real
// call-outs opened over a processor. The Menu fixture supplies a parent component and options
// whose callbacks count into its fields. The later tests open a box, work its controls, run the
// message loop so that posted clicks and dismissals arrive, and then compare counters, processor
// state and a SafePointer to the box. That pointer turning null is how closing is observed,
// because the owner goes away with the box.
TEST (SettingsMenuRules, ItemsTable)
{
    ASSERT_EQ (getSettingsPanelRows().size(), 3u);
    EXPECT_STREQ (getSettingsPanelRows()[2].caption, "Quality");
    EXPECT_STREQ (getSettingsPanelRows()[0].paramId, "masterTranspose");

    // One row gives the scale in percent that fits, the scale the user chose, which of the four
    // choices may be picked, and the combo item shown as selected. Item ids start at 1, and 0
    // means that no item is selected.
    struct SizeCase
    {
        int fit, chosen;
        bool enabled[4];
        int item;
    };
    // With 130 fitting, the chosen 125 is the second choice and gives item 2, while the chosen 200
    // exists but is disabled and gives 0. A choice equal to the fit still counts as fitting: 200
    // in 200 gives item 4.
    const std::vector<SizeCase> sizes { { 130, 200, { true, true, false, false }, 0 }, { 130, 125, { true, true, false, false }, 2 },
                                        { 250, 150, { true, true, true, true }, 3 }, { 87, 100, { false, false, false, false }, 0 },
                                        { 200, 200, { true, true, true, true }, 4 } };
    for (const auto& c : sizes)
    {
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (settingsSizeItemEnabled (settingsSizeChoices()[(size_t) i], c.fit), c.enabled[i]) << c.fit << " " << i;
        EXPECT_EQ (settingsSizeItemFor (c.fit, c.chosen), c.item);
    }

    // The two directions differ in what they accept: 32 voices is item 4, but 40 matches no item
    // and gives 0. Back from an id, 1 to 8 is the valid range, so 0 (JUCE's id for no selection)
    // and 9 both give a limit of 0.
    EXPECT_EQ (settingsVoiceItemFor (32), 4);
    EXPECT_EQ (settingsVoiceItemFor (40), 0);
    EXPECT_EQ (settingsVoiceLimitOf (5), 48);
    EXPECT_EQ (settingsVoiceLimitOf (8), 256);
    EXPECT_EQ (settingsVoiceLimitOf (9), 0);
    EXPECT_EQ (settingsVoiceLimitOf (0), 0);

    // The arguments are width, height, number of parameter rows and the widths of the two toggles,
    // which come back as 90 and 100. Save covers x 12 to 108 and Load 112 to 208, leaving 4 px
    // between them, and the size combo shares Load's column.
    const auto l = layoutSettingsPanel (220, 372, 3, 90, 100);
    EXPECT_EQ (l.titles[0], juce::Rectangle<int> (10, 10, 200, 16));
    EXPECT_EQ (l.save, juce::Rectangle<int> (12, 30, 96, 30));
    EXPECT_EQ (l.load, juce::Rectangle<int> (112, 30, 96, 30));
    EXPECT_EQ (l.titles[1].getY(), 64);
    EXPECT_EQ (l.keyboard, juce::Rectangle<int> (10, 94, 90, 20));
    EXPECT_EQ (l.sizeCombo, juce::Rectangle<int> (112, 122, 96, 22));
    EXPECT_EQ (l.params[0], juce::Rectangle<int> (10, 172, 200, 30));
    EXPECT_EQ (l.voicesCombo.getY(), 278);
    EXPECT_EQ (l.titles[3].getY(), 308);
    EXPECT_EQ (l.multicore, juce::Rectangle<int> (10, 338, 100, 20));

    // Only a definite answer that another process is in front may close the menu. If unknown
    // closed it too, a call-out opened before any window had the focus would vanish at the first
    // check.
    EXPECT_FALSE (menuClosesForForeground (ForegroundReading::unknown));
    EXPECT_FALSE (menuClosesForForeground (ForegroundReading::thisProcess));
    EXPECT_TRUE (menuClosesForForeground (ForegroundReading::otherProcess));

    // The watch: no focus ever is unknown; focus had and lost is another application.
    bool focus = false;
    // The watch reads the flag through the lambda at each call, so changing the local variable is
    // enough to simulate a focus change.
    OX4Platform::ForegroundWatch watch ([&] { return focus; });
    EXPECT_EQ (watch.read(), ForegroundReading::unknown);
    // A second read without focus gives the same answer, so reading does not by itself turn
    // unknown into otherProcess; focus must have been seen first.
    EXPECT_EQ (watch.read(), ForegroundReading::unknown);
    focus = true;
    EXPECT_EQ (watch.read(), ForegroundReading::thisProcess);
    focus = false;
    EXPECT_EQ (watch.read(), ForegroundReading::otherProcess);
}

namespace
{
struct Menu : ProcessorRig
{
    juce::Component editor;
    int saves = 0, loads = 0, exports = 0, imports = 0;
    std::vector<bool> keyboardChanges;
    std::vector<int> sizes;

    // The base class has to set up the processor first. The editor is made large enough to contain
    // the menu button area used below, which ends at x 1260.
    void SetUp() override
    {
        ProcessorRig::SetUp();
        editor.setBounds (0, 0, 1280, 720);
    }

    // Fit 130 with a chosen 200 repeats the first row of the size table, so the combo should have
    // no selected item and show the fit as text. The callbacks capture the fixture, so a call-out
    // must be gone before the test ends.
    SettingsCallOutOptions options()
    {
        SettingsCallOutOptions o;
        o.menuButtonArea = { 1180, 10, 80, 30 };
        o.fitPercent = 130;
        o.uiScalePercent = 200;
        o.showKeyboard = false;
        o.onSave = [this] { ++saves; };
        o.onLoad = [this] { ++loads; };
        o.onExport = [this] { ++exports; };
        o.onImport = [this] { ++imports; };
        o.onKeyboardChanged = [this] (bool show) { keyboardChanges.push_back (show); };
        o.onSizeChosen = [this] (int percent) { sizes.push_back (percent); };
        return o;
    }

    // Passing false asks whether the box is modal at all, even when another modal component is in
    // front of it. The owner must still exist, which is why callers assert the SafePointer before
    // using this.
    static bool isOpen (MenuCallOutOwner& owner) { return owner.getBox().isCurrentlyModal (false) && owner.getBox().isVisible(); }
};
} // namespace

TEST_F (Menu, ThePanelShowsItsSectionsAndValues)
{
    // 40 is set before opening because the panel is to show the processor's value as it stands at
    // that moment.
    processor.setMaxVoices (40);
    auto* owner = showSettingsCallOut (editor, processor, options());
    auto& panel = owner->getPanel();
    EXPECT_EQ (panel.getParentComponent(), &owner->getBox());
    EXPECT_EQ (owner->getBox().getParentComponent(), &editor);
    EXPECT_EQ (panel.getWidth(), 220);
    EXPECT_EQ (panel.getHeight(), 372);
    EXPECT_FALSE (panel.getKeyboardToggle().getToggleState());
    EXPECT_EQ (panel.getSizeCombo().getText(), "130%");
    EXPECT_EQ (panel.getSizeCombo().getSelectedId(), 0);
    EXPECT_FALSE (panel.getSizeCombo().isItemEnabled (3));
    EXPECT_TRUE (panel.getSizeCombo().isItemEnabled (2));
    EXPECT_EQ (panel.getVoicesCombo().getSelectedId(), 0);   // 40 is no item
    EXPECT_EQ (panel.getParamControl (0).paramId, "masterTranspose");
    EXPECT_EQ (panel.getParamControl (1).paramId, "mpeEnabled");
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE (panel.getTitleBox (i).isEmpty());
    // Modal callbacks are delivered through the message loop, so the loop must run before the
    // first call-out is gone and a second one is opened. The owner pointer must not be used after
    // this.
    owner->getBox().exitModalState (0);
    runMessageLoop (30);

    processor.setMaxVoices (32);
    auto* again = showSettingsCallOut (editor, processor, options());
    EXPECT_EQ (again->getPanel().getVoicesCombo().getText(), "32");
    again->getBox().exitModalState (0);
    runMessageLoop (30);
}

TEST_F (Menu, ControlsActAndLeaveItOpenWhileSaveAndLoadClose)
{
    auto* owner = showSettingsCallOut (editor, processor, options());
    // This becomes null when the box is deleted, which lets the test see the closing without
    // touching a dangling owner.
    juce::Component::SafePointer<juce::Component> box (&owner->getBox());
    auto& panel = owner->getPanel();

    // triggerClick posts its click, whereas the two combo changes notify synchronously. The
    // expectations therefore wait until the message loop has run.
    panel.getKeyboardToggle().triggerClick();
    panel.getSizeCombo().setSelectedId (2, juce::sendNotificationSync);
    panel.getVoicesCombo().setSelectedId (5, juce::sendNotificationSync);
    // The starting state is remembered instead of assumed, so the check is that the click flips
    // it, whatever it was.
    const bool multicore = processor.isMulticore();
    panel.getMulticoreToggle().triggerClick();
    runMessageLoop (30);
    EXPECT_EQ (keyboardChanges, std::vector<bool> { true });
    EXPECT_EQ (sizes, std::vector<int> { 125 });
    EXPECT_EQ (processor.getMaxVoices(), 48);
    EXPECT_NE (processor.isMulticore(), multicore);
    EXPECT_EQ (getMulticoreSetting(), processor.isMulticore());
    ASSERT_NE (box, nullptr);
    EXPECT_TRUE (isOpen (*owner));

    // Keys, wheel and moves elsewhere leave it open; so does an unknown foreground answer.
    owner->getBox().anyMouseButtonDown = [] { return false; };
    owner->getBox().inputAttemptWhenModal();
    EXPECT_FALSE (owner->getBox().keyPressed (juce::KeyPress ('a')));
    owner->checkForeground();   // no window of this process has had the focus: unknown
    runMessageLoop (30);
    ASSERT_NE (box, nullptr);
    EXPECT_TRUE (isOpen (*owner));

    // A right-click on Save offers only the export item and does not save.
    juce::PopupMenu shown;
    // Replacing the presenter keeps a real popup from opening and copies the menu, so its items
    // can be read afterwards.
    panel.presentMenu = [&] (const juce::PopupMenu& menu, juce::Component&) { shown = menu; };
    panel.mouseDown (OX4Test::mouseEvent (panel.getSaveButton(), { 5.0f, 5.0f }, OX4Test::rightButton()));
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (shown); it.next();)
        texts.add (it.getItem().text);
    EXPECT_EQ (texts, juce::StringArray ("Export preset to file..."));
    EXPECT_EQ (saves, 0);

    panel.getSaveButton().triggerClick();
    runMessageLoop (50);
    EXPECT_EQ (saves, 1);
    EXPECT_EQ (box, nullptr);   // dismissed, and the owner deleted it
}

TEST_F (Menu, EscapeAnotherApplicationAndTheExportItemClose)
{
    {
        auto* owner = showSettingsCallOut (editor, processor, options());
        juce::Component::SafePointer<juce::Component> box (&owner->getBox());
        EXPECT_TRUE (owner->getBox().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        runMessageLoop (50);
        EXPECT_EQ (box, nullptr);
    }
    {
        bool focus = true;
        auto panel = std::make_unique<GlobalSettingsPanel> (processor);
        // The owner is built by hand here, not through showSettingsCallOut, so that the test can
        // supply its own focus reader.
        auto* owner = new MenuCallOutOwner (std::move (panel), { 1180, 10, 80, 30 }, editor, [&] { return focus; });
        // The owner is passed as the modal callback, and the last argument tells JUCE not to
        // delete the box on dismissal, since the owner does that.
        owner->getBox().enterModalState (true, owner, false);
        juce::Component::SafePointer<juce::Component> box (&owner->getBox());
        // This check with focus present is needed: had the watch never seen the focus, the later
        // loss would read as unknown and the box would stay open.
        owner->checkForeground();
        runMessageLoop (30);
        ASSERT_NE (box, nullptr);
        focus = false;   // another application came to the front
        owner->checkForeground();
        runMessageLoop (50);
        EXPECT_EQ (box, nullptr);
    }
    {
        auto* owner = showSettingsCallOut (editor, processor, options());
        juce::Component::SafePointer<juce::Component> box (&owner->getBox());
        juce::PopupMenu shown;
        auto& panel = owner->getPanel();
        panel.presentMenu = [&] (const juce::PopupMenu& menu, juce::Component&) { shown = menu; };
        panel.mouseDown (OX4Test::mouseEvent (panel.getLoadButton(), { 5.0f, 5.0f }, OX4Test::rightButton()));
        juce::PopupMenu::MenuItemIterator it (shown);
        ASSERT_TRUE (it.next());
        EXPECT_EQ (it.getItem().text, "Import preset from file...");
        // Running the item's action stands for choosing it. It must count as an import and not as
        // a load, and it closes the box like a normal button.
        it.getItem().action();
        runMessageLoop (50);
        EXPECT_EQ (imports, 1);
        EXPECT_EQ (loads, 0);
        EXPECT_EQ (box, nullptr);
    }
}
