// The processor's 50 ms timer, the deferred effect-chain rebuild and the listener that counts
// host-parameter changes.

#include "processor/PluginProcessor.h"

void OrvexSynthAudioProcessor::timerCallback()
{
    syncQuickControlsToHost();
    parameterRouter.flushHostWrites();

    const juce::ScopedLock scope (partLock);
    reapplyWaitingPublications();

    for (const auto& mask : fxRebuildMask)
        if (mask.load() != 0)
        {
            triggerAsyncUpdate();
            break;
        }
}

// A publication that no block has taken (the host stopped calling the audio callback after the
// edit) is applied here once the audio thread has been silent for the re-apply limit.
void OrvexSynthAudioProcessor::reapplyWaitingPublications()
{
    const double rate = preparedSampleRate.load();
    const int blockSize = preparedBlockSize.load();
    const double blockMs = rate > 0.0 && blockSize > 0 ? blockSize * 1000.0 / rate : 0.0;
    const double limit = juce::jmin (2000.0, juce::jmax (100.0, 3.0 * juce::jmax (blockMs, (double) blockIntervalPeakMs.load())));
    const int64_t blocks = blockCounter.load();
    const uint32_t tick = juce::Time::getMillisecondCounter();

    for (int part = 0; part < kNumParts; ++part)
    {
        auto& engine = *partEngines[(size_t) part];
        auto& buffers = engine.paramBuffers;
        auto& watch = reapplyWatch[(size_t) part];
        const int revision = buffers.revision.load();
        if (revision == buffers.consumed.load())
        {
            watch.revision = 0;
            continue;
        }
        if (watch.revision != revision || watch.blockCounter != blocks)
        {
            watch = { revision, blocks, tick };
            continue;
        }
        if ((double) (uint32_t) (tick - watch.tick) >= limit)
        {
            if (buffers.hasUnconsumed())
                buffers.consumePublished (engine.paramIndex.values.data(), kPartParamCount);
            watch.revision = 0;
        }
    }
}

void OrvexSynthAudioProcessor::handleAsyncUpdate()
{
    const juce::ScopedLock scope (partLock);
    for (int part = 0; part < kNumParts; ++part)
        if (fxRebuildMask[(size_t) part].load() != 0)
            rebuildFxChain (part, false);
}

void OrvexSynthAudioProcessor::ParamRevisionListener::parameterValueChanged (int parameterIndex, float newValue)
{
    processor.processorRevision.fetch_add (1);
    if (processor.stateStatus.load() >= stateDefaultSound)
        return;
    const auto& list = processor.getParameters();
    if (parameterIndex < 0 || parameterIndex >= list.size())
        return;
    // A parameter moved back to its default does not count as an edit.
    if (newValue == list[parameterIndex]->getDefaultValue())
        return;
    processor.markStateEdited();
}
