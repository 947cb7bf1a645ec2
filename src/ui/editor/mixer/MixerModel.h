#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The mixer's pure rules: strip layout, the meter's fall, the level text, the fader geometry,
// the glide step and the output-bus item texts.

struct MixerStripLayout
{
    juce::Rectangle<int> number, name, controls, pan, mute, solo, fader, level, output;
};
MixerStripLayout layoutMixerStrip (int width, int height);

// The strips' bounds inside a panel of this size (none when it is 8 px wide or less).
std::vector<juce::Rectangle<int>> layoutMixerStrips (int width, int height);

// One meter step: the peak in dB (-36 for silence, clamped to -36..60); the meter rises at once
// and falls by 0.8 dB per step.
float meterTargetDb (float peak);
float meterStepDb (float shownDb, float peak);

// "+3.5 dB", "0.0 dB", "-12.3 dB".
juce::String mixerLevelText (float db);

// The proportion (0 bottom .. 1 top) of a y position on a fader track.
double faderProportionFromY (juce::Rectangle<float> track, float y);

// One glide step towards the target: a full range takes 1.2 s; dt is clamped to 0..0.1 s.
double glideStep (double current, double target, double dtSeconds);

// The output-bus items of a choice list: "Part 12" becomes "P12", the prefix goes in front and
// empty texts are skipped (the item id is the choice index + 1).
std::vector<std::pair<int, juce::String>> outputBusItems (const juce::StringArray& choices, const juce::String& prefix);
