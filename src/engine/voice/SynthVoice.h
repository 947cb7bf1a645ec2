#pragma once

#include "engine/synthesis/AdditiveEngine.h"
#include "engine/modulation/AmpEnvelopeRender.h"
#include "engine/filters/DriveStage.h"
#include "engine/modulation/Envelope.h"
#include "engine/fm/FMVoice.h"
#include "engine/synthesis/GranularEngine.h"
#include "engine/synthesis/KarplusStrongEngine.h"
#include "engine/modulation/Lfo.h"
#include "engine/modulation/ModMatrix.h"
#include "engine/synthesis/ModalEngine.h"
#include "engine/oscillators/NoiseGenerator.h"
#include "engine/oscillators/Oscillator.h"
#include "engine/oscillators/SubOscillator.h"
#include "engine/filters/VoiceFilter.h"
#include "engine/synthesis/WavetableEngine.h"
#include "params/ParamPointers.h"

#include <cstdint>

// The engine parameter as an integer. Any other value renders the Subtractive way with an
// engine gain of 1.
enum EngineKind : int32_t
{
    engineSubtractive = 0,
    engineFm = 1,
    engineKarplusStrong = 2,
    engineGranular = 3,
    engineAdditive = 4,
    engineModal = 5,
    engineWavetable = 6
};

constexpr int32_t kVoiceMaxSamples = 256;

// The keys a voice holds, oldest first. A fixed array: a seventeenth key pushes the oldest one
// out, so nothing is ever allocated while notes are played.
struct VoiceKeyStack
{
    static constexpr int32_t kCapacity = 16;

    int32_t keys[kCapacity] {};
    int32_t count = 0;

    int32_t size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }
    void clear() noexcept { count = 0; }
    int32_t operator[] (int32_t i) const noexcept { return keys[i]; }
    // The newest key; only meaningful while the stack is not empty.
    int32_t back() const noexcept { return keys[count > 0 ? count - 1 : 0]; }

    void push_back (int32_t key) noexcept
    {
        if (count == kCapacity)
            removeAt (0);
        keys[count++] = key;
    }

    bool contains (int32_t key) const noexcept
    {
        for (int32_t i = 0; i < count; ++i)
            if (keys[i] == key)
                return true;
        return false;
    }

    // Removes the first (oldest) occurrence of key; false when the key is not held.
    bool removeFirst (int32_t key) noexcept
    {
        for (int32_t i = 0; i < count; ++i)
        {
            if (keys[i] == key)
            {
                removeAt (i);
                return true;
            }
        }
        return false;
    }

private:
    void removeAt (int32_t index) noexcept
    {
        for (int32_t i = index + 1; i < count; ++i)
            keys[i - 1] = keys[i];
        --count;
    }
};

// One exponential or logarithmic conversion remembered with the exact input it was computed
// for, so the conversion runs only when its input changes.
struct CachedConversion
{
    float input = 0.0f;
    float output = 0.0f;
    uint8_t valid = 0;

    template <typename Fn>
    float get (float x, Fn&& convert) noexcept
    {
        if (! valid || ! (x == input))
        {
            input = x;
            output = convert (x);
            valid = 1;
        }
        return output;
    }
};

// The values a voice computes once per span. The render keeps the previous span's copy and hands
// the engines straight-line ramps from one to the other.
struct VoiceSpanValues
{
    float freq1 = 0.0f, freq2 = 0.0f;        // OSC 1 and OSC 2 frequency (Hz)
    float pw1 = 0.0f, pw2 = 0.0f;            // pulse widths
    float pos1 = 0.0f, pos2 = 0.0f;          // wavetable positions, clamped
    float wt1Mod = 0.0f, wt2Mod = 0.0f;      // "WT1 Pos" and "WT2 Pos" matrix sums
    float raw1 = 0.0f, raw2 = 0.0f;          // the positions before clamping
    float level1 = 0.0f, level2 = 0.0f;      // oscillator levels
    float subLevel = 0.0f, noiseLevel = 0.0f;
    float fmFeedback = 0.0f;                 // FM feedback offset
    float volume = 0.0f;
    float panLeft = 0.0f, panRight = 0.0f;

    // True when any value other than the two frequencies differs.
    bool othersDiffer (const VoiceSpanValues& o) const noexcept
    {
        return pw1 != o.pw1 || pw2 != o.pw2 || pos1 != o.pos1 || pos2 != o.pos2 || wt1Mod != o.wt1Mod
               || wt2Mod != o.wt2Mod || raw1 != o.raw1 || raw2 != o.raw2 || level1 != o.level1
               || level2 != o.level2 || subLevel != o.subLevel || noiseLevel != o.noiseLevel
               || fmFeedback != o.fmFeedback || volume != o.volume || panLeft != o.panLeft
               || panRight != o.panRight;
    }
};

// What one of a voice's ramp arrays is known to hold: the value with these bits at every sample
// of [0, end). The arrays start as zeros and only the span render writes them, so a constant ramp
// that would write the value it already holds is left out.
struct HeldRamp
{
    uint32_t bits = 0;
    int32_t end = kVoiceMaxSamples;
};

// Per-sample flag bits of sampleFlags.
constexpr uint8_t kVoiceFlagRoutingMask = 3;   // filter routing 0 Off, 1 Series, 2 Parallel
constexpr uint8_t kVoiceFlagFilter2Idle = 4;   // filter 2 does not run in this span (first sample)
constexpr uint8_t kVoiceFlagSide = 8;          // a side signal exists at this sample
constexpr uint8_t kVoiceFlagPan = 16;          // the pan ramps apply
constexpr uint8_t kVoiceFlagSpanStart = 32;    // first sample of a span

// Deferred-FM states (fmJobState).
constexpr uint8_t kFmJobNone = 0;
constexpr uint8_t kFmJobBatchable = 1;
constexpr uint8_t kFmJobRenderNow = 2;
constexpr uint8_t kFmJobQueued = 3;

struct FmVoiceMix;

// One voice of a part: turns one held key into a mono pre-filter signal (plus a side signal for
// the Subtractive engine's unison spread) and records everything the part's batched stages need
// to finish it: the filters' coefficient ramps, the inputs of a deferred FM render, and the
// per-sample gains, ramps and flags of the final mix. The voice pool owns sixteen of them and
// decides which key each plays; everything a voice needs while rendering is a field of the
// record, so nothing is allocated, locked or called virtually after prepare.
struct SynthVoice
{
    double sampleRate = 48000.0;
    int32_t oversampling = 1;
    Oscillator osc1, osc2;
    SubOscillator sub;
    NoiseGenerator noise;
    Envelope filterEnv, ampEnv;
    Lfo lfo1, lfo2;                       // only lfo1 plays the eight step values
    VoiceFilter filter1Mid, filter2Mid;
    Envelope env3;
    VoiceFilter filter1Side, filter2Side;
    VoiceDrive driveSide;                 // side channel, or the right channel while driveMode is 2
    int32_t driveMode = 0;                // 0 no side signal, 1 mid/side linear, 2 left/right
    float sideTemp = 0.0f;                // side sample being formed by the pool's mix
    float unisonWidth = 0.0f;             // the side channel exists only while above 0
    uint8_t oscSync = 0;
    // DC blocker of the Subtractive mix (the three states of a GatedDcBlocker) and its
    // coefficient.
    float dcState = 0.0f, dcMix = 1.0f;
    int32_t dcHold = 0;
    float dcCoef = 0.0009f;
    uint8_t phaseReset = 0;
    uint8_t breathNoise = 0;
    const float* velCurve = nullptr;
    float sideOsc1 = 0.0f, sideOsc2 = 0.0f;
    VoiceDrive driveMid;                  // mid channel, or the left channel while driveMode is 2
    FMVoice fm;
    KarplusStrongEngine ks;
    int32_t strikeKey = -1;
    uint8_t wasSounding = 0;
    GranularEngine granular;
    AdditiveEngine additive;
    ModalEngine modal;
    WavetableEngine wavetable;
    ModMatrix modMatrix;
    uint64_t randomState = 1;
    float randomValue = 0.0f;             // the Random source, -1..1, fixed per key
    int32_t currentNote = 60;
    VoiceKeyStack keyStack;
    float currentFreq = 0.0f;             // 0: no pitch yet
    CachedConversion osc1Ratio, osc2Ratio, keyTrackSemis, cutoff1Ratio, cutoff2Ratio;
    float targetFreq = 0.0f;
    float glideCoef = 1.0f;               // 1: no glide
    uint64_t baseSeed = kBaseSeed;
    int32_t voiceIndex = 0;
    float velocityTarget = 1.0f, velocity = 1.0f;
    float velocitySmoothing = 1.0f;
    float pitchBend = 0.0f;               // semitones
    float modWheel = 0.0f, aftertouch = 0.0f;
    float envFollow = 0.0f;
    uint8_t sostenutoHeld = 0;
    float slide = 0.5f;
    uint8_t sustainDown = 0;
    uint8_t heldByPedal = 0;
    float lfo1SyncRate = 0.0f, lfo2SyncRate = 0.0f;
    float pitchEnvLevel = 0.0f;
    float outputPeak = 0.0f;
    float peakDecay = 0.9996f;
    float pitchEnvDecay = 0.999f;
    float pitchEnvAmount = 0.0f;
    const ParamPointers* params = nullptr;
    // The part's parameter generation this voice was last read at while idle; 0 once anything
    // else has touched it (a note, a release, a kill, a reset, a new quality factor).
    uint64_t parameterStamp = 0;
    uint8_t silent = 0;
    VoiceSpanValues previous;             // the previous span's values
    uint8_t snap = 1;                     // the next span starts without ramps
    uint8_t panCentred = 0;
    uint8_t filter2Started = 0, filter1SideStarted = 0, filter2SideStarted = 0;
    uint8_t fastPitchEnv = 0;
    uint8_t filter1MidFiltered = 0; // this segment's filter-1 mid job ran inside the FM loop
    uint8_t mixedInFmLoop = 0;      // and this segment's mix and peak follower too
    float driveAmount = 0.0f;

    FilterEventList filter1MidEvents, filter2MidEvents, filter1SideEvents, filter2SideEvents;
    float midIn[kVoiceMaxSamples] {};
    float sideIn[kVoiceMaxSamples] {};
    uint8_t filter2MidFlags[kVoiceMaxSamples] {};
    uint8_t filter1SideFlags[kVoiceMaxSamples] {};
    uint8_t filter2SideFlags[kVoiceMaxSamples] {};
    uint8_t filter2MidJob = 0, filter1SideJob = 0, filter2SideJob = 0;
    uint8_t filter2Used = 0;
    float filter2MidIn[kVoiceMaxSamples] {};
    float filter2SideIn[kVoiceMaxSamples] {};
    float filter2MidOut[kVoiceMaxSamples] {};
    float filter2SideOut[kVoiceMaxSamples] {};
    float filter1MidOut[kVoiceMaxSamples] {};
    float filter1SideOut[kVoiceMaxSamples] {};
    float fmFreq[kVoiceMaxSamples] {};
    float fmFeedback[kVoiceMaxSamples] {};
    float fmSubLevel[kVoiceMaxSamples] {};
    float fmNoiseLevel[kVoiceMaxSamples] {};
    float fmOut[kVoiceMaxSamples] {};
    uint8_t fmChanged[kVoiceMaxSamples] {};
    float ampGain[kVoiceMaxSamples] {};
    float volumeRamp[kVoiceMaxSamples] {};
    float panLeftRamp[kVoiceMaxSamples] {};
    float panRightRamp[kVoiceMaxSamples] {};
    HeldRamp fmFreqHeld, fmFeedbackRampHeld, fmSubLevelHeld, fmNoiseLevelHeld, volumeHeld, panLeftHeld, panRightHeld;
    float spanFold[kVoiceMaxSamples] {};
    float spanDrive[kVoiceMaxSamples] {};
    float spanEngineGain[kVoiceMaxSamples] {};
    uint16_t spanLength[kVoiceMaxSamples] {};
    uint8_t sampleFlags[kVoiceMaxSamples] {};
    int32_t renderedCount = 0;
    // Set by the pool when the segment is one span whose control work (renderAmpEnvelope) it has
    // already done side by side with other voices' work: the samples it rendered and the levels
    // it returned, which renderVoice then takes instead of doing the work. -1: not done.
    int32_t advancedSpan = -1;
    float advancedLevels[3] {};
    uint8_t fmJobState = kFmJobNone;
    int32_t fmSpanBegin = 0, fmSpanEnd = 0;
    // Set when a deferred-FM span of this segment has a note frequency above 0.4 of the rate,
    // whose output fades out near the Nyquist frequency (see renderFmSpan); the pending run then
    // takes the single-voice path.
    uint8_t fmFades = 0;
    // Set while every span of the pending deferred-FM run wrote one and the same feedback offset
    // (fmFeedbackValue) to fmFeedback, so that a job over the run need not read it back.
    uint8_t fmFeedbackHeld = 0;
    float fmFeedbackValue = 0.0f;

    // Pool fields: set only by the voice pool and the caller's voice limit.
    int32_t key = -1;
    uint64_t age = 0;
    float noteVelocity = 0.0f;
    int32_t channel = -1;
    uint8_t retriggered = 0;
    uint64_t retriggerDeadline = 0;
    uint8_t gate = 0;
    uint8_t ksVoice = 0;

    static constexpr uint64_t kBaseSeed = 0x4F58345600000000ULL;

    SynthVoice();

    // Gives the rate-sized storage (the string's delay line) room for the rate and changes
    // nothing else, so that a later prepare at any rate up to it allocates nothing.
    void reserve (double maxSampleRate);
    // Prepares every sub-object for the rate, seeds the voice from its index inside the pool
    // (0..15, so every part uses the same sixteen seeds) and resets it. Allocates only beyond
    // what reserve gave room for.
    void prepare (double newSampleRate, int32_t newVoiceIndex);
    // Silences the voice and clears every state.
    void reset() noexcept;
    // Derives the generator seeds of the oscillators, noise, LFOs, Random source, granular,
    // string and modal bow from baseSeed and voiceIndex.
    void seedGenerators() noexcept;
    // Clears the four filters (with their re-sampler priming), both drives, the FM, string and
    // granular states and the output DC blocker: the part of a reset that a note starting from
    // silence repeats.
    void clearSignalPath() noexcept;

    // Starts a note, or with legato and another key still held only moves the pitch.
    void noteOn (int32_t newKey, float velocityIn, bool legato) noexcept;
    // Every envelope into release; continuous exciters stop.
    void release() noexcept;
    // Takes a key off the stack: back to the previous held key, held by a pedal, or released.
    void releaseKey (int32_t releasedKey) noexcept;
    // The voice limit's 12 ms release, which later parameter reads do not lengthen.
    void kill() noexcept
    {
        parameterStamp = 0;
        if (ampEnv.state != Envelope::Idle && ! ampEnv.killed)
            ampEnv.kill();
    }

    // Once per block, before the block's events: reads the bound parameters into the voice.
    void readParameters (const ParamPointers& pointers) noexcept;

    // The amp envelope times the velocity law into gainOut (may be null) and the per-sample
    // advance of envelopes, LFOs, glide and pitch envelope. Returns the samples rendered: fewer
    // than count when the amp envelope ends inside them. levels (may be null) receives the
    // filter-envelope and envelope-3 levels and the last amp-envelope value.
    int32_t renderAmpEnvelope (int32_t count, float* gainOut, float* levels) noexcept
    {
        return renderVoiceAmpEnvelope (*this, count, gainOut, levels);
    }

    // Renders one span of count samples at offset inside the current segment (offset + count at
    // most 256) and records its filter ramps, deferred FM inputs and mix ramps. Returns the
    // samples rendered, fewer than count when the amp envelope ends inside the span. Only called
    // while the amp envelope runs, the voice is not silent and params is bound.
    int32_t renderVoice (int32_t count, int32_t offset) noexcept;
    // Renders a deferred FM span [begin, end) now with the single-voice FM path and finishes it.
    // With fmFades set, the output first fades out as the note frequency nears the Nyquist
    // frequency, above which the voice would fold back into tones below it.
    void renderFmSpan (int32_t begin, int32_t end) noexcept;
    // The FM output stage over [begin, end) once fmOut holds the FM voice's output there.
    void finishFmOutput (int32_t begin, int32_t end) noexcept;
    // finishFmOutput over samples [0, end) of this voice and [0, otherEnd) of another, the common
    // samples side by side: each voice's DC blocker is a chain from sample to sample, and two
    // independent chains overlap where one alone would wait.
    void finishFmOutputWith (SynthVoice& other, int32_t end, int32_t otherEnd) noexcept;
    // For the two voices of a segment: their output stages side by side with their filter-1 mid
    // jobs in the same loop (see FmVoiceFinish), when both rendered the same number of samples
    // and both mid filters allow it, and returns true; the filter-1 pass then leaves those jobs
    // out. Otherwise does nothing and returns false.
    bool finishFmOutputAndFilterWith (SynthVoice& other) noexcept;
    // For a voice alone in its segment: renders its queued FM job (over the segment's samples)
    // with the output stage and the filter-1 mid job inside the FM loop, when the AVX FM loop
    // and the mid filter allow it (see FmVoiceFinish), and returns true; with mix, the segment's
    // mix into the part and the voice's peak follower run in the loop as well. Otherwise does
    // nothing and returns false; the job then takes the part's FM, output-stage and filter passes.
    bool renderFmJobFinished (const FmJob& job, const FmVoiceMix* mix) noexcept;
    // The FM job over the samples this voice recorded for the segment.
    FmJob fmJob() noexcept { return { &fm, fmFreq, fmFeedback, fmChanged, fmOut, renderedCount }; }
};
