#pragma once

// A processor past its start-up message (the default sound in part 1), in a home of its own, for
// the editor's benchmarks; and a wall-clock helper.

#include "common/TemporaryHome.h"
#include "processor/PluginProcessor.h"

#include <chrono>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

inline double msSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

struct EditorRig
{
    EditorRig()
    {
        while (! processor.hasHandledStartupMessage())
            juce::dispatchNextMessageOnSystemQueue (true);
    }

    const TemporaryHome home;
    const juce::ScopedJuceInitialiser_GUI gui;
    OrvexSynthAudioProcessor processor;
};
