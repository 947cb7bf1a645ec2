#pragma once

#include "fx/unit/FxUnit.h"

#include <utility>

// One second-order section in transposed direct form II, in double precision.
struct EqBiquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;

    double process (double x) noexcept
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The four-band equaliser (kind 7): a high-pass, two peaking bands and a low-pass, switched in
// two groups (high-pass with low-pass, the two peaking bands). Designed and run in double
// precision; inactive, and passed around by the chain, while both groups are off.
class EqFxUnit : public FxUnit
{
public:
    static constexpr int32_t kBands = 4;

    // While a parameter ramps, the bands are designed every few samples and their coefficients
    // glide in between.
    EqFxUnit() noexcept;

    int32_t typeId() const noexcept override { return 7; }
    void prepare (double newSampleRate, int maxBlockSize) override;
    bool isActive() const noexcept override { return hpLpOn || midOn; }
    void reset() noexcept override { clearStates(); }
    void updateParams (const FxParamView& view, double tempo, double sampleRate) noexcept override;
    FxStereoSample processSample (float left, float right) noexcept override;
    void processBlock (float* left, float* right, int n) noexcept override;
    void processGliding (float* left, float* right, int n) noexcept override;

    // Coefficients of one band (0 high-pass, 1 and 2 peaking, 3 low-pass) into both channels.
    void designBand (int32_t band) noexcept;
    void clearStates() noexcept;

    double designRate = 48000.0;
    float band1Freq = 20.0f, band1Q = 0.707f;
    float band2Freq = 500.0f, band2Gain = 0.0f, band2Q = 1.0f;
    float band3Freq = 3000.0f, band3Gain = 0.0f, band3Q = 1.0f;
    float band4Freq = 18000.0f, band4Q = 0.707f;
    EqBiquad left[kBands];
    EqBiquad right[kBands];
    bool stageOn[kBands] = { true, true, true, true };
    bool midOn = false;
    bool hpLpOn = false;
    // Every band holds the design of its present values (set by prepare).
    bool designed = false;
    // The sine and cosine of each peaking band's design angle, computed again when it moves, and
    // the bandwidth term alpha of that angle and a Q, computed again when either moves.
    struct PeakAngle
    {
        double w = -1.0, sine = 0.0, cosine = 0.0, q = -1.0, alpha = 0.0;
    };
    PeakAngle peakAngles[2];
    // The real values of the last update that handed them over converted (realsSeen), from which
    // the bands were set.
    float seenReals[kParams] {};
    bool realsSeen = false;

private:
    // Bit k set: parameter k's real value may differ from seenReals, which take the view's.
    uint32_t realsMoved (const FxParamView& view) noexcept;
    // The Count bands listed, in their order, over a block, both channels side by side: the
    // samples of processSample bit for bit. While the ramp glide runs, each sample follows a step
    // of the glide, which moves the coefficients of the band Moving in the list (of every band
    // where Moving is Count, of none where it is kStill).
    static constexpr int32_t kStill = -1;
    template <int32_t Count, int32_t Moving>
    void runBands (const int32_t* bands, float* l, float* r, int n) noexcept;
    // runBands for the Moving given at run time, among those listed.
    template <int32_t Count, int32_t... Moving>
    void runMoving (int32_t moving, const int32_t* bands, float* l, float* r, int n,
                    std::integer_sequence<int32_t, Moving...>) noexcept;
    // runBands along the glide for the bands that it moves.
    template <int32_t Count>
    void runGliding (const int32_t* bands, float* l, float* r, int n) noexcept;
    template <bool Glides>
    void runStages (float* l, float* r, int n) noexcept;
};
