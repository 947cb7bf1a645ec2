/*
 * Draws the left column's raised plate, the shadow below the header and the window's backdrop. The
 * two components paint directly on each call, while the backdrop goes through one process-wide
 * image that is redrawn when its area or pixel scale changes and is otherwise just copied.
 */
#include "ui/editor/layout/EditorPlates.h"

#include "ui/foundation/Plates.h"
#include "ui/foundation/Shadows.h"

#include <algorithm>

void ColumnPlate::paint (juce::Graphics& g)
{
    const juce::Rectangle<float> plate (0.0f, 0.0f, static_cast<float> (std::max (getWidth() - 12, 0)),
                                        static_cast<float> (std::max (getHeight() - 12, 0)));
    drawShadowLayers (g, plate, 0.0f, 12.0f, kElevationLayers, 3);
    drawPanelSurface (g, plate, 0.0f, 1.0f);
}

void HeaderShadow::paint (juce::Graphics& g)
{
    // The header is taken to fill the parent from its top edge down to this strip. With the strip
    // at y = 32 the rectangle spans -32 to 0 in local coordinates, and clipping to the component
    // leaves only what falls below the header.
    const float y = static_cast<float> (getY());
    drawShadowLayers (g, { 0.0f, -y, static_cast<float> (getWidth()), y }, 0.0f, 10.0f, kElevationLayers, 3);
}

namespace
{
// The one backdrop image of the process, freed when the framework shuts down.
class BackdropCache : private juce::DeletedAtShutdown
{
public:
    // Resets the static pointer, which would otherwise dangle once the framework has deleted the
    // object.
    ~BackdropCache() override { clearSingletonInstance(); }

    const juce::Image& imageFor (juce::Rectangle<int> area, float scale)
    {
        if (! image.isValid() || area != cachedArea || scale != cachedScale)
        {
            // At least one pixel each way, because paintCachedBackdrop divides by the image size.
            const int w = std::max (1, juce::roundToInt (area.getWidth() * scale));
            const int h = std::max (1, juce::roundToInt (area.getHeight() * scale));
            image = juce::Image (juce::Image::RGB, w, h, false, juce::SoftwareImageType());
            juce::Graphics g (image);
            // The factor comes from the rounded size: 662 rows at 1.25 become 828, so 828 / 662
            // fills the last row too.
            g.addTransform (juce::AffineTransform::scale (static_cast<float> (w) / std::max (area.getWidth(), 1),
                                                          static_cast<float> (h) / std::max (area.getHeight(), 1)));
            paintBackdrop (g, area.withZeroOrigin().toFloat());
            cachedArea = area;
            cachedScale = scale;
        }
        return image;
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (BackdropCache)

private:
    juce::Image image;
    juce::Rectangle<int> cachedArea;
    float cachedScale = 0.0f;
};

JUCE_IMPLEMENT_SINGLETON (BackdropCache)
} // namespace

void paintCachedBackdrop (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto& image = BackdropCache::getInstance()->imageFor (area, physicalPixelScale (g));
    // Back to device pixels, so that the copy is a plain blit.
    g.drawImageTransformed (image, juce::AffineTransform::scale (area.getWidth() / static_cast<float> (image.getWidth()),
                                                                 area.getHeight() / static_cast<float> (image.getHeight()))
                                       .translated (static_cast<float> (area.getX()), static_cast<float> (area.getY())));
}
