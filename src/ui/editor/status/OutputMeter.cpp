/*
 * Draws a segmented level meter and repaints it only when its state asks for that. Each tick pulls
 * one level from the levelSource callback and passes it to the peak-hold state; paint reads that
 * state alone and never calls the source. Automatic ticks need start() first.
 */
#include "ui/editor/status/OutputMeter.h"

#include "ui/editor/desktop/ShowingOnScreen.h"
#include "ui/foundation/Fonts.h"
#include "ui/foundation/Plates.h"
#include "ui/foundation/Shadows.h"

#include <algorithm>

namespace
{
// A lighten of 0 selects the darken branch. For a channel of 100, lighten 0.8696 gives 255 - 155 *
// 0.8696 = 120, and darken 0.8333 gives 83; fractions are cut off and alpha is kept.
juce::Colour scaleChannels (juce::Colour c, float lighten, float darken)
{
    // lighten > 0: each channel x becomes 255 - (255 - x) * lighten; else x * darken.
    const auto channel = [&] (juce::uint8 x) {
        const float v = lighten > 0.0f ? 255.0f - (255.0f - x) * lighten : x * darken;
        return static_cast<juce::uint8> (std::clamp (static_cast<int> (v), 0, 255));
    };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}
} // namespace

OutputMeter::OutputMeter()
{
    setInterceptsMouseClicks (false, false);
}

OutputMeter::~OutputMeter()
{
    // The Timer base is destroyed after the members, so the timer has to stop here, while state
    // and levelSource still exist.
    stopTimer();
}

void OutputMeter::tick()
{
    if (! OX4Desktop::isShowingOnScreen (*this))
    {
        ++hiddenTicks;
        // While hidden, 30 ticks of 33 ms make one reading about every 990 ms. The counter is not
        // reset on showing, so the first hidden reading may come sooner.
        if (hiddenTicks % 30 != 0)
            return;
    }
    const float a = levelSource ? levelSource() : 0.0f;
    if (state.tick (a))
        repaint();
}

void OutputMeter::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    drawRecessedWell (g, bounds, 5.0f, 1.0f);
    drawInnerShadow (g, bounds, 5.0f, 1.4f, 3.2f, 0xbf000000, 1.0f);

    const auto geo = OX4Meter::geometry (getWidth(), getHeight());
    g.setColour (juce::Colour (0xffaeb6c1));
    g.setFont (makeRegularFont (geo.labelFontHeight));
    g.drawText ("OUT", geo.labelBox, juce::Justification::centred, false);
    // Segments thinner than a pixel are left out, but the label above is already drawn.
    if (geo.segment < 1.0f)
        return;

    const int lit = OX4Meter::litSegments (state.level);
    const int peak = OX4Meter::peakSegment (state.heldLevel);
    for (int i = 0; i < OX4Meter::kSegments; ++i)
    {
        const auto r = geo.segmentBounds (i);
        const auto c = OX4Meter::segmentColour (i);
        g.setColour (juce::Colour (0xff0e1013));
        g.fillRoundedRectangle (r, 1.5f);
        const juce::Rectangle<float> inner (r.getX() + 0.5f, r.getY() + 0.5f, std::max (r.getWidth() - 1.0f, 0.0f),
                                            std::max (r.getHeight() - 1.0f, 0.0f));
        if (i < lit)
        {
            g.setGradientFill (juce::ColourGradient (scaleChannels (c, 0.8696f, 0.0f), 0.0f, inner.getY(),
                                                     scaleChannels (c, 0.0f, 0.8333f), 0.0f, inner.getBottom(), false));
            g.fillRoundedRectangle (inner, 1.5f);
        }
        else
        {
            // The held peak stands out only beyond the lit run, since a lit segment never reaches
            // this branch.
            g.setColour (c.withAlpha (static_cast<juce::uint8> (i == peak ? 140 : 13)));
            g.fillRoundedRectangle (inner, 1.5f);
        }
        g.setColour (juce::Colour (0x7c000000));
        g.drawRoundedRectangle (r, 1.5f, 0.5f);
    }
}
