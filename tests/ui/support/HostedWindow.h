#pragma once

// The built OX-4.vst3 opened through the framework's VST3 hosting in a window on the virtual X
// display that the test command starts, beside the same editor built in this process as the
// reference of what the window must show. The base fixture shares one such window per suite.

#include "ui/editor/OrvexSynthAudioProcessorEditor.h"

#include "common/MessageLoop.h"
#include "params/ParamCatalogue.h"
#include "common/TemporaryHome.h"
#include "platform/UserFolders.h"
#include "processor/PluginProcessor.h"
#include "processor/support/HostTestSupport.h"
#include "ui/editor/mixer/MixerPanel.h"
#include "ui/support/GuiTestSupport.h"
#include "ui/support/XSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace OX4Test
{
constexpr int kWidth = 1280;
const juce::Point<int> kWindowOrigin { 40, 40 };

inline juce::File settingsFile()
{
    return OX4Platform::productFolder().getChildFile ("UserSettings.xml");
}

// How much two images differ inside a rectangle: the share of pixels whose channels differ by
// more than 48 (text and edges differ by far more; renderer rounding by far less).
inline double mismatchShare (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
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
    // settings: the attributes of a settings file to start from (none when empty); prepareHome,
    // when given, runs in the temporary home before anything else.
    HostedWindow (int windowWidth, int windowHeight, const juce::String& settings = {},
                  const std::function<void()>& prepareHome = {})
        : width (windowWidth), height (windowHeight)
    {
        if (prepareHome)
            prepareHome();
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
    bool showsLikeReference (juce::Rectangle<int> area, int timeoutMs)
    {
        const auto expected = referenceImage();
        return pumpMessagesUntil ([&] { return mismatchShare (x.grab (pluginWindow), expected, area) < 0.01; }, timeoutMs);
    }

    // Moves the pointer to a point of the editor and clicks a button there: 1 the left, 3 the right.
    void click (juce::Point<int> at, int button = 1) { clickInWindow (pluginWindow, at, button); }

    // The same at a point of another window that the plug-in opened (its top-left corner at 0, 0).
    void clickInWindow (unsigned long window, juce::Point<int> at, int button = 1)
    {
        x.movePointer (x.screenBounds (window).getPosition() + at);
        runMessageLoop (100);
        x.setButton (true, button);
        runMessageLoop (60);
        x.setButton (false, button);
        runMessageLoop (100);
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

    // With the MIX tab shown in both editors: drags the cap of a part's level fader in the hosted
    // window by this many window pixels and returns how far the cap moved, in window pixels, from
    // the hosted part's level placed on the reference's fader. The level is then put back.
    float dragLevelFaderCap (int part, int windowPixels)
    {
        auto& fader = referenceEditor->getAdvancedDrawer().getPanel().getMixerPanel().getStrip (part).getFader();
        auto* mine = reference->getParameterTree().getParameter (partMixerParamId (0, part).getParamID());
        auto* theirs = plugin->getParameters()[mine->getParameterIndex()];
        const auto capOf = [&] { return fader.getPositionOfValue (mine->convertFrom0to1 (theirs->getValue())); };
        const float scale = static_cast<float> (width) / kWidth;
        const float start = theirs->getValue();
        const float before = capOf();
        const auto cap = referenceEditor->getLocalPoint (&fader, juce::Point<float> (fader.getWidth() / 2.0f, before));
        drag ((cap * scale).roundToInt(), { 0, windowPixels });
        const float moved = (capOf() - before) * scale;
        theirs->setValueNotifyingHost (start);
        runMessageLoop (200);
        return moved;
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

// The base of every suite that shares one hosted window at 1280 x 720: each test starts only
// when the display, the plug-in and its window are there.
class HostedEditorSuite : public ::testing::Test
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

// The suites that start from the default sound: each test begins once the hosted plug-in and
// the reference editor both show it (its name in the transport).
class HostedDefaultSoundSuite : public HostedEditorSuite
{
protected:
    void SetUp() override
    {
        HostedEditorSuite::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE (hosted->showsLikeReference (hosted->referenceEditor->getLayout().transport, 20000));
    }
};
} // namespace OX4Test
