/*
 * Builds the editor's children, connects them to the processor, lays them out and takes them down
 * again. The constructor adds everything through the setUp functions and then applies the stored
 * settings, whose setSize() leads to resized(). From there OX4EditorLayout computes all bounds in
 * one go into layout, and the place functions only copy them to the children. A change of tab that
 * alters the layout calls resized() directly, since the window keeps its size. Undo and redo
 * arrive by button or by key and go straight to the processor.
 */
#include "ui/editor/OrvexSynthAudioProcessorEditor.h"

#include "params/ParamIds.h"
#include "processor/PluginProcessor.h"
#include "processor/persistence/UserSettings.h"
#include "ui/editor/header/HeaderGeometry.h"
#include "ui/editor/scale/UiScale.h"
#include "ui/editor/status/MeterMath.h"
#include "ui/foundation/Fonts.h"

#include <cmath>

namespace
{
constexpr int kTooltipDelayMs = 1500;
const char* const kMasterCaption = "MASTER";
const char* const kMenuTooltip = "Save / Load, keyboard, and instrument-wide settings (Transpose, MPE, Max Voices)";

// Shared by the label and by the measurement in layoutInput(), so that the width asked for is that
// of the text as drawn.
juce::Font masterLabelFont()
{
    return makeBoldFont (10.5f);
}
} // namespace

OrvexSynthAudioProcessorEditor::OrvexSynthAudioProcessorEditor (OrvexSynthAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      headerLogoWidth (OX4Header::headerLogoWidth()),
      headerNameWidth (OX4Header::headerNameWidth()),
      keyboard (p.getKeyboardState())
{
    // The meter pulls the peak through this function and needs no knowledge of the processor.
    outputMeter.levelSource = [&p] { return p.getPublishedOutputPeak(); };
    outputMeter.start();

    setLookAndFeel (&lookAndFeel);
    // Opaque means that JUCE paints nothing behind the editor, so paint() has to cover the whole
    // of its bounds.
    setOpaque (true);
    // Without focus, keyPressed() would not get Ctrl+Z.
    setWantsKeyboardFocus (true);
    tooltipWindow = std::make_unique<DelayedTooltipWindow> (this, kTooltipDelayMs);

    // Children in painting order, from back to front.
    setUpHeaderRow();
    // The content area: the sound-design drawer with its tab strip, then the part rack and the preset pieces.
    setUpSoundDesign();
    setUpPresetPieces();
    setUpKeyboardRow();
    // The prompt panel comes here, hidden until its tab shows.
    setUpAssistant();
    addChildComponent (statusBanner);
    setUpScaleGrip();

    // From here on the children exist, so their first values can be filled in.
    refreshAccountState();
    transport.setPatchName (processor.getPartPresetName (processor.getEditedPart()));
    startTimer (OX4Refresh::kTickMs);
    // Has to follow all the setUp functions: resized() runs from it and places every child they
    // added.
    applyStoredSettings();
    processor.refreshCredits();
}

OrvexSynthAudioProcessorEditor::~OrvexSynthAudioProcessorEditor()
{
    // Left to member destruction, the tooltip window would outlive most of the children, as it is
    // declared before them.
    tooltipWindow.reset();
    stopTimer();
    // The call-out is not owned here; the pointer turns null by itself once the box is gone.
    if (settingsCallOut != nullptr)
        settingsCallOut->exitModalState (0);
    // A browser still open when the window closes is closed as its own Close button would.
    storeLoadPresetViewState();
    // Closed at once and not through closeLoadPresetDialogSoon(), whose message would find the
    // editor gone and do nothing.
    closeLoadPresetDialog();
    closeFeedbackDialog();
    closeAccountDialog();
    // No note may hang when the editor closes with a key held.
    processor.getKeyboardState().allNotesOff (0);
    // The base class outlives the lookAndFeel member, so the pointer to it must be cleared before
    // members are destroyed.
    setLookAndFeel (nullptr);
}

// The plate and the shadow are added first so that they paint behind the pieces that follow.
void OrvexSynthAudioProcessorEditor::setUpHeaderRow()
{
    addAndMakeVisible (columnPlate);
    addAndMakeVisible (headerShadow);
    addAndMakeVisible (header);
    addAndMakeVisible (transport);
    addAndMakeVisible (undoRedo);
    addAndMakeVisible (outputMeter);

    setUpMasterKnob();

    menuButton.setButtonText ("MENU");
    menuButton.setTooltip (kMenuTooltip);
    addAndMakeVisible (menuButton);

    masterLabel.setText (kMasterCaption, juce::dontSendNotification);
    masterLabel.setFont (masterLabelFont());
    masterLabel.setColour (juce::Label::textColourId, juce::Colour (0xffaeb6c1));
    // The order is top, left, bottom, right: one pixel at either side and none above or below
    // leaves nearly the whole box to the caption.
    masterLabel.setBorderSize (juce::BorderSize<int> (0, 1, 0, 1));
    masterLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (masterLabel);

    undoRedo.onUndo = [this] {
        processor.undoEdit();
        updateUndoRedoButtons();
    };
    undoRedo.onRedo = [this] {
        processor.redoEdit();
        updateUndoRedoButtons();
    };
}

// The sound-design panel in its drawer, its tab strip in the header row; the refresh tick drives it.
void OrvexSynthAudioProcessorEditor::setUpSoundDesign()
{
    addAndMakeVisible (advancedDrawer);
    auto& panel = advancedDrawer.getPanel();
    addAndMakeVisible (panel.getTabStrip());
    panel.onContentChanged = [this] { advancedDrawer.updatePanelHeight(); };
    // The width of the tab is an input of the layout, so the bounds are computed again although
    // the window's size is unchanged.
    panel.onWideTabChanged = [this] { resized(); };
    panel.onPromptTabChanged = [this] {
        showPromptPanelForTab();
        resized();
    };
    // The pointer is not owned; the panel belongs to the drawer, a member that lives as long as
    // the editor.
    setRefreshedPanel (&panel);
}

void OrvexSynthAudioProcessorEditor::setUpKeyboardRow()
{
    addAndMakeVisible (keyboard);
    updateKeyboardChannel();
}

void OrvexSynthAudioProcessorEditor::setUpScaleGrip()
{
    scaleGrip.minPercent = OX4Scale::kMinPercent;
    scaleGrip.maxPercent = OX4Scale::kMaxPercent;
    // The percent in use comes from the fit and the user's choice together, so it can differ from
    // uiScalePercent.
    scaleGrip.getCurrentPercent = [this] { return OX4Scale::appliedPercent (getFitScalePercent(), uiScalePercent); };
    scaleGrip.getFitPercent = [this] { return getFitScalePercent(); };
    // Asked anew on each call because the height depends on the keyboard row: 1280 x 720 with it,
    // 1280 x 662 without.
    scaleGrip.getLogicalSize = [this] {
        return juce::Point<int> (OX4EditorLayout::kWidth, OX4EditorLayout::logicalHeight (showKeyboard));
    };
    scaleGrip.onScaleChanged = [this] (int percent, bool persist) { setUiScale (percent, persist); };
    addAndMakeVisible (scaleGrip);
}

// showKeyboard must be set before setSize(): resized() checks the size against it, and a height of
// 662 with the flag still true would count as foreign.
void OrvexSynthAudioProcessorEditor::applyStoredSettings()
{
    showKeyboard = getShowKeyboardSetting();
    keyboard.setVisible (showKeyboard);
    // A stored percent outside the permitted range is brought back into it before it is applied.
    uiScalePercent = OX4Scale::clampPercent (getUiScaleSetting());
    applyScale();
    setSize (OX4EditorLayout::kWidth, OX4EditorLayout::logicalHeight (showKeyboard));
    // JUCE calls this only when a parent changes; here it runs once by hand, with the settings
    // already in place.
    parentHierarchyChanged();
}

void OrvexSynthAudioProcessorEditor::setUpMasterKnob()
{
    masterKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // False means not read-only: a value can also be typed into the box.
    masterKnob.setTextBoxStyle (juce::Slider::TextBoxRight, false, 64, 16);
    masterKnob.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xd99ccbf0));
    masterKnob.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0x8c000000));
    masterKnob.setColour (juce::Slider::thumbColourId, juce::Colour (0xfff3f6f9));
    masterKnob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xebf3f6f9));
    masterKnob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    masterKnob.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);

    const auto& id = ParamIDs::masterVolume.getParamID();
    // The attachment and the menu binder both refer to the knob and are declared after it, so they
    // are destroyed before it.
    masterAttachment = std::make_unique<GestureSafeSliderAttachment> (processor.getParameterTree(), id, masterKnob);
    masterMenuBinder = makeParamBinder (processor, id, { &masterKnob });
    // Read once and copied into the text function below; it stays empty if the parameter is not
    // found.
    juce::String unit;
    if (auto* parameter = processor.getParameterTree().getParameter (id))
        unit = getParamDisplayUnit (*parameter);
    // Set after the attachment, because a JUCE slider attachment installs a text function of its
    // own when it is made.
    masterKnob.textFromValueFunction = [unit] (double value) { return masterValueText (value, unit); };
    // Assigning the function does not redraw the text already in the box.
    masterKnob.updateText();
    addAndMakeVisible (masterKnob);
}

void OrvexSynthAudioProcessorEditor::paint (juce::Graphics& g)
{
    paintCachedBackdrop (g, getLocalBounds());
}

// Gathers what the layout depends on. Whoever changes one of these values must see to it that
// resized() runs, or the children keep their old bounds.
OX4EditorLayout::Input OrvexSynthAudioProcessorEditor::layoutInput() const
{
    OX4EditorLayout::Input in;
    in.width = getWidth();
    in.height = getHeight();
    in.showKeyboard = showKeyboard;
    in.wideTab = isWideTabShown();
    in.logoWidth = headerLogoWidth;
    in.nameWidth = headerNameWidth;
    // Rounded up, since a plain cast would cut a width of 41.2 to 41 and leave the caption short
    // of room.
    in.masterTextWidth = static_cast<int> (std::ceil (measureTextWidth (masterLabelFont(), kMasterCaption)));
    return in;
}

void OrvexSynthAudioProcessorEditor::resized()
{
    // A host that resizes the window to a foreign size gets the logical size back, once.
    if (! OX4EditorLayout::isLogicalSize (getWidth(), getHeight(), showKeyboard))
    {
        // A host may send many sizes in a row; while one restore is waiting, the others post no
        // further message.
        if (! restorePending)
        {
            restorePending = true;
            juce::Component::SafePointer<OrvexSynthAudioProcessorEditor> editor (this);
            // Posted, so that setSize() is not called from within resized(); the safe pointer
            // covers an editor deleted before the message arrives.
            juce::MessageManager::callAsync ([editor] {
                if (editor != nullptr)
                    editor->restoreLogicalSize();
            });
        }
        // The children keep their previous bounds until the logical size is back.
        return;
    }

    layout = OX4EditorLayout::compute (layoutInput());
    placeHeaderRow();
    placeContentArea();
    keyboard.setBounds (layout.keyboard);
    if (layout.whiteKeyWidth > 0.0f)
        keyboard.setKeyWidth (layout.whiteKeyWidth);
    scaleGrip.setBounds (layout.scaleGrip);
    // Brings the grip back over children added since, such as the account overlay; false leaves
    // the keyboard focus where it is.
    scaleGrip.toFront (false);
    statusBanner.setBounds (layout.statusBanner);
    // Placed even while hidden, so that showing the AI tab needs only a change of visibility.
    promptPanel.setBounds (layout.content);
    if (accountDialog != nullptr)
        accountDialog->setBounds (getLocalBounds());
}

void OrvexSynthAudioProcessorEditor::placeHeaderRow()
{
    header.setBounds (layout.header);
    headerShadow.setBounds (layout.headerShadow);
    outputMeter.setBounds (layout.outputMeter);
    masterLabel.setBounds (layout.masterLabel);
    masterKnob.setBounds (layout.masterKnob);
    menuButton.setBounds (layout.menuButton);
    undoRedo.setBounds (layout.undoRedo);
    transport.setBounds (layout.transport);
    // The sound-design tab strip takes layout.tabStrip.
    advancedDrawer.getPanel().getTabStrip().setBounds (layout.tabStrip);
}

// The plate and the rack share one visibility flag, so the left column comes and goes as a whole
// when a wide tab is shown or left.
void OrvexSynthAudioProcessorEditor::placeContentArea()
{
    columnPlate.setBounds (layout.columnPlate);
    columnPlate.setVisible (layout.columnVisible);
    rack.setBounds (layout.rack);
    rack.setVisible (layout.columnVisible);
    // The sound-design drawer and, on the AI tab, the prompt panel take layout.content.
    advancedDrawer.setBounds (layout.content);
}

void OrvexSynthAudioProcessorEditor::restoreLogicalSize()
{
    // Cleared before setSize(), which calls resized() again: should the size still be foreign
    // then, a new restore can be posted.
    restorePending = false;
    const int height = OX4EditorLayout::logicalHeight (showKeyboard);
    if (getWidth() != OX4EditorLayout::kWidth || getHeight() != height)
        setSize (OX4EditorLayout::kWidth, height);
}

bool OrvexSynthAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if ((code == 'Z' || code == 'z') && key.getModifiers().isCtrlDown())
    {
        if (key.getModifiers().isShiftDown())
            processor.redoEdit();
        else
            processor.undoEdit();
        updateUndoRedoButtons();
        // The key counts as used even if there was nothing to undo, so it is not passed on.
        return true;
    }
    return false;
}
