#pragma once

#include <juce_core/juce_core.h>

#include <array>

// Knob size classes of the sound-design controls, looked up by parameter identifier.
namespace SizeClass
{
constexpr int unlisted = 0;
constexpr int mainKnob = 1;
constexpr int secondaryKnob = 2;
constexpr int choice = 3;
constexpr int toggle = 4;
constexpr int stepValue = 5;
} // namespace SizeClass

// The class of the identifier (0 when it is not listed). The table is built once, on first use.
int sizeClassOf (const juce::String& paramId);

// The envelope group (0 amp, 1 envelope 3, 2 filter envelope, 3..8 FM operators 1..6) and stage
// (0 A, 1 D, 2 S, 3 R) of an envelope-stage identifier; false for any other identifier.
bool findAdsrStage (const juce::String& paramId, int& group, int& stage);

// The eight LFO step identifiers, in step order.
const std::array<juce::String, 8>& lfoStepParamIds();

// True for an FM operator's fixed-frequency or fixed-switch identifier: these controls share the
// place of their operator's ratio control (or have none).
bool isOperatorCompanion (const juce::String& paramId);
