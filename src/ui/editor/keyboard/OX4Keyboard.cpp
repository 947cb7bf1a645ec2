/*
 * Gives the framework's on-screen keyboard its own look and picks the MIDI channel it plays on.
 * The framework calls the note methods with each key's area and its pressed and hovered state,
 * white keys before black ones, so a black key's shadow can fall on its white neighbours. Both
 * kinds share one outline and tint towards the accent colour when pressed or hovered. A shadow
 * along the top edge is painted over the finished keys.
 */
#include "ui/editor/keyboard/OX4Keyboard.h"

#include "ui/foundation/Fonts.h"
#include "ui/foundation/LookColours.h"

#include <algorithm>

namespace
{

juce::Colour mixWithAccent (juce::Colour c, float p)
{
    return c.interpolatedWith (LookColours::kAccent, p);
}

// Darkens by dividing each colour channel and dropping the fraction, so 237 / 1.1 gives 215; alpha
// stays as it was. A divisor below 1 could push a channel past 255, where the cast wraps round.
juce::Colour dividedBy (juce::Colour c, float k)
{
    const auto channel = [k] (juce::uint8 x) { return static_cast<juce::uint8> (static_cast<int> (x / k)); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

// y0 and y1 are positions in the component, not offsets into the area, so callers pass absolute
// coordinates.
void fillVertical (juce::Graphics& g, juce::Colour top, float y0, juce::Colour bottom, float y1,
                   juce::Rectangle<float> area)
{
    g.setGradientFill (juce::ColourGradient (top, 0.0f, y0, bottom, 0.0f, y1, false));
    g.fillRect (area);
}
} // namespace

// Parts count from 0 and channels from 1: part 3 plays on channel 4. With MPE on, the result is
// channel 1 whatever the part. Parts out of range are clamped, so -1 gives channel 1 and 20 gives
// channel 16.
int keyboardChannelFor (int editedPart, bool mpeOn) noexcept
{
    const int part = std::clamp (editedPart, 0, 15);
    return std::clamp (mpeOn ? 1 : part + 1, 1, 16);
}

// The top corners stay square and the bottom ones are rounded by 2 px, or by half the key's side
// if that is less, so the curves of a tiny key cannot cross. The control points at 0.45 of the
// radius come close to a quarter circle.
juce::Path makeKeyOutline (juce::Rectangle<float> key)
{
    const float x = key.getX(), y = key.getY(), w = key.getWidth(), h = key.getHeight();
    const float rx = std::min (w / 2.0f, 2.0f), ry = std::min (h / 2.0f, 2.0f);
    const float y2 = y + h;
    juce::Path p;
    p.startNewSubPath (x, y);
    p.lineTo (x + w, y);
    p.lineTo (x + w, y2 - ry);
    p.cubicTo (x + w, y2 - 0.45f * ry, x + w - 0.45f * rx, y2, x + w - rx, y2);
    p.lineTo (x + rx, y2);
    p.cubicTo (x + 0.45f * rx, y2, x, y2 - 0.45f * ry, x, y2 - ry);
    p.closeSubPath();
    return p;
}

OX4Keyboard::OX4Keyboard (juce::MidiKeyboardState& state)
    : juce::MidiKeyboardComponent (state, juce::MidiKeyboardComponent::horizontalKeyboard)
{
    setAvailableRange (kLowestNote, kHighestNote);
    setLowestVisibleKey (kLowestNote);
    // Note 60 is labelled C4.
    setOctaveForMiddleC (4);
    // The framework fills the background with this colour, so it shows where the rounded key
    // corners are cut away. Its own shadow and separator lines are made transparent because the
    // note methods draw the edges themselves.
    setColour (whiteNoteColourId, juce::Colour (0xff0b0c0e));
    setColour (shadowColourId, juce::Colours::transparentBlack);
    setColour (keySeparatorLineColourId, juce::Colours::transparentBlack);
    setTitle ("On-screen keyboard");
    // The computer keyboard stays with the editor (Ctrl+Z), so the keys take no focus and play
    // from no letter keys.
    clearKeyMappings();
    setWantsKeyboardFocus (false);
}

void OX4Keyboard::drawWhiteNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                                 juce::Colour, juce::Colour)
{
    juce::Colour faceTop (0xffedebe6), faceBottom (0xffd9d6cf), lipTop (0xfff4f2ee), lipBottom (0xffe3e0da);
    // Height of the front lip below the key's face. A raised key 80 px high has a 76 px face and a
    // 4 px lip; a pressed key has no lip and its face takes the full height.
    float m = 4.0f;
    if (isDown)
    {
        faceTop = dividedBy (mixWithAccent (faceTop, 0.38f), 1.1f);
        faceBottom = dividedBy (mixWithAccent (faceBottom, 0.55f), 1.1f);
        m = 0.0f;
    }
    else if (isOver)
    {
        faceTop = mixWithAccent (faceTop, 0.16f);
        faceBottom = mixWithAccent (faceBottom, 0.16f);
        lipTop = mixWithAccent (lipTop, 0.16f);
        lipBottom = mixWithAccent (lipBottom, 0.16f);
    }

    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float y2 = y + h;
    {
        juce::Graphics::ScopedSaveState saved (g);
        // The clip rounds off every fill in this block. It ends with the scope, before the label
        // is drawn.
        g.reduceClipRegion (makeKeyOutline (area));
        fillVertical (g, faceTop, y, faceBottom, y + h - m, { x, y, w, std::max (h - m, 0.0f) });
        if (m > 0.0f)
        {
            fillVertical (g, lipTop, y2 - m, lipBottom, y2, { x, y2 - m, w, m });
            g.setColour (juce::Colour (0x40000000));
            g.fillRect (x, y2 - m, w, 1.0f);
        }
        else
        {
            // A pressed key gets a shadow fading over its top 9 px and an accent line at the
            // bottom in place of the lip.
            fillVertical (g, juce::Colour (0x59000000), y, juce::Colours::transparentBlack, y + 9.0f, { x, y, w, 9.0f });
            g.setColour (juce::Colour (0x8c9ccbf0));
            g.fillRect (x, y2 - 2.0f, w, 2.0f);
        }
        g.setColour (juce::Colour (0x66ffffff));
        g.fillRect (x, y, 1.0f, h);
        g.setColour (juce::Colour (0x38000000));
        g.fillRect (x + w - 1.0f, y, 1.0f, h);
    }

    const auto text = getWhiteNoteText (note);
    if (text.isNotEmpty())
    {
        g.setFont (makeRegularFont (9.0f));
        g.setColour (isDown ? juce::Colour (0xff1f4a58) : juce::Colour (0xff6a6860));
        // The label sits 1 px above the lip, so it drops by 4 px when the key goes down.
        g.drawText (text, juce::Rectangle<float> (x, y, w, std::max (h - m - 1.0f, 0.0f)),
                    juce::Justification::centredBottom, false);
    }
}

// Layers go from back to front: shadows to the right and below, body, cap, highlight, outline. The
// shadows reach outside the key's area.
void OX4Keyboard::drawBlackNote (int, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                                 juce::Colour)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float a = isDown ? 0.18f : 0.42f;
    // Shortens the lower shadow from 5 px to 2 px when pressed, so that the key seems closer to
    // the bed.
    const float depth = isDown ? 0.4f : 1.0f;
    const auto shade = juce::Colours::black.withAlpha (a);
    g.setGradientFill (juce::ColourGradient (shade, x + w - 1.0f, 0.0f, juce::Colours::transparentBlack, x + w + 4.0f,
                                             0.0f, false));
    g.fillRect (x + w - 1.0f, y, 5.0f, std::max (h, 0.0f));
    fillVertical (g, shade, y + h - 1.0f, juce::Colours::transparentBlack, y + h + 5.0f * depth,
                  { x + 1.0f, y + h - 1.0f, w, 5.0f * depth });

    const auto body = makeKeyOutline (area);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff24262a), 0.0f, y, juce::Colour (0xff08090a), 0.0f,
                                             y + h, false));
    g.fillPath (body);

    const float inset = 0.14f * w;
    const float cw = w - 2.0f * inset;
    // The cap ends higher on a raised key and leaves more of the front visible: at a height of 50
    // it is 42 px long raised and 48 px pressed.
    const float ch = isDown ? h - 0.04f * h : h - 0.16f * h;
    juce::Colour capTop (0xff3b3e44), capBottom (0xff16171a);
    if (isDown)
    {
        capTop = mixWithAccent (capTop, 0.45f);
        capBottom = mixWithAccent (capBottom, 0.315f);
    }
    else if (isOver)
    {
        capTop = mixWithAccent (capTop, 0.256f);
        capBottom = mixWithAccent (capBottom, 0.16f);
    }
    juce::Path cap;
    cap.addRoundedRectangle (x + inset, y, cw, ch, 1.5f, 1.5f, false, false, true, true);
    g.setGradientFill (juce::ColourGradient (capTop, 0.0f, y, capBottom, 0.0f, y + ch, false));
    g.fillPath (cap);

    if (isDown)
    {
        g.setColour (LookColours::kAccent.withAlpha (0.5f));
        g.fillRect (x + inset, y + ch - 2.0f, cw, 2.0f);
    }
    else
    {
        // The highlight is a narrow strip over the upper three quarters of the cap, at least 1 px
        // wide so that it survives on small keys.
        fillVertical (g, juce::Colour (0x2effffff), y, juce::Colours::transparentWhite, y + 0.75f * ch,
                      { x + inset + 0.18f * cw, y, std::max (0.16f * cw, 1.0f), 0.75f * ch });
    }
    g.setColour (juce::Colours::black.withAlpha (0.65f));
    g.strokePath (body, juce::PathStrokeType (1.0f));
}

// Runs after the keys are painted, so the shadow lies over them as if they slid under the panel
// above.
void OX4Keyboard::paintOverChildren (juce::Graphics& g)
{
    // The casts pick the constructor that takes four 8-bit channels, which makes 158 the alpha out
    // of 255.
    g.setGradientFill (juce::ColourGradient (juce::Colour (static_cast<juce::uint8> (0), 0, 0, static_cast<juce::uint8> (158)),
                                             0.0f, 0.0f, juce::Colours::transparentBlack, 0.0f, 7.0f, false));
    g.fillRect (0, 0, getWidth(), 7);
}
