#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>
#include <vector>

// Splits the instrument's parameter definitions between the host and the processor.
// The 333 per-part sound parameters move into patchParamDefinitions (in per-part identifier
// order) and are entered by identifier in patchParamById: every part keeps its own values for
// them, and these definitions serve only as the template for range, default and text. The
// other 213 (part mixer, quick controls and the instrument-wide settings) form the returned
// layout, in declaration order: the only parameters a host sees and automates.
// Both containers are expected empty; the processor calls this once, from its constructor.
juce::AudioProcessorValueTreeState::ParameterLayout
    createParameterLayout (std::vector<std::unique_ptr<juce::RangedAudioParameter>>& patchParamDefinitions,
                           std::map<juce::String, juce::RangedAudioParameter*>& patchParamById);
