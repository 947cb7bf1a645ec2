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
