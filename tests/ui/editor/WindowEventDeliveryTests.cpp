// Events that the X11 client library has already read from the display connection, in a real
// window of this process on the virtual X display that the test command starts (Xvfb with twm).
// The framework handles events only when its connection becomes readable, and each of its
// requests that waits for a reply reads the events that arrived meanwhile into the library's
// queue, where nothing announces them. The test strands events that way on purpose, with the
// window-state query the refresh tick itself asks, and no pointer moves afterwards (a move would
// bring the queue along): the window must still repaint what a closed dialog uncovered and take
// a click on the tabs at once, not when the pointer next moves.

#include "ui/editor/OrvexSynthAudioProcessorEditor.h"

#include "common/MessageLoop.h"
#include "common/TemporaryHome.h"
#include "platform/WindowEvents.h"
#include "processor/PluginProcessor.h"
#include "processor/persistence/PresetFiles.h"
#include "ui/support/GuiTestSupport.h"
#include "ui/support/HostedWindow.h"
#include "ui/support/XSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// How long a check waits for what must arrive: a slow two-core machine running the sanitizer
// builds beside these tests may take seconds. The fault is an event that never arrives, so a
// pass returns as soon as it came and the margin costs nothing.
constexpr int kArrivalMs = 8000;

class StrandedWindowEvents : public ::testing::Test
{
protected:
    TemporaryHome home;
    OX4Test::XSession x;
    std::unique_ptr<OrvexSynthAudioProcessor> processor;
    std::unique_ptr<OrvexSynthAudioProcessorEditor> editor;

    void SetUp() override
    {
        ASSERT_TRUE (x.isOpen()) << "no X display";
        processor = std::make_unique<OrvexSynthAudioProcessor>();
        ASSERT_TRUE (pumpMessagesUntil ([this] { return processor->hasHandledStartupMessage(); }, 60000));
        editor = std::make_unique<OrvexSynthAudioProcessorEditor> (*processor);
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (0);
        editor->setVisible (true);
        ASSERT_NE (editor->getPeer(), nullptr);
        // The pointer rests away from the editor, so that no move or hover of its own wakes the
        // connection during a check.
        x.movePointer ({ 1900, 1060 });
        ASSERT_TRUE (showsItself ({ 0, 0, 1280, 720 }, 10000)) << "the window never showed the editor";
    }

    void TearDown() override
    {
        editor.reset();
        runMessageLoop (100);
        processor.reset();
    }

    unsigned long window() const { return reinterpret_cast<unsigned long> (editor->getPeer()->getNativeHandle()); }

    // Waits until the window shows what the editor paints, in an area of the editor.
    bool showsItself (juce::Rectangle<int> area, int timeoutMs)
    {
        return pumpMessagesUntil ([&] {
            const auto painted = editor->createComponentSnapshot (editor->getLocalBounds());
            return OX4Test::mismatchShare (x.grab (window()), painted, area) < 0.01;
        }, timeoutMs);
    }

    // Clicks at a point of the screen as a user would, then lets the framework read the press and
    // the release into the library's queue through a request that waits for a reply (the state
    // query of the window's peer), before its event loop has seen the connection readable.
    void clickAndStrand (juce::ComponentPeer& peer, juce::Point<int> at, int pressMs)
    {
        x.movePointer (at);
        runMessageLoop (60);
        x.setButton (true);
        juce::Thread::sleep (pressMs);
        x.setButton (false);
        x.sync();
        juce::Thread::sleep (20);
        peer.isMinimised();
    }
};

void clickButtonOf (juce::Component& window, const juce::String& text)
{
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
        {
            button->triggerClick();
            return;
        }
    ADD_FAILURE() << "no button " << text;
}
} // namespace

TEST_F (StrandedWindowEvents, TheAreaAClosedDialogUncoveredShowsTheEditorAgainAtOnce)
{
    // An existing user preset, so that saving under its name asks "Overwrite Preset".
    editor->getPresetDialogs().openSaveDialog();
    auto* first = OX4Test::waitForAlertWindow ("Save Preset");
    ASSERT_NE (first, nullptr);
    first->getTextEditor ("name")->setText ("Kept");
    clickButtonOf (*first, "Save");
    runMessageLoop (300);
    ASSERT_TRUE (userPresetsFolder ({}).getChildFile ("Kept.json").existsAsFile());

    struct Case
    {
        const char* what;
        // Opens the window and returns it (null when it did not open).
        std::function<juce::Component*()> open;
        std::function<void (juce::Component&)> close;
    };
    const Case cases[] = {
        { "Save Preset",
          [this] {
              editor->getPresetDialogs().openSaveDialog();
              return static_cast<juce::Component*> (OX4Test::waitForAlertWindow ("Save Preset"));
          },
          [] (juce::Component& w) { clickButtonOf (w, "Cancel"); } },
        { "Overwrite Preset",
          [this]() -> juce::Component* {
              editor->getPresetDialogs().openSaveDialog();
              auto* save = OX4Test::waitForAlertWindow ("Save Preset");
              if (save == nullptr)
                  return nullptr;
              save->getTextEditor ("name")->setText ("Kept");
              clickButtonOf (*save, "Save");
              return OX4Test::waitForAlertWindow ("Overwrite Preset");
          },
          [] (juce::Component& w) { clickButtonOf (w, "Cancel"); } },
        { "the preset browser",
          [this]() -> juce::Component* {
              editor->openLoadPresetDialog();
              runMessageLoop (300);
              auto* dialog = editor->getLoadPresetDialog();
              return dialog != nullptr ? dialog->getTopLevelComponent() : nullptr;
          },
          [this] (juce::Component&) { editor->getLoadPresetDialog()->getCloseButton().triggerClick(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (showsItself ({ 0, 0, 1280, 720 }, kArrivalMs)) << "before opening";
        auto* shown = c.open();
        ASSERT_NE (shown, nullptr);
        runMessageLoop (300);
        const auto covered = editor->getLocalArea (nullptr, shown->getScreenBounds()).getIntersection (editor->getLocalBounds());
        ASSERT_FALSE (covered.isEmpty());
        const auto painted = editor->createComponentSnapshot (editor->getLocalBounds());
        ASSERT_TRUE (pumpMessagesUntil ([&] { return OX4Test::mismatchShare (x.grab (window()), painted, covered) > 0.1; }, kArrivalMs))
            << "the window never covered the editor";

        c.close (*shown);
        EXPECT_TRUE (showsItself (covered, kArrivalMs)) << "the uncovered area still shows the closed window";
    }
}

TEST_F (StrandedWindowEvents, EveryTabClickIsTakenAlsoWhenTheFrameworkHasReadItAlready)
{
    auto& panel = editor->getAdvancedDrawer().getPanel();
    auto& strip = panel.getTabStrip();
    const auto tabAt = [&] (const juce::String& label) {
        for (auto* b : strip.buttons)
            if (b->getButtonText() == label)
                return b;
        return static_cast<juce::Button*> (nullptr);
    };
    struct Click
    {
        const char* tab;
        int id;
        int pressMs;
    };
    // Into and out of MOD from every side, with presses from 40 to 130 ms.
    const Click clicks[] = { { "MOD", 2, 40 },   { "SYNTH", 0, 130 }, { "MOD", 2, 75 }, { "FX", 1, 55 },
                             { "MOD", 2, 110 },  { "MIX", 9, 90 },    { "MOD", 2, 60 }, { "AI", 3, 45 },
                             { "MOD", 2, 125 },  { "SYNTH", 0, 70 } };
    for (const auto& click : clicks)
    {
        SCOPED_TRACE (click.tab);
        auto* button = tabAt (click.tab);
        ASSERT_NE (button, nullptr);
        const int before = panel.getCurrentTab();
        ASSERT_NE (before, click.id);
        clickAndStrand (*editor->getPeer(), button->getScreenBounds().getCentre(), click.pressMs);
        // The tick's own delivery is 33 ms away; a loaded machine may take far longer.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return panel.getCurrentTab() == click.id; }, kArrivalMs))
            << "the click was not taken; the tab shown is still " << panel.getCurrentTab();
        EXPECT_TRUE (button->getToggleState());
        EXPECT_EQ (processor->soundDesignTab.load(), click.id);
        if (panel.getCurrentTab() != click.id)
        {
            // Take the lost click out of the queue with a move, so that the next case starts clean.
            x.movePointer ({ 1900, 1060 });
            pumpMessagesUntil ([&] { return panel.getCurrentTab() == click.id; }, kArrivalMs);
        }
    }
}

TEST_F (StrandedWindowEvents, DeliveringHandsOverWhatTheQueueHoldsAndReportsWhetherItHeldAnything)
{
    // Without the editor's timer, only the call itself delivers.
    auto button = std::make_unique<juce::TextButton> ("target");
    int clicked = 0;
    button->onClick = [&clicked] { ++clicked; };
    button->setBounds (300, 300, 120, 40);
    editor.reset();
    runMessageLoop (100);
    button->addToDesktop (0);
    button->setVisible (true);
    runMessageLoop (300);
    ASSERT_NE (button->getPeer(), nullptr);

    while (OX4Platform::deliverStrandedWindowEvents())
    {
    }
    EXPECT_FALSE (OX4Platform::deliverStrandedWindowEvents()) << "an empty queue";

    // The event loop itself waits for the connection to become readable, so the click stays in
    // the queue; any other event that reaches this process's connection meanwhile (one of the
    // window manager's, say), or a press that reached it only after the query, brings the click
    // along, and then there is nothing stranded to deliver.
    clickAndStrand (*button->getPeer(), button->getScreenBounds().getCentre(), 60);
    runMessageLoop (300);
    if (clicked != 0)
    {
        button->removeFromDesktop();
        x.movePointer ({ 1900, 1060 });
        GTEST_SKIP() << "the display delivered the click before it could be stranded (another event woke the connection)";
    }

    EXPECT_TRUE (OX4Platform::deliverStrandedWindowEvents());
    EXPECT_EQ (clicked, 1);
    EXPECT_FALSE (OX4Platform::deliverStrandedWindowEvents());
    button->removeFromDesktop();
    x.movePointer ({ 1900, 1060 });
}
