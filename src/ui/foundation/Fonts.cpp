/*
 * Supplies the editor's fonts and its text measuring and drawing helpers. The font makers all
 * start from the two shared typefaces and differ only in height and kerning. The width helpers
 * measure with the same settings that the text is meant to be drawn in, so a change to a font here
 * also changes the widths derived from it.
 */
#include "ui/foundation/Fonts.h"

#include "OX4FontData.h"

#include <cmath>

namespace
{
juce::Typeface::Ptr loadTypeface (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));
}
} // namespace

juce::Typeface::Ptr getRegularTypeface()
{
    static const juce::Typeface::Ptr typeface = loadTypeface (OX4FontData::InterRegular_otf, OX4FontData::InterRegular_otfSize);
    return typeface;
}

juce::Typeface::Ptr getBoldTypeface()
{
    static const juce::Typeface::Ptr typeface = loadTypeface (OX4FontData::InterBold_otf, OX4FontData::InterBold_otfSize);
    return typeface;
}

juce::Font makeRegularFont (float height)
{
    return juce::Font (getRegularTypeface()).withHeight (height);
}

juce::Font makeBoldFont (float height)
{
    return juce::Font (getBoldTypeface()).withHeight (height);
}

juce::Font makeCaptionFont()
{
    // The kerning factor is a share of the font height, so 0.04 adds about 0.46 px after each
    // character.
    return makeBoldFont (11.5f).withExtraKerningFactor (0.04f);
}

juce::Font makeValueFont()
{
    return makeRegularFont (10.5f);
}

float measureTextWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // The count of -1 takes in all glyphs from index 0 on.
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

int captionTextWidth (const juce::String& text)
{
    return static_cast<int> (std::ceil (makeCaptionFont().getStringWidthFloat (text)));
}

int captionButtonWidth (const juce::String& text)
{
    const auto font = makeBoldFont (10.0f).withExtraKerningFactor (0.07f);
    // The padding is added before rounding: a text 31.2 wide gives 57.2 and so 58.
    return static_cast<int> (std::ceil (measureTextWidth (font, text) + 26.0f));
}

void drawTextWithHalo (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                       juce::Colour colour, bool halo, float alphaFactor)
{
    const auto draw = [&] (juce::Rectangle<int> r) {
        g.drawFittedText (text, r, juce::Justification::centred, 2);
    };
    if (halo)
    {
        // The halo's alpha is fixed: it ignores both the colour's own alpha and alphaFactor.
        g.setColour (colour.withAlpha (static_cast<juce::uint8> (0x29)));
        draw (area.translated (-1, 0));
        draw (area.translated (1, 0));
        draw (area.translated (0, -1));
        draw (area.translated (0, 1));
    }
    // The cap matters for factors above 1: alpha 200 at 1.5 gives 300, which would wrap to 44 in
    // eight bits instead of staying at 255.
    const int alpha = juce::jmin (255, juce::roundToInt (colour.getAlpha() * alphaFactor));
    g.setColour (colour.withAlpha (static_cast<juce::uint8> (alpha)));
    draw (area);
}
