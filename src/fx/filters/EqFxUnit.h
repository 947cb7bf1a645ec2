#pragma once

#include "fx/unit/FxUnit.h"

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
    // Bit b set: band b was designed since the ramp glide last stood still. The glide moves only
    // coefficients designed after it last captured them, so the bands it can move are among these.
    uint32_t bandsDesigned = 0;
    // The sine and cosine of each peaking band's design angle, computed again when it moves.
    struct PeakAngle
    {
        double w = -1.0, sine = 0.0, cosine = 0.0;
    };
    PeakAngle peakAngles[2];

private:
    // The Count bands listed, in their order, over a block, both channels side by side: the
    // samples of processSample bit for bit. While Glides, each sample follows a step of the ramp
    // glide, which moves the coefficients, as long as the glide runs.
    template <int32_t Count, bool Glides>
    void runBands (const int32_t* bands, float* l, float* r, int n) noexcept;
    template <bool Glides>
    void runStages (float* l, float* r, int n) noexcept;
};
