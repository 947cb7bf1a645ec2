/*
 * Combines the display's work area, the user's percentage and the host's factor into the editor's
 * scale. fitPercent divides the host factor out of the available space and effectiveScale
 * multiplies it back in, so both percentages compared in between are free of it.
 */
#include "ui/editor/scale/UiScale.h"

#include <algorithm>
#include <cmath>

namespace OX4Scale
{
int clampPercent (int percent) noexcept
{
    return std::clamp (percent, kMinPercent, kMaxPercent);
}

float sanitiseHostScale (float hostScale) noexcept
{
    // NaN fails the comparison, but infinity passes it and needs the second test.
    return hostScale > 0.0f && std::isfinite (hostScale) ? hostScale : 1.0f;
}

int fitPercent (std::optional<juce::Rectangle<int>> workArea, int logicalHeight, float hostScale)
{
    if (! workArea.has_value() || workArea->getWidth() <= 0 || workArea->getHeight() <= 0 || logicalHeight <= 0)
        return kMaxPercent;
    const double host = sanitiseHostScale (hostScale);
    const double down = (workArea->getHeight() - kMarginDown) / (logicalHeight * host);
    const double across = (workArea->getWidth() - kMarginAcross) / (1280.0 * host);
    // A work area of 1920 by 1040 with height 720 and host 1 gives 1.311 down and 1.25 across, so
    // 125. The small addend keeps a quotient just under a whole percentage from being floored to
    // the one below.
    const double fit = std::floor (std::min (down, across) * 100.0 + 0.000001);
    return static_cast<int> (std::clamp (fit, static_cast<double> (kMinPercent), static_cast<double> (kMaxPercent)));
}

float effectiveScale (int fit, int userPercent, float hostScale) noexcept
{
    return static_cast<float> (appliedPercent (fit, userPercent)) * sanitiseHostScale (hostScale) / 100.0f;
}

int gripDragPercent (int startPercent, juce::Point<int> delta, juce::Point<int> logicalSize, int minPercent,
                     int maxPercent) noexcept
{
    const double rx = delta.x / static_cast<double> (std::max (logicalSize.x, 1));
    const double ry = delta.y / static_cast<double> (std::max (logicalSize.y, 1));
    // Magnitudes pick the axis, but the signed move is used, so dragging up or left shrinks.
    const double taken = std::abs (ry) > std::abs (rx) ? ry : rx;
    const int v = static_cast<int> (std::round ((startPercent / 100.0 + taken) * 100.0));
    // std::clamp requires an upper bound that is not below the lower one.
    return std::clamp (v, minPercent, std::max (minPercent, maxPercent));
}
} // namespace OX4Scale
