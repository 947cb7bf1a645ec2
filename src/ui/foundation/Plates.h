#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The surfaces every panel is drawn from: the backdrop, raised panels and plates, recessed and
// inset wells, and glows. Sizes are logical pixels.

// The colour with its alpha multiplied by k, rounded and capped at 255.
juce::Colour scaledAlpha (juce::Colour colour, float k);

// A 1 px ring just inside the rounded rectangle (even-odd fill).
juce::Path makeFramePath (juce::Rectangle<float> area, float radius);

// The editor backdrop: a vertically squashed radial gradient centred above the top edge.
void paintBackdrop (juce::Graphics& g, juce::Rectangle<float> area);

// A raised panel: body gradient, a sheen under the top edge and a bright rim. Below opacity 1
// the body blends towards the backdrop grey and the whites fade. Nothing under 4 x 4.
void drawPanelSurface (juce::Graphics& g, juce::Rectangle<float> area, float radius, float opacity);

// A glossy plate (button, knob, fader cap); lit plates have a higher highlight and a bottom
// shade. Nothing under 3 x 3.
void drawRaisedSurface (juce::Graphics& g, juce::Rectangle<float> area, float radius, bool lit, float brighten);

void drawRecessedWell (juce::Graphics& g, juce::Rectangle<float> area, float radius, float opacity);

// A recessed well with an inner shadow.
void drawInsetWell (juce::Graphics& g, juce::Rectangle<float> area, float radius, float offsetY, float blur,
                    float opacity);

// Two wide translucent strokes along the path; the caller strokes the path itself afterwards.
void drawPathGlow (juce::Graphics& g, const juce::Path& path, float width, juce::Colour colour, float intensity);

// Two translucent rings around the rounded rectangle; the caller draws the element on top.
void drawRectGlow (juce::Graphics& g, juce::Rectangle<float> area, float radius, juce::Colour colour, float intensity);

// A floating window's shadow and surface inside area shrunk by margin; returns that inner
// rectangle, and draws nothing when it is under 4 x 4.
juce::Rectangle<float> drawFloatingPanel (juce::Graphics& g, juce::Rectangle<float> area, float margin, float radius);
