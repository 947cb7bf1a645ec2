// The effect slots as the processor sees them: the default values of a slot's kind, the lookup
// of the effect parameter behind a slot parameter, and the chain rebuild requests.

#include "processor/PluginProcessor.h"

#include "params/FxParamCatalogue.h"
#include "params/ParamCatalogue.h"
#include "processor/FxSlotKind.h"

namespace
{
constexpr int kSlotParams = 12;

// The slot value (0..1) of a kind's parameter default, as its description snaps it. Read from
// the description's range: the catalogue's shared definitions are never written.
float fxSlotDefault (int kind, int index)
{
    const auto* spec = findFxParamSpec (kind, index);
    if (spec == nullptr || spec->definition == nullptr)
        return 0.0f;
    return spec->toNormalised (spec->toRealValue (spec->definition->getDefaultValue()));
}
} // namespace

void OrvexSynthAudioProcessor::fillFxSlotDefaults (PartParamIndex& frame, int slot, int kind,
                                                   const juce::StringArray* covered, std::vector<uint8_t>* dirty) const
{
    if (slot < 0 || slot >= kFxSlots)
        return;
    kind = juce::jlimit (0, kFxKindCount - 1, kind);
    const auto& frameIds = fxFrameParamIds();
    for (int k = 0; k < kSlotParams; ++k)
    {
        const auto& identifier = frameIds[(size_t) (slot * kSlotParams + k)];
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
        const int kind = fxKindOfValue (getPartParamById (part, kinds[(size_t) slot], 0.0f));
        auto& recorded = fxDefaultsKind[(size_t) part][(size_t) slot];
        if (kind == recorded)
            continue;
        for (int k = 0; k < kSlotParams; ++k)
            writeEditValue (part, index.columnOf (frameIds[(size_t) (slot * kSlotParams + k)].toStdString()),
                            fxSlotDefault (kind, k));
        recorded = kind;
    }
}

void OrvexSynthAudioProcessor::rebuildFxChain (int part, bool)
{
    if (part < 0 || part >= kNumParts)
        return;
    const juce::ScopedLock scope (partLock);
    applyFxSlotDefaults (part);
    fxRebuildMask[(size_t) part].store (0);
}

void OrvexSynthAudioProcessor::requestFxRebuild (int part, int slotMask) noexcept
{
    if (part < 0 || part >= kNumParts || slotMask == 0)
        return;
    // Any thread, the audio thread included: only the mask is set here; the timer hands the
    // rebuild to the message thread.
    fxRebuildMask[(size_t) part].fetch_or (slotMask);
}

const FxParamSpec* OrvexSynthAudioProcessor::fxFrameParamSpec (int part, const juce::String& identifier) const
{
    const auto* entry = findParamCatalogueEntry (identifier);
    if (entry == nullptr || entry->group == nullptr || juce::String (entry->group) != "fxFrame" || entry->indexInGroup < 0)
        return nullptr;
    const int slot = entry->indexInGroup / kSlotParams;
    const int k = entry->indexInGroup % kSlotParams;
    const int kind = fxKindOfValue (getPartParamById (part, fxSlotParamIds()[(size_t) slot], 0.0f));
    return findFxParamSpec (kind, k);
}
