// The account overlay and the help and feedback window, headless: texts, card sizes, button
// states and what their buttons do. Each test also writes a PNG of what it shows into
// "assistant-snapshots" below the working folder, to be looked at.

#include "ui/assistant/AccountLoginDialog.h"
#include "ui/assistant/FeedbackDialog.h"
#include "ui/assistant/PromptPanel.h"
#include "common/MessageLoop.h"
#include "common/TemporaryHome.h"

#include <gtest/gtest.h>

#include <deque>

namespace
{
using namespace OX4AccountClient;

const OX4Net::ServiceEndpoint kService { "cloud.example.com", 443, {}, {} };

void writeSnapshot (juce::Component& component, const juce::String& name)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("assistant-snapshots");
    folder.createDirectory();
    const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    const auto file = folder.getChildFile (name + ".png");
    // A juce::FileOutputStream on an existing file writes at its end. Without the delete, a second
    // run would append its PNG after the old one.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
}

// Runs the account dialog with every outside request replaced. Start and logout replies are kept
// in queues until a test calls them, so a test decides when the service answers and with what. The
// dialog works on the fixture's own account, so tests set the account before open() and can read
// it after the dialog is gone.
class AccountDialogTest : public ::testing::Test
{
protected:
    std::unique_ptr<AccountLoginDialog> open()
    {
        SignInFlow::Requests requests;
        requests.start = [this] (auto reply) { starts.push_back (std::move (reply)); };
        // The reply is dropped, so a started sign-in stays at the stage where the user code is
        // shown.
        requests.poll = [] (const juce::String&, auto) {};
        requests.logout = [this] (const juce::String&, auto reply) { logouts.push_back (std::move (reply)); };
        requests.openLink = [this] (const juce::String& link) { links.add (link); };
        auto dialog = std::make_unique<AccountLoginDialog> (account, requests);
        dialog->setBounds (0, 0, 1280, 720);
        dialog->setVisible (true);
        return dialog;
    }

    // Stays first: JUCE must be running before the other members are built and until they are
    // destroyed.
    juce::ScopedJuceInitialiser_GUI gui;
    TemporaryHome home;
    AccountState account { kService };
    // A reply may lead to a new request while it is still running. Adding to the end of a deque
    // leaves references to its existing elements valid.
    std::deque<std::function<void (LoginStartResult)>> starts;
    std::deque<std::function<void (LogoutResult)>> logouts;
    juce::StringArray links;
};

TEST_F (AccountDialogTest, SignedOutCardGrowsWithTheUserCode)
{
    auto dialog = open();
    // The card is centred in the 1280 x 720 dialog: (1280 - 460) / 2 = 410 and (720 - 210) / 2 =
    // 255.
    EXPECT_EQ (dialog->cardBounds(), juce::Rectangle<int> (410, 255, 460, 210));
    EXPECT_EQ (dialog->getTitleLabel().getText(), "Sign in to KORR AUDIO");
    EXPECT_EQ (dialog->getPrimaryButton().getButtonText(), "Sign in with KORR AUDIO");
    EXPECT_FALSE (dialog->getRetryButton().isVisible());
    EXPECT_TRUE (dialog->getCloseButton().isVisible());
    EXPECT_TRUE (dialog->cardBounds().contains (dialog->getPrimaryButton().getBounds()));
    writeSnapshot (*dialog, "account-signed-out");

    dialog->getPrimaryButton().triggerClick();
    // triggerClick() only posts a message, so the request arrives once the message loop runs.
    pumpMessagesUntil ([&] { return ! starts.empty(); }, 2000);
    ASSERT_EQ (starts.size(), 1u);
    EXPECT_FALSE (dialog->getPrimaryButton().isEnabled());
    LoginStartResult started;
    started.ok = true;
    started.state = "s";
    started.loginUrl = "https://cloud.example.com/device";
    started.userCode = "QX7-4KD";
    // The reply runs inside this call, so the checks below need no message loop.
    starts.front() (started);
    EXPECT_EQ (dialog->getCodeLabel().getText(), "QX7-4KD");
    // The code adds 40 to the signed-out height of 210; the failure below takes it away again.
    EXPECT_EQ (dialog->cardBounds().getHeight(), 250);
    EXPECT_EQ (links, juce::StringArray { "https://cloud.example.com/device" });
    writeSnapshot (*dialog, "account-with-code");

    LoginStartResult failed;
    failed.error = "network_unreachable";
    dialog->getFlow().startLogin();
    // The second start has queued its own reply behind the used one, so back() answers the new
    // attempt.
    starts.back() (failed);
    EXPECT_EQ (dialog->cardBounds().getHeight(), 210);
    EXPECT_TRUE (dialog->getRetryButton().isVisible());
    EXPECT_EQ (dialog->getStatusLabel().getText(), "Could not contact server: network_unreachable");
}

TEST_F (AccountDialogTest, SignedInPageShowsPlanUsageAndSubscribe)
{
    account.token = "tok";
    account.email = "user@example.com";
    account.plan = 0;
    account.hasSubscription = true;
    account.periodEnd = "2027-03-01";
    account.usedPct = 42.0;
    account.balance = 12;
    // 3 days, 5 hours and 2 minutes ahead. The two spare minutes keep the remaining time above 3
    // days 5 hours while the dialog is built and drawn.
    account.resetsAtMs = juce::Time::currentTimeMillis() + 3 * 86'400'000LL + 3'600'000LL * 5 + 120'000;
    auto dialog = open();
    EXPECT_EQ (dialog->getTitleLabel().getText(), "user@example.com");
    EXPECT_EQ (dialog->getBodyLabel().getText(), "Vantor plan - renews 2027-03-01");
    EXPECT_EQ (dialog->getPrimaryButton().getButtonText(), "Sign out");
    EXPECT_FALSE (dialog->getSubscribeButton().isVisible()) << "hidden while subscribed";
    EXPECT_EQ (dialog->cardBounds().getHeight(), 176);
    EXPECT_EQ (dialog->getPrimaryButton().getX() + 88, dialog->getCloseButton().getX());
    writeSnapshot (*dialog, "account-signed-in");

    account.hasSubscription = false;
    account.plan = 1;
    auto freeDialog = open();
    EXPECT_EQ (freeDialog->getBodyLabel().getText(), "Free plan");
    EXPECT_TRUE (freeDialog->getSubscribeButton().isVisible());
    freeDialog->getSubscribeButton().triggerClick();
    pumpMessagesUntil ([&] { return ! links.isEmpty(); }, 2000);
    EXPECT_EQ (links, juce::StringArray { "https://cloud.example.com/plans" });
}

TEST_F (AccountDialogTest, AConfirmedSignOutClosesTheDialogOnce)
{
    account.token = "tok";
    ASSERT_TRUE (account.save());
    auto dialog = open();
    int signedOut = 0, closed = 0;
    // Either callback destroys the dialog while the dialog is still calling it, and both must
    // still run once. The count goes up before reset(), since the reset may destroy the running
    // lambda and its captures. The later reset() finds a null pointer and does nothing.
    dialog->onSignedOut = [&] { ++signedOut; dialog.reset(); };
    dialog->onClose = [&] { ++closed; dialog.reset(); };
    dialog->getPrimaryButton().triggerClick();
    pumpMessagesUntil ([&] { return ! logouts.empty(); }, 2000);
    ASSERT_EQ (logouts.size(), 1u);
    LogoutResult confirmed;
    confirmed.ok = true;
    // The fixture owns this reply, so it outlives the dialog that is destroyed during the call.
    logouts.front() (confirmed);
    EXPECT_EQ (signedOut, 1);
    EXPECT_EQ (closed, 1);
    EXPECT_EQ (dialog, nullptr);
    EXPECT_FALSE (account.isSignedIn());
}

class FeedbackDialogTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    FeedbackDialog dialog;
};

TEST_F (FeedbackDialogTest, LayoutTextsAndSending)
{
    // The size comes from the dialog itself. Category, message and Send share the right edge 426
    // (84 + 342, 14 + 412, 346 + 80), and Cancel ends at 338, 8 before Send.
    EXPECT_EQ (dialog.getCategoryBox().getBounds(), juce::Rectangle<int> (84, 46, 342, 28));
    EXPECT_EQ (dialog.getMessageEditor().getBounds(), juce::Rectangle<int> (14, 82, 412, 168));
    EXPECT_EQ (dialog.getSupportButton().getBounds(), juce::Rectangle<int> (14, 316, 90, 30));
    EXPECT_EQ (dialog.getCancelButton().getBounds(), juce::Rectangle<int> (258, 316, 80, 30));
    EXPECT_EQ (dialog.getSendButton().getBounds(), juce::Rectangle<int> (346, 316, 80, 30));
    EXPECT_EQ (dialog.getCategoryBox().getSelectedId(), 1);
    EXPECT_EQ (FeedbackDialog::categoryFor (3), "other");
    // A combo box with nothing selected has the id 0, which falls back to "other".
    EXPECT_EQ (FeedbackDialog::categoryFor (0), "other");

    juce::StringArray sent;
    dialog.onSend = [&] (const juce::String& category, const juce::String& message) { sent.add (category + ":" + message); };
    EXPECT_FALSE (dialog.getSendButton().isEnabled());
    dialog.getMessageEditor().setText ("    ", true);
    // The condition is never true, so this runs the loop for the full 30 ms. The editor reports
    // text changes through a posted message, and Send's state is settled only after it.
    pumpMessagesUntil ([] { return false; }, 30);
    EXPECT_FALSE (dialog.getSendButton().isEnabled()) << "spaces only";
    dialog.getMessageEditor().setText (juce::String::repeatedString ("x", 5000), true);
    EXPECT_LE (dialog.getMessageEditor().getText().length(), 5000);

    dialog.getMessageEditor().setText ("  It crackles  ", true);
    dialog.getCategoryBox().setSelectedId (2);
    pumpMessagesUntil ([] { return false; }, 30);
    writeSnapshot (dialog, "feedback");
    ASSERT_TRUE (dialog.getSendButton().isEnabled());
    dialog.getSendButton().triggerClick();
    pumpMessagesUntil ([&] { return ! sent.isEmpty(); }, 2000);
    // Id 2 gives "bug", and the spaces around the message are trimmed before sending.
    EXPECT_EQ (sent, juce::StringArray { "bug:It crackles" });
    EXPECT_FALSE (dialog.getSendButton().isEnabled());
    EXPECT_EQ (dialog.getCancelButton().getButtonText(), "Close");

    // After a failed send, editing the text enables Send again; the other button stays "Close".
    dialog.getMessageEditor().setText ("It crackles a lot", true);
    pumpMessagesUntil ([] { return false; }, 30);
    EXPECT_TRUE (dialog.getSendButton().isEnabled());
    EXPECT_EQ (dialog.getCancelButton().getButtonText(), "Close");
}

TEST (PromptPanelSnapshot, AiTabAtEditorSize)
{
    // Declared before the panel, so that JUCE is still running when the panel is destroyed.
    juce::ScopedJuceInitialiser_GUI gui;
    PromptPanel panel;
    panel.setBounds (0, 0, 1256, 460);
    panel.setVisible (true);
    panel.setSignInPromptVisible (true);
    panel.setPromptText ("Warm, Dark, evolving pad");
    writeSnapshot (panel, "ai-tab-panel");
    EXPECT_EQ (panel.getKeywordBuilder().getLayout().fontSize, 15.0f) << "a roomy panel gets the largest chips";
}
} // namespace
