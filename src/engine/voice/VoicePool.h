#pragma once

#include "engine/fm/FMVoice.h"
#include "engine/filters/FilterJob.h"
#include "engine/voice/SynthVoice.h"
#include "params/ParamPointers.h"

#include <atomic>
#include <cstdint>

// How a new key takes a voice when every voice is busy.
enum StealMode : int32_t
{
    stealOldest = 0,       // the smallest note age
    stealLowestVel = 1,    // the softest note
    stealHighestNote = 2   // the highest held key
};

constexpr int32_t kPoolVoices = 16;
constexpr int32_t kPoolFilterJobs = 2 * kPoolVoices;
constexpr int32_t kPoolFmJobs = kPoolVoices;

struct FmVoiceMix;

// The sixteen voices of one part and everything that concerns more than one of them: which voice
// plays which key (allocation, re-strike, the Karplus-Strong re-pluck, stealing), note-offs with
// the re-strike window, pedals and controllers, the voice count and quality factor, the silence
// test, the render of a segment in spans, the collection of the deferred FM and filter work into
// job lists for the batch renderers, the routing combine of the two filter slots and the final
// mix into the part's left and right signal.
//
// Every operation runs on the thread that renders the part. Nothing here allocates, locks or
// makes a system call; the only state shared with other parts is the note-age counter, an atomic.
struct VoicePool
{
    SynthVoice voices[kPoolVoices];
    const ParamPointers* params = nullptr;   // bound by the part engine every block
    float envFollow = 0.0f;                  // the part's output level mapped to 0..1
    float sideMix[kVoiceMaxSamples] {};
    float* segmentMid = nullptr;             // render's out, for a lone voice mixed in its FM loop
    FilterJob filterJobs[kPoolFilterJobs] {};
    int32_t filterIndexScratch[kPoolFilterJobs] {};
    FmJob fmJobs[kPoolFmJobs] {};
    int32_t fmOrderScratch[kPoolFmJobs] {};
    double sampleRate = 48000.0;
    int32_t voiceCount = 1;                  // 1, 4, 8 or 16 take new keys
    int32_t oversampling = 1;                // quality factor last applied to the voices
    uint8_t legato = 0;
    int32_t stealMode = stealOldest;
    // The note-age counter. Every part's pool may point at one counter of the processor so that
    // ages compare across parts; the parts render on different threads, hence the atomic.
    std::atomic<uint64_t> ownAgeCounter { 0 };
    std::atomic<uint64_t>* ageCounter = &ownAgeCounter;
    uint64_t sampleClock = 0;                // samples rendered since the last reset
    // The voices rendered in the current segment, in pool order: the segment's later
    // passes (FM and filter jobs, the routing combine) visit these alone.
    int8_t segmentVoices[kPoolVoices] {};
    int32_t segmentVoiceCount = 0;
    int32_t stepAwakeCount = 0;              // the voices the last step found awake, silent ones too
    uint64_t retriggerWindow = 960;          // re-strike window in samples (20 ms)

    static constexpr float kSilenceThreshold = 1.5848933e-5f;   // -96 dB
    static constexpr float kRepluckMinPeak = 0.001f;

    VoicePool() = default;
    VoicePool (const VoicePool&) = delete;
    VoicePool& operator= (const VoicePool&) = delete;

    // ---- notes and controllers (channels 0..15; a negative channel means every voice) ----

    void noteOn (int32_t key, float velocity) noexcept;
    void noteOff (int32_t key) noexcept;
    // noteOn, then the voice that took the key answers to the channel's per-note messages.
    void channelNoteOn (int32_t channel, int32_t key, float velocity) noexcept;
    void channelNoteOff (int32_t channel, int32_t key) noexcept;
    void allNotesOff() noexcept;
    void soundOff() noexcept;
    void setPitchBend (int32_t channel, float semitones) noexcept;
    void setPressure (int32_t channel, float value) noexcept;
    void setPolyPressure (int32_t key, float value) noexcept;
    void setModWheel (float value) noexcept;
    void setSlide (int32_t channel, float value) noexcept;
    void setSustain (float value) noexcept;
    void setSostenuto (float value) noexcept;
    void resetChannelControllers (int32_t channel) noexcept;
    void resetControllers() noexcept;

    // ---- block set-up ----

    // Every voice silenced with its pool fields cleared; the own age counter, the sample clock and
    // the level follower value back to 0; the rate (when positive) and the re-strike window set.
    void reset (double newSampleRate) noexcept;
    void setSampleRate (double newSampleRate) noexcept;
    // 1, 4, 8 or 16 voices take new keys; voices above the count ring out their release.
    void setVoiceCount (int32_t count) noexcept;
    // The instrument's quality factor (1, 2 or 4) for the FM voices, filters and drives.
    void setOversampling (int32_t factor) noexcept;
    // The silence test of every voice, once per block after the parameter read.
    void updateSilence() noexcept;
    // After a preset change has faded the part out: resets every voice and restarts the held,
    // audible ones with their keys.
    void restartHeldVoices() noexcept;
    // For a block that is not rendered: silent voices advance their amp envelopes.
    void advanceSilentVoices (int32_t count) noexcept;

    // ---- voice limit ----

    // Voices whose amp envelope runs and is not being killed.
    int32_t activeVoiceCount() const noexcept;
    // The smallest age among those voices; the largest uint64 when there is none.
    uint64_t oldestActiveAge() const noexcept;
    // The first such voice with that age gets the fast kill and loses its key.
    void killVoiceWithAge (uint64_t age) noexcept;

    // ---- segment render, in this order ----

    // Renders the voices for a segment of count samples (at most 256); out (the part's left
    // buffer) receives the voices' mid sum in mixVoices. The FM and filter passes below visit
    // the voices this rendered.
    // A lone FM voice may be mixed into out already inside collectFmJobs; mixVoices must then
    // receive out and count as render did.
    // With an offset above 0 the call renders the next step of a window: the segment rendered
    // so far grows by count samples at offset (offset + count at most 256), each voice's
    // controls advancing over the step as they would in a segment of its own, while its FM,
    // filter and mix work stays pending for the passes below over the whole window. Only a
    // step that continuesWindow may follow; out is the window's buffer.
    void render (int32_t count, float* out, int32_t offset = 0) noexcept;
    // Whether a step at offset may continue the window rendered so far without changing a
    // sample: one voice alone is awake, it rendered every sample of the window with its FM run
    // pending over all of them, and no modulation slot of it reads the part's level follower
    // (which the output stage moves between steps).
    bool continuesWindow (int32_t offset) const noexcept;
    // Batchable FM spans into jobs; any other pending FM span is rendered at once.
    void collectFmJobs (FmJob* jobs, int32_t& jobCount) noexcept;
    void finishFmJobs() noexcept;
    void collectFilter1Jobs (FilterJob* jobs, int32_t& jobCount) noexcept;
    // Fills filter 2's inputs by routing and builds its jobs.
    void collectFilter2Jobs (FilterJob* jobs, int32_t& jobCount) noexcept;
    // Merges the two filter slots by routing into filter 1's outputs.
    void combineFilterOutputs() noexcept;
    // Drive, fold, trim, pan, the peak follower and mid/side to left/right for count samples.
    void mixVoices (int32_t count, float* left, float* right) noexcept;

private:
    // advanceWholeSpanControls' lists, filled up to their count on every call: kept here rather
    // than on the stack, where clearing them would cost more than one voice's controls.
    struct ControlScratch
    {
        SynthVoice* voices[kPoolVoices] {};
        float* gains[kPoolVoices] {};
        float* levels[kPoolVoices] {};
        int32_t rendered[kPoolVoices] {};
    };
    ControlScratch controlScratch;

    // Empties the voice's key stack and pedal holds, releases it and starts key on it with the
    // pool fields of a new note.
    void startVoice (int32_t index, int32_t key, float velocity) noexcept;
    // The new note's pool fields: string flag, key, velocity, a fresh age, gate down.
    void markNoteStart (SynthVoice& v, int32_t key, float velocity) noexcept;
    // Chooses and starts the voice for a new key; returns its index.
    int32_t allocateAndStart (int32_t key, float velocity) noexcept;
    int32_t findRepluckVoice (int32_t key) const noexcept;
    int32_t findStealVoice() const noexcept;
    // Takes key off a voice and updates its pool fields: the voice keeps answering to the newest
    // key it still holds, otherwise it is free for new keys.
    void releaseVoiceKey (SynthVoice& v, int32_t key) noexcept;
    void releaseKeyFromOtherStacks (int32_t key) noexcept;
    // Key stack and pedal holds emptied, release, pool key and gate cleared.
    void releaseForGood (SynthVoice& v) noexcept;
    bool voiceIsSilent (SynthVoice& v) const noexcept;
    // Advances a silent voice's amp envelope alone over count samples, stopping when it ends.
    static void advanceAmpEnvelope (SynthVoice& v, int32_t count) noexcept;
    // The control work (renderAmpEnvelope) of every voice whose step of count samples at
    // offset is one span, their envelopes stepped side by side; renderVoice takes the results.
    void advanceWholeSpanControls (const int8_t* awake, int32_t awakeCount, int32_t offset, int32_t count) noexcept;
    // The voice's step of count samples at offset; a step at offset 0 starts the voice's segment.
    void renderVoiceSegment (SynthVoice& v, int32_t offset, int32_t count) noexcept;
    // Mixes the voice's rendered samples (at most count) into mid and sideMix; levels receives
    // each sample's level for the voice's peak follower.
    void mixVoice (SynthVoice& v, int32_t count, float* mid, float* levels) noexcept;
    // Whether mixVoice would mix each span of the lone voice's segment in one pass (see
    // mixTransparentSpan) with its drives left as they are, all with one engine gain and pan
    // setting, so that the voice's FM loop can mix the segment and follow its peak; if so,
    // fills mix.
    bool mixesInFmLoop (const SynthVoice& v, FmVoiceMix& mix) noexcept;
    int32_t engineIndex() const noexcept;
};
