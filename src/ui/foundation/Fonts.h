#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's two typefaces (Inter Regular and Bold, embedded in the module) and the text
// helpers every panel uses.

// The shared typefaces, created on the first call (thread-safe) and kept until unload.
juce::Typeface::Ptr getRegularTypeface();
juce::Typeface::Ptr getBoldTypeface();

// A font of the typeface at this height in pixels.
juce::Font makeRegularFont (float height);
juce::Font makeBoldFont (float height);

// The caption font: bold at 11.5 px with an extra kerning factor of 0.04.
juce::Font makeCaptionFont();

// The font of every slider's value box: regular at 10.5 px.
juce::Font makeValueFont();

// Width of the text laid out on one line in the font, white space included.
float measureTextWidth (const juce::Font& font, const juce::String& text);

// The advance width of the text in the caption font, rounded up: what a line of it needs so
// that it is drawn whole.
int captionTextWidth (const juce::String& text);

// The width of a caption or tag button: the text in bold 10 px (kerning 0.07) plus 26, rounded up.
int captionButtonWidth (const juce::String& text);

// Draws the text fitted and centred in the area (at most two lines) in the graphics' current
// font. With the halo, four copies offset by one pixel left, right, up and down come first in
// the colour at alpha 0x29; the text itself is drawn at the colour's alpha times alphaFactor.
void drawTextWithHalo (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                       juce::Colour colour, bool halo, float alphaFactor);
