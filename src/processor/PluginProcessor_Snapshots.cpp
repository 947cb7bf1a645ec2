// Preset snapshots: capturing the host parameters with the edited part, and applying a sound to
// a part at once or as a morph through the parameter ramp.

#include "processor/PluginProcessor.h"

#include "params/FxParamCatalogue.h"
#include "params/ParamCatalogue.h"
#include "fx/chain/FxSlotKind.h"

EditSnapshot OrvexSynthAudioProcessor::captureHostParamValues (const juce::String& label) const
{
    auto snapshot = captureEditSnapshot (label);
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            snapshot.values[ranged->getParameterID()] = realFromNormalised (*ranged, ranged->getValue());
    return snapshot;
}

bool OrvexSynthAudioProcessor::applyPresetSnapshot (const EditSnapshot& snapshot, bool newSound)
{
    return applyPresetSnapshotToPart (editedPart.load(), snapshot, newSound);
}

bool OrvexSynthAudioProcessor::applyPresetSnapshotToPart (int part, const EditSnapshot& snapshot, bool newSound)
{
    if (part < 0 || part >= kNumParts)
        return false;
    std::map<juce::String, float> kept;
    for (const auto& [identifier, value] : snapshot.values)
        if (findPatchParam (identifier) != nullptr)
            kept.emplace (identifier, value);
    if (kept.empty())
        return false;
    stateStatus.store (stateEdited);
    undoHistories.dropPending();
    auto* engine = partEngines[(size_t) part].get();

    if (newSound)
    {
        const juce::ScopedLock lock (partLock);
        // A part that is sounding fades out, takes the new sound while silent and fades in again;
        // otherwise the values land at the next block (or at once while no audio runs).
        auto& buffers = engine->paramBuffers;
        if (! buffers.swapPending() && isAudioThreadAlive() && ! isNonRealtime() && engine->assigned.load() != 0
            && soundedLastBlock[(size_t) part].load())
        {
            auto next = (uint32_t) buffers.presetSwapRequest.load() + 1u;
            if (next == 0)
                next = 1;
            buffers.presetSwapRequest.store ((int32_t) next);
        }
        undoHistories.push (part, captureUndoEntry (part, "pre-preset"));
        parameterRamp.stop();

        // The complete new sound: the named values, every other parameter at its default and the
        // slot parameters it does not name at the defaults of the kinds it gives.
        juce::StringArray covered;
        for (const auto& [identifier, value] : kept)
        {
            covered.add (identifier);
            const int column = scratchFrame.columnOf (identifier.toStdString());
            if (column >= 0)
                scratchFrame.values[(size_t) column] = convertPartValue (identifier, value);
        }
        fillPartDefaults (scratchFrame, &covered, nullptr);
        auto entry = captureUndoEntry (part, snapshot.label);
        for (auto& [identifier, value] : entry.snapshot.values)
        {
            const int column = scratchFrame.columnOf (identifier.toStdString());
            if (column >= 0)
                value = scratchFrame.values[(size_t) column];
        }
        undoHistories.push (part, std::move (entry));

        // One publication of every column; the slots already hold their kinds' values, so the
        // chain must not reset them to the kind defaults.
        {
            const ScopedPartEdit edit (*this, part);
            for (const auto& identifier : patchParamIds())
            {
                const int from = scratchFrame.columnOf (identifier.toStdString());
                if (from >= 0)
                    writeEditValue (part, engine->paramIndex.columnOf (identifier.toStdString()), scratchFrame.values[(size_t) from]);
            }
            const auto& kinds = fxSlotParamIds();
            for (int slot = 0; slot < kFxSlots; ++slot)
            {
                const int column = scratchFrame.columnOf (kinds[(size_t) slot].toStdString());
                engine->fx.defaultsKinds[slot] = column < 0 ? 0 : fxSlotKind (scratchFrame.values[(size_t) column]);
            }
        }

        rebuildFxChain (part, false);
        engine->silenceRequest.store (0);   // an emptying the audio side has not begun is dropped
        engine->assigned.exchange (1);
        rebuildFxChain (part, false);
        return true;
    }

    undoHistories.push (part, captureUndoEntry (part, "pre-preset"));
    for (const auto& kind : fxSlotParamIds())
        if (const auto it = kept.find (kind); it != kept.end())
            setPartParam (part, kind, it->second);
    auto entry = captureUndoEntry (part, snapshot.label);
    for (const auto& [identifier, value] : kept)
        entry.snapshot.values[identifier] = convertPartValue (identifier, value);
    undoHistories.push (part, std::move (entry));

    parameterRamp.stop();
    std::map<juce::String, float> from, to;
    for (const auto& [identifier, value] : kept)
    {
        auto* parameter = findPatchParam (identifier);
        const auto& range = parameter->getNormalisableRange();
        const float target = juce::jlimit (range.start, range.end, value);
        const auto* spec = fxFrameParamSpec (part, identifier);
        const bool discrete = dynamic_cast<juce::AudioParameterChoice*> (parameter) != nullptr
                           || dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr
                           || range.interval >= 1.0f || (spec != nullptr && ! spec->continuous);
        if (discrete)
        {
            setParam (part, identifier, target, false);
        }
        else
        {
            from[identifier] = getPartParamById (part, identifier, 0.0f);
            to[identifier] = target;
        }
    }
    parameterRamp.start (part, std::move (from), std::move (to));
    engine->silenceRequest.store (0);
    engine->assigned.exchange (1);
    rebuildFxChain (part, false);
    return true;
}
