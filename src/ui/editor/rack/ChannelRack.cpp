/*
 * Builds the rack of sixteen part rows, each with a number button, preset name, level knob, mute
 * and solo. The knob and toggles follow their parameters through attachments, while number and
 * name are pulled from the processor whenever refreshRows is called; the rack has no timer in this
 * code, so its owner has to call it. Selecting and emptying a part go straight to the processor,
 * but a load request travels from the row through onLoadPreset to the rack's onLoadPresetRequest.
 */
#include "ui/editor/rack/ChannelRack.h"

#include "params/ParamCatalogue.h"
#include "processor/PluginProcessor.h"
#include "ui/foundation/Fonts.h"
#include "ui/foundation/MenuAfterPress.h"

#include <cmath>

// Cuts the row from both ends and gives the name the rest, so a narrowing row loses the name
// first, then the knob. For 220 by 32 at the origin, the number is at 2 to 32, the name 36 to 128,
// the knob 132 to 160, mute 164 to 190 and solo 192 to 218.
RackRowLayout layoutRackRow (juce::Rectangle<int> bounds)
{
    RackRowLayout layout;
    auto inner = bounds.reduced (2, 1);
    const int h = inner.getHeight();
    // Centres a square in its strip, shrunk to the row's height or the strip's width where either
    // is smaller.
    const auto square = [h] (juce::Rectangle<int> strip, int side)
    {
        side = juce::jmin (side, h, strip.getWidth());
        return juce::Rectangle<int> (side, side).withCentre (strip.getCentre());
    };
    layout.number = square (inner.removeFromLeft (juce::jmin (30, inner.getWidth())), 30);
    inner.removeFromLeft (juce::jmin (4, inner.getWidth()));
    layout.solo = square (inner.removeFromRight (juce::jmin (26, inner.getWidth())), 26);
    inner.removeFromRight (juce::jmin (2, inner.getWidth()));
    layout.mute = square (inner.removeFromRight (juce::jmin (26, inner.getWidth())), 26);
    inner.removeFromRight (juce::jmin (4, inner.getWidth()));
    const int knobSide = juce::jmin (28, h);
    const auto knobStrip = inner.removeFromRight (juce::jmin (knobSide, inner.getWidth()));
    // The knob keeps to the right edge of its strip. When the strip is narrower than knobSide only
    // the width shrinks, so the area is then no longer square.
    layout.knob = juce::Rectangle<int> (knobStrip.getRight() - juce::jmin (knobSide, knobStrip.getWidth()),
                                        knobStrip.getY() + (h - knobSide) / 2, juce::jmin (knobSide, knobStrip.getWidth()), knobSide);
    inner.removeFromRight (juce::jmin (4, inner.getWidth()));
    layout.name = inner;
    return layout;
}

// Selection outranks assignment for the number's colours, while the name ignores selection. An
// unassigned part reads "(empty)" even if it has a preset name, and so does an assigned part
// without one.
RackRowLook rackRowLook (bool selected, bool assigned, const juce::String& presetName)
{
    RackRowLook look;
    look.numberBackground = juce::Colour (selected ? 0xbf9ccbf0 : (assigned ? 0x73000000 : 0x33000000));
    look.numberText = juce::Colour (selected ? 0xff000000 : (assigned ? 0xfff3f6f9 : 0xbfaeb6c1));
    look.nameColour = juce::Colour (assigned ? 0xebf3f6f9 : 0xb8aeb6c1);
    look.name = assigned && presetName.isNotEmpty() ? presetName : juce::String ("(empty)");
    return look;
}

ChannelRack::Row::Row (OrvexSynthAudioProcessor& p, int partIndex, ChannelRack& owner)
    : processor (p), part (partIndex), rack (owner)
{
    number.setButtonText (juce::String (part + 1));
    number.onClick = [this] { processor.selectEditedPart (part); };
    // The button receives its own mouse events, so the row listens in to open its menu on a
    // right-click there.
    number.addMouseListener (this, false);
    mute.setClickingTogglesState (true);
    solo.setClickingTogglesState (true);
    name.setFont (makeRegularFont (11.0f));
    name.setJustificationType (juce::Justification::centredLeft);
    // Clicks on the label fall through to the row, so pressing the name selects the part.
    name.setInterceptsMouseClicks (false, false);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setTooltip ("Level for this part (same control as MIX)");
    knob.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xbf9ccbf0));
    knob.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0x8c000000));
    knob.setColour (juce::Slider::thumbColourId, juce::Colour (0xfff3f6f9));
    for (auto* c : std::initializer_list<juce::Component*> { &number, &name, &knob, &mute, &solo })
        addAndMakeVisible (c);

    auto& tree = processor.getParameterTree();
    const auto levelId = partMixerParamId (0, part).getParamID();
    const auto muteId = partMixerParamId (2, part).getParamID();
    const auto soloId = partMixerParamId (3, part).getParamID();
    levelAttachment = std::make_unique<GestureSafeSliderAttachment> (tree, levelId, knob);
    // A ButtonAttachment needs an existing parameter; if the id is unknown, the button is left
    // unattached.
    if (tree.getParameter (muteId) != nullptr)
        muteAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, muteId, mute);
    if (tree.getParameter (soloId) != nullptr)
        soloAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, soloId, solo);

    // The binders keep this function and call it when a menu is built, so it checks that the row
    // still exists. It adds the same items as the row's own menu.
    juce::WeakReference<Row> weak (this);
    const auto extraItems = [weak] (juce::PopupMenu& menu)
    {
        if (auto* row = weak.get())
            row->addRowMenuItems (menu);
    };
    binders[0] = std::make_unique<OX4ParamMenu::Binder> (processor, levelId, std::vector<juce::Component*> { &knob }, extraItems);
    binders[1] = std::make_unique<OX4ParamMenu::Binder> (processor, muteId, std::vector<juce::Component*> { &mute }, extraItems);
    binders[2] = std::make_unique<OX4ParamMenu::Binder> (processor, soloId, std::vector<juce::Component*> { &solo }, extraItems);
    refresh (processor.getEditedPart());
}

ChannelRack::Row::~Row()
{
    // Binders and attachments refer to the controls, so they are released while the controls still
    // exist.
    for (auto& binder : binders)
        binder.reset();
    levelAttachment.reset();
    muteAttachment.reset();
    soloAttachment.reset();
}

void ChannelRack::Row::refresh (int editedPart)
{
    // A part without an engine is drawn as unassigned.
    const auto* engine = processor.getPartEngine (part);
    const bool assigned = engine != nullptr && engine->assigned.load() != 0;
    const auto look = rackRowLook (editedPart == part, assigned, processor.getPartPresetName (part));
    // Unchanged colours and texts are not set again, so a quiet tick repaints nothing.
    if (number.findColour (juce::TextButton::buttonColourId) != look.numberBackground)
        number.setColour (juce::TextButton::buttonColourId, look.numberBackground);
    if (number.findColour (juce::TextButton::textColourOffId) != look.numberText)
        number.setColour (juce::TextButton::textColourOffId, look.numberText);
    // Needs no check of its own, as Label::setText ignores a text equal to the current one.
    name.setText (look.name, juce::dontSendNotification);
    if (name.findColour (juce::Label::textColourId) != look.nameColour)
        name.setColour (juce::Label::textColourId, look.nameColour);
}

void ChannelRack::Row::addRowMenuItems (juce::PopupMenu& menu)
{
    const auto* engine = processor.getPartEngine (part);
    // A leftover preset name also enables "Set to Empty", so the name can be cleared on a part
    // whose engine is unassigned.
    const bool holdsSound = (engine != nullptr && engine->assigned.load() != 0) || processor.getPartPresetName (part).isNotEmpty();
    juce::WeakReference<Row> weak (this);
    menu.addSectionHeader ("Part " + juce::String (part + 1));
    // The menu can stay open longer than the row lives, so its actions go through the weak
    // reference.
    menu.addItem ("Load Preset...", [weak]
    {
        if (auto* row = weak.get())
            row->requestLoadPreset();
    });
    menu.addItem ("Set to Empty", holdsSound, false, [weak]
    {
        if (auto* row = weak.get())
            row->emptyPart();
    });
}

void ChannelRack::Row::requestLoadPreset()
{
    if (onLoadPreset)
        onLoadPreset (part);
}

void ChannelRack::Row::emptyPart()
{
    processor.emptyPart (part);
    // Shows the emptied state at once instead of at the owner's next refresh.
    refresh (processor.getEditedPart());
}

void ChannelRack::Row::resized()
{
    const auto layout = layoutRackRow (getLocalBounds());
    number.setBounds (layout.number);
    name.setBounds (layout.name);
    knob.setBounds (layout.knob);
    mute.setBounds (layout.mute);
    solo.setBounds (layout.solo);
}

void ChannelRack::Row::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        // The bound controls' binders show the row items above their own menus.
        if (e.eventComponent != this && e.eventComponent != &number && e.eventComponent != &name)
            return;
        juce::PopupMenu menu;
        addRowMenuItems (menu);
        // Presenting goes through a replaceable function; with none set, a right-click shows
        // nothing.
        if (rack.presentMenu)
            rack.presentMenu (menu, *this);
        return;
    }
    // A left press on the number also arrives here, but its onClick does the selecting, so it is
    // passed over.
    if (e.eventComponent == this)
        processor.selectEditedPart (part);
}

ChannelRack::ChannelRack (OrvexSynthAudioProcessor& p) : processor (p)
{
    presentMenu = [] (const juce::PopupMenu& menu, juce::Component& target)
    {
        showMenuAfterPress (menu, juce::PopupMenu::Options().withTargetComponent (&target));
    };
    for (int part = 0; part < 16; ++part)
    {
        rows[(size_t) part] = std::make_unique<Row> (processor, part, *this);
        // The rack's handler is looked up when a request comes, so it can be set after
        // construction.
        rows[(size_t) part]->onLoadPreset = [this] (int index)
        {
            if (onLoadPresetRequest)
                onLoadPresetRequest (index);
        };
        addAndMakeVisible (*rows[(size_t) part]);
    }
}

ChannelRack::~ChannelRack() = default;

void ChannelRack::refreshRows()
{
    // Read once for the whole pass, so the rows agree on the edited part and no two are drawn as
    // selected.
    const int edited = processor.getEditedPart();
    for (auto& row : rows)
        row->refresh (edited);
}

void ChannelRack::resized()
{
    // The fractional height spreads the leftover pixels. At 420 high a row is 26.25: row 3 starts
    // at 78.75, rounded to 79, and the last at 394, ending at 420, where sixteen whole rows of 26
    // would stop at 416.
    const float h = (float) getHeight() / 16.0f;
    for (int i = 0; i < 16; ++i)
        rows[(size_t) i]->setBounds (0, juce::roundToInt ((float) i * h), getWidth(), juce::roundToInt (h));
}
