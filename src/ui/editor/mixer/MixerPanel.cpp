/*
 * Builds sixteen channel strips and keeps them in step with the processor. User edits travel
 * through parameter attachments, while names, colours, level texts and meters are polled:
 * refreshStrips calls refresh, updateValues and setMeterLevel on the strips, and each of these
 * compares with what it last showed so that unchanged strips cost no repaint. Geometry and number
 * rules come from MixerModel. The panel draws the strips' shadows, and each strip draws its own
 * surface on top.
 */
#include "ui/editor/mixer/MixerPanel.h"

#include "params/ParamCatalogue.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/mixer/MixerModel.h"
#include "ui/editor/quickcontrols/QuickControlPanel.h"
#include "ui/foundation/ComponentKeys.h"
#include "ui/foundation/Fonts.h"
#include "ui/foundation/Plates.h"
#include "ui/foundation/Shadows.h"
#include "ui/foundation/SliderGeometry.h"

#include <cstring>

void fillOutputBusCombo (juce::AudioProcessorValueTreeState& tree, const juce::String& paramId, juce::ComboBox& combo,
                         const juce::String& prefix)
{
    // The cast gives null for a missing parameter as well as for one of another type; either way
    // the combo keeps its old items.
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (paramId));
    if (choice == nullptr)
        return;
    combo.clear (juce::dontSendNotification);
    for (const auto& [id, text] : outputBusItems (choice->choices, prefix))
        combo.addItem (text, id);
}

MixerPanel::Strip::Strip (OrvexSynthAudioProcessor& p, int partIndex, MixerPanel& owner)
    : processor (p), part (partIndex), panel (owner)
{
    number.setButtonText (juce::String (part + 1));
    // This only changes the processor's edited part; the highlight follows when refresh next
    // compares the two.
    number.onClick = [this] { processor.selectEditedPart (part); };
    mute.setClickingTogglesState (true);
    solo.setClickingTogglesState (true);
    controls.setTooltip ("Quick Controls for this part: 8 assignable knobs");
    controls.onClick = [this]
    {
        // Looked up at click time, so a handler put into onShowQuickControls after the strips were
        // built is the one that runs.
        if (panel.onShowQuickControls)
            panel.onShowQuickControls (*this);
    };
    for (auto* label : { &name, &level })
    {
        label->setFont (makeRegularFont (10.5f));
        label->setJustificationType (juce::Justification::centred);
        label->setInterceptsMouseClicks (false, false);
    }
    name.setBorderSize ({ 1, 2, 1, 2 });
    level.setColour (juce::Label::textColourId, juce::Colour (0xffaeb6c1));
    fader.setTooltip ("Level for this part (same control as the channel rack)");
    fader.getProperties().set (OX4Keys::faderMeter, 0.0);
    fader.getProperties().set (OX4Keys::faderScale, true);
    pan.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    pan.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    pan.setTooltip ("Pan");
    pan.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xbf9ccbf0));
    pan.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0x8c000000));
    pan.setColour (juce::Slider::thumbColourId, juce::Colour (0xfff3f6f9));
    output.setTooltip ("Output bus for this part (Main, or one of the 16 extra buses)");
    for (auto* c : std::initializer_list<juce::Component*> { &number, &mute, &solo, &controls, &name, &level, &fader, &pan, &output })
        addAndMakeVisible (c);

    auto& tree = processor.getParameterTree();
    // The kinds used below are 0 level, 1 pan, 2 mute, 3 solo and 4 output bus.
    const auto idOf = [this] (int kind) { return partMixerParamId (kind, part).getParamID(); };
    // The items have to be there before the ComboBoxAttachment is made further down, because the
    // attachment selects the current choice as it is constructed.
    fillOutputBusCombo (tree, idOf (4), output, "OUT ");
    levelValue = tree.getRawParameterValue (idOf (0));
    const auto bind = [this] (const juce::String& id, juce::Component& c)
    {
        binders.push_back (std::make_unique<OX4ParamMenu::Binder> (processor, id, std::vector<juce::Component*> { &c }));
    };
    // Here and below, a control whose parameter is absent from the tree stays visible but gets
    // neither attachment nor binder.
    if (tree.getParameter (idOf (0)) != nullptr)
    {
        levelAttachment = std::make_unique<GestureSafeSliderAttachment> (tree, idOf (0), fader);
        bind (idOf (0), fader);
    }
    if (tree.getParameter (idOf (1)) != nullptr)
    {
        panAttachment = std::make_unique<GestureSafeSliderAttachment> (tree, idOf (1), pan);
        bind (idOf (1), pan);
    }
    if (tree.getParameter (idOf (2)) != nullptr)
    {
        muteAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, idOf (2), mute);
        bind (idOf (2), mute);
    }
    if (tree.getParameter (idOf (3)) != nullptr)
    {
        soloAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, idOf (3), solo);
        bind (idOf (3), solo);
    }
    if (tree.getParameter (idOf (4)) != nullptr)
    {
        outputAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (tree, idOf (4), output);
        // A combo left without items or without a selection gets no binder, though it keeps its
        // attachment.
        if (output.getNumItems() > 0 && output.getSelectedId() != 0)
            bind (idOf (4), output);
    }
    updateValues();
    refresh (processor.getEditedPart());
}

// The binders and attachments were given the controls by pointer or reference, so they are dropped
// while the controls still exist.
MixerPanel::Strip::~Strip()
{
    binders.clear();
    levelAttachment.reset();
    panAttachment.reset();
    muteAttachment.reset();
    soloAttachment.reset();
    outputAttachment.reset();
}

void MixerPanel::Strip::refresh (int editedPart)
{
    const bool edited = part == editedPart;
    const auto* engine = processor.getPartEngine (part);
    const bool assigned = engine != nullptr && engine->assigned.load() != 0;
    const auto preset = processor.getPartPresetName (part);
    const auto text = assigned && preset.isNotEmpty() ? preset : juce::String ("(empty)");
    // This test must come before the block that stores lastAssigned, or a part that became
    // assigned under an unchanged text would keep its old text colour.
    if (text != lastName || ! refreshedOnce || assigned != lastAssigned)
    {
        lastName = text;
        name.setText (text, juce::dontSendNotification);
        name.setColour (juce::Label::textColourId, juce::Colour (assigned ? 0xebf3f6f9 : 0x80aeb6c1));
    }
    // The fader property itself is the record of the last focus state; it is missing on the first
    // call, which counts as a change.
    const auto* focus = fader.getProperties().getVarPointer (OX4Keys::faderFocus);
    if (focus == nullptr || (bool) *focus != edited)
    {
        fader.getProperties().set (OX4Keys::faderFocus, edited);
        fader.repaint();
    }
    if (! refreshedOnce || edited != lastEdited || assigned != lastAssigned)
    {
        refreshedOnce = true;
        lastEdited = edited;
        lastAssigned = assigned;
        // The edited highlight wins over the assigned colours, so an empty part that is being
        // edited looks the same here as a filled one.
        number.setColour (juce::TextButton::buttonColourId, juce::Colour (edited ? 0xbf9ccbf0 : (assigned ? 0x73000000 : 0x33000000)));
        number.setColour (juce::TextButton::textColourOffId, juce::Colour (edited ? 0xff000000 : (assigned ? 0xfff3f6f9 : 0x8caeb6c1)));
        repaint();
    }
}

void MixerPanel::Strip::updateValues()
{
    const float db = levelValue != nullptr ? levelValue->load() : 0.0f;
    uint32_t bits;
    std::memcpy (&bits, &db, sizeof (bits));
    // levelShown is needed because 0 dB has all bits zero, the same as the initial lastLevelBits,
    // and its text would otherwise not be written. Comparing bits instead of floats also lets a
    // NaN match itself.
    if (levelShown && bits == lastLevelBits)
        return;
    levelShown = true;
    lastLevelBits = bits;
    level.setText (mixerLevelText (db), juce::dontSendNotification);
}

void MixerPanel::Strip::setMeterLevel (float peak)
{
    shownDb = meterStepDb (shownDb, peak);
    // The comparison is with the last level sent, not the last step, so several small moves add up
    // until they pass 0.05 dB. A meter resting at -36 causes no repaints.
    if (std::abs (shownDb - lastSentDb) <= 0.05f)
        return;
    lastSentDb = shownDb;
    // The dB value is mapped through the fader's own range, so the meter lines up with the fader's
    // scale.
    fader.getProperties().set (OX4Keys::faderMeter, (double) valueToSliderProportion (fader, shownDb));
    fader.repaint();
}

void MixerPanel::Strip::paint (juce::Graphics& g)
{
    drawPanelSurface (g, { 1.0f, 3.0f, (float) juce::jmax (0, getWidth() - 2), (float) juce::jmax (0, getHeight() - 6) }, 6.0f, 1.0f);
}

void MixerPanel::Strip::resized()
{
    const auto layout = layoutMixerStrip (getWidth(), getHeight());
    number.setBounds (layout.number);
    name.setBounds (layout.name);
    controls.setBounds (layout.controls);
    pan.setBounds (layout.pan);
    mute.setBounds (layout.mute);
    solo.setBounds (layout.solo);
    fader.setBounds (layout.fader);
    level.setBounds (layout.level);
    output.setBounds (layout.output);
}

MixerPanel::MixerPanel (OrvexSynthAudioProcessor& p) : processor (p)
{
    // The strip passes itself in, which gives the call-out both the part number and the button to
    // attach to.
    onShowQuickControls = [this] (Strip& strip) { showQuickControlsCallOut (processor, strip.getPart(), strip.getControlsButton()); };
    for (int part = 0; part < 16; ++part)
    {
        strips[(size_t) part] = std::make_unique<Strip> (processor, part, *this);
        addAndMakeVisible (*strips[(size_t) part]);
    }
}

MixerPanel::~MixerPanel() = default;

void MixerPanel::refreshStrips()
{
    if (isVisible())
    {
        const int edited = processor.getEditedPart();
        for (auto& strip : strips)
        {
            strip->refresh (edited);
            strip->updateValues();
        }
    }
    // Outside the visibility test, so the peaks are still taken and the shown levels go on falling
    // while the panel is hidden.
    drainMeters();
}

void MixerPanel::drainMeters()
{
    for (auto& strip : strips)
        strip->setMeterLevel (processor.takePartPeak (strip->getPart()));
}

// refreshStrips skips texts and colours while hidden, so they are brought up to date here and the
// panel does not show old ones until the next tick.
void MixerPanel::visibilityChanged()
{
    if (! isVisible())
        return;
    for (auto& strip : strips)
    {
        strip->refresh (processor.getEditedPart());
        strip->updateValues();
    }
}

void MixerPanel::resized()
{
    const auto bounds = layoutMixerStrips (getWidth(), getHeight());
    // The list has sixteen entries or none; with none the strips keep their former bounds.
    for (size_t i = 0; i < bounds.size(); ++i)
        strips[i]->setBounds (bounds[i]);
}

void MixerPanel::paint (juce::Graphics& g)
{
    for (auto& strip : strips)
        if (strip->isVisible())
        {
            const auto b = strip->getBounds();
            // A strip cannot paint outside its own bounds, so the parent draws the shadow. The
            // rectangle is the one Strip::paint fills, moved into panel coordinates.
            drawElevationShadow (g, { (float) b.getX() + 1.0f, (float) b.getY() + 3.0f, (float) juce::jmax (0, b.getWidth() - 2),
                                      (float) juce::jmax (0, b.getHeight() - 6) },
                                 6.0f, 7.0f);
        }
}
