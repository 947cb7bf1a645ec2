// The editor built in this process on a processor of its own: its children at the logical
// layout, texts, keys, the size restore, the keyboard row, the scale and the refresh's reads.

#include "ui/editor/OrvexSynthAudioProcessorEditor.h"

#include "common/MessageLoop.h"
#include "common/TemporaryHome.h"
#include "processor/PluginProcessor.h"
#include "processor/persistence/UserSettings.h"
#include "ui/editor/presets/LoadPresetDialog.h"
#include "ui/editor/scale/UiScale.h"
#include "ui/foundation/Shadows.h"
#include "ui/support/EditorOnProcessor.h"
#include "ui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using juce::Rectangle;

namespace
{
// These tests drive a real editor on a real processor, both supplied by the fixture's base, and
// look at the results through the editor's accessors, the processor's state and the settings file.
// Work that belongs to the editor's periodic refresh is called by hand, so a test decides exactly
// when it happens; the message loop is run only where an effect arrives later. Several tests
// replace the editor while the processor stays, which shows what survives a closed window. Tests
// that change stored choices or processor state largely put them back before they end. The two
// helpers make and read back one undoable parameter edit.
class EditorWindow : public OX4Test::EditorOnProcessor
{
protected:
    // A user edit of the edited part, as a knob turn makes it.
    void edit (const char* identifier, float value)
    {
        // The begin and end calls bracket the change into one undo step, which is what a single
        // Ctrl+Z must take back.
        processor->beginUndoableEdit();
        processor->setPartParam (processor->getEditedPart(), identifier, value);
        processor->endUndoableEdit ({});
    }

    float valueOf (const char* identifier)
    {
        // The last argument is far from any ordinary parameter value, so it would stand out in a
        // failed comparison.
        return processor->getPartParamById (processor->getEditedPart(), identifier, -12345.0f);
    }
};
} // namespace

TEST_F (EditorWindow, TheProcessorCreatesItAtTheLogicalSize)
{
    // createEditor hands over ownership, so the pointer is wrapped at once and the editor is gone
    // before the fixture takes the processor down.
    std::unique_ptr<juce::AudioProcessorEditor> created (processor->createEditor());
    ASSERT_NE (dynamic_cast<OrvexSynthAudioProcessorEditor*> (created.get()), nullptr);
    EXPECT_EQ (created->getWidth(), 1280);
    EXPECT_EQ (created->getHeight(), 720);
    EXPECT_FALSE (created->isResizable());
}

// The fixed places repeat the numbers of the pure layout, which shows that the editor really
// applies it to its children. Places that depend on measured text are checked by relation instead
// of by number.
TEST_F (EditorWindow, HeaderChildrenSitAtTheirPlacesWithTheirTexts)
{
    EXPECT_EQ (editor->getHeader().getBounds(), Rectangle<int> (0, 0, 1280, 32));
    EXPECT_EQ (editor->getOutputMeter().getBounds(), Rectangle<int> (1102, 4, 132, 24));
    EXPECT_EQ (editor->getMasterLabel().getX(), 962);
    // The label and the knob share the 132 pixels from 962 to 1094. The border between them moves
    // with the measured text, so only their touching is checked.
    EXPECT_EQ (editor->getMasterLabel().getRight(), editor->getMasterKnob().getX());
    EXPECT_EQ (editor->getMasterKnob().getRight(), 1094);
    EXPECT_EQ (editor->getMenuButton().getBounds(), Rectangle<int> (890, 4, 64, 24));
    EXPECT_EQ (editor->getUndoRedo().getBounds(), Rectangle<int> (801, 0, 81, 32));
    EXPECT_EQ (editor->getUndoRedo().undoButton.getBounds(), Rectangle<int> (0, 4, 38, 24));
    EXPECT_EQ (editor->getUndoRedo().redoButton.getBounds(), Rectangle<int> (43, 4, 38, 24));
    EXPECT_EQ (editor->getTransport().getWidth(), 284);
    EXPECT_EQ (editor->getKeyboard().getBounds(), Rectangle<int> (12, 666, 1256, 50));
    EXPECT_EQ (editor->getScaleGrip().getBounds(), Rectangle<int> (1264, 704, 16, 16));
    EXPECT_EQ (editor->getLayout().content, Rectangle<int> (252, 38, 1016, 624));

    EXPECT_EQ (editor->getMenuButton().getButtonText(), "MENU");
    EXPECT_EQ (editor->getMasterLabel().getText(), "MASTER");
    EXPECT_EQ (editor->getUndoRedo().undoButton.getTooltip(), "Undo  (Ctrl+Z)");
    EXPECT_EQ (editor->getUndoRedo().redoButton.getTooltip(), "Redo  (Ctrl+Shift+Z)");
    EXPECT_EQ (editor->getScaleGrip().getTooltip(), "Drag to resize the window (75% - 200%)");
    EXPECT_EQ (editor->getTransport().getShownText(), "Warm Tine EP");

    // The header's names and help button are drawn where its hit areas say (after a paint).
    OX4Test::renderComponent (editor->getHeader());
    EXPECT_EQ (editor->getHeader().getNameArea().getX(), 14);
    EXPECT_GE (editor->getHeader().getNameArea().getWidth(), 48);
    EXPECT_EQ (editor->getHeader().getLogoArea().getX(), editor->getHeader().getNameArea().getRight());
    // In whole pixels this says that the help button's right edge plus 8 is at most the
    // transport's left edge. With names 48 and 80 wide that is 168 + 8 = 176, which just fits.
    EXPECT_LT (editor->getHeader().getHelpButtonArea().getRight() + 8, editor->getTransport().getX() + 1);
}

TEST_F (EditorWindow, TheMasterKnobShowsMinusInfinityAtTheBottom)
{
    auto& knob = editor->getMasterKnob();
    // The value -60 is the knob's bottom, shown as silence rather than as a number; 0 dB must not
    // get that text.
    knob.setValue (-60.0, juce::sendNotificationSync);
    EXPECT_EQ (knob.getTextFromValue (knob.getValue()), "-INF dB");
    knob.setValue (0.0, juce::sendNotificationSync);
    EXPECT_NE (knob.getTextFromValue (knob.getValue()), "-INF dB");
}

TEST_F (EditorWindow, CtrlZUndoesAndCtrlShiftZRedoesTheEditedPartsLastEdit)
{
    const float before = valueOf ("filterCutoff");
    edit ("filterCutoff", 1234.0f);
    // The value is read back rather than compared with 1234, so the test doesn't depend on how the
    // parameter stores it. The assertion below makes sure there is a change to undo at all.
    const float after = valueOf ("filterCutoff");
    ASSERT_NE (before, after);
    // The buttons are refreshed by hand only here. After the key presses below they are checked
    // without such a call, so the key handler has to update them itself.
    editor->updateUndoRedoButtons();
    EXPECT_TRUE (editor->getUndoRedo().undoButton.isEnabled());
    EXPECT_FALSE (editor->getUndoRedo().redoButton.isEnabled());

    // A plain z must be refused, so that the key stays available to whoever else handles it, and
    // the value must not move.
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::noModifiers, 'z')));
    EXPECT_FLOAT_EQ (valueOf ("filterCutoff"), after);

    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('Z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FLOAT_EQ (valueOf ("filterCutoff"), before);
    EXPECT_FALSE (editor->getUndoRedo().undoButton.isEnabled());
    EXPECT_TRUE (editor->getUndoRedo().redoButton.isEnabled());

    // This press also has Ctrl and Z, so a handler that looked at those alone would undo again
    // instead of redoing.
    EXPECT_TRUE (editor->keyPressed (
        juce::KeyPress ('Z', juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier), 0)));
    EXPECT_FLOAT_EQ (valueOf ("filterCutoff"), after);
    EXPECT_TRUE (editor->getUndoRedo().undoButton.isEnabled());
}

TEST_F (EditorWindow, AForeignSizeIsRestoredOnceAndChildrenStayPut)
{
    const auto meter = editor->getOutputMeter().getBounds();
    // Both sizes are set before any message is handled. The children must not follow them even for
    // a moment, while the window's own size is put back later, from the message loop.
    editor->setSize (1000, 600);
    editor->setSize (900, 500);
    EXPECT_EQ (editor->getOutputMeter().getBounds(), meter);
    runMessageLoop (50);
    EXPECT_EQ (editor->getWidth(), 1280);
    EXPECT_EQ (editor->getHeight(), 720);
    EXPECT_EQ (editor->getOutputMeter().getBounds(), meter);
}

TEST_F (EditorWindow, HidingTheKeyboardRowShrinksTheWindowReleasesNotesAndStoresTheChoiceOnce)
{
    auto& state = processor->getKeyboardState();
    // A held note has to be released when the row goes, since the key that would end it is no
    // longer on screen.
    state.noteOn (1, 60, 1.0f);
    const auto file = userSettings().getFile();

    editor->setKeyboardShown (false);
    EXPECT_EQ (editor->getHeight(), 662);
    EXPECT_FALSE (editor->getKeyboard().isVisible());
    EXPECT_FALSE (state.isNoteOn (1, 60));
    EXPECT_FALSE (getShowKeyboardSetting());
    // The file is read straight after the call with no message loop in between, so the choice must
    // be written at once and not on a timer.
    EXPECT_TRUE (file.loadFileAsString().contains ("ShowKeyboard=\"0\""));
    EXPECT_EQ (editor->getScaleGrip().getBounds(), Rectangle<int> (1264, 646, 16, 16));

    // The same value again writes nothing.
    const auto written = file.getLastModificationTime();
    // The file's time is moved 10 seconds back, so even a write within the clock's resolution
    // would show. It is then read back, because the file system may round what was set.
    file.setLastModificationTime (written - juce::RelativeTime::seconds (10));
    const auto marked = file.getLastModificationTime();
    editor->setKeyboardShown (false);
    setShowKeyboardSetting (false);
    EXPECT_EQ (file.getLastModificationTime(), marked);

    // A new editor opens without the row.
    editor = std::make_unique<OrvexSynthAudioProcessorEditor> (*processor);
    EXPECT_EQ (editor->getHeight(), 662);
    // Showing the row again also stores the choice, so the setting doesn't stay off after this
    // test.
    editor->setKeyboardShown (true);
    EXPECT_EQ (editor->getHeight(), 720);
    EXPECT_TRUE (getShowKeyboardSetting());
}

TEST_F (EditorWindow, UiScaleIsClampedAndAppliedAsOneTransformWithTheHostFactor)
{
    // The fit limit depends on the screen the test runs on, so expectations are built from it. The
    // chosen scale is clamped to 75 to 200, and the applied one is the smaller of that and the
    // limit: with a limit of 90, a choice of 250 is kept as 200 and applied as 90.
    const int fit = editor->getFitScalePercent();
    editor->setUiScale (50, false);
    EXPECT_EQ (editor->getUiScalePercent(), 75);
    EXPECT_EQ (editor->getAppliedScalePercent(), std::min (fit, 75));
    editor->setUiScale (250, false);
    EXPECT_EQ (editor->getUiScalePercent(), 200);
    EXPECT_EQ (editor->getAppliedScalePercent(), std::min (fit, 200));

    editor->setUiScale (100, false);
    editor->setScaleFactor (1.5f);
    // The host's factor multiplies the applied percentage: 100 with a factor of 1.5 gives 1.5, and
    // a limit of 90 would give 1.35.
    const float s = std::min (fit, 100) * 1.5f / 100.0f;
    EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (s));
    EXPECT_FLOAT_EQ (editor->getEffectiveScale(), s);
    // A factor of 0 would collapse the window to nothing, so it counts as 1.
    editor->setScaleFactor (0.0f);
    EXPECT_FLOAT_EQ (editor->getHostScaleFactor(), 1.0f);
    // Laid out at the logical size whatever the scale.
    EXPECT_EQ (editor->getWidth(), 1280);
}

TEST_F (EditorWindow, TheGripRescalesWhileDraggingAndStoresUiScaleOnceOnRelease)
{
    const auto file = userSettings().getFile();
    // The drag starts from the applied scale, which is what the user sees, and not from the chosen
    // one. The two differ when the screen limits the size.
    const int start = editor->getAppliedScalePercent();
    auto& grip = editor->getScaleGrip();
    grip.pressAt ({ 500, 500 });
    // The distance is measured against the logical width: 128 of 1280 pixels is 10 percent, so a
    // start of 100 becomes 90.
    grip.dragTo ({ 500 - 128, 500 });   // 10 points smaller
    EXPECT_EQ (editor->getUiScalePercent(), start - 10);
    EXPECT_EQ (getUiScaleSetting(), 100);   // nothing stored during the drag
    grip.release();
    EXPECT_EQ (getUiScaleSetting(), start - 10);
    EXPECT_TRUE (file.loadFileAsString().contains ("UiScale=\"" + juce::String (start - 10) + "\""));

    // A new editor opens at the stored scale; a grip drag back stores 100 again.
    editor = std::make_unique<OrvexSynthAudioProcessorEditor> (*processor);
    EXPECT_EQ (editor->getUiScalePercent(), start - 10);
    // Passing true stores the scale straight away, which also puts the setting back to 100.
    editor->setUiScale (100, true);
    EXPECT_EQ (getUiScaleSetting(), 100);
}

TEST_F (EditorWindow, TheRefreshShowsMidiLearnAndTheMeterReadsTheOutputPeak)
{
    auto& router = processor->getParameterRouter();
    // Arming changes only the router; the banner follows when the editor next polls it, which
    // updateMidiLearnStatus does here by hand.
    router.armLearn ("filterCutoff");
    editor->updateMidiLearnStatus();
    EXPECT_EQ (editor->getStatusBanner().getKind(), 2);
    EXPECT_EQ (editor->getStatusBanner().getText(), "MIDI Learn: move a controller to bind it to filterCutoff");
    router.cancelLearn();
    editor->updateMidiLearnStatus();
    EXPECT_EQ (editor->getStatusBanner().getKind(), 2);   // cancelled: no confirmation
    editor->getStatusBanner().hide();

    // Calling an empty std::function throws, so its presence is asserted before it is used.
    ASSERT_TRUE (editor->getOutputMeter().levelSource != nullptr);
    // Nothing is rendered between the two reads, so both must give the same peak.
    EXPECT_FLOAT_EQ (editor->getOutputMeter().levelSource(), processor->getPublishedOutputPeak());
}

TEST_F (EditorWindow, TheKeyboardPlaysOnTheEditedPartsChannelAndClosingReleasesHeldNotes)
{
    // Channels count from 1 and parts from 0, so part 4 plays on channel 5. With MPE on, the
    // channel is 1 whichever part is edited. MPE is switched off again before part 0 is checked,
    // so that the last 1 comes from the part.
    processor->selectEditedPart (4);
    editor->updateKeyboardChannel();
    EXPECT_EQ (editor->getKeyboard().getMidiChannel(), 5);
    auto* mpe = processor->getParameterTree().getParameter ("mpeEnabled");
    mpe->setValueNotifyingHost (1.0f);
    editor->updateKeyboardChannel();
    EXPECT_EQ (editor->getKeyboard().getMidiChannel(), 1);
    mpe->setValueNotifyingHost (0.0f);
    processor->selectEditedPart (0);
    editor->updateKeyboardChannel();
    EXPECT_EQ (editor->getKeyboard().getMidiChannel(), 1);

    // From 36 to 96 is five octaves plus the closing C: 5 * 7 + 1 = 36 white keys, the number the
    // row's width is divided by.
    EXPECT_EQ (editor->getKeyboard().getRangeStart(), 36);
    EXPECT_EQ (editor->getKeyboard().getRangeEnd(), 96);
    EXPECT_NEAR (editor->getKeyboard().getKeyWidth(), 1256.0f / 36.0f, 1e-4f);

    // The note is on channel 3 while the keyboard is set to channel 1, so closing has to release
    // notes beyond its own channel.
    processor->getKeyboardState().noteOn (3, 64, 0.8f);
    editor.reset();
    EXPECT_FALSE (processor->getKeyboardState().isNoteOn (3, 64));
}

namespace
{
struct CountingPanel : RefreshedPanel
{
    int dirtyChecks = 0, paramsChanged = 0, full = 0, light = 0, drains = 0;
    // Answering false keeps parameter changes out of the picture, and the fixed layout signature
    // below does the same for layout changes. Full refreshes can then come only from the tick
    // count.
    bool takeParamsDirty() override
    {
        ++dirtyChecks;
        return false;
    }
    void onParamsChanged() override { ++paramsChanged; }
    uint64_t layoutSignature() override { return 7; }
    void refreshFromProcessor() override { ++full; }
    void refreshLight() override { ++light; }
    void drainMeters() override { ++drains; }
};
} // namespace

TEST_F (EditorWindow, AHiddenEditorDrainsTheMetersEachTickAndRefreshesThePanelOnceASecond)
{
    CountingPanel panel;
    editor->setRefreshedPanel (&panel);
    ASSERT_FALSE (editor->isShowing());   // not on a desktop: every tick is a hidden one
    for (int tick = 0; tick < 90; ++tick)
        editor->refreshTick();
    // Every 30th tick does a full refresh and doesn't drain, so 90 ticks give 3 refreshes and 90 -
    // 3 = 87 drains.
    EXPECT_EQ (panel.drains, 87);
    EXPECT_EQ (panel.full, 3);            // the 30th, 60th and 90th ticks, each after hidden ones
    EXPECT_EQ (panel.light, 0);
    EXPECT_EQ (panel.dirtyChecks, 0);
    // The panel is a local and goes at the end of this body, while the editor lives on in the
    // fixture, so its pointer must be cleared first.
    editor->setRefreshedPanel (nullptr);
}

// The window's first few full ticks prepare the other sound-design tabs, so the first click on one
// finds every shadow its picture needs already made, at 100 % and at 200 %.
TEST_F (EditorWindow, AfterTheWarmUpTicksTheFirstVisitToEachTabMakesNoNewShadow)
{
    struct Visit
    {
        float hostScale;
        int tab;
    };
    // Each of the four tabs is visited at both host scales, because a shadow made for one scale is
    // no use at the other.
    const Visit visits[] = { { 1.0f, SoundDesignTab::fx }, { 1.0f, SoundDesignTab::mod }, { 1.0f, SoundDesignTab::ai },
                             { 1.0f, SoundDesignTab::synth }, { 2.0f, SoundDesignTab::fx }, { 2.0f, SoundDesignTab::mod },
                             { 2.0f, SoundDesignTab::ai }, { 2.0f, SoundDesignTab::synth } };
    for (const auto& visit : visits)
    {
        SCOPED_TRACE (::testing::Message() << "tab " << visit.tab << " at host scale " << visit.hostScale);
        // SYNTH is where the editor opens by default; its own first visit starts from MOD.
        editor.reset();
        // The new editor opens on the tab stored in the processor, so this has to be set before it
        // is built. The start must differ from the visited tab, or the click would change nothing.
        processor->soundDesignTab.store (visit.tab == SoundDesignTab::synth ? SoundDesignTab::mod : SoundDesignTab::synth);
        editor = std::make_unique<OrvexSynthAudioProcessorEditor> (*processor);
        editor->setScaleFactor (visit.hostScale);
        // The snapshots use the scale the editor really ends up with, which the screen may hold
        // below the host's factor.
        const float scale = editor->getEffectiveScale();
        // The cache is shared and outlives an editor, so it is cleared here; otherwise shadows
        // from an earlier visit would hide a missing one.
        clearShadowCache();
        editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
        // Ten calls are more than there are tabs, which leaves room for the warm-up to prepare
        // them one at a time.
        for (int tick = 0; tick < 10; ++tick)
            editor->warmUpNextTab();

        const auto made = shadowCacheSize();
        // The strip's callback is called directly, standing in for a click on that tab.
        editor->getAdvancedDrawer().getPanel().getTabStrip().onTabClicked (visit.tab);
        EXPECT_EQ (editor->getAdvancedDrawer().getPanel().getCurrentTab(), visit.tab);
        editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
        // Drawing the tab after the count was taken must add nothing to the cache; any shadow the
        // warm-up left out would raise the number.
        EXPECT_EQ (shadowCacheSize(), made);
    }
    processor->soundDesignTab.store (SoundDesignTab::synth);
}

// What the user typed, ticked, selected and scrolled to in the preset browser comes back in the
// next editor of the instance, also when the window was closed with the browser still open.
TEST_F (EditorWindow, TheBrowserOpensAsLeftWhenTheWindowClosedWithItOpen)
{
    // No preset on show, so that opening does not scroll to it.
    const auto shownName = processor->getPartPresetName (processor->getEditedPart());
    processor->setEditedPartPresetName ({});
    struct Case
    {
        const char* what;
        // Puts the open dialog into the state the user leaves it in. An ASSERT that fails inside
        // it returns only from this function, and the test goes on.
        std::function<void (LoadPresetDialog&)> leave;
    };
    const std::vector<Case> cases {
        { "a search, a selection and a scroll", [] (LoadPresetDialog& dialog)
          {
              dialog.getSearchField().setText ("a", true);
              // The search field reports its new text through the message loop, so the list is
              // filtered only after this has run.
              runMessageLoop (30);
              // Row 12 and a scroll to row 25 need a list long enough to hold them.
              ASSERT_GT (dialog.getShownRows().size(), 40);
              // Selecting may scroll the list to the row, so it comes before the scroll position
              // is set.
              dialog.getList().selectRow (12);
              dialog.getList().getViewport()->setViewPosition (0, 25 * LoadPresetDialog::kRowHeight);
          } },
        { "a chip, favourites only and a search", [] (LoadPresetDialog& dialog)
          {
              ASSERT_FALSE (dialog.getChips().empty());
              auto& chip = *dialog.getChips()[1];
              // The state is changed silently and the handler then called once, in the order of a
              // real click, so the handler finds the chip already on.
              chip.setToggleState (true, juce::dontSendNotification);
              chip.onClick();
              dialog.getFavouritesToggle().setToggleState (true, juce::sendNotificationSync);
              dialog.getSearchField().setText ("x", true);
              runMessageLoop (30);
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The state kept in the processor is emptied first, so that one case doesn't open with
        // what the previous one left.
        processor->getPresetDialogViewState() = {};
        editor->openLoadPresetDialog();
        ASSERT_NE (editor->getLoadPresetDialog(), nullptr);
        c.leave (*editor->getLoadPresetDialog());
        // Both the state and the rows are copied now, because the dialog goes away together with
        // the editor.
        const auto left = editor->getLoadPresetDialog()->captureViewState();
        const auto rows = editor->getLoadPresetDialog()->getShownRows();

        editor.reset();   // the host closes the window with the browser open
        // What comes back can only have come through the processor, the one object that lives
        // across both editors.
        editor = std::make_unique<OrvexSynthAudioProcessorEditor> (*processor);
        editor->openLoadPresetDialog();
        auto* dialog = editor->getLoadPresetDialog();
        ASSERT_NE (dialog, nullptr);
        const auto shown = dialog->captureViewState();
        EXPECT_EQ (shown.searchText, left.searchText);
        EXPECT_EQ (shown.categoryChip, left.categoryChip);
        EXPECT_EQ (shown.favouritesOnly, left.favouritesOnly);
        EXPECT_EQ (shown.selectedRow, left.selectedRow);
        // The sizes are compared first because a failure then shows two numbers, whereas the
        // comparison of whole lists only says false.
        EXPECT_EQ (dialog->getShownRows().size(), rows.size());
        EXPECT_TRUE (dialog->getShownRows() == rows);
        if (left.firstVisibleRow > 0)
        {
            const auto* viewport = dialog->getList().getViewport();
            const int top = left.firstVisibleRow * LoadPresetDialog::kRowHeight;
            // The list need not stop at exactly the same pixel. It is enough that the top edge of
            // the former first row lies within the visible part: for row 25, 25 row heights must
            // be at or below the view's top and above its bottom.
            EXPECT_LE (viewport->getViewPositionY(), top);
            EXPECT_GT (viewport->getViewPositionY() + viewport->getViewHeight(), top) << "the row scrolled to is not on screen";
        }
        editor->closeLoadPresetDialog();
    }
    processor->setEditedPartPresetName (shownName);
}
