#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdint>

// Soft shadows made once per distinct size and colour at device resolution, cached, and drawn
// through a 1/scale transform so they stay sharp at every editor scale.

// One layer of a layered shadow, in logical pixels.
struct ShadowLayer
{
    float offsetY;      // vertical offset below the shape
    float blur;         // blur size (the Gaussian sigma is half of it)
    float spread;       // growth of the shape before blurring (negative shrinks it)
    juce::uint32 colour;
};

// The three layers under floating panels (tooltips, popup windows).
extern const ShadowLayer kElevationLayers[3];

// The graphics context's physical pixel scale, taken as 1 when it is not above 0.01.
float physicalPixelScale (juce::Graphics& g);

// Blurs an image (ARGB, RGB or single-channel: every channel alike) in place with a separable
// Gaussian (taps outside the image are skipped, so edges fade towards transparent). Nothing below
// sigma 0.3.
void gaussianBlurImage (juce::Image& image, float sigma);

// The cached shadow image of a rounded rectangle, or null when the rectangle rounds to less than
// 2 device pixels either way. pad receives the margin around the shape (0 for an inner shadow);
// callers set it to 0 first. The pointer stays valid until the entry is evicted.
const juce::Image* getShadowImage (juce::Rectangle<float> area, float radius, float offsetY, float blur,
                                   float spread, bool inner, juce::uint32 colour, float scale, int& pad);

void drawShadowImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area, int pad,
                      float scale, float opacity);

void drawDropShadow (juce::Graphics& g, juce::Rectangle<float> area, float radius, float offsetY, float blur,
                     float spread, juce::uint32 colour);

// The layers scaled together so that the deepest one reaches 1.5 device pixels short of margin.
void drawShadowLayers (juce::Graphics& g, juce::Rectangle<float> area, float radius, float margin,
                       const ShadowLayer* layers, int count);

void drawElevationShadow (juce::Graphics& g, juce::Rectangle<float> area, float radius, float margin);

void drawInnerShadow (juce::Graphics& g, juce::Rectangle<float> area, float radius, float offsetY, float blur,
                      juce::uint32 colour, float opacity);

// Number of cached shadow images (for tests and diagnostics).
std::size_t shadowCacheSize();

// Drops every cached shadow image, so that the next paint makes its shadows anew (for tests and
// the benchmark of a first paint).
void clearShadowCache();
