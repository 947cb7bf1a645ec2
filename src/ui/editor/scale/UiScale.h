#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

// The editor's scale: the user's choice (75 to 200 %), limited by what fits on the display, times
// the host's factor for the display's pixel density.
namespace OX4Scale
{
constexpr int kMinPercent = 75;
constexpr int kMaxPercent = 200;
constexpr int kMarginAcross = 320;
constexpr int kMarginDown = 96;

int clampPercent (int percent) noexcept;

// A host factor that is not above 0 counts as 1.
float sanitiseHostScale (float hostScale) noexcept;

// The largest whole percentage at which the logical canvas (1280 wide, logicalHeight high) plus
// the margins fits into the work area once the host's factor is applied too, within 75..200.
// An unknown work area (none, or not positive either way) limits nothing: 200.
int fitPercent (std::optional<juce::Rectangle<int>> workArea, int logicalHeight, float hostScale);

// The percentage in force: min(fit, the user's choice).
inline int appliedPercent (int fit, int userPercent) noexcept { return fit < userPercent ? fit : userPercent; }

// The transform the editor gets: applied percentage times the host factor.
float effectiveScale (int fit, int userPercent, float hostScale) noexcept;

// The resize grip's percentage for a drag of delta screen pixels from the press, measured
// against the logical size: the larger of the two relative moves (horizontal on a tie).
int gripDragPercent (int startPercent, juce::Point<int> delta, juce::Point<int> logicalSize, int minPercent,
                     int maxPercent) noexcept;
} // namespace OX4Scale
