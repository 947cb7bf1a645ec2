/*
 * Converts a meter reading into a marker position on the effect's graph, normalised to 0..1, and
 * decides whether the reading is recent. Effect types without a branch here get the default
 * marker.
 */
#include "ui/sounddesign/graphs/LiveMarkers.h"

#include "ui/sounddesign/graphs/EffectCurves.h"

#include <cmath>

bool isMeterFresh (uint32_t nowMs, uint32_t lastBlockMs)
{
    // Unsigned subtraction survives the tick wrap: from 0xffffff9c to 100 is 200 ms.
    return lastBlockMs != 0 && (uint32_t) (nowMs - lastBlockMs) <= 250u;
}

SectionGraphLiveMarker liveMarkerFor (int fxType, float e, const FxSlotValueReader& value)
{
    SectionGraphLiveMarker marker;
    // Written as a negated comparison so that NaN also returns the default marker.
    if (! (e > -1.0e8f))
        return marker;
    const auto clamp01 = [] (float v) { return juce::jlimit (0.0f, 1.0f, v); };
    if (fxType == 4)
    {
        const int type = juce::jlimit (0, 4, juce::roundToInt (value (1, 0.0f)));
        const float drive = value (2, 0.3f), mix = value (4, 0.5f), asymmetry = value (5, 0.0f);
        const float level = clamp01 (e);
        // The signal swings both ways, so level 0.5 marks x = 0.75 and its mirror 0.25.
        marker = { 3, clamp01 (0.5f + 0.5f * level), clamp01 (0.5f + 0.5f * distortionTransfer (type, drive, mix, asymmetry, level)),
                   clamp01 (0.5f - 0.5f * level), clamp01 (0.5f + 0.5f * distortionTransfer (type, drive, mix, asymmetry, -level)) };
    }
    else if (fxType == 5)
    {
        const float threshold = juce::jlimit (-60.0f, 0.0f, value (0, -12.0f));
        const float ratio = value (2, 4.0f);
        const float makeup = juce::jlimit (-12.0f, 24.0f, value (5, 0.0f));
        const float input = juce::jlimit (-60.0f, 0.0f, e);
        const float excess = input - threshold;
        // At threshold -12, ratio 4 and input 0 the excess is 12, the reduction 9 and the output
        // -9 before makeup. From ratio 20.5 the whole excess goes, as in a limiter.
        const float reduction = input <= threshold ? 0.0f
                              : ratio >= 20.5f     ? excess
                                                   : excess - excess / juce::jlimit (1.0f, 20.0f, ratio);
        marker = { 1, clamp01 ((input + 60.0f) / 60.0f), clamp01 ((input - reduction + makeup + 60.0f) / 84.0f), 0.0f, 0.0f };
    }
    else if (fxType == 6 || fxType == 8)
    {
        marker = { 2, freqToNorm (e), 0.0f, 0.0f, 0.0f };
    }
    return marker;
}
