#pragma once

#include "fx/unit/FxUnit.h"
#include "fx/reverb/ReverbNetwork.h"

// The reverb (kind 3): a pre-delay, the eight-line network, an octave-up shimmer loop fed from
// the unit's own output, a gliding low-cut high-pass on the wet signal that fades in and out, and
// width and mix stages. A change of mode (its only discrete parameter) restarts the network empty.
class ReverbFxUnit : public FxUnit
{
public:
    static constexpr int32_t kShimmerSections = 3;
    static constexpr int32_t kSizeParam = 1, kShimmerParam = 5, kPreDelayParam = 6;   // indices of P2, P6 and P7

    ReverbFxUnit() noexcept;

    int32_t typeId() const noexcept override { return 3; }
    void prepare (double newSampleRate, int maxBlockSize) override;
    uint64_t getMemoryBytes() const noexcept override;
    void resetPhase() noexcept override;
    float getTailSeconds() const noexcept override;
    float getTailLevel() const noexcept override { return tailLevel; }
    bool resetsOnDiscreteChange() const noexcept override { return true; }
    void reset() noexcept override;
    void updateParams (const FxParamView& view, double tempo, double sampleRate) noexcept override;
    bool updateParamsWithMiddle (const FxParamView& middle, const FxParamView& end, uint32_t differing) noexcept override;
    FxStereoSample processSample (float left, float right) noexcept override;
    void processBlock (float* left, float* right, int n) noexcept override;
    void processGliding (float* left, float* right, int n) noexcept override;
    bool processRampingBlock (float* left, float* right, int n) noexcept override;

    struct Biquad
    {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    };
    struct DcBlocker
    {
        float previousInput = 0.0f, previousOutput = 0.0f, coefficient = 0.999f;
    };

    ReverbNetwork network;
    float inputDcState = 0.0f;
    float inputDcCoefficient = 0.0009f;
    int32_t mode = 1;
    double rate = 48000.0;          // the rate of the last prepare
    float size = 0.3f;
    float mix = 0.2f;
    float tailLevel = 0.0f;
    float tailDecay = 0.9996f;
    float damping = 0.5f;
    float width = 1.0f;
    float shimmer = 0.0f;
    DcBlocker shimmerDc[2];
    Biquad lowCut;
    float lowCutStates[2][2] {};
    bool lowCutActive = false;
    double designedFrequency = 0.0;
    bool lowCutEnabled = false;
    float targetFrequency = 20.0f;
    double currentFrequency = 20.0;
    float lowCutMix = 0.0f;
    int32_t glideCountdown = 0;
    bool firstParamUpdate = true;
    double glideCoefficient = 0.0;
    float lowCutMixStep = 1.0f;
    Biquad shimmerLowpassSections[kShimmerSections];
    float shimmerLowpassStates[2][kShimmerSections][2] {};
    std::vector<float> shimmerBuffers[2];
    int32_t shimmerWriteIndex = 0;
    double shimmerReadPositions[2] {};
    std::vector<float> preDelayBuffers[2];
    int32_t preDelayWriteIndex = 0;
    float preDelayTarget = 0.0f;
    float preDelayCurrent = -1.0f;
    bool linesValid = false;        // the network's lines hold the design of its present values

private:
    // The mode a view's first parameter selects.
    static int32_t modeOf (const FxParamView& view) noexcept;
    // The network's decay time for a size.
    static float decayOf (float lineSize) noexcept;
    // The network's damping factor for the damping parameter's value.
    static float dampingFactorOf (float dampingValue) noexcept;
    // Every setting of a view but the size, the network's design left to applyParams.
    void takeSettings (const FxParamView& view) noexcept;
    // True when every real value of a view that takeSettings reads has the bits it took last:
    // taking them again would change nothing (nothing else writes the settings but the ramp glide,
    // which lands them on their designs before each update).
    bool tookSettingsOf (const FxParamView& view) const noexcept;
    void applyParams() noexcept;
    // The raised-cosine windows of the two shimmer read heads at their present places.
    void shimmerWindows (float (&windows)[2]) const noexcept;
    // The two heads' interpolated reads of a shimmer buffer, weighted by their windows.
    float readShimmer (const std::vector<float>& buffer, const float (&windows)[2]) const noexcept;
    void designLowCut() noexcept;
    float shimmerLowpass (int channel, float x) noexcept;
    void clearLowCutStates() noexcept;
    void restartShimmerHeads() noexcept;
    // The pre-delayed input pair.
    void preDelay (float& left, float& right) noexcept;
    // The low cut on the wet pair while it is active.
    void runLowCut (float& wetL, float& wetR) noexcept;
    void feedShimmer (float outL, float outR) noexcept;
    // The network's input from the (pre-delayed) input pair: the mono sum less its 7 Hz low-pass,
    // whose state and coefficient are given.
    static float networkInput (float left, float right, float& dcState, float dcCoefficient) noexcept;
    // The width and mix stages on the (low-cut) wet pair, from the input pair to the output pair
    // in place: on floats, or on four samples at a time in SSE registers through the compiler's
    // vector operators, with the same operations in the same order.
    template <typename V>
    static void widenAndMix (V& left, V& right, V wetL, V wetR, V width, V mix) noexcept
    {
        const V mid = (wetL + wetR) * 0.5f;
        const V side = (wetL - wetR) * 0.5f * width;
        const V dry = 1.0f - 0.5f * mix;
        const V outL = (mid + side) * mix + dry * left;
        right = (mid - side) * mix + dry * right;
        left = outL;
    }
    // The width and mix stages without the low cut on m (at most 256) samples in place, and the
    // tail level after them: with the settings of each sample (widths[i], mixes[i]) or, not
    // PerSample, the one pair at widths[0] and mixes[0].
    template <bool PerSample>
    void mixWithoutLowCut (float* l, float* r, const float* wetL, const float* wetR, int m, const float* widths,
                           const float* mixes, float& tail) const noexcept;
    // The pre-delay over a stretch in place while it stands still; false, changing nothing, where
    // it must run sample by sample.
    bool preDelayStretch (float* l, float* r, int m) noexcept;
    // A stretch's pre-delayed input pairs in place, the network's inputs from them and the LFO's
    // cosine and sine of each sample.
    void makeInputs (float* l, float* r, int m, float* input, double* cosines, double* sines) noexcept;
    // The output pair from the input pair and the network's pair: low cut, width, mix; tail is the
    // tail level to follow.
    FxStereoSample mixOut (float left, float right, float wetL, float wetR, float& tail) noexcept;
    // The glide's rows, one per sample of a run: the columns of the values listed (in the order of
    // the constructor: size, gains, poles, mix, width, shimmer, pre-delay, low-cut frequency) that
    // the lines and the mix read. A row holds the glide's rowWidth() of them.
    static constexpr int kGlideRun = 32, kGlideStride = 24;
    static constexpr int kSizeColumn = 0, kGainsColumn = 1, kPolesColumn = kGainsColumn + ReverbNetwork::kLines,
                         kMixColumn = kPolesColumn + ReverbNetwork::kLines, kWidthColumn = kMixColumn + 1,
                         kFrequencyColumn = kWidthColumn + 3, kGlideValues = kFrequencyColumn + 1;
    static_assert (kGlideStride >= ((kGlideValues + 7) & ~7));
    // The real values of P1 to P8 that takeSettings took last, from a view with real values
    // (settingsKnown; else none are known).
    alignas (16) float takenReals[8] {};
    bool settingsKnown = false;
    // m (at most kGlideRun) diffused samples of a stretch with the glide stepping before each
    // sample's line work and mix, from the input pairs to the output pairs in place.
    void glideRun (float* l, float* r, const float* input, const double* cosines, const double* sines, int m,
                   float& tail) noexcept;
    // m diffused samples with the glide stepping before each sample's line work and mix, in runs
    // of kGlideRun, from the input pairs to the output pairs in place.
    void glideInputs (float* l, float* r, const float* input, const double* cosines, const double* sines, int m) noexcept;
    // True when the network's input depends on the unit's output or on gliding values: the shimmer
    // loop runs, or the shimmer or the pre-delay ramps. Then the samples go one by one.
    bool inputFollowsOutput() const noexcept;
    // n samples with the shimmer loop off, in stretches whose network inputs are diffused
    // together; Gliding steps the ramp glide before each sample's line work.
    template <bool Gliding>
    void processStretches (float* left, float* right, int n) noexcept;
};
