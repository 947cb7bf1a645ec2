#pragma once

#include "processor/PluginProcessor.h"

// One user write as one undoable edit: begins at construction and ends with the empty label at
// destruction, also while an exception unwinds the write.
class ScopedUndoableEdit
{
public:
    explicit ScopedUndoableEdit (OrvexSynthAudioProcessor& p) : processor (p) { processor.beginUndoableEdit(); }
    ~ScopedUndoableEdit() { processor.endUndoableEdit ({}); }

    ScopedUndoableEdit (const ScopedUndoableEdit&) = delete;
    ScopedUndoableEdit& operator= (const ScopedUndoableEdit&) = delete;

private:
    OrvexSynthAudioProcessor& processor;
};
