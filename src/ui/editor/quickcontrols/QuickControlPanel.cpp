/*
 * Shows the edited part's eight quick controls and keeps them current by polling. The panel
 * remembers the part it was built for; when a timer tick finds another one edited, each row is
 * bound anew to that part's parameter. Otherwise a tick has each row compare its target and value
 * text with the last ones shown and update on a difference. Value texts come from
 * formatQuickControlValue, which reads the slider's 0 to 1 position through the parameter the
 * control drives.
 */
#include "ui/editor/quickcontrols/QuickControlPanel.h"

#include "params/FxParamCatalogue.h"
#include "params/ParamCatalogue.h"
#include "params/ParamText.h"
#include "processor/PluginProcessor.h"
#include "ui/foundation/Fonts.h"

#include <cmath>

// Shares the width from the left: up to 40 for the caption, then the target and slider, with 54
// left for "CLEAR". At width 340, e is 246 and g is 110, so the target starts at 42 and is 106
// wide, the slider starts at 152 and is 132 wide, and "CLEAR" starts at 288 and is 50 wide.
QuickControlRowLayout layoutQuickControlRow (int width, int height, bool assigned)
{
    QuickControlRowLayout layout;
    const int w = juce::jmax (width, 0);
    const int d = juce::jmin (w, 40);
    // 94 is the caption's 40 plus the 54 for "CLEAR". Below 95 the target and slider get no width,
    // and "CLEAR" takes what the caption leaves.
    const int e = width < 95 ? 0 : w - 94;
    const int f = juce::jmax (height - 2, 0);
    const int g = (int) (0.45 * e);
    layout.caption = { 2, 1, juce::jmax (d - 4, 0), f };
    int rest = w - d;
    const int targetArea = juce::jmin (rest, g);
    layout.target = { d + 2, 1, juce::jmax (targetArea - 4, 0), f };
    rest -= targetArea;
    const int sliderArea = juce::jmin (rest, e - g);
    layout.slider = { d + targetArea + 2, 1, juce::jmax (sliderArea - 4, 0), f };
    rest -= sliderArea;
    // Without an assignment the slider is hidden, so the target text spreads over its place: at
    // width 340 it runs from 42 to 284.
    if (! assigned)
        layout.target = layout.target.getUnion (layout.slider);
    layout.clear = { d + targetArea + sliderArea + 2, 1, rest >= 54 ? 50 : juce::jmax (rest - 4, 0), f };
    return layout;
}

juce::String formatQuickControlValue (OrvexSynthAudioProcessor& processor, int part, int index, double value)
{
    if (part < 0 || part >= OrvexSynthAudioProcessor::kNumParts || index < 0 || index >= OrvexSynthAudioProcessor::kQuickControls)
        return {};
    const auto targetId = processor.getQuickControl (part, index).targetId;
    if (targetId.isEmpty())
        return {};
    const float p = juce::jlimit (0.0f, 1.0f, (float) value);
    juce::RangedAudioParameter* parameter = nullptr;
    float real = 0.0f;
    // An effect-slot target is looked up first, because its meaning depends on the effect in the
    // slot: the spec converts the position, and its definition supplies the type and unit.
    if (const auto* spec = processor.fxFrameParamSpec (part, targetId))
    {
        parameter = spec->definition;
        real = spec->toRealValue (p);
    }
    else
    {
        parameter = processor.findPatchParam (targetId);
        if (parameter == nullptr)
            parameter = processor.getParameterTree().getParameter (targetId);
        if (parameter != nullptr)
        {
            // Snapping makes the text show a value the parameter can take rather than a point
            // between two steps.
            const auto& range = parameter->getNormalisableRange();
            real = range.snapToLegalValue (range.convertFrom0to1 (p));
        }
    }
    // The target id is set but matches no parameter, so the bare position is shown: 0.374 reads
    // "37%".
    if (parameter == nullptr)
        return juce::String (juce::roundToInt (p * 100.0f)) + "%";
    // For a choice the real value is an index. With three choices in a patch or tree parameter,
    // position 0.5 becomes 1 and shows the second.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
        return choice->choices[juce::jlimit (0, choice->choices.size() - 1, juce::roundToInt (real))];
    if (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
        return real > 0.5f ? "On" : "Off";
    const auto& range = parameter->getNormalisableRange();
    return OX4ParamText::formatWithUnit (real, range.start, range.end, getParamDisplayUnit (*parameter));
}

// The row starts without a parameter: the binder gets an empty id, and rebind supplies the real
// one.
QuickControlPanel::Row::Row (OrvexSynthAudioProcessor& p, int i)
    : processor (p), index (i), binder (p, {}, { &slider })
{
    caption.setText ("QC " + juce::String (index + 1), juce::dontSendNotification);
    caption.setFont (makeRegularFont (10.0f));
    caption.setColour (juce::Label::textColourId, juce::Colour (0xffaeb6c1));
    target.setFont (makeRegularFont (10.0f));
    target.setColour (juce::Label::textColourId, juce::Colour (0xfff3f6f9));
    target.setJustificationType (juce::Justification::centredLeft);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, true, 84, 14);
    // An empty target id removes the link, and refreshing here updates the row without waiting for
    // the next tick.
    clear.onClick = [this]
    {
        processor.linkQuickControl (processor.getEditedPart(), index, {});
        refresh();
    };
    for (auto* c : std::initializer_list<juce::Component*> { &caption, &target, &slider, &clear })
        addAndMakeVisible (c);
}

QuickControlPanel::Row::~Row()
{
    attachment.reset();
}

// Moves the row to another part's quick control. The old attachment goes first; otherwise the
// slider would be tied to two parts' parameters at once. If the tree lacks the id, the row stays
// unattached and the binder gets an empty id.
void QuickControlPanel::Row::rebind (int part)
{
    attachment.reset();
    const auto id = partQuickControlParamId (part, index).getParamID();
    auto& tree = processor.getParameterTree();
    boundId = tree.getParameter (id) != nullptr ? id : juce::String();
    if (boundId.isNotEmpty())
        attachment = std::make_unique<GestureSafeSliderAttachment> (tree, boundId, slider);
    binder.setParamId (boundId);
    // Set after the attachment is made, so that this text function replaces one the attachment may
    // have installed.
    slider.textFromValueFunction = [this] (double v) { return formatValue (v); };
    // refresh never produces an empty target text, so clearing the cache forces it to do a full
    // update, even when both parts have the same target.
    lastValueText = {};
    lastTargetText = {};
    refresh();
}

juce::String QuickControlPanel::Row::formatValue (double value)
{
    return formatQuickControlValue (processor, processor.getEditedPart(), index, value);
}

void QuickControlPanel::Row::refresh()
{
    const int part = processor.getEditedPart();
    const bool inRange = part >= 0 && part < OrvexSynthAudioProcessor::kNumParts;
    const auto targetId = inRange ? processor.getQuickControl (part, index).targetId : juce::String();
    const bool isAssigned = targetId.isNotEmpty();
    const auto text = isAssigned ? targetId : juce::String ("unassigned");
    if (text != lastTargetText)
    {
        lastTargetText = text;
        target.setText (text, juce::dontSendNotification);
        target.setColour (juce::Label::textColourId, juce::Colour (isAssigned ? 0xfff3f6f9 : 0x8caeb6c1));
        slider.setEnabled (isAssigned);
        slider.setVisible (isAssigned);
        clear.setEnabled (isAssigned);
        clear.setVisible (isAssigned);
        // The layout depends on whether there is a target, not on which one, so going from one
        // target to another keeps the bounds.
        if (isAssigned != assigned)
        {
            assigned = isAssigned;
            resized();
        }
        lastValueText = formatValue (slider.getValue());
        slider.updateText();
        return;
    }
    if (! isAssigned)
        return;
    // The text can change while the slider stands still, for instance when the slot's effect
    // changes, so it is formatted on each tick and the slider is touched only on a difference.
    const auto valueText = formatValue (slider.getValue());
    if (valueText != lastValueText)
    {
        lastValueText = valueText;
        slider.updateText();
    }
}

void QuickControlPanel::Row::resized()
{
    const auto layout = layoutQuickControlRow (getWidth(), getHeight(), assigned);
    caption.setBounds (layout.caption);
    target.setBounds (layout.target);
    slider.setBounds (layout.slider);
    clear.setBounds (layout.clear);
}

QuickControlPanel::QuickControlPanel (OrvexSynthAudioProcessor& p) : processor (p)
{
    title.setText ("QUICK CONTROLS", juce::dontSendNotification);
    title.setFont (makeBoldFont (9.0f));
    title.setColour (juce::Label::textColourId, juce::Colour (0xd9aeb6c1));
    header.setFont (makeBoldFont (9.0f));
    header.setColour (juce::Label::textColourId, juce::Colour (0xf29ccbf0));
    header.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (title);
    addAndMakeVisible (header);
    for (int i = 0; i < 8; ++i)
    {
        rows[(size_t) i] = std::make_unique<Row> (processor, i);
        addAndMakeVisible (*rows[(size_t) i]);
    }
    // The rows must exist before this call, and also before setSize, whose resized() places them.
    rebuild();
    startTimer (33);
    setSize (348, 200);
}

QuickControlPanel::~QuickControlPanel()
{
    stopTimer();
}

void QuickControlPanel::rebuild()
{
    builtPart = processor.getEditedPart();
    header.setText ("PART " + juce::String (builtPart + 1), juce::dontSendNotification);
    for (auto& row : rows)
        row->rebind (builtPart);
}

void QuickControlPanel::timerCallback()
{
    // A change of part is noticed by comparison here, so nothing has to notify the panel.
    if (processor.getEditedPart() != builtPart)
        rebuild();
    for (auto& row : rows)
        row->refresh();
}

void QuickControlPanel::resized()
{
    const int w = juce::jmax (getWidth() - 8, 0);
    const int h = juce::jmax (getHeight() - 4, 0);
    const int t = juce::jmin (h, 14);
    const int titleWidth = juce::jmin (w, 110);
    title.setBounds (4, 2, titleWidth, t);
    const int headerWidth = juce::jmax (0, juce::jmin (w - titleWidth, 90));
    header.setBounds (4 + w - headerWidth, 2, headerWidth, t);
    if (h - t <= 0)
        return;
    // Each top is rounded from the exact position so that errors do not add up. At 348 by 200 rows
    // are 22.75 high: row 0 starts at 16, row 1 at 38.75, rounded to 39, and row 7 at 175, ending
    // at 198.
    const float rh = (float) (h - t) / 8.0f;
    for (int i = 0; i < 8; ++i)
        rows[(size_t) i]->setBounds (4, juce::roundToInt ((float) i * rh + (float) t + 2.0f), w, juce::roundToInt (rh));
}

void showQuickControlsCallOut (OrvexSynthAudioProcessor& processor, int part, juce::Component& controlsButton)
{
    // The part is selected first, since the panel's constructor builds its rows for the edited
    // part.
    processor.selectEditedPart (part);
    juce::Component* parent = controlsButton.findParentComponentOfClass<juce::AudioProcessorEditor>();
    if (parent == nullptr)
        parent = controlsButton.getTopLevelComponent();
    auto panel = std::make_unique<QuickControlPanel> (processor);
    // The button's area is converted to the parent's coordinates, which the call-out expects when
    // it is given a parent. The call-out then owns the panel.
    const auto area = parent->getLocalArea (&controlsButton, controlsButton.getLocalBounds());
    juce::CallOutBox::launchAsynchronously (std::move (panel), area, parent);
}
