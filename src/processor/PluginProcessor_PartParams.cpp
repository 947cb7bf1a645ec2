// Reading and writing the per-part sound parameters of any part, the edited part, part defaults
// and the per-part text slots.

#include "processor/PluginProcessor.h"

#include "params/ParamCatalogue.h"
#include "fx/chain/FxSlotKind.h"
#include "processor/persistence/PresetFiles.h"

#include <algorithm>

#include <cmath>

// Looks for the newest value in three places: the calling thread's open edit, then the published
// buffer, then the live value. The default is returned only for a part or column out of range.
float OrvexSynthAudioProcessor::getPartParam (int part, int column, float defaultValue) const
{
    if (part < 0 || part >= kNumParts || column < 0)
        return defaultValue;
    const auto& engine = *partEngines[(size_t) part];
    const auto& buffers = engine.paramBuffers;
    if (column >= buffers.columnCount)
        return defaultValue;

    // The thread that holds an open edit on the part reads its own writes.
    const auto& record = editRecords[(size_t) part];
    // Columns the edit has not written fall through to the published or live value.
    if (record.depth.load() > 0 && record.ownerThread.load() == juce::Thread::getCurrentThreadId()
        && record.editDirty != nullptr && record.editDirty[column] != 0)
        return record.editValues[column];

    // Every thread sees a publication before the audio thread has applied it.
    if (buffers.hasUnconsumed())
    {
        // The index is loaded once, so that the check and both reads use the same buffer. A column
        // not marked dirty there was not part of the publication, and its live value still holds.
        const int published = buffers.published.load();
        if (published >= 0 && buffers.dirty[published][(size_t) column] != 0)
            return buffers.values[published][(size_t) column];
    }
    return loadLiveValue (&engine.paramIndex.values[(size_t) column]);
}

float OrvexSynthAudioProcessor::getPartParamById (int part, const juce::String& identifier, float defaultValue) const
{
    if (part < 0 || part >= kNumParts)
        return defaultValue;
    // columnOf gives a negative number for an identifier the index does not hold.
    const int column = partEngines[(size_t) part]->paramIndex.columnOf (identifier.toStdString());
    return column < 0 ? defaultValue : getPartParam (part, column, defaultValue);
}

// Turns a 0 to 1 value into real units on the parameter's legal steps. Input outside the range is
// clamped first, so 1.3 counts as 1.0.
float OrvexSynthAudioProcessor::realFromNormalised (const juce::RangedAudioParameter& parameter, float normalised) const
{
    const auto& range = parameter.getNormalisableRange();
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
}

float OrvexSynthAudioProcessor::defaultRealValue (const juce::RangedAudioParameter& parameter) const
{
    // JUCE reports a parameter's default in normalised form, hence the conversion.
    return realFromNormalised (parameter, parameter.getDefaultValue());
}

// Computed from the definition's range alone: the shared definitions are never written, so any
// thread may convert.
float OrvexSynthAudioProcessor::convertPartValue (const juce::String& identifier, float value) const
{
    const auto* parameter = findPatchParam (identifier);
    // A value for an unknown identifier goes back unchanged, neither clamped nor snapped.
    if (parameter == nullptr)
        return value;
    // Clamping gives no sensible result for NaN, so NaN and the infinities become the default.
    if (! std::isfinite (value))
        return defaultRealValue (*parameter);
    // Clamped and snapped in real units: a detour through the normalised value would move a
    // skewed parameter a little on every save and load.
    const auto& range = parameter->getNormalisableRange();
    return range.snapToLegalValue (juce::jlimit (range.start, range.end, value));
}

// Takes a value in real units and returns false only when the part or the parameter does not
// exist; a value out of range is clamped and still counts as set.
bool OrvexSynthAudioProcessor::setPartParam (int part, const juce::String& identifier, float value)
{
    if (part < 0 || part >= kNumParts || findPatchParam (identifier) == nullptr)
        return false;
    const int column = partEngines[(size_t) part]->paramIndex.columnOf (identifier.toStdString());
    if (column < 0)
        return false;

    const auto& kinds = fxSlotParamIds();
    // Choosing the kind of an effect slot also changes what its other parameters should hold and
    // which chain is needed, so it takes the extra steps below.
    const bool slotKind = std::find (kinds.begin(), kinds.end(), identifier) != kinds.end();
    {
        // One scope spans the kind and the defaults that belong to it, so both are part of the
        // same edit.
        const ScopedPartEdit edit (*this, part);
        writeEditValue (part, column, convertPartValue (identifier, value));
        if (slotKind)
            applyFxSlotDefaults (part);
    }
    // Runs once the scope above has closed, when the new kind and its defaults have been written.
    if (slotKind)
        rebuildFxChain (part, false);

    // Quick controls are reported to the host only from the message thread and only when no outer
    // edit is open on the part. Otherwise their dirty flags stay set for a later sync. The message
    // manager is looked up without creating one, and may be null.
    if (editRecords[(size_t) part].depth.load() == 0 && juce::MessageManager::getInstanceWithoutCreating() != nullptr
        && juce::MessageManager::getInstanceWithoutCreating()->isThisTheMessageThread())
        syncQuickControlsToHost();
    return true;
}

// A sound parameter is written to the given part. Any other identifier is looked up among the
// plugin's own parameters and set through the host, and the part is then ignored.
bool OrvexSynthAudioProcessor::setParam (int part, const juce::String& identifier, float value, bool inGesture)
{
    if (findPatchParam (identifier) != nullptr)
        return setPartParam (part, identifier, value);

    auto* parameter = parameters.getParameter (identifier);
    if (parameter == nullptr)
        return false;
    const auto& range = parameter->getNormalisableRange();
    // The default is already normalised and needs only converting, while a finite value is clamped
    // and snapped in real units.
    const float real = std::isfinite (value) ? range.snapToLegalValue (juce::jlimit (range.start, range.end, value))
                                             : range.convertFrom0to1 (parameter->getDefaultValue());
    const float normalised = range.convertTo0to1 (real);
    // With inGesture the caller has a gesture open already. JUCE expects begin and end in pairs,
    // so a second pair must not be nested inside it.
    if (! inGesture)
        parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    if (! inGesture)
        parameter->endChangeGesture();
    return true;
}

void OrvexSynthAudioProcessor::selectEditedPart (int part)
{
    if (part < 0 || part >= kNumParts || part == editedPart.load())
        return;
    editedPart.store (part);
    // The router may know fewer parts than there are here. With 4 parts, part 5 becomes 3; with
    // none, the inner maximum keeps the result at 0.
    parameterRouter.setLearnPart (juce::jmin (part, juce::jmax (parameterRouter.getPartCount() - 1, 0)));
    updateHostDisplay();
}

void OrvexSynthAudioProcessor::resetPartToDefaults (int part)
{
    if (part < 0 || part >= kNumParts)
        return;
    {
        const ScopedPartEdit edit (*this, part);
        // The scratch flags are reused between calls; without clearing them, columns marked by an
        // earlier fill would be written as well.
        std::fill (scratchDirty.begin(), scratchDirty.end(), uint8_t { 0 });
        fillPartDefaults (scratchFrame, nullptr, &scratchDirty);
        // Only columns the fill has marked are written, so a column without a default keeps its
        // value.
        for (size_t column = 0; column < scratchDirty.size(); ++column)
            if (scratchDirty[column] != 0)
                writeEditValue (part, (int) column, scratchFrame.values[column]);

        // The slot parameters now hold the defaults of the kinds just written.
        const auto& kinds = fxSlotParamIds();
        for (int slot = 0; slot < kFxSlots; ++slot)
        {
            const int column = scratchFrame.columnOf (kinds[(size_t) slot].toStdString());
            partEngines[(size_t) part]->fx.defaultsKinds[slot] = column < 0 ? 0 : fxSlotKind (scratchFrame.values[(size_t) column]);
        }
    }
    rebuildFxChain (part, false);
}

void OrvexSynthAudioProcessor::emptyPart (int part)
{
    if (part < 0 || part >= kNumParts)
        return;
    undoHistories.clearPart (part);
    auto& engine = *partEngines[(size_t) part];
    // Cleared before the request is raised with release order, so a thread that acquires the
    // request also sees the part unassigned. From then on dispatchPartEvent starts no notes on it.
    // The sound parameters are not reset here.
    engine.assigned.exchange (0);
    engine.silenceRequest.store (1, std::memory_order_release);
    rebuildFxChain (part, false);
    presetNameSlots.set (part, {});
    processorRevision.fetch_add (1);
}

void OrvexSynthAudioProcessor::loadInitSound (int part)
{
    if (part < 0 || part >= kNumParts)
        return;
    // Held throughout, so that other holders of the part lock see the part either before or after
    // the change. JUCE's lock is re-entrant, so calls made below may take it again.
    const juce::ScopedLock scope (partLock);
    resetPartToDefaults (part);
    partEngines[(size_t) part]->silenceRequest.store (0);   // a sound given before the emptying began
    // Set after the defaults are written and the silence request is withdrawn, so the part does
    // not count as assigned while it still holds the old sound.
    partEngines[(size_t) part]->assigned.store (1, std::memory_order_release);
    rebuildFxChain (part, true);
}

// Fills the frame with defaults except for identifiers in covered, which keep what the frame
// holds. Each column written is marked in dirty when that is given.
void OrvexSynthAudioProcessor::fillPartDefaults (PartParamIndex& frame, const juce::StringArray* covered,
                                                 std::vector<uint8_t>* dirty) const
{
    for (const auto& definition : patchParamDefinitions)
    {
        const auto identifier = definition->getParameterID();
        if (covered != nullptr && covered->contains (identifier))
            continue;
        const int column = frame.columnOf (identifier.toStdString());
        if (column < 0)
            continue;
        frame.values[(size_t) column] = defaultRealValue (*definition);
        if (dirty != nullptr && (size_t) column < dirty->size())
            (*dirty)[(size_t) column] = 1;
    }

    // This pass must come second, as it reads each slot's kind from the frame. The kind may be a
    // covered value that the caller put there, and it decides which defaults the slot gets.
    const auto& kinds = fxSlotParamIds();
    for (int slot = 0; slot < kFxSlots; ++slot)
    {
        const int column = frame.columnOf (kinds[(size_t) slot].toStdString());
        const int kind = column < 0 ? 0 : fxSlotKind (frame.values[(size_t) column]);
        fillFxSlotDefaults (frame, slot, kind, covered, dirty);
    }
}

void OrvexSynthAudioProcessor::setEditedPartPresetName (const juce::String& name)
{
    setPartPresetName (editedPart.load(), name);
}

void OrvexSynthAudioProcessor::setPartPresetName (int part, const juce::String& name)
{
    const auto shown = withoutControlCharacters (name);
    presetNameSlots.set (part, shown);
    // The current undo entry, if there is one, gets the same cleaned name, so that it agrees with
    // the slot.
    if (auto* entry = currentUndoEntry (part))
        entry->presetName = shown;
}

void OrvexSynthAudioProcessor::setPartPrompt (int part, const juce::String& prompt)
{
    // Unlike the preset name, the prompt is stored as given, control characters included.
    lastPromptSlots.set (part, prompt);
    if (auto* entry = currentUndoEntry (part))
        entry->prompt = prompt;
}

// Reads a sound parameter from the edited part and any other from the plugin's own parameters,
// both in real units. An unknown identifier gives 0.
float OrvexSynthAudioProcessor::readEditedPartValue (const juce::String& identifier) const
{
    const int part = editedPart.load();
    if (findPatchParam (identifier) != nullptr && partEngines[(size_t) part]->paramIndex.columnOf (identifier.toStdString()) >= 0)
        return getPartParamById (part, identifier, 0.0f);
    if (const auto* value = parameters.getRawParameterValue (identifier))
        return value->load();
    return 0.0f;
}
