// Writes PNG pictures of the real editor: the built OX-4.vst3 hosted through the framework's VST3
// hosting in a window on the X display in DISPLAY, grabbed from the screen at 100 % and 200 %.
// Run it through tests/common/run_under_xvfb.sh with a screen large enough for 200 %:
//
//   OX4_XVFB_SCREEN=3200x1800 tests/common/run_under_xvfb.sh build/tests/ox4_screenshots <folder>
//
// Each shot brings the window into a state (a tab, a dialog, a played key) and is written as
// <folder>/<shot>-<scale>.png. Panels and dialogs add their shots to the list in makeShots.

#include "common/MessageLoop.h"
#include "common/TemporaryHome.h"
#include "params/FxParamCatalogue.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/OrvexSynthAudioProcessorEditor.h"
#include "ui/editor/header/HeaderGeometry.h"
#include "ui/editor/layout/EditorLayout.h"
#include "ui/editor/mixer/MixerModel.h"
#include "ui/foundation/ParamControl.h"
#include "ui/sounddesign/fx/FxTabView.h"
#include "ui/sounddesign/layout/PanelLayout.h"
#include "ui/support/HostedPartValues.h"
#include "ui/support/XSession.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <vector>

namespace
{
// The hosted editor's window and how to act on it in logical coordinates.
struct Window
{
    OX4Test::XSession& x;
    juce::AudioPluginInstance& plugin;
    unsigned long window = 0;
    float scale = 1.0f;

    juce::Point<int> toScreen (juce::Point<int> logical) const
    {
        return x.screenBounds (window).getPosition()
               + juce::Point<int> (juce::roundToInt (logical.x * scale), juce::roundToInt (logical.y * scale));
    }

    void press (juce::Point<int> logical)
    {
        x.movePointer (toScreen (logical));
        runMessageLoop (80);
        x.setButton (true);
        runMessageLoop (120);
    }

    void release()
    {
        x.setButton (false);
        runMessageLoop (120);
    }

    void click (juce::Point<int> logical)
    {
        press (logical);
        release();
    }

    void rightClick (juce::Point<int> logical)
    {
        x.movePointer (toScreen (logical));
        runMessageLoop (80);
        x.setButton (true, 3);
        runMessageLoop (120);
        x.setButton (false, 3);
        runMessageLoop (300);
    }

    // Lets the plug-in render, so that meters move.
    void play (int blocks)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        for (int i = 0; i < blocks; ++i)
        {
            juce::MidiBuffer midi;
            plugin.processBlock (buffer, midi);
            runMessageLoop (5);
        }
    }
};

struct Shot
{
    const char* name;
    std::function<void (Window&)> before;   // brings the window into the state to picture
    std::function<void (Window&)> after;    // takes it back
    // The window to picture, when not the editor's (a floating dialog); 0 means the editor's.
    std::function<unsigned long (Window&)> window = nullptr;
};

// The window's layout with the keyboard row, on a narrow tab or on the wide MIX tab.
OX4EditorLayout::Bounds editorLayout (bool wideTab)
{
    OX4EditorLayout::Input in;
    in.logoWidth = OX4Header::headerLogoWidth();
    in.nameWidth = OX4Header::headerNameWidth();
    in.wideTab = wideTab;
    return OX4EditorLayout::compute (in);
}

// The centre of a sound-design tab (0 AI, 1 SYNTH, 2 FX, 3 MOD, 4 MIX) in the header.
juce::Point<int> tabCentre (int index)
{
    const auto strip = editorLayout (false).tabStrip;
    return tabStripButtonBounds (5, strip.getWidth(), strip.getHeight())[(size_t) index].translated (strip.getX(), strip.getY()).getCentre();
}

// The SYNTH tab with the edited part on an engine; afterwards back on the default sound's FM.
Shot engineShot (const char* name, int engine)
{
    return { name, [engine] (Window& w) { OX4Test::setHostedPartValues (w.plugin, { { "engine", (double) engine } }); },
             [] (Window& w) { OX4Test::setHostedPartValues (w.plugin, { { "engine", 1.0 } }); } };
}

// The FX tab with the edited part's chain set to the types (the rest empty), and the MOD tab with
// LFO 1 on its step shape; afterwards back on the default sound's chain and the SYNTH tab.
Shot fxChainShot (const char* name, std::vector<int> types)
{
    return { name,
             [types] (Window& w) {
                 std::map<juce::String, double> values;
                 for (int slot = 0; slot < 8; ++slot)
                     values["fxSlot" + juce::String (slot + 1)] = slot < (int) types.size() ? types[(size_t) slot] : 0;
                 OX4Test::setHostedPartValues (w.plugin, values);
                 w.click (tabCentre (2));
                 runMessageLoop (300);
             },
             [] (Window& w) {
                 OX4Test::setHostedPartValues (w.plugin, { { "fxSlot1", 4.0 }, { "fxSlot2", 1.0 }, { "fxSlot3", 3.0 }, { "fxSlot4", 7.0 },
                                                           { "fxSlot5", 0.0 }, { "fxSlot6", 0.0 }, { "fxSlot7", 0.0 }, { "fxSlot8", 0.0 } });
                 w.click (tabCentre (1));
             } };
}

std::vector<Shot> fxTabAndGraphShots()
{
    return { { "fx-default", [] (Window& w) { w.click (tabCentre (2)); }, [] (Window& w) { w.click (tabCentre (1)); } },
             fxChainShot ("fx-empty", {}),
             fxChainShot ("fx-full", { 1, 2, 3, 4, 5, 6, 7, 8 }),
             fxChainShot ("fx-dynamics", { 5, 6, 8 }),
             fxChainShot ("fx-eq-delay", { 7, 2 }),
             { "mod-lfo-step",
               [] (Window& w) {
                   OX4Test::setHostedPartValues (w.plugin, { { "lfoShape", 7.0 } });
                   w.click (tabCentre (3));
               },
               [] (Window& w) {
                   OX4Test::setHostedPartValues (w.plugin, { { "lfoShape", 0.0 } });
                   w.click (tabCentre (1));
               } } };
}

// Where the default sound's modulation depth knob and the undo button lie in the editor, from an
// editor of this process on the same sound at 100 %.
struct FxUndoPoints
{
    juce::Point<int> depthKnob, undoButton;
};

const FxUndoPoints& fxUndoPoints()
{
    static const FxUndoPoints points = [] {
        OrvexSynthAudioProcessor processor;
        pumpMessagesUntil ([&] { return processor.hasHandledStartupMessage(); }, 60000);
        OrvexSynthAudioProcessorEditor editor (processor);
        editor.setUiScale (100, false);
        auto& panel = editor.getAdvancedDrawer().getPanel();
        panel.setCurrentTab (SoundDesignTab::fx);
        FxUndoPoints found;
        for (const auto& section : panel.getFxView().getSections())
            if (section->type == (int) FxKind::Modulation)
            {
                const auto& depth = *section->controls[2];
                found.depthKnob = editor.getLocalArea (&depth, depth.getLocalBounds()).getCentre();
            }
        const auto& undo = editor.getUndoRedo().undoButton;
        found.undoButton = editor.getLocalArea (&undo, undo.getLocalBounds()).getCentre();
        return found;
    }();
    return points;
}

// The FX tab after an undo: the modulation depth knob dragged up, then the header's undo. The
// knob and the effect's graph both show the value from before the drag.
Shot fxUndoShot()
{
    return { "fx-after-undo",
             [] (Window& w) {
                 w.click (tabCentre (2));
                 runMessageLoop (300);
                 const auto knob = fxUndoPoints().depthKnob;
                 w.press (knob);
                 for (int step = 1; step <= 6; ++step)
                 {
                     w.x.movePointer (w.toScreen (knob.translated (0, -10 * step)));
                     runMessageLoop (60);
                 }
                 w.release();
                 runMessageLoop (300);
                 w.click (fxUndoPoints().undoButton);
                 runMessageLoop (300);
             },
             [] (Window& w) { w.click (tabCentre (1)); } };
}

// The centre of strip 5's "Controls" on the MIX tab (the drawer's scroll bar taken as 8 px).
juce::Point<int> stripFiveControls()
{
    const auto drawer = editorLayout (true).content;
    const int panelWidth = drawer.getWidth() - 4 - 8;
    const auto strip = layoutMixerStrips (panelWidth - 24, drawer.getHeight() - 20)[4];
    return layoutMixerStrip (strip.getWidth(), strip.getHeight())
        .controls.translated (drawer.getX() + 2 + kContentX + strip.getX(), drawer.getY() + kContentY + strip.getY())
        .getCentre();
}

// A point of the header with nothing under it: a click there closes a call-out or a menu.
juce::Point<int> emptyHeaderPoint()
{
    const auto layout = editorLayout (false);
    return { (layout.undoRedo.getRight() + layout.tabStrip.getX()) / 2, layout.tabStrip.getCentreY() };
}

// The name of a part's row (0 to 15) in the rack.
juce::Point<int> rackRow (int part)
{
    const auto rack = editorLayout (false).rack;
    return { rack.getX() + 80, rack.getY() + rack.getHeight() * (2 * part + 1) / 32 };
}

// The SYNTH tab of part 2, which starts on the subtractive engine: its section titles read whole.
Shot partTwoSynthShot()
{
    return { "synth-part2", [] (Window& w) { w.click (rackRow (1)); }, [] (Window& w) { w.click (rackRow (0)); } };
}

// The MIX tab, the quick-control call-out of strip 5 and the part rack's row menu.
std::vector<Shot> mixerAndRackShots()
{
    return {
        { "mix", [] (Window& w) { w.click (tabCentre (4)); }, [] (Window& w) { w.click (tabCentre (1)); } },
        { "quick-controls",
          [] (Window& w) {
              w.click (tabCentre (4));
              w.click (stripFiveControls());
              runMessageLoop (300);
          },
          [] (Window& w) {
              w.click (emptyHeaderPoint());
              w.click (tabCentre (1));
              w.click (rackRow (0));   // "Controls" made part 5 the edited part: back to part 1
          } },
        // The row menu of part 1, pictured alone: a pop-up menu is a window of its own.
        { "rack-menu",
          [] (Window& w) {
              w.rightClick (rackRow (0));
          },
          [] (Window& w) { w.click (emptyHeaderPoint()); },
          [] (Window& w) { return w.x.topWindow(); } },
    };
}

void appendAssistantShots (std::vector<Shot>& shots);
void appendPromptAfterPresetStepShots (std::vector<Shot>& shots);
bool writePng (const juce::Image& image, const juce::File& file);

std::vector<Shot> makeShots()
{
    auto shots = mixerAndRackShots();
    std::vector<Shot> common {
        { "editor", nullptr, nullptr },
        // Middle C held from the keyboard row: the pressed key, the part playing, the meter lit.
        { "editor-playing",
          [] (Window& w) {
              w.press ({ 12 + static_cast<int> (1256.0f / 36.0f * 14.5f), 700 });
              w.play (60);
          },
          [] (Window& w) {
              w.release();
              w.play (200);
          } },
        // The patch name opens the preset browser in its floating window; a press outside closes it.
        { "preset-browser",
          [] (Window& w) {
              w.click ({ OX4Header::headerNameWidth() + OX4Header::headerLogoWidth() + 48 + 142, 16 });
              runMessageLoop (600);
          },
          [] (Window& w) { w.click ({ 640, 400 }); },
          [] (Window& w) {
              return w.x.findDescendantOfSize (w.x.rootWindow(), juce::roundToInt (720 * w.scale), juce::roundToInt (580 * w.scale));
          } },
        // MENU and its call-out.
        { "menu",
          [] (Window& w) {
              w.click ({ 922, 16 });
              runMessageLoop (300);
          },
          [] (Window& w) { w.click ({ 640, 400 }); } },
        // The sound-design panel: the SYNTH tab on every engine, and the MOD tab.
        engineShot ("synth-subtractive", 0),
        engineShot ("synth-fm", 1),
        engineShot ("synth-string", 2),
        engineShot ("synth-granular", 3),
        engineShot ("synth-additive", 4),
        engineShot ("synth-modal", 5),
        engineShot ("synth-wavetable", 6),
        partTwoSynthShot(),
        { "mod", [] (Window& w) { w.click (tabCentre (3)); }, [] (Window& w) { w.click (tabCentre (1)); } },
        // The AI tab: the prompt panel over the drawer.
        { "ai", [] (Window& w) { w.click (tabCentre (0)); }, [] (Window& w) { w.click (tabCentre (1)); } },
    };
    shots.insert (shots.begin(), common.begin(), common.end());
    shots.push_back (fxUndoShot());
    for (auto& shot : fxTabAndGraphShots())
        shots.push_back (std::move (shot));
    appendAssistantShots (shots);
    appendPromptAfterPresetStepShots (shots);
    return shots;
}

// ---- the AI tab's prompt after a preset step ----

// The centre of "<" (-1) or ">" (+1) in the header.
juce::Point<int> transportStepCentre (int direction)
{
    const auto transport = editorLayout (false).transport;
    const auto parts = OX4Header::transportLayout (transport.getWidth(), transport.getHeight());
    return (direction < 0 ? parts.previous : parts.next).translated (transport.getX(), transport.getY()).getCentre();
}

// ">" in the header on the AI tab loads the next preset, whose prompt the panel then shows;
// afterwards "<" steps back and the SYNTH tab is on again. Then ">" and undo: the header, the
// rack and the prompt are the first sound's again.
void appendPromptAfterPresetStepShots (std::vector<Shot>& shots)
{
    shots.push_back ({ "ai-after-next-preset",
                       [] (Window& w) {
                           w.click (tabCentre (0));
                           w.click (transportStepCentre (1));
                           runMessageLoop (300);
                       },
                       [] (Window& w) {
                           w.click (transportStepCentre (-1));
                           w.click (tabCentre (1));
                       } });
    shots.push_back ({ "ai-after-undo-of-next-preset",
                       [] (Window& w) {
                           w.click (tabCentre (0));
                           w.click (transportStepCentre (1));
                           runMessageLoop (300);
                           w.click (fxUndoPoints().undoButton);
                           runMessageLoop (300);
                       },
                       [] (Window& w) { w.click (tabCentre (1)); } });
}

// ---- the assistant's account card and help and feedback window ----

// Where the account card's Close button and the feedback window's Cancel button are, from
// unshown copies of the two.
juce::Point<int> accountCloseCentre()
{
    AccountState account { OX4Net::ServiceEndpoint::builtIn() };
    AccountLoginDialog dialog (account, {});
    dialog.setBounds (0, 0, 1280, 720);
    return dialog.getCloseButton().getBounds().getCentre();
}

unsigned long feedbackWindow (Window& w)
{
    return w.x.findDescendantOfSize (w.x.rootWindow(), juce::roundToInt (FeedbackDialog::kWidth * w.scale),
                                     juce::roundToInt (FeedbackDialog::kHeight * w.scale));
}

// The badge opens the account card, signed out (the hosted plug-in is never signed in here); "?"
// opens the help and feedback window.
void appendAssistantShots (std::vector<Shot>& shots)
{
    shots.push_back ({ "account-signed-out", [] (Window& w) { w.click (OX4Header::accountArea (1280).getCentre()); },
                       [] (Window& w) { w.click (accountCloseCentre()); } });
    shots.push_back ({ "feedback",
                       [] (Window& w) {
                           w.click (OX4Header::leftAreas (OX4Header::headerLogoWidth(), OX4Header::headerNameWidth()).help.getCentre());
                           runMessageLoop (600);
                       },
                       [] (Window& w) {
                           FeedbackDialog unshown;
                           const auto cancel = unshown.getCancelButton().getBounds().getCentre().toFloat() * w.scale;
                           w.x.movePointer (w.x.screenBounds (feedbackWindow (w)).getPosition() + cancel.roundToInt());
                           runMessageLoop (80);
                           w.x.setButton (true);
                           runMessageLoop (80);
                           w.x.setButton (false);
                           runMessageLoop (300);
                       },
                       [] (Window& w) { return feedbackWindow (w); } });
}

// The account card with a sign-in code and signed in, at 100 % and 200 %. Those pages need the
// service's answers, which the hosted plug-in never gets here: the card goes over an editor of
// this process in a window of its own, where the editor places it, and is given the answers.
int writeAccountPageShots (OX4Test::XSession& x, const juce::File& folder)
{
    OrvexSynthAudioProcessor processor;
    pumpMessagesUntil ([&] { return processor.hasHandledStartupMessage(); }, 60000);
    OrvexSynthAudioProcessorEditor editor (processor);
    juce::Component window;
    window.addAndMakeVisible (editor);
    window.setTopLeftPosition (20, 20);

    struct Page
    {
        const char* name;
        std::function<void (AccountState&)> account;
        bool startSignIn;
    };
    const Page pages[] = {
        { "account-code", [] (AccountState&) {}, true },
        { "account-signed-in",
          [] (AccountState& a) {
              a.token = "token";
              a.email = "user@example.com";
              a.plan = 2;
              a.periodEnd = "2027-03-01";
              a.usedPct = 42.0;
              a.balance = 12;
              a.resetsAtMs = juce::Time::currentTimeMillis() + 3 * 86'400'000LL + 5 * 3'600'000LL;
          },
          false },
    };

    int written = 0;
    for (const int percent : { 100, 200 })
    {
        editor.setUiScale (percent, false);
        window.setSize (editor.getBoundsInParent().getWidth(), editor.getBoundsInParent().getHeight());
        if (! window.isOnDesktop())
        {
            window.addToDesktop (0);
            window.setVisible (true);
        }
        runMessageLoop (800);
        for (const auto& page : pages)
        {
            AccountState account { OX4Net::ServiceEndpoint::builtIn() };
            page.account (account);
            SignInFlow::Requests answers;
            answers.start = [] (std::function<void (OX4AccountClient::LoginStartResult)> reply)
            {
                OX4AccountClient::LoginStartResult started;
                started.ok = true;
                started.state = "state";
                started.loginUrl = OX4Net::ServiceEndpoint::builtIn().baseUrl() + "/device";
                started.userCode = "QX7-4KD";
                reply (started);
            };
            answers.poll = [] (const juce::String&, std::function<void (OX4AccountClient::LoginPollResult)>) {};
            answers.openLink = [] (const juce::String&) {};
            AccountLoginDialog dialog (account, answers);
            dialog.setBounds (editor.getLocalBounds());
            editor.addAndMakeVisible (dialog);
            if (page.startSignIn)
                dialog.getPrimaryButton().triggerClick();
            runMessageLoop (500);
            const auto file = folder.getChildFile (juce::String (page.name) + "-" + juce::String (percent) + ".png");
            const auto handle = reinterpret_cast<unsigned long> (window.getPeer()->getNativeHandle());
            if (writePng (x.grab (handle), file))
            {
                std::cout << file.getFullPathName() << "\n";
                ++written;
            }
            editor.removeChildComponent (&dialog);
        }
    }
    window.removeFromDesktop();
    return written;
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (juce::AudioPluginFormatManager& formats)
{
    juce::VST3PluginFormat vst3;
    juce::OwnedArray<juce::PluginDescription> found;
    vst3.findAllTypesForFile (found, OX4_VST3_BUNDLE);
    if (found.isEmpty())
        return nullptr;
    juce::String error;
    auto plugin = formats.createPluginInstance (*found[0], 48000.0, 256, error);
    if (plugin == nullptr)
        std::cerr << "OX-4 did not load: " << error << "\n";
    return plugin;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}

// Drags the resize grip until the window is shown at the percentage.
void setScalePercent (Window& w, int percent)
{
    const int current = juce::roundToInt (w.scale * 100.0f);
    const auto grip = juce::Point<int> (1280 - 4, 720 - 4);
    const auto from = w.toScreen (grip);
    w.x.movePointer (from);
    runMessageLoop (80);
    w.x.setButton (true);
    runMessageLoop (80);
    const int dx = (percent - current) * 1280 / 100;
    for (int i = 1; i <= 8; ++i)
    {
        w.x.movePointer (from + juce::Point<int> (dx * i / 8, 0));
        runMessageLoop (60);
    }
    w.x.setButton (false);
    runMessageLoop (300);
    w.scale = percent / 100.0f;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "screenshots");
    folder.createDirectory();

    TemporaryHome home;   // the plug-in's settings and presets stay out of the user's own
    juce::ScopedJuceInitialiser_GUI gui;
    OX4Test::XSession x;
    if (! x.isOpen())
    {
        std::cerr << "no X display: run this program through tests/common/run_under_xvfb.sh\n";
        return 1;
    }

    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();
    auto plugin = loadPlugin (formats);
    if (plugin == nullptr)
        return 1;
    plugin->prepareToPlay (48000.0, 256);
    runMessageLoop (500);

    std::unique_ptr<juce::AudioProcessorEditor> hostWindow (plugin->createEditorIfNeeded());
    hostWindow->setTopLeftPosition (20, 20);
    hostWindow->addToDesktop (0);
    hostWindow->setVisible (true);

    Window w { x, *plugin };
    const auto host = reinterpret_cast<unsigned long> (hostWindow->getPeer()->getNativeHandle());
    pumpMessagesUntil ([&] { return (w.window = x.findDescendantOfSize (host, 1280, 720)) != 0; }, 30000);
    if (w.window == 0)
    {
        std::cerr << "the editor's window did not open at 1280 x 720\n";
        return 1;
    }
    runMessageLoop (1500);   // the default sound's name and the first paints

    int written = 0;
    for (const int percent : { 100, 200 })
    {
        if (percent != 100)
        {
            setScalePercent (w, percent);
            const int width = juce::roundToInt (1280 * w.scale), height = juce::roundToInt (720 * w.scale);
            if (! pumpMessagesUntil ([&] { return (w.window = x.findDescendantOfSize (host, width, height)) != 0; }, 10000))
            {
                std::cerr << "the window did not grow to " << percent << " % (is the screen large enough?)\n";
                return 1;
            }
            runMessageLoop (800);
        }
        for (const auto& shot : makeShots())
        {
            if (shot.before)
                shot.before (w);
            runMessageLoop (300);
            const auto file = folder.getChildFile (juce::String (shot.name) + "-" + juce::String (percent) + ".png");
            const auto window = shot.window != nullptr ? shot.window (w) : 0ul;
            if (writePng (x.grab (window != 0 ? window : w.window), file))
            {
                std::cout << file.getFullPathName() << "\n";
                ++written;
            }
            if (shot.after)
                shot.after (w);
        }
    }
    hostWindow.reset();
    plugin->releaseResources();
    written += writeAccountPageShots (x, folder);
    return written > 0 ? 0 : 1;
}
