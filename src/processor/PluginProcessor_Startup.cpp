// The end of start-up on the message thread: the factory default sound for an instance that has
// no sound yet, and the account.

#include "processor/PluginProcessor.h"

#include "bank/FactoryBank.h"
#include "processor/persistence/FactoryInstaller.h"

bool OrvexSynthAudioProcessor::loadDefaultSound()
{
    const FactoryPreset* preset = nullptr;
    for (const auto& candidate : getFactoryPresetBank())
        if (juce::String::fromUTF8 (candidate.name) == OX4FactoryInstall::kDefaultSoundName)
        {
            preset = &candidate;
            break;
        }
    if (preset == nullptr)
        return false;

    EditSnapshot snapshot;
    snapshot.label = juce::String::fromUTF8 (preset->name);
    for (const auto& [identifier, value] : preset->values)
        snapshot.values[juce::String (identifier)] = (float) value;
    applyPresetSnapshot (snapshot, true);

    const int part = editedPart.load();
    const auto prompt = juce::String::fromUTF8 (preset->description);
    lastPromptSlots.set (part, prompt);
    promptRevision.fetch_add (1);
    presetNameSlots.set (part, snapshot.label);

    // The default sound is where the part's history begins: no undo leads back to the empty
    // initial sound.
    undoHistories.dropPending();
    undoHistories.stopMerging();
    if (auto* history = undoHistories.history (part))
        history->restartFromCurrent (snapshot.label, prompt);
    return true;
}

void OrvexSynthAudioProcessor::finishStartup()
{
    {
        const juce::ScopedLock scope (stateLock);
        const int status = stateStatus.load();
        if ((status == stateFresh || status == stateOpenFailed) && loadDefaultSound())
            stateStatus.store (stateDefaultSound);
    }
    loadAccountAndStartTicker();
    startupMessageHandled.store (true);
}
