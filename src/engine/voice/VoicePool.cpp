#include "engine/voice/VoicePool.h"

#include "engine/core/SpanFill.h"
#include "engine/fm/FmAlgorithms.h"
#include "engine/voice/FmVoiceFinish.h"
#include "engine/voice/VoiceMixSample.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Controller values: negative (and NaN) gives 0, above 1 gives 1.
float unitController (float value) noexcept
{
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

bool pedalDown (float value) noexcept { return value > 0.5f; }

bool ampIdle (const SynthVoice& v) noexcept { return v.ampEnv.state == Envelope::Idle; }

// Whether the voice renders its next span one sample long because a control moves too fast for
// a ramp: the first span after a note-on or a silent stretch, short filter-envelope and
// envelope-3 attacks, and a fast pitch envelope that still sweeps.
bool rendersSingleSamples (const SynthVoice& v) noexcept
{
    const bool fastFilterAttack = v.filterEnv.state == Envelope::Attack && v.filterEnv.attackTime < 0.002f;
    const bool fastEnv3Attack = v.env3.state == Envelope::Attack && v.env3.attackTime < 0.002f;
    const bool pitchSweeps = v.fastPitchEnv != 0 && std::fabs (v.pitchEnvAmount * v.pitchEnvLevel) > 0.01f;
    return v.snap != 0 || fastFilterAttack || fastEnv3Attack || pitchSweeps;
}

// Whether the voice limit may count the voice: its amp envelope runs and is not being killed.
bool countsAsActive (const SynthVoice& v) noexcept { return ! ampIdle (v) && ! v.ampEnv.killed; }

// An envelope that has reached a sustain level of exactly 0 is silent for good.
bool sustainsAtZero (const Envelope& e) noexcept
{
    return e.state == Envelope::Sustain && e.sustain == 0.0f;
}

bool fmCarriersQuiet (const FMVoice& fm) noexcept
{
    const int algorithm = fm.algorithm >= 0 && fm.algorithm < kFmAlgorithmCount ? fm.algorithm : 0;
    for (int op = 0; op < kFmOperatorCount; ++op)
    {
        if (! fmIsCarrier (algorithm, op))
            continue;
        const Envelope& e = fm.ops[op].env;
        if (e.state != Envelope::Idle && ! sustainsAtZero (e))
            return false;
    }
    return true;
}

// The string is quiet when it was never prepared, or when it is not being bowed and everything it
// holds lies below the silence threshold.
bool stringQuiet (KarplusStrongEngine& ks) noexcept
{
    if (ks.delayLine.empty())
        return true;
    const bool bowed = ks.exciter == KarplusStrongEngine::Bow && ks.bowing != 0;
    return ! bowed && ks.peakLevel() < VoicePool::kSilenceThreshold;
}

// Sub and noise neither sound nor are modulated.
bool subAndNoiseOff (const SynthVoice& v, const ParamPointers& p) noexcept
{
    if (paramValue (p.subLevel, 0.0f) > 0.0f || paramValue (p.noiseLevel, 0.0f) > 0.0f)
        return false;
    return ! v.modMatrix.isDestinationActive (ModMatrix::dstSubLevel)
           && ! v.modMatrix.isDestinationActive (ModMatrix::dstNoiseLevel);
}

constexpr float kOutputScale = 0.35355338f;    // part sum, mid and side
constexpr float kFoldOffBelow = 0.01f;
} // namespace

// ---------------------------------------------------------------------------------------------
// Allocation

int32_t VoicePool::engineIndex() const noexcept
{
    if (params == nullptr || params->engine == nullptr)
        return -1;
    const float e = *params->engine;
    return e > -1.0f && e < 64.0f ? static_cast<int32_t> (e) : -1;
}

void VoicePool::markNoteStart (SynthVoice& v, int32_t key, float velocity) noexcept
{
    v.ksVoice = engineIndex() == engineKarplusStrong ? 1 : 0;
    v.key = key;
    v.noteVelocity = velocity;
    v.age = ageCounter->fetch_add (1, std::memory_order_relaxed) + 1;
    v.retriggered = 0;
    v.gate = 1;
}

void VoicePool::startVoice (int32_t index, int32_t key, float velocity) noexcept
{
    SynthVoice& v = voices[index];
    v.keyStack.clear();
    v.heldByPedal = 0;
    v.sostenutoHeld = 0;
    v.silent = 0;
    v.release();
    v.noteOn (key, velocity, false);
    markNoteStart (v, key, velocity);
}

int32_t VoicePool::findRepluckVoice (int32_t key) const noexcept
{
    int32_t chosen = -1;
    for (int32_t i = 0; i < voiceCount; ++i)
    {
        const SynthVoice& v = voices[i];
        if (v.key != -1 || v.ksVoice == 0 || ! countsAsActive (v) || ! (v.outputPeak >= kRepluckMinPeak)
            || v.currentNote != key)
            continue;
        if (chosen < 0 || v.age > voices[chosen].age)
            chosen = i;
    }
    return chosen;
}

int32_t VoicePool::findStealVoice() const noexcept
{
    int32_t chosen = 0;
    for (int32_t i = 1; i < voiceCount; ++i)
    {
        const SynthVoice& v = voices[i];
        const SynthVoice& c = voices[chosen];
        switch (stealMode)
        {
            case stealOldest:      if (v.age < c.age) chosen = i; break;
            case stealLowestVel:   if (v.noteVelocity < c.noteVelocity) chosen = i; break;
            case stealHighestNote: if (v.key > c.key) chosen = i; break;
            default:               return 0;
        }
    }
    return chosen;
}

int32_t VoicePool::allocateAndStart (int32_t key, float velocity) noexcept
{
    if (voiceCount <= 1)
    {
        // Mono: held keys stay stacked on voice 0 for legato and last-note priority.
        SynthVoice& v = voices[0];
        v.noteOn (key, velocity, legato != 0);
        markNoteStart (v, key, velocity);
        return 0;
    }

    for (int32_t i = 0; i < voiceCount; ++i)
    {
        if (voices[i].key != key)
            continue;
        // Re-strike of a key that still has its voice. When the key was still down, a note-off
        // inside the window belongs to the earlier note and must not end this one.
        const bool wasDown = voices[i].gate != 0;
        startVoice (i, key, velocity);
        voices[i].retriggered = wasDown ? 1 : 0;
        voices[i].retriggerDeadline = wasDown ? sampleClock + retriggerWindow : 0;
        return i;
    }

    if (engineIndex() == engineKarplusStrong)
    {
        // A released string that still rings is plucked again in its own voice.
        const int32_t i = findRepluckVoice (key);
        if (i >= 0)
        {
            startVoice (i, key, velocity);
            return i;
        }
    }

    for (int32_t i = 0; i < voiceCount; ++i)
    {
        if (voices[i].key == -1 && ampIdle (voices[i]))
        {
            startVoice (i, key, velocity);
            return i;
        }
    }

    const int32_t i = findStealVoice();
    startVoice (i, key, velocity);
    return i;
}

void VoicePool::noteOn (int32_t key, float velocity) noexcept
{
    // -1 marks a free voice: it can never be a key.
    if (key < 0)
        return;
    allocateAndStart (key, velocity);
}

void VoicePool::channelNoteOn (int32_t channel, int32_t key, float velocity) noexcept
{
    // The index comes back from the allocation itself: looking the voice up by the shared age
    // counter afterwards could meet another part's increment.
    if (key < 0)
        return;
    voices[allocateAndStart (key, velocity)].channel = channel;
}

void VoicePool::releaseVoiceKey (SynthVoice& v, int32_t key) noexcept
{
    v.releaseKey (key);
    v.retriggered = 0;
    // A voice that still holds keys (a mono voice kept across a change to more voices) goes on
    // answering to the key it now plays, so that key's note-off can still release it.
    const bool holding = ! v.keyStack.empty();
    v.gate = holding ? 1 : 0;
    v.key = holding ? v.currentNote : -1;
}

// A mono voice kept across a change to more voices may still hold keys besides the one it
// answers to, and another voice may have taken one of them when it was struck again. When a key
// comes up, every stack that still holds it lets it go (after the voice that answered to it);
// otherwise a voice would fall back to a key that is no longer down and sound on with nothing
// held. In ordinary polyphonic playing no other stack holds the key and nothing changes.
void VoicePool::releaseKeyFromOtherStacks (int32_t key) noexcept
{
    for (SynthVoice& v : voices)
        if (v.keyStack.contains (key))
            releaseVoiceKey (v, key);
}

void VoicePool::noteOff (int32_t key) noexcept
{
    if (voiceCount <= 1)
    {
        SynthVoice& v = voices[0];
        v.releaseKey (key);
        v.retriggered = 0;
        v.gate = v.keyStack.empty() ? 0 : 1;
        if (ampIdle (v))
            v.key = -1;
        else if (! v.keyStack.empty())
            v.key = v.currentNote;
        return;
    }

    for (int32_t i = 0; i < voiceCount; ++i)
    {
        SynthVoice& v = voices[i];
        if (v.key != key)
            continue;
        if (v.retriggered != 0 && v.retriggerDeadline >= sampleClock)
        {
            // The earlier note's note-off arriving right after the re-strike.
            v.retriggered = 0;
            v.gate = 0;
            return;
        }
        releaseVoiceKey (v, key);
        break;
    }
    releaseKeyFromOtherStacks (key);
}

void VoicePool::channelNoteOff (int32_t channel, int32_t key) noexcept
{
    for (SynthVoice& v : voices)
    {
        if (v.key != key || v.channel != channel)
            continue;
        releaseVoiceKey (v, key);
        if (v.key == -1)
            v.channel = -1;
        releaseKeyFromOtherStacks (key);
        return;
    }
    noteOff (key);
}

void VoicePool::releaseForGood (SynthVoice& v) noexcept
{
    v.keyStack.clear();
    v.heldByPedal = 0;
    v.sostenutoHeld = 0;
    v.silent = 0;
    v.release();
    v.key = -1;
    v.retriggered = 0;
    v.gate = 0;
}

void VoicePool::allNotesOff() noexcept
{
    for (SynthVoice& v : voices)
        releaseForGood (v);
}

void VoicePool::soundOff() noexcept
{
    for (SynthVoice& v : voices)
    {
        v.keyStack.clear();
        v.sustainDown = 0;
        v.heldByPedal = 0;
        v.silent = 0;
        v.ampEnv.silence();
        v.filterEnv.silence();
        v.env3.silence();
        for (FmOperator& op : v.fm.ops)
            op.env.gateOff();
        v.ks.stopBowing();
        v.granular.stopSpawning();
        v.modal.stopExciter();
        v.key = -1;
        v.retriggered = 0;
        v.gate = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Controllers and pedals

void VoicePool::setPitchBend (int32_t channel, float semitones) noexcept
{
    for (SynthVoice& v : voices)
        if (channel < 0 || v.channel == channel)
            v.pitchBend = semitones;
}

void VoicePool::setPressure (int32_t channel, float value) noexcept
{
    const float a = unitController (value);
    for (SynthVoice& v : voices)
        if (channel < 0 || v.channel == channel)
            v.aftertouch = a;
}

void VoicePool::setPolyPressure (int32_t key, float value) noexcept
{
    const float a = unitController (value);
    for (SynthVoice& v : voices)
        if (v.key == key)
            v.aftertouch = a;
}

void VoicePool::setModWheel (float value) noexcept
{
    const float m = unitController (value);
    for (SynthVoice& v : voices)
        v.modWheel = m;
}

void VoicePool::setSlide (int32_t channel, float value) noexcept
{
    const float s = unitController (value);
    for (SynthVoice& v : voices)
        if (channel < 0 || v.channel == channel)
            v.slide = s;
}

void VoicePool::setSustain (float value) noexcept
{
    const bool down = pedalDown (value);
    for (SynthVoice& v : voices)
    {
        v.sustainDown = down ? 1 : 0;
        if (! down && v.heldByPedal != 0 && v.keyStack.empty() && v.sostenutoHeld == 0)
        {
            v.release();
            v.heldByPedal = 0;
        }
    }
}

void VoicePool::setSostenuto (float value) noexcept
{
    const bool down = pedalDown (value);
    for (SynthVoice& v : voices)
    {
        if (down)
        {
            // The pedal catches exactly the voices held or sounding at this moment.
            v.sostenutoHeld = (! v.keyStack.empty() || ! ampIdle (v)) ? 1 : 0;
            continue;
        }
        v.sostenutoHeld = 0;
        if (v.sustainDown == 0 && v.heldByPedal != 0 && v.keyStack.empty())
        {
            v.release();
            v.heldByPedal = 0;
        }
    }
}

void VoicePool::resetChannelControllers (int32_t channel) noexcept
{
    for (SynthVoice& v : voices)
    {
        if (v.channel != channel)
            continue;
        v.pitchBend = 0.0f;
        v.aftertouch = 0.0f;
    }
}

void VoicePool::resetControllers() noexcept
{
    for (SynthVoice& v : voices)
    {
        v.pitchBend = 0.0f;
        v.modWheel = 0.0f;
        v.aftertouch = 0.0f;
        v.sustainDown = 0;
        if (v.heldByPedal != 0 && v.keyStack.empty())
        {
            v.release();
            v.heldByPedal = 0;
        }
        v.sostenutoHeld = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Block set-up

void VoicePool::setSampleRate (double newSampleRate) noexcept
{
    const double samples = std::round (0.02 * newSampleRate);
    retriggerWindow = samples >= 1.0 ? static_cast<uint64_t> (samples) : 1;
}

void VoicePool::reset (double newSampleRate) noexcept
{
    for (SynthVoice& v : voices)
    {
        v.reset();
        v.key = -1;
        v.age = 0;
        v.noteVelocity = 0.0f;
        v.retriggered = 0;
        v.retriggerDeadline = 0;
        v.gate = 0;
    }
    ownAgeCounter.store (0, std::memory_order_relaxed);
    sampleClock = 0;
    segmentVoiceCount = 0;
    stepAwakeCount = 0;
    envFollow = 0.0f;
    if (newSampleRate > 0.0)
        sampleRate = newSampleRate;
    setSampleRate (sampleRate);
}

void VoicePool::setVoiceCount (int32_t count) noexcept
{
    count = count < 1 ? 1 : (count > kPoolVoices ? kPoolVoices : count);
    const int32_t old = voiceCount;
    voiceCount = count;

    for (int32_t i = count; i < old; ++i)
    {
        releaseForGood (voices[i]);
        voices[i].channel = -1;
    }

    if (count == old)
        return;
    for (SynthVoice& v : voices)
        v.retriggered = 0;
    // The mono voice becomes an ordinary voice; it stays with its keys while they are held.
    if (old < 2 && count >= 2 && voices[0].keyStack.empty())
        voices[0].key = -1;
}

void VoicePool::setOversampling (int32_t factor) noexcept
{
    if (factor == oversampling)
        return;
    oversampling = factor;
    for (SynthVoice& v : voices)
    {
        v.parameterStamp = 0;
        v.oversampling = factor;
        v.fm.setOversampling (fmOversamplingFactor (factor, v.sampleRate));
        v.filter1Mid.setOversampling (factor);
        v.filter2Mid.setOversampling (factor);
        v.filter1Side.setOversampling (factor);
        v.filter2Side.setOversampling (factor);
        v.driveMid.setOversampling (factor);
        v.driveSide.setOversampling (factor);
    }
}

bool VoicePool::voiceIsSilent (SynthVoice& v) const noexcept
{
    if (! (v.outputPeak < kSilenceThreshold))
        return false;
    if (sustainsAtZero (v.ampEnv))
        return true;
    if (! subAndNoiseOff (v, *params))
        return false;
    switch (engineIndex())
    {
        case engineFm:            return fmCarriersQuiet (v.fm);
        case engineKarplusStrong: return stringQuiet (v.ks);
        case engineGranular:      return v.granular.isQuiet();
        case engineModal:         return v.modal.isDecayed();
        default:                  return false;
    }
}

void VoicePool::updateSilence() noexcept
{
    for (SynthVoice& v : voices)
        v.silent = (! ampIdle (v) && params != nullptr && voiceIsSilent (v)) ? 1 : 0;
}

void VoicePool::restartHeldVoices() noexcept
{
    for (SynthVoice& v : voices)
    {
        const int32_t stage = v.ampEnv.state;
        const bool sounding = stage == Envelope::Attack || stage == Envelope::Decay || stage == Envelope::Sustain;
        const bool held = ! v.keyStack.empty() && sounding
                          && (stage == Envelope::Attack || v.outputPeak >= kRepluckMinPeak);

        int32_t keys[VoiceKeyStack::kCapacity];
        int32_t keyCount = 0;
        if (held)
            for (; keyCount < v.keyStack.size(); ++keyCount)
                keys[keyCount] = v.keyStack[keyCount];

        const uint8_t sustain = v.sustainDown;
        const uint8_t sostenuto = v.sostenutoHeld;
        v.reset();
        v.sustainDown = sustain;
        if (! held)
            continue;

        for (int32_t k = 0; k + 1 < keyCount; ++k)
            v.keyStack.push_back (keys[k]);
        v.noteOn (keys[keyCount - 1], v.noteVelocity, false);
        v.sostenutoHeld = sostenuto;
    }
}

void VoicePool::advanceAmpEnvelope (SynthVoice& v, int32_t count) noexcept
{
    for (int32_t done = 0; done < count && ! ampIdle (v);)
    {
        const int32_t n = count - done < kVoiceMaxSamples ? count - done : kVoiceMaxSamples;
        if (v.renderAmpEnvelope (n, nullptr, nullptr) <= 0)
            break;
        done += n;
    }
}

void VoicePool::advanceSilentVoices (int32_t count) noexcept
{
    if (params == nullptr)
        return;
    for (SynthVoice& v : voices)
    {
        if (v.silent == 0)
            continue;
        advanceAmpEnvelope (v, count);
        v.snap = 1;
    }
}

// ---------------------------------------------------------------------------------------------
// Voice limit

int32_t VoicePool::activeVoiceCount() const noexcept
{
    int32_t n = 0;
    for (const SynthVoice& v : voices)
        n += countsAsActive (v) ? 1 : 0;
    return n;
}

uint64_t VoicePool::oldestActiveAge() const noexcept
{
    uint64_t oldest = std::numeric_limits<uint64_t>::max();
    for (const SynthVoice& v : voices)
        if (countsAsActive (v) && v.age < oldest)
            oldest = v.age;
    return oldest;
}

void VoicePool::killVoiceWithAge (uint64_t age) noexcept
{
    for (SynthVoice& v : voices)
    {
        if (! countsAsActive (v) || v.age != age)
            continue;
        v.kill();
        v.key = -1;
        v.age = 0;
        v.retriggered = 0;
        v.gate = 0;
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Segment render

void VoicePool::renderVoiceSegment (SynthVoice& v, int32_t offset, int32_t count) noexcept
{
    v.envFollow = envFollow > 0.0f ? (envFollow < 1.0f ? envFollow : 1.0f) : 0.0f;
    if (offset == 0)
    {
        v.renderedCount = 0;
        v.fmJobState = kFmJobNone;
        v.fmSpanBegin = 0;
        v.fmSpanEnd = 0;
        v.fmFades = 0;
        v.filter1MidEvents.count = 0;
        v.filter2MidEvents.count = 0;
        v.filter1SideEvents.count = 0;
        v.filter2SideEvents.count = 0;
        v.filter2MidJob = 0;
        v.filter1SideJob = 0;
        v.filter2SideJob = 0;
        v.filter2Used = 0;
        v.filter1MidFiltered = 0;
        v.mixedInFmLoop = 0;
    }
    if (params == nullptr || v.params == nullptr)
        return;

    // A step that is one span, its control work already done by advanceWholeSpanControls.
    int32_t sum = v.advancedSpan >= 0 ? v.renderVoice (count, offset) : 0;
    while (sum < count && ! ampIdle (v))
    {
        int32_t n = count - sum < kVoiceMaxSamples ? count - sum : kVoiceMaxSamples;
        if (rendersSingleSamples (v))
            n = 1;
        const int32_t rendered = v.renderVoice (n, offset + sum);
        if (rendered <= 0)
            break;
        sum += rendered;
    }
    const int32_t end = offset + sum;
    v.renderedCount = end;
    if (v.fmSpanBegin < v.fmSpanEnd)
        v.fmJobState = (v.fmSpanBegin == 0 && v.fmSpanEnd == end && sum == count && v.fmFades == 0) ? kFmJobBatchable
                                                                                                     : kFmJobRenderNow;
}

void VoicePool::advanceWholeSpanControls (const int8_t* awake, int32_t awakeCount, int32_t offset, int32_t count) noexcept
{
    if (params == nullptr || count <= 0)
        return;
    SynthVoice** whole = controlScratch.voices;
    float** gains = controlScratch.gains;
    float** levels = controlScratch.levels;
    int32_t* rendered = controlScratch.rendered;
    int32_t n = 0;
    for (int32_t k = 0; k < awakeCount; ++k)
    {
        SynthVoice& v = voices[awake[k]];
        if (ampIdle (v) || v.silent != 0 || v.params == nullptr || rendersSingleSamples (v))
            continue;
        whole[n] = &v;
        gains[n] = v.ampGain + offset;
        levels[n] = v.advancedLevels;
        ++n;
    }
    renderVoiceAmpEnvelopes (whole, n, count, gains, levels, rendered);
    for (int32_t k = 0; k < n; ++k)
        whole[k]->advancedSpan = rendered[k];
}

void VoicePool::render (int32_t count, float* out, int32_t offset) noexcept
{
    offset = offset < 0 ? 0 : (offset > kVoiceMaxSamples ? kVoiceMaxSamples : offset);
    count = count < 0 ? 0 : (count > kVoiceMaxSamples - offset ? kVoiceMaxSamples - offset : count);
    sampleClock += static_cast<uint64_t> (count);
    segmentMid = out;
    fillSpan (out + offset, 0.0f, count);
    fillSpan (sideMix + offset, 0.0f, count);

    // The voices with something to do, found in one pass over the pool: the control advance
    // changes none of the others. A voice whose amp envelope ended inside the advanced span still
    // renders that span.
    int8_t awake[kPoolVoices];
    int32_t awakeCount = 0;
    for (int32_t i = 0; i < kPoolVoices; ++i)
        if (! (ampIdle (voices[i]) && voices[i].advancedSpan < 0))
            awake[awakeCount++] = static_cast<int8_t> (i);

    stepAwakeCount = awakeCount;
    advanceWholeSpanControls (awake, awakeCount, offset, count);
    segmentVoiceCount = 0;
    for (int32_t k = 0; k < awakeCount; ++k)
    {
        SynthVoice& v = voices[awake[k]];
        if (v.silent == 0)
        {
            renderVoiceSegment (v, offset, count);
            segmentVoices[segmentVoiceCount++] = awake[k];
        }
        else if (params != nullptr)
        {
            advanceAmpEnvelope (v, count);
            v.snap = 1;
        }
    }
}

bool VoicePool::continuesWindow (int32_t offset) const noexcept
{
    // No event comes between the steps of a window, so no other voice wakes before the next.
    if (segmentVoiceCount != 1 || stepAwakeCount != 1)
        return false;
    const SynthVoice& v = voices[segmentVoices[0]];
    return ! ampIdle (v) && v.renderedCount == offset && v.fmJobState == kFmJobBatchable
           && ! v.modMatrix.readsSource (ModMatrix::srcEnvFollow);
}

void VoicePool::collectFmJobs (FmJob* jobs, int32_t& jobCount) noexcept
{
    jobCount = 0;
    for (int32_t k = 0; k < segmentVoiceCount; ++k)
    {
        SynthVoice& v = voices[segmentVoices[k]];
        if (v.fmJobState == kFmJobBatchable)
        {
            FmJob& job = jobs[jobCount++];
            job = v.fmJob();
            v.fmJobState = kFmJobQueued;
            // A voice alone in the segment would take the single-voice FM path, its output
            // stage and its filter-1 mid job one after the other: where it can, it runs all
            // three in one loop now.
            FmVoiceMix mix;
            if (segmentVoiceCount == 1 && v.renderFmJobFinished (job, mixesInFmLoop (v, mix) ? &mix : nullptr))
            {
                --jobCount;
                v.fmJobState = kFmJobNone;
                v.fmSpanBegin = 0;
                v.fmSpanEnd = 0;
            }
        }
        else if (v.fmJobState == kFmJobRenderNow)
        {
            v.renderFmSpan (v.fmSpanBegin, v.fmSpanEnd);
            v.fmJobState = kFmJobNone;
            v.fmSpanBegin = 0;
            v.fmSpanEnd = 0;
        }
    }
}

void VoicePool::finishFmJobs() noexcept
{
    // The queued voices' output stages two at a time (see finishFmOutputWith).
    SynthVoice* waiting = nullptr;
    for (int32_t k = 0; k < segmentVoiceCount; ++k)
    {
        SynthVoice& v = voices[segmentVoices[k]];
        if (v.fmJobState != kFmJobQueued)
            continue;
        if (waiting == nullptr)
        {
            waiting = &v;
            continue;
        }
        // Two voices alone in the segment also run their filter-1 mid jobs in that loop: the
        // filter chains fill it where the lane filter pass would run two lanes of its four.
        if (! (segmentVoiceCount == 2 && waiting->finishFmOutputAndFilterWith (v)))
            waiting->finishFmOutputWith (v, waiting->renderedCount, v.renderedCount);
        waiting = nullptr;
    }
    if (waiting != nullptr)
        waiting->finishFmOutput (0, waiting->renderedCount);

    for (int32_t k = 0; k < segmentVoiceCount; ++k)
    {
        SynthVoice& v = voices[segmentVoices[k]];
        if (v.fmJobState != kFmJobQueued)
            continue;
        v.fmJobState = kFmJobNone;
        v.fmSpanBegin = 0;
        v.fmSpanEnd = 0;
    }
}

namespace
{
void setFilterJob (FilterJob& job, VoiceFilter& filter, const float* input, const FilterEventList& events,
                   float* output, const uint8_t* flags, int32_t count, uint8_t jobBits) noexcept
{
    job.filter = &filter;
    job.input = input;
    job.events = &events;
    job.output = output;
    job.sampleFlags = flags;
    job.count = count;
    job.active = jobBits & 1u;
    job.reset = (jobBits >> 1) & 1u;
}

constexpr uint8_t kJobActive = 1;
constexpr uint8_t kRoutingSeries = 1;
constexpr uint8_t kRoutingParallel = 2;

// The two filter slots of one channel combined by routing.
float combineRouted (uint8_t routing, float first, float second) noexcept
{
    if (routing == kRoutingSeries)
        return second;
    if (routing == kRoutingParallel)
        return 0.5f * (first + second);
    return first;
}
} // namespace

void VoicePool::collectFilter1Jobs (FilterJob* jobs, int32_t& jobCount) noexcept
{
    jobCount = 0;
    for (int32_t k = 0; k < segmentVoiceCount; ++k)
    {
        SynthVoice& v = voices[segmentVoices[k]];
        if (v.renderedCount < 1)
            continue;
        setFilterJob (jobs[jobCount++], v.filter1Mid, v.midIn, v.filter1MidEvents, v.filter1MidOut, nullptr,
                      v.renderedCount, v.filter1MidFiltered != 0 ? 0 : kJobActive);
        setFilterJob (jobs[jobCount++], v.filter1Side, v.sideIn, v.filter1SideEvents, v.filter1SideOut,
                      v.filter1SideFlags, v.renderedCount, v.filter1SideJob);
    }
}

void VoicePool::collectFilter2Jobs (FilterJob* jobs, int32_t& jobCount) noexcept
{
    jobCount = 0;
    for (int32_t k = 0; k < segmentVoiceCount; ++k)
    {
        SynthVoice& v = voices[segmentVoices[k]];
        const int32_t n = v.renderedCount;
        if (n < 1)
            continue;
        if (((v.filter2MidJob | v.filter2SideJob) & kJobActive) != 0)
        {
            for (int32_t i = 0; i < n; ++i)
            {
                const bool series = (v.sampleFlags[i] & kVoiceFlagRoutingMask) == kRoutingSeries;
                v.filter2MidIn[i] = series ? v.filter1MidOut[i] : v.midIn[i];
                v.filter2SideIn[i] = series ? v.filter1SideOut[i] : v.sideIn[i];
            }
        }
        setFilterJob (jobs[jobCount++], v.filter2Mid, v.filter2MidIn, v.filter2MidEvents, v.filter2MidOut,
                      v.filter2MidFlags, n, v.filter2MidJob);
        setFilterJob (jobs[jobCount++], v.filter2Side, v.filter2SideIn, v.filter2SideEvents, v.filter2SideOut,
                      v.filter2SideFlags, n, v.filter2SideJob);
    }
}

void VoicePool::combineFilterOutputs() noexcept
{
    for (int32_t k = 0; k < segmentVoiceCount; ++k)
    {
        SynthVoice& v = voices[segmentVoices[k]];
        if (v.renderedCount < 1 || v.filter2Used == 0)
            continue;
        for (int32_t i = 0; i < v.renderedCount; ++i)
        {
            const uint8_t flags = v.sampleFlags[i];
            const uint8_t routing = flags & kVoiceFlagRoutingMask;
            v.filter1MidOut[i] = combineRouted (routing, v.filter1MidOut[i], v.filter2MidOut[i]);
            v.filter1SideOut[i] = (flags & kVoiceFlagSide) != 0
                                      ? combineRouted (routing, v.filter1SideOut[i], v.filter2SideOut[i])
                                      : 0.0f;
        }
    }
}

namespace
{
// Drive layouts: no side signal; mid and side through linear drives; left and right through the
// drives.
constexpr int32_t kDriveMono = 0;
constexpr int32_t kDriveMidSide = 1;
constexpr int32_t kDriveLeftRight = 2;

// Carries the drives' tone-filter states into a new layout, so the tone stage does not jump.
void convertDriveStates (SynthVoice& v, int32_t to) noexcept
{
    float& a = v.driveMid.toneState;
    float& b = v.driveSide.toneState;
    const int32_t from = v.driveMode;
    if (to == kDriveMono && from == kDriveLeftRight)
        a = (a + b) / 2.0f;
    else if (to == kDriveMidSide && from == kDriveMono)
        b = 0.0f;
    else if (to == kDriveMidSide && from == kDriveLeftRight)
    {
        const float mid = (a + b) / 2.0f;
        const float side = (a - b) / 2.0f;
        a = mid;
        b = side;
    }
    else if (to == kDriveLeftRight && from == kDriveMono)
        b = a;
    else if (to == kDriveLeftRight && from == kDriveMidSide)
    {
        const float left = a + b;
        const float right = a - b;
        a = left;
        b = right;
    }
    v.driveMode = to;
}
// Whether the drives leave a span's samples unchanged: mono layout, no folder, both drives at
// amount 0 with no ramp and a neutral tone, and the mid drive on its direct path (which it does
// not leave while its wet level is 0 and nothing folds). Such a span's samples pass the drive
// stage as they are, with the drives' state as the per-sample path leaves it.
bool drivesTransparent (const SynthVoice& v, float fold) noexcept
{
    const VoiceDrive& d = v.driveMid;
    return v.driveMode == kDriveMono && ! (fold > kFoldOffBelow) && d.rampRemaining <= 0
           && v.driveSide.rampRemaining <= 0 && d.amount <= 0.0f && ! (d.wet > 0.0f) && d.tone == 0.5f
           && (d.oversampling == 1 || ! d.oversampledActive);
}
// Whether the span [from, end) with its drives set as they are mixes in one pass: its drives leave
// it unchanged, it has no side signal and one pan setting. The flags are scanned in one pass
// without an early exit, which vectorises: a flag is on everywhere where the AND of all has it,
// somewhere where the OR has it.
bool mixesTransparently (const SynthVoice& v, int32_t from, int32_t end, float fold) noexcept
{
    if (! drivesTransparent (v, fold))
        return false;
    uint8_t any = 0, every = 0xFF;
    for (int32_t i = from; i < end; ++i)
    {
        any |= v.sampleFlags[i];
        every &= v.sampleFlags[i];
    }
    return (any & kVoiceFlagSide) == 0 && (from >= end || (any & kVoiceFlagPan) == (every & kVoiceFlagPan));
}
// The drives as the per-sample path leaves them after a span they leave unchanged.
void settleTransparentDrives (SynthVoice& v) noexcept
{
    v.driveMid.clearPriming();
    v.driveSide.oversampledActive = v.driveMid.oversampledActive;
    v.driveSide.clearPriming();
    v.sideTemp = 0.0f;
}

// The mix of samples [from, end) of a span whose drives are transparent and that has no side
// signal: the per-sample path's arithmetic, in a loop of independent samples that the compiler
// vectorises. levels receives each sample's level for the peak follower.
template <bool Gain, bool Pan>
void mixTransparentSamples (const SynthVoice& v, int32_t from, int32_t end, float engineGain, float* __restrict mid,
                            float* __restrict side, float* __restrict levels) noexcept
{
    for (int32_t i = from; i < end; ++i)
    {
        float c = v.filter1MidOut[i];
        if constexpr (Gain)
            c = c * engineGain;
        const float m = v.ampGain[i] * c;
        levels[i] = placeVoiceSample (v, i, Pan, m, 0.0f, mid, side);
    }
}

void mixTransparentSpan (const SynthVoice& v, int32_t from, int32_t end, float engineGain, float* mid, float* side,
                         float* levels) noexcept
{
    const bool pan = (v.sampleFlags[from] & kVoiceFlagPan) != 0;
    if (engineGain != 1.0f)
    {
        if (pan)
            mixTransparentSamples<true, true> (v, from, end, engineGain, mid, side, levels);
        else
            mixTransparentSamples<true, false> (v, from, end, engineGain, mid, side, levels);
    }
    else
    {
        if (pan)
            mixTransparentSamples<false, true> (v, from, end, engineGain, mid, side, levels);
        else
            mixTransparentSamples<false, false> (v, from, end, engineGain, mid, side, levels);
    }
}

// The level followers of Lanes voices side by side, so that the processor overlaps their chains
// from sample to sample: at each of a voice's samples its peak decays and takes the sample's level
// where that is higher. The samples all the voices have run together, the rest voice by voice.
template <int32_t Lanes>
void followPeakLanes (SynthVoice* const* voices, const float (*levels)[kVoiceMaxSamples], const int32_t* lengths) noexcept
{
    float peak[Lanes], decay[Lanes];
    int32_t shortest = kVoiceMaxSamples;
    for (int32_t l = 0; l < Lanes; ++l)
    {
        peak[l] = voices[l]->outputPeak;
        decay[l] = voices[l]->peakDecay;
        shortest = std::min (shortest, lengths[l]);
    }
    const auto step = [&] (int32_t l, int32_t i) { peak[l] = followPeak (peak[l], decay[l], levels[l][i]); };
    for (int32_t i = 0; i < shortest; ++i)
        for (int32_t l = 0; l < Lanes; ++l)
            step (l, i);
    for (int32_t l = 0; l < Lanes; ++l)
        for (int32_t i = shortest; i < lengths[l]; ++i)
            step (l, i);
    for (int32_t l = 0; l < Lanes; ++l)
        voices[l]->outputPeak = peak[l];
}

void followVoicePeaks (SynthVoice* const* voices, const float (*levels)[kVoiceMaxSamples], const int32_t* lengths,
                       int32_t count) noexcept
{
    constexpr int32_t kLanes = 4;
    for (int32_t first = 0; first < count; first += kLanes)
    {
        switch (std::min (kLanes, count - first))
        {
            case 1:  followPeakLanes<1> (voices + first, levels + first, lengths + first); break;
            case 2:  followPeakLanes<2> (voices + first, levels + first, lengths + first); break;
            case 3:  followPeakLanes<3> (voices + first, levels + first, lengths + first); break;
            default: followPeakLanes<4> (voices + first, levels + first, lengths + first); break;
        }
    }
}
} // namespace

bool VoicePool::mixesInFmLoop (const SynthVoice& v, FmVoiceMix& mix) noexcept
{
    // Filter 2 idles, so filter 1's outputs are final, and every span of the segment mixes in
    // one pass with the first span's engine gain and pan setting: its drive amounts hold
    // (mixVoice's span start would change nothing) and its fold leaves the drives transparent.
    const int32_t n = v.renderedCount;
    if (segmentMid == nullptr || n < 1 || v.filter2Used != 0 || ! mixesTransparently (v, 0, n, v.spanFold[0]))
        return false;
    for (int32_t i = 0; i < n; i += static_cast<int32_t> (v.spanLength[i]))
        if ((v.sampleFlags[i] & kVoiceFlagSpanStart) == 0 || v.spanLength[i] == 0 || ! v.driveMid.amountHolds (v.spanDrive[i])
            || ! v.driveSide.amountHolds (v.spanDrive[i]) || ! drivesTransparent (v, v.spanFold[i])
            || ! (v.spanEngineGain[i] == v.spanEngineGain[0]))
            return false;
    mix.mid = segmentMid;
    mix.side = sideMix;
    mix.engineGain = v.spanEngineGain[0];
    mix.pan = (v.sampleFlags[0] & kVoiceFlagPan) != 0;
    return true;
}

void VoicePool::mixVoice (SynthVoice& v, int32_t count, float* mid, float* levels) noexcept
{
    const int32_t n = v.renderedCount < count ? v.renderedCount : count;
    float fold = 0.0f;
    float engineGain = 1.0f;
    for (int32_t i = 0; i < n; ++i)
    {
        const uint8_t flags = v.sampleFlags[i];
        const bool hasSide = (flags & kVoiceFlagSide) != 0;
        float c = v.filter1MidOut[i];
        const float d = hasSide ? v.filter1SideOut[i] : 0.0f;

        if ((flags & kVoiceFlagSpanStart) != 0)
        {
            fold = v.spanFold[i];
            v.driveMid.setAmount (v.spanDrive[i], v.spanLength[i]);
            v.driveSide.setAmount (v.spanDrive[i], v.spanLength[i]);
            engineGain = v.spanEngineGain[i];
            // A span whose drives leave it unchanged, with no side signal and one pan setting,
            // is mixed in one pass, and the drives are left as the per-sample path leaves them.
            const int32_t end = std::min (n, i + std::max (1, static_cast<int32_t> (v.spanLength[i])));
            if (mixesTransparently (v, i, end, fold))
            {
                settleTransparentDrives (v);
                mixTransparentSpan (v, i, end, engineGain, mid, sideMix, levels);
                i = end - 1;
                continue;
            }
        }
        if (engineGain != 1.0f)
            c = c * engineGain;
        const float amp = v.ampGain[i];
        const float m = amp * c;

        float o;
        v.driveMid.stepRamp();
        v.driveSide.stepRamp();
        v.sideTemp = 0.0f;

        const bool foldOn = fold > kFoldOffBelow;
        int32_t layout = kDriveMono;
        if (hasSide)
        {
            const bool linear = v.driveMid.amount <= 0.0f && v.driveSide.amount <= 0.0f
                                && ! v.driveMid.oversampledActive && ! v.driveSide.oversampledActive && ! foldOn;
            layout = linear ? kDriveMidSide : kDriveLeftRight;
        }
        if (layout != v.driveMode)
            convertDriveStates (v, layout);

        const float foldInput = foldOn ? (0.4f * fold + 0.5f) * amp : 0.0f;
        const int32_t foldStages = foldOn ? 1 + static_cast<int32_t> (std::floor (2.0f * fold)) : 0;

        if (layout == kDriveMono)
        {
            o = v.driveMid.process (m, foldInput, foldStages);
            // The side drive stays in step while it is not needed.
            v.driveSide.oversampledActive = v.driveMid.oversampledActive;
            v.driveSide.clearPriming();
        }
        else
        {
            const float s = amp * d;
            if (layout == kDriveMidSide)
            {
                o = v.driveMid.process (m, 0.0f, 0);
                v.sideTemp = v.driveSide.process (s, 0.0f, 0);
            }
            else
            {
                const float w = v.driveMid.process (m + s, foldInput, foldStages);
                const float r = v.driveSide.process (m - s, foldInput, foldStages);
                v.sideTemp = (w - r) / 2.0f;
                o = (w + r) / 2.0f;
            }
        }
        levels[i] = placeVoiceSample (v, i, (flags & kVoiceFlagPan) != 0, o, v.sideTemp, mid, sideMix);
    }
    v.renderedCount = 0;
}

void VoicePool::mixVoices (int32_t count, float* left, float* right) noexcept
{
    count = count < 0 ? 0 : (count > kVoiceMaxSamples ? kVoiceMaxSamples : count);
    float levels[kPoolVoices][kVoiceMaxSamples];
    SynthVoice* mixed[kPoolVoices];
    int32_t lengths[kPoolVoices];
    int32_t mixedCount = 0;
    for (SynthVoice& v : voices)
    {
        if (v.renderedCount <= 0)
            continue;
        if (v.mixedInFmLoop != 0)
        {
            // Mixed and followed inside its FM loop already, as one span its drives leave unchanged.
            settleTransparentDrives (v);
            v.renderedCount = 0;
            continue;
        }
        lengths[mixedCount] = v.renderedCount < count ? v.renderedCount : count;
        mixVoice (v, count, left, levels[mixedCount]);
        mixed[mixedCount++] = &v;
    }
    followVoicePeaks (mixed, levels, lengths, mixedCount);
    for (int32_t i = 0; i < count; ++i)
    {
        const float m = left[i] * kOutputScale;
        const float s = sideMix[i] * kOutputScale;
        left[i] = m + s;
        right[i] = m - s;
    }
}
