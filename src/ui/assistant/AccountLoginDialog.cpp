/*
 * Draws the account card and turns its buttons into calls on the sign-in flow. The flow holds the
 * state: its view change runs showView(), which copies the view into labels and buttons, starts or
 * stops the poll timer and lays the card out again, while the timer drives the flow's tick(). The
 * plan and usage figures come straight from the AccountState when they are shown, laid out or
 * painted. Sizes and wording come from the functions in AccountTexts, so the layout here has to
 * fit the heights they return.
 */
#include "ui/assistant/AccountLoginDialog.h"

#include "cloud/ServiceEndpoint.h"
#include "ui/assistant/AccountTexts.h"
#include "ui/foundation/Fonts.h"
#include "ui/foundation/Plates.h"

namespace
{
const juce::Colour kWhite (0xfff3f6f9), kGrey (0xffaeb6c1), kBlue (0xff9ccbf0), kRed (0xffe63946);

void styleLabel (juce::Label& label, const juce::Font& font, juce::Colour colour, juce::Justification justification)
{
    label.setFont (font);
    label.setColour (juce::Label::textColourId, colour);
    label.setJustificationType (justification);
}
} // namespace

// The members are initialised in their declared order, account, flow, openLink. The requests go to
// the flow without a move because openLink is still read from them afterwards.
AccountLoginDialog::AccountLoginDialog (AccountState& accountToUse, SignInFlow::Requests requests)
    : account (accountToUse), flow (accountToUse, requests), openLink (requests.openLink)
{
    for (auto* label : { &titleLabel, &bodyLabel, &codeLabel, &statusLabel })
    {
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }
    // The buttons are added hidden, and showView() decides which of them the current page needs.
    // Close is the exception: it belongs to both pages and stays visible.
    for (auto* button : { &primaryButton, &retryButton, &subscribeButton, &closeButton })
        addChildComponent (*button);
    closeButton.setVisible (true);

    primaryButton.onClick = [this]
    {
        // One button serves both pages, so the page is looked up at the time of the click.
        if (flow.view().signedInPage)
            flow.signOut();
        else
            flow.startLogin();
    };
    retryButton.onClick = [this] { flow.startLogin(); };
    subscribeButton.onClick = [this]
    {
        const auto link = account.topUpUrl.isNotEmpty() ? account.topUpUrl
                                                        : OX4AccountClient::plansPageUrl (account.getService());
        if (openLink)
            openLink (link);
    };
    closeButton.onClick = [this]
    {
        // Calls a copy, because the callback may delete this dialog and with it the onClose member
        // while it is still running.
        if (auto close = onClose)
            close();
    };

    flow.onViewChanged = [this] { showView(); };
    // These look up the dialog's own callbacks at the time of the event, so the owner can set them
    // after construction.
    flow.onSignedIn = [this] { if (onSignedIn) onSignedIn(); };
    flow.onAccountChanged = [this] { if (onAccountChanged) onAccountChanged(); };
    // A confirmed sign-out ends with both callbacks, either of which may delete this dialog:
    // both are copied before the first runs.
    flow.onSignedOut = [this]
    {
        auto signedOut = onSignedOut;
        auto close = onClose;
        if (signedOut)
            signedOut();
        if (close)
            close();
    };

    // The flow's callbacks are all set by now, so a view change reported while the first page
    // opens already reaches showView().
    if (account.isSignedIn())
        flow.showSignedInPage();
    else
        flow.showSignedOutPage();
}

AccountLoginDialog::~AccountLoginDialog()
{
    // The Timer base is destroyed after the flow that timerCallback() uses, so the timer is
    // stopped before any member goes.
    stopTimer();
}

// Fonts, fixed texts and alignment are set only when the page changes; account texts, status,
// colours, visibility and the timer are brought up to date on each call.
void AccountLoginDialog::showView()
{
    const auto& view = flow.view();
    // pageShown is needed besides signedInPageShown: both start as false, so without it a first
    // signed-out page would count as already set up and get no texts.
    if (! pageShown || view.signedInPage != signedInPageShown)
    {
        pageShown = true;
        signedInPageShown = view.signedInPage;
        if (view.signedInPage)
        {
            styleLabel (titleLabel, makeBoldFont (15.0f), kWhite, juce::Justification::centred);
            styleLabel (bodyLabel, makeRegularFont (9.5f), kGrey, juce::Justification::centred);
            primaryButton.setButtonText ("Sign out");
        }
        else
        {
            titleLabel.setText ("Sign in to KORR AUDIO", juce::dontSendNotification);
            styleLabel (titleLabel, makeBoldFont (15.0f), kWhite, titleLabel.getJustificationType());
            bodyLabel.setText ("Sign in to use OX-4's AI Generate / Refine.\nA free KORR AUDIO account is all you need.",
                               juce::dontSendNotification);
            styleLabel (bodyLabel, makeRegularFont (10.5f), kGrey, juce::Justification::topLeft);
            primaryButton.setButtonText ("Sign in with KORR AUDIO");
        }
        styleLabel (codeLabel, makeBoldFont (30.0f), kBlue, juce::Justification::centred);
        styleLabel (statusLabel, makeRegularFont (10.5f), kGrey, juce::Justification::topLeft);
    }

    if (view.signedInPage)
    {
        titleLabel.setText (account.email.isNotEmpty() ? account.email : juce::String ("Signed in"), juce::dontSendNotification);
        updatePlanText();
    }
    codeLabel.setText (view.userCode, juce::dontSendNotification);
    statusLabel.setText (view.status, juce::dontSendNotification);
    // Comes after the styling above, which sets the status to grey, so that a red tone survives a
    // change of page.
    statusLabel.setColour (juce::Label::textColourId, view.tone == SignInFlow::Tone::red ? kRed : kGrey);
    primaryButton.setVisible (true);
    primaryButton.setEnabled (view.primaryEnabled);
    retryButton.setVisible (! view.signedInPage && view.retryVisible);
    subscribeButton.setVisible (view.signedInPage && ! account.hasSubscription.load());

    // Starting a running timer again would restart its interval, so view changes during polling
    // leave it alone and cannot put off the next tick.
    if (view.polling && ! isTimerRunning())
        startTimer (SignInFlow::kPollIntervalMs);
    else if (! view.polling)
        stopTimer();

    // The code text and the visible buttons change the card's size and layout while the dialog's
    // own bounds stay the same, so the layout is run by hand.
    resized();
    repaint();
}

void AccountLoginDialog::updatePlanText()
{
    bodyLabel.setText (planLineText (account.plan.load(), account.hasSubscription.load(), account.periodEnd),
                       juce::dontSendNotification);
}

void AccountLoginDialog::accountRefreshed()
{
    // The usage figures are painted from the account and sit in no label, so they need a repaint
    // of their own.
    flow.accountRefreshed();
    repaint();
}

// Takes the code from the label, not from the view, so showView() has to fill the label before it
// calls resized(). A signed-out card with a code in an 800 x 600 dialog is 460 x 250 at (170,
// 175).
juce::Rectangle<int> AccountLoginDialog::cardBounds() const
{
    return accountCardBounds (getWidth(), getHeight(), flow.view().signedInPage, codeLabel.getText().isNotEmpty(),
                              account.usedPct.load(), account.balance.load());
}

void AccountLoginDialog::resized()
{
    auto inner = cardBounds().reduced (16);
    inner.setSize (std::max (inner.getWidth(), 0), std::max (inner.getHeight(), 0));
    auto buttons = inner.removeFromBottom (std::min (28, inner.getHeight()));

    if (flow.view().signedInPage)
    {
        // With a bonus row the card is 176 high: 144 inside the margin, 116 above the buttons and
        // 52 below the title and plan rows, enough for a block of 46. Without it, 158 leaves 34
        // for 28. A taller row here needs a taller card in accountCardBounds().
        const int usageHeight = usageBlockHeight (account.usedPct.load(), account.balance.load());
        titleLabel.setBounds (inner.removeFromTop (36));
        inner.removeFromTop (4);
        bodyLabel.setBounds (inner.removeFromTop (16));
        statusLabel.setBounds ({});
        codeLabel.setBounds ({});
        inner.removeFromTop (8);
        usageArea = inner.removeFromTop (usageHeight);

        const bool subscribe = subscribeButton.isVisible();
        // Centres a row of 82 wide buttons with gaps of 6: two take 170, and Subscribe adds 88. In
        // the inner width of 288 the row starts 59 from the left with two buttons and 15 with
        // three.
        int x = buttons.getX() + (buttons.getWidth() - 170 - (subscribe ? 88 : 0)) / 2;
        for (auto* button : { (juce::Component*) &primaryButton, (juce::Component*) &subscribeButton, (juce::Component*) &closeButton })
        {
            if (! button->isVisible())
                continue;
            button->setBounds (x, buttons.getY(), 82, buttons.getHeight());
            x += 88;
        }
        retryButton.setBounds ({});
        return;
    }

    usageArea = {};
    titleLabel.setBounds (inner.removeFromTop (22));
    inner.removeFromTop (6);
    bodyLabel.setBounds (inner.removeFromTop (38));
    inner.removeFromTop (6);
    // The code row takes 40 only while there is a code, and the card is 40 higher in that case
    // (250 instead of 210), so the other rows keep their room.
    codeLabel.setBounds (inner.removeFromTop (codeLabel.getText().isNotEmpty() ? 40 : 0));
    statusLabel.setBounds (inner.removeFromTop (44));

    // Filled from the right, each button followed by a gap of 6, so the primary button moves into
    // Retry's place while Retry is hidden.
    closeButton.setBounds (buttons.removeFromRight (std::min (buttons.getWidth(), 72)));
    buttons.removeFromRight (6);
    if (retryButton.isVisible())
    {
        retryButton.setBounds (buttons.removeFromRight (std::min (buttons.getWidth(), 80)));
        buttons.removeFromRight (6);
    }
    primaryButton.setBounds (buttons.removeFromRight (std::min (buttons.getWidth(), 170)));
    subscribeButton.setBounds ({});
}

void AccountLoginDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x8c000000));
    drawFloatingPanel (g, cardBounds().expanded (10).toFloat(), 10.0f, 8.0f);
    if (flow.view().signedInPage && ! usageArea.isEmpty())
        paintUsage (g);
}

// Each figure is loaded once at the start, so the text, colour and bar of one paint agree even if
// the account changes meanwhile. The top row has fixed columns: label at 0, percentage at 96,
// reset time from 140.
void AccountLoginDialog::paintUsage (juce::Graphics& g)
{
    const auto area = usageArea;
    const double used = account.usedPct.load();
    const auto resetsAt = account.resetsAtMs.load();
    const int balance = account.balance.load();

    const int rowHeight = std::min (area.getHeight(), 28);
    const int labelHeight = std::min (rowHeight, 15);
    const int barTop = area.getY() + labelHeight + 2;
    const int barHeight = std::max (0, std::min (rowHeight - labelHeight - 2, 4));

    g.setFont (makeRegularFont (10.5f));
    g.setColour (kGrey);
    g.drawText ("Weekly limit", area.getX(), area.getY(), std::min (area.getWidth(), 96), 15, juce::Justification::centredLeft);

    g.setFont (makeBoldFont (10.5f));
    g.setColour (usageColour (used, kWhite));
    g.drawText (usagePercentText (used), area.getX() + 96, area.getY(), std::min (area.getWidth() - 96, 44), 15,
                juce::Justification::centredLeft);

    // A negative time means that no reset is reported; the right side then stays empty.
    if (resetsAt >= 0)
    {
        g.setFont (makeRegularFont (10.5f));
        g.setColour (kGrey);
        g.drawText ("resets in " + timeUntilResetText (resetsAt, juce::Time::currentTimeMillis()), area.getX() + 140,
                    area.getY(), area.getWidth() - 140, 15, juce::Justification::centredRight);
    }

    const juce::Rectangle<float> track ((float) area.getX() - 1, (float) barTop - 1, (float) area.getWidth() + 2, (float) barHeight + 2);
    drawInsetWell (g, track, 3.0f, 1.0f, 2.4f, 1.0f);
    // No fill at zero or unknown usage. Otherwise the bar is at least 3 wide and at most the full
    // track: on 288 pixels, 0.5 % gives 3 instead of 1.44, 50 % gives 144 and 120 % stops at 288.
    // The inner std::max keeps the upper limit from falling below the lower one in a very narrow
    // area.
    if (used > 0.0)
    {
        g.setColour (usageColour (used, kBlue));
        g.fillRoundedRectangle ((float) area.getX(), (float) barTop,
                                juce::jlimit (3.0f, std::max ((float) area.getWidth(), 3.0f), (float) (used / 100.0 * area.getWidth())), (float) barHeight, 2.0f);
    }

    // Must stay the same condition as in usageBlockHeight(), which adds the 18 pixels this row
    // uses below the first 28.
    if (used >= 0.0 && balance > 0)
    {
        const int y = area.getY() + std::min (area.getHeight(), 28);
        const int h = std::min (area.getHeight() - 28, 18);
        g.setFont (makeRegularFont (10.5f));
        g.setColour (kGrey);
        g.drawText ("Bonus credits", area.getX(), y, std::min (area.getWidth(), 96), h, juce::Justification::centredLeft);
        g.setFont (makeBoldFont (10.5f));
        g.setColour (kWhite);
        g.drawText (juce::String (balance), area.getX() + 96, y, 60, h, juce::Justification::centredLeft);
    }
}
