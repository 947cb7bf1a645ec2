// The editor's assistant: the prompt panel on the AI tab with its actions, the account overlay
// opened from the header's badge, the prompt's sign-in button and the banner, and the help and
// feedback window opened from the header's logo and "?".

#include "ui/editor/OrvexSynthAudioProcessorEditor.h"

#include "processor/PluginProcessor.h"

void OrvexSynthAudioProcessorEditor::setUpAssistant()
{
    addChildComponent (promptPanel);

    AssistantActions::EditorHooks hooks;
    hooks.refreshAccount = [this] { refreshAccountState(); };
    hooks.updateUndoRedo = [this] { updateUndoRedoButtons(); };
    hooks.openAccountDialog = [this] { openAccountDialog(); };
    hooks.showPatchName = [this] (const juce::String& name) { transport.setPatchName (name); };
    hooks.currentTab = [this] { return getAssistantTab(); };
    hooks.setTab = [this] (int tab) { setAssistantTab (tab); };
    hooks.closeFeedbackDialog = [this] { closeFeedbackDialog(); };
    hooks.promptTaken = [this]
    {
        const int part = processor.getEditedPart();
        promptFollower.accept (part, processor.getPromptRevision(), processor.getLastPromptSlots().get (part));
    };
    assistantActions = std::make_unique<AssistantActions> (processor, promptPanel, statusBanner, hooks);

    header.onAccountClicked = [this] { openAccountDialog(); };
    header.onHelpClicked = [this] { openFeedbackDialog(); };
    header.onLogoClicked = [this] { openFeedbackDialog(); };
    showPromptPanelForTab();
}

// The sound-design panel's tab strip owns the tab; the prompt panel shows over the drawer while
// the AI tab is on. An outcome's tab change is not stored: only a click on the strip stores it.
void OrvexSynthAudioProcessorEditor::showPromptPanelForTab()
{
    promptPanel.setVisible (getAssistantTab() == AssistantActions::kAiTab);
}

int OrvexSynthAudioProcessorEditor::getAssistantTab() const noexcept
{
    return advancedDrawer.getPanel().getCurrentTab();
}

void OrvexSynthAudioProcessorEditor::setAssistantTab (int tab)
{
    advancedDrawer.getPanel().setCurrentTab (tab);
    showPromptPanelForTab();
}

void OrvexSynthAudioProcessorEditor::refreshAssistant()
{
    auto& account = processor.getAccountState();
    promptPanel.setBusy (processor.isAiBusy());
    promptPanel.setSignInPromptVisible (! account.isSignedIn());

    // The prompt follows the edited part's last prompt, whatever changed it, but never replaces
    // typed text.
    const int part = processor.getEditedPart();
    if (const auto prompt = promptFollower.next (part, processor.getPromptRevision(),
                                                 processor.getLastPromptSlots().get (part), promptPanel.isBeingEdited()))
        promptPanel.setPromptText (*prompt);

    // The open account dialog shows every change of what it shows, the passing of the minutes
    // until the usage resets included.
    if (accountDialog != nullptr)
    {
        auto shown = accountShownAt (account, juce::Time::currentTimeMillis());
        if (! lastAccountShown.has_value() || shown != *lastAccountShown)
        {
            lastAccountShown = std::move (shown);
            accountDialog->accountRefreshed();
        }
    }
}

void OrvexSynthAudioProcessorEditor::openAccountDialog()
{
    if (accountDialog != nullptr)
        return;

    accountDialog = std::make_unique<AccountLoginDialog> (
        processor.getAccountState(),
        SignInFlow::serviceRequests (processor.getCloudService(), processor.getCloudCancelFlag()));
    accountDialog->setBounds (getLocalBounds());
    addAndMakeVisible (*accountDialog);
    accountDialog->toFront (false);
    lastAccountShown.reset();

    accountDialog->onSignedIn = [this] { refreshAccountState(); };
    accountDialog->onAccountChanged = [this] { refreshAccountState(); };
    accountDialog->onSignedOut = [this]
    {
        refreshAccountState();
        closeAccountDialog();
    };
    accountDialog->onClose = [this] { closeAccountDialog(); };
    processor.refreshCredits();
}

void OrvexSynthAudioProcessorEditor::closeAccountDialog()
{
    accountDialog.reset();
}

void OrvexSynthAudioProcessorEditor::openFeedbackDialog()
{
    if (feedbackDialog != nullptr)
        return;

    feedbackDialog = std::make_unique<FeedbackDialog>();
    feedbackDialog->listenForOutsidePresses();
    feedbackDialog->onClose = [this] { closeFeedbackDialog(); };
    feedbackDialog->onSend = [this] (const juce::String& category, const juce::String& message)
    { assistantActions->sendFeedbackReport (category, message); };
    feedbackDialog->onSupport = [this] { assistantActions->openSupportPage(); };

    auto* top = getTopLevelComponent();
    const auto centre = top != nullptr ? top->getScreenBounds().getCentre() : getScreenBounds().getCentre();
    feedbackHost = std::make_unique<ScaledFloatingHost> (*feedbackDialog, FeedbackDialog::kWidth, FeedbackDialog::kHeight);
    feedbackHost->openAround (getEffectiveScale(), centre);
}

void OrvexSynthAudioProcessorEditor::closeFeedbackDialog()
{
    feedbackDialog.reset();
    feedbackHost.reset();
}
