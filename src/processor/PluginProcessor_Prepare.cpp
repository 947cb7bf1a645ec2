// Preparation, release and reset of the audio path, the bus layouts and the tail length.

#include "processor/PluginProcessor.h"

#include "params/ParamCatalogue.h"
#include "fx/chain/FxSlotKind.h"
#include "params/FxParamCatalogue.h"

#include <cstring>

namespace
{
constexpr int kMinBufferSamples = 8192;
// The voices' storage is sized once for this rate, so that a host rate change between blocks can
// re-prepare them on the audio thread without allocating.
constexpr double kReservedRate = 192000.0;
constexpr float kRateBeats[6] = { 0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f };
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
    const double env = juce::jmax (readEditedPartValue ("fEnvR"), readEditedPartValue ("aEnvR"));
    const int part = editedPart.load();
    const auto& kinds = fxSlotParamIds();
    const auto& switches = fxSlotOnParamIds();
    const auto& frame = fxFrameParamIds();
    const double tempo = hostTempo.load() > 1.0 ? hostTempo.load() : 120.0;

    // The real value of the slot's effect parameter with this identifier, 0 when the kind has none.
    const auto slotReal = [&] (int slot, int kind, const char* id)
    {
        const auto& specs = getFxParamCatalogue()[(size_t) kind];
        for (size_t k = 0; k < specs.size() && k < 12; ++k)
            if (std::strcmp (specs[k].id, id) == 0)
                return specs[k].toRealValue (getPartParamById (part, frame[(size_t) slot * 12 + k], 0.0f));
        return 0.0f;
    };

    double fx = 0.0;
    for (int slot = 0; slot < kFxSlots; ++slot)
    {
        if (getPartParamById (part, switches[(size_t) slot], 1.0f) < 0.5f)
            continue;
        const int kind = fxSlotKind (getPartParamById (part, kinds[(size_t) slot], 0.0f));
        if (kind == (int) FxKind::Delay)
        {
            const int timeIndex = juce::jlimit (0, 5, (int) slotReal (slot, kind, "fxDelayTime"));
            const double t = kRateBeats[timeIndex] * 60.0 / tempo;
            const double fb = slotReal (slot, kind, "fxDelayFb");
            if (fb < 0.0)
                fx += t;
            else
            {
                const double f = juce::jmin (fb, 0.95);
                fx += f > 0.001 ? t * 3.0 / -std::log10 (f) : t;
            }
        }
        else if (kind == (int) FxKind::Reverb)
        {
            const double size = juce::jlimit (0.0, 1.0, (double) slotReal (slot, kind, "fxReverbSize"));
            const double damp = juce::jlimit (0.0, 1.0, (double) slotReal (slot, kind, "fxReverbDamping"));
            fx += (1.0 - 0.5 * damp) * (9.0 * size + 0.3);
        }
    }
    return juce::jlimit (0.1, 30.0, juce::jmax (env, fx));
}
