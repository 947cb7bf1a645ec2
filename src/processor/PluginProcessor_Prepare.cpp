// Preparation, release and reset of the audio path, the bus layouts and the tail length.

#include "processor/PluginProcessor.h"

#include "processor/audio/TailLength.h"

namespace
{
constexpr int kMinBufferSamples = 8192;
// The voices' storage is sized once for this rate, so that a host rate change between blocks can
// re-prepare them on the audio thread without allocating.
constexpr double kReservedRate = 192000.0;
} // namespace

void OrvexSynthAudioProcessor::prepareVoices (double rate)
{
    const double reserve = juce::jmax (rate, kReservedRate);
    if (voicesReservedRate < reserve)
    {
        for (auto& engine : partEngines)
            engine->reserve (reserve);
        voicesReservedRate = reserve;
    }

    for (int part = 0; part < kNumParts; ++part)
    {
        partEngines[(size_t) part]->prepare (rate);
        arpeggiators[(size_t) part].reset (rate);
        arpeggiators[(size_t) part].active = false;
        soundedLastBlock[(size_t) part].store (false);
    }
}

void OrvexSynthAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    partWorkers.start (juce::jmin (PartWorkers::chooseWorkerCount() - 1, PartWorkers::kMaxWorkers));
    prepareVoices (sampleRate);
    prepared.store (false);

    {
        const juce::ScopedLock scope (partLock);
        for (auto& engine : partEngines)
            if (engine->paramBuffers.hasUnconsumed())
                engine->paramBuffers.consumePublished (engine->paramIndex.values.data(), kPartParamCount);
    }
    preparedSampleRate.exchange (sampleRate);
    preparedBlockSize.store (maximumExpectedSamplesPerBlock);

    for (int part = 0; part < kNumParts; ++part)
        rebuildFxChain (part, true);
    {
        const juce::ScopedLock scope (partLock);
        for (auto& engine : partEngines)
            resetPartFx (engine->fx);
        freeRetiredUnits();
    }

    startTimer (kTimerIntervalMs);

    const int samples = juce::jmax (maximumExpectedSamplesPerBlock, kMinBufferSamples);
    if (mixBuffer.getNumChannels() != 3 || mixBuffer.getNumSamples() != samples)
        mixBuffer.setSize (3, samples);
    if (partBuffers.getNumChannels() != 2 * kNumParts || partBuffers.getNumSamples() != samples)
        partBuffers.setSize (2 * kNumParts, samples);

    master.snap (masterVolumeValue != nullptr ? masterVolumeValue->load() : 0.0f);
    lastBlockTick.store (0);
    intervalClock = 0;
    intervalPeak = 0.0;
    blockIntervalPeakMs.store (0.0f);
    wasSuspended = isSuspended();
    prepared.store (true);
}

void OrvexSynthAudioProcessor::releaseResources()
{
    // A running AI request is left running: hosts release resources to change the block size,
    // and the request's outcome and account update must still arrive.
    partWorkers.stop();
    prepared.store (false);
    stopTimer();
    {
        const juce::ScopedLock scope (partLock);
        for (auto& engine : partEngines)
            if (engine->paramBuffers.hasUnconsumed())
                engine->paramBuffers.consumePublished (engine->paramIndex.values.data(), kPartParamCount);
    }
    resetVoicesAndFx();
    parameterRouter.flushHostWrites();
    const juce::ScopedLock scope (partLock);
    freeRetiredUnits();
}

void OrvexSynthAudioProcessor::reset()
{
    resetVoicesAndFx();
}

void OrvexSynthAudioProcessor::resetVoicesAndFx()
{
    const double rate = getSampleRate();
    for (int part = 0; part < kNumParts; ++part)
    {
        auto& engine = *partEngines[(size_t) part];
        engine.reset (rate > 0.0 ? rate : engine.pool.sampleRate);
        arpeggiators[(size_t) part].reset (rate > 0.0 ? rate : arpeggiators[(size_t) part].sampleRate);
        soundedLastBlock[(size_t) part].store (false);
    }
    master.snap (masterVolumeValue != nullptr ? masterVolumeValue->load() : 0.0f);
}

bool OrvexSynthAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // The main output may be stereo or mono; every part output is stereo or disabled.
    const auto main = layouts.getMainOutputChannelSet();
    if (main != juce::AudioChannelSet::stereo() && main != juce::AudioChannelSet::mono())
        return false;
    for (int bus = 1; bus < layouts.outputBuses.size(); ++bus)
    {
        const auto& set = layouts.outputBuses.getReference (bus);
        if (! set.isDisabled() && set != juce::AudioChannelSet::stereo())
            return false;
    }
    return true;
}

double OrvexSynthAudioProcessor::getTailLengthSeconds() const
{
    // The host asks on a thread of its choice: the part's values are read under the part lock, as
    // the state writer reads them, so that no edit is half applied and no buffer is rewritten
    // while it is read.
    const juce::ScopedLock scope (partLock);
    const int part = editedPart.load();
    return partTailSeconds ([&] (const juce::String& identifier, float fallback)
                            { return getPartParamById (part, identifier, fallback); },
                            hostTempo.load());
}
