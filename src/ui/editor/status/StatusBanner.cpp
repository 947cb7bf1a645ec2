/*
 * Shows a one-line message strip whose buttons appear according to the message. show() stores the
 * message, sets the visibility of the buttons and then lays them out; hide() clears the same
 * state. Both resized() and paint() call layoutStatusBanner with the current visibility flags, so
 * the buttons and the text width always follow the same arithmetic.
 */
#include "ui/editor/status/StatusBanner.h"

#include "ui/foundation/Fonts.h"

#include <algorithm>

// Works from the right edge inwards. With w = 400, h = 24 and all three buttons, c starts at 392
// and bh is 20: dismiss lands at x = 376, 20 wide; action2 at 276 and action1 at 176, each 96
// wide. In a narrow banner the widths shrink towards 0 instead of turning negative.
StatusBannerLayout layoutStatusBanner (int w, int h, bool dismissVisible, bool action2Visible, bool action1Visible)
{
    StatusBannerLayout l;
    int c = std::max (w - 8, 0);
    const int bh = std::max (h - 4, 0);
    if (dismissVisible)
    {
        const int s = std::min (c, bh);
        c -= s;
        l.dismiss = { c + 4, 2, s, bh };
    }
    if (action2Visible)
    {
        c -= std::min (c, 4);
        const int bw = std::min (c, 96);
        c -= bw;
        l.action2 = { c + 4, 2, bw, bh };
    }
    if (action1Visible)
    {
        c -= std::min (c, 4);
        const int bw = std::min (c, 96);
        l.action1 = { c - bw + 4, 2, bw, bh };
    }

    // The text starts at x = 8, so 16 takes off a margin on both sides. In the 400 wide example
    // 384 - 24 - 102 - 102 leaves 156, which ends the text at 164, 12 short of action1.
    int t = std::max (w - 16, 0);
    if (dismissVisible)
        t = std::max (t - (l.dismiss.getWidth() + 4), 0);
    if (action2Visible)
        t = std::max (t - (l.action2.getWidth() + 6), 0);
    if (action1Visible)
        t = std::max (t - (l.action1.getWidth() + 6), 0);
    l.textWidth = t;
    return l;
}

juce::Colour statusKindColour (int kind)
{
    switch (kind)
    {
        case 1: return juce::Colour (0xff9ccbf0);
        case 2: return juce::Colour (0xffe6a04c);
        case 3: return juce::Colour (0xffe63946);
        default: return juce::Colour (0xffaeb6c1);
    }
}

StatusBanner::StatusBanner()
{
    // The strip itself lets clicks through to what lies behind it, while its child buttons still
    // receive theirs.
    setInterceptsMouseClicks (false, true);
    dismissButton.setButtonText (juce::String::charToString (0x00d7));
    dismissButton.setTooltip ("Dismiss");
    action1Button.onClick = [this] {
        if (action1)
            action1();
    };
    action2Button.onClick = [this] {
        if (action2)
            action2();
    };
    dismissButton.onClick = [this] { hide(); };
    addChildComponent (action1Button);
    addChildComponent (action2Button);
    addChildComponent (dismissButton);
}

void StatusBanner::show (int newKind, const juce::String& newText, const juce::String& action1Text,
                         std::function<void()> newAction1, int autoHideMs, const juce::String& action2Text,
                         std::function<void()> newAction2)
{
    kind = newKind;
    text = newText;
    action1 = std::move (newAction1);
    action2 = std::move (newAction2);
    action1Button.setButtonText (action1Text);
    action1Button.setVisible (action1Text.isNotEmpty() && action1 != nullptr);
    action2Button.setButtonText (action2Text);
    action2Button.setVisible (action2Text.isNotEmpty() && action2 != nullptr);
    action1Button.setTooltip ({});
    action2Button.setTooltip ({});
    dismissButton.setVisible (kind != 1);
    setVisible (true);
    // Showing or hiding a button does not trigger a layout by itself, and the banner's size may be
    // unchanged, so the layout is run by hand after the visibility flags are set.
    resized();
    repaint();

    if (autoHideMs >= 1)
    {
        // The delayed call may outlive the banner; the weak reference then yields null and nothing
        // happens.
        juce::WeakReference<StatusBanner> banner (this);
        const int shownKind = kind;
        juce::Timer::callAfterDelay (autoHideMs, [banner, shownKind] {
            if (auto* b = banner.get(); b != nullptr && b->kind == shownKind)
                b->hide();
        });
    }
}

void StatusBanner::setActionTooltips (const juce::String& action1Tip, const juce::String& action2Tip)
{
    action1Button.setTooltip (action1Tip);
    action2Button.setTooltip (action2Tip);
}

void StatusBanner::hide()
{
    // Kind 0 also keeps a pending auto-hide of a kind 1 to 3 message from matching.
    kind = 0;
    text = {};
    action1 = nullptr;
    action2 = nullptr;
    setVisible (false);
    repaint();
}

void StatusBanner::resized()
{
    const auto l = layoutStatusBanner (getWidth(), getHeight(), dismissButton.isVisible(), action2Button.isVisible(),
                                       action1Button.isVisible());
    dismissButton.setBounds (l.dismiss);
    action2Button.setBounds (l.action2);
    action1Button.setBounds (l.action1);
}

void StatusBanner::paint (juce::Graphics& g)
{
    if (kind == 0)
        return;
    const auto colour = statusKindColour (kind);
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    // The cast picks the 0 to 255 overload of withAlpha rather than the 0 to 1 float one, so 46
    // means about 18 % opacity.
    g.setColour (colour.withAlpha (static_cast<juce::uint8> (46)));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 3.0f);
    g.setColour (colour.withAlpha (static_cast<juce::uint8> (140)));
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), 3.0f, 1.0f);

    const auto l = layoutStatusBanner (getWidth(), getHeight(), dismissButton.isVisible(), action2Button.isVisible(),
                                       action1Button.isVisible());
    g.setColour (juce::Colour (0xfff3f6f9));
    g.setFont (makeRegularFont (11.0f));
    g.drawText (text, juce::Rectangle<int> (8, 0, l.textWidth, std::max (getHeight(), 0)),
                juce::Justification::centredLeft, true);
}
