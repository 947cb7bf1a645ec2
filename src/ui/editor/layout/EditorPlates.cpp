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
    const float y = static_cast<float> (getY());
    drawShadowLayers (g, { 0.0f, -y, static_cast<float> (getWidth()), y }, 0.0f, 10.0f, kElevationLayers, 3);
}
