// The host's audio callback: published values, quick controls, the keyboard merge, suspension,
// rate and tempo, the per-part configuration, the block scheduler, bus routing and the master
// stage.

#include "processor/PluginProcessor.h"
#include "processor/audio/EmptyChainPass.h"

#include <cmath>

namespace
{
float rawValue (const std::atomic<float>* value, float fallback) noexcept
{
    return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
}

int choiceOf (const float* p, float fallback, int last) noexcept
{
    return juce::jlimit (0, last, (int) paramValue (p, fallback));
}
} // namespace

double OrvexSynthAudioProcessor::blockSampleRate() const noexcept
{
    const double prepared = preparedSampleRate.load();
    if (prepared > 0.0)
        return prepared;
    return getSampleRate() > 0.0 ? getSampleRate() : 48000.0;
}

void OrvexSynthAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();

    for (auto& engine : partEngines)
        engine->paramBuffers.pollPublished (engine->paramIndex.values.data(), kPartParamCount,
                                            engine->assigned.load (std::memory_order_acquire) != 0,
                                            engine->fade.phase == 2);
    forwardQuickControls();

    const int mainChannels = juce::jmin (getMainBusNumOutputChannels(), buffer.getNumChannels());
    if (n < 1 || mainChannels < 1)
    {
        buffer.clear();
        blockCounter.fetch_add (1);
        return;
    }
    // The master stage writes every sample of the main bus's first one or two channels; the other
    // channels (the part buses, which parts add into) start from silence.
    for (int channel = juce::jmin (mainChannels, 2); channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, n);

    keyboardState.processNextMidiBuffer (midi, 0, n, true);

    const bool suspended = isSuspended();
    if (wasSuspended && ! suspended)
        resetVoicesAndFx();
    wasSuspended = suspended;

    // A host that changes its rate between blocks gets voices prepared for the new rate before
    // the first sample of it is rendered.
    const double hostRate = getSampleRate();
    const double preparedRate = preparedSampleRate.load();
    if (hostRate > 0.0 && preparedRate > 0.0 && std::abs (hostRate - preparedRate) > 0.5)
    {
        if (hostRate <= voicesReservedRate)
            for (int part = 0; part < kNumParts; ++part)
            {
                partEngines[(size_t) part]->prepare (hostRate);
                arpeggiators[(size_t) part].reset (hostRate);
            }
        resetVoicesAndFx();
        preparedSampleRate.exchange (hostRate);
        for (int part = 0; part < kNumParts; ++part)
            requestFxRebuild (part, 0xff);
    }

    double tempo = 120.0;
    double reported = 0.0;
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            if (const auto bpm = position->getBpm())
                tempo = reported = *bpm;
    // The audio thread alone writes the tempo, the lap times, the published peak and the block
    // count: plain stores (no locked exchanges) publish them, and only a change is stored.
    if (hostTempo.load (std::memory_order_relaxed) != reported)
    {
        hostTempo.store (reported, std::memory_order_release);
        processorRevision.fetch_add (1);
    }

    const uint32_t now = juce::Time::getMillisecondCounter();
    lastBlockTick.store (now == 0 ? 1 : now, std::memory_order_release);
    if (intervalClock != 0)
    {
        const uint32_t ms = now - intervalClock;
        const double dt = (double) ms;
        // A host calls at a steady interval: the decay of the last interval serves again.
        if (ms != intervalDecayMs)
        {
            intervalDecayMs = ms;
            intervalDecay = std::exp (-dt / 4000.0);
        }
        intervalPeak = dt <= 2000.0 ? juce::jmax (dt, intervalPeak * intervalDecay) : 0.0;
    }
    intervalClock = now;
    blockIntervalPeakMs.store ((float) intervalPeak, std::memory_order_release);

    const double rate = blockSampleRate();
    if (rate != blockFadeRate)
    {
        blockFadeRate = rate;
        blockFade.setSampleRate (rate);
    }
    const int qualityIndex = juce::jlimit (0, 2, (int) std::lround (rawValue (oversamplingValue, 1.0f)));
    int factor = 1 << qualityIndex;
    while (factor > 1 && factor * rate > 192001.0)
        factor /= 2;
    effectiveOversampling = factor;

    if (mixBuffer.getNumSamples() < n)
        mixBuffer.setSize (3, n, false, false, true);
    if (partBuffers.getNumSamples() < n)
        partBuffers.setSize (2 * kNumParts, n, false, false, true);

    bool anySolo = false;
    for (int part = 0; part < kNumParts; ++part)
        anySolo = anySolo || rawValue (partMixerValues[(size_t) part][3], 0.0f) > 0.5f;

    // Each part's configuration touches only that part. While two or more parts render, the part
    // workers share it (and are awake by the time the parts render); an idle instrument or a
    // single part does not wake them.
    const int workers = multicore.load() ? partWorkers.getWorkerCount() : 0;
    const int configureWorkers = partsScheduledLastBlock >= 2 ? workers : 0;
    PartConfiguration configuration { this, n, rate, tempo, midi.isEmpty(), anySolo, {} };
    int preferred[kNumParts];
    for (int part = 0; part < kNumParts; ++part)
        preferred[part] = part % (configureWorkers + 1);
    partWorkers.setActiveWorkers (configureWorkers);
    partWorkers.run (&OrvexSynthAudioProcessor::configurePartJob, &configuration, kNumParts, preferred);

    int scheduledParts = 0;
    for (int part = 0; part < kNumParts; ++part)
    {
        auto& job = partJobs[(size_t) part];
        job.scheduled = job.mixed = false;
        if (! configuration.scheduled[part])
            continue;
        job.numSamples = n;
        job.written = job.renderLength = job.cursor = 0;
        job.dispatchNow = false;
        job.segmentCount = job.currentSegment = job.eventCount = 0;
        job.peak = 0.0f;
        job.midiNext = midi.cbegin();
        job.midiEnd = midi.cend();
        job.outLeft = partBuffers.getWritePointer (2 * part);
        job.outRight = partBuffers.getWritePointer (2 * part + 1);
        job.scheduled = job.mixed = true;
        // Every part runs at one rate as a rule: the step of the last rate serves again.
        const double partRate = job.engine->pool.sampleRate;
        if (partRate != subBlockRate)
        {
            subBlockRate = partRate;
            const double s = partRate * 0.000667;
            subBlockSize = 1 << juce::jlimit (0, 8, (int) std::lround (std::log2 (juce::jmax (1.0, s))));
        }
        job.subBlock = subBlockSize;
        ++scheduledParts;
    }

    partsScheduledLastBlock = scheduledParts;
    partWorkers.setActiveWorkers (juce::jmin (workers, scheduledParts - 1));
    scheduleBlock (0, kNumParts);
    partWorkers.setActiveWorkers (0);

    const auto mainMix = routePartsToBuses (buffer, n);

    master.masterGainTarget = MasterStage::gainOfVolume (rawValue (masterVolumeValue, 0.0f));
    float* out[2] = { buffer.getWritePointer (0), mainChannels >= 2 ? buffer.getWritePointer (1) : nullptr };
    master.process (mainMix.first, mainMix.second, mixBuffer.getWritePointer (2), out,
                    mainChannels, n, rate, volumeCcGain.load() * expressionCcGain.load(),
                    rawValue (hostBypassValue, 0.0f) > 0.5f);
    // A bus without its first channel (disabled, missing or mono) has no second one either.
    for (int bus = 1; bus <= kNumParts; ++bus)
        if (float* left = busChannel (buffer, bus, 0, n))
        {
            MasterStage::finishPartBus (left, mixBuffer.getReadPointer (2), n);
            if (float* right = busChannel (buffer, bus, 1, n))
                MasterStage::finishPartBus (right, mixBuffer.getReadPointer (2), n);
        }
    publishedOutputPeak.store (master.outputPeak, std::memory_order_release);
    blockCounter.store (blockCounter.load (std::memory_order_relaxed) + 1, std::memory_order_release);
}

float* OrvexSynthAudioProcessor::busChannel (juce::AudioBuffer<float>& buffer, int bus, int channel, int n) noexcept
{
    // A disabled bus has no channels: its cached channel count says so without a look at its
    // layout.
    const auto* output = getBus (false, bus);
    if (output == nullptr || output->getNumberOfChannels() < 2 || buffer.getNumSamples() < n)
        return nullptr;
    const int index = getChannelIndexInProcessBlockBuffer (false, bus, channel);
    return index >= 0 && index < buffer.getNumChannels() ? buffer.getWritePointer (index) : nullptr;
}

std::pair<const float*, const float*> OrvexSynthAudioProcessor::routePartsToBuses (juce::AudioBuffer<float>& buffer,
                                                                                   int n) noexcept
{
    // A lone part routed to the main mix is the mix as it is (the master stage adds the 0 a sum
    // from silence would); a second one starts the sum in mixBuffer from the first plus 0.
    const PartRenderJob* firstMain = nullptr;
    bool mainSummed = false;
    float* mixLeft = mixBuffer.getWritePointer (0);
    float* mixRight = mixBuffer.getWritePointer (1);
    for (int part = 0; part < kNumParts; ++part)
    {
        const auto& job = partJobs[(size_t) part];
        if (! job.mixed)
            continue;
        const int bus = (int) rawValue (partMixerValues[(size_t) part][4], 0.0f);
        float* left = bus >= 1 && bus <= kNumParts ? busChannel (buffer, bus, 0, n) : nullptr;
        float* right = left != nullptr ? busChannel (buffer, bus, 1, n) : nullptr;
        if (left == nullptr || right == nullptr)
        {
            if (firstMain == nullptr)
            {
                firstMain = &job;
                continue;
            }
            if (! mainSummed)
            {
                mainSummed = true;
                juce::FloatVectorOperations::add (mixLeft, firstMain->outLeft, 0.0f, n);
                juce::FloatVectorOperations::add (mixRight, firstMain->outRight, 0.0f, n);
            }
            left = mixLeft;
            right = mixRight;
        }
        juce::FloatVectorOperations::add (left, job.outLeft, n);
        juce::FloatVectorOperations::add (right, job.outRight, n);
    }
    if (firstMain != nullptr && ! mainSummed)
        return { firstMain->outLeft, firstMain->outRight };
    if (firstMain == nullptr)
        for (int channel = 0; channel < 2; ++channel)
            mixBuffer.clear (channel, 0, n);
    return { mixLeft, mixRight };
}

void OrvexSynthAudioProcessor::configurePartJob (void* context, int part) noexcept
{
    auto& c = *static_cast<PartConfiguration*> (context);
    c.scheduled[part] = c.processor->configurePartForBlock (part, c.numSamples, c.rate, c.tempo, c.midiEmpty, c.anySolo);
}

bool OrvexSynthAudioProcessor::configurePartForBlock (int part, int n, double rate, double tempo, bool midiEmpty,
                                                      bool anySolo) noexcept
{
    auto& engine = *partEngines[(size_t) part];
    auto& job = partJobs[(size_t) part];
    auto& arp = arpeggiators[(size_t) part];
    job.engine = &engine;
    job.partIndex = part;

    // The audio side of a preset swap: fade out, wait for the store to apply it, fade in. The
    // fade's steps (a division each) are set only where they differ from those of the block's
    // rate, which the block computed once.
    auto& fade = engine.fade;
    if (fade.fadeOutStep != blockFade.fadeOutStep || fade.fadeInStep != blockFade.fadeInStep)
        fade.setSampleRate (rate);
    auto& buffers = engine.paramBuffers;
    const int request = buffers.presetSwapRequest.load (std::memory_order_acquire);
    const int done = buffers.presetSwapDone.load (std::memory_order_acquire);
    if ((uint64_t) (uint32_t) request != fade.seenRevision)
    {
        fade.seenRevision = (uint64_t) (uint32_t) request;
        if (request != done && (fade.phase == 0 || fade.phase == 3))
            fade.phase = 1;
    }
    bool restart = false;
    if ((fade.phase == 1 || fade.phase == 2) && (uint64_t) (uint32_t) done == fade.seenRevision)
    {
        restart = fade.phase == 2;
        fade.phase = 3;
        fade.gainRoot = std::sqrt (fade.gain);
    }

    // An emptied part fades out over the short fade, then loses every voice and effect tail.
    if (engine.silenceRequest.load (std::memory_order_acquire) != 0
        && engine.silenceRequest.exchange (0, std::memory_order_acq_rel) != 0)
    {
        engine.emptying = true;
        engine.emptyGain = 1.0f;
    }
    const auto finishEmptying = [&]
    {
        engine.pool.reset (rate);
        engine.level = 0.0f;
        arp.clearHeld();
        resetPartFx (engine.fx);
        engine.emptying = false;
        engine.emptyGain = 1.0f;
    };
    if (engine.emptying && engine.emptyGain <= 0.0f)
        finishEmptying();

    // Reset requests, synced LFOs, voice count, parameter read, oversampling, silence test.
    PartBlockContext context;
    context.sampleRate = rate;
    context.tempo = tempo;
    context.qualityFactor = effectiveOversampling;
    if (! engine.beginBlock (context))
    {
        soundedLastBlock[(size_t) part].store (false, std::memory_order_relaxed);
        return false;
    }

    // Mixer gains, needed only by a part that may render.
    const auto& mixer = partMixerValues[(size_t) part];
    const float level = juce::jlimit (-36.0f, 12.0f, rawValue (mixer[0], 0.0f));
    const float g = std::pow (10.0f, level * 0.05f);
    const float pan = juce::jlimit (-1.0f, 1.0f, rawValue (mixer[1], 0.0f));
    float panL = 1.0f, panR = 1.0f;
    if (pan != 0.0f)
    {
        const float angle = (pan + 1.0f) * juce::MathConstants<float>::pi / 4.0f;
        panL = std::cos (angle) * juce::MathConstants<float>::sqrt2;
        panR = std::sin (angle) * juce::MathConstants<float>::sqrt2;
    }
    float m = 1.0f;
    if (rawValue (mixer[2], 0.0f) > 0.5f)
        m = 0.0f;
    else if (anySolo)
        m = rawValue (mixer[3], 0.0f) > 0.5f ? 1.0f : 0.0f;
    job.leftGain = m * panL * g;
    job.rightGain = m * panR * g;

    // The effects frame of the block: units that match their slot's kind take their values, the
    // others are marked for the message thread to rebuild.
    FxBlockSettings fxSettings;
    fxSettings.sampleRate = rate;
    fxSettings.tempo = tempo;
    fxSettings.oversampling = effectiveOversampling;
    fxSettings.blockCounter = blockCounter.load();
    fxSettings.snap = restart;
    fxSettings.levelGain = g;
    fxSettings.panGain = juce::jmax (panL, panR);
    fillFxChainContext (engine, fxSettings, job.fx);

    const auto& params = engine.params;
    job.pitchBendRange = job.fx.pitchBendRange;
    job.width = job.fx.width;
    job.outputGain = job.fx.outputGain;
    job.arpOn = job.fx.arpEnabled;
    job.mpe = job.fx.mpeEnabled;
    if (arp.active != job.arpOn)
    {
        arp.active = job.arpOn;
        arp.clearHeld();
    }
    arp.configure (tempo, choiceOf (params.arpMode, 0.0f, 3), choiceOf (params.arpRate, 0.0f, 5),
                   paramValue (params.arpGate, 0.5f), choiceOf (params.arpOctaves, 0.0f, 3));

    job.presetRestart = restart;
    if (restart)
        engine.restartForPresetChange();

    // Nothing audible and nothing to start: the part is skipped.
    const auto& chain = engine.fx;
    const bool effectsSilent = ! job.fx.hasUnits
                               || (chain.asleep && job.fx.silenceThreshold > 0.0f && job.fx.silenceThreshold > chain.sleepLevel);
    const bool skip = job.fx.chainSettled && effectsSilent && ! job.arpOn && midiEmpty && ! restart && fade.phase == 0
                      && engine.voicesAtRest();
    if (skip && engine.emptying)
        finishEmptying();
    if (skip)
    {
        engine.pool.sampleClock += (uint64_t) n;
        engine.pool.advanceSilentVoices (n);
        if (job.fx.idleSamples < 0)
            engine.fx.quietCount = 0;
        soundedLastBlock[(size_t) part].store (false, std::memory_order_relaxed);
        return false;
    }
    return true;
}

void OrvexSynthAudioProcessor::runPartEffects (PartRenderJob& job, float* left, float* right, int count) noexcept
{
    if (! passEmptyChain (job.engine->fx, job.fx, count))
        processFxChainChunk (*job.engine, left, right, count, job.fx);
}
