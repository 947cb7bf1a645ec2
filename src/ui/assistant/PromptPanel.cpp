/*
 * Lays out, draws and runs a panel in which the editor's text leads and the chips mirror it: a
 * chip click rewrites the text, and the panel syncs the chips after a change of text. Button
 * clicks pass a sign-in check before they leave through the owner's callbacks. The busy flag sets
 * the captions and enabled state of the buttons and, together with visibility, the spinner's
 * timer. The geometry comes from a free function that works on plain numbers, and resized applies
 * it.
 */
#include "ui/assistant/PromptPanel.h"

#include "processor/persistence/PresetFiles.h"
#include "ui/assistant/SignInGate.h"
#include "ui/foundation/Fonts.h"
#include "ui/foundation/OX4LookAndFeel.h"
#include "ui/foundation/Plates.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace
{
const char* const kPlaceholder = "Describe a new sound, or ask for a tweak like \"make it darker\"...";

// Takes up to amount from the running value, never below zero; returns what was taken.
int take (int& available, int amount)
{
    // With 20 left and 28 asked, this takes 20 and leaves 0, so later parts of a layout shrink to
    // zero size instead of getting a negative one.
    const int taken = juce::jlimit (0, std::max (available, 0), amount);
    available -= taken;
    return taken;
}
} // namespace

PromptPanelLayout layoutPromptPanel (int width, int height, int hintTextWidth)
{
    PromptPanelLayout out;
    const int w = std::max (width - 26, 0);
    int h = std::max (height - 26, 0);
    h -= std::min (h, 15);

    const int minEditor = PromptPanel::editorHeightForLines (3);
    const int preferredEditor = PromptPanel::editorHeightForLines (5);
    // The 42 are the 6-pixel gap, the 28-pixel button row and the 8-pixel gap taken below; the
    // numbers must agree.
    const int chipSpace = std::max (h - preferredEditor - 42, 0);
    const auto chips = fitChipLayout (w, chipSpace);
    // The editor gives up height to the chips, from five lines (86 pixels) down to three (58). At
    // a panel height of 400, h is 359 and chipSpace 231; if the chips need 250, the editor gets
    // 67, and exactly 250 remain under the row.
    int editorHeight = chipSpace < chips.totalHeight ? std::max (minEditor, h - chips.totalHeight - 42) : preferredEditor;
    editorHeight = std::min (editorHeight, h);

    int rest = h - editorHeight;
    const int gap = take (rest, 6);
    const int rowTop = 13 + editorHeight + gap;
    const int rowHeight = take (rest, 28);

    int rowWidth = w;
    // The row fills from the right: rowWidth is what is still free on the left, so 13 + rowWidth
    // is the x of the piece just taken. At a panel width of 426, w is 400, GENERATE spans 309 to
    // 413 and REFINE starts at 211.
    const int generateWidth = take (rowWidth, 104);
    out.generate = { 13 + rowWidth, rowTop, generateWidth, rowHeight };
    take (rowWidth, 12);
    const int refineWidth = take (rowWidth, 86);
    out.refine = { 13 + rowWidth, rowTop, refineWidth, rowHeight };
    take (rowWidth, 8);

    const int controlTop = rowTop + (rowHeight - 22) / 2;
    // The 68 keep room for the sign-in button and its gap (64 + 4), so a long hint is shortened
    // first. The limit turns a negative width in a narrow panel into zero.
    const int hintWidth = juce::jlimit (0, rowWidth, std::min (hintTextWidth + 6, rowWidth - 68));
    out.hint = { 13, controlTop, hintWidth, 22 };
    int left = rowWidth - hintWidth;
    const int hintGap = take (left, 4);
    out.signIn = { 13 + hintWidth + hintGap, controlTop, take (left, 64), 22 };

    take (rest, 8);
    out.chips = { 13, 13 + h - rest, w, std::min (rest, chips.totalHeight) };

    out.editor = { 13, 13, w, editorHeight };
    out.random = { out.editor.getRight() - 76, out.editor.getBottom() - 28, 70, 22 };
    return out;
}

PromptPanel::PromptPanel()
{
    promptEditor.setMultiLine (true, true);
    promptEditor.setReturnKeyStartsNewLine (true);
    promptEditor.setScrollbarsShown (true);
    // This filters typed and pasted text; text set by code does not pass through it, so
    // setPromptText and toggleKeyword cut it themselves.
    promptEditor.setInputRestrictions (kMaxPromptLength);
    promptEditor.setTextToShowWhenEmpty (kPlaceholder, juce::Colour (0xffaeb6c1));
    promptEditor.setFont (makeRegularFont (14.0f));
    promptEditor.applyFontToAllText (makeRegularFont (14.0f));
    promptEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff13161a));
    promptEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    promptEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x599ccbf0));
    promptEditor.onTextChange = [this] { syncChipsFromPrompt(); };
    addAndMakeVisible (promptEditor);

    keywords.onKeywordToggled = [this] (const juce::String& word) { toggleKeyword (word); };
    addAndMakeVisible (keywords);

    generateButton.setTooltip ("Create a new sound from the prompt (replaces the current sound)");
    refineButton.setTooltip ("Adjust the current sound as the prompt describes (keeps the rest as is)");
    randomButton.setTooltip ("Pick a random prompt and create a new sound from it");
    generateButton.setColour (OX4LookAndFeel::accentTextColourId, juce::Colour (0xffd9c9a3));
    refineButton.setColour (OX4LookAndFeel::accentTextColourId, juce::Colour (0xffd9c9a3));
    addAndMakeVisible (generateButton);
    addAndMakeVisible (refineButton);
    // Added after the editor because later siblings lie in front: this button overlaps the
    // editor's bottom right corner and must get the clicks there.
    addAndMakeVisible (randomButton);

    signInHint.setText ("Sign in to use AI generation", juce::dontSendNotification);
    signInHint.setFont (makeRegularFont (12.0f));
    signInHint.setColour (juce::Label::textColourId, juce::Colour (0xffaeb6c1));
    signInHint.setBorderSize ({ 0, 2, 0, 2 });
    signInHint.setJustificationType (juce::Justification::centredLeft);
    signInHint.setInterceptsMouseClicks (false, false);
    addChildComponent (signInHint);
    signInButton.setColour (OX4LookAndFeel::accentTextColourId, juce::Colour (0xff9ccbf0));
    addChildComponent (signInButton);

    generateButton.onClick = [this]
    {
        runWhenSignedIn ([this]
                         {
                             if (onGenerate)
                                 onGenerate (getPromptText());
                         });
    };
    refineButton.onClick = [this]
    {
        runWhenSignedIn ([this]
                         {
                             if (onRefine)
                                 onRefine (getPromptText());
                         });
    };
    randomButton.onClick = [this]
    {
        runWhenSignedIn ([this]
                         {
                             if (onRandom)
                                 onRandom();
                         });
    };
    signInButton.onClick = [this]
    {
        if (onSignInRequested)
            onSignInRequested();
    };
}

PromptPanel::~PromptPanel()
{
    stopTimer();
}

// The leading :: picks the free function; without it the name would find this member, which takes
// one argument.
void PromptPanel::runWhenSignedIn (std::function<void()> action)
{
    ::runWhenSignedIn (isSignedIn, onSignInRequested, action);
}

void PromptPanel::setPromptText (const juce::String& text)
{
    // A prompt from a preset file or the service may hold control characters, which the editor
    // would draw as empty boxes: it shows the text without them but for its line breaks. The
    // part keeps its prompt as it is.
    promptEditor.setText (withoutControlCharactersButLineBreaks (text).substring (0, kMaxPromptLength),
                          juce::dontSendNotification);
    // setText sent no change notification, so onTextChange did not run and the chips need this
    // call.
    syncChipsFromPrompt();
}

juce::String PromptPanel::getPromptText() const
{
    return promptEditor.getText().trim().substring (0, kMaxPromptLength);
}

bool PromptPanel::isBeingEdited() const
{
    return promptEditor.hasKeyboardFocus (true);
}

void PromptPanel::syncChipsFromPrompt()
{
    keywords.syncWithPrompt (promptEditor.getText());
}

void PromptPanel::toggleKeyword (const juce::String& word)
{
    // An appended word can push the text over the limit, hence the cut; the chips then sync from
    // what the editor really holds.
    const auto text = togglePromptKeyword (promptEditor.getText(), word).substring (0, kMaxPromptLength);
    promptEditor.setText (text, juce::dontSendNotification);
    promptEditor.moveCaretToEnd();
    syncChipsFromPrompt();
}

void PromptPanel::setBusy (bool shouldBeBusy)
{
    if (busy == shouldBeBusy)
        return;

    busy = shouldBeBusy;
    for (auto* button : { (juce::Button*) &generateButton, (juce::Button*) &refineButton, (juce::Button*) &randomButton })
        button->setEnabled (! busy);
    generateButton.setButtonText (busy ? "..." : "GENERATE");
    refineButton.setButtonText (busy ? "..." : "REFINE");
    randomButton.setButtonText (busy ? "..." : "Random");
    // Reads busy, so it must follow the assignment. The repaint also erases the arc when the work
    // ends.
    updateSpinnerTimer();
    repaint();
}

void PromptPanel::setSignInPromptVisible (bool visible)
{
    if (signInHint.isVisible() != visible || signInButton.isVisible() != visible)
    {
        signInHint.setVisible (visible);
        signInButton.setVisible (visible);
    }
}

void PromptPanel::updateSpinnerTimer()
{
    if (busy && isVisible())
    {
        if (! isTimerRunning())
            startTimer (kSpinnerTickMs);
    }
    else
    {
        stopTimer();
    }
}

void PromptPanel::visibilityChanged()
{
    updateSpinnerTimer();
}

void PromptPanel::timerCallback()
{
    // A turn takes 18 ticks of 41 ms, about 0.74 s. Subtracting a full turn instead of resetting
    // to zero keeps the small remainder, so the motion has no jump.
    spinnerAngle += 0.35f;
    if (spinnerAngle > juce::MathConstants<float>::twoPi)
        spinnerAngle -= juce::MathConstants<float>::twoPi;
    repaint();
}

void PromptPanel::resized()
{
    // The layout adds 6 pixels to this width, which cover the label's two 2-pixel side borders.
    // Hidden sign-in parts get bounds too, so showing them needs no new layout.
    const int hintText = (int) std::ceil (measureTextWidth (signInHint.getFont(), signInHint.getText()));
    const auto layout = layoutPromptPanel (getWidth(), getHeight(), hintText);
    promptEditor.setBounds (layout.editor);
    generateButton.setBounds (layout.generate);
    refineButton.setBounds (layout.refine);
    signInHint.setBounds (layout.hint);
    signInButton.setBounds (layout.signIn);
    keywords.setBounds (layout.chips);
    randomButton.setBounds (layout.random);
}

void PromptPanel::paint (juce::Graphics& g)
{
    juce::Component* window = findParentComponentOfClass<juce::AudioProcessorEditor>();
    if (window == nullptr)
        window = getTopLevelComponent();

    if (window == nullptr || window == this)
    {
        paintBackdrop (g, getLocalBounds().toFloat());
    }
    else
    {
        // The window's top left corner in the panel's coordinates: (-300, -80) for a panel at
        // (300, 80). Painting the backdrop from there at the window's full size, clipped to the
        // panel, makes it line up with one painted across the window.
        const auto origin = getLocalPoint (window, juce::Point<int>());
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (getLocalBounds());
        paintBackdrop (g, window->getLocalBounds().withPosition (origin).toFloat());
    }
    drawFloatingPanel (g, getLocalBounds().toFloat(), 8.0f, 12.0f);
}

void PromptPanel::paintOverChildren (juce::Graphics& g)
{
    if (! busy)
        return;

    juce::Path arc;
    // The arc spans 225 degrees (3.926991 radians); the open 135 degrees make its rotation
    // visible.
    arc.addCentredArc ((float) getWidth() - 20.0f, 18.0f, 8.0f, 8.0f, 0.0f, spinnerAngle, spinnerAngle + 3.926991f, true);
    g.setColour (juce::Colours::white);
    g.strokePath (arc, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
