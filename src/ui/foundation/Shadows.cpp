#include "ui/foundation/Shadows.h"

#include <algorithm>
#include <array>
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

// The separable Gaussian of gaussianBlurImage over pixels of Channels bytes, as floats between
// the passes.
template <int Channels>
void blurChannels (juce::Image::BitmapData& bits, const std::vector<float>& kernel, int r)
{
    const int width = bits.width;
    const int height = bits.height;
    std::vector<float> buffer (static_cast<size_t> (width) * static_cast<size_t> (height) * Channels);
    const auto at = [width] (int x, int y) {
        return (static_cast<size_t> (y) * static_cast<size_t> (width) + static_cast<size_t> (x)) * Channels;
    };

    for (int y = 0; y < height; ++y)
    {
        const juce::uint8* row = bits.getLinePointer (y);
        for (int x = 0; x < width; ++x)
        {
            float acc[Channels] = {};
            for (int i = std::max (-r, -x); i <= std::min (r, width - 1 - x); ++i)
            {
                const juce::uint8* px = row + (x + i) * Channels;
                const float k = kernel[static_cast<size_t> (i + r)];
                for (int c = 0; c < Channels; ++c)
                    acc[c] += k * px[c];
            }
            std::copy (acc, acc + Channels, buffer.begin() + static_cast<std::ptrdiff_t> (at (x, y)));
        }
    }
    for (int y = 0; y < height; ++y)
    {
        juce::uint8* row = bits.getLinePointer (y);
        for (int x = 0; x < width; ++x)
        {
            float acc[Channels] = {};
            for (int i = std::max (-r, -y); i <= std::min (r, height - 1 - y); ++i)
            {
                const float k = kernel[static_cast<size_t> (i + r)];
                const size_t base = at (x, y + i);
                for (int c = 0; c < Channels; ++c)
                    acc[c] += k * buffer[base + static_cast<size_t> (c)];
            }
            juce::uint8* px = row + x * Channels;
            for (int c = 0; c < Channels; ++c)
                px[c] = static_cast<juce::uint8> (juce::jlimit (0, 255, juce::roundToInt (acc[c])));
        }
    }
}

// How far the blur of this sigma reaches, in pixels (0: no blur).
int blurReach (float sigma)
{
    return sigma < 0.3f ? 0 : std::max (1, static_cast<int> (std::ceil (2.5f * sigma)));
}

// Along one axis of a rounded rectangle from start over length: the lines (columns or rows) that
// cross only its straight middle, away from the corner arcs, are all alike, and so are those of
// them that the blur's reach keeps clear of everything else. first is the first of those; cut is
// how many of them may be left out, keeping one.
struct AlikeLines
{
    int first = 0;
    int cut = 0;
};

AlikeLines alikeLines (float start, float length, float corner, int reach)
{
    const int straightFirst = static_cast<int> (std::ceil (start + corner));
    const int straightEnd = static_cast<int> (std::floor (start + length - corner));
    return { straightFirst + reach, std::max (0, straightEnd - straightFirst - 2 * reach - 1) };
}

// The blurred coverage of a rounded rectangle (inverted: of everything around it) in an image of
// width x height, in one channel, coloured into a premultiplied ARGB image. The blur leaves the
// alike lines of the shape alike, so the shape is made with them cut down to one, blurred there,
// and that line repeated: the work no longer grows with the shape's size, and one channel is a
// quarter of the work of four.
juce::Image blurredShape (int width, int height, juce::Rectangle<float> shape, float corner, bool inverted,
                          juce::uint32 colour, float sigma)
{
    const int reach = blurReach (sigma);
    const auto alikeX = alikeLines (shape.getX(), shape.getWidth(), corner, reach);
    const auto alikeY = alikeLines (shape.getY(), shape.getHeight(), corner, reach);
    juce::Image coverage (juce::Image::SingleChannel, width - alikeX.cut, height - alikeY.cut, true, juce::SoftwareImageType());
    const auto cutShape = shape.withTrimmedRight (static_cast<float> (alikeX.cut)).withTrimmedBottom (static_cast<float> (alikeY.cut));
    if (! cutShape.isEmpty())
    {
        juce::Graphics g (coverage);
        juce::Path path;
        if (inverted)
            path.addRectangle (coverage.getBounds().toFloat());
        path.addRoundedRectangle (cutShape, corner);
        path.setUsingNonZeroWinding (false);
        g.setColour (juce::Colours::white);
        g.fillPath (path);
    }
    gaussianBlurImage (coverage, sigma);

    // The tint at each of the 256 coverage values, premultiplied.
    const auto tint = juce::Colour (colour).getPixelARGB();
    std::array<juce::PixelARGB, 256> tinted;
    for (int amount = 0; amount < 256; ++amount)
    {
        const auto scaled = [amount] (juce::uint8 channel) { return static_cast<juce::uint8> ((channel * amount + 127) / 255); };
        tinted[(size_t) amount].setARGB (scaled (tint.getAlpha()), scaled (tint.getRed()), scaled (tint.getGreen()), scaled (tint.getBlue()));
    }
    auto image = makeSoftwareImage (width, height);
    const juce::Image::BitmapData in (coverage, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);
    // Line i of the result is line source (i) of the cut image.
    const auto source = [] (int i, const AlikeLines& alike) {
        return i <= alike.first ? i : std::max (alike.first, i - alike.cut);
    };
    for (int y = 0; y < height; ++y)
    {
        const juce::uint8* row = in.getLinePointer (source (y, alikeY));
        auto* line = reinterpret_cast<juce::PixelARGB*> (out.getLinePointer (y));
        for (int x = 0; x < width; ++x)
            line[x] = tinted[row[source (x, alikeX)]];
    }
    return image;
}

juce::Image makeOuterShadow (int w, int h, int p, float tc, float dy, float sp, juce::uint32 colour, float sigma)
{
    return blurredShape (w + 2 * p, h + 2 * p, { p - sp, p + dy - sp, w + 2.0f * sp, h + 2.0f * sp },
                         std::max (0.0f, tc + sp), false, colour, sigma);
}

juce::Image makeInnerShadow (int w, int h, int p, float tc, float dy, juce::uint32 colour, float sigma)
{
    const auto outside = blurredShape (w + 2 * p, h + 2 * p,
                                       { static_cast<float> (p), p + dy, static_cast<float> (w), static_cast<float> (h) },
                                       tc, true, colour, sigma);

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
    const int r = blurReach (sigma);
    if (r == 0 || ! image.isValid())
        return;
    std::vector<float> kernel (static_cast<size_t> (2 * r + 1));
    float sum = 0.0f;
    for (int i = -r; i <= r; ++i)
    {
        kernel[static_cast<size_t> (i + r)] = std::exp (-static_cast<float> (i * i) / (2.0f * sigma * sigma));
        sum += kernel[static_cast<size_t> (i + r)];
    }
    for (auto& k : kernel)
        k /= sum;

    juce::Image::BitmapData bits (image, juce::Image::BitmapData::readWrite);
    // Every channel of the pixel format alike: four for ARGB, three for RGB, one for a
    // single-channel image.
    switch (bits.pixelStride)
    {
        case 1: blurChannels<1> (bits, kernel, r); break;
        case 3: blurChannels<3> (bits, kernel, r); break;
        default: blurChannels<4> (bits, kernel, r); break;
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

void clearShadowCache()
{
    shadowCache().entries.clear();
}
