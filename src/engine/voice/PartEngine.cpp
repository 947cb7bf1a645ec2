/*
 * Turns one part's parameters and note events into its mid voice signal, block by block.
 * beginBlock takes the pending requests, settles the pool's settings and refreshes the voices'
 * parameters. renderWindow then runs the voices' control steps and, as batches over the whole
 * window, their FM and filter work. followLevel closes a loop: the level it measures from finished
 * output becomes the modulation input of the next window. prepare has to come first, since it
 * gives the follower its coefficients, which are 0 until then.
 */
#include "engine/voice/PartEngine.h"

#include "engine/fm/FmBatch.h"
#include "engine/filters/FilterJob.h"
#include "engine/modulation/Lfo.h"
#include "engine/core/MemoryPrefault.h"
#include "engine/core/SafeClamp.h"

#include <cmath>

namespace
{
constexpr int32_t kPolyVoiceCounts[4] = { 1, 4, 8, 16 };
constexpr int32_t kVoiceModeLegato = 1;
constexpr int32_t kFollowChunk = 256;

// A choice value truncated and clamped to 0..last; NaN gives 0.
int32_t choice (float value, int32_t last) noexcept { return choiceIndex (value, 0, last); }

bool switchOn (const float* p) noexcept { return paramValue (p, 0.0f) > 0.5f; }

// 1 - e^(-1 / (ms x 0.001 x rate)) of a follower time constant.
float followerCoef (float ms, double sampleRate) noexcept
{
    // The time constant in samples is ms x rate / 1000: 5 ms at 48000 Hz is 240 samples, giving
    // about 0.00416 per sample. The subtraction is done in double because the exponential lies so
    // close to 1 that float would lose digits of the small result.
    return static_cast<float> (1.0 - std::exp (-1.0 / (static_cast<double> (ms) * sampleRate * 0.001)));
}
} // namespace

void* PartEngine::operator new (std::size_t size)
{
    // The pages are touched before the constructor runs, so construction already finds them
    // resident.
    void* p = ::operator new (size);
    prefaultWritable (p, size);
    return p;
}

void* PartEngine::operator new (std::size_t size, std::align_val_t alignment)
{
    void* p = ::operator new (size, alignment);
    prefaultWritable (p, size);
    return p;
}

// Each form frees what the operator new of the same form allocated; aligned storage must go back
// through the aligned delete.
void PartEngine::operator delete (void* p) noexcept { ::operator delete (p); }
void PartEngine::operator delete (void* p, std::align_val_t alignment) noexcept { ::operator delete (p, alignment); }

void PartEngine::reserve (double maxSampleRate)
{
    for (int32_t i = 0; i < kPoolVoices; ++i)
        pool.voices[i].reserve (maxSampleRate);
}

void PartEngine::prepare (double hostSampleRate)
{
    // A rate that is not positive would fill every coefficient with NaN and keep the part mute;
    // such a host gets the default rate, as the block set-up does.
    const double sampleRate = hostSampleRate > 0.0 ? hostSampleRate : 48000.0;
    for (int32_t i = 0; i < kPoolVoices; ++i)
        pool.voices[i].prepare (sampleRate, i);

    pool.ownAgeCounter.store (0, std::memory_order_relaxed);
    pool.sampleClock = 0;
    pool.sampleRate = sampleRate;
    pool.setSampleRate (sampleRate);

    followerSampleRate = sampleRate;
    // The floor of 0.05 ms keeps followerCoef from dividing by zero; a NaN time fails the
    // comparison and gets the floor too.
    attackMs = attackMs > 0.05f ? attackMs : 0.05f;
    releaseMs = releaseMs > 0.05f ? releaseMs : 0.05f;
    attackCoef = followerCoef (attackMs, sampleRate);
    releaseCoef = followerCoef (releaseMs, sampleRate);
    level = 0.0f;

    // A rate of 1 Hz or less is no real host rate: the arpeggiator then times its steps at 48 kHz.
    arp.sampleRate = sampleRate > 1.0 ? sampleRate : 48000.0;
    arp.restart();

    fade.setSampleRate (sampleRate);
    // Preset changes requested before this point count as applied, so they start no fade.
    fade.settle();
}

void PartEngine::reset (double sampleRate) noexcept
{
    pool.reset (sampleRate);
    level = 0.0f;
    arp.restart();
    fade.settle();
    resetPartFx (fx);
}

void PartEngine::updateLfoSyncRates (double tempo) noexcept
{
    // Every voice gets the same two rates, which lets beginBlock take voice 0's as the rates of
    // the whole pool.
    const float rate1 = switchOn (params.lfoSync) ? lfoSyncRate (tempo, choice (paramValue (params.lfoSyncNote, 0.0f), 5)) : 0.0f;
    const float rate2 = switchOn (params.lfo2Sync) ? lfoSyncRate (tempo, choice (paramValue (params.lfo2SyncNote, 0.0f), 5)) : 0.0f;
    for (SynthVoice& v : pool.voices)
    {
        v.lfo1SyncRate = rate1;
        v.lfo2SyncRate = rate2;
    }
}

void PartEngine::applyArpSwitch() noexcept
{
    const bool on = switchOn (params.arpEnabled);
    if (on == arp.enabled)
        return;
    // Only the notes and the stepper start over; the Random mode's generator runs on, unlike in
    // restart.
    arp.enabled = on;
    arp.heldNotes.clear();
    arp.resetStepper();
    pool.allNotesOff();
}

void PartEngine::applyMpeSwitch() noexcept
{
    const int32_t mpe = hostParamValue (params.mpeEnabled, 0.0f) > 0.5f ? 1 : 0;
    // The first block only records the setting, as there is no earlier state to differ from.
    if (lastMpe != -1 && lastMpe != mpe)
        pool.allNotesOff();
    lastMpe = mpe;
}

bool PartEngine::beginBlock (const PartBlockContext& context) noexcept
{
    // Looked at before it is taken: a locked exchange on every part's flag at every block would
    // cost more than the rare request it serves.
    if (releaseAll.load (std::memory_order_acquire) != 0 && releaseAll.exchange (0, std::memory_order_acq_rel) != 0)
        pool.allNotesOff();
    // An unassigned part leaves here with its request bits untouched, so they wait for the block
    // that next gets past this point.
    if (assigned.load (std::memory_order_acquire) == 0 && ! emptying)
        return false;

    const uint32_t pending = requests;
    requests = 0;
    if ((pending & kPartRequestResetVoices) != 0)
    {
        pool.reset (context.sampleRate);
        level = 0.0f;
    }
    if ((pending & kPartRequestResetEffects) != 0)
        resetPartFx (fx);

    // Has to precede the generation check below, which reads the rates back from voice 0.
    updateLfoSyncRates (context.tempo);
    pool.params = &params;

    // The fallback choice 2 selects 8 voices. Legato is decided after this because it needs the
    // new count to be 1.
    pool.setVoiceCount (kPolyVoiceCounts[choice (paramValue (params.polyVoices, 2.0f), 3)]);
    pool.legato = (pool.voiceCount == 1 && choice (paramValue (params.voiceMode, 0.0f), 1) == kVoiceModeLegato) ? 1 : 0;
    pool.stealMode = choice (paramValue (params.voiceSteal, 0.0f), 2);

    // A voice idle since its read at this generation would read the same again: it is skipped.
    const SynthVoice& first = pool.voices[0];
    const uint64_t generation = readGeneration.update (params, first.lfo1SyncRate, first.lfo2SyncRate, paramIndex.values.data(),
                                                        static_cast<int32_t> (paramIndex.values.size()));
    for (SynthVoice& v : pool.voices)
    {
        const bool idle = v.ampEnv.state == Envelope::Idle;
        if (idle && v.parameterStamp == generation)
            continue;
        v.readParameters (params);
        // No generation is 0, so a sounding voice is read at every block, and once more at the
        // first block that finds it idle. Only that read earns a stamp that allows skipping.
        v.parameterStamp = idle ? generation : 0;
    }
    pool.setOversampling (context.qualityFactor);
    pool.updateSilence();

    const float drift = paramValue (params.oscDrift, 0.0f);
    // Limits the drift to 0..1, with NaN giving 0. Drift and drive type are written to all voices,
    // including those whose read was skipped.
    const float driftAmount = drift > 0.0f ? (drift < 1.0f ? drift : 1.0f) : 0.0f;
    const int32_t driveType = choice (paramValue (params.driveType, 0.0f), 3);
    for (SynthVoice& v : pool.voices)
    {
        v.osc1.driftAmount = driftAmount;
        v.osc2.driftAmount = driftAmount;
        v.driveMid.type = driveType;
        v.driveSide.type = driveType;
    }
    applyArpSwitch();
    applyMpeSwitch();
    return true;
}

void PartEngine::renderSegment (int32_t count, float* left) noexcept
{
    int32_t rendered = 0;
    renderWindow (&count, 1, left, rendered);
}

// The first step is rendered unconditionally, so steps must be at least 1 and lengths[0] must fit
// the voice buffers.
int32_t PartEngine::renderWindow (const int32_t* lengths, int32_t steps, float* left, int32_t& count) noexcept
{
    // The follower's level is scaled by 4 and limited to 0..1: 0.1 gives 0.4, and anything from
    // 0.25 up gives 1. The value holds for the whole window.
    const float follow = 4.0f * level;
    pool.envFollow = follow > 0.0f ? (follow < 1.0f ? follow : 1.0f) : 0.0f;
    pool.render (lengths[0], left);
    count = lengths[0];
    int32_t taken = 1;
    // With a limit of 256 samples, lengths of 100, 100 and 100 give two steps and a count of 200,
    // as the third would reach 300. The length is tested first, so the pool is asked only about a
    // step that fits.
    for (; taken < steps && count + lengths[taken] <= kVoiceMaxSamples && pool.continuesWindow (count); ++taken)
    {
        pool.render (lengths[taken], left, count);
        count += lengths[taken];
    }

    int32_t fmJobCount = 0;
    pool.collectFmJobs (pool.fmJobs, fmJobCount);
    processFmJobs (pool.fmJobs, fmJobCount, pool.fmOrderScratch);
    pool.finishFmJobs();

    // Filter 2's jobs are collected only once filter 1's have run, and both passes share one job
    // array and scratch, so the first batch must be finished before the second is gathered.
    int32_t filterJobCount = 0;
    pool.collectFilter1Jobs (pool.filterJobs, filterJobCount);
    processFilterJobs (pool.filterJobs, filterJobCount, pool.filterIndexScratch);
    pool.collectFilter2Jobs (pool.filterJobs, filterJobCount);
    processFilterJobs (pool.filterJobs, filterJobCount, pool.filterIndexScratch);
    pool.combineFilterOutputs();
    return taken;
}

void PartEngine::followLevel (const float* left, const float* right, int32_t count) noexcept
{
    // The mean magnitudes first, as independent lanes; then the follower's recurrence alone.
    float l = level;
    float x[kFollowChunk];
    for (int32_t done = 0; done < count; done += kFollowChunk)
    {
        const int32_t n = count - done < kFollowChunk ? count - done : kFollowChunk;
        for (int32_t i = 0; i < n; ++i)
            x[i] = (std::fabs (left[done + i]) + std::fabs (right[done + i])) / 2.0f;
        // A rising magnitude uses the attack coefficient, a falling or equal one the release. The
        // input must be finite: a NaN would stay in the level until something sets it back to 0.
        for (int32_t i = 0; i < n; ++i)
            l += (x[i] - l) * (x[i] > l ? attackCoef : releaseCoef);
    }
    level = l;
}

void PartEngine::restartForPresetChange() noexcept
{
    pool.restartHeldVoices();
    level = 0.0f;
    resetPartFx (fx);
}

bool PartEngine::voicesAtRest() const noexcept
{
    // Uses the same factor of 4 as the modulation input, so the follower counts as at rest up to a
    // level of 2.5e-7.
    if (4.0f * level > 1e-6f)
        return false;
    for (const SynthVoice& v : pool.voices)
        if (v.ampEnv.state != Envelope::Idle && v.silent == 0)
            return false;
    return true;
}
