#pragma once

#include "fx/unit/FxRampGlide.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <emmintrin.h>

struct FxParamSpec;
struct ParamPointers;

// Bit j set where float j of the four at a and of the four at b differ in any bit: NaNs and the
// sign of zero count, which a comparison of their values would miss.
inline uint32_t fourFloatsDiffering (const float* a, const float* b) noexcept
{
    const __m128i x = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (a));
    const __m128i y = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (b));
    return static_cast<uint32_t> (_mm_movemask_ps (_mm_castsi128_ps (_mm_cmpeq_epi32 (x, y))) ^ 0xf);
}

// One stereo sample as an effect unit returns it.
struct FxStereoSample
{
    float l = 0.0f;
    float r = 0.0f;
};

// The read-only window through which a unit's updateParams sees its twelve slot parameters as
// real values: either twelve normalised values, or the part's pointer set with the slot's first
// parameter number (twelve times the slot index).
struct FxParamView
{
    const ParamPointers* pointers = nullptr;
    const float* values = nullptr;
    const float* reals = nullptr;         // the real values of values, converted already (or null)
    const FxParamSpec* specs = nullptr;   // the kind's spec list
    int32_t specCount = 0;
    int32_t slotBase = 0;

    // Real value of parameter k (0 = P1) through the kind's k-th effect parameter: clamped to
    // 0..1, converted through that parameter's range and snapped to a legal value. k must be below specCount.
    // With reals set, their element k (the same conversion, made already).
    float get (int k) const { return reals != nullptr ? reals[k] : convert (k); }

private:
    // The conversion of parameter k's normalised value, for a view without reals.
    float convert (int k) const;
};

// One effect unit of a part's effects chain. The part engine owns the units of its eight slots
// and deletes them through this interface; the chain drives them.
//
// The base keeps, per slot parameter, the value the unit works with and a smoothstep ramp towards
// the latest value from the slot: continuous parameters glide over their own smoothing time,
// a discrete one (a choice or a switch) changes behind a 10 ms fade of the unit's output to the
// dry signal and back. Every value is taken at once on the first update, on a snap, and when the
// unit did not process during the previous block.
//
// This header (like FxChainState.h) stays free of the framework: the voice engine's part engine
// holds the units and builds on its own.
//
// Threads: construction and prepare on the rebuilding thread before the unit is published; all
// else on the thread that renders the unit's part, one part at a time. Only the meter value is
// read by another thread (an atomic in the units that have one).
class FxUnit
{
public:
    static constexpr int32_t kParams = 12;

    enum class DeclickState : int32_t
    {
        Idle = 0,
        FadingOut = 1,
        FadingIn = 2
    };

    virtual ~FxUnit() = default;

    // The unit's FxKind, 1 to 8.
    virtual int32_t typeId() const noexcept = 0;
    // Sizes every buffer the unit will use; called once before publication with a block size of
    // at least 1. May allocate, hence may throw.
    virtual void prepare (double sampleRate, int maxBlockSize) = 0;
    // The instrument's effective oversampling factor (1, 2 or 4), every block after beginBlock.
    virtual void setOversampling (int) noexcept {}
    // False: the chain passes the signal around the unit.
    virtual bool isActive() const noexcept { return true; }
    // Above -1e8 when the unit has a reading; read by the editor on the message thread.
    virtual float getMeterValue() const noexcept { return -1e9f; }
    // Bytes of sample memory the unit holds.
    virtual uint64_t getMemoryBytes() const noexcept { return 0; }
    // Restarts modulation phases; called when the chain wakes from quiet.
    virtual void resetPhase() noexcept {}
    // How long the unit rings on after its input falls silent.
    virtual float getTailSeconds() const noexcept { return 0.25f; }
    // Present ringing level, linear.
    virtual float getTailLevel() const noexcept { return 0.0f; }
    virtual bool canSleep() const noexcept { return true; }
    // Called when the chain falls asleep; afterwards getMeterValue reports no reading.
    virtual void clearMeter() noexcept {}
    // True: a discrete change, taken at the bottom of its fade, also clears the signal state.
    virtual bool resetsOnDiscreteChange() const noexcept { return false; }
    // Clears the signal state (delay lines, filter states, followers); parameters stay.
    virtual void reset() noexcept = 0;
    // Recomputes the unit's working values from its parameters.
    virtual void updateParams (const FxParamView& view, double tempo, double sampleRate) noexcept = 0;
    // The two updates of an update along a ramp in one: the design for middle, rampGlide's
    // captureMiddle, then the design for end, as updateParams with each would leave the unit.
    // differing has bit k set where the bits of the two views' real values of parameter k
    // differ. A unit whose two designs share work overrides it and sets designsTwoAtOnce; false
    // (the base's answer) changes nothing and leaves the two updates to updateParams.
    virtual bool updateParamsWithMiddle (const FxParamView&, const FxParamView&, uint32_t) noexcept { return false; }
    virtual FxStereoSample processSample (float l, float r) noexcept = 0;
    // n (1 to 256) stereo samples in place.
    virtual void processBlock (float* l, float* r, int n) noexcept = 0;
    // n stereo samples in place through processSample, each one after a step of rampGlide while
    // the glide runs: the samples between two updates along a ramp. A unit overrides it with
    // processEachSampleGliding to run them without virtual dispatch.
    virtual void processGliding (float* l, float* r, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            if (rampGlide.isRunning())
                rampGlide.step();
            const FxStereoSample y = processSample (l[i], r[i]);
            l[i] = y.l;
            r[i] = y.r;
        }
    }

    // n stereo samples in place while ramps run and no declick fade does, as processSmoothedBlock
    // gives them: a unit that can take the whole stretch at once (it stays active throughout)
    // overrides it, runs each run from startRampRun through its gliding form and returns true;
    // false leaves the samples to processSmoothedBlock's own loop, unchanged.
    virtual bool processRampingBlock (float*, float*, int) noexcept { return false; }

    // The block-start update with the slot's twelve normalised values as the part holds them for
    // this block. snap takes every value at once. Ends with applySmoothedParams and
    // setOversampling.
    void beginBlock (const float* slotValues, bool snap, double hostTempo, double hostSampleRate,
                     int oversampling) noexcept;
    // One stereo sample with the ramps and the declick fade applied.
    FxStereoSample processSmoothedSample (float l, float r) noexcept;
    // n stereo samples in place with the ramps and the declick fade applied: the samples
    // processSmoothedSample gives one by one, while the samples between two ramp updates run in
    // the unit's own loop. Stops where the unit turns inactive; returns the samples processed.
    int processSmoothedBlock (float* l, float* r, int n) noexcept;
    // The start of the next run of processSmoothedBlock's samples, with no declick fade running:
    // the update along a ramp where it falls on the run's first sample, and the ramps advanced
    // over the run. Returns the run's length (at most remaining); its samples then go through
    // processGliding, each after a step of the glide.
    int32_t startRampRun (int32_t remaining) noexcept;
    // updateParams with the present values, taken at once (a running glide lands first).
    void applySmoothedParams() noexcept;

    // Signal state cleared; the next update takes every value at once.
    void hardReset() noexcept
    {
        reset();
        rampGlide.finish();
        firstUpdate = true;
        processedSinceUpdate = false;
        for (bool& active : rampActive)
            active = false;
        activeRampCount = 0;
        declickState = DeclickState::Idle;
        declickGain = 1.0f;
    }

    bool isRampingOrDeclicking() const noexcept
    {
        return activeRampCount > 0 || declickState != DeclickState::Idle;
    }

    float paramValue[kParams] {};      // normalised values updateParams sees
    float paramTarget[kParams] {};     // latest normalised values from the slot
    float rampStart[kParams] {};
    float rampProgress[kParams] {};    // 0..1 along the smoothstep
    float rampStep[kParams] {};
    float rampCurveOffset[kParams] {}; // smoothstep at the ramp's starting progress
    bool rampActive[kParams] {};
    int32_t activeRampCount = 0;
    int32_t updateCountdown = 1;
    DeclickState declickState = DeclickState::Idle;
    float declickGain = 1.0f;          // wet share before shaping
    float declickStep = 0.0f;
    bool firstUpdate = true;
    bool processedSinceUpdate = false;
    double tempo = 120.0;
    double sampleRate = 48000.0;
    // The real values updateParams sees, each converted from the normalised value beside it:
    // while a ramp runs, only the parameters that moved are converted again.
    float realValue[kParams] {};
    alignas (16) float realConvertedFrom[kParams] {};
    uint32_t convertedMask = 0;        // bit k set: realValue[k] converted once at least
    // The conversion samplesOnSameSteps made where a value leaves its step, which the update on
    // that sample reuses (scanKnown: made once at least).
    float scanConvertedFrom[kParams] {};
    float scanReal[kParams] {};
    bool scanKnown[kParams] {};
    // The last two step edges samplesOnSameSteps converted for a parameter, one of which the next
    // step along its ramp shares; NaN matches no edge.
    struct StepEdges
    {
        float real[2] = { NAN, NAN };
        float normalised[2] = { 0.0f, 0.0f };
    };
    StepEdges stepEdges[kParams];

    // Samples between two parameter updates while a ramp runs; 1 (the base's choice) updates on
    // every sample. A unit whose update is costly sets more in its constructor and lists the
    // working values of its design in rampGlide: each update then designs for the ramp's values at
    // the middle and at the end of the interval, and the listed values glide through both, so the
    // cost of the updates is spread over the interval while the sound stays within a hair of an
    // update on every sample. Each interval ends exactly on the design of the ramp's own values,
    // and the last on that of its targets. Tests set 1 to hear the update on every sample.
    int32_t rampUpdateInterval = 1;
    // Set in the constructor of a unit that overrides updateParamsWithMiddle: the base then
    // offers it the two designs of each update along a ramp.
    bool designsTwoAtOnce = false;
    FxRampGlide rampGlide;

private:
    void startRamp (int k, float progress) noexcept;
    // Every running ramp by the given number of samples (those past its end end it).
    void advanceRamps (int32_t samples = 1) noexcept;
    // The value of ramp k at progress p (below 1).
    float rampValueAt (int k, float p) const noexcept;
    // Steps that ramp k takes before it ends, up to limit.
    int32_t stepsAhead (int k, int32_t limit) const noexcept;
    // Samples, from 1 up to limit, to the first on which a running ramp ends or moves a value
    // snapped to steps off its present step; 1 while a ramp runs on a value not snapped to steps.
    int32_t samplesOnSameSteps (int32_t limit) noexcept;
    // Bit k set for each running ramp.
    uint32_t runningRamps() const noexcept;
    // Two rows of the present values with every running ramp (bit k of running set for ramp k)
    // stepped ahead by the row's number of steps.
    void valuesAhead (const int32_t (&steps)[2], uint32_t running, float (&values)[2][kParams]) const noexcept;
    // The update while ramps run: designs for the middle and the end of the next interval and
    // glides through them.
    void updateAlongRamp() noexcept;
    // updateParams with the given normalised values.
    void applyParams (const float* values) noexcept;
    // For a unit that sets designsTwoAtOnce: applyParams with middle, rampGlide's captureMiddle,
    // then applyParams with end, through updateParamsWithMiddle where the unit takes the two at
    // once.
    void applyParamsWithMiddle (const float* middle, const float* end) noexcept;
    // Converts the given kParams normalised values into realValue by the kind's parameter list;
    // true when a real value changed.
    bool convertReals (const float* values, const std::vector<FxParamSpec>& specs) noexcept;
    // convertReals with middle, then with end, the real values after the first kept in
    // middleReals (kParams of them); returns the mask of parameters whose two real values' bits
    // differ.
    uint32_t convertRealsWithMiddle (const float* middle, const float* end, float* middleReals,
                                     const std::vector<FxParamSpec>& specs) noexcept;
    // take (k, real) for each parameter k in convert, with the real value of values[k].
    template <typename Take>
    void convertEach (uint32_t convert, const float* values, const std::vector<FxParamSpec>& specs, Take take) const noexcept;
    // Takes the discrete targets at the bottom of a fade.
    void takeDiscreteTargets() noexcept;
    // The kind's spec list, looked up on first use (the kind is known once the unit is built),
    // with cachedStepMask: bit k set for a parameter whose range snaps its values to steps, and
    // cachedPlainMask: bit k set for one whose range takes 0..1 to itself, converted without it.
    const std::vector<FxParamSpec>& kindSpecs() noexcept;
    const std::vector<FxParamSpec>* cachedSpecs = nullptr;
    uint32_t cachedStepMask = 0;
    uint32_t cachedPlainMask = 0;
};
