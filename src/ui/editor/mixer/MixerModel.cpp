/*
 * Turns sizes, peaks and pointer positions into rectangles, decibels, texts and proportions, using
 * free functions that keep no state. MixerPanel applies the layouts, meter steps and texts to its
 * strips, and GlideFader uses the fader and glide functions. Values that live from call to call,
 * such as the shown meter level, are held by the caller and passed in again.
 */
#include "ui/editor/mixer/MixerModel.h"

#include <cmath>

MixerStripLayout layoutMixerStrip (int width, int height)
{
    MixerStripLayout layout;
    const int w = juce::jmax (width - 4, 0);
    const int h = juce::jmax (height - 10, 0);
    // The 159 is the seven fixed bands (145) plus seven 2 px gaps, so the fader takes the rest: a
    // 400 px strip has h = 390 and a 231 px fader.
    const int heights[8] = { 22, 16, 20, 34, 22, juce::jmax (h - 159, 0), 14, 17 };
    juce::Rectangle<int>* bands[8] = { &layout.number, &layout.name, &layout.controls, &layout.pan,
                                       &layout.mute, &layout.fader, &layout.level, &layout.output };
    int y = 5, left = h;
    juce::Rectangle<int> muteRow, panRow;
    for (int i = 0; i < 8; ++i)
    {
        // When the height runs short the later bands shrink to nothing first, so none passes the
        // bottom.
        const int bandHeight = juce::jmin (heights[i], left);
        *bands[i] = { 2, y, w, bandHeight };
        y += bandHeight;
        left -= bandHeight;
        if (i < 7)
        {
            const int gap = juce::jmin (2, left);
            y += gap;
            left -= gap;
        }
    }
    panRow = layout.pan;
    const int side = juce::jmin (panRow.getHeight(), w);
    layout.pan = { 2 + (w - side) / 2, panRow.getY() + (panRow.getHeight() - side) / 2, side, side };
    muteRow = layout.mute;
    const int half = w / 2;
    layout.mute = { 3, muteRow.getY(), juce::jmax (half - 2, 0), muteRow.getHeight() };
    layout.solo = { half + 3, muteRow.getY(), juce::jmax (w - half - 2, 0), muteRow.getHeight() };
    return layout;
}

std::vector<juce::Rectangle<int>> layoutMixerStrips (int width, int height)
{
    std::vector<juce::Rectangle<int>> strips;
    if (width <= 8)
        return strips;
    const float stripWidth = (float) (width - 8) / 16.0f;
    // Each x is rounded from its exact position, so rounding errors do not add up: at width 850
    // the strips start at 4, 57, 109.
    for (int i = 0; i < 16; ++i)
        strips.emplace_back (juce::roundToInt (4.0f + (float) i * stripWidth), 4, juce::roundToInt (stripWidth),
                             juce::jmax (height - 8, 0));
    return strips;
}

float meterTargetDb (float peak)
{
    // The negated test also sends NaN to silence.
    if (! (peak > 0.0f))
        return -36.0f;
    return juce::jlimit (-36.0f, 60.0f, 20.0f * std::log10 (peak));
}

float meterStepDb (float shownDb, float peak)
{
    const float target = meterTargetDb (peak);
    return target >= shownDb ? target : juce::jmax (shownDb - 0.8f, target);
}

juce::String mixerLevelText (float db)
{
    auto text = juce::String (db, 1);
    if (text == "-0.0")
        text = "0.0";
    return (db > 0.0f ? "+" : "") + text + " dB";
}

double faderProportionFromY (juce::Rectangle<float> track, float y)
{
    if (track.getHeight() <= 0.0f)
        return 0.0;
    return juce::jlimit (0.0, 1.0, (double) (track.getBottom() - y) / (double) track.getHeight());
}

double glideStep (double current, double target, double dtSeconds)
{
    const double step = juce::jlimit (0.0, 0.1, dtSeconds) / 1.2;
    const double distance = target - current;
    // Returning target itself, not a sum near it, lets GlideFader end the glide with an equality
    // test.
    return std::abs (distance) <= step ? target : current + (distance > 0.0 ? step : -step);
}

std::vector<std::pair<int, juce::String>> outputBusItems (const juce::StringArray& choices, const juce::String& prefix)
{
    std::vector<std::pair<int, juce::String>> items;
    for (int i = 0; i < choices.size(); ++i)
    {
        auto text = choices[i];
        if (text.startsWith ("Part "))
            text = "P" + text.substring (5);
        if (text.isEmpty())
            continue;
        // The id follows i, so a skipped text leaves a gap and later items keep their own choice's
        // id.
        items.emplace_back (i + 1, prefix + text);
    }
    return items;
}
