#include "ui/foundation/Shadows.h"

#include "ui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
const juce::Image* shadow (juce::Rectangle<float> area, float scale, int& pad, float radius = 2.0f,
                           juce::uint32 colour = 0xcc000000, bool inner = false)
{
    pad = 0;
    return getShadowImage (area, radius, 7.0f, 6.0f, 0.0f, inner, colour, scale, pad);
}
} // namespace

TEST (ShadowCache, RectanglesUnderTwoDevicePixelsGetNoShadowUntilTheScaleMakesThemWideEnough)
{
    int pad = -1;
    EXPECT_EQ (getShadowImage ({ 0, 0, 1.4f, 20 }, 0, 1, 2, 0, false, 0xcc000000, 1.0f, pad), nullptr);
    EXPECT_EQ (pad, -1);
    EXPECT_NE (getShadowImage ({ 0, 0, 1.4f, 20 }, 0, 1, 2, 0, false, 0xcc000000, 2.0f, pad), nullptr);
}

TEST (ShadowCache, OuterShadowIsPaddedByOffsetAndBlur)
{
    int pad = 0;
    const auto* image = shadow ({ 0, 0, 40, 30 }, 1.0f, pad);
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (pad, 16); // ceil(7 + 2.5 * 3) + 1
    EXPECT_EQ (image->getWidth(), 40 + 32);
    EXPECT_EQ (image->getHeight(), 30 + 32);
    // The blurred shape is darkest below its centre and fades to nothing at the image edge.
    EXPECT_GT (image->getPixelAt (36, 15 + 23).getAlpha(), 150);
    EXPECT_EQ (image->getPixelAt (0, 0).getAlpha(), 0);

    int innerPad = -1;
    const auto* inner = shadow ({ 0, 0, 40, 30 }, 1.0f, innerPad, 2.0f, 0xbf000000, true);
    ASSERT_NE (inner, nullptr);
    EXPECT_EQ (innerPad, 0);
    EXPECT_EQ (inner->getWidth(), 40);
}

TEST (ShadowCache, NearlyEqualRequestsShareAnEntryWhileColourAndInnerFlagSeparateThem)
{
    int pad = 0;
    const auto* first = getShadowImage ({ 0, 0, 50, 50 }, 3.0f, 2.0f, 4.0f, 1.0f, false, 0x80000000, 1.0f, pad);
    const auto* near = getShadowImage ({ 0, 0, 50, 50 }, 3.04f, 2.01f, 4.04f, 1.01f, false, 0x80000000, 1.0f, pad);
    EXPECT_EQ (first, near);
    const auto size = shadowCacheSize();
    EXPECT_NE (getShadowImage ({ 0, 0, 50, 50 }, 3.0f, 2.0f, 4.0f, 1.0f, false, 0x81000000, 1.0f, pad), first);
    EXPECT_NE (getShadowImage ({ 0, 0, 50, 50 }, 3.0f, 2.0f, 4.0f, 1.0f, true, 0x80000000, 1.0f, pad), first);
    EXPECT_EQ (shadowCacheSize(), size + 2);
}

TEST (ShadowCache, AMissAtFourHundredEntriesEvictsTheLeastRecentlyUsedHalf)
{
    int pad = 0;
    // Small distinct shadows (no blur: cheap to make) until the cache holds 400 entries.
    int n = 0;
    const auto make = [&pad] (int i) {
        return getShadowImage ({ 0, 0, 3.0f + static_cast<float> (i % 50), 3.0f + static_cast<float> (i / 50) }, 0, 0, 0, 0,
                               false, 0xff000000, 1.0f, pad);
    };
    const auto* oldest = make (n++);
    while (shadowCacheSize() < 400)
        make (n++);
    ASSERT_EQ (shadowCacheSize(), 400u);
    // Touch the oldest entry: it becomes the most recently used.
    EXPECT_EQ (make (0), oldest);

    make (n++);
    EXPECT_EQ (shadowCacheSize(), 201u);
    // The touched entry survived (a hit adds nothing); the second oldest went.
    EXPECT_EQ (make (0), oldest);
    EXPECT_EQ (shadowCacheSize(), 201u);
    make (1);
    EXPECT_EQ (shadowCacheSize(), 202u);
}

TEST (ShadowLayers, DeepestLayerEndsShortOfTheMargin)
{
    // Elevation layers with margin 7: ext 43, f = 5.5 / 43. The drawn shadow must stay inside
    // the margin around the shape.
    juce::Image image (juce::Image::ARGB, 60, 60, true);
    juce::Graphics g (image);
    drawElevationShadow (g, { 7, 7, 46, 46 }, 4.0f, 7.0f);
    EXPECT_EQ (image.getPixelAt (30, 59).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (30, 54).getAlpha(), 0);
}

TEST (ShadowBlur, SmallSigmaLeavesTheImageUntouchedAndEdgesFade)
{
    juce::Image image (juce::Image::ARGB, 9, 1, true, juce::SoftwareImageType());
    image.setPixelAt (4, 0, juce::Colours::black);
    gaussianBlurImage (image, 0.29f);
    EXPECT_EQ (image.getPixelAt (3, 0).getAlpha(), 0);
    gaussianBlurImage (image, 1.0f);
    EXPECT_GT (image.getPixelAt (3, 0).getAlpha(), 0);
    EXPECT_LT (image.getPixelAt (4, 0).getAlpha(), 255);
}

namespace
{
// A shadow made the plain way, as the cache's images are meant to look: the whole shape (or, for
// an inner shadow, everything around it) drawn in its colour at full size and blurred in all four
// channels. Sizes in device pixels, the values as getShadowImage quantises them at scale 1.
struct PlainShadowCase
{
    float width, height, radius, offsetY, blur, spread;
    bool inner;
    juce::uint32 colour;
};

juce::Image plainShadow (const PlainShadowCase& c)
{
    const int w = juce::roundToInt (c.width), h = juce::roundToInt (c.height);
    const float sigma = c.blur / 2.0f;
    const int p = static_cast<int> (std::ceil (std::abs (c.offsetY) + 2.5f * sigma)) + 1;
    const float tc = juce::jlimit (0.0f, std::min (w, h) / 2.0f, c.radius);
    juce::Image around (juce::Image::ARGB, w + 2 * p, h + 2 * p, true, juce::SoftwareImageType());
    {
        juce::Graphics g (around);
        juce::Path path;
        if (c.inner)
        {
            path.addRectangle (around.getBounds().toFloat());
            path.addRoundedRectangle ((float) p, p + c.offsetY, (float) w, (float) h, tc);
        }
        else
            path.addRoundedRectangle (p - c.spread, p + c.offsetY - c.spread, w + 2.0f * c.spread, h + 2.0f * c.spread,
                                      std::max (0.0f, tc + c.spread));
        path.setUsingNonZeroWinding (false);
        g.setColour (juce::Colour (c.colour));
        g.fillPath (path);
    }
    gaussianBlurImage (around, sigma);
    if (! c.inner)
        return around;

    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    juce::Path clip;
    clip.addRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, tc);
    g.reduceClipRegion (clip);
    g.setColour (juce::Colours::black);
    g.drawImageAt (around, -p, -p);
    juce::Path line;
    line.addRectangle (-2.0f, -2.0f, w + 4.0f, h + 4.0f);
    line.addRoundedRectangle (0.0f, -1.0f, (float) w, (float) h, tc);
    line.setUsingNonZeroWinding (false);
    g.setColour (juce::Colour (0x14ffffffu));
    g.fillPath (line);
    return image;
}

int largestChannelDifference (const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y).getPixelARGB(), q = b.getPixelAt (x, y).getPixelARGB();
            for (const auto d : { p.getAlpha() - q.getAlpha(), p.getRed() - q.getRed(), p.getGreen() - q.getGreen(),
                                  p.getBlue() - q.getBlue() })
                largest = std::max (largest, std::abs (d));
        }
    return largest;
}
} // namespace

// The cache makes large shadows from the shape with its straight middle cut short and blurred in
// one channel; the picture must still be the plain blur's, at every size and kind: long plates,
// shapes too round or too small to have a straight middle, no blur at all, inner shadows.
TEST (ShadowShape, CachedShadowsMatchThePlainFullSizeBlur)
{
    const PlainShadowCase cases[] = {
        { 600, 400, 20, 14, 17.2f, -4, false, 0xf20a0b0d },   // a section plate at 200 %
        { 1200, 60, 0, 9.6f, 19.2f, -8.2f, false, 0xd9000000 }, // a long strip, square corners
        { 40, 900, 6, 3, 8, 2, false, 0xcc000000 },            // tall, grown by its spread
        { 12, 12, 6, 1, 2.2f, -0.5f, false, 0xcc000000 },      // a knob: no straight middle
        { 20, 20, 3, 2, 4, -8, false, 0x80000000 },            // shrunk almost to nothing
        { 30, 30, 4, 0, 0.4f, 0, false, 0xff000000 },          // a blur of one pixel
        { 50, 8, 2, 0, 0, 0, false, 0xff336699 },              // no blur, a coloured shape
        { 400, 60, 8, 2, 4.4f, 0, true, 0xbf000000 },          // an inner shadow: a long well
        { 40, 40, 20, 1.4f, 3.2f, 0, true, 0xbf000000 },       // a round inner shadow
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + (c.inner ? " inner" : " outer"));
        int pad = 0;
        const auto* cached = getShadowImage ({ 0, 0, c.width, c.height }, c.radius, c.offsetY, c.blur, c.spread, c.inner,
                                             c.colour, 1.0f, pad);
        ASSERT_NE (cached, nullptr);
        const auto plain = plainShadow (c);
        ASSERT_EQ (cached->getWidth(), plain.getWidth());
        ASSERT_EQ (cached->getHeight(), plain.getHeight());
        EXPECT_LE (largestChannelDifference (*cached, plain), 2);
    }
}

TEST (ShadowBlur, OneChannelImagesBlurLikeTheAlphaOfColourImages)
{
    juce::Image argb (juce::Image::ARGB, 21, 15, true, juce::SoftwareImageType());
    juce::Image single (juce::Image::SingleChannel, 21, 15, true, juce::SoftwareImageType());
    for (auto* image : { &argb, &single })
    {
        // A block of graded alphas off the centre, so that every tap weight shows.
        for (int y = 3; y < 9; ++y)
            for (int x = 4; x < 13; ++x)
                image->setPixelAt (x, y, juce::Colours::white.withAlpha (static_cast<juce::uint8> (40 + 9 * x + 13 * y)));
        gaussianBlurImage (*image, 1.7f);
    }
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 21; ++x)
            ASSERT_EQ (single.getPixelAt (x, y).getAlpha(), argb.getPixelAt (x, y).getAlpha()) << x << ", " << y;
}
