// The real editor, opened from the built OX-4.vst3 through the framework's VST3 hosting in a
// window on the virtual X display that the test command starts (Xvfb with twm). What the hosted
// window shows is compared with the same editor drawn in this process: the window's size, the
// header's texts at their places, the default sound's name; the pointer then plays a key and
// drags the resize grip, which stores "UiScale". Ctrl+Z goes to an editor window of this process
// through its window peer, as the system's key event does, since Linux hosts may never give a
// plug-in window the keyboard focus.

#include "ui/editor/OrvexSynthAudioProcessorEditor.h"

#include "platform/UserFolders.h"
#include "processor/PluginProcessor.h"
#include "processor/support/HostTestSupport.h"
#include "ui/support/GuiTestSupport.h"
#include "ui/support/XSession.h"

#include <gtest/gtest.h>

#include <memory>

using juce::Rectangle;

namespace
{
constexpr int kWidth = 1280;
const juce::Point<int> kWindowOrigin { 40, 40 };

juce::File settingsFile()
{
    return OX4Platform::productFolder().getChildFile ("UserSettings.xml");
}

// How much two images differ inside a rectangle: the share of pixels whose channels differ by
// more than 48 (text and edges differ by far more; renderer rounding by far less).
double mismatchShare (const juce::Image& a, const juce::Image& b, Rectangle<int> area)
{
    area = area.getIntersection (a.getBounds()).getIntersection (b.getBounds());
    if (area.isEmpty())
        return 1.0;
    int mismatched = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (OX4Test::colourDistance (a.getPixelAt (x, y).withAlpha (1.0f), b.getPixelAt (x, y).withAlpha (1.0f)) > 48)
                ++mismatched;
    return mismatched / static_cast<double> (area.getWidth() * area.getHeight());
}

// The built bundle in a window of its own, beside the same editor built in this process. The
// members go in reverse order: the windows first, the plug-in last.
struct HostedWindow
{
    // settings: the attributes of a settings file to start from (none when empty).
    HostedWindow (int windowWidth, int windowHeight, const juce::String& settings = {})
        : width (windowWidth), height (windowHeight)
    {
        if (settings.isNotEmpty())
        {
            settingsFile().getParentDirectory().createDirectory();
            settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OX4USER " + settings + "/>\n");
        }
        formats.addDefaultFormats();
        plugin = loadBuiltPlugin (formats);
        if (plugin == nullptr)
            return;
        plugin->prepareToPlay (48000.0, 256);

        reference = std::make_unique<OrvexSynthAudioProcessor>();
        pumpMessagesUntil ([this] { return reference->hasHandledStartupMessage(); }, 60000);
        referenceEditor = std::make_unique<OrvexSynthAudioProcessorEditor> (*reference);
        // The reference shows what the settings ask for, whatever this process's own reading of them.
        referenceEditor->setKeyboardShown (settings.contains ("ShowKeyboard=\"0\"") ? false : true);
        referenceEditor->setUiScale (settings.contains ("UiScale=\"200\"") ? 200 : 100, false);

        hostWindow.reset (plugin->createEditorIfNeeded());
        if (hostWindow == nullptr)
            return;
        hostWindow->setTopLeftPosition (kWindowOrigin);
        hostWindow->addToDesktop (0);
        hostWindow->setVisible (true);
        pumpMessagesUntil ([this] { return findPluginWindow() != 0; }, 30000);
    }

    ~HostedWindow()
    {
        hostWindow.reset();
        if (plugin != nullptr)
            plugin->releaseResources();
    }

    unsigned long findPluginWindow()
    {
        if (hostWindow == nullptr || hostWindow->getPeer() == nullptr)
            return 0;
        const auto host = reinterpret_cast<unsigned long> (hostWindow->getPeer()->getNativeHandle());
        pluginWindow = x.findDescendantOfSize (host, width, height);
        return pluginWindow;
    }

    juce::Image grab()
    {
        runMessageLoop (100);
        return x.grab (pluginWindow);
    }

    juce::Image referenceImage()
    {
        return referenceEditor->createComponentSnapshot (referenceEditor->getLocalBounds(), true,
                                                         static_cast<float> (width) / kWidth);
    }

    // Waits until the hosted window shows what the reference shows in the area.
    bool showsLikeReference (Rectangle<int> area, int timeoutMs)
    {
        const auto expected = referenceImage();
        return pumpMessagesUntil ([&] { return mismatchShare (x.grab (pluginWindow), expected, area) < 0.01; }, timeoutMs);
    }

    // Presses the pointer at a point of the editor, moves it by steps and releases it.
    void drag (juce::Point<int> from, juce::Point<int> by)
    {
        const auto origin = x.screenBounds (pluginWindow).getPosition();
        x.movePointer (origin + from);
        runMessageLoop (60);
        x.setButton (true);
        runMessageLoop (60);
        for (int i = 1; i <= 4; ++i)
        {
            x.movePointer (origin + from + by * i / 4);
            runMessageLoop (60);
        }
        x.setButton (false);
        runMessageLoop (200);
    }

    const int width, height;
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    OX4Test::XSession x;
    juce::AudioPluginFormatManager formats;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<OrvexSynthAudioProcessor> reference;
    std::unique_ptr<OrvexSynthAudioProcessorEditor> referenceEditor;
    std::unique_ptr<juce::AudioProcessorEditor> hostWindow;
    unsigned long pluginWindow = 0;
};

class HostedEditor : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { hosted = std::make_unique<HostedWindow> (1280, 720); }
    static void TearDownTestSuite() { hosted.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE (hosted->x.isOpen()) << "no X display";
        ASSERT_NE (hosted->plugin, nullptr);
        ASSERT_NE (hosted->pluginWindow, 0u) << "the hosted editor's window did not open at 1280 x 720";
    }

    static inline std::unique_ptr<HostedWindow> hosted;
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
class HostedEditorWithoutWindowManager : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { hosted = std::make_unique<HostedWindow> (1280, 720); }
    static void TearDownTestSuite() { hosted.reset(); }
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

TEST_F (HostedEditorWithoutWindowManager, OpensAndNothingClosesHidesOrShrinks)
{
    ASSERT_NE (hosted->plugin, nullptr);
    ASSERT_NE (hosted->pluginWindow, 0u) << "the hosted editor's window did not open at 1280 x 720";
    // A few seconds of refresh ticks, with their 15-tick checks of the account and the fit.
    runMessageLoop (2500);
    EXPECT_EQ (hosted->hostWindow->getWidth(), 1280);
    EXPECT_EQ (hosted->hostWindow->getHeight(), 720);
    EXPECT_NE (hosted->findPluginWindow(), 0u) << "the window was hidden or changed its size";
    EXPECT_TRUE (hosted->showsLikeReference ({ 0, 0, 1280, 720 }, 20000));
}
