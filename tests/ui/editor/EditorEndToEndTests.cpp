// The real editor, opened from the built OX-4.vst3 through the framework's VST3 hosting in a
// window on the virtual X display that the test command starts (Xvfb with twm). What the hosted
// window shows is compared with the same editor drawn in this process: the window's size, the
// header's texts at their places, the default sound's name; the pointer then plays a key and
// drags the resize grip, which stores "UiScale". Ctrl+Z goes to an editor window of this process
// through its window peer, as the system's key event does, since Linux hosts may never give a
// plug-in window the keyboard focus. The sound-design panel shows each engine's sections and the
// MOD tab, dims what has no effect, and its knobs change what the part plays. Clicks on the
// header's tabs, into and out of MOD with presses of 40 to 130 ms, each light their tab. Before
// anything was clicked, a right-click on a control or on a rack row, and the first right-click in
// the preset browser's window, leave the keyboard focus where a left click does and open a menu
// that stays, also under a window manager that takes the focus from windows it does not manage
// (for the browser's window the test itself plays that manager, on a display without twm, whose
// focus follows the pointer), and a hover shows a tip; the floating windows carry their dialogs'
// names as titles.

#include "ui/editor/OrvexSynthAudioProcessorEditor.h"

#include "platform/UserFolders.h"
#include "processor/PluginProcessor.h"
#include "processor/persistence/PresetFiles.h"
#include "processor/support/HostTestSupport.h"
#include "ui/assistant/FeedbackDialog.h"
#include "ui/editor/presets/LoadPresetDialog.h"
#include "ui/foundation/ParamControl.h"
#include "ui/support/GuiTestSupport.h"
#include "ui/support/HostedPartValues.h"
#include "ui/support/HostedWindow.h"
#include "ui/support/PartBrightness.h"
#include "ui/support/XSession.h"

#include "common/SpecialFiles.h"

#include <gtest/gtest.h>

#include <ios>
#include <memory>

using juce::Rectangle;

namespace
{
using OX4Test::HostedWindow;
using OX4Test::kWidth;
using OX4Test::kWindowOrigin;
using OX4Test::mismatchShare;
using OX4Test::settingsFile;

class HostedEditor : public OX4Test::HostedEditorSuite
{
};

class HostedEditorWithoutKeyboard : public ::testing::Test
{
protected:
    // 200 % does not fit on the 1920 x 1080 display: the fit, 125 %, applies.
    static void SetUpTestSuite()
    {
        hosted = std::make_unique<HostedWindow> (1600, 828, "ShowKeyboard=\"0\" UiScale=\"200\"");
    }
    static void TearDownTestSuite() { hosted.reset(); }
    static inline std::unique_ptr<HostedWindow> hosted;
};

// Runs on a display without a window manager (the test command leaves twm out for a suite of
// this name): the window must open, stay at its size and keep showing.
class HostedEditorWithoutWindowManager : public OX4Test::HostedEditorSuite
{
};

// The per-user folders hold what only claims to be preset and settings files: in "Presets",
// "Factory" and "User" a FIFO x.json, a link y.json to /dev/zero and a folder z.json, a FIFO as the
// factory marker and as "UserSettings.xml". Reading any of them as a file would block the
// message thread for good or fill the memory. A FIFO still waited on after a minute is released,
// so that such a fault fails the check instead of hanging the test.
class HostedEditorOverOddFiles : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        hosted = std::make_unique<HostedWindow> (1280, 720, juce::String(), []
        {
            const auto presets = OX4Platform::productFolder().getChildFile ("Presets");
            std::vector<juce::File> fifos { OX4Platform::productFolder().getChildFile ("UserSettings.xml"),
                                            presets.getChildFile ("Factory").getChildFile (".factory_installed") };
            for (const auto& folder : { presets, presets.getChildFile ("Factory"), presets.getChildFile ("User") })
            {
                fifos.push_back (folder.getChildFile ("x.json"));
                EXPECT_TRUE (OX4Test::makeSpecialFile (folder.getChildFile ("y.json"), OX4Test::SpecialFile::linkToDevZero));
                EXPECT_TRUE (OX4Test::makeSpecialFile (folder.getChildFile ("z.json"), OX4Test::SpecialFile::folder));
            }
            for (const auto& fifo : fifos)
                EXPECT_TRUE (OX4Test::makeSpecialFile (fifo, OX4Test::SpecialFile::fifo)) << fifo.getFullPathName();
            rescue = std::make_unique<OX4Test::FifoRescue> (fifos, std::chrono::seconds (60));
        });
    }
    static void TearDownTestSuite()
    {
        hosted.reset();
        rescue.reset();
    }
    static inline std::unique_ptr<OX4Test::FifoRescue> rescue;
    static inline std::unique_ptr<HostedWindow> hosted;
};
} // namespace

TEST_F (HostedEditor, OpensAt1280x720)
{
    EXPECT_EQ (hosted->hostWindow->getWidth(), 1280);
    EXPECT_EQ (hosted->hostWindow->getHeight(), 720);
    EXPECT_EQ (hosted->x.screenBounds (hosted->pluginWindow).getWidth(), 1280);
}

TEST_F (HostedEditor, ShowsTheHeaderTextsAtTheirPlacesAndTheDefaultSoundsName)
{
    const auto& layout = hosted->referenceEditor->getLayout();
    EXPECT_EQ (hosted->referenceEditor->getTransport().getShownText(), "Warm Tine EP");

    // The default sound arrives from the plug-in's start-up message; its name then shows.
    EXPECT_TRUE (hosted->showsLikeReference (layout.transport, 20000)) << "transport with the patch name";

    const auto shown = hosted->grab();
    const auto expected = hosted->referenceImage();
    struct Region
    {
        const char* what;
        Rectangle<int> area;
    };
    const Region regions[] = {
        { "\"OX-4\", \"KORR AUDIO\" and \"?\"", { 0, 0, layout.transport.getX(), 32 } },
        { "\"<\", the patch name and \">\"", layout.transport },
        { "undo and redo", layout.undoRedo },
        { "\"MENU\"", layout.menuButton },
        { "\"MASTER\" and its knob", layout.masterLabel.getUnion (layout.masterKnob) },
        { "\"OUT\" with 12 segments", layout.outputMeter },
        { "the account badge", { 1280 - 40, 0, 40, 32 } },
        { "the keyboard row", layout.keyboard },
    };
    for (const auto& r : regions)
        EXPECT_LT (mismatchShare (shown, expected, r.area), 0.01) << r.what;

    // The comparison sees the texts: the reference without the patch name differs.
    hosted->referenceEditor->getTransport().setPatchName ({});
    EXPECT_GT (mismatchShare (shown, hosted->referenceImage(), layout.transport), 0.01);
    hosted->referenceEditor->getTransport().setPatchName ("Warm Tine EP");
}

TEST_F (HostedEditor, AKeyOfTheKeyboardRowPlaysTheEditedPart)
{
    std::vector<TimedMidi> none;
    const auto silent = renderBlocks (*hosted->plugin, 8, 256, none);
    EXPECT_LT (peakOf (silent), 1e-4f);

    // Middle C (note 60): the 15th white key of the row.
    const float keyWidth = 1256.0f / 36.0f;
    const juce::Point<int> key (12 + static_cast<int> (keyWidth * 14.5f), 710);
    const auto origin = hosted->x.screenBounds (hosted->pluginWindow).getPosition();
    hosted->x.movePointer (origin + key);
    runMessageLoop (60);
    hosted->x.setButton (true);
    runMessageLoop (150);
    const auto playing = renderBlocks (*hosted->plugin, 40, 256, none);
    hosted->x.setButton (false);
    runMessageLoop (150);
    EXPECT_GT (peakOf (playing), 0.01f);
}

TEST_F (HostedEditor, TheGripRescalesTheWindowAndStoresUiScaleOnRelease)
{
    // Dragging the corner 128 screen pixels left takes 10 points off 100 %.
    hosted->drag ({ kWidth - 4, 720 - 4 }, { -128, 0 });
    EXPECT_TRUE (pumpMessagesUntil ([&] { return hosted->hostWindow->getWidth() == 1152; }, 10000))
        << hosted->hostWindow->getWidth();
    EXPECT_EQ (hosted->hostWindow->getHeight(), 648);
    // The release stores the scale; on a loaded machine it may arrive a little after the drag.
    EXPECT_TRUE (pumpMessagesUntil ([] { return settingsFile().loadFileAsString().contains ("UiScale=\"90\""); }, 10000))
        << settingsFile().loadFileAsString();
}

TEST_F (HostedEditor, CtrlZUndoesAnEditInAWindowThatHasNoKeyboardFocus)
{
    auto& processor = *hosted->reference;
    auto& editor = *hosted->referenceEditor;
    editor.setTopLeftPosition (kWindowOrigin + juce::Point<int> (100, 100));
    editor.addToDesktop (0);
    editor.setVisible (true);
    editor.toFront (true);
    runMessageLoop (200);
    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return editor.hasKeyboardFocus (true); }, 5000))
        << "the editor asks for the keyboard focus of its window";

    const int part = processor.getEditedPart();
    const float before = processor.getPartParamById (part, "filterCutoff", 0.0f);
    processor.beginUndoableEdit();
    processor.setPartParam (part, "filterCutoff", 2345.0f);
    processor.endUndoableEdit ({});
    const float after = processor.getPartParamById (part, "filterCutoff", 0.0f);
    ASSERT_NE (before, after);

    // The key as the window system hands it over to the focused component.
    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress ('Z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FLOAT_EQ (processor.getPartParamById (part, "filterCutoff", 0.0f), before);
    EXPECT_TRUE (peer->handleKeyPress (
        juce::KeyPress ('Z', juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier), 0)));
    EXPECT_FLOAT_EQ (processor.getPartParamById (part, "filterCutoff", 0.0f), after);
    editor.removeFromDesktop();
}

namespace
{
struct CountingPanel : RefreshedPanel
{
    int dirtyChecks = 0, full = 0, light = 0, drains = 0;
    uint64_t signature = 1;
    bool takeParamsDirty() override { return ++dirtyChecks < 0; }
    void onParamsChanged() override {}
    uint64_t layoutSignature() override { return signature; }
    void refreshFromProcessor() override { ++full; }
    void refreshLight() override { ++light; }
    void drainMeters() override { ++drains; }
};
} // namespace

TEST_F (HostedEditor, AShownEditorRefreshesItsPanelInFullOnlyAfterChanges)
{
    auto& editor = *hosted->referenceEditor;
    editor.addToDesktop (0);
    editor.setVisible (true);
    runMessageLoop (200);
    ASSERT_TRUE (editor.isShowing());
    CountingPanel panel;
    editor.setRefreshedPanel (&panel);

    for (int tick = 0; tick < 10; ++tick)
        editor.refreshTick();
    EXPECT_EQ (panel.full, 2);   // the first tick, and once more after it
    EXPECT_EQ (panel.light, 8);
    EXPECT_EQ (panel.drains, 0);
    EXPECT_EQ (panel.dirtyChecks, 10);

    panel.signature = 2;         // the layout changed
    editor.refreshTick();
    editor.refreshTick();
    editor.refreshTick();
    EXPECT_EQ (panel.full, 4);
    EXPECT_EQ (panel.light, 9);

    editor.setRefreshedPanel (nullptr);
    editor.removeFromDesktop();
}

TEST_F (HostedEditorWithoutKeyboard, OpensAt662ScaledToFitTheDisplay)
{
    ASSERT_NE (hosted->plugin, nullptr);
    ASSERT_NE (hosted->pluginWindow, 0u) << "the hosted editor's window did not open at 1280 x 662 shown at 125 %";
    EXPECT_EQ (hosted->hostWindow->getWidth(), 1600);
    EXPECT_EQ (hosted->hostWindow->getHeight(), 828);
    EXPECT_EQ (hosted->referenceEditor->getHeight(), 662);
    EXPECT_EQ (hosted->referenceEditor->getAppliedScalePercent(), 125);
    EXPECT_TRUE (hosted->showsLikeReference ({ 0, 0, 1600, 828 }, 20000));
    // The user's choice stays stored for a display that fits it.
    EXPECT_TRUE (settingsFile().loadFileAsString().contains ("UiScale=\"200\""));
}

// At 125 % the pointer moves 1.25 window pixels per logical pixel: the cap still follows it.
TEST_F (HostedEditorWithoutKeyboard, ADragOnALevelFaderCapKeepsTheCapUnderThePointer)
{
    auto& editor = *hosted->referenceEditor;
    auto& panel = editor.getAdvancedDrawer().getPanel();
    auto& mix = *panel.getTabStrip().buttons[4];
    const auto mixCentre = editor.getLocalArea (&mix, mix.getLocalBounds()).getCentre().toFloat() * (1600.0f / kWidth);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return hosted->findPluginWindow() != 0; }, 20000));
    hosted->drag (mixCentre.roundToInt(), {});   // a click on MIX
    panel.setCurrentTab (9);
    runMessageLoop (200);
    for (int pixels : { 150, -75 })
        EXPECT_NEAR (hosted->dragLevelFaderCap (0, pixels), (float) pixels, 1.5f) << pixels << " px";
}

TEST_F (HostedEditorWithoutWindowManager, OpensAndNothingClosesHidesOrShrinks)
{
    // A few seconds of refresh ticks, with their 15-tick checks of the account and the fit.
    runMessageLoop (2500);
    EXPECT_EQ (hosted->hostWindow->getWidth(), 1280);
    EXPECT_EQ (hosted->hostWindow->getHeight(), 720);
    EXPECT_NE (hosted->findPluginWindow(), 0u) << "the window was hidden or changed its size";
    EXPECT_TRUE (hosted->showsLikeReference ({ 0, 0, 1280, 720 }, 20000));
}

// ---- the sound-design panel ----
// The hosted panel is compared with the reference editor's panel, area by area: section titles,
// captions and grid headings at the places the reference's layout gives. Values of the edited
// part reach the hosted plug-in through its state, as a host's project would bring them.

namespace
{
class HostedSoundDesign : public OX4Test::HostedDefaultSoundSuite
{
protected:
    static AdvancedPanel& panel() { return hosted->referenceEditor->getAdvancedDrawer().getPanel(); }

    static Rectangle<int> inEditor (const juce::Component& from, Rectangle<int> area)
    {
        return hosted->referenceEditor->getLocalArea (&from, area);
    }

    static const AdvancedSection& section (const char* title)
    {
        const auto* s = panel().findSection (title);
        EXPECT_NE (s, nullptr) << title;
        return *s;
    }

    static bool isShown (const char* title)
    {
        for (int i : panel().visibleSectionIndices())
            if (panel().getSections()[(size_t) i].title == title)
                return true;
        return false;
    }

    static ParamControl& control (const char* title, const char* id)
    {
        for (const auto& c : section (title).controls)
            if (c.paramId == id)
                return *c.control;
        throw std::runtime_error (id);
    }

    // Each title is shown by the reference and the hosted window shows it at the same place.
    static void expectTitlesLikeReference (std::initializer_list<const char*> titles)
    {
        for (const auto* title : titles)
        {
            EXPECT_TRUE (isShown (title)) << title;
            EXPECT_TRUE (hosted->showsLikeReference (inEditor (panel(), section (title).nameRect), 10000)) << title;
        }
    }

    // The values in the edited part of both: the hosted plug-in through its state.
    static void setPartValues (const std::map<juce::String, double>& values)
    {
        ASSERT_TRUE (OX4Test::setHostedPartValues (*hosted->plugin, values));
        auto& reference = *hosted->reference;
        for (const auto& [id, value] : values)
            reference.setPartParam (reference.getEditedPart(), id, (float) value);
        panel().refreshFromProcessor();
    }

    // The centre of a control of the reference panel in editor coordinates.
    static juce::Point<int> centreOf (ParamControl& c) { return inEditor (c, c.getLocalBounds()).getCentre(); }

};

} // namespace

TEST_F (HostedSoundDesign, TheDefaultSoundShowsTheFmSections)
{
    expectTitlesLikeReference ({ "Engine", "FM Algo", "OP 1", "OP 2", "OP 3", "OP 4", "OP 5", "OP 6", "Pitch",
                                 "Sub / Noise", "Filter", "Filter 2", "Filter Env", "Amp Env", "Voice", "Drive / Out" });
    EXPECT_FALSE (isShown ("OSC 1"));
    // Operator 6 of the default sound runs at a fixed frequency: its knob reads "Fixed Hz".
    auto& fixedHz = control ("OP 6", "fmOp6FixedHz");
    EXPECT_TRUE (fixedHz.isVisible());
    EXPECT_FALSE (control ("OP 6", "fmOp6Ratio").isVisible());
    EXPECT_TRUE (hosted->showsLikeReference (inEditor (fixedHz, fixedHz.getLocalBounds()), 10000));
}

TEST_F (HostedSoundDesign, ASubtractivePartShowsBothOscillators)
{
    setPartValues ({ { "engine", 0.0 } });
    expectTitlesLikeReference ({ "OSC 1", "OSC 2" });
    EXPECT_FALSE (isShown ("OP 1"));
}

TEST_F (HostedSoundDesign, Filter2RoutingOffDimsItsSectionWhoseKnobsStayDraggable)
{
    setPartValues ({ { "filterRouting", 1.0 } });
    EXPECT_FALSE (section ("Filter 2").dimmed);
    const auto box = inEditor (panel(), section ("Filter 2").boxRect);
    EXPECT_TRUE (hosted->showsLikeReference (box, 10000)) << "Filter 2 in series";

    setPartValues ({ { "filterRouting", 0.0 }, { "filter2Cutoff", 1000.0 } });
    EXPECT_TRUE (section ("Filter 2").dimmed);
    auto& cutoff = control ("Filter 2", "filter2Cutoff");
    EXPECT_NEAR (cutoff.getAlpha(), 0.32f, 0.005f);
    EXPECT_TRUE (hosted->showsLikeReference (box, 10000)) << "Filter 2 dimmed";

    hosted->drag (centreOf (cutoff), { 0, -80 });
    const auto moved = OX4Test::hostedPartValue (*hosted->plugin, "filter2Cutoff");
    ASSERT_TRUE (moved.has_value());
    EXPECT_GT (*moved, 1500.0) << "the dimmed knob was dragged";
}

TEST_F (HostedSoundDesign, AKnobDraggedInThePanelChangesWhatThePartPlays)
{
    // A plain low-pass whose cutoff alone decides the brightness.
    setPartValues ({ { "engine", 0.0 }, { "filterCutoff", 200.0 }, { "filterEnvAmt", 0.0 }, { "filterKeyTrk", 0.0 },
                     { "filterReso", 0.0 }, { "filterType", 0.0 } });
    runMessageLoop (200);
    const double dark = OX4Test::partBrightness (*hosted->plugin);
    hosted->drag (centreOf (control ("Filter", "filterCutoff")), { 0, -120 });
    const auto cutoff = OX4Test::hostedPartValue (*hosted->plugin, "filterCutoff");
    ASSERT_TRUE (cutoff.has_value());
    EXPECT_GT (*cutoff, 1000.0);
    const double bright = OX4Test::partBrightness (*hosted->plugin);
    EXPECT_GT (bright, dark * 3.0) << dark << " -> " << bright;
}

TEST_F (HostedSoundDesign, TheModTabShowsItsSectionsAndTheGridHeadings)
{
    auto& strip = panel().getTabStrip();
    auto* mod = strip.buttons[3];
    ASSERT_EQ (mod->getButtonText(), "MOD");
    const auto at = inEditor (strip, mod->getBounds()).getCentre();
    const auto origin = hosted->x.screenBounds (hosted->pluginWindow).getPosition();
    hosted->x.movePointer (origin + at);
    runMessageLoop (60);
    hosted->x.setButton (true);
    runMessageLoop (60);
    hosted->x.setButton (false);
    runMessageLoop (200);
    mod->triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([] { return panel().getCurrentTab() == 2; }, 5000));

    expectTitlesLikeReference ({ "LFO 1", "LFO 2", "Env 3", "Arp", "MOD 1", "MOD 8" });
    const auto& headings = panel().getModGrid().modGridHeadings;
    ASSERT_EQ (headings.size(), 8u);
    for (const auto& heading : headings)
        EXPECT_TRUE (hosted->showsLikeReference (inEditor (panel(), heading.bounds), 10000)) << heading.text;
    EXPECT_TRUE (hosted->showsLikeReference (inEditor (strip, strip.getLocalBounds()), 10000)) << "MOD is the tab on";
}

// ---- clicks on the header's tabs ----

namespace
{
class HostedTabClicks : public OX4Test::HostedDefaultSoundSuite
{
};
} // namespace

TEST_F (HostedTabClicks, EveryClickLightsItsTabWithoutAMoveAfterIt)
{
    auto& editor = *hosted->referenceEditor;
    auto& panel = editor.getAdvancedDrawer().getPanel();
    auto& strip = panel.getTabStrip();
    const auto stripArea = editor.getLocalArea (&strip, strip.getLocalBounds());
    // What the strip shows with each tab lit, drawn by the reference.
    struct Tab
    {
        juce::String label;
        int id;
        juce::Rectangle<int> button;
        juce::Image lit;
    };
    std::vector<Tab> tabs;
    for (auto* button : strip.buttons)
        for (const auto& entry : panel.getTabEntries())
            if (entry.button == button)
            {
                panel.setCurrentTab (entry.tabId);
                tabs.push_back ({ button->getButtonText(), entry.tabId, editor.getLocalArea (&strip, button->getBounds()),
                                  hosted->referenceImage() });
            }
    panel.setCurrentTab (0);
    ASSERT_EQ (tabs.size(), 5u);
    const auto litTab = [&] (const juce::Image& shown) -> juce::String {
        for (const auto& t : tabs)
            if (mismatchShare (shown, t.lit, stripArea) < 0.005)
                return t.label;
        return "none";
    };
    const auto tab = [&] (const char* label) -> const Tab& {
        for (const auto& t : tabs)
            if (t.label == label)
                return t;
        throw std::runtime_error (label);
    };

    // Leaving MOD most often; the press times run from 40 to 130 ms, the points over each button.
    const char* const order[] = { "MOD", "SYNTH", "MOD", "FX", "MOD", "MIX", "MOD", "AI", "MOD", "SYNTH",
                                  "FX", "MOD", "AI", "MIX", "MOD", "FX", "SYNTH", "MOD", "MIX", "SYNTH" };
    const auto origin = hosted->x.screenBounds (hosted->pluginWindow).getPosition();
    juce::StringArray missed;
    int round = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (const auto* label : order)
        {
            const auto& target = tab (label);
            const int pressMs = 40 + (round * 37) % 91;
            const auto inside = target.button.reduced (8, 5);
            const juce::Point<int> at (inside.getX() + (round * 13) % inside.getWidth(), inside.getY() + (round * 7) % inside.getHeight());
            ++round;
            hosted->x.movePointer (origin + at);
            runMessageLoop (30);
            hosted->x.setButton (true);
            runMessageLoop (pressMs);
            hosted->x.setButton (false);
            juce::String shown;
            // A loaded machine may take seconds to show it; a click never taken shows nothing.
            pumpMessagesUntil ([&] { shown = litTab (hosted->x.grab (hosted->pluginWindow)); return shown == target.label; }, 5000);
            if (shown != target.label)
                missed.add (juce::String (label) + " (pressed " + juce::String (pressMs) + " ms) left " + shown + " lit");
        }
    EXPECT_TRUE (missed.isEmpty()) << missed.joinIntoString ("; ");
}

namespace
{
// Each a window in a process of its own, in which nothing was clicked before the test: no
// window of the plug-in has had the keyboard focus yet.
class HostedEditorFirstRightClick : public OX4Test::HostedDefaultSoundSuite
{
protected:
    static ParamControl& filterCutoff()
    {
        const auto* filter = hosted->referenceEditor->getAdvancedDrawer().getPanel().findSection ("Filter");
        if (filter != nullptr)
            for (const auto& c : filter->controls)
                if (c.paramId == "filterCutoff")
                    return *c.control;
        throw std::runtime_error ("no Filter cutoff");
    }

    // The menu that a right-click on the control opens.
    static juce::PopupMenu paramMenuOf (ParamControl& control)
    {
        juce::PopupMenu menu;
        control.menuPresenter = [&] (const juce::PopupMenu& m, const juce::PopupMenu::Options&) { menu = m; };
        control.showParamMenu (juce::PopupMenu::Options().withTargetComponent (&control));
        control.menuPresenter = {};
        return menu;
    }

    // The top of the item with the text inside the menu's window and the item's height, as the
    // look-and-feel lays out the menu; a top of -1 when the menu has no such item.
    static std::pair<int, int> itemPlace (const juce::PopupMenu& menu, const juce::String& text)
    {
        auto& lookAndFeel = hosted->referenceEditor->getLookAndFeel();
        const juce::PopupMenu::Options options;
        int top = lookAndFeel.getPopupMenuBorderSizeWithOptions (options);
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            int width = 0, height = 0;
            lookAndFeel.getIdealPopupMenuItemSizeWithOptions (item.text, item.isSeparator, -1, width, height, options);
            if (item.isSectionHeader)
                height += height / 2;   // the framework's header is half as tall again as an item
            if (! item.isSeparator && ! item.isSectionHeader && item.text == text)
                return { top, height };
            top += height;
        }
        return { -1, 0 };
    }

    // The controller bound to the parameter in the hosted plug-in's state; -1 when none.
    static int hostedBinding (const juce::String& paramId)
    {
        OX4Test::HostedState state (*hosted->plugin);
        if (state.inner != nullptr)
            if (auto* learn = state.inner->getChildByName ("MidiLearn"))
                for (auto* binding : learn->getChildWithTagNameIterator ("Binding"))
                    if (binding->getStringAttribute ("param") == paramId)
                        return binding->getIntAttribute ("cc", -1);
        return -1;
    }

    // Right-clicks a point of one of the plug-in's windows as the first thing done in that window,
    // moves the pointer by steps onto the item at that place of the menu, and chooses the item
    // once the pointer has rested there well past the menu's check, every 50 ms, of whether the
    // process is in front. Meanwhile a window manager that keeps the focus on the windows it
    // manages takes it from one it does not manage (a menu's) and gives it to its own frame
    // around the window.
    static void rightClickAndChoose (unsigned long window, juce::Point<int> at, std::pair<int, int> place)
    {
        const auto [itemTop, itemHeight] = place;
        ASSERT_GE (itemTop, 0) << "no such item in the menu";
        auto& x = hosted->x;
        const auto below = x.topWindow();
        hosted->clickInWindow (window, at, 3);
        unsigned long menu = 0;
        ASSERT_TRUE (pumpMessagesUntil ([&] { return (menu = x.topWindow()) != below; }, 10000)) << "no menu opened";

        const auto from = x.screenBounds (window).getPosition() + at;
        const auto menuBounds = x.screenBounds (menu);
        const juce::Point<int> item (menuBounds.getX() + 30, menuBounds.getY() + itemTop + itemHeight / 2);
        for (int i = 1; i <= 6; ++i)
        {
            x.movePointer (from + (item - from) * i / 6);
            runMessageLoop (80);
        }

        // The keyboard focus is where a left click leaves it: on the window clicked, or with the
        // pointer under a window manager that makes it follow the pointer, not on the menu's own
        // window.
        const auto focus = x.inputFocus();
        EXPECT_TRUE (focus == 0 || x.isWithin (focus, window)) << "the right-click left the keyboard focus on window 0x" << std::hex << focus;
        if (focus != 0 && x.isOverrideRedirect (focus))
            x.setInputFocus (x.frameOf (window));
        for (int i = 1; i <= 4; ++i)
        {
            x.movePointer (item + juce::Point<int> (4 * i, 0));
            runMessageLoop (80);
        }
        runMessageLoop (800);
        ASSERT_EQ (x.topWindow(), menu) << "the menu closed itself as the pointer moved into it";

        x.setButton (true);
        runMessageLoop (100);
        x.setButton (false);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return x.topWindow() != menu; }, 10000)) << "choosing the item closes the menu";
    }
};

class HostedEditorFirstRightClickOnARackRow : public HostedEditorFirstRightClick
{
};

// Runs on a display without a window manager (the test command leaves twm out for a suite of
// this name), where the steps of the right-click play the part of a manager whose focus follows
// clicks. twm's focus follows the pointer: it gives the browser's window the focus as the pointer
// comes in from the editor, so no press in that window would ever be the one that first focuses it.
class HostedEditorFirstRightClickInThePresetBrowserWithoutWindowManager : public HostedEditorFirstRightClick
{
};

class HostedEditorHoveredBeforeAnyClick : public OX4Test::HostedDefaultSoundSuite
{
};
} // namespace

TEST_F (HostedEditorFirstRightClick, OpensAMenuThatStaysWhileThePointerMovesIntoItAndLearnsACc)
{
    auto& cutoff = filterCutoff();
    ASSERT_EQ (hostedBinding ("filterCutoff"), -1);

    // The right-click on FILTER "Cut", onto "Learn MIDI CC".
    const auto at = hosted->referenceEditor->getLocalArea (&cutoff, cutoff.getLocalBounds()).getCentre();
    rightClickAndChoose (hosted->pluginWindow, at, itemPlace (paramMenuOf (cutoff), "Learn MIDI CC"));
    if (HasFatalFailure())
        return;

    // Learning is armed: the next controller moved binds to the cutoff.
    renderBlocks (*hosted->plugin, 2, 256, { { 0, 0, juce::MidiMessage::controllerEvent (1, 21, 64) } });
    EXPECT_EQ (hostedBinding ("filterCutoff"), 21);
}

TEST_F (HostedEditorFirstRightClickOnARackRow, OpensTheRowMenuThatStaysAndOpensThePresetBrowser)
{
    // The right-click on part 2's name in the rack, onto the row menu's "Load Preset...".
    const auto rack = hosted->referenceEditor->getLayout().rack;
    const juce::Point<int> at (rack.getX() + 80, rack.getY() + rack.getHeight() * 3 / 32);
    juce::PopupMenu rowMenu;
    rowMenu.addSectionHeader ("Part 2");
    rowMenu.addItem ("Load Preset...", [] {});
    rightClickAndChoose (hosted->pluginWindow, at, itemPlace (rowMenu, "Load Preset..."));
    if (HasFatalFailure())
        return;

    EXPECT_TRUE (pumpMessagesUntil ([] { return hosted->x.findDescendantOfSize (hosted->x.rootWindow(), LoadPresetDialog::kWidth,
                                                                                LoadPresetDialog::kHeight) != 0; },
                                    10000))
        << "the preset browser did not open";
}

TEST_F (HostedEditorFirstRightClickInThePresetBrowserWithoutWindowManager, OpensTheDeleteMenuOfAUserRowThatStaysAndDeletesThePreset)
{
    // A user preset of the default sound's category, so that its row shows beside the one of the
    // sound that plays.
    const auto& root = hosted->reference->getPresetsRoot();
    ASSERT_TRUE (saveUserPreset (root, "Kept Tine", "my own tine", {}, { "keys" }, false, 0).wasOk());
    const auto file = userPresetFile (root, "Kept Tine");
    ASSERT_TRUE (file.existsAsFile());

    // The browser of this process over the same presets folder, as the editor opens it: the
    // place of the row's delete mark.
    auto& editor = *hosted->referenceEditor;
    auto& actions = editor.getPresetActions();
    const auto name = hosted->reference->getPartPresetName (0);
    actions.trackPresetName (name);
    LoadPresetDialog expected (root);
    expected.setSize (LoadPresetDialog::kWidth, LoadPresetDialog::kHeight);
    expected.restoreViewState (hosted->reference->getPresetDialogViewState());
    expected.setLoadedPreset (actions.getTrackedFile(), name);
    const auto& rows = expected.getShownRows();
    int row = 0;
    while (row < rows.size() && expected.getEntries()[rows[row]].file != file)
        ++row;
    ASSERT_LT (row, rows.size()) << "the browser does not list the user preset";
    auto& list = expected.getList();
    const auto rowArea = list.getRowPosition (row, true);
    ASSERT_TRUE (list.getLocalBounds().contains (rowArea)) << "the user preset's row is not on show";
    const auto at = expected.getLocalArea (&list, rowArea).getTopRight() + juce::Point<int> (-14, rowArea.getHeight() / 2);

    // The patch name opens "LOAD PRESET"; once it shows, the right-click on the row's delete mark
    // is the first thing done in its window, onto the menu's delete item.
    hosted->click (editor.getLayout().transport.getCentre());
    auto& x = hosted->x;
    unsigned long browser = 0;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return (browser = x.findDescendantOfSize (x.rootWindow(), LoadPresetDialog::kWidth,
                                                                                   LoadPresetDialog::kHeight)) != 0; },
                                    10000))
        << "the preset browser did not open";
    const auto shown = expected.createComponentSnapshot (expected.getLocalBounds());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return mismatchShare (x.grab (browser), shown, shown.getBounds()) < 0.01; }, 10000))
        << "the browser does not show what this process's browser shows";
    const juce::String deleteItem ("Delete \"Kept Tine\"");
    juce::PopupMenu deleteMenu;
    deleteMenu.addItem (1, deleteItem);
    deleteMenu.addItem (2, "Cancel");
    rightClickAndChoose (browser, at, itemPlace (deleteMenu, deleteItem));
    if (HasFatalFailure())
        return;

    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! file.existsAsFile(); }, 10000)) << "the delete item did not delete the preset";
}

TEST_F (HostedEditorHoveredBeforeAnyClick, ShowsTheTipOfTheMenuButton)
{
    auto& editor = *hosted->referenceEditor;
    const auto button = editor.getLayout().menuButton;
    juce::String tip;
    for (auto* child : editor.getChildren())
        if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getButtonText() == "MENU")
            tip = b->getTooltip();
    ASSERT_TRUE (tip.isNotEmpty());

    // The pointer comes from outside the window and rests on "MENU".
    auto& x = hosted->x;
    x.movePointer ({ 2, 2 });
    runMessageLoop (200);
    const auto rest = button.getCentre() + juce::Point<int> (6, 2);
    x.movePointer (x.screenBounds (hosted->pluginWindow).getPosition() + rest);
    const auto tipArea = editor.getLookAndFeel().getTooltipBounds (tip, rest, editor.getLocalBounds());
    const auto expected = hosted->referenceImage();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return mismatchShare (x.grab (hosted->pluginWindow), expected, tipArea) > 0.2; }, 6000))
        << "no tip shows beside the pointer";
    // Nothing else changed: the hover took nothing.
    EXPECT_LT (mismatchShare (x.grab (hosted->pluginWindow), expected, editor.getLayout().keyboard), 0.01);
}

namespace
{
class HostedFloatingWindows : public OX4Test::HostedDefaultSoundSuite
{
protected:
    // The window of the size that the hosted plug-in opened on the screen; 0 when none opens.
    static unsigned long waitForWindow (int width, int height)
    {
        unsigned long found = 0;
        pumpMessagesUntil ([&] { return (found = hosted->x.findDescendantOfSize (hosted->x.rootWindow(), width, height)) != 0; },
                           10000);
        return found;
    }
};
} // namespace

TEST_F (HostedFloatingWindows, AreNamedAfterTheirDialogs)
{
    auto& editor = *hosted->referenceEditor;
    hosted->click (editor.getLayout().transport.getCentre());
    const auto browser = waitForWindow (LoadPresetDialog::kWidth, LoadPresetDialog::kHeight);
    ASSERT_NE (browser, 0u) << "the preset browser did not open";
    EXPECT_EQ (hosted->x.windowName (browser), "LOAD PRESET");

    // "?" closes the browser (a press outside it) and opens the help and feedback window.
    auto& header = editor.getHeader();
    hosted->click (editor.getLocalArea (&header, header.getHelpButtonArea()).getCentre());
    const auto feedback = waitForWindow (FeedbackDialog::kWidth, FeedbackDialog::kHeight);
    ASSERT_NE (feedback, 0u) << "the help and feedback window did not open";
    EXPECT_EQ (hosted->x.windowName (feedback), "Help and feedback");
}

TEST_F (HostedEditorOverOddFiles, ThePluginAndItsEditorOpenWithoutWaitingOnThem)
{
    ASSERT_NE (hosted->plugin, nullptr);
    ASSERT_NE (hosted->hostWindow, nullptr) << "the host got no editor";
    EXPECT_NE (hosted->pluginWindow, 0u) << "the hosted editor's window did not open";
    // The plug-in's start-up message has run: the default sound's name shows.
    EXPECT_TRUE (hosted->showsLikeReference (hosted->referenceEditor->getLayout().transport, 20000));
    EXPECT_EQ (hosted->referenceEditor->getTransport().getShownText(), "Warm Tine EP");
    EXPECT_FALSE (rescue->rescued()) << "a FIFO was read as a file";

    // The browser of the editor in this process lists the bank and the user's files that claim
    // to be presets, and opens at once.
    hosted->referenceEditor->getTransport().onNameClicked();
    runMessageLoop (300);
    auto* dialog = hosted->referenceEditor->getLoadPresetDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isShowing());
    EXPECT_EQ (dialog->getEntries().size(), 116 + 2);   // the FIFO and the link in "User"
    EXPECT_FALSE (rescue->rescued()) << "the browser read a FIFO as a file";

    // The loose FIFO stays where it was; the settings file is still the FIFO nothing wrote to.
    const auto presets = OX4Platform::productFolder().getChildFile ("Presets");
    EXPECT_TRUE (OX4Test::isSpecialFile (presets.getChildFile ("x.json"), OX4Test::SpecialFile::fifo));
    EXPECT_TRUE (OX4Test::isSpecialFile (presets.getChildFile ("User").getChildFile ("x.json"), OX4Test::SpecialFile::fifo));
}
