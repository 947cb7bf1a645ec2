/*
 * Paints buttons, toggles, menus, combo boxes, tooltips, text editors and call-out boxes, building
 * their surfaces from shared helpers for wells, raised plates, shadows and glows. The framework
 * calls the overrides with the component's current size and state, and margins and radii are
 * largely derived from the height at that moment. Properties set on a component choose variants:
 * LED switch, tab button or prominent combo box. Measuring and drawing come in pairs that must
 * agree: combo arrow with label bounds, tooltip size with tooltip text. Colours registered in the
 * constructor are defaults that a component can override.
 */
#include "ui/foundation/OX4LookAndFeel.h"

#include "ui/foundation/ComponentKeys.h"
#include "ui/foundation/Fonts.h"
#include "ui/foundation/LookColours.h"
#include "ui/foundation/Plates.h"
#include "ui/foundation/Shadows.h"

#include <cmath>

namespace
{
const juce::Colour kButtonGrey (0xff292d33);
const juce::Colour kUnlitLed (0xff0e1013);
const ShadowLayer kPlateShadow { 8.0f, 12.0f, -4.0f, 0xcc000000 };

// Sizes are clamped at zero, so a component smaller than its margins gives an empty rectangle. 80
// by 24 with inset 2.4 gives 75.2 by 19.2; a width of 4 with inset 3 gives 0.
juce::Rectangle<float> insetRect (float w, float h, float inset)
{
    return { inset, inset, std::max (0.0f, w - 2.0f * inset), std::max (0.0f, h - 2.0f * inset) };
}

// Width of the strip at the right that holds the chevron. drawComboBox centres the arrow in it and
// positionComboBoxText subtracts it from the label's width, so both must take it from here. A
// normal box gives up a quarter of its width: 40 px gives 10, raised to 12; 100 px gives 25; 200
// px gives 50, cut to 30.
int comboArrowWidth (const juce::ComboBox& box)
{
    return isProminent (box) ? 18 : juce::jlimit (12, 30, box.getWidth() / 4);
}

// Both end points share one x, so the colours run straight down. The extra stops are fractions of
// the height: from 0 to 100 they fall at 16 and 70.
juce::ColourGradient panelBodyGradient (float x, float top, float bottom)
{
    juce::ColourGradient gradient (juce::Colour (0xff3a3f47), x, top, juce::Colour (0xff1f2227), x, bottom, false);
    gradient.addColour (0.16, juce::Colour (0xff30343b));
    gradient.addColour (0.7, juce::Colour (0xff25292f));
    return gradient;
}

// White at varying opacity, stroked over the body as a thin edge: about 70% at the top, 10% a
// quarter of the way down, 2% at 64%, then back up to 22% at the bottom.
juce::ColourGradient rimGradient (float x, float top, float bottom)
{
    juce::ColourGradient gradient (juce::Colour (0xb3ffffffu), x, top, juce::Colour (0x38ffffffu), x, bottom, false);
    gradient.addColour (0.26, juce::Colour (0x1affffffu));
    gradient.addColour (0.64, juce::Colour (0x05ffffffu));
    return gradient;
}
} // namespace

OX4LookAndFeel::OX4LookAndFeel()
{
    setDefaultSansSerifTypeface (getRegularTypeface());

    setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff2b3038));
    setColour (juce::Slider::textBoxTextColourId, LookColours::kMainText);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x00000000));
    setColour (juce::Slider::trackColourId, juce::Colour (0xd99ccbf0));
    setColour (juce::Slider::backgroundColourId, juce::Colour (0xff13161a));
    setColour (juce::Slider::thumbColourId, juce::Colour (0xffb5d8f3));
    setColour (juce::Label::textColourId, LookColours::kMainText);
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff13161a));
    setColour (juce::TextEditor::textColourId, LookColours::kMainText);
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0x1fffffffu));
    setColour (juce::TextEditor::focusedOutlineColourId, LookColours::kAccent);
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0x599ccbf0));
    setColour (juce::TextButton::buttonColourId, kButtonGrey);
    setColour (juce::TextButton::textColourOnId, LookColours::kAccent);
    setColour (juce::TextButton::textColourOffId, LookColours::kMainText);
    // Has to be registered although it is transparent: for an unknown id findColour falls back to
    // opaque black, which drawButtonText would take for an accent.
    setColour (accentTextColourId, juce::Colour (0x00000000));
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff13161a));
    setColour (juce::ComboBox::textColourId, LookColours::kMainText);
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0x1fffffffu));
    setColour (juce::ComboBox::arrowColourId, juce::Colour (0xffffffff));
    setColour (juce::PopupMenu::backgroundColourId, kButtonGrey);
    setColour (juce::PopupMenu::textColourId, LookColours::kMainText);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, LookColours::kMutedBlue);
    setColour (juce::PopupMenu::highlightedTextColourId, LookColours::kMainText);
}

// Picks the surface from the button's state: nothing for an unselected tab, a glowing plate for a
// bright background colour, a sunken well while pressed or on, a raised plate otherwise. The hue
// of the background is used only in the bright case.
void OX4LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                           bool highlighted, bool down)
{
    const float w = static_cast<float> (button.getWidth());
    const float h = static_cast<float> (button.getHeight());
    // A 24 px high button gets an inset of 2.4, a plate 19.2 high and, below, a corner radius of
    // 0.32 * 19.2 = 6.1. The strip around the plate leaves room for shadow and glow.
    const float inset = juce::jlimit (1.5f, 3.0f, 0.1f * h);
    const auto plate = insetRect (w, h, inset);
    // A plate under 4 px is too small for corners and shading, so the whole area is filled flat. A
    // 6 px high button has an inset of 1.5 and a plate of 3, and ends here.
    if (plate.getWidth() < 4.0f || plate.getHeight() < 4.0f)
    {
        g.setColour (kButtonGrey);
        g.fillRect (0.0f, 0.0f, w, h);
        return;
    }
    const float r = juce::jlimit (2.5f, 9.0f, 0.32f * plate.getHeight());
    const bool on = button.getToggleState();
    const auto raised = [&] {
        drawShadowLayers (g, plate, r, inset, &kPlateShadow, 1);
        drawRaisedSurface (g, plate, r, false, highlighted ? 0.05f : 0.0f);
    };

    // Unselected tabs draw nothing, so whatever lies behind them shows through. This comes before
    // the bright test, so a tab's background colour has no effect.
    if (OX4Keys::hasKey (button, OX4Keys::tabButton))
    {
        if (on)
            raised();
        return;
    }
    // A button that is on never counts as bright, so it reaches the well and its state stays
    // visible. The default grey has a brightness of 0x33 / 255 = 0.2 and does not qualify.
    const bool bright = ! on && background.getAlpha() >= 176 && background.getBrightness() >= 0.5f;
    if (bright)
    {
        // Alpha serves only as the threshold above: a colour at alpha 180 is painted as solid as
        // one at 255.
        const auto opaque = background.withAlpha (static_cast<juce::uint8> (255));
        drawRectGlow (g, plate, r, opaque, 1.0f);
        g.setColour (highlighted ? opaque.brighter (0.12f) : opaque);
        g.fillRoundedRectangle (plate, r);
    }
    else if (down || on)
    {
        drawInsetWell (g, plate, r, 0.6f * inset, 1.3f * inset, 1.0f);
    }
    else
    {
        raised();
    }
}

// The 6 px taken off leave air above and below the text: a height of 18 gives 12, and from 22
// upwards the size stays at 16.
juce::Font OX4LookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return makeBoldFont (static_cast<float> (std::min (buttonHeight - 6, 16)));
}

void OX4LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const int w = button.getWidth();
    const int h = button.getHeight();
    const auto font = getTextButtonFont (button, h);
    g.setFont (font);
    const bool enabled = button.isEnabled();
    const auto accent = button.findColour (accentTextColourId);
    const bool on = button.getToggleState();
    // An accent with any opacity replaces both the on and off text colours and glows even while
    // the button is off. Without one, only a button that is on glows. Disabled text never does.
    const bool halo = enabled && (accent.getAlpha() != 0 || on);
    const auto colour = accent.getAlpha() != 0 ? accent
                      : button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);

    const int yIndent = std::min (4, juce::roundToInt (0.3 * h));
    const int fontH = juce::roundToInt (0.6f * font.getHeight());
    const int indent = std::max (1, std::min (std::min (w, h) / 4 + 2, fontH));
    const auto text = button.getButtonText();
    // The side margin shrinks before the text has to. At 80 by 24 with a 16 px font, indent is
    // min(24 / 4 + 2, 10) = 8. Text 50 px wide leaves 15 spare per side, so the margin is 8; text
    // 76 px wide leaves 2, so it is 2; wider text than the button gets the minimum of 1.
    const int spare = (w - static_cast<int> (std::ceil (measureTextWidth (font, text)))) / 2;
    const int margin = spare >= 1 ? std::min (spare, indent) : 1;
    if (w - 2 * margin > 0)
        drawTextWithHalo (g, text, { margin, yIndent, w - 2 * margin, h - 2 * yIndent }, colour, halo,
                          enabled ? 1.0f : 0.5f);
}

void OX4LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    // Toggles without the key set by setupLedToggle go to the base class, which draws its box
    // through drawTickBox below.
    if (! OX4Keys::hasKey (button, OX4Keys::ledButton))
    {
        LookAndFeel_V4::drawToggleButton (g, button, highlighted, down);
        return;
    }
    const float w = static_cast<float> (button.getWidth());
    const float h = static_cast<float> (button.getHeight());
    const float m = juce::jlimit (1.5f, 3.0f, 0.1f * h);
    // The plate is inset at the left, top and right but reaches the bottom edge, as its height is
    // h - m. At 22 px high, m is 2.2 and the plate runs from 2.2 to 22, so the LED is centred on
    // 12.1, not on 11.
    const juce::Rectangle<float> plate (m, m, std::max (0.0f, w - 2.0f * m), std::max (0.0f, h - m));
    const juce::Rectangle<float> led (m + 7.0f, m + (h - m) / 2.0f - 2.5f, 5.0f, 5.0f);
    // Takes off both margins, the 16 px LED column and 6 px at the right. With w = 80 and m = 2.2
    // this leaves 53.6.
    const float tw = std::max (0.0f, std::max (0.0f, w - 2.0f * m - 16.0f) - 6.0f);
    const int textX = juce::roundToInt (m + 16.0f);
    // Rounds the two edges and subtracts, rather than rounding the width, so the right edge lands
    // on its own nearest pixel: 18.2 and 71.8 become 18 and 72, a width of 54.
    const juce::Rectangle<int> textArea (textX, juce::roundToInt (m), juce::roundToInt (m + 16.0f + tw) - textX,
                                         juce::roundToInt (h) - juce::roundToInt (m));

    const auto text = button.getButtonText();
    auto font = makeBoldFont (10.0f).withExtraKerningFactor (0.07f);
    const float textWidth = measureTextWidth (font, text);
    // Scales the font by the ratio of room to text, but not below 9: with 53.6 px of room, text 56
    // px wide gives 9.6, and text 70 px wide would give 7.7 and gets 9. The second test keeps the
    // division away from zero.
    if (textWidth > tw && textWidth > 0.0f)
        font = makeBoldFont (std::max (9.0f, tw * 10.0f / textWidth)).withExtraKerningFactor (0.07f);

    // Has to return before the transparency layer is opened, or that layer would never be closed.
    if (plate.getWidth() < 4.0f || plate.getHeight() < 4.0f)
        return;
    const bool on = button.getToggleState();
    const bool enabled = button.isEnabled();
    const float radius = std::min (8.0f, 0.33f * plate.getHeight());
    // Fades the finished toggle as one picture, so overlapping plate, LED and text don't show
    // through each other. That is why the calls below pass full opacity; the layer is closed at
    // the end under the same condition.
    if (! enabled)
        g.beginTransparencyLayer (0.45f);

    juce::Colour ledColour = kUnlitLed;
    if (on)
    {
        drawInsetWell (g, plate, radius, 0.6f * m, 1.3f * m, 1.0f);
        drawRectGlow (g, led, 2.5f, LookColours::kAccent, 1.0f);
        ledColour = LookColours::kAccent;
    }
    else
    {
        drawShadowLayers (g, plate, radius, m, &kPlateShadow, 1);
        drawRaisedSurface (g, plate, radius, false, highlighted ? 0.05f : 0.0f);
    }
    g.setColour (ledColour);
    g.fillEllipse (led);

    g.setFont (font);
    // Gives the text 2 px more on each side than it was fitted to, so 18 to 72 becomes 16 to 74.
    const juce::Rectangle<int> widened (std::max (0, textArea.getX() - 2), textArea.getY(),
                                        std::max (0, textArea.getWidth() + 4), std::max (0, textArea.getHeight()));
    drawTextWithHalo (g, text, widened, on ? LookColours::kAccent : LookColours::kMainText, on && enabled, 1.0f);

    if (! enabled)
        g.endTransparencyLayer();
}

// Draws a sliding switch in place of a tick box: the knob sits at the left when off and at the
// right, in the accent colour, when on. It is sized by the shorter side and centred in the given
// area.
void OX4LookAndFeel::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                  bool ticked, bool enabled, bool, bool)
{
    const float a = enabled ? 1.0f : 0.45f;
    const float s = std::min (w, h);
    const float th = 0.62f * s;
    // For a 20 by 20 area the track is 21 wide and 12.4 high, so it starts half a pixel left of x.
    // The knob below is 8.4 across, which leaves 2 px above and below it.
    const juce::Rectangle<float> track (x + (w - 1.05f * s) / 2.0f, y + (h - th) / 2.0f, 1.05f * s, th);
    drawRecessedWell (g, track, th / 2.0f, a);
    drawInnerShadow (g, track, th / 2.0f, std::max (1.0f, 0.13f * th), 0.3f * th, 0xbf000000, a);
    const float k = th - 4.0f;
    if (! ticked)
    {
        const juce::Rectangle<float> knob (track.getX() + 2.0f, track.getY() + 2.0f, k, k);
        drawDropShadow (g, knob, k / 2.0f, 1.0f, 2.2f, -0.55f, 0xcc000000);
        drawRaisedSurface (g, knob, k / 2.0f, false, 0.0f);
        return;
    }
    g.setColour (LookColours::kAccent.withAlpha (0.14f * a));
    g.fillRoundedRectangle (track, th / 2.0f);
    // Mirrors the 2 px gap at the right end. With a 21 px track the knob's offset is 21 - 8.4 - 2
    // = 10.6, against 2 when off.
    const juce::Rectangle<float> knob (track.getX() + 1.05f * s - k - 2.0f, track.getY() + 2.0f, k, k);
    if (enabled)
        drawRectGlow (g, knob.reduced (1.0f), k / 2.0f, LookColours::kAccent, 1.0f);
    g.setColour (LookColours::kAccent.withAlpha (a));
    g.fillEllipse (knob);
}

// Only the height and extra kerning of the label's font carry over; a typeface or bold style set
// on the label is replaced.
juce::Font OX4LookAndFeel::getLabelFont (juce::Label& label)
{
    const auto& current = label.getFont();
    return makeRegularFont (current.getHeight()).withExtraKerningFactor (current.getExtraKerningFactor());
}

void OX4LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    drawPanelSurface (g, { 0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height) }, 0.0f, 1.0f);
}

void OX4LookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                        bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                        const juce::String& text, const juce::String& shortcutKeyText,
                                        const juce::Drawable* icon, const juce::Colour* textColour)
{
    // Rows with parts that drawMenuItemRow has no place for, such as an icon, arrow or shortcut,
    // are left to the base class.
    if (isSeparator || hasSubMenu || icon != nullptr || shortcutKeyText.isNotEmpty())
    {
        LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text,
                                           shortcutKeyText, icon, textColour);
        return;
    }
    // Follows the row height within limits: 22 px gives 20 * 0.62 = 12.4, 24 px would give 13.6
    // and gets 13.
    const auto font = makeRegularFont (juce::jlimit (9.0f, 13.0f, (area.getHeight() - 2) * 0.62f));
    drawMenuItemRow (*this, g, area, isActive, isHighlighted, isTicked, text, textColour, font);
}

void OX4LookAndFeel::drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                   bool isHighlighted, const juce::PopupMenu::Item& item,
                                                   const juce::PopupMenu::Options& options)
{
    // A menu belongs to a combo box when its target component is one, as
    // getOptionsForComboBoxPopupMenu arranges. Its plain rows then use the box's own font, so the
    // list matches the closed box.
    auto* box = dynamic_cast<juce::ComboBox*> (options.getTargetComponent());
    if (box != nullptr && ! item.isSeparator && item.subMenu == nullptr && item.image == nullptr
        && item.shortcutKeyDescription.isEmpty())
    {
        // A default-constructed colour means that the item has none; the null pointer lets
        // drawMenuItemRow fall back to the menu's text colour.
        const juce::Colour* colour = item.colour != juce::Colour() ? &item.colour : nullptr;
        drawMenuItemRow (*this, g, area, item.isEnabled, isHighlighted, item.isTicked, item.text, colour,
                         getComboBoxFont (*box));
        return;
    }
    // An item that has an id of its own and an empty submenu is an ordinary choice, so it gets no
    // submenu arrow.
    const bool hasSubMenu = item.subMenu != nullptr && (item.itemID == 0 || item.subMenu->getNumItems() > 0);
    drawPopupMenuItem (g, area, item.isSeparator, item.isEnabled, isHighlighted, item.isTicked, hasSubMenu, item.text,
                       item.shortcutKeyDescription, item.image.get(), item.colour != juce::Colour() ? &item.colour : nullptr);
}

void OX4LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                   juce::ComboBox& box)
{
    const float w = static_cast<float> (width);
    const float h = static_cast<float> (height);
    const float off = juce::jlimit (1.0f, 2.0f, 0.09f * h);
    const float radius = std::min (8.0f, 0.33f * h);
    const bool enabled = box.isEnabled();
    const float a = enabled ? 1.0f : 0.6f;
    const juce::Rectangle<float> area (0.0f, 0.0f, w, h);
    drawRecessedWell (g, area, radius, a);
    drawInnerShadow (g, area, radius, off, 2.2f * off, 0xbf000000, a);

    const int aw = comboArrowWidth (box);
    // The chevron is u wide and 0.55 * u high around the strip's centre. A box 100 by 24 has a 25
    // px strip, so u is 11.25 cut to 8 and c is 87.5: the line runs from (83.5, 9.8) down to
    // (87.5, 14.2) and up to (91.5, 9.8).
    const float u = juce::jlimit (4.0f, 8.0f, 0.45f * aw);
    const float c = static_cast<float> (width - aw) + aw / 2.0f;
    juce::Path chevron;
    chevron.startNewSubPath (c - u / 2.0f, h / 2.0f - 0.275f * u);
    chevron.lineTo (c, h / 2.0f + 0.275f * u);
    chevron.lineTo (c + u / 2.0f, h / 2.0f - 0.275f * u);
    g.setColour (scaledAlpha (box.findColour (juce::ComboBox::arrowColourId), enabled ? 0.95f : 0.4f));
    g.strokePath (chevron, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// A normal box derives its font from the height alone. A prominent one also measures all its
// items, not just the selected one, so the size doesn't jump when the selection changes.
juce::Font OX4LookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    const float h = static_cast<float> (box.getHeight());
    if (! isProminent (box))
        return makeRegularFont (juce::jlimit (9.0f, 13.0f, h - 5.0f));

    float f = juce::jlimit (10.0f, 16.0f, h - 8.0f);
    const auto measuring = makeRegularFont (f);
    float widest = 0.0f;
    for (int i = 0; i < box.getNumItems(); ++i)
        widest = std::max (widest, measureTextWidth (measuring, box.getItemText (i)));
    // The 24 px are the 18 px arrow strip plus the 3 px borders that positionComboBoxText sets on
    // both sides; change them together.
    const float room = static_cast<float> (box.getWidth() - 24);
    // Text may exceed the room by up to 1 / 0.85, about 18%, before the font shrinks. At size 16
    // with 80 px of room, 90 px of text counts as 76.5 and keeps 16; 120 px counts as 102 and
    // gives 16 * 80 / 102 = 12.5. The result never drops below 10.
    if (room < 0.85f * widest && widest > 0.0f)
        f = std::max (10.0f, f * room / (0.85f * widest));
    return makeRegularFont (f);
}

void OX4LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const int aw = comboArrowWidth (box);
    const int labelWidth = box.getWidth() - aw < 2 ? 1 : box.getWidth() - aw;
    label.setBounds (1, 1, labelWidth, box.getHeight() - 2);
    if (isProminent (box))
    {
        // The order is top, left, bottom, right, so the 3 px are at the sides.
        const juce::BorderSize<int> border (1, 3, 1, 3);
        if (label.getBorderSize() != border)
            label.setBorderSize (border);
    }
    label.setFont (getComboBoxFont (box));
}

// The target component both places the menu and lets drawPopupMenuItemWithOptions recognise it as
// a combo box's list, so it can't be dropped. The minimum width keeps the list at least as wide as
// the box.
juce::PopupMenu::Options OX4LookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withItemThatMustBeVisible (box.getSelectedId())
        .withInitiallySelectedItem (box.getSelectedId())
        .withMinimumWidth (box.getWidth())
        .withMaximumNumColumns (1)
        .withPreferredPopupDirection (juce::PopupMenu::Options::PopupDirection::downwards)
        .withStandardItemHeight (isProminent (box) ? 22 : label.getHeight());
}

juce::Rectangle<int> OX4LookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                       juce::Rectangle<int> parentArea)
{
    const auto layout = makeTooltipLayout (tipText);
    // The extra 34 and 26 hold drawTooltip's text padding, 10 at each side and 6 above and below,
    // plus 14 in each direction for the panel's surround. Change them together, or the text no
    // longer fits.
    const int tw = static_cast<int> (std::ceil (layout.getWidth() + 34.0f));
    const int th = static_cast<int> (std::ceil (layout.getHeight() + 26.0f));
    // Opens the tip towards the centre of the area, away from the nearer edge. With the pointer at
    // x = 1000 in the right half, a 200 px tip spans 795 to 995; in the left half it starts 17 px
    // after the pointer.
    const int x = screenPos.x > parentArea.getCentreX() ? screenPos.x - tw - 5 : screenPos.x + 17;
    const int y = screenPos.y > parentArea.getCentreY() ? screenPos.y - th + 1 : screenPos.y - 1;
    return juce::Rectangle<int> (x, y, tw, th).constrainedWithin (parentArea);
}

void OX4LookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto inner = drawFloatingPanel (g, { 0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height) },
                                          7.0f, 7.0f);
    // Builds the layout again from the same text, which wraps as it did when getTooltipBounds
    // measured it.
    makeTooltipLayout (text).draw (g, { inner.getX() + 10.0f, inner.getY() + 6.0f,
                                        std::max (0.0f, inner.getWidth() - 20.0f),
                                        std::max (0.0f, inner.getHeight() - 12.0f) });
}

void OX4LookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    const auto background = editor.findColour (juce::TextEditor::backgroundColourId);
    // The background colour acts only as a switch: a fully transparent one leaves the editor
    // unpainted, while another gets the same well whatever its hue.
    if (background.getAlpha() == 0 || width < 4 || height < 4)
        return;
    const float h = static_cast<float> (height);
    const float off = juce::jlimit (1.2f, 2.2f, 0.09f * h);
    drawInsetWell (g, { 0.0f, 0.0f, static_cast<float> (width), h }, std::min (8.0f, 0.33f * h), off, 2.4f * off, 1.0f);
}

void OX4LookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // The outline marks where typing goes, so it appears only on an enabled, editable editor that
    // has the focus, itself or through a child component.
    if (! editor.isEnabled() || editor.isReadOnly() || ! editor.hasKeyboardFocus (true))
        return;
    g.setColour (scaledAlpha (editor.findColour (juce::TextEditor::focusedOutlineColourId), 0.8f));
    // The half-pixel offset puts the 1 px line on pixel centres, which keeps its straight edges
    // sharp.
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (0.0f, width - 1.0f), std::max (0.0f, height - 1.0f),
                            std::min (8.0f, 0.33f * height), 1.0f);
}

void OX4LookAndFeel::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                               juce::Image& cachedImage)
{
    // The caller keeps the image between paints, so the costly blur runs only when it arrives
    // null. It is at least 1 by 1, as an image can't have an empty size.
    if (cachedImage.isNull())
    {
        cachedImage = juce::Image (juce::Image::ARGB, std::max (1, box.getWidth()), std::max (1, box.getHeight()), true);
        juce::Graphics shadowGraphics (cachedImage);
        juce::DropShadow (juce::Colour (0xd9000000), 8, { 0, 3 }).drawForPath (shadowGraphics, path);
    }
    // drawImageAt uses the opacity of the current colour, so an opaque one is set first to show
    // the shadow at full strength.
    g.setColour (juce::Colours::black);
    g.drawImageAt (cachedImage, 0, 0);

    const auto bounds = path.getBounds();
    g.setGradientFill (panelBodyGradient (bounds.getCentreX(), bounds.getY(), bounds.getBottom()));
    g.fillPath (path);
    g.setGradientFill (rimGradient (bounds.getCentreX(), bounds.getY(), bounds.getBottom()));
    g.strokePath (path, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void setupLedToggle (juce::ToggleButton& toggle, const juce::String& text)
{
    toggle.setButtonText (text);
    toggle.getProperties().set (OX4Keys::ledButton, true);
}

bool isProminent (const juce::Component& component)
{
    return OX4Keys::keyBool (component, OX4Keys::prominent, false);
}

juce::TextLayout makeTooltipLayout (const juce::String& text)
{
    juce::AttributedString string;
    string.append (text, makeRegularFont (13.0f), LookColours::kMainText);
    string.setLineSpacing (1.5f);
    string.setJustification (juce::Justification::centredLeft);
    string.setWordWrap (juce::AttributedString::byWord);
    juce::TextLayout layout;
    layout.createLayout (string, 380.0f);
    return layout;
}

// lookAndFeel supplies only the fallback text colour; font and state come from the caller, so
// combo lists and other menus share one row style.
void drawMenuItemRow (juce::LookAndFeel& lookAndFeel, juce::Graphics& g, juce::Rectangle<int> area, bool active,
                      bool highlighted, bool ticked, const juce::String& text, const juce::Colour* textColour,
                      const juce::Font& font)
{
    const juce::Rectangle<float> row (area.getX() + 2.0f, area.getY() + 1.0f, std::max (0.0f, area.getWidth() - 4.0f),
                                      std::max (0.0f, area.getHeight() - 2.0f));
    if (highlighted && active)
    {
        g.setColour (LookColours::kMutedBlue);
        g.fillRoundedRectangle (row, 4.0f);
    }
    if (ticked)
    {
        g.setColour (LookColours::kAccent);
        // The bar is 8 px high and centred: in a 20 px row it covers 6 to 14. It ends 4.5 px into
        // the row, clear of the text, which starts at 9.
        g.fillRoundedRectangle (row.getX() + 2.0f, row.getY() + row.getHeight() / 2.0f - 4.0f, 2.5f, 8.0f, 1.2f);
    }
    auto colour = textColour != nullptr ? *textColour : lookAndFeel.findColour (juce::PopupMenu::textColourId);
    // A ticked row's accent overrides even the item's own colour, except under an active
    // highlight, where the item's colour or the default returns. An inactive row then halves the
    // opacity of whichever was chosen.
    if (ticked && ! (highlighted && active))
        colour = LookColours::kAccent;
    if (! active)
        colour = scaledAlpha (colour, 0.5f);
    g.setColour (colour);
    g.setFont (font);
    g.drawText (text, juce::Rectangle<float> (row.getX() + 9.0f, row.getY(), std::max (0.0f, row.getWidth() - 18.0f), row.getHeight()),
                juce::Justification::centredLeft, true);
}
