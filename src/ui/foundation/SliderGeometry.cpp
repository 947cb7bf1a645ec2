/*
 * Works out where a fader's track and cap lie from the slider's size and its look-and-feel's thumb
 * radius, and maps a value to its 0..1 position.
 */
#include "ui/foundation/SliderGeometry.h"

#include <cmath>

namespace
{
int thumbRadius (juce::Slider& slider)
{
    return slider.getLookAndFeel().getSliderThumbRadius (slider);
}
} // namespace

juce::Rectangle<int> sliderTrackBounds (juce::Slider& slider)
{
    const int t = thumbRadius (slider);
    return { 0, t, std::max (0, slider.getWidth()), std::max (0, slider.getHeight() - 2 * t) };
}

juce::Rectangle<float> faderCapTravelBounds (juce::Slider& slider)
{
    const int t = thumbRadius (slider);
    const float trackH = static_cast<float> (std::max (0, slider.getHeight() - 2 * t));
    // Half the cap height in whole pixels: a track of 100 gives 10 and a travel of 80, a track of
    // 200 hits the limit of 34 and gives 17 and 166. A track under 16 leaves a travel of 0.
    const float c = std::floor (juce::jlimit (16.0f, 34.0f, 0.2f * trackH) / 2.0f);
    return { 0.0f, t + c, static_cast<float> (std::max (0, slider.getWidth())), std::max (0.0f, trackH - 2.0f * c) };
}

float valueToSliderProportion (juce::Slider& slider, double value)
{
    if (value <= slider.getMinimum())
        return 0.0f;
    if (value >= slider.getMaximum())
        return 1.0f;
    return static_cast<float> (slider.valueToProportionOfLength (value));
}
