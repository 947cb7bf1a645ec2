/*
 * A small form that collects a category and a message and hands them to its owner through
 * callbacks; it sends and closes nothing itself. Typing switches Send on or off, and sendClicked
 * passes the trimmed text to onSend. The mouse handlers serve two sources, the dialog's own events
 * and, once listenForOutsidePresses has taken effect, those of other components, so they check
 * where an event came from before they drag or close. Work posted to the message queue holds a
 * weak reference, because the dialog may be gone when it runs.
 */
#include "ui/assistant/FeedbackDialog.h"

#include "cloud/FeedbackClient.h"
#include "ui/foundation/Fonts.h"
#include "ui/foundation/LookColours.h"
#include "ui/foundation/Plates.h"

namespace
{
}

FeedbackDialog::FeedbackDialog()
{
    setName (kTitle);
    setLookAndFeel (&lookAndFeel);

    categoryLabel.setText ("Category", juce::dontSendNotification);
    categoryLabel.setFont (makeRegularFont (11.0f));
    categoryLabel.setColour (juce::Label::textColourId, LookColours::kCaptionGrey);
    categoryBox.addItem ("Feature request", 1);
    categoryBox.addItem ("Bug report", 2);
    categoryBox.addItem ("Other", 3);
    categoryBox.setSelectedId (1, juce::dontSendNotification);

    messageEditor.setMultiLine (true, true);
    messageEditor.setReturnKeyStartsNewLine (true);
    messageEditor.setFont (makeRegularFont (13.0f));
    messageEditor.applyFontToAllText (makeRegularFont (13.0f));
    messageEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff13161a));
    messageEditor.setInputRestrictions (4000);
    messageEditor.setTextToShowWhenEmpty ("Tell us your feedback or describe a bug (max 4000 chars)", LookColours::kCaptionGrey);
    // A message of blanks counts as empty. Any later edit also switches Send back on after
    // sendClicked has switched it off.
    messageEditor.onTextChange = [this] { sendButton.setEnabled (messageEditor.getText().trim().isNotEmpty()); };

    sendButton.setEnabled (false);
    sendButton.onClick = [this] { sendClicked(); };
    cancelButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    supportButton.onClick = [this]
    {
        if (onSupport)
            onSupport();
    };

    for (auto* child : std::initializer_list<juce::Component*> { &categoryLabel, &categoryBox, &messageEditor, &sendButton,
                                                                 &cancelButton, &supportButton })
        addAndMakeVisible (child);
    setSize (kWidth, kHeight);
}

FeedbackDialog::~FeedbackDialog()
{
    // The desktop keeps a plain pointer to its listener, so a registered dialog must be taken off
    // the list before it dies.
    if (listening)
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
    // The look-and-feel is a member and is destroyed before the Component base, which must no
    // longer point to it by then.
    setLookAndFeel (nullptr);
}

void FeedbackDialog::listenForOutsidePresses()
{
    juce::WeakReference<FeedbackDialog> self (this);
    juce::MessageManager::callAsync ([self]
    {
        // The flag is tested when the posted call runs, so several calls of this method still
        // register the dialog once.
        if (auto* dialog = self.get(); dialog != nullptr && ! dialog->listening)
        {
            juce::Desktop::getInstance().addGlobalMouseListener (dialog);
            dialog->listening = true;
        }
    });
}

juce::String FeedbackDialog::categoryFor (int itemId)
{
    // Item ids are those given in the constructor; an id of 0, which a combo box reports for no
    // selection, also becomes "other".
    return itemId == 1 ? "feature" : itemId == 2 ? "bug" : "other";
}

void FeedbackDialog::sendClicked()
{
    // Leaves before the buttons change, so without a handler the dialog does not look as if it had
    // sent something.
    if (! onSend)
        return;
    const auto message = messageEditor.getText().trim();
    if (message.isEmpty())
        return;
    // Send goes off before the callback runs, so a second click cannot repeat the same message; an
    // edit of the text enables it again.
    sendButton.setEnabled (false);
    cancelButton.setButtonText ("Close");
    onSend (categoryFor (categoryBox.getSelectedId()), message);
}

void FeedbackDialog::mouseMove (const juce::MouseEvent& e)
{
    // Events from other components carry coordinates relative to those components, so they must
    // not be compared with the title strip.
    if (e.eventComponent != this)
        return;
    setMouseCursor (e.y >= 0 && e.y < 32 && getLocalBounds().contains (e.getPosition()) ? juce::MouseCursor::DraggingHandCursor
                                                                                        : juce::MouseCursor::NormalCursor);
}

void FeedbackDialog::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent == this && e.originalComponent == this && e.x >= 0 && e.x < getWidth() && e.y >= 0 && e.y < 32)
    {
        dragging = true;
        // Screen coordinates are used because the window moves under the mouse. A press at (510,
        // 310) on a window at (500, 300) stores (10, 10); dragging to (610, 350) then puts the
        // window at (600, 340).
        if (auto* window = getTopLevelComponent())
            dragOffset = e.getScreenPosition() - window->getScreenPosition();
        return;
    }

    // A popup such as the category list lies outside the dialog but is modal while open, so
    // choosing an item there must not count as an outside press.
    if (auto* modal = juce::Component::getCurrentlyModalComponent(); modal != nullptr && modal != this)
        return;

    auto* pressed = e.originalComponent;
    if (pressed != nullptr && pressed != this && ! isParentOf (pressed))
    {
        juce::WeakReference<FeedbackDialog> self (this);
        // Closing waits until the current mouse event has been handled, since the owner may delete
        // the dialog in onClose.
        juce::MessageManager::callAsync ([self]
        {
            // The callback is copied before the call, so it stays alive even if it destroys the
            // dialog that holds it.
            if (auto* dialog = self.get())
                if (auto close = dialog->onClose)
                    close();
        });
    }
}

void FeedbackDialog::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || e.eventComponent != this)
        return;
    if (auto* window = getTopLevelComponent())
        window->setTopLeftPosition (e.getScreenPosition() - dragOffset);
}

void FeedbackDialog::mouseUp (const juce::MouseEvent&)
{
    // Clears the flag for a release on any component, so a drag cannot outlast the button press.
    dragging = false;
}

void FeedbackDialog::resized()
{
    auto inner = getLocalBounds().reduced (14);
    inner.setSize (std::max (inner.getWidth(), 0), std::max (inner.getHeight(), 0));
    inner.removeFromTop (std::min (32, inner.getHeight()));

    // The fixed rows are cut from the bottom upwards and the editor gets what remains. At 440 x
    // 360 the area is 412 x 300 below the title strip, and the editor ends up 412 x 168.
    auto buttons = inner.removeFromBottom (std::min (30, inner.getHeight()));
    sendButton.setBounds (buttons.removeFromRight (std::min (80, buttons.getWidth())));
    buttons.removeFromRight (std::min (8, buttons.getWidth()));
    cancelButton.setBounds (buttons.removeFromRight (std::min (80, buttons.getWidth())));
    supportButton.setBounds (buttons.withWidth (std::min (90, buttons.getWidth())));

    inner.removeFromBottom (std::min (6, inner.getHeight()));
    versionArea = inner.removeFromBottom (std::min (16, inner.getHeight()));
    inner.removeFromBottom (std::min (8, inner.getHeight()));
    noteArea = inner.removeFromBottom (std::min (28, inner.getHeight()));
    inner.removeFromBottom (std::min (8, inner.getHeight()));

    auto row = inner.removeFromTop (std::min (28, inner.getHeight()));
    categoryLabel.setBounds (row.removeFromLeft (std::min (70, row.getWidth())));
    categoryBox.setBounds (row);
    inner.removeFromTop (std::min (8, inner.getHeight()));
    messageEditor.setBounds (inner);
}

void FeedbackDialog::paint (juce::Graphics& g)
{
    paintBackdrop (g, getLocalBounds().toFloat());
    drawFloatingPanel (g, getLocalBounds().toFloat(), 4.0f, 8.0f);

    g.setFont (makeBoldFont (16.0f));
    g.setColour (juce::Colour (0xfff3f6f9));
    // The title's 32 px height matches the strip that mouseDown accepts for dragging and the space
    // resized() keeps free.
    g.drawText (kTitle, 14, 0, getWidth() - 28, std::min (getHeight(), 32), juce::Justification::centredLeft, true);

    g.setFont (makeRegularFont (10.5f));
    g.setColour (LookColours::kCaptionGrey);
    g.drawFittedText ("Plugin version, OS name, and DAW name are sent together with your message.", noteArea,
                      juce::Justification::centredLeft, 2);
    g.setFont (makeRegularFont (10.0f));
    g.drawFittedText (juce::String ("OX-4 v") + FeedbackClient::kPluginVersion, versionArea, juce::Justification::centredLeft, 1);
}
