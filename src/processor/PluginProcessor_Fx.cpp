// The effect slots as the processor sees them: the default values of a slot's kind, the lookup
// of the effect parameter behind a slot parameter, and the chain rebuild requests.

#include "processor/PluginProcessor.h"

#include "fx/chain/FxChainRebuild.h"
#include "fx/chain/FxSlotDefaults.h"
#include "fx/unit/FxUnit.h"
#include "params/FxParamCatalogue.h"
#include "params/ParamCatalogue.h"
#include "fx/chain/FxSlotKind.h"

namespace
{
}

// Writes the defaults into the caller's frame, not into the part's live parameters as
// applyFxSlotDefaults does. Identifiers listed in covered keep the value the frame already holds,
// and dirty, when given, gets a 1 for each column written.
void OrvexSynthAudioProcessor::fillFxSlotDefaults (PartParamIndex& frame, int slot, int kind,
                                                   const juce::StringArray* covered, std::vector<uint8_t>* dirty) const
{
    if (slot < 0 || slot >= kFxSlots)
        return;
    kind = juce::jlimit (0, kFxKindCount - 1, kind);
    const auto& frameIds = fxFrameParamIds();
    for (int k = 0; k < FxUnit::kParams; ++k)
    {
        // The identifiers lie slot after slot, kParams to each: parameter 3 of slot 2 is at 2 *
        // kParams + 3. fxFrameParamSpec splits an index the other way.
        const auto& identifier = frameIds[(size_t) (slot * FxUnit::kParams + k)];
        if (covered != nullptr && covered->contains (identifier))
            continue;
        const int column = frame.columnOf (identifier.toStdString());
        if (column < 0)
            continue;
        frame.values[(size_t) column] = fxSlotDefault (kind, k);
        if (dirty != nullptr && (size_t) column < dirty->size())
            (*dirty)[(size_t) column] = 1;
    }
}

// Writes a slot's defaults only when its kind differs from the one recorded for it, so a repeated
// call leaves values edited since then alone.
void OrvexSynthAudioProcessor::applyFxSlotDefaults (int part)
{
    if (part < 0 || part >= kNumParts)
        return;
    const juce::ScopedLock scope (partLock);
    const ScopedPartEdit edit (*this, part);
    const auto& kinds = fxSlotParamIds();
    const auto& frameIds = fxFrameParamIds();
    const auto& index = partEngines[(size_t) part]->paramIndex;
    for (int slot = 0; slot < kFxSlots; ++slot)
    {
        const int kind = fxSlotKind (getPartParamById (part, kinds[(size_t) slot], 0.0f));
        // A reference, so that the assignment after the loop updates the engine's own record;
        // without it each call would reset the slot again.
        auto& recorded = partEngines[(size_t) part]->fx.defaultsKinds[slot];
        if (kind == recorded)
            continue;
        for (int k = 0; k < FxUnit::kParams; ++k)
            writeEditValue (part, index.columnOf (frameIds[(size_t) (slot * FxUnit::kParams + k)].toStdString()),
                            fxSlotDefault (kind, k));
        recorded = kind;
    }
}

float OrvexSynthAudioProcessor::readFxSlotMeter (int part, int slot, int kind)
{
    if (part < 0 || part >= kNumParts || slot < 0 || slot >= kFxSlots)
        return -1.0e9f;
    // rebuildFxChain rebuilds and frees units under this same lock, so it cannot free the unit
    // between the load and the meter read.
    const juce::ScopedLock scope (partLock);
    const FxUnit* unit = partEngines[(size_t) part]->fx.audioUnits[slot].load();
    // Until a rebuild has followed a change of kind, the slot can still hold a unit of the former
    // kind, whose reading would be misleading.
    return unit != nullptr && unit->typeId() == kind ? unit->getMeterValue() : -1.0e9f;
}

void OrvexSynthAudioProcessor::rebuildFxChain (int part, bool force)
{
    if (part < 0 || part >= kNumParts)
        return;
    const juce::ScopedLock scope (partLock);
    // Comes before the hold check, so a changed kind gets its defaults even while unit builds are
    // held. It takes partLock again, which a JUCE critical section allows on the same thread.
    applyFxSlotDefaults (part);
    if (holdFxUnitBuilds)
        return;

    const double rate = preparedSampleRate.load();
    if (rate > 0.0)
    {
        auto& engine = *partEngines[(size_t) part];
        // Cleared before the slot kinds are read: a request that arrives during the rebuild sets
        // its bits again and is not lost.
        engine.fx.rebuildMask.store (0);
        FxRebuildSettings settings;
        settings.engineSampleRate = rate;
        settings.maxBlockSize = preparedBlockSize.load();
        settings.force = force;
        const auto& kinds = fxSlotParamIds();
        runFxRebuildLoggingFailure (part, [&]
        {
            rebuildFxSlots (engine, settings, fxBuildSampleRate[(size_t) part], blockCounter,
                            [&] (int32_t slot) { return getPartParamById (part, kinds[(size_t) slot], 0.0f); });
        });
    }
    freeRetiredUnits();
}

void OrvexSynthAudioProcessor::freeRetiredUnits()
{
    PartEngine* parts[kNumParts];
    for (int part = 0; part < kNumParts; ++part)
        parts[part] = partEngines[(size_t) part].get();
    ::freeRetiredUnits (parts, kNumParts, blockCounter, ! prepared.load() || isSuspended());
}

void OrvexSynthAudioProcessor::requestFxRebuild (int part, uint32_t slotMask) noexcept
{
    // Bits add up until a rebuild clears them: masks 0x01 and then 0x04 leave 0x05.
    if (part < 0 || part >= kNumParts || slotMask == 0)
        return;
    // Any thread, the audio thread included: only the mask is set here; the timer hands the
    // rebuild to the message thread.
    partEngines[(size_t) part]->fx.rebuildMask.fetch_or (slotMask);
}

// The answer depends on the kind the slot has now, so one identifier can give different specs over
// time. It is null for an identifier outside the fxFrame group.
const FxParamSpec* OrvexSynthAudioProcessor::fxFrameParamSpec (int part, const juce::String& identifier) const
{
    const auto* entry = findParamCatalogueEntry (identifier);
    if (entry == nullptr || entry->group == nullptr || juce::String (entry->group) != "fxFrame" || entry->indexInGroup < 0)
        return nullptr;
    const int slot = entry->indexInGroup / FxUnit::kParams;
    const int k = entry->indexInGroup % FxUnit::kParams;
    const int kind = fxSlotKind (getPartParamById (part, fxSlotParamIds()[(size_t) slot], 0.0f));
    return findFxParamSpec (kind, k);
}
