#include "ui/foundation/Shadows.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

const ShadowLayer kElevationLayers[3] = {
    { 7.0f, 6.0f, -2.0f, 0xf20a0b0d },
    { 14.0f, 14.0f, -6.0f, 0xcc000000 },
    { 20.0f, 28.0f, -12.0f, 0xd9000000 },
};

namespace
{
// Sizes in device pixels; radius, offset, blur and spread quantised to 0.1 device pixel.
struct ShadowKey
{
    int width, height, radius10, offset10, blur10, spread10;
    juce::uint8 inner;
    juce::uint32 colour;

    bool operator< (const ShadowKey& o) const
    {
        return std::tie (width, height, radius10, offset10, blur10, spread10, inner, colour)
             < std::tie (o.width, o.height, o.radius10, o.offset10, o.blur10, o.spread10, o.inner, o.colour);
    }
};

struct ShadowEntry
{
    juce::Image image;
    uint64_t stamp = 0;
};

// Paint and layout calls on the message thread are the only users, so nothing is locked.
struct ShadowCache
{
    std::map<ShadowKey, ShadowEntry> entries;
    uint64_t counter = 0;

    static constexpr std::size_t kCapacity = 400;

    // Drops the least recently used half in one pass: the median stamp splits the entries.
    void evictOlderHalf()
    {
        std::vector<uint64_t> stamps;
        stamps.reserve (entries.size());
        for (const auto& entry : entries)
            stamps.push_back (entry.second.stamp);
        const auto middle = stamps.begin() + static_cast<std::ptrdiff_t> (stamps.size() / 2);
        std::nth_element (stamps.begin(), middle, stamps.end());
        const uint64_t median = *middle;
        for (auto it = entries.begin(); it != entries.end();)
            it = it->second.stamp < median ? entries.erase (it) : std::next (it);
    }
};

ShadowCache& shadowCache()
{
    static ShadowCache cache;
    return cache;
}

int quantise10 (float value, float scale)
{
    return juce::roundToInt (value * scale * 10.0f);
}

juce::Image makeSoftwareImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

juce::Image makeOuterShadow (int w, int h, int p, float tc, float dy, float sp, juce::uint32 colour, float sigma)
{
    auto image = makeSoftwareImage (w + 2 * p, h + 2 * p);
    if (w + 2.0f * sp > 0.0f && h + 2.0f * sp > 0.0f)
    {
        juce::Graphics g (image);
        g.setColour (juce::Colour (colour));
        g.fillRoundedRectangle (p - sp, p + dy - sp, w + 2.0f * sp, h + 2.0f * sp, std::max (0.0f, tc + sp));
    }
    gaussianBlurImage (image, sigma);
    return image;
}

juce::Image makeInnerShadow (int w, int h, int p, float tc, float dy, juce::uint32 colour, float sigma)
{
    auto outside = makeSoftwareImage (w + 2 * p, h + 2 * p);
    {
        juce::Graphics g (outside);
        juce::Path path;
        path.addRectangle (outside.getBounds().toFloat());
        path.addRoundedRectangle (static_cast<float> (p), p + dy, static_cast<float> (w), static_cast<float> (h), tc);
        path.setUsingNonZeroWinding (false);
        g.setColour (juce::Colour (colour));
        g.fillPath (path);
    }
    gaussianBlurImage (outside, sigma);

    auto image = makeSoftwareImage (w, h);
    juce::Graphics g (image);
    juce::Path clip;
    clip.addRoundedRectangle (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h), tc);
    g.reduceClipRegion (clip);
    g.setColour (juce::Colours::black);
    g.drawImageAt (outside, -p, -p);
    // A faint light line inside the lower edge.
    juce::Path line;
    line.addRectangle (-2.0f, -2.0f, w + 4.0f, h + 4.0f);
    line.addRoundedRectangle (0.0f, -1.0f, static_cast<float> (w), static_cast<float> (h), tc);
    line.setUsingNonZeroWinding (false);
    g.setColour (juce::Colour (0x14ffffffu));
    g.fillPath (line);
    return image;
}
} // namespace

float physicalPixelScale (juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    return scale > 0.01f ? scale : 1.0f;
}

void gaussianBlurImage (juce::Image& image, float sigma)
{
    if (sigma < 0.3f || ! image.isValid())
        return;
    const int r = std::max (1, static_cast<int> (std::ceil (2.5f * sigma)));
    std::vector<float> kernel (static_cast<size_t> (2 * r + 1));
    float sum = 0.0f;
    for (int i = -r; i <= r; ++i)
    {
        kernel[static_cast<size_t> (i + r)] = std::exp (-static_cast<float> (i * i) / (2.0f * sigma * sigma));
        sum += kernel[static_cast<size_t> (i + r)];
    }
    for (auto& k : kernel)
        k /= sum;

    const int width = image.getWidth();
    const int height = image.getHeight();
    juce::Image::BitmapData bits (image, juce::Image::BitmapData::readWrite);
    std::vector<float> buffer (static_cast<size_t> (width) * static_cast<size_t> (height) * 4);
    const auto at = [&] (int x, int y) { return (static_cast<size_t> (y) * static_cast<size_t> (width) + static_cast<size_t> (x)) * 4; };

    for (int y = 0; y < height; ++y)
    {
        const juce::uint8* row = bits.getLinePointer (y);
        for (int x = 0; x < width; ++x)
        {
            float acc[4] = {};
            for (int i = std::max (-r, -x); i <= std::min (r, width - 1 - x); ++i)
            {
                const juce::uint8* px = row + (x + i) * bits.pixelStride;
                const float k = kernel[static_cast<size_t> (i + r)];
                for (int c = 0; c < 4; ++c)
                    acc[c] += k * px[c];
            }
            std::copy (acc, acc + 4, buffer.begin() + static_cast<std::ptrdiff_t> (at (x, y)));
        }
    }
    for (int y = 0; y < height; ++y)
    {
        juce::uint8* row = bits.getLinePointer (y);
        for (int x = 0; x < width; ++x)
        {
            float acc[4] = {};
            for (int i = std::max (-r, -y); i <= std::min (r, height - 1 - y); ++i)
            {
                const float k = kernel[static_cast<size_t> (i + r)];
                const size_t base = at (x, y + i);
                for (int c = 0; c < 4; ++c)
                    acc[c] += k * buffer[base + static_cast<size_t> (c)];
            }
            juce::uint8* px = row + x * bits.pixelStride;
            for (int c = 0; c < 4; ++c)
                px[c] = static_cast<juce::uint8> (juce::jlimit (0, 255, juce::roundToInt (acc[c])));
        }
    }
}

const juce::Image* getShadowImage (juce::Rectangle<float> area, float radius, float offsetY, float blur,
                                   float spread, bool inner, juce::uint32 colour, float scale, int& pad)
{
    const int w = juce::roundToInt (area.getWidth() * scale);
    const int h = juce::roundToInt (area.getHeight() * scale);
    if (w < 2 || h < 2)
        return nullptr;

    const ShadowKey key { w, h, quantise10 (radius, scale), quantise10 (offsetY, scale), quantise10 (blur, scale),
                          quantise10 (spread, scale), static_cast<juce::uint8> (inner ? 1 : 0), colour };
    const float t = key.radius10 / 10.0f;
    const float dy = key.offset10 / 10.0f;
    const float b = key.blur10 / 10.0f;
    const float sp = key.spread10 / 10.0f;
    const float sigma = b / 2.0f;
    const int p = static_cast<int> (std::ceil (std::abs (dy) + 2.5f * sigma)) + 1;
    pad = inner ? 0 : p;

    auto& cache = shadowCache();
    if (auto it = cache.entries.find (key); it != cache.entries.end())
    {
        it->second.stamp = ++cache.counter;
        return &it->second.image;
    }
    if (cache.entries.size() >= ShadowCache::kCapacity)
        cache.evictOlderHalf();

    const float tc = juce::jlimit (0.0f, std::min (w, h) / 2.0f, t);
    ShadowEntry entry;
    entry.image = inner ? makeInnerShadow (w, h, p, tc, dy, colour, sigma)
                        : makeOuterShadow (w, h, p, tc, dy, sp, colour, sigma);
    entry.stamp = ++cache.counter;
    return &cache.entries.emplace (key, std::move (entry)).first->second.image;
}

void drawShadowImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area, int pad,
                      float scale, float opacity)
{
    juce::Graphics::ScopedSaveState state (g);
    if (std::abs (scale - 1.0f) > 0.001f)
        g.addTransform (juce::AffineTransform::scale (1.0f / scale));
    g.setColour (juce::Colours::black);
    if (opacity < 1.0f)
        g.setOpacity (opacity);
    g.drawImageAt (image, juce::roundToInt (scale * area.getX()) - pad, juce::roundToInt (scale * area.getY()) - pad);
}

void drawDropShadow (juce::Graphics& g, juce::Rectangle<float> area, float radius, float offsetY, float blur,
                     float spread, juce::uint32 colour)
{
    const float scale = physicalPixelScale (g);
    int pad = 0;
    if (const auto* image = getShadowImage (area, radius, offsetY, blur, spread, false, colour, scale, pad))
        drawShadowImage (g, *image, area, pad, scale, 1.0f);
}

void drawShadowLayers (juce::Graphics& g, juce::Rectangle<float> area, float radius, float margin,
                       const ShadowLayer* layers, int count)
{
    float ext = 0.0f;
    for (int i = 0; i < count; ++i)
        ext = std::max (ext, layers[i].offsetY + layers[i].spread + 1.25f * layers[i].blur);
    if (ext <= 0.0f || count < 1)
        return;
    const float scale = physicalPixelScale (g);
    const float f = std::max (margin - 1.5f / scale, 0.5f) / ext;
    for (int i = 0; i < count; ++i)
        drawDropShadow (g, area, radius, f * layers[i].offsetY, f * layers[i].blur, f * layers[i].spread, layers[i].colour);
}

void drawElevationShadow (juce::Graphics& g, juce::Rectangle<float> area, float radius, float margin)
{
    drawShadowLayers (g, area, radius, margin, kElevationLayers, 3);
}

void drawInnerShadow (juce::Graphics& g, juce::Rectangle<float> area, float radius, float offsetY, float blur,
                      juce::uint32 colour, float opacity)
{
    const float scale = physicalPixelScale (g);
    int pad = 0;
    if (const auto* image = getShadowImage (area, radius, offsetY, blur, 0.0f, true, colour, scale, pad))
        drawShadowImage (g, *image, area, 0, scale, opacity);
}

std::size_t shadowCacheSize()
{
    return shadowCache().entries.size();
}
