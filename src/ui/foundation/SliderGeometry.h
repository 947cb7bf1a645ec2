#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Slider geometry shared by the fader drawing, its layout and code that hit-tests faders.

// (0, t, w, h - 2t) with t the slider's thumb radius from its look-and-feel.
juce::Rectangle<int> sliderTrackBounds (juce::Slider& slider);

// The track shortened by half a fader cap at each end: where the cap's centre travels.
juce::Rectangle<float> faderCapTravelBounds (juce::Slider& slider);

// 0 at or below the range start, 1 at or above its end, else the range's own 0..1 position.
float valueToSliderProportion (juce::Slider& slider, double value);
