#pragma once

#include "processor/support/ProcessorFixture.h"

// A processor fixture for control tests, with a hand-driven clock for the undo merge window.
class ProcessorRig : public ProcessorFixture
{
protected:
    double nowMs = 1000.0;

    void SetUp() override
    {
        processor.setUndoClock ([this] { return nowMs; });
    }

    float value (const juce::String& id, int part = -1) const
    {
        return processor.getPartParamById (part < 0 ? processor.getEditedPart() : part, id, -12345.0f);
    }

    int historySize (int part = -1) const
    {
        return processor.getUndoHistory (part < 0 ? processor.getEditedPart() : part)->size();
    }
};
