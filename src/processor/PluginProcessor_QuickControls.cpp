// Quick controls: linking a part's quick control to one of its sound parameters, the two
// directions of synchronisation (target -> host, host -> target) and the router's target hook.

#include "processor/PluginProcessor.h"

#include "params/QuickControlParameter.h"

// An empty or unknown identifier unlinks the control. The order matters: the old link goes
// inactive, the entry is rewritten under its lock, the control takes the target's value, and only
// then does the link become active.
void OrvexSynthAudioProcessor::linkQuickControl (int part, int slot, const juce::String& identifier)
{
    if (part < 0 || part >= kNumParts || slot < 0 || slot >= kQuickControls)
        return;
    auto& entry = getQuickControl (part, slot);
    // The exchange returns the former state, so the count drops only if the link was active, and
    // linking twice does not upset it.
    if (entry.active.exchange (false))
        linkedQuickControls.fetch_sub (1);

    juce::RangedAudioParameter* target = findPatchParam (identifier);
    if (target == nullptr && identifier.isNotEmpty())
        target = parameters.getParameter (identifier);
    auto& index = partEngines[(size_t) part]->paramIndex;
    // The target must also have a live value in the part's index. A plugin parameter without one
    // has a range but still ends as unlinked.
    float* live = identifier.isEmpty() ? nullptr : index.valueFor (identifier.toStdString());

    entry.lockForRewrite();
    if (target == nullptr || live == nullptr)
    {
        entry.targetId = {};
        entry.targetValue.store (nullptr);
        entry.column.store (-1);
        entry.dirty.store (false);
        entry.unlockAfterRewrite();
        refreshQuickControlLink (part, slot);
        return;
    }
    entry.targetId = identifier;
    entry.targetValue.store (live);
    entry.column.store (index.columnOf (identifier.toStdString()));
    entry.targetRange = target->getNormalisableRange();
    entry.dirty.store (false);
    // Copied while the lock is held, because the host is notified after it is released.
    const auto range = entry.targetRange;
    entry.unlockAfterRewrite();

    refreshQuickControlLink (part, slot);
    if (entry.qcParam != nullptr)
    {
        // Reads through pending edits, with the live value as fallback. Since the link is still
        // inactive, forwardQuickControls does not act on this change.
        const float value = getPartParamById (part, identifier, loadLiveValue (live));
        entry.qcParam->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (value)));
    }
    if (! entry.active.exchange (true))
        linkedQuickControls.fetch_add (1);
}

// Brings the host's view of the control in line with targetId. An unlinked control gets an empty
// suffix and a null target.
void OrvexSynthAudioProcessor::refreshQuickControlLink (int part, int slot)
{
    if (part < 0 || part >= kNumParts || slot < 0 || slot >= kQuickControls)
        return;
    auto& entry = getQuickControl (part, slot);
    if (entry.qcParam == nullptr)
        return;
    entry.qcParam->setTargetSuffix (entry.targetId);
    juce::RangedAudioParameter* target = nullptr;
    if (entry.targetId.isNotEmpty())
    {
        target = findPatchParam (entry.targetId);
        if (target == nullptr)
            target = parameters.getParameter (entry.targetId);
    }
    entry.qcParam->setLinkTarget (target);
    updateHostDisplay (ChangeDetails().withParameterInfoChanged (true));
}

void OrvexSynthAudioProcessor::syncQuickControlsToHost()
{
    for (auto& entry : quickControls)
    {
        // The flag is cleared before the value is read, so a change arriving in between marks the
        // entry again and is sent by the next sync.
        if (! entry.dirty.exchange (false) || entry.qcParam == nullptr || entry.qcValue == nullptr)
            continue;
        const float value = juce::jlimit (0.0f, 1.0f, entry.qcValue->load());
        // A gesture is already open, so only the value is sent, without a second begin and end.
        if (entry.inGesture.load())
        {
            entry.qcParam->setValueNotifyingHost (value);
            continue;
        }
        entry.qcParam->beginChangeGesture();
        entry.qcParam->setValueNotifyingHost (value);
        entry.qcParam->endChangeGesture();
    }
}

void OrvexSynthAudioProcessor::forwardQuickControls() noexcept
{
    // With nothing linked, the walk over all controls is skipped.
    if (linkedQuickControls.load (std::memory_order_acquire) == 0)
        return;
    bool changed = false;
    for (auto& entry : quickControls)
    {
        if (! entry.active.load (std::memory_order_acquire))
            continue;
        float* target = entry.targetValue.load (std::memory_order_acquire);
        if (target == nullptr)
            continue;
        const float current = loadLiveValue (target);
        float value = current;
        // False means the control has nothing to pass on, and the target keeps its value.
        if (! entry.targetFromQuickControl (current, value))
            continue;
        if (current != value)
        {
            storeLiveValue (target, value);
            changed = true;
        }
    }
    // The revision rises once per call, however many targets moved, and not at all when each
    // already held its value.
    if (changed)
    {
        processorRevision.fetch_add (1);
        markStateEdited();
    }
}

// A plain function pointer carries no object, so context must be the processor itself.
void OrvexSynthAudioProcessor::onTargetParamChangedCallback (void* context, int part, float* value, float newValue)
{
    static_cast<OrvexSynthAudioProcessor*> (context)->onTargetParamChanged (part, value, newValue);
}

void OrvexSynthAudioProcessor::onTargetParamChanged (int part, float* value, float newValue)
{
    if (part < 0 || part >= kNumParts || value == nullptr)
        return;
    for (int slot = 0; slot < kQuickControls; ++slot)
    {
        auto& entry = getQuickControl (part, slot);
        // The target is recognised by the address of its live value. The loop does not stop at a
        // match, because several controls of a part may share one target.
        if (entry.active.load() && entry.qcValue != nullptr && entry.targetValue.load() == value)
            entry.setFromTarget (newValue);
    }
}
