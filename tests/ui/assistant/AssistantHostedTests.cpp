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
// what part 1 plays and names the patch, an out-of-credits reply shows its banner, and feedback
// sent while the service is down reports the failure.

#include "ui/editor/OrvexSynthAudioProcessorEditor.h"

#include "cloud/support/LocalService.h"
#include "common/MessageLoop.h"
#include "common/TemporaryHome.h"
#include "processor/PluginProcessor.h"
#include "ui/support/GuiTestSupport.h"
#include "ui/support/HostedPartValues.h"
#include "ui/support/HostedWindow.h"
#include "ui/support/PartBrightness.h"
#include "ui/support/XSession.h"

#include <gtest/gtest.h>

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

// A press and release of the pointer at a point of an X window; the pointer then leaves for the
// screen's corner, outside every window of the tests, so that nothing stays lit by hovering.
void clickAt (OX4Test::XSession& x, unsigned long window, Point<int> at)
{
    x.movePointer (x.screenBounds (window).getPosition() + at);
    runMessageLoop (80);
    x.setButton (true);
    runMessageLoop (80);
    x.setButton (false);
    runMessageLoop (150);
    x.movePointer ({ 2, 2 });
    runMessageLoop (150);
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
