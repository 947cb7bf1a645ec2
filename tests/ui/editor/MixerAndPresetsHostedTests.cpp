// Presets, the MIX tab, the quick controls and MENU through the built OX-4.vst3, hosted in a
// window on the virtual X display that the test command starts (Xvfb with twm). The pointer and
// the keyboard act on the hosted window as a user would; what it shows is compared with the same
// editor and dialogs built in this process over the same presets folder, and the files the
// hosted plug-in writes are read back from that folder.

#include "ui/editor/OrvexSynthAudioProcessorEditor.h"

#include "processor/persistence/PresetFiles.h"
#include "ui/editor/menu/GlobalSettingsPanel.h"
#include "ui/editor/mixer/MixerPanel.h"
#include "ui/editor/presets/LoadPresetDialog.h"
#include "ui/editor/quickcontrols/QuickControlPanel.h"
#include "ui/support/HostedWindow.h"

#include <gtest/gtest.h>

using juce::Rectangle;

namespace
{
class HostedPresetsAndMixer : public OX4Test::HostedDefaultSoundSuite
{
protected:
    static OrvexSynthAudioProcessorEditor& editor() { return *hosted->referenceEditor; }
    static OrvexSynthAudioProcessor& reference() { return *hosted->reference; }
    static AdvancedPanel& panel() { return editor().getAdvancedDrawer().getPanel(); }

    static Rectangle<int> inEditor (const juce::Component& from, Rectangle<int> area)
    {
        return editor().getLocalArea (&from, area);
    }
    static juce::Point<int> centreInEditor (const juce::Component& c) { return inEditor (c, c.getLocalBounds()).getCentre(); }

    static void clickScreen (juce::Point<int> at, int clicks = 1)
    {
        auto& x = hosted->x;
        x.movePointer (at);
        runMessageLoop (80);
        for (int i = 0; i < clicks; ++i)
        {
            x.setButton (true);
            runMessageLoop (40);
            x.setButton (false);
            runMessageLoop (40);
        }
        runMessageLoop (250);
    }

    // A click at a point of the hosted editor, in its logical coordinates (shown at 100 %).
    static void click (juce::Point<int> at)
    {
        clickScreen (hosted->x.screenBounds (hosted->pluginWindow).getPosition() + at);
    }

    // Waits until a window of this size shows what the image shows.
    static bool windowShows (unsigned long window, const juce::Image& expected, int timeoutMs)
    {
        return pumpMessagesUntil ([&]
        {
            return OX4Test::mismatchShare (hosted->x.grab (window), expected, expected.getBounds()) < 0.01;
        }, timeoutMs);
    }

    // The top-level window of this size that the hosted plug-in opened.
    static unsigned long waitForWindowOfSize (juce::Rectangle<int> size)
    {
        unsigned long found = 0;
        pumpMessagesUntil ([&]
        {
            found = hosted->x.findDescendantOfSize (hosted->x.rootWindow(), size.getWidth(), size.getHeight());
            return found != 0;
        }, 10000);
        return found;
    }

    // What part 1 of the hosted plug-in plays for middle C over 40 blocks.
    static std::vector<float> partOnePlays()
    {
        const auto played = renderBlocks (*hosted->plugin, 40, 256, { { 0, 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) } });
        renderBlocks (*hosted->plugin, 200, 256, { { 0, 0, juce::MidiMessage::allNotesOff (1) } });
        return played;
    }

    // An alert window of the editor in this process: its size and where its parts are, after
    // which it is cancelled, so that only the hosted plug-in's window has that size.
    struct AlertShape
    {
        Rectangle<int> bounds;
        std::map<juce::String, juce::Point<int>> places;   // field names and button texts
    };
    static AlertShape shapeOf (juce::AlertWindow& alert)
    {
        AlertShape shape { alert.getLocalBounds(), {} };
        for (auto* child : alert.getChildren())
        {
            if (auto* field = dynamic_cast<juce::TextEditor*> (child))
                shape.places[field->getName()] = child->getBounds().getCentre();
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                shape.places[button->getButtonText()] = child->getBounds().getCentre();
        }
        return shape;
    }
    // A point of the header with nothing under it, for the click outside a call-out.
    static juce::Point<int> emptyHeaderPoint()
    {
        const auto& layout = editor().getLayout();
        return { (layout.undoRedo.getRight() + layout.tabStrip.getX()) / 2, layout.tabStrip.getCentreY() };
    }

    static void cancel (juce::AlertWindow& alert)
    {
        alert.exitModalState (0);
        runMessageLoop (200);
    }

    // MENU of the reference editor: its call-out and the settings panel inside it.
    static GlobalSettingsPanel* openReferenceMenu()
    {
        editor().getMenuButton().triggerClick();
        runMessageLoop (200);
        auto* box = editor().getSettingsCallOut();
        if (box == nullptr)
            return nullptr;
        for (auto* child : box->getChildren())
            if (auto* p = dynamic_cast<GlobalSettingsPanel*> (child))
                return p;
        return nullptr;
    }
    static void closeReferenceMenu()
    {
        if (auto* box = dynamic_cast<juce::CallOutBox*> (editor().getSettingsCallOut()))
            box->dismiss();
        runMessageLoop (200);
    }

    // The hosted save dialog filled in and confirmed; shape: the reference's "Save Preset".
    static void saveInHostedWindow (const AlertShape& shape, const juce::String& name, const juce::String& tags)
    {
        const auto window = waitForWindowOfSize (shape.bounds);
        ASSERT_NE (window, 0u) << "the hosted \"Save Preset\" window did not open";
        runMessageLoop (400);   // mapped and drawn before the pointer acts on it
        const auto origin = hosted->x.screenBounds (window).getPosition();
        clickScreen (origin + shape.places.at ("name"));
        hosted->x.typeText (name);
        runMessageLoop (200);
        if (tags.isNotEmpty())
        {
            clickScreen (origin + shape.places.at ("tags"));
            hosted->x.typeText (tags);
            runMessageLoop (200);
        }
        clickScreen (origin + shape.places.at ("Save"));
    }
};
} // namespace

TEST_F (HostedPresetsAndMixer, TheBrowserListsTheFactorySoundsAndLoadsOneIntoPartOne)
{
    const auto before = partOnePlays();

    // The browser of this process over the same presets folder, as the editor opens it.
    const auto name = reference().getPartPresetName (0);
    ASSERT_EQ (name, "Warm Tine EP");
    auto& actions = editor().getPresetActions();
    actions.trackPresetName (name);
    LoadPresetDialog expected (reference().getPresetsRoot());
    expected.setSize (LoadPresetDialog::kWidth, LoadPresetDialog::kHeight);
    expected.restoreViewState (reference().getPresetDialogViewState());
    expected.setLoadedPreset (actions.getTrackedFile(), name);
    ASSERT_EQ (expected.getEntries().size(), 116);
    ASSERT_EQ (expected.getShownRows().size(), 116);
    for (const auto& entry : expected.getEntries())
        EXPECT_TRUE (entry.isFactory) << entry.name;

    // The patch name opens "LOAD PRESET" in its floating window, showing what the reference shows.
    click (editor().getLayout().transport.getCentre());
    const auto window = waitForWindowOfSize (expected.getLocalBounds());
    ASSERT_NE (window, 0u) << "the browser's window did not open";
    EXPECT_TRUE (windowShows (window, expected.createComponentSnapshot (expected.getLocalBounds()), 10000));

    // A double click on the row below the playing sound loads it.
    int loaded = 0;
    while (expected.getEntries()[expected.getShownRows()[loaded]].name != name)
        ++loaded;
    const int row = loaded + 1 < expected.getShownRows().size() ? loaded + 1 : loaded - 1;
    const auto chosen = expected.getEntries()[expected.getShownRows()[row]];
    auto& list = expected.getList();
    const auto rowCentre = expected.getLocalArea (&list, list.getRowPosition (row, true)).getCentre();
    clickScreen (hosted->x.screenBounds (window).getPosition() + rowCentre, 2);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return hosted->x.findDescendantOfSize (hosted->x.rootWindow(), 720, 580) == 0; }, 5000))
        << "the browser stays open after the load";

    // The header names the sound and part 1 plays it; this process's editor follows the hosted one.
    ASSERT_TRUE (actions.readPresetFile (chosen.file));
    EXPECT_EQ (editor().getTransport().getPatchName(), chosen.name);
    EXPECT_TRUE (hosted->showsLikeReference (editor().getLayout().transport, 10000)) << chosen.name;
    EXPECT_NE (partOnePlays(), before);
}

TEST_F (HostedPresetsAndMixer, SaveWritesMyPadAndCancellingTheOverwriteLeavesIt)
{
    const auto file = userPresetsFolder ({}).getChildFile ("My Pad.json");
    file.deleteFile();

    editor().getPresetDialogs().openSaveDialog();
    auto* alert = OX4Test::waitForAlertWindow ("Save Preset");
    ASSERT_NE (alert, nullptr);
    const auto saveShape = shapeOf (*alert);
    ASSERT_EQ (saveShape.places.count ("name") + saveShape.places.count ("tags") + saveShape.places.count ("Save"), 3u);
    cancel (*alert);

    // MENU, then "Save" in its FILE section.
    auto* menu = openReferenceMenu();
    ASSERT_NE (menu, nullptr);
    const auto menuButton = editor().getLayout().menuButton.getCentre();
    const auto saveButton = centreInEditor (menu->getSaveButton());
    closeReferenceMenu();
    click (menuButton);
    click (saveButton);
    saveInHostedWindow (saveShape, "My Pad", "warm, pad");

    ASSERT_TRUE (pumpMessagesUntil ([&] { return file.existsAsFile(); }, 5000)) << "no " << file.getFullPathName();
    const auto text = file.loadFileAsString();
    const auto json = juce::JSON::parse (text);
    EXPECT_EQ ((int) json["formatVersion"], 2);
    EXPECT_EQ (json["name"].toString(), "My Pad");
    ASSERT_EQ (json["tags"].size(), 2);
    EXPECT_EQ (json["tags"][0].toString(), "warm");
    EXPECT_EQ (json["tags"][1].toString(), "pad");
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";
    ASSERT_TRUE (editor().getPresetActions().readPresetFile (file));
    EXPECT_EQ (editor().getTransport().getPatchName(), "My Pad");
    EXPECT_TRUE (hosted->showsLikeReference (editor().getLayout().transport, 10000));

    // Saving again under the same name asks first; Cancel leaves the file as it was.
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    editor().getPresetDialogs().openSaveDialog();
    alert = OX4Test::waitForAlertWindow ("Save Preset");
    ASSERT_NE (alert, nullptr);
    alert->getTextEditor ("name")->setText ("My Pad");
    alert->triggerButtonClick ("Save");
    auto* overwrite = OX4Test::waitForAlertWindow ("Overwrite Preset");
    ASSERT_NE (overwrite, nullptr) << "this process's editor asks before overwriting too";
    const auto overwriteShape = shapeOf (*overwrite);
    cancel (*overwrite);
    ASSERT_EQ (overwriteShape.places.count ("Cancel"), 1u);

    click (menuButton);
    click (saveButton);
    saveInHostedWindow (saveShape, "My Pad", {});
    const auto asking = waitForWindowOfSize (overwriteShape.bounds);
    ASSERT_NE (asking, 0u) << "the hosted plug-in did not ask before overwriting";
    runMessageLoop (400);
    clickScreen (hosted->x.screenBounds (asking).getPosition() + overwriteShape.places.at ("Cancel"));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return hosted->x.findDescendantOfSize (hosted->x.rootWindow(), overwriteShape.bounds.getWidth(),
                                                                                 overwriteShape.bounds.getHeight()) == 0; }, 5000));
    juce::MemoryBlock after;
    file.loadFileAsData (after);
    EXPECT_TRUE (after == bytes);
}

TEST_F (HostedPresetsAndMixer, MixShowsSixteenStripsOnTheMainOutputAndControlsOpensPartFive)
{
    // The MIX tab of both: the hosted one by a click on it.
    auto& strip = panel().getTabStrip();
    auto* mix = strip.buttons[4];
    ASSERT_EQ (mix->getButtonText(), "MIX");
    click (centreInEditor (*mix));
    panel().setCurrentTab (9);
    runMessageLoop (200);
    auto& mixer = panel().getMixerPanel();
    ASSERT_TRUE (mixer.isVisible());
    EXPECT_EQ (editor().getAdvancedDrawer().getBounds(), Rectangle<int> (12, 38, 1256, 624));
    EXPECT_TRUE (hosted->showsLikeReference (inEditor (strip, strip.getLocalBounds()), 10000)) << "MIX is the tab on";

    // Sixteen strips in the places of the reference's, each on "OUT Main".
    for (int part = 0; part < 16; ++part)
    {
        auto& s = mixer.getStrip (part);
        EXPECT_EQ (s.getOutput().getText(), "OUT Main") << part;
        EXPECT_TRUE (hosted->showsLikeReference (inEditor (s, s.getOutput().getBounds()), 10000)) << "output of strip " << part + 1;
        EXPECT_TRUE (hosted->showsLikeReference (inEditor (s, s.getNumberButton().getBounds()), 10000)) << "number of strip " << part + 1;
        EXPECT_TRUE (hosted->showsLikeReference (inEditor (mixer, s.getBounds()), 10000)) << "strip " << part + 1;
    }

    // "Controls" on strip 5: "QUICK CONTROLS" for "PART 5" with eight unassigned rows.
    auto& controls = mixer.getStrip (4).getControlsButton();
    click (centreInEditor (controls));
    showQuickControlsCallOut (reference(), 4, controls);
    juce::CallOutBox* box = nullptr;
    ASSERT_TRUE (pumpMessagesUntil ([&]
    {
        for (auto* child : editor().getChildren())
            if (auto* b = dynamic_cast<juce::CallOutBox*> (child))
                box = b;
        return box != nullptr;
    }, 5000));
    EXPECT_EQ (reference().getEditedPart(), 4);
    mixer.refreshStrips();   // this process's editor is not on screen: its ticks skip the strips
    QuickControlPanel* quick = nullptr;
    for (auto* child : box->getChildren())
        if (auto* q = dynamic_cast<QuickControlPanel*> (child))
            quick = q;
    ASSERT_NE (quick, nullptr);
    EXPECT_EQ (quick->getTitle().getText(), "QUICK CONTROLS");
    EXPECT_EQ (quick->getHeader().getText(), "PART 5");
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (quick->getRow (i).getTarget().getText(), "unassigned") << i;
        EXPECT_FALSE (quick->getRow (i).getSlider().isVisible()) << i;
    }
    EXPECT_TRUE (hosted->showsLikeReference (box->getBounds(), 10000)) << "the quick-control call-out";
    EXPECT_TRUE (hosted->showsLikeReference (inEditor (mixer, mixer.getStrip (4).getBounds()), 10000)) << "part 5 is the edited part";

    // A click outside closes it; back to SYNTH.
    box->dismiss();
    click (emptyHeaderPoint());
    click (centreInEditor (*strip.buttons[1]));
    panel().setCurrentTab (0);
    runMessageLoop (200);
    editor().getRack().refreshRows();
    EXPECT_TRUE (hosted->showsLikeReference (editor().getLayout().rack, 10000)) << "the rack is back, part 5 the edited one";
}

TEST_F (HostedPresetsAndMixer, ADragOnALevelFaderCapKeepsTheCapUnderThePointer)
{
    auto& strip = panel().getTabStrip();
    click (centreInEditor (*strip.buttons[4]));
    panel().setCurrentTab (9);
    runMessageLoop (200);
    for (int pixels : { 120, -60 })
        EXPECT_NEAR (hosted->dragLevelFaderCap (2, pixels), (float) pixels, 1.5f) << pixels << " px";
    click (centreInEditor (*strip.buttons[1]));
    panel().setCurrentTab (0);
    runMessageLoop (200);
}

TEST_F (HostedPresetsAndMixer, MenuShowsItsFourSectionsAndHidingTheKeyboardGives1280x662)
{
    reference().setMaxVoices (32);
    auto* menu = openReferenceMenu();
    ASSERT_NE (menu, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE (menu->getTitleBox (i).isEmpty()) << GlobalSettingsPanel::kTitles[i];
    EXPECT_EQ (menu->getVoicesCombo().getText(), "32");
    EXPECT_TRUE (menu->getKeyboardToggle().getToggleState());
    const auto boxArea = editor().getSettingsCallOut()->getBounds();
    const auto keyboardToggle = centreInEditor (menu->getKeyboardToggle());

    click (editor().getLayout().menuButton.getCentre());
    EXPECT_TRUE (hosted->showsLikeReference (boxArea, 10000)) << "FILE, VIEW, GLOBAL, SYSTEM and Max Voices 32";
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (hosted->showsLikeReference (inEditor (*menu, menu->getTitleBox (i)), 10000)) << GlobalSettingsPanel::kTitles[i];
    EXPECT_TRUE (hosted->showsLikeReference (inEditor (*menu, menu->getVoicesCombo().getBounds()), 10000)) << "Max Voices";
    closeReferenceMenu();

    // Keyboard off: the window loses its keyboard row.
    click (keyboardToggle);
    EXPECT_TRUE (pumpMessagesUntil ([] { return hosted->hostWindow->getHeight() == 662; }, 10000)) << hosted->hostWindow->getHeight();
    EXPECT_EQ (hosted->hostWindow->getWidth(), 1280);
    EXPECT_NE (hosted->x.findDescendantOfSize (hosted->x.rootWindow(), 1280, 662), 0u);

    // And on again (the call-out stays open), then closed by a click outside it.
    click (keyboardToggle);
    EXPECT_TRUE (pumpMessagesUntil ([] { return hosted->hostWindow->getHeight() == 720; }, 10000)) << hosted->hostWindow->getHeight();
    pumpMessagesUntil ([] { return hosted->findPluginWindow() != 0; }, 10000);
    click (emptyHeaderPoint());
}
