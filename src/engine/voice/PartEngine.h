#pragma once

#include "engine/voice/ParameterGeneration.h"
#include "engine/voice/PartParamBuffers.h"
#include "engine/voice/PartParamIndex.h"
#include "engine/voice/VoicePool.h"
#include "fx/chain/FxChainState.h"
#include "params/ParamPointers.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

// What one block's set-up needs from the processor.
struct PartBlockContext
{
    double sampleRate = 48000.0;   // the host rate (the prepared rate when the host gives none)
    double tempo = 120.0;          // beats per minute
    int32_t qualityFactor = 1;     // the instrument's oversampling factor: 1, 2 or 4
};

// Request bits of PartEngine::requests, set when an output sample is not finite (bit 0 by the
// effects chain, bit 1 by the part's output stage) and consumed at the part's next block.
constexpr uint32_t kPartRequestResetEffects = 1u << 0;
constexpr uint32_t kPartRequestResetVoices = 1u << 1;

// One held note of the arpeggiator.
struct ArpHeldNote
{
    int32_t key = 0;
    float velocity = 0.0f;
};

// Working state of the part's arpeggiator. The processor's arpeggiator reads and writes it; the
// part engine only initialises it and empties it when the arpeggiator is switched.
struct PartArpState
{
    static constexpr uint64_t kSeed = 4280912;
    static constexpr size_t kHeldNoteCapacity = 128;

    uint64_t randomState = kSeed;    // 48-bit generator of the Random mode
    double sampleRate = 48000.0;
    double tempo = 120.0;
    double stepBeats = 0.25;         // step length in beats
    double nextStepBeats = 0.25;     // step length taking effect at the next step
    float gate = 0.5f;
    int32_t octaves = 1;
    int32_t mode = 0;
    bool enabled = false;
    std::vector<ArpHeldNote> heldNotes;   // room for kHeldNoteCapacity reserved at construction
    // The stepper: direction, note index (-1 before the first step), octave and the samples
    // already spent in the current step.
    int32_t direction = 1;
    int32_t noteIndex = -1;
    int32_t octave = 1;
    int64_t stepSamples = 0;

    PartArpState() { heldNotes.reserve (kHeldNoteCapacity); }

    void resetStepper() noexcept
    {
        direction = 1;
        noteIndex = -1;
        octave = 1;
        stepSamples = 0;
    }

    // Held notes emptied (the storage stays), stepper and generator back to their start.
    void restart() noexcept
    {
        heldNotes.clear();
        resetStepper();
        randomState = kSeed;
    }
};

// The fade that hides a preset change: the processor fades the part out, restarts its held voices
// with the new sound and fades it in again.
struct PartFadeState
{
    std::atomic<uint64_t> requestedRevision { 0 };   // raised by the thread that loads a preset
    uint64_t appliedRevision = 0;
    uint64_t seenRevision = 0;
    uint64_t waitBlocks = 0;
    uint8_t skip = 0;
    int32_t phase = 0;                                // 0 at rest .. 3
    float gain = 1.0f;
    float gainRoot = 1.0f;
    float fadeOutStep = 0.0f;                         // 1 / (0.01 x sample rate)
    float fadeInStep = 0.0f;                          // 1 / (0.15 x sample rate)

    explicit PartFadeState (double sampleRate = 48000.0) noexcept { setSampleRate (sampleRate); }

    void setSampleRate (double sampleRate) noexcept
    {
        fadeOutStep = static_cast<float> (1.0 / (0.01 * sampleRate));
        fadeInStep = static_cast<float> (1.0 / (0.15 * sampleRate));
    }

    // Back at rest, with every requested change counted as applied.
    void settle() noexcept
    {
        phase = 0;
        gain = 1.0f;
        gainRoot = 1.0f;
        appliedRevision = requestedRevision.load (std::memory_order_acquire);
        seenRevision = appliedRevision;
        waitBlocks = 0;
    }
};

// The synthesis engine of one part: its parameter values and their publication buffers, the
// pointer set that reads them, the voice pool, the output-level follower that feeds the
// EnvFollow modulation source, the reset requests, and the storage of the arpeggiator, the
// preset-change fade and the effects slots. The processor creates one per part and drives it:
// beginBlock once per block, then per segment the events, renderSegment, the output stage
// (mixVoices, clean-up, followLevel, effects).
//
// After construction nothing on the render path allocates, locks or looks anything up by name.
struct PartEngine
{
    uint32_t requests = 0;                  // kPartRequest* bits
    std::atomic<uint8_t> assigned { 0 };
    std::atomic<uint8_t> releaseAll { 0 };  // all notes off at the part's next block
    // Set by the message thread when the part is emptied: the audio side fades the part out over
    // the short fade, then stops every voice and clears its effects.
    std::atomic<uint8_t> silenceRequest { 0 };
    bool emptying = false;                  // audio side: the part is fading out to silence
    float emptyGain = 1.0f;                 // that fade's gain, 1 down to 0
    PartParamIndex paramIndex;
    ParamPointers params;
    ParameterGeneration readGeneration;     // the parameter state the voices are read at
    VoicePool pool;
    int32_t lastMpe = -1;                   // -1 before the first block, else 0 off, 1 on
    PartFadeState fade;
    PartParamBuffers paramBuffers;
    double followerSampleRate = 48000.0;
    float level = 0.0f;                     // output-level follower
    float attackMs = 5.0f;
    float releaseMs = 150.0f;
    float attackCoef = 0.0f;
    float releaseCoef = 0.0f;
    PartArpState arp;
    FxChainState fx;                        // the effects chain; units deleted with the part

    PartEngine() = default;
    PartEngine (const PartEngine&) = delete;
    PartEngine& operator= (const PartEngine&) = delete;

    // A part holds over a megabyte of voices: its pages are made resident in one request when it
    // is allocated rather than faulted in one by one while it is constructed.
    static void* operator new (std::size_t size);
    static void* operator new (std::size_t size, std::align_val_t alignment);
    static void operator delete (void* p) noexcept;
    static void operator delete (void* p, std::align_val_t alignment) noexcept;

    // Gives every voice's rate-sized storage room for the rate, without preparing anything.
    void reserve (double maxSampleRate);
    // Prepares the voices, the pool and the follower for the host rate (48 kHz when the rate is
    // not positive); allocates only beyond what reserve gave room for.
    void prepare (double hostSampleRate);
    // Silences the part and clears its working state.
    void reset (double sampleRate) noexcept;

    // Once per block, before any event. Returns false when the part is not assigned (and not
    // fading out after being emptied), in which case the caller skips the rest of the part for
    // this block.
    bool beginBlock (const PartBlockContext& context) noexcept;
    // Renders the voices and their FM and filter work for one segment (count at most 256) after
    // the segment's events have reached the pool; left receives the voices' mid sum, finished by
    // pool.mixVoices in the caller's output stage.
    void renderSegment (int32_t count, float* left) noexcept;
    // renderSegment over a window of up to steps consecutive render steps of the given lengths
    // (summing to at most 256), the first after its events have reached the pool and the others
    // without events: every step's voice controls run as in a segment of their own, and each
    // later step joins the window only while the pool continuesWindow, so the window's FM,
    // filter and mix work and the caller's output stage run once over samples that are those of
    // the steps one by one. The caller's output stage must give the same samples over the
    // window as step by step (an effects chain that passes its input unchanged, for one).
    // Returns the steps taken; count receives their samples.
    int32_t renderWindow (const int32_t* lengths, int32_t steps, float* left, int32_t& count) noexcept;
    // The output-level follower over the part's cleaned-up output.
    void followLevel (const float* left, const float* right, int32_t count) noexcept;

    // The fade-out of a preset change has reached its end: held voices restart with the new
    // sound, the follower and the effects start again from silence.
    void restartForPresetChange() noexcept;
    // True when nothing of the part can be heard: every voice idle or silent and the follower
    // at rest. The caller skips such a part (when it also has no events, no arpeggiator and idle
    // effects) and advances its silent voices instead.
    bool voicesAtRest() const noexcept;

private:
    // Writes the tempo-synced LFO rates (0 = free running) into every voice.
    void updateLfoSyncRates (double tempo) noexcept;
    void applyArpSwitch() noexcept;
    void applyMpeSwitch() noexcept;
};
