#pragma once

#include "engine/core/DspPrimitives.h"
#include "fx/delay/DelayLineReading.h"
#include "fx/unit/FxUnit.h"

#include <cstdint>
#include <vector>

#include <emmintrin.h>

// The three effects of the modulation unit. Each keeps its own settings, so that the effects not
// selected keep theirs; the unit writes the settings of the selected one and runs only that one.
// Angles are radians; the right channel's sine runs pi x stereo ahead of the left one.

// sin(theta) through the fast single-precision sine: theta narrowed to float, then into cycles.
inline float modulationSine (double theta) noexcept
{
    return fastSin2Pi (static_cast<float> (theta) * 0.15915494f);
}

// Two 40 ms lines read linearly around 12 ms, a swing that shrinks at fast rates, two 6 kHz
// one-poles per channel and filtered feedback.
struct ChorusFx
{
    double sampleRate = 48000.0;
    std::vector<float> left, right;
    uint64_t writeIndex = 0;
    double phase = 0.0;
    double smoothedSwing = 0.0;
    bool swingSet = false;
    double swingCoef = 0.0004;
    float rate = 0.8f;
    float depth = 0.5f;
    float mix = 0.35f;
    float feedback = 0.0f;
    float stereo = 1.0f;
    float feedbackLeft = 0.0f, feedbackRight = 0.0f;
    GatedDcBlocker guardLeft, guardRight;
    float guardCoef = 0.0009f;
    float lowLeft1 = 0.0f, lowLeft2 = 0.0f, lowRight1 = 0.0f, lowRight2 = 0.0f;
    float lowCoef = 0.5f;

    void prepare (double rate);
    void reset() noexcept;
    // Target swing in samples: at most 6 ms, and above about 0.541 Hz shrunk so that the swing
    // times 2 pi rate stays 0.0204 s per second.
    double targetSwing() const noexcept;
    FxStereoSample process (float inL, float inR) noexcept;
    // n samples in place while the settings hold: what process gives sample by sample.
    void processBlock (float* inOutL, float* inOutR, int n) noexcept;
    // n samples in place, each one after a step of glide while that runs: what process gives
    // after each step.
    void processGliding (FxRampGlide& glide, float* inOutL, float* inOutR, int n) noexcept;
    // n samples in place while the ramps of unit (whose glide moves these settings) run and no
    // fade does, run by run as unit.startRampRun gives them, each what processGliding gives it;
    // the running state stays in locals from run to run, since the updates between them change
    // the settings alone.
    void processRamping (FxUnit& unit, float* inOutL, float* inOutR, int n) noexcept;

private:
    // What one sample derives from the settings alone, worked out once for a block.
    struct Settled
    {
        double target, base, increment, stereoOffset, swingCoef;
        float feedback, mix, lowCoef, guardCoef;
        int32_t hold;
        bool gate;
    };
    // The state one sample moves, in locals through a block, so that the writes to the samples
    // and the lines cannot be taken to change it. The two channels' one-poles run side by side,
    // right in lane 0 and left in lane 1, as the reads of the lines do.
    struct Running
    {
        float* left;
        float* right;
        int size;
        uint64_t writeIndex;
        double phase, smoothedSwing;
        bool swingSet;
        float feedbackLeft, feedbackRight;
        GatedDcBlocker guardLeft, guardRight;
        __m128 low1, low2;
    };
    Settled settle() const noexcept;
    Running begin() noexcept;
    void end (const Running& running) noexcept;
    // One sample in two halves: the reads of both lines for the write index w (which moves the
    // swing and the phase), then the writes into the lines, the one-poles and the mix (which
    // move the write index). The reads lie more than a sample behind the write, so a stretch's
    // reads can run before its writes where they lie further behind than the stretch is long.
    static __m128 readLines (Running& running, uint64_t w, const Settled& settled) noexcept;
    static FxStereoSample writeLines (Running& running, float inL, float inR, __m128 read, const Settled& settled) noexcept;
    static FxStereoSample step (Running& running, float inL, float inR, const Settled& settled) noexcept;
    // n samples with held settings, in stretches of reads then writes where the delay allows.
    void runSettled (Running& running, float* inOutL, float* inOutR, int n) const noexcept;
    // n samples on running, each after a step of glide while that runs (with Glides).
    template <bool Glides>
    void runOn (Running& running, FxRampGlide* glide, float* inOutL, float* inOutR, int n) const noexcept;
    template <bool Glides>
    void run (FxRampGlide* glide, float* inOutL, float* inOutR, int n) noexcept;
};

// Two 20 ms lines read with the sinc reader around 3 ms, feedback of the delayed signal and a
// peak follower of the reads.
struct FlangerFx
{
    float stereo = 1.0f;
    double sampleRate = 48000.0;
    std::vector<float> left, right;
    uint64_t writeIndex = 0;
    double phase = 0.0;
    float rate = 0.5f;
    float depth = 0.5f;
    float feedback = 0.3f;
    float mix = 0.4f;
    GatedDcBlocker guardLeft, guardRight;
    float guardCoef = 0.0009f;
    float peak = 0.0f;
    float peakRelease = 0.9979f;
    const SincTable* table = nullptr;

    void prepare (double rate);
    void reset() noexcept;
    float readDelayed (const std::vector<float>& line, double position) const noexcept;
    FxStereoSample process (float inL, float inR) noexcept;
};

// Four first-order all-passes per channel whose coefficient sweeps around 0.55, with feedback
// from the last stage.
struct PhaserFx
{
    struct Stage
    {
        float state = 0.0f;
        float coef = 0.0f;
    };

    Stage leftStages[4], rightStages[4];
    float sampleRate = 44100.0f;
    float rateRatio = 1.0f;
    float stereo = 1.0f;
    double phase = 0.0;
    double phaseIncrement = 0.0;
    float depth = 0.5f;
    float feedback = 0.3f;
    float mix = 0.5f;
    float lastLeft = 0.0f, lastRight = 0.0f;
    GatedDcBlocker guardLeft, guardRight;
    float guardCoef = 0.0009f;

    void prepare (double rate);
    void reset() noexcept;
    // The sweep coefficient a, meant for 48 kHz, carried to the running rate so that each stage's
    // 90-degree frequency stays where it would lie at 48 kHz.
    float atRunningRate (float a) const noexcept;
    FxStereoSample process (float inL, float inR) noexcept;
};
