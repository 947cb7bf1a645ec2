#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/DspPrimitives.h"
#include "engine/core/SafeClamp.h"
#include "params/ParamPointers.h"

// Result of tuning the string to a frequency: the loop delay in samples, the loop low-pass
// coefficient, the loop gain and whether the read-out should use all-pass interpolation.
struct KsTuning
{
    float delay = 2.0f;
    float coefficient = 1.0f;
    float loopGain = 0.0f;
    uint8_t allpassMode = 0;
};

// Engine 2 of a voice: a plucked, struck or bowed string. A circular delay line is read at the
// loop delay and fed back through a one-pole low-pass (damping, brightness), an optional
// first-order all-pass (tension) and a loop gain. The loop gain comes from a decay time defined
// at 65.41 Hz and scaled to the played pitch; when that gain would exceed the cap, the tuning
// brightens the loop filter by bisection and the read-out glides to all-pass fractional-delay
// interpolation. A 20 Hz DC blocker feeds a 300 Hz body resonator that is mixed into the output.
//
// Memory is allocated in reserve and prepare only; everything else runs on the thread that renders
// the voice. After reserve (r), prepare at any rate up to r allocates nothing.
struct KarplusStrongEngine
{
    static constexpr float kGainCap = 0.9990234375f;    // exactly 1 - 1/1024
    static constexpr float kReferencePitch = 65.41f;
    static constexpr float kDefaultPitch = 261.63f;
    // The highest pitch the string is tuned to; a note above it would play at this pitch, so the
    // string fades out over the next quarter of it and is silent from there on.
    static constexpr float kHighestPitch = 8000.0f;
    static constexpr int32_t kSnapshotLength = 515;     // 512 crossfade samples + 3 guard samples
    static constexpr uint64_t kSeed = 0x4F58342D4B53ULL;

    enum Exciter : int32_t { Noise = 0, Pluck = 1, Bow = 2 };

    // Inputs and result of the last bisection tuning. The frequency is -1 after prepare, so the
    // memo never matches before the first bisection.
    struct TuningMemo
    {
        float frequency = -1.0f;
        float dampingCoef = 0.0f;
        float decay = 0.0f;
        float sampleRate = 0.0f;
        float tension = 0.0f;
        float gainCap = 0.0f;
        KsTuning result;
    };

    // Inputs and results of the last cachedLoopGain call.
    struct GainMemo
    {
        float dampingCoef = -1.0f;
        float coefficient = -1.0f;
        float uncapped = 0.0f;
        float decay = -1.0f;
        float delay = -1.0f;
        float sampleRate = -1.0f;
        float capped = 0.0f;
    };

    // What one evaluation of the bisection's objective found.
    struct TuningProbe
    {
        float error = 0.0f;       // H x cap - target: >= 0 when the capped gain reaches the target
        float delay = 2.0f;       // loop delay that puts the fundamental on pitch with this filter
        float target = 0.0f;      // per-loop gain that decays 60 dB in the wanted time
        float magnitude = 1.0f;   // loop low-pass magnitude at the loop frequency
    };

    // An angle of the loop (radians per sample) with the values that do not depend on the loop
    // low-pass coefficient.
    struct LoopAngle
    {
        float w = 0.0f;
        float sinW = 0.0f;
        float cosW = 1.0f;
        float tensionDelay = 0.0f;   // phase delay of the tension all-pass at w
    };

    // The body resonator and its DC blocker at a rate; w is 300 Hz in radians per sample.
    struct BodyDesign
    {
        float w = 0.0f;
        float a1 = 0.0f;
        float a2 = 0.0f;
        float dcCoef = 0.0f;
        float gain = 0.0f;
    };

    struct LoopGains
    {
        float capped = 0.0f;
        float uncapped = 0.0f;
    };

    static constexpr int kSearchSteps = 14;   // halvings of the loop-filter search

    TuningMemo tuningMemo;
    int32_t searchHint = 0;   // where the last loop-filter search ended (its halving path)
    GainMemo gainMemo;
    // The inputs of the last coefficient design. The same inputs give the same design, so a
    // read that changes none of them only restores the loop coefficient the tuning moves.
    struct CoefficientInputs
    {
        float damping = -1.0f, brightness = -1.0f, decay = -1.0f, tension = -1.0f, sampleRate = -1.0f;
    };
    CoefficientInputs coefficientInputs;
    float referenceDecayTime = 1.0f;   // 60 dB time at 65.41 Hz for dampingCoef, decay and rate
    float sampleRate = 48000.0f;
    float rateRatio = 1.0f;
    // Samples between exact tunings while the pitch moves (96 at 48 kHz, the same time at any
    // rate); the tuning follows straight lines between them.
    int32_t retuneInterval = 96;
    std::vector<float> excitation;
    float dampingCoef = 0.0f;
    uint8_t allpassMode = 0;
    float allpassOut = 0.0f;
    float interpBlend = 0.0f;
    float xfadeAllpassOut = 0.0f;
    uint8_t firstSample = 1;
    float loopGain = 0.0f;
    float loopCoef = 0.0f;
    float filterDelay = 0.0f;
    float bodyA1 = 0.0f;
    float bodyA2 = 0.0f;
    float bodyGain = 0.0f;
    float dcCoef = 0.0f;
    std::vector<float> delayLine;
    int32_t lineLength = 0;
    int32_t writeIndex = 0;
    float delay = 2.0f;
    int32_t exciter = Pluck;
    float decay = 0.85f;
    float damping = 0.65f;
    float brightness = 0.5f;
    float bodyMix = 0.3f;
    float tension = 0.0f;
    float harmonics = 0.0f;
    float loopLowpass = 0.0f;
    float bodyY1 = 0.0f;
    float bodyY2 = 0.0f;
    float dcPrevIn = 0.0f;
    float dcOut = 0.0f;
    GatedDcBlocker outBlocker;
    float outCoef = 0.0009f;
    float tensionX1 = 0.0f;
    float tensionY1 = 0.0f;
    uint8_t bowing = 0;
    std::vector<float> snapshot;
    int32_t xfadeStart = 0;
    int32_t xfadeLength = 0;
    int32_t xfadeRemaining = 0;
    float xfadeLowpass = 0.0f;
    float xfadeTensionX1 = 0.0f;
    float xfadeTensionY1 = 0.0f;
    float peakCache = -1.0f;
    uint64_t noiseState = kSeed;

    // What a queued strike needs of the moment it was asked for.
    struct QueuedStrike
    {
        uint8_t pending = 0;
        uint8_t wasSounding = 0;
        int32_t key = -1;
        int32_t exciter = Pluck;
        float harmonics = 0.0f;
        float delay = 2.0f;
    };
    QueuedStrike queuedStrike;

    KarplusStrongEngine() { updateCoefficients(); }

    // Samples of the delay line at a rate: the longest loop (20 Hz) with room for the
    // interpolators' neighbours.
    static int32_t lineLengthFor (double rate) noexcept;
    // Gives the buffers room for the rate without touching any other state.
    void reserve (double maxSampleRate);
    // Sizes the buffers for the rate and sets the rate-dependent values.
    void prepare (double newSampleRate);
    // Silences the string.
    void reset() noexcept;
    // Reads the seven ks* values (each only when bound), then updateCoefficients.
    void setParameters (const ParamPointers& p) noexcept;
    // Derives the loop, body and DC coefficients from the parameters and the rate.
    void updateCoefficients() noexcept;

    // Delay, loop coefficient, loop gain and read-out for a frequency (clamped to 20..kHighestPitch Hz).
    KsTuning tune (float frequency) noexcept;
    // The same tuning, with the loop-filter search started from its last answer (for a moving
    // pitch, where that answer is a few steps away): a few probes instead of fourteen. Where
    // rounding makes the objective wobble near its root, the two searches can stop a few steps
    // apart; each coefficient comes with the delay that puts the loop on pitch.
    KsTuning tune (float frequency, bool fromLastAnswer) noexcept;
    // Loop gain for a delay and a loop coefficient; writes the per-loop target gain to
    // perLoopOut when given.
    float loopGainFor (float delaySamples, float coefficient, float* perLoopOut) const noexcept;
    LoopGains cachedLoopGain (float delaySamples, float coefficient) noexcept;
    // Phase delay in samples of the loop low-pass (and the tension all-pass) at w radians/sample.
    float phaseDelay (float coefficient, float w) const noexcept;
    // The bisection's objective at a loop coefficient, for the clamped frequency being tuned.
    TuningProbe tuningError (float coefficient, float clampedFrequency) const noexcept;

    // Tunes the string to the voice's frequency at note-on.
    void noteOnSetup (float frequency) noexcept;
    // Writes the excitation burst into the string. key is the newest held key or -1;
    // wasSounding says the voice was still sounding, which asks for the re-strike crossfade.
    void strike (int32_t key, bool wasSounding) noexcept;
    // A strike for a string that is not sounding now (the voice plays another engine): it is
    // written, as it would have been now, only when the string is next rendered or its level is
    // read. A later queued strike replaces it; reset drops it.
    void queueStrike (int32_t key, bool wasSounding) noexcept;
    // Renders count samples (a span, at most 256). frequencies holds one frequency per sample;
    // only frequencies[0] is read when frequencyMoves is false.
    void render (int count, const float* frequencies, bool frequencyMoves, float* out) noexcept;

    void stopBowing() noexcept
    {
        if (exciter == Bow)
            bowing = 0;
    }

    // Largest magnitude held by the string and its filter states, recomputed when stale.
    float peakLevel() noexcept;

    // A loop delay limited to 2..lineLength - 2 samples.
    float clampDelay (float d) const noexcept;

    // A tuning while the pitch moves, with half the loop's frequency at the fundamental in
    // cycles per sample, 0.5 / (loop delay), which the all-pass read-out needs.
    struct MovingTuning
    {
        KsTuning tuning;
        float halfLoopFrequency = 0.5f;
        float delayBeyondPeriod = 0.0f;   // delay - rate / frequency, when the delay is not clamped
        uint8_t unclamped = 0;
    };
    // Where a span's pitch following stands: the exact tunings at both ends of the stretch that
    // holds the current sample.
    struct PitchFollower
    {
        MovingTuning from, to;
        int32_t start = 0;
        int32_t end = 0;
    };
    // The tuning of sample i (0, 1, ... in turn) of a span of count samples whose pitch moves:
    // exact every retuneInterval samples and at the last sample, on straight lines between.
    MovingTuning followPitch (PitchFollower& f, const float* frequencies, int count, int i, bool tensionOn) noexcept
    {
        if (i == f.end)
            advancePitchFollower (f, frequencies, count, i, tensionOn);
        const float u = static_cast<float> (i - f.start) / static_cast<float> (f.end - f.start);
        const KsTuning& a = f.from.tuning;
        const KsTuning& b = f.to.tuning;
        MovingTuning m;
        // The delay is mostly the period, which is not a straight line in the frequency: the
        // period is taken at every sample and only the rest follows the straight line.
        if (f.from.unclamped != 0 && f.to.unclamped != 0)
            m.tuning.delay = clampDelay (sampleRate / clampOrLow (frequencies[i], 20.0f, kHighestPitch) + f.from.delayBeyondPeriod
                                         + (f.to.delayBeyondPeriod - f.from.delayBeyondPeriod) * u);
        else
            m.tuning.delay = a.delay + (b.delay - a.delay) * u;
        m.tuning.coefficient = a.coefficient + (b.coefficient - a.coefficient) * u;
        m.tuning.loopGain = a.loopGain + (b.loopGain - a.loopGain) * u;
        m.tuning.allpassMode = u < 0.5f ? a.allpassMode : b.allpassMode;
        m.halfLoopFrequency = f.from.halfLoopFrequency + (f.to.halfLoopFrequency - f.from.halfLoopFrequency) * u;
        return m;
    }

    static BodyDesign bodyDesign (float rate) noexcept;
    // Gain at 300 Hz of the DC blocker, the resonator and the body gain together.
    static double bodyPathGain (const BodyDesign& d) noexcept;

private:
    void applyTuning (const KsTuning& t) noexcept;
    // Loop low-pass magnitude at a frequency in Hz (at most 0.49 of the rate).
    float loopMagnitude (float coefficient, float frequency) const noexcept;
    // Frequency of a loop delay (the default pitch for a delay of at most half a sample).
    float loopFrequency (float delaySamples) const noexcept;
    // Per-loop gain that decays 60 dB in the wanted time at a loop frequency.
    float perLoopTarget (float frequency) const noexcept;
    LoopAngle loopAngle (float w) const noexcept;
    // The angle of a frequency, at most 3 radians per sample.
    LoopAngle fundamentalAngle (float clampedFrequency) const noexcept;
    float phaseDelay (float coefficient, const LoopAngle& angle) const noexcept;
    TuningProbe tuningError (float coefficient, float clampedFrequency, const LoopAngle& angle) const noexcept;
    float allpassCoefficient (float dfrac, bool tensionOn) const noexcept;
    // The loop's total delay at its fundamental for a loop delay and low-pass coefficient.
    float fundamentalLoopDelay (float d, float k, bool tensionOn) const noexcept;
    // An exact tuning of a moving pitch, with the loop delay the all-pass interpolation needs.
    MovingTuning movingTuning (float frequency, bool tensionOn) noexcept;
    // Moves the follower to the stretch that starts at sample i.
    void advancePitchFollower (PitchFollower& f, const float* frequencies, int count, int i, bool tensionOn) noexcept;
    // The coefficient at which a search path of kSearchSteps halvings ends.
    float searchCoefficient (int32_t path) const noexcept;
    float searchFromLastAnswer (float f0, const LoopAngle& angle, TuningProbe& probe) noexcept;
    void fillExcitation (int32_t n) noexcept;
    void writeStrike (int32_t key, bool wasSounding) noexcept;
    void runQueuedStrike() noexcept;
    // The output's gain at a pitch: 1 up to kHighestPitch, 0 from 1.25 x kHighestPitch on.
    static float pitchFade (float frequency) noexcept;
    // Fades a rendered span out where its pitch lies above kHighestPitch.
    static void fadeAboveHighestPitch (int count, const float* frequencies, bool frequencyMoves, float* out) noexcept;
    // Keeps a burst of n samples to the band below 22 kHz (rates above 48 kHz).
    void bandLimitBurst (float* e, int32_t n) const noexcept;
};
