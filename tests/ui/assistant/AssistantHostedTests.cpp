// The assistant in real windows on the virtual X display that the test command starts (Xvfb with
// twm), driven by the pointer as a user would.
//
// The built OX-4.vst3, hosted through the framework's VST3 hosting, is compared with the same
// editor built in this process: the AI tab with the default sound's prompt, the buttons and the
// chip titles; the placeholder of an empty prompt; a chip added to the prompt; the sign-in card
// that GENERATE opens while signed out; the help and feedback window from "?". The built bundle
// always talks to the instrument's own service, so it is never signed in and never sends here.
//
// What needs the service runs in an editor window of this process whose processor is given the
// local signed test service, as the other assistant tests give it: GENERATE signed in changes
// what part 1 plays and names the patch, an out-of-credits reply shows its banner, feedback
// sent while the service is down reports the failure, the prompt follows the edited part's
// prompt through every kind of load and a generation without ever replacing typed text, and the
// open account card shows every change a credits refresh brings.

#include "ui/editor/OrvexSynthAudioProcessorEditor.h"

#include "cloud/support/LocalService.h"
#include "common/MessageLoop.h"
#include "common/TemporaryHome.h"
#include "processor/PluginProcessor.h"
#include "processor/persistence/PresetFiles.h"
#include "processor/persistence/PresetLibrary.h"
#include "ui/support/GuiTestSupport.h"
#include "ui/support/HostedPartValues.h"
#include "ui/support/HostedWindow.h"
#include "ui/support/PartBrightness.h"
#include "ui/support/XSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using juce::Point;
using juce::Rectangle;

namespace
{
// The area of a component of the editor in the editor's coordinates.
Rectangle<int> areaOf (juce::Component& editor, juce::Component& c)
{
    return editor.getLocalArea (&c, c.getLocalBounds());
}

// A press and release of the pointer at a point of an X window, where the pointer stays.
void pressAndReleaseAt (OX4Test::XSession& x, unsigned long window, Point<int> at)
{
    x.movePointer (x.screenBounds (window).getPosition() + at);
    runMessageLoop (80);
    x.setButton (true);
    runMessageLoop (80);
    x.setButton (false);
    runMessageLoop (150);
}

// The pointer leaves for the screen's corner, outside every window of the tests.
void movePointerAway (OX4Test::XSession& x)
{
    x.movePointer ({ 2, 2 });
    runMessageLoop (150);
}

// A click at a point of an X window; the pointer then leaves, so that nothing stays lit by
// hovering.
void clickAt (OX4Test::XSession& x, unsigned long window, Point<int> at)
{
    pressAndReleaseAt (x, window, at);
    movePointerAway (x);
}

juce::Button* tabButton (OrvexSynthAudioProcessorEditor& editor, const juce::String& text)
{
    for (auto* button : editor.getAdvancedDrawer().getPanel().getTabStrip().buttons)
        if (button->getButtonText() == text)
            return button;
    return nullptr;
}

PromptKeywordBuilder::Chip* chipFor (OrvexSynthAudioProcessorEditor& editor, const juce::String& label)
{
    auto& builder = editor.getPromptPanel().getKeywordBuilder();
    for (int i = 0; i < builder.getNumChips(); ++i)
        if (builder.getChip (i).getEntry().label == label)
            return &builder.getChip (i);
    return nullptr;
}

// The first window on the screen of the help and feedback window's size at 100 %; 0 when none.
unsigned long feedbackWindow (OX4Test::XSession& x)
{
    return x.findDescendantOfSize (x.rootWindow(), FeedbackDialog::kWidth, FeedbackDialog::kHeight);
}

// ---- the built bundle beside the reference editor ----

class HostedAssistant : public OX4Test::HostedDefaultSoundSuite
{
protected:
    void SetUp() override
    {
        HostedDefaultSoundSuite::SetUp();
        if (HasFatalFailure())
            return;
        reference().setAssistantTab (AssistantActions::kAiTab);
        auto* ai = tabButton (reference(), "AI");
        ASSERT_NE (ai, nullptr);
        click (areaOf (reference(), *ai).getCentre());
        ASSERT_TRUE (hosted->showsLikeReference (areaOf (reference(), reference().getAdvancedDrawer().getPanel().getTabStrip()),
                                                 10000))
            << "AI is the tab on";
    }

    static OrvexSynthAudioProcessorEditor& reference() { return *hosted->referenceEditor; }
    static PromptPanel& panel() { return reference().getPromptPanel(); }

    static void click (Point<int> inEditor) { clickAt (hosted->x, hosted->pluginWindow, inEditor); }

    // The prompt of the hosted part as a project brings it; the reference shows the same.
    static void restorePrompt (const juce::String& prompt)
    {
        OX4Test::HostedState state (*hosted->plugin);
        auto* part = state.editedPart();
        ASSERT_NE (part, nullptr);
        part->setAttribute ("lastPrompt", prompt);
        state.inner->setAttribute ("lastPrompt", prompt);
        state.writeTo (*hosted->plugin);
        panel().setPromptText (prompt);
    }

    // The offscreen reference refreshes in full every 30th tick.
    static void refreshReference()
    {
        for (int i = 0; i < 31; ++i)
            reference().refreshTick();
    }

    static bool promptShowsLikeReference()
    {
        return hosted->showsLikeReference (areaOf (reference(), panel().getPromptEditor()), 10000);
    }
};
} // namespace

TEST_F (HostedAssistant, TheAiTabShowsTheDefaultPromptTheButtonsAndTheChipTitles)
{
    refreshReference();
    const auto prompt = panel().getPromptEditor().getText();
    EXPECT_EQ (prompt, hosted->reference->getLastPromptSlots().get (hosted->reference->getEditedPart()));
    EXPECT_TRUE (prompt.isNotEmpty()) << "the default sound comes with its prompt";
    EXPECT_TRUE (promptShowsLikeReference()) << prompt;

    struct Shown
    {
        juce::String what;
        Rectangle<int> area;
    };
    std::vector<Shown> shown { { "GENERATE", areaOf (reference(), panel().getGenerateButton()) },
                               { "REFINE", areaOf (reference(), panel().getRefineButton()) },
                               { "Random", areaOf (reference(), panel().getRandomButton()) },
                               { "the sign-in hint", areaOf (reference(), panel().getSignInHint()) },
                               { "Sign in", areaOf (reference(), panel().getSignInButton()) } };
    auto& chips = panel().getKeywordBuilder();
    for (int i = 0; i < 7; ++i)
        shown.push_back ({ chips.getTitle (i).getText(), areaOf (reference(), chips.getTitle (i)) });
    ASSERT_EQ (shown[5].what, "GENRE");
    for (const auto& s : shown)
        EXPECT_TRUE (hosted->showsLikeReference (s.area, 10000)) << s.what;
    EXPECT_TRUE (panel().getSignInHint().isVisible()) << "the bundle is never signed in here";
}

TEST_F (HostedAssistant, AnEmptyPromptShowsThePlaceholder)
{
    restorePrompt ({});
    refreshReference();
    EXPECT_TRUE (panel().getPromptEditor().isEmpty());
    EXPECT_TRUE (panel().getPromptEditor().getTextToShowWhenEmpty().startsWith ("Describe a new sound"));
    EXPECT_TRUE (promptShowsLikeReference());

    // The comparison sees the text: a prompt in the reference alone differs.
    panel().setPromptText ("Warm");
    EXPECT_FALSE (hosted->showsLikeReference (areaOf (reference(), panel().getPromptEditor()), 1500));
    panel().setPromptText ({});
}

TEST_F (HostedAssistant, AChipPressedAfterWarmReadsWarmDark)
{
    restorePrompt ("Warm");
    refreshReference();
    ASSERT_TRUE (promptShowsLikeReference()) << "Warm";

    auto* dark = chipFor (reference(), "Dark");
    ASSERT_NE (dark, nullptr);
    click (areaOf (reference(), *dark).getCentre());
    dark->triggerClick();
    runMessageLoop (100);
    EXPECT_EQ (panel().getPromptEditor().getText(), "Warm, Dark");
    EXPECT_TRUE (promptShowsLikeReference()) << "Warm, Dark";
}

TEST_F (HostedAssistant, GenerateWhileSignedOutOpensTheSignInCard)
{
    restorePrompt ("warm bass");
    refreshReference();
    ASSERT_TRUE (promptShowsLikeReference());

    click (areaOf (reference(), panel().getGenerateButton()).getCentre());
    panel().getGenerateButton().triggerClick();
    runMessageLoop (100);
    auto* dialog = reference().getAccountDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTitleLabel().getText(), "Sign in to KORR AUDIO");
    const auto card = dialog->cardBounds();
    EXPECT_EQ (card.getWidth(), 460);
    EXPECT_EQ (card.getHeight(), 210);
    EXPECT_TRUE (hosted->showsLikeReference (card + areaOf (reference(), *dialog).getPosition(), 10000))
        << "the card";
    EXPECT_TRUE (hosted->showsLikeReference (reference().getLayout().transport, 10000)) << "the darkened editor";

    click (areaOf (reference(), dialog->getCloseButton()).getCentre());
    reference().closeAccountDialog();
    EXPECT_TRUE (hosted->showsLikeReference (areaOf (reference(), panel()), 10000)) << "closed; nothing was generated";
}

TEST_F (HostedAssistant, HelpOpensTheHelpAndFeedbackWindowAndCancelClosesIt)
{
    ASSERT_EQ (feedbackWindow (hosted->x), 0u);
    auto& header = reference().getHeader();
    click (areaOf (reference(), header).getPosition() + header.getHelpButtonArea().getCentre());
    unsigned long window = 0;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return (window = feedbackWindow (hosted->x)) != 0; }, 10000))
        << "no window of 440 x 360";

    FeedbackDialog expected;
    const auto expectedImage = OX4Test::renderComponent (expected);
    EXPECT_TRUE (pumpMessagesUntil (
        [&] { return OX4Test::mismatchShare (hosted->x.grab (window), expectedImage, expected.getLocalBounds()) < 0.01; }, 10000))
        << "\"Help and feedback\" with its category, message, Send, Cancel and Support";

    clickAt (hosted->x, window, expected.getCancelButton().getBounds().getCentre());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return feedbackWindow (hosted->x) == 0; }, 10000)) << "Cancel closes it";
}

// ---- an editor window of this process on a service of the test's choice ----

namespace
{
// The editor of a processor that talks to the given service, in a window of its own.
struct EditorWindow
{
    explicit EditorWindow (const OX4Net::ServiceEndpoint& service)
    {
        processor = std::make_unique<OrvexSynthAudioProcessor> (service);
        pumpMessagesUntil ([this] { return processor->hasHandledStartupMessage(); }, 60000);
        processor->prepareToPlay (48000.0, 256);
        editor = std::make_unique<OrvexSynthAudioProcessorEditor> (*processor);
        editor->setTopLeftPosition (OX4Test::kWindowOrigin);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpMessagesUntil ([this] { return editor->isShowing() && editor->getPeer() != nullptr; }, 10000);
        if (editor->getPeer() != nullptr)
            window = reinterpret_cast<unsigned long> (editor->getPeer()->getNativeHandle());
        runMessageLoop (500);
    }

    ~EditorWindow()
    {
        editor.reset();
        processor->releaseResources();
    }

    void click (juce::Component& c) { clickAt (x, window, areaOf (*editor, c).getCentre()); }

    void signIn()
    {
        processor->getAccountState().token = "tok";
        processor->getAccountState().markRefreshed();
    }

    // Shows the AI tab through its button and writes a prompt by pressing a chip.
    void promptWithChip (const juce::String& label)
    {
        click (*tabButton (*editor, "AI"));
        ASSERT_EQ (editor->getAssistantTab(), AssistantActions::kAiTab);
        editor->getPromptPanel().setPromptText ({});
        click (*chipFor (*editor, label));
        ASSERT_TRUE (editor->getPromptPanel().getPromptText().isNotEmpty()) << label;
    }

    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    OX4Test::XSession x;
    std::unique_ptr<OrvexSynthAudioProcessor> processor;
    std::unique_ptr<OrvexSynthAudioProcessorEditor> editor;
    unsigned long window = 0;
};

class AssistantOnLocalService : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { shown = std::make_unique<EditorWindow> (LocalService::shared().endpoint()); }
    static void TearDownTestSuite() { shown.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE (shown->x.isOpen()) << "no X display";
        ASSERT_NE (shown->window, 0u) << "the editor's window did not open";
        LocalService::shared().reset();
        shown->signIn();
    }

    static bool waitUntilIdle()
    {
        return pumpMessagesUntil ([] { return ! shown->processor->isAiBusy() && ! shown->editor->getPromptPanel().isBusy(); },
                                  20000);
    }

    static inline std::unique_ptr<EditorWindow> shown;
};

// A port of this machine that nobody listens on.
int closedPort()
{
    juce::StreamingSocket socket;
    socket.createListener (0, "127.0.0.1");
    const int port = socket.getBoundPort();
    socket.close();
    return port;
}

class AssistantWithTheServiceDown : public AssistantOnLocalService
{
protected:
    static void SetUpTestSuite()
    {
        auto down = LocalService::shared().endpoint();
        down.port = closedPort();
        shown = std::make_unique<EditorWindow> (down);
    }
};

// The prompt panel on the AI tab, beside the ways the edited part's prompt changes. Every test
// starts from the default sound, "Warm Tine EP", loaded from its file.
class PromptFollowsThePart : public AssistantOnLocalService
{
protected:
    static constexpr const char* kWarmTine = "warm tine electric piano, soulful and mellow";
    static constexpr const char* kReedBark = "gritty reed electric piano, barking and vintage";
    static constexpr const char* kGlassPad = "glassy transparent pad, cold and crystalline";

    // A way the edited part's prompt changes, and the prompt it brings.
    struct Change
    {
        const char* what;
        std::function<void()> make;
        juce::String prompt;
    };

    void SetUp() override
    {
        AssistantOnLocalService::SetUp();
        if (HasFatalFailure())
            return;
        shown->click (*tabButton (editor(), "AI"));
        ASSERT_EQ (editor().getAssistantTab(), AssistantActions::kAiTab);
        leaveThePrompt();
        ASSERT_TRUE (editor().getPresetActions().readPresetFile (libraryFile ("Warm Tine EP")));
        ASSERT_TRUE (showsThePrompt (kWarmTine));
    }

    static OrvexSynthAudioProcessorEditor& editor() { return *shown->editor; }
    static PromptPanel& panel() { return editor().getPromptPanel(); }
    static juce::String promptShown() { return panel().getPromptEditor().getText(); }
    static juce::String partPrompt()
    {
        return shown->processor->getLastPromptSlots().get (shown->processor->getEditedPart());
    }

    static juce::File libraryFile (const juce::String& name)
    {
        for (const auto& entry : scanPresetLibrary (shown->processor->getPresetsRoot()))
            if (entry.name == name)
                return entry.file;
        return {};
    }

    static juce::Button* transportButton (const juce::String& caption)
    {
        for (auto* child : editor().getTransport().getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == caption)
                return button;
        return nullptr;
    }

    // Waits (the editor's timer runs meanwhile) until the panel and the part show the prompt.
    static bool showsThePrompt (const juce::String& prompt)
    {
        return pumpMessagesUntil ([&] { return promptShown() == prompt && partPrompt() == prompt; }, 3000);
    }

    // Lets the refresh timer run a dozen times.
    static void letTheTimerRun() { runMessageLoop (400); }

    static void leaveThePrompt()
    {
        panel().getPromptEditor().giveAwayKeyboardFocus();
        runMessageLoop (50);
        movePointerAway (shown->x);
    }

    // Clicks into the empty prompt and types there, as a user would: the pointer stays over the
    // window, since a window manager whose focus follows the pointer (twm's) takes the keyboard
    // focus from the window that the pointer leaves.
    static void typeIntoThePrompt (const juce::String& text)
    {
        panel().setPromptText ({});
        pressAndReleaseAt (shown->x, shown->window, areaOf (editor(), panel().getPromptEditor()).getCentre());
        shown->x.typeText (text);
        runMessageLoop (200);
    }

    // The browser on the preset's row, loaded by the return key on the list.
    static void loadFromTheBrowser (const juce::String& name)
    {
        editor().openLoadPresetDialog();
        auto* dialog = editor().getLoadPresetDialog();
        ASSERT_NE (dialog, nullptr);
        const auto& rows = dialog->getShownRows();
        int row = -1;
        for (int i = 0; i < rows.size(); ++i)
            if (dialog->getEntries()[rows[i]].name == name)
                row = i;
        ASSERT_GE (row, 0) << name;
        dialog->getList().selectRow (row);
        dialog->getList().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (pumpMessagesUntil ([] { return editor().getLoadPresetDialog() == nullptr; }, 3000));
    }

    // MENU's import with the chooser answering with a file of the edited sound and this prompt.
    static void importWithPrompt (const juce::String& prompt)
    {
        const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Woody Pluck.ox4preset");
        ASSERT_TRUE (file.replaceWithText (writePresetJson ("Woody Pluck", prompt,
                                                            shown->processor->captureEditSnapshot ("x").values, {}, 0)));
        auto& dialogs = editor().getPresetDialogs();
        dialogs.chooseFile = [file] (const juce::String&, const juce::File&, bool, PresetDialogs::FileAnswer answer)
        { answer (file); };
        // A copy imported before is overwritten, as the user confirms.
        dialogs.ask = [] (const PresetDialogs::Question&, PresetDialogs::Answer answer) { answer (1, {}); };
        dialogs.openImportChooser();
        runMessageLoop (100);
        file.deleteFile();
    }

    // The host restores a project whose edited part had this prompt.
    static void restoreWithPrompt (const juce::String& prompt)
    {
        juce::MemoryBlock block;
        shown->processor->getStateInformation (block);
        auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        ASSERT_NE (xml, nullptr);
        xml->setAttribute ("lastPrompt", prompt);
        auto* parts = xml->getChildByName ("parts");
        ASSERT_NE (parts, nullptr);
        for (auto* part : parts->getChildIterator())
            if (part->getIntAttribute ("index", -1) == parts->getIntAttribute ("edited"))
                part->setAttribute ("lastPrompt", prompt);
        juce::MemoryBlock restored;
        juce::AudioProcessor::copyXmlToBinary (*xml, restored);
        shown->processor->setStateInformation (restored.getData(), (int) restored.getSize());
    }

    // The loads of every kind, in an order in which each starts where the one before ended.
    std::vector<Change> everyLoad()
    {
        return {
            { "header >", [] { transportButton (">")->triggerClick(); }, kReedBark },
            { "header <", [] { transportButton ("<")->triggerClick(); }, kWarmTine },
            { "browser", [] { loadFromTheBrowser ("Glass Pad"); }, kGlassPad },
            { "import", [] { importWithPrompt ("woody pluck, short and dry"); }, "woody pluck, short and dry" },
            { "state load", [] { restoreWithPrompt ("airy choir, wide and slow"); }, "airy choir, wide and slow" },
        };
    }
};

class AccountCardOnLocalService : public AssistantOnLocalService
{
protected:
    void TearDown() override
    {
        shown->editor->closeAccountDialog();
        shown->processor->getAccountState().reset();
    }

    static AccountLoginDialog& card() { return *shown->editor->getAccountDialog(); }
};
} // namespace

TEST_F (AssistantOnLocalService, GenerateChangesWhatPart1PlaysAndNamesThePatch)
{
    LocalService::shared().routeJson (
        AICloudClient::kGeneratePath,
        jsonObject ({ { "status", "success" }, { "suggested_preset_name", "Muffled Bell" }, { "credit_balance", 9 },
                      { "parameters", jsonObject ({ { "filter", jsonObject ({ { "type", "LP24" }, { "cutoff", 120 }, { "reso", 0 },
                                                                              { "envAmt", 0 }, { "keyTrk", 0 } }) },
                                                    { "ampEnv", jsonObject ({ { "a", 5.0 } }) } }) } }));
    auto& processor = *shown->processor;
    const double before = OX4Test::partBrightness (processor);
    shown->promptWithChip ("Dark");
    EXPECT_FALSE (shown->editor->getPromptPanel().getSignInHint().isVisible()) << "signed in";

    shown->click (shown->editor->getPromptPanel().getGenerateButton());
    ASSERT_TRUE (waitUntilIdle());
    const auto requests = LocalService::shared().takeRequests();
    ASSERT_FALSE (requests.isEmpty()) << "GENERATE sent nothing";
    EXPECT_EQ (juce::JSON::parse (requests.getLast()["body"].toString())["prompt"].toString(), "Dark") << "the chip's word";

    EXPECT_FLOAT_EQ (processor.getPartParamById (0, "filterCutoff", -1.0f), 120.0f);
    EXPECT_FLOAT_EQ (processor.getPartParamById (0, "aEnvA", -1.0f), 5.0f);
    EXPECT_EQ (shown->editor->getTransport().getShownText(), "Muffled Bell");
    EXPECT_EQ (shown->editor->getAssistantTab(), AssistantActions::kSynthTab) << "success turns to SYNTH";
    EXPECT_EQ (shown->editor->getStatusBanner().getKind(), 0);
    const double after = OX4Test::partBrightness (processor);
    // A dark sound with a five-second attack: far less energy than the bright piano.
    EXPECT_LT (after, before * 0.5) << before << " -> " << after;
}

TEST_F (AssistantOnLocalService, OutOfCreditsShowsItsBannerWithTopUp)
{
    LocalService::shared().routeJson (
        AICloudClient::kGeneratePath,
        jsonObject ({ { "status", "error" }, { "error_code", "no_credits" }, { "message", "Out of credits" } }), 402);
    shown->promptWithChip ("Dark");
    shown->click (shown->editor->getPromptPanel().getGenerateButton());
    ASSERT_TRUE (waitUntilIdle());

    auto& banner = shown->editor->getStatusBanner();
    EXPECT_EQ (banner.getKind(), 3);
    EXPECT_EQ (banner.getText(), "Out of credits [no_credits]");
    EXPECT_TRUE (banner.isShowing());
    EXPECT_EQ (banner.getAction1Button().getButtonText(), "Top Up");
    EXPECT_TRUE (banner.getAction1Button().isShowing());
    EXPECT_EQ (shown->editor->getAssistantTab(), AssistantActions::kAiTab) << "a failure stays on the AI tab";

    // What the window shows is the banner as the editor draws it.
    const auto area = areaOf (*shown->editor, banner);
    const auto drawn = shown->editor->createComponentSnapshot (shown->editor->getLocalBounds());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return OX4Test::mismatchShare (shown->x.grab (shown->window), drawn, area) < 0.01; },
                                    10000));
}

TEST_F (AssistantWithTheServiceDown, FeedbackSentShowsTheFailureAndCancelTurnsIntoClose)
{
    auto& header = shown->editor->getHeader();
    clickAt (shown->x, shown->window, areaOf (*shown->editor, header).getPosition() + header.getHelpButtonArea().getCentre());
    auto* dialog = shown->editor->getFeedbackDialog();
    ASSERT_NE (dialog, nullptr);
    unsigned long window = 0;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return (window = feedbackWindow (shown->x)) != 0; }, 10000));
    EXPECT_EQ (dialog->getCancelButton().getButtonText(), "Cancel");

    dialog->getMessageEditor().setText ("The pad crackles at high notes.");
    clickAt (shown->x, window, dialog->getSendButton().getBounds().getCentre());
    EXPECT_EQ (dialog->getCancelButton().getButtonText(), "Close");
    EXPECT_FALSE (dialog->getSendButton().isEnabled());

    const auto& banner = shown->editor->getStatusBanner();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return banner.getKind() == 2; }, 30000));
    EXPECT_TRUE (banner.getText().startsWith ("Feedback send failed: ")) << banner.getText();
    EXPECT_TRUE (banner.isShowing());
    ASSERT_EQ (shown->editor->getFeedbackDialog(), dialog) << "the window stays open after a failure";

    clickAt (shown->x, window, dialog->getCancelButton().getBounds().getCentre());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return shown->editor->getFeedbackDialog() == nullptr; }, 5000));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return feedbackWindow (shown->x) == 0; }, 5000));
}

TEST_F (PromptFollowsThePart, EveryLoadShowsTheLoadedPrompt)
{
    for (const auto& change : everyLoad())
    {
        const auto before = partPrompt();
        change.make();
        EXPECT_NE (before, change.prompt) << change.what << ": the load changes the prompt";
        EXPECT_TRUE (showsThePrompt (change.prompt)) << change.what << " shows \"" << promptShown()
                                                     << "\", the part has \"" << partPrompt() << "\"";
        letTheTimerRun();
        EXPECT_EQ (promptShown(), change.prompt) << change.what << ": handed once and kept";
    }
}

TEST_F (PromptFollowsThePart, TypedTextIsNeverReplacedByALoad)
{
    for (auto& change : everyLoad())
    {
        const juce::String typed = "my own words";
        typeIntoThePrompt (typed);
        ASSERT_TRUE (panel().isBeingEdited()) << change.what;
        // The load comes while the focus stays in the prompt; the browser's window would take
        // the focus, so its load of the file is made directly.
        if (juce::String (change.what) == "browser")
            change.make = [] { editor().getPresetActions().readPresetFile (libraryFile ("Glass Pad")); };
        change.make();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return partPrompt() == change.prompt; }, 3000)) << change.what;
        letTheTimerRun();
        EXPECT_EQ (promptShown(), typed) << change.what << " while typing";
        leaveThePrompt();
        letTheTimerRun();
        EXPECT_EQ (promptShown(), typed) << change.what << ": not replaced later for the same load";
    }
}

TEST_F (PromptFollowsThePart, AGenerationKeepsThePromptItWasAskedWithAndTheNextLoadIsFollowed)
{
    struct Case
    {
        const char* what;
        juce::var reply;
        int status;
        juce::String shownAfter;   // success empties the prompt; a failure keeps it
    };
    const Case cases[] = {
        { "out of credits", jsonObject ({ { "status", "error" }, { "error_code", "no_credits" }, { "message", "Out of credits" } }),
          402, "Dark" },
        { "a new sound", jsonObject ({ { "status", "success" }, { "suggested_preset_name", "Muffled Bell" }, { "credit_balance", 9 },
                                       { "parameters", jsonObject ({ { "filter", jsonObject ({ { "cutoff", 300 } }) } }) } }),
          200, "" },
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE (editor().getPresetActions().readPresetFile (libraryFile ("Warm Tine EP"))) << c.what;
        LocalService::shared().routeJson (AICloudClient::kGeneratePath, c.reply, c.status);
        shown->promptWithChip ("Dark");
        shown->click (panel().getGenerateButton());
        ASSERT_TRUE (waitUntilIdle()) << c.what;
        EXPECT_EQ (partPrompt(), "Dark") << c.what << ": the part keeps the prompt it was generated from";
        letTheTimerRun();
        EXPECT_EQ (promptShown(), c.shownAfter) << c.what;

        editor().setAssistantTab (AssistantActions::kAiTab);
        const auto before = partPrompt();
        transportButton (">")->triggerClick();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return partPrompt() != before; }, 3000)) << c.what;
        EXPECT_TRUE (showsThePrompt (partPrompt())) << c.what << ": the load after it shows \"" << promptShown() << "\"";
    }
}

TEST_F (AccountCardOnLocalService, ARefreshShowsEveryChangeOfThePlanSubscriptionAndUsage)
{
    // Each refresh while the card is open, from the one that opening the card starts, and what
    // the card then shows. The first changes nothing but the subscription flag and the period end.
    struct Case
    {
        const char* what;
        juce::var reply;
        const char* planLine;
        bool subscribeShown;
        int cardHeight;
    };
    const auto weekly = [] (double used) {
        return jsonObject ({ { "weekly", jsonObject ({ { "used_pct", used }, { "resets_at", "2030-01-01T00:00:00Z" } }) } });
    };
    const Case cases[] = {
        { "subscription and period end", jsonObject ({ { "status", "ok" }, { "has_subscription", true },
                                                       { "subscription_period_end", "2027-03-01" } }),
          "Vantor plan - renews 2027-03-01", false, 158 },
        { "period end only", jsonObject ({ { "status", "ok" }, { "has_subscription", true },
                                           { "subscription_period_end", "2027-04-01" } }),
          "Vantor plan - renews 2027-04-01", false, 158 },
        { "subscription ended", jsonObject ({ { "status", "ok" }, { "has_subscription", false },
                                              { "subscription_period_end", "2027-04-01" } }),
          "Free plan", true, 158 },
        { "usage and bonus", jsonObject ({ { "status", "ok" }, { "usage_limits", weekly (85.0) }, { "bonus_balance", 12 } }),
          "Free plan", true, 176 },
    };
    LocalService::shared().routeJson ("/v1/ox4/credits/status", cases[0].reply);
    shown->processor->getAccountState().email = "user@example.com";
    shown->editor->openAccountDialog();
    ASSERT_NE (shown->editor->getAccountDialog(), nullptr);
    EXPECT_EQ (card().getTitleLabel().getText(), "user@example.com");

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        if (i > 0)
        {
            LocalService::shared().routeJson ("/v1/ox4/credits/status", c.reply);
            shown->processor->refreshCredits();
        }
        EXPECT_TRUE (pumpMessagesUntil ([&] { return card().getBodyLabel().getText() == c.planLine
                                                     && card().getSubscribeButton().isVisible() == c.subscribeShown
                                                     && card().cardBounds().getHeight() == c.cardHeight; },
                                        10000))
            << c.what << ": \"" << card().getBodyLabel().getText() << "\", Subscribe "
            << (int) card().getSubscribeButton().isVisible() << ", height " << card().cardBounds().getHeight();
    }
}
