// ParamControl: knob and compact styles, value-box look, layout, caption click and mouse handling.
#include "ui/foundation/ParamControl.h"

#include "ui/foundation/ComponentKeys.h"
#include "ui/foundation/Fonts.h"
#include "ui/foundation/LookColours.h"

namespace
{

// The slider's value box: the framework keeps it as the slider's first label child.
juce::Label* valueBoxOf (juce::Slider& slider)
{
    // The first label in child order wins. A slider without a text box gives null, which
    // restyleSlider takes as nothing to style.
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

void makeRotary (juce::Slider& slider)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // The angles are radians clockwise from the top: 1.25 pi to 2.75 pi, a 270 degree sweep with
    // the gap at the bottom. The last argument stops a drag at either end instead of letting it
    // wrap round.
    slider.setRotaryParameters (3.926991f, 8.63938f, true);
}
} // namespace

ParamControl::CaptionHit::CaptionHit (ParamControl& o) : owner (o)
{
    // The strip only draws. Presses and moves fall through to the slider beneath it, and
    // hitsCaption compares their position with the strip's bounds.
    setInterceptsMouseClicks (false, false);
}

ParamControl::CaptionHit::~CaptionHit() = default;

void ParamControl::CaptionHit::paint (juce::Graphics& g)
{
    if (! owner.caption.isVisible())
        return;
    // The underline is as wide as the text plus 2 pixels, capped at the strip and centred. A 40
    // pixel text in a 100 pixel strip gives a width of 42 starting at x = 29.
    const float textWidth = measureTextWidth (owner.caption.getFont(), owner.caption.getText()) + 2.0f;
    const float w = std::min (textWidth, static_cast<float> (getWidth()));
    g.setColour (owner.captionHover ? LookColours::kAccent : juce::Colour (0x99aeb6c1));
    g.fillRect ((getWidth() - w) / 2.0f, getHeight() - 1.0f, w, 1.0f);
}

void ParamControl::setKnobStyle (int sizeClass)
{
    // Another size class, or a control without a slider, is left untouched. Past this check the
    // knob code can use the slider without testing it, as resized does.
    if ((sizeClass != 1 && sizeClass != 2) || slider == nullptr)
        return;
    knob = true;
    caption.setText (captionText.toUpperCase(), juce::dontSendNotification);
    caption.setFont (makeRegularFont (9.5f).withExtraKerningFactor (0.02f));
    caption.setJustificationType (juce::Justification::centred);
    caption.setBorderSize (juce::BorderSize<int> (0));

    makeRotary (*slider);
    // The slider's own double-click reset is switched off because a double click on a knob opens
    // the value box for typing, see mouseDoubleClick.
    slider->setDoubleClickReturnValue (false, 0.0);
    slider->fineDragEnabled = true;
    slider->fineDragFactor = 6.0f;
    slider->baseDragExtent = slider->getMouseDragSensitivity();
    // Matches the 12 pixel caption height in resized, where the slider also covers the caption's
    // row.
    slider->getProperties().set (OX4Keys::knobTopInset, 12);

    // Lets the slider have its value box styled again, since the framework creates a new label
    // when the text box or the look changes.
    slider->restyle = [this] { restyleSlider(); };
    slider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, textBoxWidth, 13);
    // Has to follow setTextBoxStyle, which replaces the label and with it any font, border or
    // colour set before.
    restyleSlider();
    updateCaptionTooltip();
    resized();
}

void ParamControl::setCompact()
{
    if (compact)
        return;
    compact = true;
    caption.setJustificationType (juce::Justification::centred);
    // Only a slider changes its style here. A combo box or toggle gets its compact form purely
    // from the resized call below.
    if (slider != nullptr)
    {
        makeRotary (*slider);
        slider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, textBoxWidth, 16);
        restyleSlider();
    }
    resized();
}

bool ParamControl::setLayoutHeight (int height)
{
    // The result tells the caller whether the height changed. The new value is stored and a
    // repaint requested, but child bounds are not recomputed here.
    if (height == layoutHeight)
        return false;
    layoutHeight = height;
    repaint();
    return true;
}

void ParamControl::setCentredToggle()
{
    if (centredToggle)
        return;
    centredToggle = true;
    resized();
}

void ParamControl::hideCaption()
{
    captionHidden = true;
    // A hidden caption can't be hovered, so its tooltip moves to the widget. A knob is left out
    // because updateCaptionTooltip decides its slider's tooltip.
    const auto tip = caption.getTooltip();
    if (combo != nullptr)
        combo->setTooltip (tip);
    if (toggle != nullptr)
        toggle->setTooltip (tip);
    if (slider != nullptr && ! knob)
        slider->setTooltip (tip);
    resized();
}

void ParamControl::setCaptionClickAction (std::function<void()> action, const juce::String& tooltip, ParamControl* partner)
{
    captionClickAction = std::move (action);
    // The strip is created once and reused, so later calls just replace the action, partner and
    // tooltip. An empty action keeps the strip, but mouseDown then never arms a click.
    if (captionHit == nullptr)
    {
        captionHit = std::make_unique<CaptionHit> (*this);
        addAndMakeVisible (*captionHit);
    }
    captionPartner = partner;
    auto& keys = captionHit->getProperties();
    if (partner != nullptr)
    {
        keys.set (OX4Keys::menuParamId, partner->paramId);
        keys.set (OX4Keys::menuViaParent, true);
    }
    else
    {
        // Both tags go when there is no partner, otherwise the strip would still name the
        // parameter of an earlier call.
        keys.remove (OX4Keys::menuParamId);
        keys.remove (OX4Keys::menuViaParent);
    }
    captionClickTooltip = tooltip;
    updateCaptionTooltip();
    // A new strip has no size until resized places it, and only the knob layout does that.
    resized();
}

void ParamControl::restyleSlider()
{
    const bool rotary = knob || compact;
    // Rotary and horizontal linear sliders are styled; a slider in another style keeps the
    // framework's value box.
    if (slider == nullptr || ! (rotary || slider->getSliderStyle() == juce::Slider::LinearHorizontal))
        return;
    auto* box = valueBoxOf (*slider);
    if (box == nullptr)
        return;
    box->setFont (makeValueFont());
    box->setBorderSize (juce::BorderSize<int> (0));
    box->setJustificationType (rotary ? juce::Justification::centred : juce::Justification::centredRight);
    box->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    box->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    // The label itself ignores the mouse, so a double click on the value reaches the slider and
    // mouseDoubleClick. Its children still take clicks, which keeps an open text editor usable.
    if (knob)
        box->setInterceptsMouseClicks (false, true);
}

void ParamControl::updateCaptionTooltip()
{
    if (slider == nullptr)
        return;
    const auto help = getHelpText();
    // The click hint comes first, then a blank line and the help text. With both empty the
    // slider's present tooltip stays as it is.
    if (captionClickTooltip.isNotEmpty())
        slider->setTooltip (help.isNotEmpty() ? captionClickTooltip + "\n\n" + help : captionClickTooltip);
    else if (help.isNotEmpty())
        slider->setTooltip (help);
}

void ParamControl::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    // The cases are tried in a fixed order: toggle, knob, compact, plain. A toggle shows its own
    // text, so the caption collapses to zero height.
    if (toggle != nullptr)
    {
        caption.setBounds (0, 0, W, 0);
        const int th = std::min (H, 20);
        const int tw = std::min (captionButtonWidth (toggle->getButtonText()), W);
        const int x = compact || centredToggle ? (W - tw) / 2 : 0;
        int y = H - th;
        if (compact)
        {
            // With H = 60 and th = 20 this is 17 - 10 + 12 = 19, so the toggle spans 19 to 39. The
            // next line keeps it inside the control.
            const int centred = (H - 25) / 2 - th / 2 + 12;
            y = centred >= 0 ? std::min (centred, H - th) : 0;
        }
        toggle->setBounds (x, y, tw, th);
        return;
    }
    if (knob)
    {
        caption.setBounds (0, 0, W, 12);
        const int w = std::max (W, 24);
        // The text box is never narrower than 24 pixels, so W = 20 asks for 24. It is set again
        // only when the width changes, because each call rebuilds the label and needs a fresh
        // restyle.
        if (w != textBoxWidth)
        {
            textBoxWidth = w;
            slider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, w, 13);
            restyleSlider();
        }
        // The slider fills the whole control, caption row included, which is why caption clicks
        // arrive as slider events. The strip goes in front so that its underline is not painted
        // over.
        slider->setBounds (0, 0, W, H);
        if (captionHit != nullptr)
        {
            captionHit->setBounds (0, 0, W, 12);
            captionHit->toFront (false);
        }
        return;
    }
    if (compact)
    {
        const int ch = std::min (H, 12);
        caption.setBounds (0, 0, W, ch);
        if (slider != nullptr)
        {
            const int w = std::max (W, 24);
            if (w != textBoxWidth)
            {
                textBoxWidth = w;
                slider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, w, 16);
                restyleSlider();
            }
            slider->setBounds (0, ch, W, H - ch);
        }
        // The combo box keeps a height of 22 and is centred below the caption: H = 50 gives 12 +
        // (38 - 22) / 2 = 20 for its top.
        if (combo != nullptr)
            combo->setBounds (1, ch + (H - ch - 22) / 2, W - 2, 22);
        return;
    }
    caption.setVisible (! captionHidden);
    const int ch = captionHidden ? 0 : std::min (H, 12);
    caption.setBounds (0, 0, W, ch);
    if (combo != nullptr)
        combo->setBounds (0, ch, W, H - ch);
    if (slider != nullptr)
        slider->setBounds (0, ch, W, H - ch);
}

bool ParamControl::hitsCaption (const juce::MouseEvent& e) const
{
    // Events may come from a child, so the position is converted to this control's coordinates,
    // the ones the strip's bounds use. The cast is there because the conversion takes a non-const
    // component.
    return captionHit != nullptr
        && captionHit->getBounds().toFloat().contains (e.getEventRelativeTo (const_cast<ParamControl*> (this)).position);
}

void ParamControl::setCaptionHover (bool hover)
{
    // Mouse moves arrive in quick succession; the cursor and the underline are touched only when
    // the state flips.
    if (hover == captionHover)
        return;
    captionHover = hover;
    if (slider != nullptr)
        slider->setMouseCursor (hover ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    if (captionHit != nullptr)
        captionHit->repaint();
}

void ParamControl::mouseMove (const juce::MouseEvent& e)
{
    if (slider != nullptr && e.eventComponent == slider.get())
        setCaptionHover (hitsCaption (e));
}

void ParamControl::mouseExit (const juce::MouseEvent& e)
{
    if (slider != nullptr && e.eventComponent == slider.get())
        setCaptionHover (false);
}

void ParamControl::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        // A right click in an open value editor is left to the editor.
        if (dynamic_cast<juce::TextEditor*> (e.eventComponent) != nullptr)
            return;
        const auto options = juce::PopupMenu::Options().withMousePosition().withTargetComponent (this);
        if (captionPartner != nullptr && hitsCaption (e))
            captionPartner->showParamMenu (options);
        else
            showParamMenu (options);
        return;
    }
    // A press on the caption only arms the action; mouseUp decides whether it runs.
    if (knob && slider != nullptr && e.eventComponent == slider.get())
        captionClickArmed = captionClickAction != nullptr && hitsCaption (e);
}

void ParamControl::mouseUp (const juce::MouseEvent& e)
{
    if (slider == nullptr || e.eventComponent != slider.get())
        return;
    // The action needs press and release both on the caption, no drag in between and an enabled
    // control. Turning the knob from a press that began on the caption therefore doesn't trigger
    // it.
    const bool run = knob && captionClickArmed && ! e.mods.isRightButtonDown() && ! e.mouseWasDraggedSinceMouseDown()
                  && hitsCaption (e) && isEnabled();
    captionClickArmed = false;
    if (run && captionClickAction)
        captionClickAction();
}

void ParamControl::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Without a caption strip hitsCaption is false, so the whole knob opens the value box. With
    // one, double clicks on the caption are left out.
    if (knob && slider != nullptr && e.eventComponent == slider.get() && ! hitsCaption (e) && slider->isEnabled())
        slider->showTextBox();
}

void ParamControl::enablementChanged()
{
    const bool enabled = isEnabled();
    // Widgets the control doesn't have are null and skipped.
    for (auto* widget : std::initializer_list<juce::Component*> { slider.get(), combo.get(), toggle.get() })
        if (widget != nullptr)
            widget->setEnabled (enabled);
    caption.setColour (juce::Label::textColourId, enabled ? LookColours::kCaptionGrey : juce::Colour (0x59aeb6c1));
    repaint();
}
