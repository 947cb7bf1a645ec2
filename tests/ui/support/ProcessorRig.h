#pragma once

#include "processor/PluginProcessor.h"

#include <memory>

// A processor for control tests, with a hand-driven clock for the undo merge window.
struct ProcessorRig
{
    std::unique_ptr<OrvexSynthAudioProcessor> processor = std::make_unique<OrvexSynthAudioProcessor>();
    double nowMs = 1000.0;

    ProcessorRig()
    {
        processor->setUndoClock ([this] { return nowMs; });
    }

    float value (const juce::String& id, int part = -1) const
    {
        return processor->getPartParamById (part < 0 ? processor->getEditedPart() : part, id, -12345.0f);
    }

    int historySize (int part = -1) const
    {
        return processor->getUndoHistory (part < 0 ? processor->getEditedPart() : part)->size();
    }
};
