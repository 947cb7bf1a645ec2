/*
 * Paints the editor's surfaces by stacking gradient fills, where each later layer lies over the
 * earlier ones, so the order of the calls shapes the look. Panels and plates get a body, then
 * highlights, then a one-pixel rim built by makeFramePath. The composite functions reuse the
 * simpler ones: an inset well is a recessed well plus a shadow, and a floating panel is a shadow
 * plus a panel surface. The painters leave their last fill set on the graphics context, so callers
 * must choose their own before drawing on.
 */
#include "ui/foundation/Plates.h"

#include "ui/foundation/Shadows.h"

#include <cmath>

namespace
{
const juce::Colour kBackdropGrey (0xff2b3038);

juce::Colour whiteAlpha (int alpha, float opacity)
{
    const int a = opacity < 1.0f ? juce::jmin (255, juce::roundToInt (alpha * opacity)) : alpha;
    // The cast picks the withAlpha overload that takes 0 to 255; the float overload expects 0 to
    // 1.
    return juce::Colours::white.withAlpha (static_cast<juce::uint8> (a));
}

juce::ColourGradient vertical (juce::Rectangle<float> area, float top, float bottom, juce::Colour from, juce::Colour to)
{
    // Both ends share one x, so the colour changes only with y. Outside top and bottom the end
    // colours simply continue.
    return juce::ColourGradient (from, area.getCentreX(), top, to, area.getCentreX(), bottom, false);
}

juce::Rectangle<float> shrunk (juce::Rectangle<float> area, float by)
{
    // Each side loses by, so a width of 10 shrunk by 6 would be -2 and is held at 0.
    return { area.getX() + by, area.getY() + by, std::max (0.0f, area.getWidth() - 2.0f * by),
             std::max (0.0f, area.getHeight() - 2.0f * by) };
}

float alphaClamp (float v)
{
    return juce::jlimit (0.0f, 1.0f, v);
}
} // namespace

juce::Colour scaledAlpha (juce::Colour colour, float k)
{
    // Without the cap, alpha 200 times 1.5 would be 300 and wrap to 44 in eight bits.
    return colour.withAlpha (static_cast<juce::uint8> (juce::jmin (255, juce::roundToInt (colour.getAlpha() * k))));
}

juce::Path makeFramePath (juce::Rectangle<float> area, float radius)
{
    juce::Path path;
    path.addRoundedRectangle (area, radius);
    // Taking one pixel off the radius too keeps both corner arcs on the same centre, so the ring
    // does not change width in the corners.
    path.addRoundedRectangle (shrunk (area, 1.0f), std::max (0.0f, radius - 1.0f));
    // Even-odd filling turns the inner rectangle into a hole; with non-zero winding the whole
    // shape would be filled.
    path.setUsingNonZeroWinding (false);
    return path;
}

void paintBackdrop (juce::Graphics& g, juce::Rectangle<float> area)
{
    const float cx = area.getX() + area.getWidth() / 2.0f;
    const float cy = area.getY() - 0.14f * area.getHeight();
    const float radius = 0.640625f * area.getWidth();
    juce::ColourGradient gradient (juce::Colour (0xff565d69), cx, cy, juce::Colour (0xff16181c), cx + radius, cy, true);
    gradient.addColour (0.42, kBackdropGrey);
    // Scales the circle so that its vertical radius is 0.7 of the height. For 1000 x 600 at the
    // origin, the radius is 640.6 and the squash about 0.656, so the gradient reaches 420 down
    // from y = -84 to 336. Scaling about the centre keeps that centre in place.
    const float squash = radius > 0.0f ? 0.7f * area.getHeight() / radius : 1.0f;
    g.setFillType (juce::FillType (gradient).transformed (juce::AffineTransform::scale (1.0f, squash, cx, cy)));
    g.fillRect (area);
}

void drawPanelSurface (juce::Graphics& g, juce::Rectangle<float> area, float radius, float opacity)
{
    if (area.getWidth() < 4.0f || area.getHeight() < 4.0f)
        return;
    const auto inner = shrunk (area, 1.0f);
    const float ri = std::max (0.0f, radius - 1.0f);
    const auto stop = [opacity] (juce::uint32 argb) {
        // Blending instead of fading keeps the body opaque, so nothing beneath the panel shows
        // through at low opacity.
        return opacity < 1.0f ? kBackdropGrey.interpolatedWith (juce::Colour (argb), opacity) : juce::Colour (argb);
    };

    auto body = vertical (inner, inner.getY(), inner.getBottom(), stop (0xff3a3f47), stop (0xff1f2227));
    body.addColour (0.16, stop (0xff30343b));
    body.addColour (0.7, stop (0xff25292f));
    g.setGradientFill (body);
    g.fillRoundedRectangle (inner, ri);

    // The sheen has a fixed depth of 22 pixels whatever the panel's height; below that its alpha
    // is 0.
    auto sheen = vertical (inner, inner.getY(), inner.getY() + 22.0f, whiteAlpha (36, opacity), whiteAlpha (0, opacity));
    sheen.addColour (13.0 / 22.0, whiteAlpha (5, opacity));
    g.setGradientFill (sheen);
    g.fillRoundedRectangle (inner, ri);

    const float h = std::max (area.getHeight(), 1.0f);
    // Pixel distances become gradient fractions. At height 100 the inner stops sit at 0.22, 0.54
    // and 0.85. At height 40 this one is limited to 1, and the last stop, 0.625 by itself, is
    // raised to match so that it cannot come before this one.
    const float p54 = juce::jlimit (0.0f, 1.0f, 54.0f / h);
    auto rim = vertical (area, area.getY(), area.getBottom(), whiteAlpha (179, opacity), whiteAlpha (56, opacity));
    rim.addColour (juce::jlimit (0.0f, 1.0f, 22.0f / h), whiteAlpha (26, opacity));
    rim.addColour (p54, whiteAlpha (5, opacity));
    rim.addColour (std::max (juce::jlimit (0.0f, 1.0f, (h - 15.0f) / h), p54), whiteAlpha (5, opacity));
    g.setGradientFill (rim);
    g.fillPath (makeFramePath (area, radius));
}

void drawRaisedSurface (juce::Graphics& g, juce::Rectangle<float> area, float radius, bool lit, float brighten)
{
    if (area.getWidth() < 3.0f || area.getHeight() < 3.0f)
        return;
    const auto inner = shrunk (area, 1.0f);
    const float ri = std::max (0.0f, radius - 1.0f);
    const float cx = inner.getCentreX();
    const float ty = inner.getY() + inner.getHeight() * (lit ? 0.14f : 0.08f);
    const float by = inner.getBottom();
    const auto tone = [brighten] (juce::uint32 argb) {
        return brighten > 0.0f ? juce::Colour (argb).brighter (brighten) : juce::Colour (argb);
    };

    // The distance from the highlight to a bottom corner, so the darkest tone is reached just
    // there. An unlit 40 x 50 inner area has its highlight 4 down, giving hypot (20, 46), about
    // 50.2.
    const float reach = std::hypot (inner.getWidth() / 2.0f, by - ty);
    juce::ColourGradient body (tone (lit ? 0xff7a818c : 0xff636a76), cx, ty,
                               tone (lit ? 0xff1d2025 : 0xff22262c), cx + std::max (reach, 0.001f), ty, true);
    body.addColour (lit ? 0.46 : 0.55, tone (lit ? 0xff3c414a : 0xff323740));
    g.setGradientFill (body);
    g.fillRoundedRectangle (inner, ri);

    {
        // The clip must be undone before the rim is drawn, because the rim lies just outside inner
        // and would be cut away.
        juce::Graphics::ScopedSaveState state (g);
        juce::Path clip;
        clip.addRoundedRectangle (inner, ri);
        g.reduceClipRegion (clip);
        g.setGradientFill (vertical (inner, inner.getY(), inner.getY() + 2.0f,
                                     juce::Colours::white.withAlpha (static_cast<juce::uint8> (lit ? 0x73 : 0x4d)),
                                     juce::Colours::white.withAlpha (static_cast<juce::uint8> (0))));
        // Fills the whole area, yet only the top two pixels change, as the gradient is fully
        // transparent below them.
        g.fillRect (inner);
        if (lit)
        {
            g.setGradientFill (vertical (inner, by - 0.32f * inner.getHeight(), by, juce::Colours::transparentBlack,
                                         juce::Colours::black.withAlpha (static_cast<juce::uint8> (0x73))));
            g.fillRect (inner);
        }
    }

    // These stops are fractions of the height, not pixel distances as in drawPanelSurface, so the
    // rim scales with small plates.
    auto rim = vertical (area, area.getY(), area.getBottom(), juce::Colour (0xb3ffffffu), juce::Colour (0x38ffffffu));
    rim.addColour (0.26, juce::Colour (0x1affffffu));
    rim.addColour (0.64, juce::Colour (0x05ffffffu));
    g.setGradientFill (rim);
    g.fillPath (makeFramePath (area, radius));
}

void drawRecessedWell (juce::Graphics& g, juce::Rectangle<float> area, float radius, float opacity)
{
    auto top = juce::Colour (0xff0d0f12);
    auto bottom = juce::Colour (0xff191c21);
    if (opacity < 1.0f)
    {
        // Here the colours themselves turn translucent, so what lies beneath shows through, unlike
        // the body of drawPanelSurface.
        top = scaledAlpha (top, opacity);
        bottom = scaledAlpha (bottom, opacity);
    }
    g.setGradientFill (vertical (area, area.getY(), area.getBottom(), top, bottom));
    g.fillRoundedRectangle (area, radius);
}

void drawInsetWell (juce::Graphics& g, juce::Rectangle<float> area, float radius, float offsetY, float blur,
                    float opacity)
{
    // The well goes first, since its fill would otherwise cover the shadow.
    drawRecessedWell (g, area, radius, opacity);
    drawInnerShadow (g, area, radius, offsetY, blur, 0xbf000000, opacity);
}

void drawPathGlow (juce::Graphics& g, const juce::Path& path, float width, juce::Colour colour, float intensity)
{
    const juce::PathStrokeType::JointStyle joint = juce::PathStrokeType::curved;
    g.setColour (colour.withAlpha (alphaClamp (0.1f * intensity)));
    g.strokePath (path, juce::PathStrokeType (width + 3.0f, joint, juce::PathStrokeType::rounded));
    g.setColour (colour.withAlpha (alphaClamp (0.2f * intensity)));
    // The narrower stroke overlaps the wider one, so the glow is strongest near the path: at
    // intensity 1, alphas 0.1 and 0.2 combine to 0.28.
    g.strokePath (path, juce::PathStrokeType (width + 1.5f, joint, juce::PathStrokeType::rounded));
}

void drawRectGlow (juce::Graphics& g, juce::Rectangle<float> area, float radius, juce::Colour colour, float intensity)
{
    const auto ring = [&] (float grow, float alpha) {
        g.setColour (colour.withAlpha (alphaClamp (alpha)));
        // These are filled shapes, not hollow rings, so the glow also tints the inside until the
        // caller draws over it.
        g.fillRoundedRectangle (area.getX() - grow, area.getY() - grow, std::max (0.0f, area.getWidth() + 2.0f * grow),
                                std::max (0.0f, area.getHeight() + 2.0f * grow), radius + grow);
    };
    ring (3.5f, 0.1f * intensity);
    ring (1.8f, 0.2f * intensity);
}

juce::Rectangle<float> drawFloatingPanel (juce::Graphics& g, juce::Rectangle<float> area, float margin, float radius)
{
    const auto inner = shrunk (area, margin);
    if (inner.getWidth() < 4.0f || inner.getHeight() < 4.0f)
        return inner;
    // The shadow comes first so that the surface covers the part under the panel, leaving it
    // visible in the margin.
    drawShadowLayers (g, inner, radius, margin, kElevationLayers, 3);
    drawPanelSurface (g, inner, radius, 1.0f);
    return inner;
}
