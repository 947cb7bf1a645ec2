// Edit snapshots of a part and the per-part undo history: capture, the begin/end bracket of user
// edits, undo, redo and writing an entry back.

#include "processor/PluginProcessor.h"

#include "params/ParamCatalogue.h"

namespace
{
// History operations run on the message thread; without a message manager (plain tests and
// tools) the caller is taken to be that thread.
bool onMessageThread()
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager == nullptr || manager->isThisTheMessageThread();
}
} // namespace

EditSnapshot OrvexSynthAudioProcessor::capturePartSnapshot (int part, const juce::String& label) const
{
    EditSnapshot snapshot;
    snapshot.label = label;
    for (const auto& definition : patchParamDefinitions)
    {
        const auto identifier = definition->getParameterID();
        snapshot.values[identifier] = getPartParamById (part, identifier, 0.0f);
    }
    return snapshot;
}

EditSnapshot OrvexSynthAudioProcessor::captureEditSnapshot (const juce::String& label) const
{
    return capturePartSnapshot (editedPart.load(), label);
}

UndoEntry OrvexSynthAudioProcessor::captureUndoEntry (int part, const juce::String& label) const
{
    return UndoEntry { capturePartSnapshot (part, label), presetNameSlots.get (part), lastPromptSlots.get (part) };
}

UndoEntry OrvexSynthAudioProcessor::captureUndoEntry (const juce::String& label) const
{
    return captureUndoEntry (editedPart.load(), label);
}

void OrvexSynthAudioProcessor::beginUndoableEdit()
{
    markStateEdited();
    if (! onMessageThread())
        return;
    const int part = editedPart.load();
    undoHistories.begin (part, captureUndoEntry (part, "pre-edit"));
}

void OrvexSynthAudioProcessor::endUndoableEdit (const juce::String& mergeLabel)
{
    if (! onMessageThread())
        return;
    // The edit is recorded on the part it began on, with that part's state: a drag that goes on
    // while another part is selected still ends as one entry of its own part.
    const int part = undoHistories.pendingPart();
    if (part < 0)
        return;
    undoHistories.end (captureUndoEntry (part, "edit"), mergeLabel, undoClock());
}

bool OrvexSynthAudioProcessor::undoEdit()
{
    if (! onMessageThread())
        return false;
    const auto* entry = undoHistories.undo (editedPart.load());
    if (entry == nullptr)
        return false;
    applyEditSnapshot (UndoEntry (*entry));
    return true;
}

bool OrvexSynthAudioProcessor::redoEdit()
{
    if (! onMessageThread())
        return false;
    const auto* entry = undoHistories.redo (editedPart.load());
    if (entry == nullptr)
        return false;
    applyEditSnapshot (UndoEntry (*entry));
    return true;
}

bool OrvexSynthAudioProcessor::canUndo() const
{
    const auto* history = getUndoHistory (editedPart.load());
    return history != nullptr && history->canUndo();
}

bool OrvexSynthAudioProcessor::canRedo() const
{
    const auto* history = getUndoHistory (editedPart.load());
    return history != nullptr && history->canRedo();
}

const PartUndoHistory* OrvexSynthAudioProcessor::getUndoHistory (int part) const
{
    return const_cast<PartUndoHistories&> (undoHistories).history (part);
}

void OrvexSynthAudioProcessor::writePartValues (int part, const std::map<juce::String, float>& values)
{
    // Each slot first takes its kind (and, when that changes, the kind's defaults and a rebuilt chain).
    for (const auto& kind : fxSlotParamIds())
        if (const auto it = values.find (kind); it != values.end())
            setPartParam (part, kind, it->second);
    const ScopedPartEdit edit (*this, part);
    for (const auto& [identifier, value] : values)
        if (findPatchParam (identifier) != nullptr)
            setParam (part, identifier, value, false);
}

void OrvexSynthAudioProcessor::applyEditSnapshot (const UndoEntry& entry)
{
    const int part = editedPart.load();
    writePartValues (part, entry.snapshot.values);
    presetNameSlots.set (part, entry.presetName);
    if (lastPromptSlots.get (part) != entry.prompt)
    {
        lastPromptSlots.set (part, entry.prompt);
        promptRevision.fetch_add (1);
    }
}

UndoEntry* OrvexSynthAudioProcessor::currentUndoEntry (int part)
{
    // Histories belong to the message thread; a name or prompt written elsewhere (a state load on
    // the host's thread) leaves them alone, and the load clears them anyway.
    if (! onMessageThread())
        return nullptr;
    auto* history = undoHistories.history (part);
    return history != nullptr ? history->current() : nullptr;
}

void OrvexSynthAudioProcessor::clearUndoHistory()
{
    undoHistories.clear();
}
