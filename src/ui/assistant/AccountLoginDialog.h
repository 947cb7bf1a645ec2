#pragma once

#include "ui/assistant/SignInFlow.h"
#include "ui/foundation/PopupSafeMouse.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The account overlay over the whole editor: a darkened backdrop and one centred card, either
// the device sign-in through the browser or the signed-in account with its plan, weekly usage,
// Subscribe and Sign out. The sign-in itself is the flow's; this component shows it and runs
// its two-second timer.
class AccountLoginDialog : public juce::Component,
                           private juce::Timer
{
public:
    AccountLoginDialog (AccountState& account, SignInFlow::Requests requests);
    ~AccountLoginDialog() override;

    std::function<void()> onSignedIn;
    std::function<void()> onSignedOut;
    std::function<void()> onAccountChanged;
    std::function<void()> onClose;

    SignInFlow& getFlow() noexcept { return flow; }
    juce::Rectangle<int> cardBounds() const;
    void updatePlanText();
    // After the credits refresh that opening started was applied to the account.
    void accountRefreshed();

    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::Label& getBodyLabel() noexcept { return bodyLabel; }
    juce::Label& getCodeLabel() noexcept { return codeLabel; }
    juce::Label& getStatusLabel() noexcept { return statusLabel; }
    juce::Button& getPrimaryButton() noexcept { return primaryButton; }
    juce::Button& getRetryButton() noexcept { return retryButton; }
    juce::Button& getSubscribeButton() noexcept { return subscribeButton; }
    juce::Button& getCloseButton() noexcept { return closeButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override { flow.tick(); }
    void showView();
    void paintUsage (juce::Graphics& g);

    AccountState& account;
    SignInFlow flow;
    std::function<void (const juce::String&)> openLink;
    bool pageShown = false, signedInPageShown = false;
    juce::Rectangle<int> usageArea;
    juce::Label titleLabel, bodyLabel, codeLabel, statusLabel;
    PopupSafeMouse<juce::TextButton> primaryButton, retryButton { "Retry" }, subscribeButton { "Subscribe" },
        closeButton { "Close" };

    JUCE_DECLARE_NON_COPYABLE (AccountLoginDialog)
};
